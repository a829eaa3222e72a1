#pragma once
// AutoResolution: fits the main camera to the screen on the scene's first frame. The scenes are
// laid out for 1280x720 at orthographic size 3.6. A screen wider than 1.8:1 gets a viewport
// moved in from the left (x 0.18, width 0.84, so it ends 0.02 past the right edge: the wide
// scenes' framing was tuned with exactly this rectangle); a screen from 1.6666:1 up to 1.8:1
// (16:9 among them) loses the bottom tenth of the viewport; narrower screens (4:3) keep the
// full viewport.
#include "engine/core/behaviour.h"

namespace game {

class AutoResolution : public engine::Behaviour {
  ENGINE_COMPONENT(AutoResolution)
  // The scene's border strip; kept for the scene's wiring, not used by the fit.
  engine::SceneObject BlackStrip;

  // The fit (see the top of this file). Without a main camera it logs one line.
  void onFirstFrame() override;

  // Screen width over height as the last fit measured it; 0 before the first frame.
  float getRatio() const { return ratio; }

 private:
  float ratio = 0;
};

}  // namespace game
