#pragma once
// DropMeter: the corner display of the demo. A label counts the drops kept in the store (so it
// goes on from the last visit), and a star fills up towards the next confetti, gliding rather
// than jumping so the player sees it grow.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "samples/demo/drop_celebration.h"

namespace demo {

class DropMeter : public engine::Behaviour {
  ENGINE_COMPONENT(DropMeter)
  std::string storeKey = "DemoDrops";       // int key the target counts drops under
  engine::Ref<engine::Text> label;          // shows "Drops: N"
  engine::Ref<engine::Image> meter;         // its fillAmount follows the celebration's progress
  engine::Ref<DropCelebration> celebration;
  float fillPerSecond = 2;                  // how fast the fill glides, in fill per game second

  void onFirstFrame() override;
  void onFrame() override;
};

}  // namespace demo
