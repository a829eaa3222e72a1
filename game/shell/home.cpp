/*
 * Runs the title screen's timed intro and takes the player on to another scene. The first frame
 * schedules three delayed calls, which start tweens or switch parts of the picture on. After that
 * the buttons lead out: some change scene directly, while LoadLevel starts the Load sequence,
 * which waits and then hands over to the loader ld. Advert components are reached by type and
 * method name throughout.
 */
#include "game/shell/home.h"

#include "engine/anim/animator.h"

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/kv_store.h"
#include "engine/tween/tween.h"
#include "game/common/ad_service_types.h"
#include "game/common/object_lookup.h"
#include "game/common/progress_keys.h"
#include "game/shell/sound_manager2.h"

namespace game {

using namespace engine;

// The intro's delayed calls go by these strings, so renaming one here means changing its callLater
// as well.
void Home::describe(TypeBuilder<Home>& t) {
  t.field("burstParticles", &Home::burstParticles)
      .field("ld", &Home::ld)
      .field("Princess", &Home::Princess)
      .field("welcomeSound", &Home::welcomeSound)
      .field("Title", &Home::Title)
      .field("TitlePos", &Home::TitlePos)
      .field("PlayButton", &Home::PlayButton)
      .field("PlayButtonPos", &Home::PlayButtonPos)
      .field("moreGameButton", &Home::moreGameButton)
      .field("StarEffect", &Home::StarEffect)
      .field("Water", &Home::Water)
      .field("Butter", &Home::Butter)
      .method("Story", &Home::Story)
      .method("ToGarden", &Home::ToGarden)
      .method("ToBedRoom", &Home::ToBedRoom)
      .method("LoadLevel", &Home::LoadLevel)
      .method("showTitle", &Home::showTitle)
      .method("ShowPricess", &Home::ShowPricess)
      .method("ButterFly", &Home::ButterFly)
      .method("Load", &Home::Load)
      .method("Ads", &Home::Ads);
}
ENGINE_REGISTER(Home)

void Home::onFirstFrame() {
  // The delays set the order, not the lines: showTitle at 6 s, ShowPricess at 7 s, ButterFly at 8
  // s.
  callLater("ShowPricess", 7);
  callLater("ButterFly", 8);
  callLater("showTitle", 6);
  engine::store().setFloat(progress::kCarriedTime.name, 0);
  if (SoundManager2::Instance.alive()) SoundManager2::Instance->Deactivate();
  callFirstOfType(kAdsServiceType, "ShowBannerAd");
}

void Home::showTitle() {
  // The targets are read now, so a marker moved since the scene started still counts.
  Tween::moveTo(Title, TitlePos.position(), 1.0f).ease(Ease::OutBounce).world().start();
  Tween::moveTo(PlayButton, PlayButtonPos.position(), 1.0f).ease(Ease::OutBounce).world().start();
  // Placed relative to the play button's marker, so moving that marker moves both buttons: a
  // marker at x = 1 puts this one at x = -1.7.
  Tween::moveTo(moreGameButton, PlayButtonPos.position() + Vec3{-2.7f, 0, 0}, 1.0f)
      .ease(Ease::OutBounce)
      .world()
      .start();
  StarEffect.setActive(true);
  welcomeSound->play();
}

void Home::ShowPricess() {
  // Only the renderer is switched off. Deactivating Water itself would hide child 0 too, which
  // takes over the picture here.
  Water.get<SpriteRenderer>()->setEnabled(false);
  Water.child(0).setActive(true);
  // The depth comes from the controller's object, not from the princess.
  float z = object().position().z;
  Tween::moveTo(Princess, Vec3{4.75f, -2.1f, z}, 1.5f).ease(Ease::Linear).local().start();
}

void Home::ButterFly() {
  if (auto animator = Butter.get<engine::Animator>()) animator->setEnabled(true);
}

void Home::Story() { loadScene("Story"); }

void Home::ToGarden() { loadScene("Garden"); }

void Home::ToBedRoom() { loadScene("BedRoom"); }

void Home::LoadLevel(std::string Level) {
  callFirstOfType(kAdsManagerType, "RemoveBannerAd");
  burstParticles->play();
  startSequence(Load(std::move(Level)), "Load");
}

// Level is taken by value because the sequence outlives the call that starts it; a reference could
// dangle after the wait.
Sequence Home::Load(std::string Level) {
  callFirstOfType(kAdsManagerType, "RemoveBannerAd");
  co_await wait(1.5f);
  // Asked again after the wait, to cover a banner that came up during those 1.5 s.
  callFirstOfType(kAdsManagerType, "RemoveBannerAd");
  // The loader adds its own delay on top: with delayTime 2 and no promotion panel, the change
  // comes about 3.5 s after the tap.
  ld->LoadScene(Level);
}

Sequence Home::Ads() {
  co_await wait(1.0f);
  callFirstOfType(kAdsManagerType, "ShowBannerAd");
}

}  // namespace game
