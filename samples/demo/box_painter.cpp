/*
 * Turns a shade into a blend of two neighbouring colours and tints the picture with the result.
 */
#include "samples/demo/box_painter.h"

#include <algorithm>

#include "engine/core/registry_impl.h"

namespace demo {

using namespace engine;

void BoxPainter::describe(TypeBuilder<BoxPainter>& t) {
  t.field("art", &BoxPainter::art).field("colors", &BoxPainter::colors).method("SetShade", &BoxPainter::SetShade);
}
ENGINE_REGISTER(BoxPainter)

Color BoxPainter::colorAt(float shade) const {
  if (colors.empty()) return Color::white();
  if (colors.size() == 1 || !(shade > 0)) return colors.front();  // NaN counts as 0
  // With 3 colours, shade 0.75 gives along 1.5, so i is 1 and f 0.5: halfway between the second
  // and third.
  float along = std::min(shade, 1.0f) * static_cast<float>(colors.size() - 1);
  // Shade 1 lands on the last index; the cap keeps i + 1 in range and lets f reach 1.
  auto i = std::min(static_cast<std::size_t>(along), colors.size() - 2);
  float f = along - static_cast<float>(i);
  return lerp(colors[i], colors[i + 1], f);
}

void BoxPainter::SetShade(float shade) {
  if (art) art->color = colorAt(shade);
}

}  // namespace demo
