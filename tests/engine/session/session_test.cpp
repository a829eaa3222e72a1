// Session and Harness: frame-by-frame pointer paths, where content and the store come from, and
// the demo scene's behaviours.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/registry.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "samples/demo/drop_target.h"

using namespace engine;
using engine::testing::Harness;
using engine::testing::HarnessOptions;
namespace fs = std::filesystem;

namespace {

// A folder of its own under the temporary folder, removed at the end of the test.
struct TempDir {
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "cb-session-test-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
};

TEST(Session, DragMovesInAStraightLineOneStepAFrameThenReleasesAtTheEnd) {
  Harness h;
  ASSERT_TRUE(h.loadScene("Demo"));
  std::vector<float> xs;
  SceneObject box = h.find("Box");
  h.session().setFrameHook([&] { xs.push_back(box.position().x); });
  // Six frames for 0.1 s: the box is pressed at -3, follows to 3 in equal steps, and is let go
  // there (it is over the target, so it stays).
  h.drag({-3, -1}, {3, -1}, 0.1);
  const std::vector<float> expected = {-3, -2, -1, 0, 1, 2, 3, 3};
  ASSERT_EQ(xs.size(), expected.size());
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-4f) << "frame " << i;
  EXPECT_EQ(h.store().getInt("DemoDrops"), 1);
}

TEST(Session, TheDropCounterPersistsAcrossRunsWithTheSameDataFolder) {
  TempDir dir;
  for (int run = 1; run <= 2; ++run) {
    HarnessOptions o;
    o.dataDir = dir.path.string();
    Harness h(o);
    ASSERT_TRUE(h.loadScene("Demo"));
    h.drag("Box", "Target", 0.3);
    EXPECT_EQ(h.store().getInt("DemoDrops"), run);
  }
  EXPECT_TRUE(fs::exists(dir.path / "castlebright.store"));
}

TEST(Session, ATemporaryStoreGoesWithItsHarness) {
  std::string folder;
  {
    HarnessOptions o;
    o.tempStore = true;
    Harness h(o);
    folder = h.dataDir();
    ASSERT_FALSE(folder.empty());
    h.store().setInt("k", 1);
    h.store().flush();
    EXPECT_TRUE(fs::exists(fs::path(folder) / "castlebright.store"));
  }
  EXPECT_FALSE(fs::exists(folder));
}

// Durations turn into frame counts that never wrap round to a few frames or go negative.
TEST(Session, FrameCountsOfDurationsNeverWrap) {
  const struct {
    double seconds;
    int frames;
  } cases[] = {{0, 0},          {-1, 0},          {std::nan(""), 0}, {0.001, 1},
               {0.5, 30},       {86400, 5184000}, {40000000, INT_MAX}, {1e30, INT_MAX},
               {HUGE_VAL, INT_MAX}};
  for (const auto& c : cases) EXPECT_EQ(Session::framesFor(c.seconds), c.frames) << c.seconds;
}

// The moments after which the game may see no further frame write the store at once, whoever
// queues the event (the background events come from the system's own thread); a moved window
// waits for the store's own once-a-second commit.
TEST(Session, LeavingTheForegroundWritesTheStoreAtOnce) {
  auto windowEvent = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  };
  auto appEvent = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  };
  const struct {
    const char* name;
    SDL_Event event;
    bool flushes;
  } cases[] = {
      {"will enter background", appEvent(SDL_APP_WILLENTERBACKGROUND), true},
      {"did enter background", appEvent(SDL_APP_DIDENTERBACKGROUND), true},
      {"terminating", appEvent(SDL_APP_TERMINATING), true},
      {"low memory", appEvent(SDL_APP_LOWMEMORY), true},
      {"quit", appEvent(SDL_QUIT), true},
      {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), true},
      {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), true},
      {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), true},
      {"moved", windowEvent(SDL_WINDOWEVENT_MOVED), false},
  };
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  TempDir dir;
  HarnessOptions o;
  o.dataDir = dir.path.string();
  Harness h(o);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.store().setInt("TotalCoin", 10);
    ASSERT_TRUE(h.store().flush());  // the store's own next commit is a second away
    h.store().setInt("TotalCoin", 20);
    ASSERT_TRUE(h.store().hasPendingWrites());
    SDL_Event event = c.event;
    std::thread system([&event] { SDL_PushEvent(&event); });
    system.join();
    EXPECT_EQ(h.store().hasPendingWrites(), !c.flushes);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A camera's orthographic size divides every conversion between screen and world.
