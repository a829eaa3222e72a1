#pragma once
// SpriteRenderer ("SpriteRenderer"): shows a sprite at its object, in world units, tinted by
// `color` (alpha in color.a). The component's enabled flag hides it; an inactive object shows
// nothing. A negative object scale flips the picture on that axis (as flipX/flipY do).
// Draw order: sortingLayer, then order, then depth (z; smaller is nearer and drawn later), then
// hierarchy order. The same key picks the top-most object under the pointer.
//
// Scene fields: "sprite" (name or null), "color", "flipX", "flipY", "sortingLayer" (number or
// layer name, see sorting_layer.h), "order" (alias "sortingOrder"), "size" ([w, h] world units;
// [0, 0] = the sprite's own size), "drawMode" (0 = simple: the picture stretched over the size).
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/draw.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite.h"

namespace engine {

enum class SpriteDrawMode : int { Simple = 0 };

class SpriteRenderer : public Component, public Drawable {
  ENGINE_COMPONENT(SpriteRenderer)
  SpriteRef sprite;                 // null shows nothing
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
  SortingLayer sortingLayer{};
  int order = 0;                    // sorting order in the layer
  Vec2 size{0, 0};                  // world units; 0 = the sprite's size
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;

  void setSprite(SpriteRef s) { sprite = std::move(s); }
  // Sets color.a (0..1), keeping the tint.
  void setAlpha(float alpha) { color.a = alpha; }
  float alpha() const { return color.a; }
  // The sprite's name, or "-" when it shows none.
  std::string spriteName() const;
  // The size drawn, in local units (the override, else the sprite's size, else 0).
  Vec2 drawnSize() const;
  // World-space corners as drawn (bottom-left, bottom-right, top-right, top-left); false when
  // there is nothing to draw.
  bool worldCorners(Vec2 out[4]) const;

  void onEnable() override;
  void onDisable() override;
  ObjectId drawableObject() const override { return objectId(); }
  void draw(DrawList& list) override;
};

}  // namespace engine
