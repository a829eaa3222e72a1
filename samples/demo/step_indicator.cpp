#include "samples/demo/step_indicator.h"

#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"

namespace demo {

using namespace engine;

void StepIndicator::describe(TypeBuilder<StepIndicator>& t) {
  t.field("lamps", &StepIndicator::lamps).field("stepSeconds", &StepIndicator::stepSeconds).method("Run", &StepIndicator::Run);
}
ENGINE_REGISTER(StepIndicator)

// Deactivating the object ends the sequence; enabling it again goes on from the lamp it was on.
void StepIndicator::onEnable() { startSequence("Run"); }

Sequence StepIndicator::Run() {
  if (lamps.empty()) {
    log::error("StepIndicator on " + object().path() + ": no lamps");
    co_return;
  }
  for (;;) {
    lit_ %= static_cast<int>(lamps.size());
    for (std::size_t i = 0; i < lamps.size(); ++i)
      if (lamps[i]) lamps[i].setActive(static_cast<int>(i) == lit_);
    co_await wait(stepSeconds);
    ++lit_;
  }
}

}  // namespace demo
