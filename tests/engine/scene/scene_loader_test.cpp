/*
 * Loads scenes and prefabs from JSON, on disk and inline, into a real engine and checks the
 * objects, their wiring and the log lines that failures leave. Small components registered here
 * give the JSON something to fill: Probe holds fields and references, Counter receives binding
 * calls, Tint carries a number. Their describe tables supply the names that the JSON uses. Probe
 * and Counter also write to one shared list from onCreate, which shows the wake order and whether
 * references were set by then. The fixture empties that list before a test loads its first scene.
 */
#include "engine/scene/scene_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "engine/scene/prefab.h"

namespace {

using engine::Binding;
using engine::Color;
using engine::SceneObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

// The std::string around the macro is needed because two string literals cannot be joined with +.
const std::string kFixtures = std::string(CB_SOURCE_DIR) + "/tests/engine/scene/fixtures";

// onCreate calls in the order they ran, with what each saw.
std::vector<std::string>& createLog() {
  // The list is static, so it outlives a single test and keeps its entries until the fixture's
  // constructor clears it.
  static std::vector<std::string> log;
  return log;
}

enum class Mood { Calm, Busy, Sleepy };

// The three methods take no argument, an int and a string, one for each form of binding call
// tested here. Only they are described, not the fields, so a scene file cannot set hits, total or
// said: their values show calls alone.
class Counter : public engine::Behaviour {
  ENGINE_COMPONENT(Counter)
  int hits = 0;
  int total = 0;
  std::string said;
  void Hit() { ++hits; }
  void Add(int n) { total += n; }
  void Say(std::string s) { said = std::move(s); }
  void onCreate() override { createLog().push_back("Counter on " + object().path()); }
};
// A binding finds its method by the text given here, not by the C++ name. The broken-input case
// that asks for "Opne" fails because this table lacks it.
void Counter::describe(engine::TypeBuilder<Counter>& t) {
  t.method("Hit", &Counter::Hit).method("Add", &Counter::Add).method("Say", &Counter::Say);
}
ENGINE_REGISTER(Counter)

// Stands in for a sprite: something with a drawing order.
class Tint : public engine::Behaviour {
  ENGINE_COMPONENT(Tint)
  int order = 0;
};
void Tint::describe(engine::TypeBuilder<Tint>& t) { t.field("order", &Tint::order); }
ENGINE_REGISTER(Tint)

// One field of every kind the scene files fill.
class Probe : public engine::Behaviour {
  ENGINE_COMPONENT(Probe)
  bool flag = false;
  int count = 0;
  float speed = 0;
  Mood mood = Mood::Calm;
  std::string label;
  Vec2 offset;
  Vec3 point;
  Color tint;
  SceneObject target;
  Ref<Counter> counter;
  Ref<Tint> tintRef;
  Binding onDone;
  std::vector<int> steps;
  std::vector<SceneObject> spots;
  std::vector<Binding> onClick;

