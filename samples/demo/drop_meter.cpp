/*
 * Each frame writes the stored count into the label and moves the meter's fill towards the
 * celebration's progress by a limited step. The two figures have different sources, the store and
 * the celebration's own counter, so after a restart they need not agree.
 */
#include "samples/demo/drop_meter.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/store/kv_store.h"

namespace demo {

using namespace engine;

void DropMeter::describe(TypeBuilder<DropMeter>& t) {
  t.field("storeKey", &DropMeter::storeKey)
      .field("label", &DropMeter::label)
      .field("meter", &DropMeter::meter)
      .field("celebration", &DropMeter::celebration)
      .field("fillPerSecond", &DropMeter::fillPerSecond);
}
ENGINE_REGISTER(DropMeter)

void DropMeter::onFirstFrame() {
  // The star starts where the target stands, with no glide on the first frame.
  if (meter) meter->fillAmount = celebration ? celebration->progress() : 0;
  onFrame();
}

void DropMeter::onFrame() {
  if (label) label->setText("Drops: " + std::to_string(store().getInt(storeKey)));
  if (!meter) return;
  float goal = celebration ? celebration->progress() : 0;
  float step = fillPerSecond * engine::time().deltaTime;
  float now = meter->fillAmount;
  // min and max stop the fill at the goal: from 0.3 towards 0.33 with a step of 0.1 it ends at
  // 0.33, not 0.4.
  meter->fillAmount = goal > now ? std::min(goal, now + step) : std::max(goal, now - step);
}

}  // namespace demo
