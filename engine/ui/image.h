#pragma once
// Image ("Image"): a sprite drawn over its UiRect's rect (stretched to it, or kept to the
// sprite's proportions with keepAspect), tinted by `color`. Without a sprite it is a plain
// rectangle in `color` (a panel, a dimmer).
//
// Fill: only the part fillAmount (0..1) of the picture shows, cut by fillMethod:
//   horizontal  fillOrigin 0 grows from the left, 1 from the right
//   vertical    fillOrigin 0 grows from the bottom, 1 from the top
//   radial360   a sweep about the centre starting at fillOrigin 0 bottom, 1 right, 2 top,
//               3 left, clockwise unless fillClockwise is off
// fillAmount 1 (the default) shows the whole picture whatever the method.
//
// Scene fields: "sprite", "color", "takesPointer", "keepAspect", "fillMethod"
// ("horizontal", "vertical", "radial360" or 0..2), "fillAmount", "fillOrigin", "fillClockwise".
#include <string>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image final : public Graphic {
  ENGINE_COMPONENT(Image)
  SpriteRef sprite;  // null = a plain rectangle
  bool keepAspect = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;  // 0..1; values outside are clamped when drawn
  int fillOrigin = 0;
  bool fillClockwise = true;

  void setSprite(SpriteRef s) { sprite = std::move(s); }
  // The sprite's name, or "-" for none.
  std::string spriteName() const;
  // Sizes the UiRect to the sprite's design pixels (its world size * 100). Nothing
  // without a sprite or a UiRect.
  void setNativeSize();

  // A sprite shown instead of `sprite` without replacing it (a button's pressed look); null =
  // none. Not saved.
  void setOverrideSprite(SpriteRef s) { override_ = std::move(s); }
  // What is drawn: the override, else `sprite`.
  const SpriteRef& drawnSprite() const { return override_ ? override_ : sprite; }

  void buildMesh(UiMesh& out) override;

 private:
  SpriteRef override_;
};

}  // namespace engine
