// The session script: every command and its answer, REF forms, error lines, print log and
// determinism, against the demo scene and small inline scenes.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/session/script.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"

using namespace engine;
using engine::testing::Harness;
using engine::testing::HarnessOptions;

namespace {

// Logs what reaches it, so a script can see where a press or a key went through `print log`.
class Probe : public Behaviour {
  ENGINE_COMPONENT(Probe)
  void onPointerPressed() override { log::info("pressed " + object().path()); }
  void onPointerReleased() override { log::info("released " + object().path()); }
  void onFrame() override {
    if (Input::current().keyPressedThisFrame(Key::Back)) log::info("back " + object().path());
  }
};
void Probe::describe(TypeBuilder<Probe>&) {}
ENGINE_REGISTER(Probe)

// Puts itself somewhere random when created: its position shows which seed the run had.
class Scatter : public Behaviour {
  ENGINE_COMPONENT(Scatter)
  void onCreate() override { object().setPosition({random::range(-5.0f, 5.0f), random::range(-3.0f, 3.0f), 0}); }
};
void Scatter::describe(TypeBuilder<Scatter>&) {}
ENGINE_REGISTER(Scatter)

// Four buttons in a row under a camera that looks at x = 5, so every REF goes through the
// camera's conversion. C is inactive.
constexpr const char* kButtons = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [5, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Row", "position": [5, 0], "children": [
    {"name": "A", "tag": "Button", "position": [-1, 0], "components": [{"type": "BoxCollider", "size": [0.5, 0.5]}, {"type": "Probe"}]},
    {"name": "B", "tag": "Button", "position": [0, 0], "components": [{"type": "BoxCollider", "size": [0.5, 0.5]}, {"type": "Probe"}]},
    {"name": "C", "tag": "Button", "position": [1, 0], "active": false, "components": [{"type": "BoxCollider", "size": [0.5, 0.5]}, {"type": "Probe"}]},
    {"name": "D", "tag": "Button", "position": [2, 0], "components": [{"type": "BoxCollider", "size": [0.5, 0.5]}, {"type": "Probe"}]}
  ]}
]})";

// A harness with a runner on it; run() returns what the script printed since the last call.
struct Scripted {
  explicit Scripted(HarnessOptions options = {}, ScriptHooks hooks = {})
      : harness(options), runner(harness.session(), out, err, std::move(hooks)) {}
  std::string run(std::string_view script) {
    std::istringstream in{std::string(script)};
    code = runner.run(in);
    std::string text = out.str();
    out.str("");
    return text;
  }
  Harness harness;
  std::ostringstream out, err;
  ScriptRunner runner;
  int code = -1;
};

struct Case {
  const char* script;
  const char* output;
};

TEST(Script, CommandsAnswerInTheirFormatOnTheDemoScene) {
  const Case cases[] = {
      {"print scene", "scene Demo\n"},
      {"print object Box", "object Box active=1 x=-3 y=-1 z=0 sprite=- alpha=1 tag=Draggable collider=-3,-1\n"},
      {"print object Indicator/Lamp2",
       "object Indicator/Lamp2 active=0 x=0.25 y=2.5 z=0 sprite=- alpha=1 tag=Lamp collider=-\n"},
      {"print object #Lamp", "object Indicator/Lamp0 active=1 x=-0.75 y=2.5 z=0 sprite=- alpha=1 tag=Lamp collider=-\n"},
      {"print object Nope", "missing Nope\n"},
      {"print object #Lamp[1]", "missing #Lamp[1]\n"},
      {"print tagged Lamp", "tagged Lamp Indicator/Lamp0\n"},
      {"print tagged Nobody", ""},
      {"print time", "time game=0 real=0 scale=1\n"},
      {"frames 3\nprint time", "time game=0.05 real=0.05 scale=1\n"},
      {"advance 0.001\nprint time", "time game=0.017 real=0.017 scale=1\n"},
      {"advance 0\nprint time", "time game=0 real=0 scale=1\n"},
      {"timescale 0.5\nadvance 1\nprint time", "time game=0.5 real=1 scale=0.5\n"},
      // The indicator's timed sequence moves on every half second of game time, and not at all
      // while time stands still.
      {"advance 0.6\nprint tagged Lamp", "tagged Lamp Indicator/Lamp1\n"},
      {"advance 1.1\nprint tagged Lamp", "tagged Lamp Indicator/Lamp2\n"},
      {"timescale 0\nadvance 1\nprint tagged Lamp\nprint time", "tagged Lamp Indicator/Lamp0\ntime game=0 real=1 scale=0\n"},
      {"store get DemoDrops int", "store DemoDrops 0\n"},
      {"store set Greeting text hello  there # a comment\nstore get Greeting text", "store Greeting hello  there\n"},
      {"store set Volume float 0.25\nstore get Volume float\nstore get Volume int", "store Volume 0.25\nstore Volume 0\n"},
      {"store set Coins int -3\nstore get Coins int", "store Coins -3\n"},
      {"# a comment\n\n   \n\tprint scene   # and another", "scene Demo\n"},
      // The box follows a held pointer.
      {"press Box\nmove 1,1.5\nprint object Box",
       "object Box active=1 x=1 y=1.5 z=0 sprite=- alpha=1 tag=Draggable collider=1,1.5\n"},
      // Dropped on the target it stays there and counts; dropped elsewhere it glides home.
      {"drag Box Target 0.5\nadvance 1\nstore get DemoDrops int\nprint object Box",
       "store DemoDrops 1\nobject Box active=1 x=3 y=-1 z=0 sprite=- alpha=1 tag=Draggable collider=3,-1\n"},
      {"drag #Draggable 0,0 0.3\nadvance 1\nstore get DemoDrops int\nprint object Box",
       "store DemoDrops 0\nobject Box active=1 x=-3 y=-1 z=0 sprite=- alpha=1 tag=Draggable collider=-3,-1\n"},
      {"timescale 0\nload Demo\nprint scene\nprint time", "scene Demo\ntime game=0 real=0 scale=0\n"},
      {"print scene\nquit\nprint time", "scene Demo\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Scripted s;
    ASSERT_TRUE(s.harness.loadScene("Demo"));
    EXPECT_EQ(s.run(c.script), c.output);
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.err.str(), "");
  }
}

