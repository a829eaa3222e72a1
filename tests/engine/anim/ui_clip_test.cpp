// Clips on user-interface graphics: colour, alpha and sprite of an Image, colour of a Text.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/engine/anim/anim_test_support.h"

using namespace engine;

namespace {

// Plays one parsed clip on a small panel and checks the image and label it changes. The Animation
// sits on the panel, so curves without a path act on the panel itself and "Label" finds its child.
struct UiClipTest : anim_test::QuietLog {};

TEST_F(UiClipTest, ClipFadesAnImageSwapsItsSpriteAndTintsALabel) {
  EngineOptions options;
  options.contentDir = CB_CONTENT_DIR;
  Engine e(options);
  auto panel = e.createObject("Panel");
  auto image = panel.add<Image>();
  image->color = Color{0.2f, 0.4f, 0.6f, 1};
  auto label = e.createObject("Label", panel).add<Text>();
  std::string error;
  AnimClipRef clip = parseClipText(R"({"curves": [
      {"property": "alpha", "keys": [[0, 1], [1, 0]]},
      {"property": "sprite", "keys": [[0, "Lamp"], [0.5, "Star"]]},
      {"path": "Label", "property": "color.r", "keys": [[0, 0], [1, 1]]}]})",
                               "Fade", error);
  ASSERT_TRUE(clip) << error;
  auto a = panel.add<Animation>();
  a->clip = clip;
  a->play();
  // The first step shows time 0, so three steps reach 0.5 and not 0.75. There alpha has fallen
  // from 1 to 0.5, and the sprite key at exactly 0.5 already applies.
  for (int i = 0; i < 3; ++i) e.step(0.25);  // t = 0.5
  EXPECT_FLOAT_EQ(image->color.a, 0.5f);
  EXPECT_FLOAT_EQ(image->color.b, 0.6f) << "channels the clip does not animate stay";
  EXPECT_EQ(image->spriteName(), "Star");
  EXPECT_FLOAT_EQ(label->color.r, 0.5f);
  EXPECT_EQ(log::lines(), std::vector<std::string>{}) << "both sprites exist in content/art";
}

}  // namespace
