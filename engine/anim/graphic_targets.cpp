// The graphic targets this module knows: the SpriteRenderer always, and the UI's Image and Text
// when the UI library is part of the build (CB_ANIM_WITH_UI). Registered by type name, so the UI
// classes are reached through their common Graphic base (colour) and Image (sprite).
#include "engine/anim/animation_target.h"
#include "engine/render/sprite_renderer.h"

#if defined(CB_ANIM_WITH_UI) && __has_include("engine/ui/graphic.h")
#define CB_ANIM_UI_GRAPHIC 1
#include "engine/ui/graphic.h"
#if __has_include("engine/ui/image.h")
#define CB_ANIM_UI_IMAGE 1
#include "engine/ui/image.h"
#endif
#endif

namespace engine {

namespace {

template <class T>
GraphicAccess colourAccess() {
  GraphicAccess a;
  a.getColor = [](const Component& c) { return static_cast<const T&>(c).color; };
  a.setColor = [](Component& c, const Color& colour) { static_cast<T&>(c).color = colour; };
  return a;
}

const bool registered = [] {
  GraphicAccess sprite = colourAccess<SpriteRenderer>();
  sprite.setSprite = [](Component& c, const std::string& name) {
    static_cast<SpriteRenderer&>(c).setSprite(loadSprite(name));
  };
  registerGraphicTarget("SpriteRenderer", std::move(sprite));
#ifdef CB_ANIM_UI_GRAPHIC
  // Image and Text share Graphic's colour; only an Image shows a sprite.
  GraphicAccess image = colourAccess<Graphic>();
#ifdef CB_ANIM_UI_IMAGE
  image.setSprite = [](Component& c, const std::string& name) { static_cast<Image&>(c).sprite = loadSprite(name); };
#endif
  registerGraphicTarget("Image", std::move(image));
  registerGraphicTarget("Text", colourAccess<Graphic>());
#endif
  return true;
}();

}  // namespace

}  // namespace engine
