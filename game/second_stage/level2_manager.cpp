// Level2Manager: the finishing task (wall dust, dull wall or faded flower), the tool bar going
// away, and the scattered items put back. The drag-on decoration is in
// level2_manager_decoration.cpp.
#include "game/second_stage/level2_manager.h"

#include <algorithm>
#include <initializer_list>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "game/audio/sound_manager.h"
#include "game/fx/move_helper_gen.h"
#include "game/room/level1_manager.h"
#include "game/room/pictures.h"
#include "game/room/room_switches.h"
#include "game/second_stage/drage2.h"
#include "game/settings/settings_switches.h"
#include "game/shell/sound_manager2.h"

namespace game {

using namespace engine;
using pictures::colourOf;
using pictures::setColour;
using pictures::setColourWithParts;

void Level2Manager::describe(TypeBuilder<Level2Manager>& t) {
  t.field("shelf", &Level2Manager::shelf)
      .field("Circles", &Level2Manager::Circles)
      .field("StarEffect", &Level2Manager::StarEffect)
      .field("ScatteredItem", &Level2Manager::ScatteredItem)
      .field("fillValue", &Level2Manager::fillValue)
      .field("alphaValue", &Level2Manager::alphaValue)
      .field("statusSlider", &Level2Manager::statusSlider)
      .field("OrginalWall", &Level2Manager::OrginalWall)
      .field("DullWall", &Level2Manager::DullWall)
      .field("cl", &Level2Manager::cl)
      .field("BarFinalVaue", &Level2Manager::BarFinalVaue)
      .field("Dusts", &Level2Manager::Dusts)
      .field("dustCounter", &Level2Manager::dustCounter)
      .field("Table", &Level2Manager::Table)
      .field("b1", &Level2Manager::b1)
      .field("b2", &Level2Manager::b2)
      .field("b3", &Level2Manager::b3)
      .field("b4", &Level2Manager::b4)
      .field("b5", &Level2Manager::b5)
      .field("b6", &Level2Manager::b6)
      .field("Count", &Level2Manager::Count)
      .field("fountain", &Level2Manager::fountain)
      .field("floor", &Level2Manager::floor)
      .field("Vase", &Level2Manager::Vase)
      .field("Bench1", &Level2Manager::Bench1)
      .field("chair1", &Level2Manager::chair1)
      .field("Glow", &Level2Manager::Glow)
      .field("simple", &Level2Manager::simple)
      .field("counter", &Level2Manager::counter)
      .field("ShairShadow", &Level2Manager::ShairShadow)
      .field("flowerShadow", &Level2Manager::flowerShadow)
      .field("frameShadow", &Level2Manager::frameShadow)
      .field("standShadow", &Level2Manager::standShadow)
      .field("lampShadow", &Level2Manager::lampShadow)
      .field("lampShadow2", &Level2Manager::lampShadow2)
      .field("flowerShadow43", &Level2Manager::flowerShadow43)
      .field("countt", &Level2Manager::countt)
      .method("DustOn", &Level2Manager::DustOn)
      .method("wallColliderOn", &Level2Manager::wallColliderOn)
      .method("stopCircles", &Level2Manager::stopCircles)
      .method("ShowCirclesAgain", &Level2Manager::ShowCirclesAgain)
      .method("WallCollider", &Level2Manager::WallCollider)
      .method("RemoveGrid", &Level2Manager::RemoveGrid)
      .method("ScatterItemStart", &Level2Manager::ScatterItemStart)
      .method("scatteredCounter", &Level2Manager::scatteredCounter)
      .method("setCount", &Level2Manager::setCount)
      .method("FirstChange", &Level2Manager::FirstChange)
      .method("changeBench", &Level2Manager::changeBench)
      .method("changeFountain", &Level2Manager::changeFountain)
      .method("changeChair", &Level2Manager::changeChair)
      .method("changeFloor", &Level2Manager::changeFloor)
      .method("changeVase", &Level2Manager::changeVase)
      .method("AnimateNext", &Level2Manager::AnimateNext)
      .method("changeSprite", &Level2Manager::changeSprite)
      .method("changeSprite1", &Level2Manager::changeSprite1)
      .method("changeSprite2", &Level2Manager::changeSprite2)
      .method("changeSprite3", &Level2Manager::changeSprite3)
      .method("changeSprite4", &Level2Manager::changeSprite4)
      .method("ApplyGlow", &Level2Manager::ApplyGlow);
}
ENGINE_REGISTER(Level2Manager)

namespace {

// Fade per contact report and the opacity at which each task's target counts as clean.
constexpr float kDustFade = 0.005f, kWallFade = 0.008f, kFlowerFade = 0.004f;
constexpr float kDustCleanAlpha = 0.4f, kWallCleanAlpha = 0.3f, kFlowerRevivedAlpha = 0.2f;
// How far the bar moves towards its target per report, and the target's step per dust spot.
constexpr float kDustBarSpeed = 0.05f, kWallBarSpeed = 0.004f, kFlowerBarSpeed = 0.01f;
constexpr float kDustBarStep = 0.1f;
// Hint circles: lit at the start, lit again on each repeat; their timings in seconds.
constexpr int kCirclesLit = 4, kCirclesLitAgain = 3;
constexpr float kCirclesOutAfter = 3, kCirclesAgainFirst = 6, kCirclesAgainEvery = 10, kCirclesAgainOutAfter = 5;

Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

void playUnlessPlaying(Ref<AudioSource> sound) {
  if (sound && !sound->isPlaying()) sound->play();
}

Ref<AudioSource> cue(Ref<AudioSource> SoundManager::*which) {
  return SoundManager::Instance.alive() ? (*SoundManager::Instance).*which : Ref<AudioSource>{};
}

bool isOneOf(const std::string& scene, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return scene == n; });
}

}  // namespace

