// The application window, headless: the letterbox mapping of window points to design pixels,
// pointer and key events from the platform, and screenshots.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "engine/render/letterbox.h"
#include "engine/render/window.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

// The tolerance of a hundredth of a design pixel absorbs float rounding in the scaling; a wrong
// flip or bar offset would miss by far more.
void expectPointerAt(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 0.01);
  EXPECT_NEAR(actual.y, expected.y, 0.01);
}

struct MapCase {
  const char* name;
  Vec2 window;
  Vec2 point;     // window units, top-left origin
  Vec2 expected;  // design pixels, bottom-left origin
};

class Letterbox : public ::testing::TestWithParam<MapCase> {};

// In the tall case 1280x1024 shows the picture at scale 1, so a point 332 down is 332 - 152 = 180
// below the picture's top, and the flip gives 720 - 180 = 540. Each axis clamps by itself: {20,
// 100} in the wide window stops at x = 0 while y still maps to 620.
TEST_P(Letterbox, WindowPointsMapToDesignPixels) {
  const MapCase& c = GetParam();
  Vec2 d = windowToDesign(c.point, c.window);
  EXPECT_NEAR(d.x, c.expected.x, 0.01) << c.name;
  EXPECT_NEAR(d.y, c.expected.y, 0.01) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Letterbox,
    ::testing::Values(MapCase{"design size: y flips", {1280, 720}, {100, 700}, {100, 20}},
                      MapCase{"double size scales", {2560, 1440}, {2560, 0}, {1280, 720}},
                      // 1600x720: a 1280-wide picture with 160-unit bars left and right.
                      MapCase{"wide window, picture middle", {1600, 720}, {800, 360}, {640, 360}},
                      MapCase{"wide window, picture corner", {1600, 720}, {160, 720}, {0, 0}},
                      MapCase{"wide window, point on a bar clamps", {1600, 720}, {20, 100}, {0, 620}},
                      // 1280x1024: bars of 152 above and below.
                      MapCase{"tall window", {1280, 1024}, {640, 152 + 180}, {640, 540}},
                      MapCase{"tall window, bar below clamps", {1280, 1024}, {10, 1010}, {10, 0}}),
    [](const auto& info) {
      // gtest wants unique names of letters, digits and underscores, so "design size: y flips"
      // becomes design_size__y_flips.
      std::string n = info.param.name;
      // std::isalnum is undefined for a negative char, hence the cast.
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(LetterboxRect, KeepsSixteenByNineCentred) {
  PictureRect r = letterbox({1600, 720});
  EXPECT_FLOAT_EQ(r.x, 160);
  EXPECT_FLOAT_EQ(r.width, 1280);
  r = letterbox({1280, 1024});
  EXPECT_FLOAT_EQ(r.y, 152);
  EXPECT_FLOAT_EQ(r.height, 720);
}

// The engine e belongs to the base, so it is built before the window that uses it and destroyed
// after it. headless() is static because it runs in the initialiser list, before window exists.
struct Window : RenderFixture {
  Window() : window(e, headless()) {}
  static WindowOptions headless() {
    WindowOptions o;
    o.headless = true;
    return o;
  }
  void push(SDL_Event ev) {
    ev.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&ev);
  }
  // SDL_Event is a union read according to its type, so the coordinates go in through the member
  // that matches: motion for a move, button for a press or release.
  void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event ev{};
    ev.type = type;
    if (type == SDL_MOUSEMOTION) {
      ev.motion.which = which;
      ev.motion.x = x;
      ev.motion.y = y;
    } else {
      ev.button.which = which;
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.x = x;
      ev.button.y = y;
    }
    push(ev);
  }
  // SDL gives touch positions as fractions of the window, not pixels: (0.5, 0.25) in 1280x720 is
  // (640, 180) from the top left, which is design point (640, 540).
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = x;
    ev.tfinger.y = y;
    push(ev);
  }
  // Queued events are pumped before the step, so the step sees them as this frame's input, and
  // present() then draws the result. A failed ASSERT leaves only this helper, not the calling
  // test.
  void frame() {
    ASSERT_TRUE(window.pumpEvents());
    e.step(window.frameSeconds());
    window.present();
  }
  AppWindow window;
};