TEST(Script, RefFormsReachTheRightObjectThroughTheCamera) {
  const Case cases[] = {
      {"tap Row/A", "log info: pressed Row/A\nlog info: released Row/A\n"},
      {"tap /Row/B", "log info: pressed Row/B\nlog info: released Row/B\n"},
      {"tap D", "log info: pressed Row/D\nlog info: released Row/D\n"},
      {"tap #Button", "log info: pressed Row/A\nlog info: released Row/A\n"},
      {"tap #Button[1]", "log info: pressed Row/B\nlog info: released Row/B\n"},
      {"tap #Button[2]", "log info: pressed Row/D\nlog info: released Row/D\n"},  // C is inactive
      {"tap 5.1,-0.1", "log info: pressed Row/B\nlog info: released Row/B\n"},
      {"tap 6,0", ""},  // only the inactive C is there
      {"tap 0,0", ""},
      {"press B\nprint log\nrelease", "log info: pressed Row/B\nlog info: released Row/B\n"},
      {"hold #Button[1] 0.25", "log info: pressed Row/B\nlog info: released Row/B\n"},
      {"key escape", "log info: back Row/A\nlog info: back Row/B\nlog info: back Row/D\n"},
      {"print tagged Button", "tagged Button Row/A\ntagged Button Row/B\ntagged Button Row/D\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Scripted s;
    ASSERT_TRUE(s.harness.loadSceneText(kButtons, "Buttons"));
    s.run("print log");  // whatever loading the scene wrote
    EXPECT_EQ(s.run(std::string(c.script) + "\nprint log"), c.output);
    EXPECT_EQ(s.code, 0);
  }
}

TEST(Script, WithoutACameraPointsAreHundredPixelsPerUnitFromTheScreenCentre) {
  Scripted s;
  ASSERT_TRUE(s.harness.loadSceneText(R"({"objects": [
    {"name": "P", "position": [1, 1], "components": [{"type": "BoxCollider", "size": [0.2, 0.2]}, {"type": "Probe"}]}]})"));
  s.run("print log");
  EXPECT_EQ(s.run("tap 1,1\nprint log"), "log info: pressed P\nlog info: released P\n");
  EXPECT_EQ(s.harness.session().toScreen({1, 1}), (Vec2{740, 460}));
}

struct ErrorCase {
  const char* script;
  const char* error;  // the whole stderr line
};