Ref<AudioSource> Level2Manager::showerSound() {
  return SoundManager2::Instance.alive() ? SoundManager2::Instance->shower : Ref<AudioSource>{};
}

void Level2Manager::onCreate() {
  // 1. The scene starts.
  SecondStage::onCreate();
  Instance = Ref<Level2Manager>(this);
  counter = 0;
}

SecondStageTargets Level2Manager::decorationTargets() const {
  return {.shelf = shelf, .OrginalWall = OrginalWall, .DullWall = DullWall, .Table = Table, .fountain = fountain,
          .Bench1 = Bench1};
}

void Level2Manager::showBar(float value) {
  if (statusSlider) statusSlider->setValue(value);
}

void Level2Manager::showBarObject(bool on) {
  if (statusSlider) statusSlider->object().setActive(on);
}

void Level2Manager::starAt(SceneObject target) {
  if (!StarEffect || !target) return;
  StarEffect->object().setPosition(target.position());
  StarEffect->play();
}

void Level2Manager::stopTool(SceneObject tool) {
  if (!tool) return;
  setCollider(tool, false);
  if (Ref<Drage2> piece = tool.get<Drage2>()) {
    piece->isStop = true;
    piece->isDone = true;
  }
  if (Ref<Animation> animation = tool.get<Animation>()) animation->setEnabled(false);
}

// ---- 2. and 3. The wall dust and its hint circles --------------------------------------------

void Level2Manager::DustOn() {
  for (SceneObject dust : Dusts) setCollider(dust, true);
  showCircless(Dusts);
}

void Level2Manager::wallColliderOn() { setCollider(OrginalWall, true); }

void Level2Manager::showCircless(const std::vector<SceneObject>& tempArray) {
  Circles.clear();
  for (SceneObject spot : tempArray) {
    if (spot && spot.childCount() > 0)
      Circles.push_back(spot.child(0));
    else
      log::error("Level2Manager: the dust spot \"" + (spot ? spot.path() : std::string("(unset)")) +
                 "\" has no hint circle");
  }
  const int n = tutorialHintsOn() ? static_cast<int>(Circles.size()) : 0;  // the small tutorial's switch
  for (int i = 0; i < kCirclesLit && n > 0; ++i) Circles[random::range(0, n)].setActive(true);
  callLater("stopCircles", kCirclesOutAfter);
  callRepeating("ShowCirclesAgain", kCirclesAgainFirst, kCirclesAgainEvery);
}

