#pragma once
// A room on the shared skeleton at the end of its play, for the decoration, garden-prop,
// completion and hand-over tests: the decoration bar with three categories ("Tables", "Benches",
// "Floors") and their markers, an option panel for each (named like its category, with a
// "tickButton"), the furniture the options change, the garden props with their outlines, the
// completion button, the finished portrait and the reward card, a second-stage tool (Tools entry
// 4), a hint pointer (Indication) and a last cloth spot ("LastClothSpot"). Every room but the
// garden also gets a stand-in second-stage controller holding its decoration targets and items.
// Every world object sits apart from the others, so a test drags one onto another on purpose; the
// bars start 10 units below GridPos.
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "game/room/level1_manager.h"
#include "game/room/second_stage.h"

namespace room_test {

// The second stage as the room sees it, with nothing behind it: it keeps the targets and the
// items and counts the calls the room makes.
class StandInSecondStage : public game::SecondStage {
  ENGINE_COMPONENT(StandInSecondStage)
  engine::SceneObject shelf, OrginalWall, DullWall, Table, fountain, Bench1;
  std::vector<engine::SceneObject> ScatteredItem;
  int dustOnCalls = 0, wallColliderOnCalls = 0, scatterItemStartCalls = 0;

  void DustOn() override { ++dustOnCalls; }
  void wallColliderOn() override { ++wallColliderOnCalls; }
  void ScatterItemStart() override { ++scatterItemStartCalls; }
  const std::vector<engine::SceneObject>& scatteredItems() const override { return ScatteredItem; }
  game::SecondStageTargets decorationTargets() const override {
    return {.shelf = shelf, .OrginalWall = OrginalWall, .DullWall = DullWall, .Table = Table, .fountain = fountain,
            .Bench1 = Bench1};
  }
};

// The scene text for `scene` (the room's name decides its rules).
std::string decorationRoomText(const std::string& scene);

// Loads it under `scene` and lets the set-up settle (the magnifier put away).
game::Level1Manager& enterDecorationRoom(engine::testing::Harness& h, const std::string& scene);

// The world position the bars rest at when away: 10 units below GridPos.
engine::Vec3 awayFrom(const game::Level1Manager& room);

// The picture an object shows (world sprite or canvas image).
std::string pictureName(engine::SceneObject object);
bool colliderOn(engine::SceneObject object);

}  // namespace room_test
