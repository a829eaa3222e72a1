// The session script: every command and its answer, REF forms, error lines, print log and
// determinism, against the demo scene and small inline scenes.
#include <gtest/gtest.h>

#include <array>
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
  // A key press is not aimed at an object, so each active Probe reports it: "key escape" on the
  // button row logs A, B and D, and leaves out the inactive C.
  void onFrame() override {
    if (Input::current().keyPressedThisFrame(Key::Back)) log::info("back " + object().path());
  }
};
// There are no fields to describe, but the type still has to be registered so that scene text can
// create it and @Probe can name it.
void Probe::describe(TypeBuilder<Probe>&) {}
ENGINE_REGISTER(Probe)

// Puts itself somewhere random when created: its position shows which seed the run had.
class Scatter : public Behaviour {
  // The numbers are drawn while the scene loads, so a seed only has an effect if it is set before
  // that. The seed test passes it in the harness options for this reason.
  ENGINE_COMPONENT(Scatter)
  void onCreate() override { object().setPosition({random::range(-5.0f, 5.0f), random::range(-3.0f, 3.0f), 0}); }
};
void Scatter::describe(TypeBuilder<Scatter>&) {}
ENGINE_REGISTER(Scatter)

// Every kind of field a describe table can hold, for print field. `volume` sits behind a getter
// and a setter; the binding has no printed form.
enum class GaugeMode { Off, Slow, Fast };
// Scene text fills these members through the describe table, and print field reads them back
// through the same table. A new kind of field needs an entry there, a value in kRoom and an
// expected line in the print field test.
class Gauge : public Behaviour {
  ENGINE_COMPONENT(Gauge)
  bool lit = false;
  int count = 0;
  float level = 0;
  double ratio = 0;
  std::string label;
  Vec2 offset;
  Vec3 home;
  Color tint;
  SceneObject partner;
  Ref<Probe> probe;
  GaugeMode mode = GaugeMode::Off;
  std::vector<SceneObject> stops;
  std::vector<std::string> notes;
  std::array<float, 3> weights{};
  Binding onEmpty;
  float volume() const { return volume_; }
  void setVolume(float v) { volume_ = v; }

 private:
  // Scripts see this value as "volume": the property entry reads and writes it through the two
  // accessors, not directly.
  float volume_ = 0;
};
// onEmpty is listed although it cannot be printed. That lets the error test tell a field that is
// known but has no printed form from one that does not exist.
void Gauge::describe(TypeBuilder<Gauge>& t) {
  t.field("lit", &Gauge::lit)
      .field("count", &Gauge::count)
      .field("level", &Gauge::level)
      .field("ratio", &Gauge::ratio)
      .field("label", &Gauge::label)
      .field("offset", &Gauge::offset)
      .field("home", &Gauge::home)
      .field("tint", &Gauge::tint)
      .field("partner", &Gauge::partner)
      .field("probe", &Gauge::probe)
      .field("mode", &Gauge::mode)
      .field("stops", &Gauge::stops)
      .field("notes", &Gauge::notes)
      .field("weights", &Gauge::weights)
      .field("onEmpty", &Gauge::onEmpty)
      .property<float>("volume", &Gauge::volume, &Gauge::setVolume);
}
ENGINE_REGISTER(Gauge)

// A room whose border has a space in its name. The shelf (and its gauge) is inactive, so @Gauge
// means the dial.
constexpr const char* kRoom = R"({"objects": [
  {"name": "Room", "children": [
    {"name": "Black Strip", "position": [0, -3], "components": [{"type": "BoxCollider", "size": [0.5, 0.5]}, {"type": "Probe"}]},
    {"name": "Shelf", "active": false, "components": [{"type": "Gauge", "count": 99}], "children": [{"name": "Book"}]},
    {"name": "Sign #2", "position": [1, 1]},
    {"name": "Dial", "components": [{"type": "Gauge", "lit": true, "count": -3, "level": 0.125, "ratio": 0.6666666,
      "label": "Two words\nand a line", "offset": [1.5, -2], "home": [0, 0.25, -1], "tint": "#ff8000",
      "partner": "Room/Sign #2", "probe": "Room/Black Strip", "mode": 2, "stops": ["Room/Shelf", null, "Room/Shelf/Book"],
      "notes": [], "weights": [0.5, 1, 2], "volume": 0.75}]}
  ]}
]})";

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
  // Members are built in the order they are declared, not in the order of this list. The runner is
  // given the session and both streams, so it has to stay declared after harness, out and err.
  explicit Scripted(HarnessOptions options = {}, ScriptHooks hooks = {})
      : harness(options), runner(harness.session(), out, err, std::move(hooks)) {}
  // The printed text is copied out and the stream emptied, so a call returns its own output only.
  // err is not emptied: after two failing runs it holds both error lines, and a test that runs
  // more than once has to search it instead of comparing it whole.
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
  // The start value is neither 0 nor 2, the codes the tests expect, so reading it before a run
  // cannot pass for a result.
  int code = -1;
};

