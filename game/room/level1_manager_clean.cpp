// Level1Manager: the three wiping stages after the trash. The brush fades the dust spots, the
// wiper the puddles, the dusting cloth the cloth dust; the tool calls one of the operations below
// when its contact with a spot begins and at every physics step while it lasts. The progress bar
// creeps towards its target with every call and jumps there when a spot is done; the stage's last
// spot retires the tool, awards coins and offers the next one.
#include <algorithm>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/render/sprite_renderer.h"
#include "game/audio/sound_manager.h"
#include "game/common/object_lookup.h"
#include "game/fx/scale_helper2.h"
#include "game/fx/words_genrator.h"
#include "game/room/items_drag.h"
#include "game/room/level1_manager.h"
#include "game/room/room_switches.h"
#include "game/settings/settings_switches.h"
#include "game/shell/sound_manager2.h"

namespace game {

using namespace engine;

namespace {

Ref<AudioSource> cue(Ref<AudioSource> SoundManager::*which) {
  return SoundManager::Instance.alive() ? (*SoundManager::Instance).*which : Ref<AudioSource>{};
}

// The tool is used up: its collider goes, it glides back to its slot and cannot be dragged.
void retireTool(SceneObject tool) {
  if (!tool) return;
  setCollider(tool, false);
  if (Ref<ItemsDrag> drag = tool.get<ItemsDrag>()) {
    drag->isStop = true;
    drag->isDone = true;
  }
}

void setAnimation(SceneObject object, bool on) {
  if (!object) return;
  if (Ref<Animation> animation = object.get<Animation>()) animation->setEnabled(on);
}

void awardCoins() {
  if (SoundManager2::Instance.alive()) SoundManager2::Instance->UpdateCoins();
}

SceneObject tool(const std::vector<SceneObject>& Tools, std::size_t entry) {
  return entry < Tools.size() ? Tools[entry] : SceneObject{};
}

}  // namespace

// ---- One wiping call ------------------------------------------------------------------------

void Level1Manager::showBar(float value) {
  if (statusSlider) statusSlider->setValue(value);
}

bool Level1Manager::wipeSpot(SceneObject spot, float fade, float barStep, SceneObject circle, Ref<AudioSource> sound) {
  if (!spot) return false;
  // 1. The bar creeps towards its target.
  fillValue = fillValue + (BarFinalVaue - fillValue) * std::clamp(SliderSpeed, 0.0f, 1.0f);
  showBar(fillValue);
  // 2. The stage's cleaning sound, unless it is playing already.
  if (sound && !sound->isPlaying()) sound->play();
  // 3. The spot fades; its colour stays.
  Ref<SpriteRenderer> picture = spot.get<SpriteRenderer>();
  if (!picture) {
    log::error("Level1Manager: the spot \"" + spot.name() + "\" has no sprite to fade");
    return false;
  }
  cl = picture->color;
  alphaValue = cl.a * (1.0f - fade);
  picture->color = Color{cl.r, cl.g, cl.b, alphaValue};
  // 4. Faint enough: it is clean.
  if (alphaValue > kDoneAlpha) return false;
  if (StarEffect) {
    StarEffect->object().setPosition(spot.position());
    StarEffect->play();
  }
  playCue(&SoundManager::pastSound);
  std::erase(Circles, circle);
  // Its contact ends now, so a later physics step of this frame cannot count it twice.
  setCollider(spot, false);
  destroy(spot);
  ++dustCounter;
  showBar(BarFinalVaue);
  fillValue = BarFinalVaue;
  BarFinalVaue = std::min(BarFinalVaue + barStep, 1.0f);
  return true;
}

void Level1Manager::DustCollider(SceneObject dust, SceneObject brush) {
  (void)brush;
  const bool dining = sceneName == "DiningRoom";
  SceneObject circle = dust && dust.childCount() > 0 ? dust.child(0) : SceneObject{};
  if (!wipeSpot(dust, kDustFade, dining ? kDiningDustBarStep : kDustBarStep, circle, cue(&SoundManager::DustSound)))
    return;
  if (dining) dustLimit = kDiningDustLimit;
  if (dustCounter >= dustLimit) endDustStage();
}

void Level1Manager::waterCollider(SceneObject dust, SceneObject obj) {
  (void)obj;
  // A puddle may have no hint circle.
  SceneObject circle = dust && dust.childCount() > 0 ? dust.child(0) : SceneObject{};
  if (!wipeSpot(dust, kWaterFade, kWaterBarStep, circle, cue(&SoundManager::waterSound))) return;
  if (dustCounter >= kPuddles) endWaterStage();
}

void Level1Manager::ClothCollider(SceneObject dust, SceneObject obj) {
  (void)obj;
  // Cloth dust is its own hint circle.
  if (!wipeSpot(dust, kClothFade, kClothBarStep, dust, cue(&SoundManager::DustSound))) return;
  if (dustCounter >= kClothSpots) endClothStage();
}

// ---- Stage ends -----------------------------------------------------------------------------

void Level1Manager::endDustStage() {
  // 1.
  awardCoins();
  burstOfWords();
  showBar(0);
  // 2. The brush is done.
  SceneObject brush = tool(Tools, 1);
  retireTool(brush);
  setAnimation(brush, false);
  // 3.
  fillValue = 0;
  dustCounter = 0;
  BarFinalVaue = 0.1f;
  // 4. The wiper is offered.
  if (SceneObject wiper = tool(Tools, 2)) {
    setAnimation(wiper, true);
    setCollider(wiper, true);
    ApplyGlow(wiper);
  }
  // 5. Any dust left is put away.
  for (SceneObject dust : Dusts)
    if (dust) dust.setActive(false);
  // 6. The puddles open.
  for (SceneObject water : Waters) setCollider(water, true);
  cancelDelayedCalls("ShowCirclesAgain");
  showCircless(Waters);
}

void Level1Manager::endWaterStage() {
  // 1.
  awardCoins();
  showBar(0);
  // 2. The wiper is done.
  retireTool(tool(Tools, 2));
  // 3. The cloth is offered, pulsing.
  if (SceneObject cloth = tool(Tools, 3)) {
    setCollider(cloth, true);
    setHelper<ScaleHelper2>(cloth, true);
    ApplyGlow(cloth);
  }
  // 4.
  fillValue = 0;
  dustCounter = 0;
  BarFinalVaue = kClothBarStep;
  showBar(0);
  // 5.
  cancelDelayedCalls("ShowCirclesAgain");
  cancelDelayedCalls();
  // 6. The cloth dust opens.
  std::vector<SceneObject> cloths = findAllWithTag("ClothDust");
  for (SceneObject c : cloths) {
    c.setActive(true);
    setCollider(c, true);
  }
  showCircless2(cloths);
  for (SceneObject c : cloths)
    if (c) c.setActive(true);
  // 7. Four rooms say how it looks now.
  if (sceneName == "Terrace" || sceneName == "LivingRoom" || sceneName == "Kitchen" || sceneName == "WashRoom") {
    static const char* const kTerrace = "Finally! It’s clean and it already looks better!";
    static const char* const kLivingRoom =
        "Great, I’m almost done with cleaning all this garbage in the living room. Let’s move ahead!";
    static const char* const kKitchen =
        "The kitchen looks a bit more clean now. But I think I’ll make some changes around here as well.";
    static const char* const kWashRoom =
        "Oh no, there’s still a lot of mess in the bathroom and it’s smelly too. It looks like it hasn’t been "
        "used in a while..";
    const char* line = sceneName == "Terrace" ? kTerrace
                       : sceneName == "LivingRoom" ? kLivingRoom
                       : sceneName == "Kitchen" ? kKitchen
                                                : kWashRoom;
    speakLine(line, 0);
  }
}

void Level1Manager::endClothStage() {
  // 1.
  awardCoins();
  burstOfWords();
  // 2.
  cancelDelayedCalls("ShowCirclesAgain2");
  // 3. The cloth's pulse is over for good.
  SceneObject cloth = tool(Tools, 3);
  if (cloth) cloth.remove<ScaleHelper2>();
  showBar(0);
  // 4. The cloth is done.
  retireTool(cloth);
  // 5. The room's second cleaning stage, when it has one.
  if (SceneObject next = tool(Tools, 4)) {
    setCollider(next, true);
    setAnimation(next, true);
    ApplyGlow(next);
    if (SecondStage* second = secondStage()) {
      if (sceneName == "BedRoom" || sceneName == "Kitchen" || sceneName == "Library" || sceneName == "WashRoom" ||
          sceneName == "DiningRoom")
        second->DustOn();
      else if (sceneName == "LivingRoom")
        second->wallColliderOn();
    }
  }
  // 6. The garden's tools go into their box next.
  if (sceneName == "Garden") startSequence(DisapperaGrid(), "DisapperaGrid");
  // 7. The terrace points at its faded flower, which sits on the third scattered item as its
  // child 0, and the flower takes the plant shower.
  if (sceneName == "Terrace") {
    Engine::current().guarded("Level1Manager: the terrace's faded flower", [&] {
      if (Indication) Indication.setPosition({-4.8f, -0.97f, 0});
      if (SecondStage* second = secondStage()) setCollider(second->scatteredItems().at(2).child(0), true);
    });
  }
  // 8. The bar's work is done.
  fillValue = 0;
  if (statusSlider) statusSlider->object().setActive(false);
  cancelDelayedCalls("ShowCirclesAgain");
}

SecondStage* Level1Manager::secondStage() { return SecondStage::InPlay.get(); }

void Level1Manager::burstOfWords() {
  if (WordsGenrator::Instance.alive()) WordsGenrator::Instance->Genrate();
}

// ---- Hint circles ---------------------------------------------------------------------------

void Level1Manager::showCircless(const std::vector<SceneObject>& tempArray) {
  Circles.clear();
  if (!tutorialHintsOn()) return;  // the small tutorial is switched off in the settings
  // An entry without a child (or one that is gone) ends the operation quietly, before any circle
  // shows; the circles taken until then stay listed.
  for (SceneObject o : tempArray) {
    if (!o || o.childCount() == 0) return;
    Circles.push_back(o.child(0));
  }
  for (SceneObject c : Circles) c.setActive(true);
}

void Level1Manager::showCircless2(const std::vector<SceneObject>& tempArray) {
  Circles.clear();
  for (SceneObject o : tempArray) {
    if (!o) continue;
    Circles.push_back(o);
    o.setActive(true);
  }
  const int n = static_cast<int>(Circles.size());
  // Four random pulses (the same circle may come up twice); a short list is taken as it is.
  for (int i = 0; i < 4 && n > 0 && tutorialHintsOn(); ++i) {
    const int r = random::range(0, n);
    setHelper<ScaleHelper2>(Circles[r], true);
    if (i < n && Circles[i]) Circles[i].setActive(true);
  }
  for (SceneObject c : Circles)
    if (c) c.setActive(true);
  callLater("stopCircles2", 3.0f);
  callRepeating("ShowCirclesAgain2", 6.0f, 10.0f);
  for (SceneObject c : Circles)
    if (c) c.setActive(true);
}

void Level1Manager::stopCircles2() {
  if (!Circles.empty())
    for (SceneObject c : Circles)
      if (c) {
        setHelper<ScaleHelper2>(c, false);
        c.setActive(true);
      }
  for (SceneObject c : Circles)
    if (c) c.setActive(true);
}

void Level1Manager::ShowCirclesAgain2() {
  if (!Circles.empty() && tutorialHintsOn()) {
    const int n = static_cast<int>(Circles.size());
    for (int i = 0; i < 3; ++i) {
      SceneObject c = Circles[random::range(0, n)];
      if (!c) continue;
      setHelper<ScaleHelper2>(c, true);
      c.setActive(true);
    }
  }
  for (SceneObject c : Circles)
    if (c) c.setActive(true);
}

void Level1Manager::stopCircles() {
  for (SceneObject c : Circles)
    if (c) c.setActive(false);
}

void Level1Manager::ShowCirclesAgain() {
  if (Circles.empty()) return;
  const int n = static_cast<int>(Circles.size());
  for (int i = 0; i < 3; ++i)
    if (SceneObject c = Circles[random::range(0, n)]) c.setActive(true);
}

}  // namespace game
