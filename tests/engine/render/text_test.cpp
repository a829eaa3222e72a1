// Text: typographic marks render from the font, the zero-width space is invisible and is a
// place to break, wrapping and alignment, and the cached text texture re-renders only on change.
#include <gtest/gtest.h>

#include "engine/render/text.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

int inkPixels(const PixelImage& img) {
  int n = 0;
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 128;
  return n;
}

// The leftmost and rightmost columns with ink.
std::pair<int, int> inkColumns(const PixelImage& img) {
  int lo = img.width, hi = -1;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.at(x, y).a > 0.5f) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  return {lo, hi};
}

TEST(Text, TypographicMarksComeFromTheFont) {
  // U+2019 and U+2026 are in the font: they take less room than the box shown for a character
  // the font lacks (U+E000, private use), and they leave ink.
  const float missing = measureText("\xEE\x80\x80", 40).x;
  for (const char* mark : {"\xE2\x80\x99", "\xE2\x80\xA6"}) {
    Vec2 size = measureText(mark, 40);
    EXPECT_GT(size.x, 0) << mark;
    EXPECT_NE(size.x, missing) << mark;
    EXPECT_GT(inkPixels(renderText(mark, 40, false, Color::white(), 0, TextAlign::Left)), 5) << mark;
  }
  PixelImage line = renderText("It\xE2\x80\x99s done\xE2\x80\xA6", 32, true, Color::white(), 0, TextAlign::Left);
  EXPECT_GT(line.width, 100);
  EXPECT_GT(inkPixels(line), 200);
}

TEST(Text, ZeroWidthSpaceIsInvisibleAndMarksABreak) {
  const std::string zw = "\xE2\x80\x8B";
  EXPECT_EQ(measureText("ab" + zw + "cd", 40).x, measureText("abcd", 40).x);
  EXPECT_EQ(inkPixels(renderText("ab" + zw + "cd", 40, false, Color::white(), 0, TextAlign::Left)),
            inkPixels(renderText("abcd", 40, false, Color::white(), 0, TextAlign::Left)));

  // Too narrow for both halves: the line breaks at the zero-width space, not inside a half.
  const std::string left = "Castle", right = "bright";
  TextStyle st;
  st.pixelSize = 40;
  st.wrapWidthPx = static_cast<int>(measureText(left, 40).x) + 4;
  EXPECT_EQ(countTextLines(left + zw + right, st), 2);
  EXPECT_NEAR(measureText(left + zw + right, st).x, std::max(measureText(left, 40).x, measureText(right, 40).x), 1);
}

struct LinesCase {
  const char* text;
  int wrapPx;
  int lines;
};
class TextLines : public ::testing::TestWithParam<LinesCase> {};
TEST_P(TextLines, BreakAtNewlinesSpacesAndOverlongWords) {
  TextStyle st;
  st.pixelSize = 32;
  st.wrapWidthPx = GetParam().wrapPx;
  EXPECT_EQ(countTextLines(GetParam().text, st), GetParam().lines) << GetParam().text;
  if (GetParam().wrapPx > 0) {
    EXPECT_LE(measureText(GetParam().text, st).x, GetParam().wrapPx);
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, TextLines,
                         ::testing::Values(LinesCase{"one line only", 0, 1}, LinesCase{"two\nlines", 0, 2},
                                           LinesCase{"the quick brown fox", 200, 2},
                                           LinesCase{"Supercalifragilistic", 120, 3},
                                           LinesCase{"", 0, 0}));

TEST(Text, AlignmentPlacesLinesInTheBox) {
  struct Case {
    TextAlign align;
    bool nearLeft, nearRight;
  };
  for (Case c : {Case{TextAlign::Left, true, false}, Case{TextAlign::Center, false, false},
                 Case{TextAlign::Right, false, true}}) {
    PixelImage img = renderText("hi", 32, false, Color::white(), 300, c.align);
    ASSERT_EQ(img.width, 300);
    auto [lo, hi] = inkColumns(img);
    EXPECT_EQ(lo < 10, c.nearLeft) << static_cast<int>(c.align);
    EXPECT_EQ(hi > 290, c.nearRight) << static_cast<int>(c.align);
    if (c.align == TextAlign::Center) {
      EXPECT_NEAR((lo + hi) / 2.0, 150, 4);
    }
  }
}

TEST(Text, TextTextureRemakesOnlyWhenTheTextOrScaleChanges) {
  TextTexture t;
  EXPECT_TRUE(t.set("Hello", 30, false, 0, TextAlign::Left));
  EXPECT_FALSE(t.set("Hello", 30, false, 0, TextAlign::Left));
  SpriteRef first = t.sprite();
  ASSERT_NE(first, nullptr);
  Vec2 design = t.designSize();
  EXPECT_NEAR(first->size.x, design.x / 100, 1e-4);
  EXPECT_TRUE(t.set("Hello!", 30, false, 0, TextAlign::Left));
  EXPECT_TRUE(t.set("Hello!", 30, true, 0, TextAlign::Left));

  // A sharper raster on a bigger window, the same world size.
  Vec2 before = t.designSize();
  int pixels = t.sprite()->pixelWidth();
  setSpriteRasterScale(2);
  EXPECT_NEAR(t.sprite()->pixelWidth(), 2 * pixels, 3);
  EXPECT_NEAR(t.designSize().x, before.x, 2);
  setSpriteRasterScale(1);

  EXPECT_TRUE(t.set("", 30, true, 0, TextAlign::Left));
  EXPECT_EQ(t.sprite(), nullptr);
}

}  // namespace