struct Case {
  const char* script;
  const char* output;
};

TEST(Script, CommandsAnswerInTheirFormatOnTheDemoScene) {
  // Time moves in whole frames of 1/60 second: three frames are 0.05, and "advance 0.001" still
  // costs one full frame, printed as 0.017. Scaled time affects only the game clock, so one second
  // at 0.5 gives game=0.5 real=1. A missing object is an answer, "missing Nope", and not an error,
  // while a tag that nobody carries prints nothing.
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
      {"print children Indicator",
       "child 0 Indicator/Lamp0\nchild 1 Indicator/Lamp1\nchild 2 Indicator/Lamp2\nchild 3 Indicator/Lamp3\n"
       "child 4 Indicator/Rail\n"},
      {"print children Box/Art", ""},
      {"print children Nope", "missing Nope\n"},
      {"print field Indicator StepIndicator.lamps",
       "field StepIndicator.lamps[0] Indicator/Lamp0\nfield StepIndicator.lamps[1] Indicator/Lamp1\n"
       "field StepIndicator.lamps[2] Indicator/Lamp2\nfield StepIndicator.lamps[3] Indicator/Lamp3\n"},
      {"print field Indicator StepIndicator.stepSeconds", "field StepIndicator.stepSeconds 0.5\n"},
      {"print field @DropTarget DropTarget.storeKey", "field DropTarget.storeKey DemoDrops\n"},
      {"print field UI/TipsPanel/TipsText Text.text",
       "field Text.text Drag the box onto the cushion!\\nThree drops make confetti.\\nTry the buttons below, too.\n"},
      {"drag Box Target 0.5\nprint field Target DropTarget.entries", "field DropTarget.entries 1\n"},
      // Both ends of a drag may be quoted or typed: the box lands on the target either way.
      {"drag \"Box\" \"Target\" 0.5\nstore get DemoDrops int", "store DemoDrops 1\n"},
      {"drag @DragBox @DropTarget 0.5\nstore get DemoDrops int", "store DemoDrops 1\n"},
      {"print object @DragBox", "object Box active=1 x=-3 y=-1 z=0 sprite=- alpha=1 tag=Draggable collider=-3,-1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // A new harness for each case starts the clock and the store from zero. With a shared one, a
    // drop counted in one case would change the DemoDrops value that the next one expects.
    Scripted s;
    ASSERT_TRUE(s.harness.loadScene("Demo"));
    EXPECT_EQ(s.run(c.script), c.output);
    EXPECT_EQ(s.code, 0);
    // Answers such as "missing Nope" must arrive on the normal output, so stderr has to stay empty
    // here.
    EXPECT_EQ(s.err.str(), "");
  }
}

TEST(Script, RefFormsReachTheRightObjectThroughTheCamera) {
  // The row stands at x = 5, so A is at 4, B at 5, C at 6 and D at 7 in world units. The point
  // 5.1,-0.1 falls within B's collider, while 0,0 is far left of the row and hits nothing. Indexes
  // such as #Button[2] count active objects only, which makes the third one D.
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
    // Without this, lines logged during loading would show up in the case's first print log and
    // spoil the comparison.
    s.run("print log");  // whatever loading the scene wrote
    // The added command collects what the script left in the log. The case that prints the log
    // itself gets the press from its own print log and the release from this one.
    EXPECT_EQ(s.run(std::string(c.script) + "\nprint log"), c.output);
    EXPECT_EQ(s.code, 0);
  }
}