TEST(Session, ACameraWithoutAPositiveSizeIsRefusedWithItsFileAndPointer) {
  if (!Registry::instance().find("Camera")) GTEST_SKIP() << "this build has no renderer, so no Camera";
  Harness h;
  ASSERT_TRUE(loadSceneFromText(h.engine(), R"({"objects": [{"name": "Keeper"}]})", "Good"));
  const struct {
    const char* size;
    const char* shown;
  } cases[] = {{"0", "0"}, {"-3.6", "-3.6"}, {"1e39", "1e+39"}};  // the last is infinite as a float
  for (const auto& [size, shown] : cases) {
    SCOPED_TRACE(size);
    const std::size_t before = log::count();
    const std::string scene = std::string(R"({"objects": [{"name": "Main Camera", "components": [)") +
                              R"({"type": "Camera", "orthographicSize": )" + size + "}]}]}";
    EXPECT_FALSE(loadSceneFromText(h.engine(), scene, "BadCamera"));
    const auto lines = log::since(before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("BadCamera: /objects/0/components/0/orthographicSize: expected a positive orthographic size, got " +
                            std::string(shown)),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(h.engine().sceneName(), "Good");
  }
}

TEST(Session, ContentComesFromTheOptionThenTheEnvironmentThenTheBuild) {
  TempDir fromEnv, fromOption;
  for (const fs::path& dir : {fromEnv.path, fromOption.path}) {
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "Here.json") << R"({"objects": [{"name": ")" << dir.filename().string() << R"("}]})";
  }
  struct Case {
    const char* env;  // nullptr: unset
    std::string option;
    std::string expectedDir;
  };
  const Case cases[] = {
      {nullptr, "", CB_CONTENT_DIR},
      {fromEnv.path.c_str(), "", fromEnv.path.string()},
      {fromEnv.path.c_str(), fromOption.path.string(), fromOption.path.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedDir);
    if (c.env) ::setenv("CASTLEBRIGHT_CONTENT", c.env, 1);
    else ::unsetenv("CASTLEBRIGHT_CONTENT");
    HarnessOptions o;
    o.contentDir = c.option;
    Harness h(o);
    EXPECT_EQ(h.session().contentDir(), c.expectedDir);
    EXPECT_EQ(h.loadScene("Here"), c.env != nullptr);
  }
  ::unsetenv("CASTLEBRIGHT_CONTENT");
}

TEST(Session, MissingRefsRaiseWithTheReason) {
  Harness h;
  ASSERT_TRUE(h.loadScene("Demo"));
  try {
    h.tap("Ghost");
    FAIL() << "tap on a missing object went through";
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(), "harness: no object 'Ghost'");
  }
  EXPECT_FALSE(h.find("Ghost"));
}

TEST(Demo, TheMoverGoesToItsFarEndAndBackWhileTheTargetCountsEntries) {
  Harness h;
  ASSERT_TRUE(h.loadScene("Demo"));
  SceneObject mover = h.find("Mover");
  const float startX = mover.position().x;
  h.advance(1.5);
  EXPECT_NEAR(mover.position().x, startX + 4, 0.02f);
  h.advance(1.5);
  EXPECT_NEAR(mover.position().x, startX, 0.02f);

  // Dragging in and out twice enters twice; only a release over the target is a drop.
  // Two frames after each move, so a physics step sees every position.
  h.press(h.find("Box"));
  for (Vec2 at : {h.point("Target"), Vec2{0, -1}, h.point("Target")}) {
    h.move(at);
    h.frames(2);
  }
  h.release();
  auto target = h.find("Target").get<demo::DropTarget>();
  EXPECT_EQ(target->entries, 2);
  EXPECT_EQ(h.store().getInt("DemoDrops"), 1);
}

}  // namespace