void Level2Manager::stopCircles() {
  for (SceneObject circle : Circles)
    if (circle) circle.setActive(false);
}

void Level2Manager::ShowCirclesAgain() {
  const int n = tutorialHintsOn() ? static_cast<int>(Circles.size()) : 0;
  for (int i = 0; i < kCirclesLitAgain && n > 0; ++i)
    if (SceneObject circle = Circles[random::range(0, n)]) circle.setActive(true);
  callLater("stopCircles", kCirclesAgainOutAfter);
}

// ---- 4. Brushing the wall dust ------------------------------------------------------------------

void Level2Manager::DustCollider(SceneObject dust, SceneObject brush) {
  if (!dust) return;
  // 1. The bar creeps towards its target.
  showBarObject(true);
  fillValue = lerp(fillValue, BarFinalVaue, kDustBarSpeed);
  showBar(fillValue);
  // 2.
  playUnlessPlaying(cue(&SoundManager::DustSound));
  // 3. The spot fades.
  cl = colourOf(dust);
  alphaValue = lerp(cl.a, 0, kDustFade);
  setColour(dust, withAlpha(cl, alphaValue));
  // 4. Faint enough: it comes off and the bar jumps.
  if (alphaValue > kDustCleanAlpha) return;
  starAt(dust);
  // Its contact ends now, so a later physics step of this frame cannot count it twice.
  setCollider(dust, false);
  destroy(dust);
  playCue(&SoundManager::pastSound);
  ++dustCounter;
  showBar(BarFinalVaue);
  fillValue = BarFinalVaue;
  BarFinalVaue = std::min(BarFinalVaue + kDustBarStep, 1.0f);
  // 5. The tenth spot ends the task, whatever is left on the wall.
  if (dustCounter < kWallDustSpots) return;
  if (SoundManager2::Instance.alive()) SoundManager2::Instance->startSequence("CoinsGen");
  showBar(0);
  cancelDelayedCalls("ShowCirclesAgain");
  BarFinalVaue = 0.1f;
  fillValue = 0;
  dustCounter = 0;
  stopTool(brush);
  showBarObject(false);
  for (SceneObject left : Dusts)
    if (left) left.setActive(false);
  // 6. Four rooms go on to their scattered items; the others (the bedroom) pass through the
  // room controller's garden tools first, and their clean wall becomes a decoration target.
  if (isOneOf(activeSceneName(), {"Kitchen", "Library", "WashRoom", "DiningRoom"})) {
    startSequence(RemoveGrid(), "RemoveGrid");
  } else {
    if (Level1Manager::Instance.alive()) Level1Manager::Instance->GridDissappear();
    setCollider(OrginalWall, true);
  }
}

// ---- 5. Brushing the dull wall ------------------------------------------------------------------

void Level2Manager::WallCollider() {
  if (wallCleaned_) return;
  // 1. The bar fills slowly (it is not shown for the wall).
  fillValue = lerp(fillValue, 1, kWallBarSpeed);
  showBar(fillValue);
  // 2.
  playUnlessPlaying(cue(&SoundManager::DustSound));
  // 3. The dull overlay fades and the clean wall shows through.
  cl = colourOf(DullWall);
  alphaValue = lerp(cl.a, 0, kWallFade);
  setColourWithParts(DullWall, withAlpha(cl, alphaValue));
  setColourWithParts(OrginalWall, withAlpha(cl, 1 - alphaValue));
  // 4. Clean.
  if (alphaValue > kWallCleanAlpha) return;
  wallCleaned_ = true;
  playCue(&SoundManager::ToolEnd);
  starAt(OrginalWall);
  fillValue = 0;
  setColourWithParts(OrginalWall, Color::white());
  setColourWithParts(DullWall, withAlpha(cl, 0));
  startSequence(RemoveGrid(), "RemoveGrid");
}

// ---- 6. Watering the faded flower ---------------------------------------------------------------

