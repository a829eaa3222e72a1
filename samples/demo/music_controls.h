#pragma once
// MusicControls: the demo's music bed and the two controls that steer it. The slider's value is
// the music's volume and the toggle, while on, mutes it. Sits on the object whose AudioSource
// plays the music (playOnEnable, looped); the controls' bindings call SetVolume and SetMuted.
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace demo {

class MusicControls : public engine::Behaviour {
  ENGINE_COMPONENT(MusicControls)
  engine::Ref<engine::Slider> volumeSlider;  // 0..1
  engine::Ref<engine::Toggle> muteToggle;    // on = silent

  // Takes the controls' starting values, so what they show is what is heard.
  void onFirstFrame() override;
  // Volume 0..1 of the music (clamped by the source).
  void SetVolume(float volume);
  void SetMuted(bool muted);
};

}  // namespace demo
