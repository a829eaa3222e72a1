// Level1Manager: the decoration. When the room is clean and tidy it speaks its decoration line,
// the category bar drops in and the room's decoration targets become touchable for the drag-on
// options. A category button brings up its panel of options (and marks the room finished); an
// option puts its picture on the room's furniture with a star; a tick button goes back to the
// categories. The bars slide between the marker GridPos (in place) and 10 units below it (away).
#include <array>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/particle_emitter.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/store/kv_store.h"
#include "engine/tween/tween.h"
#include "game/audio/sound_manager.h"
#include "game/common/progress_keys.h"
#include "game/room/level1_manager.h"
#include "game/room/pictures.h"
#include "game/room/room_switches.h"

namespace game {

using namespace engine;
using pictures::pictureOf;
using pictures::setPicture;

namespace {

// The line each room speaks as its decoration starts (voice 1), by room case: Terrace,
// LivingRoom, BedRoom, Library, DiningRoom, Kitchen, WashRoom, Garden.
struct DecorationLine {
  const char* line;
  bool firstLabelOnly;  // isLib while the words are filled
  bool doubleDialogue;
  float waitAfterSeconds;  // before the bar comes in
};
const DecorationLine kDecorationLines[] = {
    {"Ok, now let’s decorate the terrace!", false, false, 0},
    {"I should think about changing this living room furniture as well...", false, false, 0},
    {"This bedroom also needs some changes. I would begin by changing  the furniture and the carpet.", false, false,
     0},
    {"This library was such a mess, it took a long time to clean it all up. Now I just need to make a few changes "
     "around here.",
     true, false, 0},
    {"The curtains and the carpet in the dinning room look too old. It would be better if I change them…", false,
     true, 8},
    {"The kitchen counters are looking a bit messed up. Let’s fix this!", false, true, 8},
    {"It looks too messy! I should replace all of the bathroom accessories with new ones", false, true, 5},
    {"Almost there! I just need to change some of the furniture around, and maybe the fountains.", false, true, 5},
};

// A decoration target whose collider the grid switches on: a field of this controller, or of
// the second stage (or that field's child 0).
struct DecorationTarget {
  const char* name;
  SceneObject Level1Manager::*room = nullptr;
  SceneObject SecondStageTargets::*second = nullptr;
  bool itsChild0 = false;
};
const DecorationTarget kFloor{"floor", &Level1Manager::floor};
const DecorationTarget kFountain{"fountain", &Level1Manager::fountain};
const DecorationTarget kShelf{"shelf", nullptr, &SecondStageTargets::shelf};
const DecorationTarget kWall{"OrginalWall", nullptr, &SecondStageTargets::OrginalWall};
const DecorationTarget kDullWall{"DullWall", nullptr, &SecondStageTargets::DullWall};
const DecorationTarget kTable{"Table", nullptr, &SecondStageTargets::Table};
const DecorationTarget kTableTop{"Table's child 0", nullptr, &SecondStageTargets::Table, true};
const DecorationTarget kSecondFountain{"fountain", nullptr, &SecondStageTargets::fountain};
const DecorationTarget kBench{"Bench1", nullptr, &SecondStageTargets::Bench1};

// Each room's targets, by room case. The bathroom and the terrace also take the dining room's
// set (floor, wall, table, fountain); enabling one twice is enabling it once.
const std::array<std::vector<DecorationTarget>, 8> kDecorationTargets = {{
    {kBench, kFloor, kWall, kTable, kSecondFountain, kDullWall, kFountain, kTableTop},  // Terrace
    {kFloor, kWall},                                                                  // LivingRoom
    {kFloor},                                                                         // BedRoom
    {kShelf, kFloor, kWall},                                                          // Library
    {kFloor, kWall, kTable, kSecondFountain},                                         // DiningRoom
    {kShelf, kFloor, kWall},                                                          // Kitchen
    {kFloor, kWall, kBench, kTable, kSecondFountain},                                 // WashRoom
    {},                                                                               // Garden
}};

void playAnimation(SceneObject object) {
  if (!object) return;
  if (Ref<Animation> animation = object.get<Animation>()) animation->play();
}

}  // namespace

// ---- 1. The decoration grid comes in ---------------------------------------------------------

Sequence Level1Manager::showDecoGrid() {
  // 1. The room's line; some rooms let it be heard before the bar comes.
  const int room = roomCase(sceneName);
  if (room >= 0) {
    const DecorationLine& line = kDecorationLines[room];
    if (line.doubleDialogue) DoubleDialogue = true;
    if (line.firstLabelOnly) isLib = true;
    speakLine(line.line, 1);
    if (line.firstLabelOnly) isLib = false;
    if (line.waitAfterSeconds > 0) co_await wait(line.waitAfterSeconds);
  }
  // 2. The cleaning is over: its bar goes.
  playCue(&SoundManager::workdone);
  if (statusSlider) statusSlider->object().setActive(false);
  co_await wait(0.1f);
  // 3. The category bar drops in.
  Tween::moveTo(DecoGrid, GridPos, 1.0f).ease(Ease::OutBounce).start();
  co_await wait(0.5f);
  // 4. Its buttons follow one by one.
  for (std::size_t i = 0; i < GridButtons1.size(); ++i) {
    co_await wait(0.4f);
    Tween::moveTo(GridButtons1[i], GridButtonsPos1.at(i), 0.7f).start();
  }
  // 5. The drag-on decorations can land on the room.
  enableDecorationTargets();
  // 6. Each button is set on its marker, in case its slide was cut short.
  for (std::size_t i = 0; i < GridButtons1.size(); ++i) {
    co_await wait(0.4f);
    GridButtons1[i].setPosition(GridButtonsPos1.at(i).position());
  }
}

void Level1Manager::enableDecorationTargets() {
  const int room = roomCase(sceneName);
  if (room < 0) return;
  SecondStage* second = secondStage();
  const SecondStageTargets targets = second ? second->decorationTargets() : SecondStageTargets{};
  bool missingSecondStage = false;
  for (const DecorationTarget& t : kDecorationTargets[room]) {
    if (t.second && !second) {
      missingSecondStage = true;
      continue;
    }
    SceneObject target = t.room ? this->*t.room : targets.*t.second;
    if (!target) {
      log::error("Level1Manager: the decoration target " + std::string(t.name) + " is unset in \"" + sceneName +
                 "\"; nothing can be dropped on it");
      continue;
    }
    // A target without the child it needs is logged; the others still open.
    Engine::current().guarded("Level1Manager: decoration target " + std::string(t.name),
                              [&] { setCollider(t.itsChild0 ? target.child(0) : target, true); });
  }
  if (missingSecondStage)
    log::error("Level1Manager: \"" + sceneName + "\" has no second-stage controller; its decoration targets stay shut");
}

// ---- 2. and 3. Categories and the tick -------------------------------------------------------

void Level1Manager::showSubGrid() {
  const SceneObject pressed = pressedButton();
  if (!pressed) {
    log::error("Level1Manager.showSubGrid: no category button was clicked");
    return;
  }
  // 1. The room counts as finished from here on.
  playCue(&SoundManager::dragSound);
  ApplyGlow(pressed);
  NextButtonLevel.setActive(true);
  store().setInt(sceneName, progress::kFlagSet);
  showDoneButton();
  // 2. The category bar goes down, 3. and the pressed category's panel comes up.
  const Vec3 away = GridPos.position() + Vec3{0, -10, 0};
  Tween::moveTo(DecoGrid, away, 1.0f).start();
  for (SceneObject panel : SubGrids) {
    if (panel.name() == pressed.name())
      Tween::moveTo(panel, GridPos, 1.0f).start();
    else
      Tween::moveTo(panel, away, 1.0f).start();
  }
}

void Level1Manager::TickClick() {
  playCue(&SoundManager::dragSound);
  Tween::moveTo(DecoGrid, GridPos, 1.0f).start();
  const Vec3 away = GridPos.position() + Vec3{0, -10, 0};
  for (SceneObject panel : SubGrids) Tween::moveTo(panel, away, 1.0f).start();
}

// ---- 4. The options ------------------------------------------------------------------------------

SceneObject Level1Manager::pressedOption(const char* operation) {
  const SceneObject option = pressedButton();
  if (!option) {
    log::error("Level1Manager." + std::string(operation) + ": no option was clicked");
    return {};
  }
  ApplyGlow(option);
  playCue(&SoundManager::ApplyDecoration);
  return option;
}

void Level1Manager::starAt(SceneObject target) {
  if (!StarEffect) return;
  StarEffect->object().setPosition(target.position());
  StarEffect->play();
}

void Level1Manager::starCopyAt(SceneObject target) {
  if (!StarEffect) return;
  SceneObject copy = instantiate(StarEffect->object());
  copy.setPosition(target.position());
  if (Ref<ParticleEmitter> star = copy.get<ParticleEmitter>()) star->play();
}

void Level1Manager::changetable() {
  const SceneObject option = pressedOption("changetable");
  if (!option) return;
  playAnimation(Table);
  startSequence(changeSprite(option), "changeSprite");
}

void Level1Manager::changeFountain() {
  const SceneObject option = pressedOption("changeFountain");
  if (!option) return;
  setPicture(fountain, pictureOf(option));
  starAt(fountain);
}

void Level1Manager::changeFloor() {
  const SceneObject option = pressedOption("changeFloor");
  if (!option) return;
  setPicture(floor, pictureOf(option));
  starAt(floor);
}

void Level1Manager::changeBench() { changeBoth("changeBench", Bench1, Bench2, &Level1Manager::changeSprite1, "changeSprite1"); }

void Level1Manager::changeChair() { changeBoth("changeChair", chair1, chair2, &Level1Manager::changeSprite2, "changeSprite2"); }

void Level1Manager::changeBoth(const char* operation, SceneObject first, SceneObject second,
                               Sequence (Level1Manager::*change)(SceneObject), const char* changeName) {
  const SceneObject option = pressedOption(operation);
  if (!option) return;
  playAnimation(first);
  playAnimation(second);
  startSequence((this->*change)(option), changeName);
}

Sequence Level1Manager::changeSprite(SceneObject go) {
  co_await wait(kChangeSeconds);
  starAt(Table);
  setPicture(Table, pictureOf(go));
}

Sequence Level1Manager::changeSprite1(SceneObject go) { return changePair(go, Bench1, Bench2); }

Sequence Level1Manager::changeSprite2(SceneObject go) { return changePair(go, chair1, chair2); }

// The benches and the chairs change as a pair, a star on each; the second star is a copy of the
// star effect, which stays in the scene.
Sequence Level1Manager::changePair(SceneObject go, SceneObject first, SceneObject second) {
  co_await wait(kChangeSeconds);
  starAt(first);
  starCopyAt(second);
  setPicture(first, pictureOf(go));
  setPicture(second, pictureOf(go));
}

}  // namespace game
