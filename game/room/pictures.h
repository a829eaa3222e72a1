#pragma once
// The pictures and tints the decoration and the second stage read and change. A room object
// draws either as a sprite in the world (SpriteRenderer) or on a canvas (Image); the scene decides
// which, so these helpers take whichever the object carries, the world sprite first (an option's
// picture: its image first). An object that carries neither raises EngineError naming it, which
// the caller's guard logs as one line. Header only. Main thread only.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

namespace game::pictures {

[[noreturn]] inline void throwNoPicture(engine::SceneObject object) {
  throw engine::EngineError("\"" + (object.alive() ? object.path() : std::string("(gone)")) +
                            "\" has no sprite or image");
}

inline engine::Color colourOf(engine::SceneObject object) {
  if (engine::Ref<engine::SpriteRenderer> sprite = object.get<engine::SpriteRenderer>()) return sprite->color;
  if (engine::Ref<engine::Image> image = object.get<engine::Image>()) return image->color;
  throwNoPicture(object);
}

inline void setColour(engine::SceneObject object, engine::Color colour) {
  if (engine::Ref<engine::SpriteRenderer> sprite = object.get<engine::SpriteRenderer>()) {
    sprite->color = colour;
    return;
  }
  if (engine::Ref<engine::Image> image = object.get<engine::Image>()) {
    image->setColor(colour);
    return;
  }
  throwNoPicture(object);
}

// The picture an option applies: the sprite of its own image (or world sprite).
inline engine::SpriteRef pictureOf(engine::SceneObject object) {
  if (engine::Ref<engine::Image> image = object.get<engine::Image>()) return image->sprite;
  if (engine::Ref<engine::SpriteRenderer> sprite = object.get<engine::SpriteRenderer>()) return sprite->sprite;
  throwNoPicture(object);
}

// The option's first-child picture: its child 0's picture when it has a child, else its own.
inline engine::SpriteRef firstChildPictureOf(engine::SceneObject object) {
  return pictureOf(object.childCount() > 0 ? object.child(0) : object);
}

inline void setPicture(engine::SceneObject object, const engine::SpriteRef& picture) {
  if (engine::Ref<engine::SpriteRenderer> sprite = object.get<engine::SpriteRenderer>()) {
    sprite->setSprite(picture);
    return;
  }
  if (engine::Ref<engine::Image> image = object.get<engine::Image>()) {
    image->setSprite(picture);
    return;
  }
  throwNoPicture(object);
}

// Walls, floors, benches and chairs are drawn in parts: the object and its children 0 and 1
// change together.
inline void setColourWithParts(engine::SceneObject object, engine::Color colour) {
  setColour(object, colour);
  setColour(object.child(0), colour);
  setColour(object.child(1), colour);
}

inline void setPictureWithParts(engine::SceneObject object, const engine::SpriteRef& picture) {
  setPicture(object, picture);
  setPicture(object.child(0), picture);
  setPicture(object.child(1), picture);
}

}  // namespace game::pictures
