/*
 * Counts drops and plays effects for them, and derives from the same count how near the next
 * celebration is. A missing emitter, source or clip is skipped, but the drop still counts.
 */
#include "samples/demo/drop_celebration.h"

#include "engine/core/registry_impl.h"

namespace demo {

using namespace engine;

void DropCelebration::describe(TypeBuilder<DropCelebration>& t) {
  t.field("burst", &DropCelebration::burst)
      .field("celebration", &DropCelebration::celebration)
      .field("sounds", &DropCelebration::sounds)
      .field("chime", &DropCelebration::chime)
      .field("celebrateEvery", &DropCelebration::celebrateEvery)
      .method("BoxDropped", &DropCelebration::BoxDropped);
}
ENGINE_REGISTER(DropCelebration)

void DropCelebration::BoxDropped() {
  ++drops_;
  if (burst) burst->play();
  if (sounds && chime) sounds->playOneShot(chime);
  // celebrateEvery is tested first so that the modulo never divides by zero.
  if (celebrateEvery > 0 && drops_ % celebrateEvery == 0 && celebration) celebration->play();
}

float DropCelebration::progress() const {
  if (celebrateEvery <= 0) return 0;
  // On the third of 3 drops the remainder is already 0, so a running celebration reports 1 instead
  // of an empty meter.
  if (celebration && celebration->isEmitting()) return 1;
  return static_cast<float>(drops_ % celebrateEvery) / static_cast<float>(celebrateEvery);
}

}  // namespace demo