void Level2Manager::DustCollider12(SceneObject Fadded, SceneObject waterShower) {
  if (!Fadded) return;
  // 1.
  showBarObject(true);
  fillValue = lerp(fillValue, 1, kFlowerBarSpeed);
  showBar(fillValue);
  // 2.
  playUnlessPlaying(showerSound());
  // 3. The faded flower gives way to the fresh one (its child 0).
  cl = colourOf(Fadded);
  alphaValue = lerp(cl.a, 0, kFlowerFade);
  setColour(Fadded, withAlpha(cl, alphaValue));
  setColour(Fadded.child(0), withAlpha(cl, 1 - alphaValue));
  // 4. Revived: the shower is put away.
  if (alphaValue > kFlowerRevivedAlpha) return;
  starAt(Fadded);
  setColour(Fadded, withAlpha(cl, 0));
  setColour(Fadded.child(0), Color::white());
  showBar(0);
  dustCounter = 0;
  fillValue = 0;
  setCollider(Fadded, false);
  stopTool(waterShower);
  if (Level1Manager::Instance.alive() && Level1Manager::Instance->Indication)
    Level1Manager::Instance->Indication.setActive(false);
  if (Ref<AudioSource> shower = showerSound()) shower->stop();
  showBarObject(false);
  startSequence(RemoveGrid(), "RemoveGrid");
}

// ---- 7. and 8. The tool bar goes, the scattered items come --------------------------------------

Sequence Level2Manager::RemoveGrid() {
  if (Ref<AudioSource> shower = showerSound()) shower->stop();
  co_await wait(2.0f);
  if (Level1Manager::Instance.alive()) {
    Level1Manager& room = *Level1Manager::Instance;
    if (room.Grid && room.GridPos) Tween::moveTo(room.Grid, room.GridPos.position() + Vec3{0, -10, 0}, 1.0f).start();
  }
  co_await wait(1.0f);
  if (Level1Manager::Instance.alive() && Level1Manager::Instance->Grid) Level1Manager::Instance->Grid.setActive(false);
  ScatterItemStart();
}

void Level2Manager::ScatterItemStart() {
  const bool terrace = activeSceneName() == "Terrace";
  for (SceneObject item : ScatteredItem) {
    if (!item) continue;
    setHelper<MoveHelperGen>(item, true);
    setCollider(item, true);
    // The terrace's items are made placeable here. One placement piece each: a second one would
    // only report the same placement again.
    if (terrace) {
      Ref<Drage2> piece = item.get<Drage2>();
      if (!piece) piece = item.add<Drage2>();
      piece->setEnabled(true);
    }
  }
  if (activeSceneName() == "DiningRoom" && ScatteredItem.size() > 1 && ScatteredItem[1])
    if (Ref<SpriteRenderer> sprite = ScatteredItem[1].get<SpriteRenderer>()) sprite->order = 20;
}

// ---- 9. Counting the items put back -------------------------------------------------------------

int Level2Manager::scatteredItemsFor(const std::string& scene) {
  if (scene == "Kitchen" || scene == "WashRoom") return 5;
  if (scene == "Library" || scene == "DiningRoom") return 6;
  if (scene == "Terrace") return 7;
  return 4;
}

void Level2Manager::scatteredCounter(SceneObject item) {
  // 1. One placement counts once, however many placement pieces on the item report it.
  if (!item) {
    log::error("Level2Manager.scatteredCounter: no item was named; nothing counted");
    return;
  }
  if (std::find(placed_.begin(), placed_.end(), item) != placed_.end()) return;
  placed_.push_back(item);
  countt = 1;
  ++counter;
  // countt stays 1 until 0.4 s after the latest counted placement.
  stopSequence("setCount");
  startSequence(setCount(), "setCount");
  playCue(&SoundManager::pastSound);
  // 2. All back: the decoration grid comes (again for every one counted after).
  if (counter >= scatteredItemsFor(activeSceneName()) && Level1Manager::Instance.alive()) {
    Level1Manager& room = *Level1Manager::Instance;
    room.startSequence(room.showDecoGrid(), "showDecoGrid");
  }
}

Sequence Level2Manager::setCount() {
  co_await wait(kPlacementDebounceSeconds);
  countt = 0;
}

}  // namespace game
