/*
 * Delays or stages a scene change and switches the background music. LoadScene restores the time
 * scale, hides the room's panels and then starts GotoScene or, with adPanelCtrl set, enters the
 * advert break. The break keeps the target in toBeloadScene and passes through CallIntilAd,
 * AdFailCheck and LoadSceneAfterAdBreak. It then rests until LoadSceneAfterAd is called, which
 * starts GotoScene with the stored name. LoadSceneWithAds is a separate path that never enters the
 * break.
 */
#include "game/shell/load_scene_control.h"

#include "engine/core/registry_impl.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/common/ad_service_types.h"
#include "game/common/object_lookup.h"
#include "game/common/room_controller.h"
#include "game/common/scene_names.h"

namespace game {

using namespace engine;

void LoadSceneControl::describe(TypeBuilder<LoadSceneControl>& t) {
  t.field("OPTxt", &LoadSceneControl::OPTxt)
      .field("adPanelCtrl", &LoadSceneControl::adPanelCtrl)
      .field("loadPanel", &LoadSceneControl::loadPanel)
      .field("delayTime", &LoadSceneControl::delayTime)
      .field("txtC", &LoadSceneControl::txtC)
      .field("toBeloadScene", &LoadSceneControl::toBeloadScene)
      .field("loadCtrl", &LoadSceneControl::loadCtrl)
      .field("temp34", &LoadSceneControl::temp34)
      .field("SoundOn", &LoadSceneControl::SoundOn)
      .field("SoundOff", &LoadSceneControl::SoundOff)
      .field("bgSound", &LoadSceneControl::bgSound)
      .field("isSound", &LoadSceneControl::isSound)
      .method("LoadScene", &LoadSceneControl::LoadScene)
      .method("LoadSceneWithAds", &LoadSceneControl::LoadSceneWithAds)
      .method("SoundSwitch", &LoadSceneControl::SoundSwitch)
      .method("ShowLoadPanel", &LoadSceneControl::ShowLoadPanel)
      .method("HideLoadPanel", &LoadSceneControl::HideLoadPanel)
      .method("CallIntilAd", &LoadSceneControl::CallIntilAd)
      .method("AdFailCheck", &LoadSceneControl::AdFailCheck)
      .method("LoadSceneAfterAdBreak", &LoadSceneControl::LoadSceneAfterAdBreak)
      .method("LoadSceneAfterAd", &LoadSceneControl::LoadSceneAfterAd)
      .method("AdOPened", &LoadSceneControl::AdOPened)
      .method("GotoScene", &LoadSceneControl::GotoScene)
      .method("GotoSceneWithAds", &LoadSceneControl::GotoSceneWithAds);
}
ENGINE_REGISTER(LoadSceneControl)

void LoadSceneControl::onFirstFrame() {
  const std::string& scene = activeSceneName();
  // LoadScene leaves temp34 alone in these two scenes as well, so the two checks have to stay in
  // step.
  if (scene != scenes::kHome && scene != scenes::kStory) temp34 = find("DialogueCanvas");
  HideLoadPanel();
  if (Ref<LoadSceneControl> first = findFirstOfType<LoadSceneControl>()) loadCtrl = first;
}

void LoadSceneControl::LoadScene(std::string str) {
  // GotoScene waits in game time, so a time scale left at 0 by a pause would hold its delay
  // forever.
  setTimeScale(1);
  const std::string& scene = activeSceneName();
  if (scene != scenes::kHome && scene != scenes::kStory && scene != scenes::kLoad) {
    // A scene without a room controller button or a dialogue panel logs the failure; the
    // change goes on.
    Engine::current().guarded("LoadSceneControl.LoadScene", [&] {
      if (RoomController::InPlay) RoomController::InPlay->portraitButton().setActive(false);
      temp34.child(0).setActive(false);
      temp34.child(1).setActive(false);
    });
  }
  if (adPanelCtrl) {
    startAdvertBreak(str);
    return;
  }
  startSequence(GotoScene(std::move(str)), "GotoScene");
}

void LoadSceneControl::startAdvertBreak(const std::string& str) {
  // Kept in a field because the break spans a delayed call and a later button press. If another
  // change is asked for meanwhile, the last name wins.
  toBeloadScene = str;
  callFirstOfType(kAdsServiceType, "RemoveBannerAd");
  CallIntilAd();
}

void LoadSceneControl::CallIntilAd() {
  setTimeScale(1);
  ShowLoadPanel();
  callFirstOfType(kAdsServiceType, "showInterStetialAds");
  // Scheduled whatever the advert call did, so the break moves on after 5 s even when no ad
  // service exists.
  callLater("AdFailCheck", kAdFallbackSeconds);
}

void LoadSceneControl::AdFailCheck() {
  // Looks up the first loader afresh; if none is found, the reference from the first frame stays
  // in use.
  if (Ref<LoadSceneControl> first = findFirstOfType<LoadSceneControl>()) loadCtrl = first;
  loadCtrl->LoadSceneAfterAdBreak();
}

void LoadSceneControl::LoadSceneAfterAdBreak() {
  HideLoadPanel();
  adPanelCtrl.object().setActive(true);
}

// This goes through GotoScene too, so delayTime is waited once more after the break.
void LoadSceneControl::LoadSceneAfterAd() { startSequence(GotoScene(toBeloadScene), "GotoScene"); }

void LoadSceneControl::AdOPened() {
  ++txtC;
  OPTxt->setText("Ad Opened:" + std::to_string(txtC));
}

void LoadSceneControl::LoadSceneWithAds(std::string str) {
  Ref<CanvasGroup> group = object().get<CanvasGroup>();
  // The group is added on demand, since its two flags are what stop further presses on this object
  // while delayTime runs.
  if (!group) group = object().add<CanvasGroup>();
  group->setInteractable(false);
  group->setBlocksInput(false);
  startSequence(GotoSceneWithAds(std::move(str)), "GotoSceneWithAds");
}

void LoadSceneControl::SoundSwitch() {
  EventSystem* events = EventSystem::current();
  SceneObject button = events ? events->currentSelected() : SceneObject{};
  Ref<Image> image = button.get<Image>();
  // isSound names the next action, not the present state. Starting from false, the first click
  // stops the music and sets it to true; the second plays it and sets it back to false.
  if (isSound) {
    image->setSprite(SoundOn);
    bgSound->play();
  } else {
    image->setSprite(SoundOff);
    bgSound->stop();
  }
  isSound = !isSound;
}

void LoadSceneControl::ShowLoadPanel() {
  // The loading panel is optional, so an unset one is skipped and the scene change goes on without
  // it.
  if (loadPanel) loadPanel.setActive(true);
}

void LoadSceneControl::HideLoadPanel() {
  if (loadPanel) loadPanel.setActive(false);
}

// The sequence holds its own copy of the name, so a change to toBeloadScene during the wait does
// not redirect it.
Sequence LoadSceneControl::GotoScene(std::string str) {
  co_await wait(delayTime);
  loadScene(str);
}

Sequence LoadSceneControl::GotoSceneWithAds(std::string str) {
  co_await wait(delayTime);
  loadScene(str);
  // LoadSceneWithAds makes sure of a group, but this sequence is also registered by name and can
  // be started without one, hence the check.
  if (Ref<CanvasGroup> group = object().get<CanvasGroup>()) group->setAlpha(1);
  object().setActive(false);
}

}  // namespace game
