#include "engine/anim/anim_system.h"

#include <algorithm>
#include <exception>

#include "engine/core/component.h"

namespace engine {

ENGINE_SYSTEM(AnimSystem, 600)

void AnimSystem::track(const Component& component, LateTicked::Phase phase) {
  lists_[static_cast<int>(phase)].push_back(component.id());
}

AnimSystem* AnimSystem::current() {
  Engine* e = Engine::currentOrNull();
  return e ? e->system<AnimSystem>() : nullptr;
}

void AnimSystem::onLateFrame(Engine& engine) {
  const float dt = engine.time().deltaTime;
  for (auto& list : lists_) {
    // Walk a snapshot: a tick may create or destroy components (events, scene code).
    const std::vector<ComponentId> snapshot = list;
    for (ComponentId id : snapshot) {
      Component* c = engine.component(id);
      if (!c || !c->isLive()) continue;
      auto* ticked = dynamic_cast<LateTicked*>(c);
      if (!ticked) continue;
      // Guarded by hand: the label is built only when something went wrong.
      try {
        ticked->lateTick(dt);
      } catch (const std::exception& e) {
        if (Component* alive = engine.component(id))
          engine.reportError(alive->type().name + " on " + engine.describeObject(alive->objectId()), e.what());
        else engine.reportError("anim", e.what());
      } catch (...) {
        engine.reportError("anim", "unknown error");
      }
    }
    std::erase_if(list, [&](ComponentId id) { return engine.component(id) == nullptr; });
  }
}

}  // namespace engine
