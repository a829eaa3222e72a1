#pragma once
// SlotHighlight: how a bar (the tool bar, the decoration category bar, an option panel) marks the
// current choice. A bar is an object whose children are slot frames, each frame an object with an
// Image holding one button, tool or option as its child; a bar may also hold "ButtonPos" and
// "tickButton", which keep their own look. ApplyGlow makes the chosen frame glow, every other
// frame of its bar plain, and brings the flow effect (a small sparkle that follows the choice)
// onto the chosen frame, drawn behind the bar's other children. The room controllers keep the
// two frame pictures and the flow effect and call this with them.
#include "engine/core/scene_object.h"
#include "engine/render/sprite.h"

namespace game {

class SlotHighlight {
 public:
  // Highlights the frame of `temp` (the button, tool or option; its parent is the frame and the
  // frame's parent the bar): every frame of that bar gets `simple`, the frame of `temp` gets
  // `Glow`. With a live FlowEffect, it is activated, re-parented as the bar's first child (so it
  // draws behind the frames, and carries `simple` too if it has an Image) and moved onto the
  // frame's world position; pass an empty handle to highlight without it. Calling it again on
  // the same object changes nothing. An object that is gone or not inside a bar logs one line
  // and changes nothing. Main thread, any time the objects exist.
  static void ApplyGlow(engine::SceneObject temp, const engine::SpriteRef& Glow, const engine::SpriteRef& simple,
                        engine::SceneObject FlowEffect);
};

}  // namespace game
