/*
 * Plays a one-shot click through the assigned source, or through one looked up on its own object
 * at each call; without a clip or a source it does nothing.
 */
#include "samples/demo/click_sound.h"

#include "engine/core/registry_impl.h"

namespace demo {

using namespace engine;

void ClickSound::describe(TypeBuilder<ClickSound>& t) {
  t.field("source", &ClickSound::source).field("click", &ClickSound::click).method("PlayClick", &ClickSound::PlayClick);
}
ENGINE_REGISTER(ClickSound)

void ClickSound::PlayClick() {
  if (!click) return;
  Ref<AudioSource> s = source ? source : object().get<AudioSource>();
  if (s) s->playOneShot(click);
}

}  // namespace demo
