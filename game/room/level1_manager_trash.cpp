// Level1Manager: the trash stage (trash items into the dust bin) and the garden-tools stage
// (garden tools into the garden box). Each binned object runs its own timed sequence; the
// sequences read the shared counters when they run, so quick drops may interleave.
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "game/audio/sound_manager.h"
#include "game/fx/move_helper_gen.h"
#include "game/room/items_drag.h"
#include "game/room/level1_manager.h"
#include "game/room/room_switches.h"

namespace game {

using namespace engine;

namespace {

// Carries a dropped object into its container and counts it until the stage is complete. BinItem
// and BinItem1 make the object untouchable, glide it to the container and hand over to destroyBin
// and destroyBin1, which destroy it, raise a counter and show a picture inside. Bin and
// DisapperaGrid come earlier in the flow, since they turn on the colliders of the trash items and
// the garden tools. A full dust bin opens the dust work, and a full garden box leads on to the
// chair and the second stage.
void setSortingOrder(SceneObject object, int order) {
  if (Ref<SpriteRenderer> sprite = object.get<SpriteRenderer>()) sprite->order = order;
}

// The object stops reacting to the finger and is not sent home any more.
void retire(SceneObject obj) {
  setCollider(obj, false);
  if (Ref<ItemsDrag> drag = obj.get<ItemsDrag>()) {
    drag->isDone = false;
    drag->setEnabled(false);
  }
}

}  // namespace

// The star effect is placed on the bin here, and destroyBin later replays it without moving it.
void Level1Manager::Bin() {
  if (StarEffect) {
    if (DustBin) StarEffect->object().setPosition(DustBin.position());
    StarEffect->play();
  }
  playCue(&SoundManager::workdone);
  for (SceneObject item : Binitems) setCollider(item, true);
  if (DustBin) DustBin.setActive(true);
  showCircless(Binitems);
}

// The glide to a point half a unit above the bin takes 0.5 s and destroyBin waits 0.7 s, so the
// item hovers there briefly before it drops in.
void Level1Manager::BinItem(SceneObject obj, SceneObject collision) {
  if (!obj || !collision) return;
  playCue(&SoundManager::pastSound);
  retire(obj);
  Tween::moveTo(obj, collision.position() + Vec3{0, 0.5f, 0}, 0.5f).start();
  startSequence(destroyBin(obj, collision), "destroyBin");
}

Sequence Level1Manager::destroyBin(SceneObject obj, SceneObject collision) {
  if (DustBin)
    if (Ref<Animation> animation = DustBin.get<Animation>()) animation->play();
  co_await wait(0.7f);
  // Either object may have been destroyed during the wait, so both handles are tested again.
  if (!obj || !collision) co_return;
  setSortingOrder(obj, 11);
  // Earlier tweens are paused before the drop starts; in the other order the new move would be
  // paused too.
  pauseTweens(obj);
  Tween::moveTo(obj, collision.position(), 0.5f).start();
  if (StarEffect) StarEffect->play();
  // The item's first child leaves Circles before the item is destroyed, so the list keeps no
  // handle to a dead object.
  if (obj.childCount() > 0) std::erase(Circles, obj.child(0));
  Ref<SpriteRenderer> picture = obj.get<SpriteRenderer>();
  const SpriteRef binned = picture ? picture->sprite : SpriteRef{};
  // The one-second delay leaves room for the 0.5 s drop to finish on screen.
  destroy(obj, 1.0f);

  // The first item fills entry 1; entry 0 is never changed here.
  ++BinCounter;
  if (BinCounter < static_cast<int>(InnerBinItem.size())) {
    if (Ref<SpriteRenderer> inner = InnerBinItem[BinCounter].get<SpriteRenderer>()) inner->setSprite(binned);
    co_await wait(1.0f);
    // BinCounter is a member that another item's sequence may have raised during the wait, so the
    // bound is checked again before indexing.
    if (BinCounter < static_cast<int>(InnerBinItem.size()) && InnerBinItem[BinCounter])
      InnerBinItem[BinCounter].setActive(true);
  }

  // Other scenes keep the NumberOfItems they already have.
  if (sceneName == "Garden") NumberOfItems = 6;
  else if (sceneName == "BedRoom" || sceneName == "LivingRoom" || sceneName == "Kitchen") NumberOfItems = 8;

  // In the Garden the goal is 6, so the count passes this test once the sixth item has been added.
  if (BinCounter >= NumberOfItems) {
    playCue(&SoundManager::workdone);
    cancelDelayedCalls("ShowCirclesAgain");
    if (FullScreenEffect) FullScreenEffect->play();
    if (Tools.size() > 1 && Tools[1]) {
      setCollider(Tools[1], true);
      if (Ref<Animation> animation = Tools[1].get<Animation>()) animation->setEnabled(true);
      ApplyGlow(Tools[1]);
    }
    if (statusSlider) statusSlider->object().setActive(true);
    for (SceneObject dust : Dusts) setCollider(dust, true);
    showCircless(Dusts);
    startSequence(BinDelay(), "BinDelay");
  }
}

Sequence Level1Manager::BinDelay() {
  co_await wait(1.0f);
  if (DustBin) DustBin.setActive(false);
}

void Level1Manager::GridDissappear() { startSequence(DisapperaGrid(), "DisapperaGrid"); }

// After two seconds the grid slides to 10 units below GridPos, a target that doesn't depend on
// where the grid stands. The garden tools become usable before any scene's line is spoken.
Sequence Level1Manager::DisapperaGrid() {
  co_await wait(2.0f);
  if (Grid && GridPos) Tween::moveTo(Grid, GridPos.position() + Vec3{0, -10, 0}, 1.0f).start();
  if (GardenBox && GardenBox.childCount() > 0) GardenBox.child(0).setActive(true);
  for (SceneObject tool : GardenTool) {
    setCollider(tool, true);
    setHelper<MoveHelperGen>(tool, true);
  }
  if (sceneName == "BedRoom") {
    speakLine("I think this jewelry could be very valuable to the royal family. I should keep it safe...", 0);
  } else if (sceneName == "Library") {
    // isLib stays true for the five seconds after the line starts, then drops back.
    isLib = true;
    speakLine("These books probably belong to my father. I hope I will find him soon..", 0);
    co_await wait(5.0f);
    isLib = false;
  } else if (sceneName == "DiningRoom") {
    speakLine("I wish I could have lunch with my family here. I hope I can find them soon..", 0);
    co_await wait(8.0f);
  }
}

// Hides the box's child 0, which DisapperaGrid showed, and switches the tool's dragging off before
// the glide starts.
void Level1Manager::BinItem1(SceneObject obj, SceneObject collision) {
  if (!obj || !collision) return;
  playCue(&SoundManager::pastSound);
  if (GardenBox && GardenBox.childCount() > 0) GardenBox.child(0).setActive(false);
  retire(obj);
  // The tool's outline showed while it was held; with its dragging switched off the release that
  // would hide it never comes, so it goes now.
  const std::string name = obj.name();
  setRenderer(name == "GardenTool1" ? tool1 : name == "GardenTool2" ? tool2 : name == "GardenTool3" ? tool3 : SceneObject{},
              false);
  setSortingOrder(obj, sceneName == "BedRoom" ? 12 : -27);
  Tween::moveTo(obj, collision.position() + Vec3{0, 0.1f, 0}, 0.5f).start();
  startSequence(destroyBin1(obj, collision), "destroyBin1");
}

// Unlike destroyBin, this one places the star effect itself and shrinks the tool to 0.3 scale
// while it sinks into the box.
Sequence Level1Manager::destroyBin1(SceneObject obj, SceneObject collision) {
  co_await wait(0.7f);
  if (!obj || !collision) co_return;
  setSortingOrder(obj, -31);  // behind the box
  pauseTweens(obj);
  Tween::scaleTo(obj, {0.3f, 0.3f, 0.3f}, 0.4f).start();
  Tween::moveTo(obj, collision.position(), 0.5f).start();
  if (StarEffect) {
    StarEffect->object().setPosition(collision.position());
    StarEffect->play();
  }
  const std::string name = obj.name();
  destroy(obj, 1.0f);
  ++BinCounter1;
  // The count is compared after it has grown: with exactly three pictures the third shows none.
  if (BinCounter1 < static_cast<int>(InnerBinItem1.size())) {
    // The picture is chosen by the tool's name, not by the count: GardenTool2 shows entry 1
    // whether it is dropped first or second. Another name gives -1 and shows nothing.
    int entry = name == "GardenTool1" ? 0 : name == "GardenTool2" ? 1 : name == "GardenTool3" ? 2 : -1;
    if (entry >= 0 && InnerBinItem1[entry]) {
      SceneObject inner = InnerBinItem1[entry];
      if (Ref<SpriteRenderer> sprite = inner.get<SpriteRenderer>()) {
        sprite->setEnabled(true);
        sprite->color = Color::white();
      }
      inner.setActive(true);
    }
    co_await wait(1.0f);
  }
  // Passes once the third tool has been counted.
  if (BinCounter1 > 2) {
    if (FullScreenEffect) FullScreenEffect->play();
    startSequence(BinDelay1(), "BinDelay1");
  }
}

// Runs in two one-second steps: the box's Animator starts first, then the chair becomes usable
// and, outside the Garden, the items scatter.
Sequence Level1Manager::BinDelay1() {
  co_await wait(1.0f);
  if (GardenBox)
    if (Ref<Animator> animator = GardenBox.get<Animator>()) animator->setEnabled(true);
  co_await wait(1.0f);
  if (chair) {
    setCollider(chair, true);
    setHelper<MoveHelperGen>(chair, true);
  }
  if (sceneName == "Garden") {
    setCollider(chair, true);
    setHelper<MoveHelperGen>(chair, true);
  } else {
    // The second-stage controller scatters its items; skipped while the room has none.
    if (SecondStage* second = secondStage()) second->ScatterItemStart();
  }
}

}  // namespace game
