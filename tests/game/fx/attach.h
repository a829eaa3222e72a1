#pragma once
// attach<T>(obj, configure): adds T to `obj` while it is inactive, so `configure` sets the fields
// before onCreate and onEnable see them (as the scene loader does), then shows the object again
// as it was.
#include "engine/core/scene_object.h"

namespace fx_test {

template <class T, class F>
engine::Ref<T> attach(engine::SceneObject obj, F configure) {
  const bool wasActive = obj.activeFlag();
  obj.setActive(false);
  engine::Ref<T> c = obj.add<T>();
  configure(*c);
  obj.setActive(wasActive);
  return c;
}

}  // namespace fx_test