  // The line records what the references held at the moment of the callback. A loader that woke
  // objects before resolving references would log "sees -" and leave out the counter, even if the
  // fields were right later on.
  void onCreate() override {
    createLog().push_back("Probe on " + object().path() + " sees " + (target ? target.path() : "-") +
                          (counter ? " and a counter" : ""));
  }
};
// The strings are the keys that a component's JSON may use; the case with "sped" is refused
// because it is not among them. A field added to the class stays out of reach of scene files until
// it is added here as well.
void Probe::describe(engine::TypeBuilder<Probe>& t) {
  t.field("flag", &Probe::flag)
      .field("count", &Probe::count)
      .field("speed", &Probe::speed)
      .field("mood", &Probe::mood)
      .field("label", &Probe::label)
      .field("offset", &Probe::offset)
      .field("point", &Probe::point)
      .field("tint", &Probe::tint)
      .field("target", &Probe::target)
      .field("counter", &Probe::counter)
      .field("tintRef", &Probe::tintRef)
      .field("onDone", &Probe::onDone)
      .field("steps", &Probe::steps)
      .field("spots", &Probe::spots)
      .field("onClick", &Probe::onClick);
}
ENGINE_REGISTER(Probe)

class SceneLoading : public ::testing::Test {
 protected:
  // The engine is built first and then given a source that reads scenes from the fixtures folder.
  // The wake log has to be cleared here because an earlier test in the same process may have
  // filled it.
  SceneLoading() : e(options()) {
    engine::log::setEcho(false);
    createLog().clear();
    e.setSceneSource(std::make_unique<engine::JsonSceneSource>(kFixtures));
  }
  static engine::EngineOptions options() {
    engine::EngineOptions o;
    o.contentDir = kFixtures;
    o.rendering = false;
    return o;
  }
  // The path must name an object that has a Probe, since the result is dereferenced. The check is
  // an EXPECT because gtest's ASSERT macros return without a value and so only compile in void
  // functions.
  Probe& probeOn(std::string_view path) {
    SceneObject g = e.find(path);
    EXPECT_TRUE(g) << path;
    return *g.get<Probe>();
  }
  // Orders come back in component order, which is how the tests tell the first Tint of an object
  // from the second.
  std::vector<int> tintOrders(SceneObject g) {
    std::vector<int> out;
    for (auto& t : g.getAll<Tint>()) out.push_back(t->order);
    return out;
  }
  engine::Engine e;
};

TEST_F(SceneLoading, FillsTreesTransformsAndEveryFieldKindFromAFile) {
  ASSERT_TRUE(e.loadSceneNow("Basics"));
  EXPECT_EQ(e.sceneName(), "Basics");
  ASSERT_EQ(e.roots().size(), 2u);
  SceneObject hall = e.roots()[0], shelf = e.roots()[1];
  EXPECT_EQ(hall.name(), "Hall");
  EXPECT_EQ(hall.tag(), "Room");
  EXPECT_EQ(hall.localPosition(), Vec3(1.5f, -2, 0));
  EXPECT_EQ(hall.localRotationDegrees(), Vec3(0, 0, 90));
  EXPECT_EQ(hall.localScale(), Vec3(2, 2, 1));

  SceneObject lamp = hall.child(0);
  EXPECT_EQ(lamp.path(), "Hall/Lamp");
  EXPECT_EQ(lamp.tag(), "Light");
  EXPECT_EQ(lamp.localPosition(), Vec3(0, 1, 0.5f));
  EXPECT_EQ(lamp.localRotationDegrees(), Vec3(0, 0, 30));
  // A disabled component is still attached, so get() finds it and its fields are filled as usual.
  EXPECT_FALSE(lamp.get<Tint>()->enabled());
  EXPECT_EQ(lamp.get<Tint>()->order, 3);
  // The inactive child can be reached through its parent, while a search by name passes over it.
  SceneObject rug = hall.child(1);
  EXPECT_FALSE(rug.activeFlag());
  EXPECT_FALSE(e.find("Rug"));
  EXPECT_EQ(shelf.child(1).tag(), "B");
  EXPECT_EQ(shelf.child(1).child(0).name(), "Page");

  Probe& p = *hall.get<Probe>();
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.count, 7);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_EQ(p.mood, Mood::Sleepy);
  EXPECT_EQ(p.label, "hello");
  EXPECT_EQ(p.offset, Vec2(0.5f, -1));
  EXPECT_EQ(p.point, Vec3(1, 2, 3));
  // An 8-bit channel is divided by 255, so 128 becomes about 0.502 and not exactly one half.
  EXPECT_EQ(p.tint, (Color{1, 128 / 255.0f, 0, 1}));
  EXPECT_EQ(p.steps, (std::vector<int>{1, 2, 3}));
  // Name[1] is the second child of that name; "/Shelf" the root; the first Counter, not the Tint.
  EXPECT_EQ(p.target, shelf.child(1));
  EXPECT_EQ(p.counter, shelf.get<Counter>());
  EXPECT_EQ(p.tintRef, lamp.get<Tint>());
  // An empty reference keeps its place in the list, so the entries after it do not shift down.
  EXPECT_EQ(p.spots, (std::vector<SceneObject>{lamp, SceneObject{}, shelf}));

  // The references were in place when onCreate ran, and roots woke in file order.
  EXPECT_EQ(createLog(),
            (std::vector<std::string>{"Probe on Hall sees Shelf/Books and a counter", "Counter on Shelf"}));

  // Bindings call their methods, with their own argument.
  EXPECT_TRUE(p.onDone.call());
  // The counter started at zero and the file cannot set it, so 5, 1 and "hi" must come from onDone
  // and onClick together. A hit count of 1 also shows that no binding ran twice.
  engine::callAll(p.onClick);
  EXPECT_EQ(shelf.get<Counter>()->total, 5);
  EXPECT_EQ(shelf.get<Counter>()->hits, 1);
  EXPECT_EQ(shelf.get<Counter>()->said, "hi");
}

