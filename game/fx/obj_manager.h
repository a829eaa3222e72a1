#pragma once
// ObjManager: a bag of per-object data for the scene (ids, a group, a price, the parts of a
// thing, its picture, animator and effect). The only thing it does itself is to remember, on
// its first frame, where the object stands in its parent, so game code can put it back.
#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/particle_emitter.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"

namespace game {

class ObjManager : public engine::Behaviour {
  ENGINE_COMPONENT(ObjManager)
  engine::SceneObject obj;
  engine::SceneObject btn;
  engine::Ref<engine::Image> myImg;
  engine::Ref<engine::Animator> myAC;
  engine::Ref<engine::ParticleEmitter> myParticle;
  std::int32_t myID = 0;
  std::int32_t myGroup = 0;
  std::int32_t rewardPrice = 0;
  engine::Vec3 myStartPos{};  // local position at the first frame
  bool isDragable = false;
  std::vector<engine::SceneObject> myParts;

  // Stores the object's local position in myStartPos.
  void onFirstFrame() override;
};

}  // namespace game
