// Objects: liveness, hierarchy, transforms, finding, copying and scene changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "tests/engine/core/recorder.h"

using namespace engine;
using testing_support::journal;
using testing_support::Recorder;

namespace {

// These tests check what handles to objects and behaviours promise: they read as absent once their
// target is gone, and using them then raises EngineError. Further tests cover the hierarchy and
// its transforms, searches, copies, and delayed destruction. The scene tests plug a SceneSource
// into the engine that builds scenes in code, then follow which objects survive a load. Each test
// makes its own Engine, but the journal and log are shared with other tests, so they are cleared
// or measured from a starting count where they matter.
constexpr double kFrame = 1.0 / 60.0;

// Compares each axis on its own with a tolerance, since rotations leave small rounding errors in
// the floats.
void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class Linker : public Behaviour {
  ENGINE_COMPONENT(Linker)
  SceneObject other;
  Ref<Recorder> recorder;
  float speed = 0;
  int runtimeOnly = 0;  // not described: copies start with the default
};
// Only the fields named here are carried over by instantiate(), and the two handles among them are
// remapped when they point inside the copied tree.
void Linker::describe(TypeBuilder<Linker>& t) {
  t.field("other", &Linker::other).field("recorder", &Linker::recorder).field("speed", &Linker::speed);
}
ENGINE_REGISTER(Linker)

TEST(Objects, DestroyedHandlesReadAsAbsentAndRaiseOnUse) {
  Engine e;
  auto g = e.createObject("A");
  auto r = g.add<Recorder>();
  // Unlike destroy(), this takes effect at once, so no step is needed before the checks.
  e.destroyNow(g);
  EXPECT_FALSE(g.alive());
  EXPECT_FALSE(static_cast<bool>(g));
  EXPECT_FALSE(r.alive());
  EXPECT_THROW((void)g.name(), EngineError);
  EXPECT_THROW((void)g.position(), EngineError);
  EXPECT_THROW(r->Ping(), EngineError);
  // A handle that never pointed at anything raises in the same way as one whose object was
  // destroyed.
  EXPECT_THROW((void)SceneObject().name(), EngineError);
  // A new object in the freed slot does not revive the old handle.
  auto h = e.createObject("B");
  // The index is reused, so it cannot identify an object by itself. The id of a dead handle can
  // still be read.
  EXPECT_EQ(h.id().index, g.id().index);
  EXPECT_FALSE(g.alive());
}

TEST(Objects, HandlesFromAnEarlierEngineReadAsAbsent) {
  SceneObject old;
  Ref<Recorder> oldRecorder;
  {
    // The block ends the first engine before the second is built, while both handles live on
    // outside it.
    Engine first;
    old = first.createObject("Old");
    oldRecorder = old.add<Recorder>();
  }
  Engine second;
  auto fresh = second.createObject("Fresh");  // takes the same slot
  auto freshRecorder = fresh.add<Recorder>();
  EXPECT_EQ(fresh.id().index, old.id().index);
  EXPECT_FALSE(old.alive());
  EXPECT_FALSE(oldRecorder.alive());
  EXPECT_TRUE(freshRecorder.alive());
}

TEST(Objects, ChildIndexOutOfRangeRaises) {
  Engine e;
  auto p = e.createObject("P");
  e.createObject("C0", p);
  EXPECT_EQ(p.child(0).name(), "C0");
  // P has one child, so 0 is the only valid index. Others raise instead of giving back an absent
  // handle.
  EXPECT_THROW(p.child(1), EngineError);
  EXPECT_THROW(p.child(-1), EngineError);
}

TEST(Objects, ReparentingKeepsTheWorldPose) {
  Engine e;
  auto p = e.createObject("P");
  p.setPosition({2, 1, 0});
  p.setLocalRotationDegrees({0, 0, 90});
  p.setLocalScale({2, 2, 1});
  auto c = e.createObject("C");
  c.setPosition({3, 3, 0});
  c.setParent(p);
  expectNear(c.position(), {3, 3, 0});
  // (1, 2) from the parent, rotated back by 90 degrees and halved: (1, -0.5)
  expectNear(c.localPosition(), {1, -0.5f, 0});
  // The parent scales by 2, so the child's local scale must have become 0.5 to keep the world
  // scale at 1.
  expectNear(c.worldScale(), {1, 1, 1});
  // An empty handle as parent makes the object a root again.
  c.setParent(SceneObject{}, true);
  expectNear(c.position(), {3, 3, 0});
  // Without keeping the world pose the local pose stays.
  c.setLocalPosition({1, 0, 0});
  c.setParent(p, false);
  // The local (1, 0) is doubled to (2, 0), turned by 90 degrees to (0, 2) and moved by the
  // parent's (2, 1), giving (2, 3).
  expectNear(c.position(), {2, 3, 0});
  EXPECT_THROW(p.setParent(c), EngineError) << "a cycle";
}

TEST(Objects, WorldRotationAndEulerAnglesRoundTrip) {
  Engine e;
  auto p = e.createObject("P");
  p.setLocalRotationDegrees({0, 0, 30});
  auto c = e.createObject("C", p);
  c.setLocalRotationDegrees({0, 0, 45});
  EXPECT_NEAR(c.rotationDegrees().z, 75, 1e-3);
  c.setRotationDegrees({0, 0, 10});
  // A world angle of 10 under a parent at 30 needs a local angle of -20, which is read back as
  // 340.
  EXPECT_NEAR(c.localRotationDegrees().z, 340, 1e-3);
  p.setLocalRotationDegrees({0, 180, 0});  // a flip about y mirrors children in x
  c.setLocalPosition({1, 0, 0});
  expectNear(c.position(), {-1, 0, 0});
}

TEST(Objects, FindingByNamePathAndTagSeesActiveObjectsInSceneOrder) {
  Engine e;
  auto a = e.createObject("A");
  auto b = e.createObject("B", a);
  auto c1 = e.createObject("C", b);
  auto c2 = e.createObject("C");
  c1.setTag("Dust");
  c2.setTag("Dust");
  // Two objects are called C. The one inside A's tree is found first, because A comes before the
  // root C in the scene.
  EXPECT_EQ(e.find("C"), c1);
  EXPECT_EQ(e.find("A/B/C"), c1);
  EXPECT_EQ(e.find("/A/B"), b);
  EXPECT_FALSE(e.find("B/C")) << "a path starts at a root";
  EXPECT_EQ(e.findWithTag("Dust"), c1);
  EXPECT_EQ(e.findAllWithTag("Dust"), (std::vector<SceneObject>{c1, c2}));
  // C1 keeps its own flag but is now inactive through its parent, so searches on the engine pass
  // over it and reach c2.
  b.setActive(false);
  EXPECT_EQ(e.find("C"), c2);
  EXPECT_FALSE(e.find("A/B/C"));
  EXPECT_EQ(e.findAllWithTag("Dust"), (std::vector<SceneObject>{c2}));
  EXPECT_EQ(a.findChild("B/C"), c1) << "children are found even when inactive";
  EXPECT_EQ(c1.path(), "A/B/C");
}

TEST(Objects, SiblingOrder) {
  Engine e;
  auto p = e.createObject("P");
  auto x = e.createObject("X", p);
  auto y = e.createObject("Y", p);
  auto z = e.createObject("Z", p);
  // The order becomes Z, X, Y, which pushes Y to index 2. Moving X last then gives Z, Y, X.
  z.setSiblingIndex(0);
  EXPECT_EQ(p.child(0), z);
  EXPECT_EQ(y.siblingIndex(), 2);
  x.setAsLastSibling();
  EXPECT_EQ(p.child(2), x);
}

TEST(Objects, CopiesTakeDescribedFieldsAndPointIntoTheCopy) {
  Engine e;
  // There is no fixture here to empty the shared journal, and the count of "r.create" at the end
  // depends on a clean start.
  journal().clear();
  auto outside = e.createObject("Outside");
  auto root = e.createObject("Root");
  root.setPosition({1, 2, 0});
  auto kid = e.createObject("Kid", root);
  auto rec = kid.add<Recorder>();
  auto link = root.add<Linker>();
  link->other = kid;
  link->recorder = rec;
  link->speed = 3;
  link->runtimeOnly = 7;
  auto linkOut = kid.add<Linker>();
  linkOut->other = outside;

  auto copy = e.instantiate(root);
  expectNear(copy.position(), {1, 2, 0});
  auto copyLink = copy.get<Linker>();
  ASSERT_TRUE(copyLink);
  EXPECT_EQ(copyLink->speed, 3);
  EXPECT_EQ(copyLink->runtimeOnly, 0);
  EXPECT_EQ(copyLink->other, copy.child(0)) << "internal reference remapped";
  // The behaviour addresses are compared, to show that the reference leads to the copy's own
  // Recorder and not to the original.
  EXPECT_EQ(copyLink->recorder.get(), copy.child(0).get<Recorder>().get());
  EXPECT_EQ(copy.child(0).get<Linker>()->other, outside) << "outside reference kept";
  // One creation for the original and one for the copy, which goes through the callback like any
  // new behaviour.
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.create"), 2);
}

TEST(Objects, DelayedDestructionWaitsInGameTime) {
  Engine e;
  auto g = e.createObject("A");
  e.destroy(g, 0.5f);
  // 29 frames make about 0.483 s of game time, just short of the 0.5 s delay.
  for (int i = 0; i < 29; ++i) e.step(kFrame);
  EXPECT_TRUE(g.alive());
  e.setTimeScale(0);
  for (int i = 0; i < 30; ++i) e.step(kFrame);
  EXPECT_TRUE(g.alive()) << "frozen at time scale 0";
  e.setTimeScale(1);
  e.step(kFrame);
  // The first of these two steps lands at about 0.5 s, where rounding could decide either way. The
  // second is clearly past it.
  e.step(kFrame);
  EXPECT_FALSE(g.alive());
}

// A scene source that builds scenes by code.
class CodeScenes : public SceneSource {
 public:
  struct Prepared : PreparedScene {
    std::string name;
    void instantiate(Engine& e) override {
      // The object is made dormant and woken only after its label is set, so it is complete before
      // it starts to run.
      auto g = e.createDormant(name + "Root");
      auto r = g.add<Recorder>();
      r->label = name;
      e.wake(g);
    }
  };
  // Returns null and fills error when the scene cannot be prepared. Nothing in the engine has been
  // touched at that point, so the running scene can stay; building is left to instantiate().
  std::unique_ptr<PreparedScene> prepare(std::string_view name, std::string& error) override {
    if (name == "Broken") {
      error = "broken on purpose";
      return nullptr;
    }
    auto p = std::make_unique<Prepared>();
    p->name = std::string(name);
    return p;
  }
};

TEST(Scenes, LoadsReplaceTheSceneExceptKeptObjects) {
  log::setEcho(false);
  Engine e;
  e.setSceneSource(std::make_unique<CodeScenes>());
  ASSERT_TRUE(e.loadSceneNow("One"));
  EXPECT_EQ(e.sceneName(), "One");
  auto oneRoot = e.find("OneRoot");
  auto kept = e.createObject("Kept");
  auto keptChild = e.createObject("KeptChild", kept);
  e.keepAcrossLoads(keptChild);  // keeps its whole root
  // Lets about half a second pass, so that the later check for zero time since the load can tell a
  // reset from a clock that never moved.
  for (int i = 0; i < 30; ++i) e.step(kFrame);
  e.loadScene("Two");
  EXPECT_EQ(e.sceneName(), "One") << "a load asked for during a frame happens at its end";
  e.step(kFrame);
  EXPECT_EQ(e.sceneName(), "Two");
  EXPECT_FALSE(oneRoot.alive());
  EXPECT_TRUE(kept.alive());
  EXPECT_TRUE(keptChild.alive());
  EXPECT_TRUE(e.find("TwoRoot"));
  EXPECT_NEAR(e.time().timeSinceSceneLoad(), 0, 1e-9);

  // The log is not cleared in this test, so the failed load is measured as one line more than
  // before.
  std::size_t before = log::count();
  e.loadScene("Broken");
  e.step(kFrame);
  EXPECT_EQ(e.sceneName(), "Two");
  EXPECT_TRUE(e.find("TwoRoot")) << "a failed load keeps the scene running";
  ASSERT_EQ(log::count(), before + 1);
  EXPECT_NE(log::lines().back().find("broken on purpose"), std::string::npos);
  log::setEcho(true);
}

// A callback that loads a scene at once frees behaviours the frame walk has still to visit; the
// behaviours that stay (kept across loads) must still get exactly one call each in that frame.
TEST(Scenes, LoadingNowFromAnEveryFrameCallbackKeepsTheFrameWalkWhole) {
  struct Loader : Behaviour {
    // Borrows the TypeInfo of Recorder, whose callbacks include the frame callback.
    const TypeInfo& type() const override { return Recorder::staticType(); }
    bool armed = false;
    void onFrame() override {
      if (armed) Engine::current().loadSceneNow("Two");
    }
  };
  log::setEcho(false);
  Engine e;
  e.setSceneSource(std::make_unique<CodeScenes>());
  auto loaderObject = e.createObject("Loader");
  auto loader = std::make_unique<Loader>();
  // Ownership moves to the engine below, so this pointer is the only way left to arm the loader.
  // Loader is not kept across loads, so the pointer must not be used after the step that loads.
  Loader* raw = loader.get();
  e.addComponent(loaderObject.id(), std::move(loader));
  auto doomed = e.createObject("Doomed");
  doomed.add<Recorder>()->label = "doomed";
  // Enabled after Loader and Doomed, so when the load happens the walk has a freed behaviour
  // directly ahead and the two kept ones behind it.
  for (const char* name : {"k1", "k2"}) {
    auto kept = e.createObject(name);
    kept.add<Recorder>()->label = name;
    e.keepAcrossLoads(kept);
  }
  // A plain frame with the loader unarmed, so that the kept behaviours are already running when
  // the load comes.
  e.step(kFrame);
  journal().clear();
  raw->armed = true;
  e.step(kFrame);
  EXPECT_EQ(e.sceneName(), "Two");
  EXPECT_FALSE(doomed.alive());
  auto frames = [](const std::string& label) {
    return std::count(journal().begin(), journal().end(), label + ".frame");
  };
  EXPECT_EQ(frames("k1"), 1);
  EXPECT_EQ(frames("k2"), 1);
  EXPECT_EQ(frames("doomed"), 0);
  journal().clear();
  // The loader went away with the old scene, so this frame loads nothing and shows the rebuilt
  // walk at rest.
  e.step(kFrame);
  EXPECT_EQ(frames("k1"), 1);
  EXPECT_EQ(frames("k2"), 1);
  EXPECT_EQ(frames("Two"), 1) << "the new scene's behaviours join at the next frame";
  log::setEcho(true);
}

}  // namespace