TEST_F(Window, HeadlessWindowRunsTheSameLoopAtTheFixedStep) {
  ASSERT_TRUE(window.ok());
  EXPECT_DOUBLE_EQ(window.frameSeconds(), 1.0 / 60.0);
  EXPECT_EQ(Input::of(e).screenSize(), Vec2(1280, 720));
  spriteObject("S", solid("red", kRed));
  frame();
  EXPECT_EQ(e.system<RenderSystem>()->lastStats().items, 1);
  EXPECT_EQ(e.system<RenderSystem>()->lastStats().blits, 1);
  // pumpEvents() is called directly here because frame() asserts that it returns true, and after a
  // quit request it must return false.
  e.requestQuit();
  EXPECT_FALSE(window.pumpEvents());
}

TEST_F(Window, MouseAndFirstFingerDriveThePointerWithoutDoubles) {
  ASSERT_TRUE(window.ok());
  mouse(SDL_MOUSEBUTTONDOWN, 100, 700);
  frame();
  EXPECT_TRUE(Input::of(e).pointerPressedThisFrame());
  expectPointerAt(Input::of(e).pointerScreen(), Vec2(100, 20));
  mouse(SDL_MOUSEBUTTONUP, 100, 700);
  frame();
  EXPECT_FALSE(Input::of(e).pointerHeld());

  // A touch arrives with SDL's mouse copy of it: only the touch counts.
  finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  mouse(SDL_MOUSEBUTTONDOWN, 640, 180, SDL_TOUCH_MOUSEID);
  finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
  frame();
  EXPECT_TRUE(Input::of(e).pointerHeld());
  expectPointerAt(Input::of(e).pointerScreen(), Vec2(640, 540));
  finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
  finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
  // Finger 8 lifting must not release the pointer, which still belongs to finger 7.
  frame();
  EXPECT_TRUE(Input::of(e).pointerHeld());
  expectPointerAt(Input::of(e).pointerScreen(), Vec2(320, 360));
  mouse(SDL_MOUSEBUTTONUP, 320, 360, SDL_TOUCH_MOUSEID);
  frame();
  // The release SDL copies from the touch is ignored too; the pointer stays down until finger 7
  // itself lifts.
  EXPECT_TRUE(Input::of(e).pointerHeld());
  finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
  frame();
  EXPECT_FALSE(Input::of(e).pointerHeld());
  EXPECT_TRUE(Input::of(e).pointerReleasedThisFrame());
}

TEST_F(Window, EscapeIsTheBackKey) {
  ASSERT_TRUE(window.ok());
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.keysym.sym = SDLK_ESCAPE;
  push(ev);
  frame();
  EXPECT_TRUE(Input::of(e).keyPressedThisFrame(Key::Back));
}

TEST_F(Window, ScreenshotWritesTheFrameAsAPng) {
  ASSERT_TRUE(window.ok());
  spriteObject("S", solid("green", kGreen), {2, 1, 0});
  frame();
  const std::string path = (std::filesystem::temp_directory_path() / "cb_render_shot.png").string();
  ASSERT_TRUE(window.screenshot(path));
  PixelImage shot = loadPng(path);
  // The file goes before the size assertions, so a failure there leaves nothing behind in the temp
  // folder.
  std::filesystem::remove(path);
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 720);
  // The sprite at (2, 1) is centred 100 pixels per unit from the middle: 640 + 200 and 360 + 100.
  EXPECT_TRUE(near(shot.atScreen(840, 460), kGreen));
  EXPECT_TRUE(near(shot.atScreen(640, 360), Color::black()));

  std::size_t before = log::count();
  EXPECT_FALSE(window.screenshot("/no/such/folder/shot.png"));
  EXPECT_EQ(log::count() - before, 1u);
}

}  // namespace
