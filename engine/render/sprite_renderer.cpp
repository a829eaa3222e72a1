/*
 * Puts one sprite on screen as a single textured quad and exposes its settings as scene fields.
 * Enabling adds the component to the drawables and disabling removes it. A draw takes its corners
 * from worldCorners, which takes the extent from drawnSize, so a missing sprite or a zero side
 * ends the draw there. Separately, a provider registered during static initialisation reports an
 * object's sprite name and alpha by object id.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/core/engine_internal.h"
#include "engine/core/registry_impl.h"
#include "engine/render/appearance_providers.h"

namespace engine {

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
  t.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .field("sortingLayer", &SpriteRenderer::sortingLayer)
      .field("order", &SpriteRenderer::order)
      .field("sortingOrder", &SpriteRenderer::order)
      .field("size", &SpriteRenderer::size)
      .field("drawMode", &SpriteRenderer::drawMode)
      .method("SetAlpha", &SpriteRenderer::setAlpha);
}
ENGINE_REGISTER(SpriteRenderer)

std::string SpriteRenderer::spriteName() const { return sprite ? sprite->name : std::string("-"); }

Vec2 SpriteRenderer::drawnSize() const {
  // One non-zero side is enough for the override to win whole: {2, 0} is returned as it is,
  // without the sprite's own height, and worldCorners then draws nothing because y is 0.
  if (size.x != 0 || size.y != 0) return size;
  return sprite ? sprite->size : Vec2{};
}

bool SpriteRenderer::worldCorners(Vec2 out[4]) const {
  if (!sprite) return false;
  Vec2 s = drawnSize();
  if (s.x == 0 || s.y == 0) return false;
  quadCorners(object().localToWorld(), s, sprite->pivot, out);
  return true;
}

void SpriteRenderer::onEnable() { addDrawable(this); }
void SpriteRenderer::onDisable() { removeDrawable(this); }

void SpriteRenderer::draw(DrawList& list) {
  if (color.a <= 0) return;
  Vec2 c[4];
  if (!worldCorners(c)) return;
  // Off-view sprites cost nothing further.
  const Vec2 half = list.viewSize() * 0.5f, mid = list.viewCentre();
  // The corners have no fixed order once the object is rotated or mirrored, so the box is taken
  // over all four.
  float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  // The comparisons are strict: with the view centred on 0 and half.x 8, a sprite starting at 8.5
  // is skipped, while one starting at exactly 8 is still added.
  if (maxX < mid.x - half.x || minX > mid.x + half.x || maxY < mid.y - half.y || minY > mid.y + half.y) return;
  // Flipping swaps texture coordinates only, so the corners stay the same for a flipped sprite.
  Vec2 uv0{flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f}, uv1{flipX ? 0.0f : 1.0f, flipY ? 0.0f : 1.0f};
  list.addQuad(sprite, c, color, {DrawGroup::World, sortingLayer, order, object().position().z}, uv0, uv1);
}

namespace {
// What scripted sessions print for an object with a sprite: its name while shown, and its alpha.
const int kSpriteAppearance = addAppearanceProvider(
    [](ObjectId id, Appearance& out) {
      Engine* e = Engine::currentOrNull();
      if (!e || !internals(*e).data(id)) return false;
      Ref<SpriteRenderer> sr = SceneObject(id).get<SpriteRenderer>();
      if (!sr) return false;
      // A disabled renderer reports "-" like one without a sprite, but its alpha is still given.
      out.sprite = sr->enabled() && sr->sprite ? sr->sprite->name : std::string("-");
      out.alpha = sr->color.a;
      return true;
    },
    0);
}  // namespace

}  // namespace engine
