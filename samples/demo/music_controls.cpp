/*
 * Passes volume and mute on to the AudioSource of its own object, looked up at each call. On the
 * first frame it pushes the state of whichever controls are assigned; later changes arrive through
 * the registered methods SetVolume and SetMuted.
 */
#include "samples/demo/music_controls.h"

#include "engine/core/registry_impl.h"

namespace demo {

using namespace engine;

void MusicControls::describe(TypeBuilder<MusicControls>& t) {
  t.field("volumeSlider", &MusicControls::volumeSlider)
      .field("muteToggle", &MusicControls::muteToggle)
      .method("SetVolume", &MusicControls::SetVolume)
      .method("SetMuted", &MusicControls::SetMuted);
}
ENGINE_REGISTER(MusicControls)

void MusicControls::onFirstFrame() {
  if (volumeSlider) SetVolume(volumeSlider->value());
  if (muteToggle) SetMuted(muteToggle->isOn());
}

void MusicControls::SetVolume(float volume) {
  if (auto music = object().get<AudioSource>()) music->setVolume(volume);
}

void MusicControls::SetMuted(bool muted) {
  if (auto music = object().get<AudioSource>()) music->setMute(muted);
}

}  // namespace demo
