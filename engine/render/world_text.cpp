/*
 * Draws a string as one textured quad centred on its object, registering as a drawable while
 * enabled. Both draw() and worldSize() pass the current fields to the same TextTexture before
 * using it, so changed fields need no separate notification.
 */
#include "engine/render/world_text.h"

#include <cmath>

#include "engine/core/registry_impl.h"

namespace engine {

void WorldText::describe(TypeBuilder<WorldText>& t) {
  t.field("text", &WorldText::text)
      .field("fontSize", &WorldText::fontSize)
      .field("bold", &WorldText::bold)
      .field("color", &WorldText::color)
      .field("alignment", &WorldText::alignment)
      .field("wrapWidth", &WorldText::wrapWidth)
      .field("sortingLayer", &WorldText::sortingLayer)
      .field("order", &WorldText::order)
      .field("sortingOrder", &WorldText::order)
      .method("SetText", &WorldText::setText);
}
ENGINE_REGISTER(WorldText)

Vec2 WorldText::worldSize() {
  // wrapWidth is in world units and the texture works in design pixels, so 2.5 becomes 250; the
  // size is divided by 100 on the way back.
  texture_.set(text, fontSize, bold, static_cast<int>(std::lround(wrapWidth * 100)), alignment);
  return texture_.designSize() / 100.0f;
}

void WorldText::onEnable() { addDrawable(this); }
void WorldText::onDisable() { removeDrawable(this); }

void WorldText::draw(DrawList& list) {
  // Empty or fully transparent text leaves before the texture is touched.
  if (text.empty() || color.a <= 0) return;
  texture_.set(text, fontSize, bold, static_cast<int>(std::lround(wrapWidth * 100)), alignment);
  const SpriteRef& s = texture_.sprite();
  if (!s) return;
  Vec2 c[4];
  quadCorners(object().localToWorld(), s->size, {0.5f, 0.5f}, c);
  list.addQuad(s, c, color, {DrawGroup::World, sortingLayer, order, object().position().z});
}

}  // namespace engine
