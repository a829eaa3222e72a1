#pragma once
// SecondStage: the room's second-stage controller as the room controller sees it. That controller
// (Level2Manager, in the second-stage library, which builds on this one) runs the room's finishing
// task, the scattered items and the drag-on decoration; the room controller starts its parts when
// the cloth pass and the garden tools end, and makes its decoration targets touchable when the
// decoration grid comes in. The controller derives from this class and registers itself as InPlay
// when it is created; the garden has none. Main thread only.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"

namespace game {

// The second stage's objects that the decoration grid makes touchable (any may be unset).
struct SecondStageTargets {
  engine::SceneObject shelf, OrginalWall, DullWall, Table, fountain, Bench1;
};

class SecondStage : public engine::Behaviour {
 public:
  // The second-stage controller of the room in play; reads as absent in the garden, outside the
  // rooms and once its scene is gone. Test alive() before use.
  static inline engine::Ref<SecondStage> InPlay;

  // The newest controller becomes InPlay; a controller that overrides these calls them.
  void onCreate() override;
  void onDestroy() override;

  // The cloth pass is over: the wall-dust rooms' spots become brushable (DustOn), the living
  // room's clean wall takes the brush (wallColliderOn).
  virtual void DustOn() = 0;
  virtual void wallColliderOn() = 0;
  // The garden tools are in their box: the scattered items start drifting and can be carried.
  virtual void ScatterItemStart() = 0;
  // The room's items to put back, in scene order (transient: do not store the reference).
  virtual const std::vector<engine::SceneObject>& scatteredItems() const = 0;
  virtual SecondStageTargets decorationTargets() const = 0;
};

}  // namespace game
