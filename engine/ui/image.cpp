/*
 * Turns an Image's sprite, rect and fill settings into the triangles to draw, and reads those
 * settings from scene data. buildMesh first narrows the rect for keepAspect and then cuts it by
 * fillAmount, so the fill is a fraction of the picture as shown, not of the whole UiRect. Straight
 * fills are one quad with its uvs cut by the same fraction; partial radial fills are a triangle
 * fan from radialFill.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/registry_impl.h"
#include "engine/ui/named_enum.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_walk.h"

namespace engine {

// A value that matches no name or number is reported through ctx and leaves the field as it was.
template <>
struct FieldCodec<FillMethod, void> {
  static constexpr bool supported = true;
  static const char* typeName() { return "fillMethod"; }
  static void load(FillMethod& out, const nlohmann::json& j, LoadContext& ctx) {
    static constexpr std::array<ui_detail::EnumName<FillMethod>, 3> kNames{{
        {"horizontal", FillMethod::Horizontal}, {"vertical", FillMethod::Vertical}, {"radial360", FillMethod::Radial360}}};
    ui_detail::loadNamedEnum<FillMethod>(out, j, ctx, kNames);
  }
  // An enum holds no object references, so there is nothing to remap.
  static void remap(FillMethod&, const RemapTable&) {}
};

void Image::describe(TypeBuilder<Image>& t) {
  describeGraphic(t);
  t.field("sprite", &Image::sprite)
      .field("keepAspect", &Image::keepAspect)
      .field("fillMethod", &Image::fillMethod)
      .field("fillAmount", &Image::fillAmount)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise);
}
ENGINE_REGISTER(Image)

std::string Image::spriteName() const { return sprite ? sprite->name : "-"; }

void Image::setNativeSize() {
  auto* rt = ui_detail::componentOn<UiRect>(objectId());
  if (!sprite || !rt) return;
  const Vec2 px = sprite->designPixelSize();
  rt->setSize({std::round(px.x), std::round(px.y)});
}

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Where the ray from the rect's centre at `angle` (radians) leaves the rect.
Vec2 edgePoint(Vec2 centre, Vec2 half, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  // The nearer edge wins. With half {50, 25} at 45 degrees the limits are 70.7 and 35.4, so the
  // point lies 25 right of and 25 above the centre.
  float t = 1e30f;
  // A ray parallel to a pair of edges never meets them, and dividing would blow up. Cosine and
  // sine are never both near zero, so one limit always replaces 1e30.
  if (std::fabs(c) > 1e-7f) t = std::min(t, half.x / std::fabs(c));
  if (std::fabs(s) > 1e-7f) t = std::min(t, half.y / std::fabs(s));
  return {centre.x + c * t, centre.y + s * t};
}

// A fan from the centre over the part of the rect swept from `start` by `sweep` radians
// (negative = clockwise). Corners inside the sweep become fan points, so the edge stays straight.
void radialFill(UiMesh& out, const Rect& r, float start, float sweep) {
  const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
  const Vec2 half{r.width / 2, r.height / 2};
  const float corner = std::atan2(half.y, half.x);
  const float corners[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
  const float dir = sweep < 0 ? -1.0f : 1.0f;
  const float amount = std::fabs(sweep);
  std::array<float, 4> between{};
  int count = 0;
  for (float a : corners) {
    // How far the sweep travels before it reaches this corner, wrapped to 0..2 pi. Clockwise from
    // the bottom (-90 degrees), the corner at 225 gives -315, which wraps to 45.
    float u = std::fmod(dir * (a - start), 2 * kPi);
    if (u < 0) u += 2 * kPi;
    // Corners at the very start or end are left out, since the rim adds those points itself and a
    // repeat would make an empty triangle.
    if (u > 1e-6f && u < amount - 1e-6f) between[count++] = u;
  }
  // At most four corners: an insertion sort (std::sort here trips a false -Warray-bounds at -O2).
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && between[static_cast<std::size_t>(j)] < between[static_cast<std::size_t>(j - 1)]; --j)
      std::swap(between[static_cast<std::size_t>(j)], between[static_cast<std::size_t>(j - 1)]);
  // Start, corners in sweep order, end: each neighbouring pair lies on one straight edge. Half a
  // turn from the bottom of a square passes two corners, giving four points and three triangles.
  std::vector<Vec2> rim;
  rim.push_back(edgePoint(centre, half, start));
  for (int i = 0; i < count; ++i) rim.push_back(edgePoint(centre, half, start + dir * between[i]));
  rim.push_back(edgePoint(centre, half, start + dir * amount));
  auto uvOf = [&](Vec2 p) {
    return Vec2{r.width != 0 ? (p.x - r.x) / r.width : 0, r.height != 0 ? (p.y - r.y) / r.height : 0};
  };
  const Color white = Color::white();
  // Indices count from the vertices already in `out`, so the fan can follow other shapes.
  const auto base = static_cast<std::uint32_t>(out.vertices.size());
  out.vertices.push_back({centre, white, uvOf(centre)});
  for (Vec2 p : rim) out.vertices.push_back({p, white, uvOf(p)});
  for (std::uint32_t i = 1; i < static_cast<std::uint32_t>(rim.size()); ++i) {
    out.indices.push_back(base);
    out.indices.push_back(base + i);
    out.indices.push_back(base + i + 1);
  }
}
}  // namespace

void Image::buildMesh(UiMesh& out) {
  const SpriteRef& shown = drawnSprite();
  out.texture = shown;
  Rect r = rect();
  // Both divisions below need positive sizes; otherwise the picture is simply stretched.
  if (keepAspect && shown && shown->size.x > 0 && shown->size.y > 0 && r.width > 0 && r.height > 0) {
    // Shrink the rect to the picture's proportions, keeping the pivot's place.
    Vec2 pivot{0.5f, 0.5f};
    if (auto* rt = ui_detail::componentOn<UiRect>(objectId())) pivot = rt->pivot();
    const float aspect = shown->size.x / shown->size.y;
    // A square sprite in a 200 x 100 rect becomes 100 wide; pivot 0.5 moves its left edge by 50,
    // pivot 0 leaves it in place.
    if (r.width / r.height > aspect) {
      const float w = r.height * aspect;
      r.x += (r.width - w) * pivot.x;
      r.width = w;
    } else {
      const float h = r.width / aspect;
      r.y += (r.height - h) * pivot.y;
      r.height = h;
    }
  }
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (amount <= 0) return;
  const Vec2 lo{r.x, r.y}, hi{r.x + r.width, r.y + r.height};
  if (amount >= 1) {
    out.addQuad(lo, hi);
    return;
  }
  switch (fillMethod) {
    case FillMethod::Horizontal:
      // Any origin but 1 counts as 0. At width 200 and amount 0.25, origin 1 shows the last 50
      // units with u from 0.75 to 1.
      if (fillOrigin == 1) out.addQuad({hi.x - r.width * amount, lo.y}, hi, {1 - amount, 0}, {1, 1});
      else out.addQuad(lo, {lo.x + r.width * amount, hi.y}, {0, 0}, {amount, 1});
      break;
    case FillMethod::Vertical:
      if (fillOrigin == 1) out.addQuad({lo.x, hi.y - r.height * amount}, hi, {0, 1 - amount}, {1, 1});
      else out.addQuad(lo, {hi.x, lo.y + r.height * amount}, {0, 0}, {1, amount});
      break;
    case FillMethod::Radial360: {
      static constexpr float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
      // Out-of-range origins are clamped to keep the index valid: -1 acts as bottom, 7 as left.
      const float start = kStart[std::clamp(fillOrigin, 0, 3)];
      radialFill(out, r, start, (fillClockwise ? -1.0f : 1.0f) * amount * 2 * kPi);
      break;
    }
  }
}

}  // namespace engine
