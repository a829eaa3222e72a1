#pragma once
// WorldText ("WorldText"): a text label in the world, outside any canvas (a sign on a wall, a
// floating score). Its box is centred on the object; `fontSize` is in design pixels (100 = one
// world unit), `wrapWidth` in world units (0 = no wrapping). Sorted like sprites.
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/draw.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/text.h"

namespace engine {

class WorldText : public Component, public Drawable {
  ENGINE_COMPONENT(WorldText)
  std::string text;
  int fontSize = 36;               // design pixels
  bool bold = false;
  Color color = Color::white();
  TextAlign alignment = TextAlign::Center;  // of lines within the box
  float wrapWidth = 0;             // world units; 0 = none
  SortingLayer sortingLayer{};
  int order = 0;

  void setText(std::string t) { text = std::move(t); }
  // The label's size in world units as it would be drawn now.
  Vec2 worldSize();

  void onEnable() override;
  void onDisable() override;
  ObjectId drawableObject() const override { return objectId(); }
  void draw(DrawList& list) override;

 private:
  TextTexture texture_;
};

}  // namespace engine
