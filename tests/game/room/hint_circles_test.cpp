// The hint circles the trash and dust stages show: child 0 of every spot of the list, and none at
// all when a spot of the list has no child or is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/testing/harness.h"
#include "game/room/level1_manager.h"

namespace {

using engine::SceneObject;
using game::Level1Manager;

// The room skeleton with three spots carrying a hidden circle each and one bare spot.
constexpr const char* kRoom = R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"prefab": "Room"},
    {"name": "Spot0", "children": [{"name": "Circle", "active": false}]},
    {"name": "Spot1", "children": [{"name": "Circle", "active": false}]},
    {"name": "Spot2", "children": [{"name": "Circle", "active": false}]},
    {"name": "Bare"}]})";

TEST(HintCircles, ShowEveryCircleOfTheListOrNoneWhenASpotHasNoChild) {
  struct Case {
    const char* what;
    std::vector<std::string> spots;   // "" stands for an entry that is gone
    std::vector<std::string> listed;  // the spots whose circles Circles holds afterwards
    bool shown;                       // whether the listed circles are showing
  };
  const Case cases[] = {
      {"every spot has a circle", {"Spot0", "Spot1", "Spot2"}, {"Spot0", "Spot1", "Spot2"}, true},
      {"the last spot is bare", {"Spot0", "Spot1", "Bare"}, {"Spot0", "Spot1"}, false},
      {"a bare spot in the middle", {"Spot0", "Bare", "Spot2"}, {"Spot0"}, false},
      {"the first spot is bare", {"Bare", "Spot0"}, {}, false},
      {"a spot is gone", {"Spot0", "", "Spot1"}, {"Spot0"}, false},
      {"an empty list", {}, {}, true},
  };
  engine::testing::Harness h;
  ASSERT_TRUE(h.loadSceneText(kRoom, "Terrace"));
  h.frames(2);
  Level1Manager& room = *Level1Manager::Instance;
  const std::vector<SceneObject> circles = {h.find("Spot0").child(0), h.find("Spot1").child(0),
                                            h.find("Spot2").child(0)};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (SceneObject circle : circles) circle.setActive(false);
    // A stage before this one left its own circles listed; they are dropped either way.
    room.Circles = {h.find("Spot2").child(0)};
    std::vector<SceneObject> spots;
    for (const std::string& name : c.spots) spots.push_back(name.empty() ? SceneObject{} : h.find(name));

    room.showCircless(spots);

    std::vector<SceneObject> listed;
    for (const std::string& name : c.listed) listed.push_back(h.find(name).child(0));
    EXPECT_EQ(room.Circles, listed);
    for (SceneObject circle : circles) {
      const bool isListed = std::find(listed.begin(), listed.end(), circle) != listed.end();
      EXPECT_EQ(circle.activeFlag(), c.shown && isListed) << circle.parent().name();
    }
  }
}

}  // namespace