TEST(Script, BadCommandsStopTheRunWithTheLineAndExitCode2) {
  const ErrorCase cases[] = {
      {"advance 1\nfly away", "script:2: unknown command 'fly'"},
      {"\n# comment\n\nadvance 0\nbogus", "script:5: unknown command 'bogus'"},
      {"advance soon", "script:1: advance: bad number 'soon' for SECONDS"},
      {"advance -1", "script:1: advance: SECONDS must be at least 0, not -1"},
      {"advance", "script:1: advance: missing SECONDS"},
      {"advance 1 2", "script:1: advance: unexpected '2'"},
      {"frames 1.5", "script:1: frames: bad whole number '1.5' for N"},
      {"timescale -1", "script:1: timescale: VALUE must be at least 0, not -1"},
      {"tap Nope", "script:1: no object 'Nope'"},
      {"tap Box/Nope", "script:1: no object 'Box/Nope'"},
      {"tap #Nobody", "script:1: no active object tagged 'Nobody'"},
      {"tap #Lamp[1]", "script:1: no '#Lamp[1]': only 1 active objects tagged 'Lamp'"},
      {"tap #Lamp[x]", "script:1: bad index in '#Lamp[x]' (expected a whole number from 0)"},
      {"tap 1,up", "script:1: bad point '1,up' (expected X,Y in world units)"},
      {"tap", "script:1: tap: missing REF"},
      {"drag Box 1,1", "script:1: drag: missing SECONDS"},
      {"release now", "script:1: release: unexpected 'now'"},
      {"key space", "script:1: key: unknown key 'space' (expected escape)"},
      {"store get DemoDrops long", "script:1: store: unknown type 'long' (expected int, float or text)"},
      {"store put DemoDrops int 1", "script:1: store: unknown operation 'put' (expected set or get)"},
      {"store set DemoDrops int 1.5", "script:1: store: bad whole number '1.5' for VALUE"},
      {"store set Volume float loud", "script:1: store: bad number 'loud' for VALUE"},
      {"store set After int 1 2", "script:1: store: unexpected '2'"},  // and the store is untouched
      {"print colours", "script:1: print: unknown 'colours' (expected scene, object, tagged, time or log)"},
      {"print object 1,2", "script:1: print object: '1,2' is a point, not an object"},
      {"screenshot shot.png", "script:1: screenshot needs the renderer"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.script);
    Scripted s;
    ASSERT_TRUE(s.harness.loadScene("Demo"));
    // Nothing after the bad line runs.
    EXPECT_EQ(s.run(std::string(c.script) + "\nstore set After int 1"), "");
    EXPECT_EQ(s.code, 2);
    EXPECT_EQ(s.err.str(), std::string(c.error) + "\n");
    EXPECT_EQ(s.harness.store().getInt("After"), 0);
  }
}

TEST(Script, AFailedLoadIsAnErrorThatGivesTheReasonAndKeepsTheScene) {
  Scripted s;
  ASSERT_TRUE(s.harness.loadScene("Demo"));
  s.run("load NoSuchScene");
  EXPECT_EQ(s.code, 2);
  EXPECT_TRUE(s.err.str().starts_with("script:1: load: scene NoSuchScene not loaded: ")) << s.err.str();
  EXPECT_NE(s.err.str().find("NoSuchScene.json"), std::string::npos) << s.err.str();
  EXPECT_EQ(s.run("print scene"), "scene Demo\n");
}

TEST(Script, ScreenshotGoesThroughTheRenderersHook) {
  std::vector<std::string> written;
  bool works = true;
  ScriptHooks hooks;
  hooks.screenshot = [&](const std::string& path) {
    written.push_back(path);
    return works;
  };
  Scripted s({}, hooks);
  ASSERT_TRUE(s.harness.loadScene("Demo"));
  s.run("screenshot out/first.png");
  EXPECT_EQ(s.code, 0);
  EXPECT_EQ(written, std::vector<std::string>{"out/first.png"});
  s.run("screenshot first.jpg");
  EXPECT_EQ(s.code, 2);
  works = false;
  s.run("screenshot full-disk.png");
  EXPECT_EQ(s.code, 2);
  EXPECT_NE(s.err.str().find("script:1: screenshot: could not write 'full-disk.png'"), std::string::npos);
}

TEST(Script, PrintLogShowsOnlyLinesWrittenSinceTheLastOne) {
  log::info("before the session");
  Scripted s;
  log::info("one");
  log::error("two");
  EXPECT_EQ(s.run("print log"), "log info: one\nlog error: two\n");
  EXPECT_EQ(s.run("print log"), "");
  log::info("three");
  EXPECT_EQ(s.run("print log\nprint log"), "log info: three\n");
}

TEST(Script, TheSameScriptAndSeedGiveTheSameOutput) {
  constexpr const char* scene = R"({"objects": [{"name": "S", "components": [{"type": "Scatter"}]}]})";
  constexpr const char* script =
      "advance 0.7\ndrag Box 2,0 0.4\ndrag Box Target 0.2\nadvance 0.5\nprint object Box\n"
      "print object Mover\nprint tagged Lamp\nstore get DemoDrops int\nprint time\n";
  auto play = [&](std::uint64_t seed) {
    HarnessOptions o;
    o.seed = seed;
    Scripted s(o);
    EXPECT_TRUE(s.harness.loadSceneText(scene, "Scatter"));
    std::string out = s.run("print object S");
    EXPECT_TRUE(s.harness.loadScene("Demo"));
    return out + s.run(script);
  };
  std::string first = play(7);
  EXPECT_EQ(first, play(7));
  EXPECT_NE(first, play(8));  // the seed is what makes it repeat
}

}  // namespace