TEST(Script, QuotedAndTypeRefsNameObjectsInEveryCommand) {
  // The drag from @Probe to @Gauge ends at the dial, three units above the strip, yet the strip
  // logs the release: it goes to the object that was pressed, not to what lies under the pointer.
  // An object without children prints nothing, which differs from a missing one, whose REF is
  // echoed.
  const Case cases[] = {
      {"print object \"Black Strip\"",
       "object Room/Black Strip active=1 x=0 y=-3 z=0 sprite=- alpha=1 tag=Untagged collider=0,-3\n"},
      {"print object \"Room/Black Strip\"   # the border",
       "object Room/Black Strip active=1 x=0 y=-3 z=0 sprite=- alpha=1 tag=Untagged collider=0,-3\n"},
      // Inside quotes '#' and '@' are part of the name.
      {"print object \"Sign #2\"", "object Room/Sign #2 active=1 x=1 y=1 z=0 sprite=- alpha=1 tag=Untagged collider=-\n"},
      {"print object \"Room/Shelf/Book\"", "object Room/Shelf/Book active=0 x=0 y=0 z=0 sprite=- alpha=1 tag=Untagged collider=-\n"},
      // A missing REF is echoed as written, quotes and all.
      {"print object \"Gold Frame\"", "missing \"Gold Frame\"\n"},
      {"print children \"Room/Black Strip\"", ""},
      {"print children \"No Such/Thing\"", "missing \"No Such/Thing\"\n"},
      {"print children Room",
       "child 0 Room/Black Strip\nchild 1 Room/Shelf\nchild 2 Room/Sign #2\nchild 3 Room/Dial\n"},
      {"print children \"Room/Shelf\"", "child 0 Room/Shelf/Book\n"},
      // The shelf's gauge is inactive: @Gauge is the dial's.
      {"print object @Gauge", "object Room/Dial active=1 x=0 y=0 z=0 sprite=- alpha=1 tag=Untagged collider=-\n"},
      {"print children @Probe", ""},
      {"print field @Gauge Gauge.count", "field Gauge.count -3\n"},
      {"print field \"Room/Shelf\" Gauge.count", "field Gauge.count 99\n"},
      {"print object @Scatter", "missing @Scatter\n"},
      {"print children @Scatter", "missing @Scatter\n"},
      {"print field @Scatter Gauge.count", "missing @Scatter\n"},
      {"print field \"Gold Frame\" Gauge.count", "missing \"Gold Frame\"\n"},
      // Pointer commands: the REF is read whole, and the words after it still count.
      {"tap \"Black Strip\"\nprint log", "log info: pressed Room/Black Strip\nlog info: released Room/Black Strip\n"},
      {"tap @Probe\nprint log", "log info: pressed Room/Black Strip\nlog info: released Room/Black Strip\n"},
      {"press \"Room/Black Strip\"\nmove \"Sign #2\"\nmove \"Black Strip\"\nrelease\nprint log",
       "log info: pressed Room/Black Strip\nlog info: released Room/Black Strip\n"},
      {"hold \"Black Strip\" 0.2\nprint log", "log info: pressed Room/Black Strip\nlog info: released Room/Black Strip\n"},
      {"drag \"Room/Black Strip\" \"Black Strip\" 0.1\nprint log",
       "log info: pressed Room/Black Strip\nlog info: released Room/Black Strip\n"},
      {"drag @Probe @Gauge 0.1\nprint log", "log info: pressed Room/Black Strip\nlog info: released Room/Black Strip\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Scripted s;
    ASSERT_TRUE(s.harness.loadSceneText(kRoom, "Room"));
    // The log is emptied first, so the cases that end in print log see only their own presses and
    // releases.
    s.run("print log");
    EXPECT_EQ(s.run(c.script), c.output);
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.err.str(), "");
  }
}

