#pragma once
// BannerClearance: keeps a canvas's top row clear of the banner across the top of the screen.
// Put on a canvas (or a full-screen panel): while the banner shows, every element anchored to the
// top edge (its anchors' y both 1) moves down by the banner's height, so the row keeps its own
// layout under the banner, and it moves back up when the banner is hidden. Elements stretched over
// the whole height of their parent are looked into for top-anchored elements of their own;
// anything else (centred windows, the bottom row) stays where it is, with everything inside it,
// and so do the elements listed in `stay` (a column that already starts below the banner and would
// run into the bottom row if it moved).
// Moves are made as changes of the element's position when the banner's height changes, so code
// that slides an element keeps working. Without an ad service nothing moves.
#include <vector>

#include "engine/core/behaviour.h"

namespace game {

class BannerClearance : public engine::Behaviour {
  ENGINE_COMPONENT(BannerClearance)
  std::vector<engine::SceneObject> stay;  // scene: elements left where they are

  void onFrame() override;

  // The banner's height now, in canvas units (design pixels); 0 without a banner on screen.
  static float bannerHeight();
  // Lays the top row out for a banner `height` units high (0: no banner).
  void clearBanner(float height);

 private:
  void shiftTopRow(engine::SceneObject parent, float by);
  float laidOutFor = 0;
};

}  // namespace game
