#include "game/shell/selection2.h"

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/audio/sound_manager.h"

namespace game {

using namespace engine;

void selection2::describe(TypeBuilder<selection2>& t) {
  t.field("Texts", &selection2::Texts)
      .field("SoundOn", &selection2::SoundOn)
      .field("SoundOff", &selection2::SoundOff)
      .method("SoundSwitch", &selection2::SoundSwitch)
      .method("home", &selection2::home)
      .method("Animate", &selection2::Animate);
}
ENGINE_REGISTER(selection2)

// The background music of the sound-cue holder; empty when there is no holder (or it has no
// music).
static Ref<AudioSource> backgroundMusic() {
  if (!SoundManager::Instance.alive()) return {};
  return SoundManager::Instance->bgSound;
}

void selection2::onFirstFrame() {
  if (Ref<AudioSource> bgSound = backgroundMusic(); bgSound.alive()) bgSound->play();
  startSequence(Animate(), "Animate");
}

Sequence selection2::Animate() {
  // One pass lasts 2 + 2n seconds of real time; the loop ends only with the scene.
  for (;;) {
    co_await waitReal(2);
    for (std::size_t i = 0; i < Texts.size(); ++i) {
      SceneObject label = Texts[i];
      // A new move supersedes the label's paused one from the last pass. The bob runs on real
      // time too, so the labels keep moving at the pace of their schedule while the game is paused.
      Tween::moveTo(label, label.position() + Vec3{0, 0.07f, 0}, 0.5f)
          .ease(Ease::Linear)
          .loop(LoopMode::PingPong)
          .world()
          .realTime()
          .start();
      co_await waitReal(2);
      pauseTweens(label);
    }
  }
}

void selection2::SoundSwitch() {
  SceneObject pressed = EventSystem::current()->currentSelected();
  Ref<Image> image = pressed.get<Image>();
  Ref<AudioSource> bgSound = backgroundMusic();
  if (isSound) {
    image->setSprite(SoundOn);
    if (bgSound.alive()) bgSound->play();
  } else {
    image->setSprite(SoundOff);
    if (bgSound.alive()) bgSound->stop();
  }
  isSound = !isSound;
}

void selection2::home() { loadScene("Home"); }

}  // namespace game
