#pragma once
// A room on the shared skeleton with a second stage: the wall's dust spots, the clean wall "bg"
// and its dull overlay, the faded flower, the brush and the plant shower, the seven scattered
// items with their shadows, the furniture the decorations change, and six decoration options
// (tags "FirstChange" to "SixChange") and one pressed-only vase option named "0" in a bar, with
// their drop targets. Every object sits apart from the others, so a test drags one onto another
// on purpose.
#include <string>

#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "game/room/level1_manager.h"
#include "game/second_stage/level2_manager.h"

namespace second_stage_test {

// The scene text. Outside the terrace the scattered items carry their placement piece; on the
// terrace ScatterItemStart gives it to them.
std::string roomText(const std::string& scene);

struct Room {
  game::Level1Manager& first;
  game::Level2Manager& second;
};

// Loads the room as `scene` and lets it settle (the set-up's tweens are over, the tool bar and
// the magnifier are out of the way of the pieces).
Room enter(engine::testing::Harness& h, const std::string& scene);

float alphaOf(engine::SceneObject object);
void setAlpha(engine::SceneObject object, float alpha);
bool colliderOn(engine::SceneObject object);
std::string pictureName(engine::SceneObject object);

}  // namespace second_stage_test