TEST(Script, PrintFieldShowsEveryKindOfFieldInItsForm) {
  // One harness serves the whole table because print field only reads; no case can change what a
  // later one sees.
  Scripted s;
  ASSERT_TRUE(s.harness.loadSceneText(kRoom, "Room"));
  // Numbers are cut to three decimals, so 0.6666666 prints as 0.667 and the 80 in #ff8000, which
  // is 128/255, as 0.502. The line break in the label is printed as a backslash and an n, which
  // keeps the answer on one line. An empty reference in a list prints "-" under its index, but an
  // empty list prints no line.
  const Case cases[] = {
      {"lit", "field Gauge.lit 1\n"},
      {"count", "field Gauge.count -3\n"},
      {"level", "field Gauge.level 0.125\n"},
      {"ratio", "field Gauge.ratio 0.667\n"},
      {"label", "field Gauge.label Two words\\nand a line\n"},
      {"offset", "field Gauge.offset 1.5,-2\n"},
      {"home", "field Gauge.home 0,0.25,-1\n"},
      {"tint", "field Gauge.tint 1,0.502,0,1\n"},
      {"partner", "field Gauge.partner Room/Sign #2\n"},
      {"probe", "field Gauge.probe Room/Black Strip\n"},
      {"mode", "field Gauge.mode 2\n"},
      {"stops", "field Gauge.stops[0] Room/Shelf\nfield Gauge.stops[1] -\nfield Gauge.stops[2] Room/Shelf/Book\n"},
      {"notes", ""},
      {"weights", "field Gauge.weights[0] 0.5\nfield Gauge.weights[1] 1\nfield Gauge.weights[2] 2\n"},
      {"volume", "field Gauge.volume 0.75\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(s.run(std::string("print field Room/Dial Gauge.") + c.script), c.output);
    EXPECT_EQ(s.code, 0);
  }
  // On the inactive shelf every field still has its default.
  EXPECT_EQ(s.run("print field Room/Shelf Gauge.lit\nprint field Room/Shelf Gauge.partner\nprint field Room/Shelf Gauge.probe\n"
                  "print field Room/Shelf Gauge.tint\nprint field Room/Shelf Gauge.label"),
            "field Gauge.lit 0\nfield Gauge.partner -\nfield Gauge.probe -\nfield Gauge.tint 1,1,1,1\nfield Gauge.label \n");
}

TEST(Script, ReferencesToDestroyedObjectsAndComponentsPrintAsEmpty) {
  Scripted s;
  ASSERT_TRUE(s.harness.loadSceneText(kRoom, "Room"));
  // find() reads the same REF forms as a script, so the quotes inside the string are needed: they
  // make '#' part of the name.
  s.harness.engine().destroyNow(s.harness.find("\"Sign #2\""));
  // Only the component is removed and the strip stays alive. The probe field must still print as
  // empty, since it refers to the component and not to its object.
  s.harness.find("Room/Black Strip").remove<Probe>();
  s.harness.engine().destroyNow(s.harness.find("Room/Shelf/Book"));
  // Both empty stops print "-" for different reasons: the second was null in the scene text, the
  // third named the book that was just destroyed. The list keeps its three entries.
  EXPECT_EQ(s.run("print field Dial Gauge.partner\nprint field Dial Gauge.probe\nprint field Dial Gauge.stops"),
            "field Gauge.partner -\nfield Gauge.probe -\nfield Gauge.stops[0] Room/Shelf\nfield Gauge.stops[1] -\n"
            "field Gauge.stops[2] -\n");
  EXPECT_EQ(s.code, 0);
}

TEST(Script, AnArrayFieldTakesExactlyItsNumberOfValues) {
  Harness h;
  // Two values for an array of three fail the whole load; the third is not filled with a default.
  EXPECT_FALSE(h.loadSceneText(R"({"objects": [{"name": "G", "components": [{"type": "Gauge", "weights": [1, 2]}]}]})"));
  EXPECT_TRUE(h.logContains("an array of 3 values"));
}

TEST(Script, WithoutACameraPointsAreHundredPixelsPerUnitFromTheScreenCentre) {
  Scripted s;
  ASSERT_TRUE(s.harness.loadSceneText(R"({"objects": [
    {"name": "P", "position": [1, 1], "components": [{"type": "BoxCollider", "size": [0.2, 0.2]}, {"type": "Probe"}]}]})"));
  s.run("print log");
  EXPECT_EQ(s.run("tap 1,1\nprint log"), "log info: pressed P\nlog info: released P\n");
  // The point (1, 1) lies 100 pixels right of and above the centre: 640 + 100 = 740 and 360 + 100
  // = 460.
  EXPECT_EQ(s.harness.session().toScreen({1, 1}), (Vec2{740, 460}));
}

