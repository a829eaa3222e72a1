// The slot highlight: one glowing frame per bar, the flow effect following the choice from bar to
// bar, and bad calls that log and leave the bars as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/sprite.h"
#include "engine/testing/harness.h"
#include "engine/testing/stand_in_content.h"
#include "engine/ui/image.h"
#include "game/room/slot_highlight.h"

namespace {

using engine::SceneObject;
using game::SlotHighlight;

// Two bars on a canvas: the tool bar starts with the flow effect as child 0 (as the rooms' Grid
// does) and holds a "ButtonPos" marker; the category bar holds a "tickButton". Every frame and
// the markers start without a picture ("-").
constexpr const char* kBars = R"(
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Grid", "position": [0, -300], "components": [{"type": "UiRect"}], "children": [
      {"name": "FlowEffect", "active": false, "components": [{"type": "UiRect"}, {"type": "Image", "sprite": null}]},
      {"name": "Slot0", "position": [-200, 0], "components": [{"type": "UiRect"}, {"type": "Image", "sprite": null}],
       "children": [{"name": "Bin", "components": [{"type": "UiRect"}]}]},
      {"name": "Slot1", "position": [0, 0], "components": [{"type": "UiRect"}, {"type": "Image", "sprite": null}],
       "children": [{"name": "CleanBrush", "components": [{"type": "UiRect"}]}]},
      {"name": "Slot2", "position": [200, 0], "components": [{"type": "UiRect"}, {"type": "Image", "sprite": null}],
       "children": [{"name": "wiper", "components": [{"type": "UiRect"}]}]},
      {"name": "ButtonPos", "components": [{"type": "UiRect"}, {"type": "Image", "sprite": null}]}
    ]},
    {"name": "CategoryBar", "position": [500, 100], "components": [{"type": "UiRect"}], "children": [
      {"name": "Frame0", "position": [0, 120], "components": [{"type": "UiRect"}, {"type": "Image", "sprite": null}],
       "children": [{"name": "Tables", "components": [{"type": "UiRect"}]}]},
      {"name": "Frame1", "position": [0, -120], "components": [{"type": "UiRect"}, {"type": "Image", "sprite": null}],
       "children": [{"name": "Chairs", "components": [{"type": "UiRect"}]}]},
      {"name": "tickButton", "components": [{"type": "UiRect"}, {"type": "Image", "sprite": null}]}
    ]}
  ]})";

class SlotHighlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.loadSceneText(engine::testing::standInScene(kBars), "Room"));
    h.frames(1);
    flow = h.find("FlowEffect");
  }
  void glow(const char* chosen, SceneObject flowEffect) {
    SlotHighlight::ApplyGlow(h.find(chosen), Glow, simple, flowEffect);
  }
  // Each child of the bar with its picture, "Name=picture", in child order.
  std::vector<std::string> looks(const char* bar) {
    std::vector<std::string> out;
    const SceneObject b = h.find(bar);
    for (int i = 0; i < b.childCount(); ++i) {
      const SceneObject c = b.child(i);
      const engine::Ref<engine::Image> image = c.get<engine::Image>();
      out.push_back(c.name() + "=" + (image ? image->spriteName() : "none"));
    }
    return out;
  }
  engine::testing::Harness h;
  engine::SpriteRef Glow = engine::placeholderSprite("Glow");
  engine::SpriteRef simple = engine::placeholderSprite("simple");
  SceneObject flow;
};

TEST_F(SlotHighlightTest, TheChosenFrameGlowsAndTheFlowEffectFollowsItFromBarToBar) {
  using V = std::vector<std::string>;
  glow("CleanBrush", flow);
  EXPECT_EQ(looks("Grid"), (V{"FlowEffect=simple", "Slot0=simple", "Slot1=Glow", "Slot2=simple", "ButtonPos=-"}));
  EXPECT_TRUE(flow.activeFlag());
  EXPECT_EQ(flow.position().xy(), h.find("Slot1").position().xy());

  glow("wiper", flow);
  EXPECT_EQ(looks("Grid"), (V{"FlowEffect=simple", "Slot0=simple", "Slot1=simple", "Slot2=Glow", "ButtonPos=-"}));
  EXPECT_EQ(flow.position().xy(), h.find("Slot2").position().xy());

  // Into the category bar: the effect leaves the tool bar, whose frames stay as they were.
  glow("Chairs", flow);
  EXPECT_EQ(looks("CategoryBar"), (V{"FlowEffect=simple", "Frame0=simple", "Frame1=Glow", "tickButton=-"}));
  EXPECT_EQ(looks("Grid"), (V{"Slot0=simple", "Slot1=simple", "Slot2=Glow", "ButtonPos=-"}));
  EXPECT_EQ(flow.position().xy(), h.find("Frame1").position().xy());

  // And back, to the first tool.
  glow("Bin", flow);
  EXPECT_EQ(looks("Grid"), (V{"FlowEffect=simple", "Slot0=Glow", "Slot1=simple", "Slot2=simple", "ButtonPos=-"}));
  EXPECT_EQ(looks("CategoryBar"), (V{"Frame0=simple", "Frame1=Glow", "tickButton=-"}));
  EXPECT_EQ(flow.position().xy(), h.find("Slot0").position().xy());

  // Again on the same tool: nothing further changes.
  const engine::Vec3 at = flow.position();
  glow("Bin", flow);
  EXPECT_EQ(looks("Grid"), (V{"FlowEffect=simple", "Slot0=Glow", "Slot1=simple", "Slot2=simple", "ButtonPos=-"}));
  EXPECT_EQ(flow.position().xy(), at.xy());
  EXPECT_TRUE(h.log().empty()) << h.log().front();
}

TEST_F(SlotHighlightTest, WithoutAFlowEffectOnlyTheFramesChange) {
  glow("Tables", SceneObject{});
  EXPECT_EQ(looks("CategoryBar"), (std::vector<std::string>{"Frame0=Glow", "Frame1=simple", "tickButton=-"}));
  EXPECT_FALSE(flow.activeFlag());
  EXPECT_TRUE(flow.parent() == h.find("Grid"));
  EXPECT_EQ(flow.siblingIndex(), 0);
}

TEST_F(SlotHighlightTest, AChoiceOutsideABarLogsOneLineAndChangesNothing) {
  SceneObject gone = h.find("Chairs");
  engine::destroyNow(gone);
  const struct {
    const char* what;
    SceneObject chosen;
  } cases[] = {
      {"an object that is gone", gone},
      {"a scene root", h.find("Canvas")},
      {"a child of a root", h.find("Grid")},
      {"no object at all", SceneObject{}},
  };
  for (const auto& c : cases) {
    const std::size_t before = h.log().size();
    SlotHighlight::ApplyGlow(c.chosen, Glow, simple, flow);
    EXPECT_EQ(h.log().size(), before + 1) << c.what;
    EXPECT_EQ(looks("Grid"), (std::vector<std::string>{"FlowEffect=-", "Slot0=-", "Slot1=-", "Slot2=-",
                                                       "ButtonPos=-"}))
        << c.what;
    EXPECT_FALSE(flow.activeFlag()) << c.what;
  }
}

}  // namespace
