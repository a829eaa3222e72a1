// Level2Manager: the drag-on decoration. An option piece (a Drage2 tagged "FirstChange" to
// "SixChange") pressed, or dropped on its kind's target, calls one change below with itself.
// Each change counts its kind once, plays the decoration sound and puts the option's picture on
// the room's furniture, with a star; five kinds (six on the terrace) make the next-level button
// wiggle.
#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "game/audio/sound_manager.h"
#include "game/room/level1_manager.h"
#include "game/room/pictures.h"
#include "game/room/slot_highlight.h"
#include "game/second_stage/level2_manager.h"

namespace game {

using namespace engine;
using pictures::firstChildPictureOf;
using pictures::pictureOf;
using pictures::setPicture;
using pictures::setPictureWithParts;

namespace {

void playAnimation(SceneObject object) {
  if (!object) return;
  if (Ref<Animation> animation = object.get<Animation>()) animation->play();
}

bool onTerrace() { return activeSceneName() == "Terrace"; }

}  // namespace

// ---- 1. and 2. Every change begins alike --------------------------------------------------------

void Level2Manager::countKind(bool& flag) {
  if (!flag) {
    flag = true;
    ++Count;
  }
  checking();
}

void Level2Manager::checking() {
  if (onTerrace() ? Count > 5 : Count > 4) AnimateNext();
}

// ---- 3. The wiggle ------------------------------------------------------------------------------

void Level2Manager::AnimateNext() {
  if (!Level1Manager::Instance.alive()) return;
  SceneObject next = Level1Manager::Instance->NextButtonLevel;
  if (!next) return;
  // Once it wiggles it goes on: a wiggle started again from wherever the button is in its swing
  // would carry it a little further right with every change.
  if (isTweenRunning(wiggle_)) return;
  wiggle_ = Tween::moveTo(next, next.position() + Vec3{0.2f, 0, 0}, kWiggleSeconds).loop(LoopMode::PingPong).start();
}

// ---- The six changes ----------------------------------------------------------------------------

void Level2Manager::FirstChange(SceneObject go) {
  countKind(b1);
  playAnimation(Table);
  playCue(&SoundManager::ApplyDecoration);
  startSequence(changeSprite(go), "changeSprite");
}

void Level2Manager::changeFountain(SceneObject go) {
  countKind(b2);
  playAnimation(fountain);
  playCue(&SoundManager::ApplyDecoration);
  startSequence(changeSprite3(go), "changeSprite3");
}

void Level2Manager::changeFloor(SceneObject go) {
  countKind(b3);
  playCue(&SoundManager::ApplyDecoration);
  // 5. The floor changes at once; on the terrace the room controller's table goes with it.
  if (onTerrace()) {
    const SpriteRef picture = pictureOf(go.child(0));
    setPicture(floor, picture);
    if (Level1Manager::Instance.alive()) setPicture(Level1Manager::Instance->Table, picture);
  } else {
    setPictureWithParts(floor, firstChildPictureOf(go));
  }
  starAt(floor);
}

void Level2Manager::changeVase(SceneObject go) {
  countKind(b4);
  playCue(&SoundManager::ApplyDecoration);
  setPicture(Vase, pictureOf(go));
  starAt(Vase);
}

void Level2Manager::changeBench(SceneObject go) {
  countKind(b5);
  playCue(&SoundManager::ApplyDecoration);
  playAnimation(Bench1);
  if (activeSceneName() == "DiningRoom")
    startSequence(changeSprite4(go), "changeSprite4");
  else
    startSequence(changeSprite1(go), "changeSprite1");
}

void Level2Manager::changeChair(SceneObject go) {
  countKind(b6);
  playCue(&SoundManager::ApplyDecoration);
  startSequence(changeSprite2(go), "changeSprite2");
}

// ---- 4., 6. to 9. The delayed pictures ----------------------------------------------------------

Sequence Level2Manager::changeSprite(SceneObject go) {
  co_await wait(kChangeSeconds);
  starAt(Table);
  setPicture(Table, firstChildPictureOf(go));
  if (onTerrace()) {
    setPicture(Table, pictureOf(go));
    setPicture(Table.child(0), pictureOf(go));
  }
}

Sequence Level2Manager::changeSprite3(SceneObject go) {
  co_await wait(kChangeSeconds);
  starAt(fountain);
  const bool fountainHasChildren = fountain.childCount() > 0;
  const bool optionHasChildren = go.childCount() > 0;
  if (!fountainHasChildren) {
    setPicture(fountain, pictureOf(go));
  } else if (onTerrace()) {
    setPicture(fountain, pictureOf(go));
    setPicture(fountain.child(0), pictureOf(go));
  } else if (optionHasChildren && activeSceneName() == "Kitchen") {
    setPicture(fountain, pictureOf(go));
    setPicture(fountain.child(0), pictureOf(go.child(0)));
  } else if (optionHasChildren) {
    setPicture(fountain, pictureOf(go.child(0)));
  }
  // A fountain with parts and an option without any changes nothing.
}

Sequence Level2Manager::changeSprite1(SceneObject go) {
  co_await wait(kChangeSeconds);
  starAt(Bench1);
  setPicture(Bench1, firstChildPictureOf(go));
  // The second bench's parts go; a bench with only two children logs the missing third.
  Engine::current().guarded("Level2Manager: changeSprite1", [&] {
    if (Bench1.childCount() > 1 && !onTerrace()) {
      Bench1.child(1).setActive(false);
      Bench1.child(2).setActive(false);
    }
  });
}

Sequence Level2Manager::changeSprite4(SceneObject go) {
  co_await wait(kChangeSeconds);
  starAt(Bench1);
  setPictureWithParts(Bench1, pictureOf(go));
  const SpriteRef second = pictureOf(go.child(0));
  setPicture(Bench1.child(2), second);
  setPicture(Bench1.child(3), second);
}

Sequence Level2Manager::changeSprite2(SceneObject go) {
  co_await wait(kChairChangeSeconds);
  starAt(chair1);
  setPictureWithParts(chair1, firstChildPictureOf(go));
}

// ---- 10. The controller's own slot highlight ----------------------------------------------------

void Level2Manager::ApplyGlow(SceneObject temp) { SlotHighlight::ApplyGlow(temp, Glow, simple, SceneObject{}); }

}  // namespace game
