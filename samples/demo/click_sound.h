#pragma once
// ClickSound: the tick every control of the demo makes when used. Buttons and toggles bind
// "PlayClick" next to their own actions.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"

namespace demo {

class ClickSound : public engine::Behaviour {
  ENGINE_COMPONENT(ClickSound)
  engine::Ref<engine::AudioSource> source;  // null = the AudioSource on this object
  engine::ClipRef click;

  // Plays the click once over whatever the source is playing.
  void PlayClick();
};

}  // namespace demo
