#pragma once
// Objects kept across scene loads where the first copy wins (a sound holder, a HUD, an effect that
// every scene carries): the copy a later scene brings destroys itself at once, the survivor lives
// for the whole run. Main thread only.
#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace engine {

// Call from onCreate. When `instance` already holds another live copy, destroys `self`'s object now
// (nothing of the copy runs or draws) and returns false. Otherwise `self` becomes the survivor: its
// object moves to the root, `instance` points at it and it is kept across scene loads; returns true.
template <class T>
bool keepFirstCopy(Ref<T>& instance, T& self) {
  if (instance.alive() && instance.get() != &self) {
    destroyNow(self.object());
    return false;
  }
  self.object().setParent(SceneObject{});
  instance = Ref<T>(&self);
  keepAcrossLoads(self.object());
  return true;
}

}  // namespace engine