TEST_F(SceneLoading, PrefabInstancesTakeOverridesAndKeepTheirOwnWiring) {
  // The streamed log line is evaluated only if the assertion fails, and then gives the loader's
  // own reason.
  ASSERT_TRUE(e.loadSceneNow("Spots")) << engine::log::lines().back();
  SceneObject spot1 = e.find("Spot1"), spot2 = e.find("Spot2");
  ASSERT_TRUE(spot1 && spot2);

  // Instance keys override the prefab root's; the rest comes from the prefab.
  EXPECT_EQ(spot1.tag(), "Dust");
  EXPECT_EQ(spot2.tag(), "Water");
  EXPECT_EQ(spot1.localPosition(), Vec3(2, 0, 0));
  EXPECT_EQ(spot2.localPosition(), Vec3(-2, 0, 0));

  // "set" reached below the root: an active flag, the second Tint by "#1", the root's Probe.
  SceneObject glow1 = spot1.findChild("Glow"), glow2 = spot2.findChild("Glow");
  EXPECT_FALSE(glow1.activeFlag());
  EXPECT_TRUE(glow2.activeFlag());
  // Indexes after # start at 0, so "#1" is the second Tint: spot1 turns {1, 2} into {1, 7}. Spot2
  // still shows {1, 2}, so the override did not write into what the two instances share.
  EXPECT_EQ(tintOrders(glow1), (std::vector<int>{1, 7}));
  EXPECT_EQ(tintOrders(glow2), (std::vector<int>{1, 2}));
  EXPECT_EQ(spot1.get<Probe>()->count, 5);
  EXPECT_EQ(spot2.get<Probe>()->count, 1);

  // Extra parts are appended to the instance root only.
  EXPECT_EQ(tintOrders(spot2), (std::vector<int>{9}));
  EXPECT_TRUE(tintOrders(spot1).empty());
  ASSERT_EQ(spot2.childCount(), 3);
  EXPECT_EQ(spot2.child(2).name(), "Extra");
  EXPECT_EQ(spot1.childCount(), 2);

  // ./ paths point into each instance's own tree, nested prefabs into their own.
  for (SceneObject spot : {spot1, spot2}) {
    SCOPED_TRACE(spot.name());
    Probe& p = *spot.get<Probe>();
    EXPECT_EQ(p.target, spot.findChild("Glow"));
    EXPECT_EQ(p.tintRef, spot.findChild("Glow").get<Tint>());
    SceneObject halo = spot.findChild("Halo");
    EXPECT_EQ(halo.localPosition(), Vec3(0, 0.5f, 0));
    EXPECT_EQ(halo.get<Probe>()->label, "halo");
    // The nested Halo resolves its path from its own root, not from the spot around it, so the
    // target is the Ring beneath this halo.
    EXPECT_EQ(halo.get<Probe>()->target, halo.findChild("Ring"));
  }
  // The binding was copied with the instance, so calling it on spot1 must raise only the counter
  // of spot1.
  EXPECT_TRUE(spot1.get<Probe>()->onDone.call());
  EXPECT_EQ(spot1.get<Counter>()->hits, 1);
  EXPECT_EQ(spot2.get<Counter>()->hits, 0);

  // Scene paths reach into instances by their final names.
  EXPECT_EQ(probeOn("Board").spots, (std::vector<SceneObject>{spot1, glow2, spot2.findChild("Halo/Ring")}));
}

TEST_F(SceneLoading, PrefabTemplatesAreDormantCachedAndCopiedWithTheirWiring) {
  ASSERT_TRUE(e.loadSceneNow("Templates")) << engine::log::lines().back();
  SceneObject tmpl = probeOn("Spawner").target;
  ASSERT_TRUE(tmpl);
  EXPECT_EQ(probeOn("Spawner").spots, std::vector<SceneObject>{tmpl});
  // The template can be referenced but is not part of the scene: it is inactive, cannot be found
  // by name and is not counted among the roots, which leaves the spawner as the only one.
  EXPECT_FALSE(tmpl.activeInScene());
  EXPECT_FALSE(e.find("Spot"));
  EXPECT_EQ(e.roots().size(), 1u);
  // Only the spawner woke: a template gets no callbacks.
  EXPECT_EQ(createLog(), std::vector<std::string>{"Probe on Spawner sees Spot"});

  // A copy is live, and its references point into the copy, not into the template.
  SceneObject copy = engine::instantiatePrefab("Spot");
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy.activeInScene());
  // Copying has to remap internal references. A plain copy of the fields would leave the target on
  // the template's Glow, which is inactive.
  EXPECT_EQ(copy.get<Probe>()->target, copy.findChild("Glow"));
  EXPECT_EQ(copy.findChild("Halo").get<Probe>()->target, copy.findChild("Halo/Ring"));
  // The copy woke with its references already remapped.
  EXPECT_EQ(createLog(), (std::vector<std::string>{"Probe on Spawner sees Spot", "Probe on Spot sees Spot/Glow",
                                                   "Counter on Spot", "Probe on Spot/Halo sees Spot/Halo/Ring"}));

  // Read once per engine: the same template across loads and from code.
  EXPECT_EQ(engine::loadPrefabTemplate(e, "Spot", kFixtures), tmpl);
  ASSERT_TRUE(e.loadSceneNow("Templates"));
  // The second load replaces the spawner but gets the same template handle, so templates outlive
  // the scene that first asked for them.
  EXPECT_EQ(probeOn("Spawner").target, tmpl);
  EXPECT_TRUE(tmpl.alive());

  const std::size_t before = engine::log::count();
  // An unknown name gives an empty object and exactly one log line, so a caller has to test the
  // result before using it.
  EXPECT_FALSE(engine::instantiatePrefab("NoSuchPrefab"));
  ASSERT_EQ(engine::log::count(), before + 1);
  EXPECT_NE(engine::log::lines().back().find("unknown prefab \"NoSuchPrefab\""), std::string::npos);
}

