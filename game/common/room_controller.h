#pragma once
// RoomController: the room controller as the parts of the game below the rooms see it. The scene
// loader hides the portrait button of the room in play before it changes scene, and the HUD's
// timer stands still once the room has started a change; both ask here, so neither needs the
// room library, which builds on theirs. The room's controller (Level1Manager) derives from this
// class and answers for itself. Main thread only.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"

namespace game {

class RoomController : public engine::Behaviour {
 public:
  // The controller of the room in play; reads as absent outside the rooms and once its scene is
  // gone. Test alive() before use.
  static inline engine::Ref<RoomController> InPlay;

  // The newest controller becomes InPlay; a controller that overrides these calls them.
  void onCreate() override;
  void onDestroy() override;

  // The room's portrait button; may be unset.
  virtual engine::SceneObject portraitButton() const = 0;
  // A navigation button of the room has started a scene change.
  virtual bool isChangingScene() const = 0;
};

}  // namespace game
