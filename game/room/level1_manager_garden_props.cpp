// Level1Manager: the garden props. Once the garden tools are in their box the chair can be
// carried; the chair on its outline unlocks the statue a second later, the statue the flower (and
// the garden's line), the flower the four vases, and the fourth vase placed, whichever it is,
// sparkles and brings in the decoration. The props snap onto their outlines themselves
// (ItemsDrag); here is only the chain.
#include "engine/anim/particle_emitter.h"
#include "game/fx/move_helper_gen.h"
#include "game/room/level1_manager.h"
#include "game/room/room_switches.h"

namespace game {

using namespace engine;

namespace {

// The prop takes the finger and starts its idle drift.
void unlock(SceneObject prop) {
  setCollider(prop, true);
  setHelper<MoveHelperGen>(prop, true);
}

// Where the last vase's sparkle goes off, in the garden's layout.
constexpr Vec3 kLastVaseSparkle{-2.33f, -1.8f, 0};

}  // namespace

Sequence Level1Manager::statueDelay() {
  co_await wait(1.0f);
  unlock(Statue);
}

void Level1Manager::chairCollide() { startSequence(statueDelay(), "statueDelay"); }

void Level1Manager::statueCollide() {
  unlock(flower);
  if (sceneName == "Garden")
    speakLine("Great, I love these flowers! Finally! There’s no more mess around and the garden looks fresh.", 0);
}

void Level1Manager::flowerCollide() {
  for (SceneObject vase : VaseFlowers) unlock(vase);
}

void Level1Manager::VaseflowerCollide() {
  ++vaseFlowerCounter;
  if (vaseFlowerCounter < kVaseFlowers) return;
  if (StarEffect) {
    StarEffect->object().setPosition(kLastVaseSparkle);
    StarEffect->play();
  }
  startSequence(showDecoGrid(), "showDecoGrid");
}

}  // namespace game
