/*
 * Lays out a text block in its rect and emits it as one textured quad. buildMesh asks textSize for
 * the block's size, which picks the font size, brings the cached picture up to date and reports
 * its dimensions; the quad is then placed by the alignment's column and row. With best fit on, the
 * font size comes from a search whose result is kept for later calls.
 */
#include "engine/ui/text.h"

#include <array>
#include <cmath>

#include "engine/core/registry_impl.h"
#include "engine/ui/named_enum.h"

namespace engine {

template <>
struct FieldCodec<TextAnchor, void> {
  static constexpr bool supported = true;
  static const char* typeName() { return "textAnchor"; }
  static void load(TextAnchor& out, const nlohmann::json& j, LoadContext& ctx) {
    static constexpr std::array<ui_detail::EnumName<TextAnchor>, 9> kNames{{
        {"upperLeft", TextAnchor::UpperLeft}, {"upperCenter", TextAnchor::UpperCenter},
        {"upperRight", TextAnchor::UpperRight}, {"middleLeft", TextAnchor::MiddleLeft},
        {"middleCenter", TextAnchor::MiddleCenter}, {"middleRight", TextAnchor::MiddleRight},
        {"lowerLeft", TextAnchor::LowerLeft}, {"lowerCenter", TextAnchor::LowerCenter},
        {"lowerRight", TextAnchor::LowerRight}}};
    ui_detail::loadNamedEnum<TextAnchor>(out, j, ctx, kNames);
  }
  static void remap(TextAnchor&, const RemapTable&) {}
};

void Text::describe(TypeBuilder<Text>& t) {
  describeGraphic(t);
  t.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("bold", &Text::bold)
      .field("alignment", &Text::alignment)
      .field("wrap", &Text::wrap)
      .field("bestFit", &Text::bestFit)
      .field("minSize", &Text::minSize)
      .field("maxSize", &Text::maxSize);
}
ENGINE_REGISTER(Text)

namespace {
// Column and row rely on the enum running left to right, then top to bottom, in threes:
// MiddleRight is 5, so column 2 and row 1. Reordering TextAnchor breaks both.
int column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int row(TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower
TextAlign lineAlign(TextAnchor a) {
  static constexpr TextAlign kAlign[3] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
  return kAlign[column(a)];
}
}  // namespace

// Rounds down so that lines never get more room than the rect has: 120.7 wraps at 120. A rect
// narrower than one unit gives 0, which means no wrapping.
int Text::wrapWidth() const {
  if (!wrap) return 0;
  const Rect r = rect();
  return r.width >= 1 ? static_cast<int>(std::floor(r.width)) : 0;
}

int Text::drawnFontSize() {
  if (!bestFit) return std::max(1, fontSize);
  const Rect r = rect();
  const Vec2 box{r.width, r.height};
  // Measuring is the costly part, so a repeat call with the same inputs returns the stored size
  // before any of it.
  if (text == fitText_ && box == fitRect_ && minSize == fitMin_ && maxSize == fitMax_ && bold == fitBold_) return fitSize_;
  // The largest size that fits; the fitted height grows with the size, so a binary search does.
  const int lo0 = std::max(1, std::min(minSize, maxSize)), hi0 = std::max(1, std::max(minSize, maxSize));
  // best starts at the smallest size, which is therefore the answer when nothing fits. For 10..40
  // the first try is 25; if it fits, the search goes on in 26..40 with 33, otherwise in 10..24
  // with 17.
  int lo = lo0, hi = hi0, best = lo0;
  const int wrapPx = wrapWidth();
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const Vec2 s = measureText(text, mid, bold, wrapPx);
    // Half a unit of slack absorbs rounding: a box 50 high accepts a measured 50.4. The width
    // counts only without wrapping; with it, the height alone decides.
    if (s.y <= box.y + 0.5f && (wrapPx > 0 || s.x <= box.x + 0.5f)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  fitText_ = text;
  fitRect_ = box;
  fitMin_ = minSize;
  fitMax_ = maxSize;
  fitBold_ = bold;
  fitSize_ = best;
  return best;
}

Vec2 Text::textSize() {
  if (texture_.set(text, drawnFontSize(), bold, wrapWidth(), lineAlign(alignment))) ++builds_;
  return texture_.designSize();
}

void Text::buildMesh(UiMesh& out) {
  // Must come before the sprite is read, because this call is what updates the picture.
  const Vec2 size = textSize();
  const SpriteRef& picture = texture_.sprite();
  if (!picture || size.x <= 0 || size.y <= 0) return;
  const Rect r = rect();
  const int col = column(alignment), rw = row(alignment);
  // A block 30 wide in a rect at x -50 and width 100 starts at -50, -15 or 20 for left, centre and
  // right. y grows upwards, so the upper row is the one that adds the spare height.
  const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - size.x) / 2 : r.x + r.width - size.x;
  const float y = rw == 0 ? r.y + r.height - size.y : rw == 1 ? r.y + (r.height - size.y) / 2 : r.y;
  // Whole canvas units keep the glyphs on the pixel grid of the design screen.
  const Vec2 lo{std::round(x), std::round(y)};
  out.texture = picture;
  out.addQuad(lo, {lo.x + size.x, lo.y + size.y});
}

}  // namespace engine