struct ErrorCase {
  const char* script;
  const char* error;  // the whole stderr line
};

TEST(Script, BadCommandsStopTheRunWithTheLineAndExitCode2) {
  // Blank lines and comments count as lines, so the fifth line of "bogus" is reported as script:5.
  // For print field the type and the field name are checked before the object's components:
  // Gauge.onEmpty is refused as a binding although Box has no Gauge at all. #Lamp[1] fails because
  // the indicator shows one lamp at a time and inactive ones are not counted.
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
      {"print colours", "script:1: print: unknown 'colours' (expected scene, object, children, field, tagged, time or log)"},
      {"print object \"Black Strip", "script:1: print: unterminated quote in '\"Black Strip'"},
      {"tap \"Box", "script:1: tap: unterminated quote in '\"Box'"},
      {"drag Box \"Target 0.5", "script:1: drag: unterminated quote in '\"Target 0.5'"},
      {"print object \"Box\"/Art", "script:1: print: text after the closing quote in '\"Box\"/Art'"},
      {"print object \"\"", "script:1: empty name in '\"\"'"},
      {"tap \"Box Art\"", "script:1: no object 'Box Art'"},
      {"print object Black Strip", "script:1: print: unexpected 'Strip' (a name with spaces is quoted: \"A B\")"},
      {"hold Box 0.5 later", "script:1: hold: unexpected 'later'"},
      {"print object @", "script:1: empty type in '@'"},
      {"print object @Nope", "script:1: no registered type 'Nope' in '@Nope'"},
      {"tap @Gauge", "script:1: no active object with a Gauge"},
      {"print children 1,2", "script:1: print children: '1,2' is a point, not an object"},
      {"print children", "script:1: print: missing REF"},
      {"print field Box", "script:1: print: missing TYPE.FIELD"},
      {"print field 1,2 DropTarget.storeKey", "script:1: print field: '1,2' is a point, not an object"},
      {"print field Box storeKey", "script:1: print field: 'storeKey' is not TYPE.FIELD"},
      {"print field Box DropTarget.", "script:1: print field: 'DropTarget.' is not TYPE.FIELD"},
      {"print field Box Nope.storeKey", "script:1: print field: no registered type 'Nope'"},
      {"print field Target DropTarget.nope", "script:1: print field: DropTarget has no field 'nope'"},
      // The object exists but lacks the component.
      {"print field Box DropTarget.storeKey", "script:1: print field: Box has no DropTarget"},
      {"print field Box Gauge.onEmpty", "script:1: print field: Gauge.onEmpty holds a binding, which cannot be printed"},
      {"print field Box DropTarget.storeKey extra", "script:1: print: unexpected 'extra'"},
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
    // getInt() gives 0 for a key that was never set, which also covers the case that itself tries
    // to store After with one value too many.
    EXPECT_EQ(s.harness.store().getInt("After"), 0);
  }
}