TEST_F(SceneLoading, KeptObjectsSurviveALoadAndTheRestGo) {
  ASSERT_TRUE(
      engine::loadSceneFromText(e, R"({"objects": [{"name": "Music", "keep": true}, {"name": "Room"}]})", "First"));
  // The handles are taken before the next load so that alive() can tell afterwards which object
  // was destroyed.
  SceneObject music = e.find("Music"), room = e.find("Room");
  ASSERT_TRUE(e.loadSceneNow("Basics"));
  EXPECT_TRUE(music.alive());
  EXPECT_FALSE(room.alive());
  EXPECT_TRUE(e.find("Hall"));

  const std::size_t before = engine::log::count();
  EXPECT_FALSE(e.loadSceneNow("Missing"));
  ASSERT_EQ(engine::log::count(), before + 1);
  EXPECT_NE(engine::log::lines().back().find("scenes/Missing.json: there is no such file"), std::string::npos);
  // A load that fails leaves the current scene and its name as they were.
  EXPECT_EQ(e.sceneName(), "Basics");
}

// The process id in the folder name keeps test runs at the same time from overwriting each other's
// file.
TEST_F(SceneLoading, APrefabFileRewrittenBetweenLoadsIsReadAsItNowStands) {
  // Prefabs parsed once are kept for later loads: a rewritten file must not show its old text.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cb_prefab_rewrite_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "prefabs");
  struct Step {
    std::string prefabText;
    const char* tag;  // of the instance; nullptr: the load fails
  };
  // The steps cover the ways a kept parse could go stale: the same length with new text defeats a
  // check by size alone, a cut-off file must fail instead of showing the last good version, and a
  // repaired one must load again after that failure.
  const Step steps[] = {
      {R"({"object": {"name": "Mark", "tag": "First"}})", "First"},
      {R"({"object": {"name": "Mark", "tag": "Other"}})", "Other"},  // same length, new text
      {R"({"object": {"name": "Mark", "tag": )", nullptr},
      {R"({"object": {"name": "Mark", "tag": "First"}})", "First"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.prefabText);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(dir / "prefabs" / "Mark.json", std::ios::trunc) << step.prefabText;
    const bool loaded = engine::loadSceneFromText(e, R"({"objects": [{"prefab": "Mark"}]})", "Marked", dir.string());
    ASSERT_EQ(loaded, step.tag != nullptr);
    if (step.tag) {
      EXPECT_EQ(e.find("Mark").tag(), step.tag);
    }
  }
  std::filesystem::remove_all(dir);
}

struct BrokenCase {
  const char* what;
  std::string text;
  std::string fragment;  // of the one error line
};

// Scene text with an object "A" (a Counter and a Tint) and a Probe on "B" with the given fields.
std::string withProbe(const std::string& fields) {
  // The fields are pasted in after the type, with a comma only if there are some. The Probe is
  // component 0 of object 1, so a mistake in "speed" is reported at /objects/1/components/0/speed.
  return R"({"objects": [{"name": "A", "components": [{"type": "Counter"}, {"type": "Tint"}]}, )"
         R"({"name": "B", "components": [{"type": "Probe")" +
         (fields.empty() ? "" : ", " + fields) + "}]}]}";
}