// Durations, counts, scales, values and points beyond what a game could mean, and words no
// person typed: each line is refused whole, before a frame runs or the store changes, and the
// error line stays short and printable.
TEST(Script, LinesBeyondTheBoundsAreRefusedWithAShortPrintableLine) {
  const std::string huge(1 << 20, 'x');
  // A quoted word is cut after 80 characters and marked with three dots, so a word of a million
  // characters still gives a short error line.
  const std::string cut = std::string(80, 'x') + "...";
  // The limits belong together: 86400 seconds at 60 frames a second are 5184000 frames. 1e400 does
  // not fit a double and so is a bad number, while 1e30 is read and then found too large. The
  // script with a zero byte is built with its length, 7, because a plain literal would end at that
  // byte. Control characters come back as \x and two hex digits.
  const struct {
    std::string script;
    std::string error;
  } cases[] = {
      {"advance 86400.5", "script:1: advance: SECONDS must be at most 86400, not 86400.5"},
      {"advance 40000000", "script:1: advance: SECONDS must be at most 86400, not 40000000"},
      {"advance 1e30", "script:1: advance: SECONDS must be at most 86400, not 1e30"},
      {"advance 1e400", "script:1: advance: bad number '1e400' for SECONDS"},
      {"advance inf", "script:1: advance: bad number 'inf' for SECONDS"},
      {"advance nan", "script:1: advance: bad number 'nan' for SECONDS"},
      {"frames 5184001", "script:1: frames: N must be at most 5184000, not 5184001"},
      {"frames 40000000000", "script:1: frames: N must be at most 5184000, not 40000000000"},
      {"hold Box 86401", "script:1: hold: SECONDS must be at most 86400, not 86401"},
      {"drag Box Target 1e9", "script:1: drag: SECONDS must be at most 86400, not 1e9"},
      {"timescale 1e300", "script:1: timescale: VALUE must be at most 100, not 1e300"},
      {"timescale 100.5", "script:1: timescale: VALUE must be at most 100, not 100.5"},
      {"store set Volume float 1e39", "script:1: store: VALUE must be within +-3.40282e+38, not 1e39"},
      {"store set Volume float -1e39", "script:1: store: VALUE must be within +-3.40282e+38, not -1e39"},
      {"store set Coins int 99999999999", "script:1: store: VALUE must be at most 2147483647, not 99999999999"},
      {"tap 1e39,0", "script:1: point '1e39,0' is too far out (X and Y are world units within +-1000000)"},
      {"tap 0,-1000001", "script:1: point '0,-1000001' is too far out (X and Y are world units within +-1000000)"},
      {"drag Box 3e38,0 0.5", "script:1: point '3e38,0' is too far out (X and Y are world units within +-1000000)"},
      {"tap Box/", "script:1: bad path 'Box/' (an empty name after or between slashes)"},
      {"tap Box//Art", "script:1: bad path 'Box//Art' (an empty name after or between slashes)"},
      {"print object \"Box/\"", "script:1: bad path '\"Box/\"' (an empty name after or between slashes)"},
      {"tap " + huge, "script:1: no object '" + cut + "'"},
      {std::string("tap A\0B", 7), "script:1: no object 'A\\x00B'"},
      {"\x1b[31mred", "script:1: unknown command '\\x1b[31mred'"},
      {"advance " + huge, "script:1: advance: bad number '" + cut + "' for SECONDS"},
  };
  for (const auto& c : cases) {
    // The trace takes only the first 60 characters, since some of these scripts are a megabyte
    // long.
    SCOPED_TRACE(c.script.substr(0, 60));
    Scripted s;
    ASSERT_TRUE(s.harness.loadScene("Demo"));
    // The count is compared with its value after loading, so the test does not depend on whether a
    // load runs frames of its own.
    const auto framesBefore = s.harness.engine().time().frameCount;
    EXPECT_EQ(s.run(c.script + "\nstore set After int 1"), "");
    EXPECT_EQ(s.code, 2);
    EXPECT_EQ(s.err.str(), c.error + "\n");
    EXPECT_EQ(s.harness.engine().time().frameCount, framesBefore);
    // has() is used because a default value would hide a key that was written: the refused Volume
    // must not be there at all.
    EXPECT_FALSE(s.harness.store().has("Volume"));
    EXPECT_FALSE(s.harness.store().has("After"));
  }
}

TEST(Script, ValuesAtTheBoundsAreTakenAsWritten) {
  Scripted s;
  ASSERT_TRUE(s.harness.loadScene("Demo"));
  // The same limits as above, now from the inside: 100 is the largest scale, a million units the
  // farthest point, and -3.4e38 lies just within the range of a float. The tap far outside the
  // view hits nothing and is no error, and the box has not moved after it.
  EXPECT_EQ(s.run("timescale 100\nprint time\nstore set Volume float -3.4e38\ntap 1000000,-1000000\nprint object /Box\n"),
            "time game=0 real=0 scale=100\n"
            "object Box active=1 x=-3 y=-1 z=0 sprite=- alpha=1 tag=Draggable collider=-3,-1\n");
  EXPECT_EQ(s.code, 0) << s.err.str();
  EXPECT_EQ(s.harness.store().getFloat("Volume"), -3.4e38f);
}