TEST_F(SceneLoading, BrokenInputGivesOneLineAndTheSceneInPlayStays) {
  const std::vector<BrokenCase> cases = {
      {"syntax error", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}", "Bad: line 2, column 16: syntax error"},
      {"not a scene", "[1, 2]", "Bad: expected a scene {\"objects\""},
      {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "/objects/0/components/0/type: unknown component type \"Nope\""},
      {"unknown field", withProbe(R"("sped": 1)"), "/objects/1/components/0/sped: unknown field \"sped\" of Probe"},
      {"unknown object key", R"({"objects": [{"name": "A", "postion": [1, 2]}]})",
       "/objects/0/postion: unknown key \"postion\""},
      {"wrong type", withProbe(R"("speed": "fast")"), "Bad: /objects/1/components/0/speed: expected a number"},
      // An int field takes whole numbers it can hold; the rest are errors, never wrapped values.
      {"fraction in an int", withProbe(R"("count": 2.5)"), "/objects/1/components/0/count: expected an integer"},
      {"float beyond an int", withProbe(R"("count": 4.00778e19)"), "count: expected an integer"},
      {"integer beyond an int", withProbe(R"("count": 3000000000)"), "count: expected an integer"},
      {"integer beyond every int", withProbe(R"("count": 18446744073709551615)"), "count: expected an integer"},
      {"wrong transform", R"({"objects": [{"name": "A", "position": [1]}]})", "/objects/0/position: expected [x, y]"},
      {"wrong reference in a list", withProbe(R"("spots": ["A", 5])"),
       "/objects/1/components/0/spots/1: expected an object reference"},
      {"missing name", R"({"objects": [{"tag": "X"}]})", "/objects/0: missing \"name\""},
      {"dangling reference", withProbe(R"("target": "A/Nope")"),
       "/objects/1/components/0/target: no object at \"A/Nope\": \"A\" has no child \"Nope\""},
      {"component not there", withProbe(R"("counter": "B")"), "/objects/1/components/0/counter: \"B\" has no Counter"},
      {"binding to no method", withProbe(R"("onDone": {"object": "A", "behaviour": "Counter", "method": "Opne"})"),
       "/objects/1/components/0/onDone/method: Counter has no method \"Opne\""},
      {"binding argument of the wrong kind",
       withProbe(R"("onClick": [{"object": "A", "method": "Add", "arg": "two"}])"),
       "/objects/1/components/0/onClick/0/arg: expected an int"},
      {"relative path in a scene", withProbe(R"("target": "./A")"), "only works inside a prefab file"},
      {"keep below a root", R"({"objects": [{"name": "A", "children": [{"name": "B", "keep": true}]}]})",
       "/objects/0/children/0/keep: only root objects"},
      {"override matching nothing", R"({"objects": [{"prefab": "Halo", "set": [{"path": "Rong", "active": false}]}]})",
       "/objects/0/set/0/path: nothing matches \"Rong\""},
      {"override of a missing component",
       R"({"objects": [{"prefab": "Halo", "set": [{"path": ".", "components": {"Probe#1": {}}}]}]})",
       "/objects/0/set/0/components/Probe#1: \"Halo\" has no Probe#1 component"},
      {"missing prefab", R"({"objects": [{"prefab": "Nope"}]})", "/objects/0/prefab: unknown prefab \"Nope\""},
      {"prefab cycle", R"({"objects": [{"prefab": "CycleA"}]})", "prefab cycle: CycleA -> CycleB -> CycleA"},
      {"mistake inside a prefab", R"({"objects": [{"name": "X"}, {"prefab": "BadField"}]})",
       "prefabs/BadField.json: /object/components/0/speed: expected a number (in the instance at Bad: /objects/1)"},
      {"several mistakes", withProbe(R"("speed": "fast", "count": "many")"), "(and 1 more error)"},
      {"huge input", "{\"objects\": [], \"pad\": \"" + std::string(17u << 20, 'x') + "\"}", "larger than 16 MB"},
      {"deep input", std::string(100000, '['), "line 1, column 129: nested deeper than 128 levels"},
  };

  // A good scene has to be in play first, as the loop checks after each failure that its name and
  // its object are still there.
  ASSERT_TRUE(engine::loadSceneFromText(e, R"({"objects": [{"name": "Keeper"}]})", "Good"));
  SceneObject keeper = e.find("Keeper");
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = engine::log::count();
    EXPECT_FALSE(engine::loadSceneFromText(e, c.text, "Bad", kFixtures));
    auto lines = engine::log::since(before);
    // This is an ASSERT because the next line indexes the first entry. Several mistakes in one
    // input still give a single line, which ends with the number of further errors.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.fragment), std::string::npos) << lines[0];
    EXPECT_EQ(e.sceneName(), "Good");
    EXPECT_TRUE(keeper.alive());
  }
}

}  // namespace