// A stop request (SIGINT, SIGTERM) is seen before every frame: a long wait ends at once and
// nothing after it runs.
TEST(Script, AStopRequestEndsALongWaitWithinAFrame) {
  for (const char* line : {"advance 600", "frames 36000", "hold Box 600", "drag Box Target 600"}) {
    SCOPED_TRACE(line);
    // The counter is declared before the hooks and the harness that refer to it, so it outlives
    // both lambdas.
    long framesRun = 0;
    ScriptHooks hooks;
    hooks.stopRequested = [&framesRun] { return framesRun >= 30; };
    Scripted s({}, hooks);
    ASSERT_TRUE(s.harness.loadScene("Demo"));
    // The hook is set after loading, so only the script's own frames are counted.
    s.harness.session().setFrameHook([&framesRun] { ++framesRun; });
    EXPECT_EQ(s.run(std::string(line) + "\nstore set After int 1"), "");
    EXPECT_EQ(s.code, 0);
    // The request becomes true once 30 frames have run and is seen before the 31st, so the count
    // is exact. Checking only between commands would let "advance 600" run all its 36000 frames. A
    // stop is not an error, which is why the code stays 0.
    EXPECT_EQ(framesRun, 30);
    EXPECT_FALSE(s.harness.store().has("After"));
  }
}

TEST(Script, AFailedLoadIsAnErrorThatGivesTheReasonAndKeepsTheScene) {
  Scripted s;
  ASSERT_TRUE(s.harness.loadScene("Demo"));
  // load reports the failure as an error line, unlike print, which would answer "missing". The
  // same runner can be used again afterwards, and the print below shows that Demo is still in
  // play.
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
  // The hook stands in for the renderer: it keeps the path it was given and returns what the test
  // sets in works. It captures by reference, so changing works later affects the hook the runner
  // already holds.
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
  // The hook would still succeed at this point, so the error code comes from the .jpg name and not
  // from a failed write.
  EXPECT_EQ(s.code, 2);
  works = false;
  s.run("screenshot full-disk.png");
  EXPECT_EQ(s.code, 2);
  // The text is searched because err still holds the line about first.jpg. Line numbers start
  // again with each run, so this one is script:1 too.
  EXPECT_NE(s.err.str().find("script:1: screenshot: could not write 'full-disk.png'"), std::string::npos);
}

TEST(Script, PrintLogShowsOnlyLinesWrittenSinceTheLastOne) {
  // This line is written before the harness and the runner exist, and the first print log must
  // leave it out: the log is shared by the whole process, but a session shows only what came after
  // its start.
  log::info("before the session");
  Scripted s;
  log::info("one");
  log::error("two");
  EXPECT_EQ(s.run("print log"), "log info: one\nlog error: two\n");
  EXPECT_EQ(s.run("print log"), "");
  log::info("three");
  // The second print log in the same script finds nothing new, so the line appears once.
  EXPECT_EQ(s.run("print log\nprint log"), "log info: three\n");
}

TEST(Script, TheSameScriptAndSeedGiveTheSameOutput) {
  constexpr const char* scene = R"({"objects": [{"name": "S", "components": [{"type": "Scatter"}]}]})";
  constexpr const char* script =
      "advance 0.7\ndrag Box 2,0 0.4\ndrag Box Target 0.2\nadvance 0.5\nprint object Box\n"
      "print object Mover\nprint tagged Lamp\nstore get DemoDrops int\nprint time\n";
  // Each call plays in a new harness with the given seed. S has to be printed before Demo is
  // loaded, because that load replaces the scene S lives in; the two outputs are then joined, so
  // one comparison covers the random position and the demo's timed moves.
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
  // Equal text from two separate harnesses shows that nothing carries over from the first run,
  // neither the random state nor the clock nor the drop count in the store.
  EXPECT_EQ(first, play(7));
  EXPECT_NE(first, play(8));  // the seed is what makes it repeat
}

}  // namespace
