// Box colliders, bodies and trigger contacts: the callbacks a behaviour sees, exact overlap,
// which pairs may touch, contacts ended early, simulated bodies and pointer picking.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/registry_impl.h"
#include "engine/render/camera.h"
#include "engine/input/input.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"

namespace physics_test {

using namespace engine;
using Lines = std::vector<std::string>;

constexpr double kStep = 0.02;  // one frame = one physics step

// What a step writes when the pair (a, b) begins: both begins, then both stays.
Lines began(const std::string& a, const std::string& b) {
  return {a + ".Begin:" + b, b + ".Begin:" + a, a + ".Stay:" + b, b + ".Stay:" + a};
}

Lines& journal() {
  static Lines lines;
  return lines;
}

// Writes every trigger and pointer callback as "<label>.<Kind>:<other object>"; `hook` runs
// after the line is written, so a test can act from inside a callback.
class Recorder : public Behaviour {
  ENGINE_COMPONENT(Recorder)
  std::string label;
  std::function<void(const std::string& kind, BoxCollider& other)> hook;
  bool throwOnBegin = false;

  void note(const std::string& kind, BoxCollider& other) {
    journal().push_back(label + "." + kind + ":" + other.object().name());
    if (hook) hook(kind, other);
  }
  void onTriggerBegin(BoxCollider& other) override {
    note("Begin", other);
    if (throwOnBegin) throw std::runtime_error("boom");
  }
  void onTriggerStay(BoxCollider& other) override { note("Stay", other); }
  void onTriggerEnd(BoxCollider& other) override { note("End", other); }
  void onPointerPressed() override { journal().push_back(label + ".Pressed"); }
};
void Recorder::describe(TypeBuilder<Recorder>&) {}
ENGINE_REGISTER(Recorder)

// Takes stays only.
class StayCounter : public Behaviour {
  ENGINE_COMPONENT(StayCounter)
  int stays = 0;
  void onTriggerStay(BoxCollider&) override { ++stays; }
};
void StayCounter::describe(TypeBuilder<StayCounter>&) {}
ENGINE_REGISTER(StayCounter)

struct Physics2D : ::testing::Test {
  void SetUp() override {
    log::setEcho(false);
    log::clear();
    journal().clear();
  }
  void TearDown() override { log::setEcho(true); }

  // A box named `name` at `pos` with a recording behaviour; `moving` adds a kinematic body.
  SceneObject box(const std::string& name, Vec2 pos, bool moving, Vec2 size = {1, 1}) {
    SceneObject g = e.createObject(name);
    g.setPosition({pos.x, pos.y, 0});
    g.add<BoxCollider>()->setSize(size);
    if (moving) g.add<Body2D>()->setKinematic(true);
    g.add<Recorder>()->label = name;
    return g;
  }
  // Steps once and returns what the callbacks wrote during the step.
  Lines step() {
    journal().clear();
    e.step(kStep);
    return journal();
  }
  Physics& physics() { return *Physics::of(e); }

  Engine e;
};

TEST_F(Physics2D, AMoverCrossingAStaticBoxBeginsStaysAndEndsOnBothSides) {
  box("Rug", {0, 0}, false);
  SceneObject mop = box("Mop", {-3, 0}, true);
  std::vector<Lines> seen;
  for (float x : {-3.0f, -1.5f, -0.5f, 0.0f, 0.5f, 1.5f, 3.0f}) {
    mop.setPosition({x, 0, 0});
    seen.push_back(step());
  }
  const Lines stays = {"Rug.Stay:Mop", "Mop.Stay:Rug"};
  EXPECT_EQ(seen, (std::vector<Lines>{
                      {},
                      {},
                      began("Rug", "Mop"),
                      stays,
                      stays,
                      {"Rug.End:Mop", "Mop.End:Rug"},
                      {},
                  }));
  EXPECT_EQ(physics().contactCount(), 0u);
}

TEST_F(Physics2D, PairsGoInTheOrderTheyBeganAndNewPairsByEnableOrder) {
  box("Left", {-0.6f, 0}, false);
  box("Right", {0.6f, 0}, false);
  SceneObject mop = box("Mop", {5, 0}, true);
  step();
  mop.setPosition({0, 0, 0});  // now on both at once
  EXPECT_EQ(step(), (Lines{"Left.Begin:Mop", "Mop.Begin:Left", "Right.Begin:Mop", "Mop.Begin:Right",
                           "Left.Stay:Mop", "Mop.Stay:Left", "Right.Stay:Mop", "Mop.Stay:Right"}));
}

TEST_F(Physics2D, TwoMoversMeetingInOneStepBeginOnce) {
  SceneObject left = box("Left", {-2, 0}, true);
  SceneObject right = box("Right", {2, 0}, true);
  step();
  left.setPosition({-0.3f, 0, 0});
  right.setPosition({0.3f, 0, 0});
  EXPECT_EQ(step(), began("Left", "Right"));
}

// Many small moves and turns, a static box jumping about now and then, layers that keep two
// movers apart: every step the callbacks must tell exactly the pairs a plain all-pairs test finds.
TEST_F(Physics2D, ContactsMatchAnAllPairsCheckStepByStep) {
  std::vector<SceneObject> all;
  for (int i = 0; i < 36; ++i) all.push_back(box("S" + std::to_string(i), {i % 6 - 2.5f, i / 6 - 2.5f}, false, {0.6f, 0.6f}));
  const int statics = static_cast<int>(all.size());
  all.push_back(box("M0", {0, 0}, true, {0.5f, 0.5f}));
  all.push_back(box("M1", {0, 0}, true, {0.8f, 0.3f}));
  all.push_back(box("M2", {0, 0}, true, {0.4f, 0.4f}));
  // M0 and M1 glide on layer 1 and pass through each other; every 10th step M2 jumps to where
  // M0 was two steps before, and every 20th a static box jumps next to M1.
  physics().setLayersCollide(1, 1, false);
  all[statics].get<BoxCollider>()->setLayer(1);
  all[statics + 1].get<BoxCollider>()->setLayer(1);
  all[statics + 2].get<BoxCollider>()->setLayer(2);
  auto layerOf = [&](int i) { return all[i].get<BoxCollider>()->layer(); };

  std::set<std::string> current;  // "<self>:<other>" as the callbacks tell it
  for (int k = 0; k < 300; ++k) {
    auto path = [](int m, int step) {
      const float phase = 2.1f * static_cast<float>(m), t = static_cast<float>(step);
      return Vec3{2.8f * std::sin(0.008f * t + phase), 2.8f * std::cos(0.006f * t + phase), 0};
    };
    all[statics].setPosition(path(0, k));
    all[statics + 1].setPosition(path(1, k));
    all[statics + 1].setRotationDegrees({0, 0, 7.0f * static_cast<float>(k)});
    if (k % 10 == 0) {
      all[statics + 2].setPosition(path(0, k - 2));
      all[statics + 2].setRotationDegrees({0, 0, 13.0f * static_cast<float>(k)});
    }
    if (k % 20 == 5) all[k / 20 % statics].setPosition(path(1, k) + Vec3{0.2f, 0, 0});
    std::set<std::string> stays;
    for (const std::string& line : step()) {
      const auto dot = line.find('.'), colon = line.find(':');
      const std::string pair = line.substr(0, dot) + line.substr(colon);
      const std::string kind = line.substr(dot + 1, colon - dot - 1);
      if (kind == "Begin") {
        EXPECT_TRUE(current.insert(pair).second) << "step " << k << " " << line;
      } else if (kind == "End") {
        EXPECT_EQ(current.erase(pair), 1u) << "step " << k << " " << line;
      } else {
        stays.insert(pair);
      }
    }
    std::set<std::string> expected;
    for (int i = statics; i < static_cast<int>(all.size()); ++i)
      for (int j = 0; j < static_cast<int>(all.size()); ++j)
        if (i != j && physics().layersCollide(layerOf(i), layerOf(j)) &&
            all[i].get<BoxCollider>()->overlaps(*all[j].get<BoxCollider>())) {
          expected.insert(all[i].name() + ":" + all[j].name());
          expected.insert(all[j].name() + ":" + all[i].name());
        }
    ASSERT_EQ(current, expected) << "step " << k;
    ASSERT_EQ(stays, expected) << "step " << k;
  }
}

// The physics library's polygons carry a skin of about a pixel; contacts here must not.
TEST_F(Physics2D, OverlapIsExactWithPositiveArea) {
  struct Case {
    const char* what;
    Vec2 pos;
    float turnDegrees;
    Vec2 size, offset;
    float scale;
    bool overlapping;
  };
  const Case cases[] = {
      {"half a pixel apart", {1.005f, 0}, 0, {1, 1}, {0, 0}, 1, false},
      {"edges touching", {1.0f, 0}, 0, {1, 1}, {0, 0}, 1, false},
      {"half a pixel deep", {0.995f, 0}, 0, {1, 1}, {0, 0}, 1, true},
      {"turned 45, only the bounds meet", {1.0f, 1.0f}, 45, {1, 1}, {0, 0}, 1, false},
      {"turned 45, corner inside", {0.8f, 0.8f}, 45, {1, 1}, {0, 0}, 1, true},
      {"turned 90, a bar standing up", {0, 1.2f}, 90, {3, 0.2f}, {0, 0}, 1, true},
      {"lying bar the same place", {0, 1.2f}, 0, {3, 0.2f}, {0, 0}, 1, false},
      {"offset scaled with the object", {-2.5f, 0}, 0, {1, 1}, {0.55f, 0}, 2, true},
      {"no area", {0, 0}, 0, {0, 1}, {0, 0}, 1, false},
  };
  SceneObject rug = box("Rug", {0, 0}, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject g = box("Mop", c.pos, true, c.size);
    g.setRotationDegrees({0, 0, c.turnDegrees});
    g.setLocalScale({c.scale, c.scale, 1});
    g.get<BoxCollider>()->setOffset(c.offset);
    EXPECT_EQ(g.get<BoxCollider>()->overlaps(*rug.get<BoxCollider>()), c.overlapping);
    step();
    EXPECT_EQ(physics().contactCount(), c.overlapping ? 1u : 0u);
    e.destroyNow(g);
  }
}

TEST_F(Physics2D, OnlyPairsWithATriggerABodyAndCollidingLayersTouch) {
  struct Case {
    const char* what;
    bool bodyA, triggerA, triggerB;
    int layerA, layerB;
    bool touching;
  };
  const Case cases[] = {
      {"two static triggers", false, true, true, 0, 0, false},
      {"body trigger on static trigger", true, true, true, 0, 0, true},
      {"solid body on static trigger", true, false, true, 0, 0, true},
      {"two solids", true, false, false, 0, 0, false},
      {"layers told apart", true, true, true, 1, 2, false},
      {"same layer, other pair told apart", true, true, true, 1, 1, true},
  };
  physics().setLayersCollide(1, 2, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject a = box("A", {0, 0}, c.bodyA);
    SceneObject b = box("B", {0.5f, 0}, false);
    a.get<BoxCollider>()->setTrigger(c.triggerA);
    b.get<BoxCollider>()->setTrigger(c.triggerB);
    a.get<BoxCollider>()->setLayer(c.layerA);
    b.get<BoxCollider>()->setLayer(c.layerB);
    EXPECT_EQ(!step().empty(), c.touching);
    e.destroyNow(a);
    e.destroyNow(b);
  }
  EXPECT_FALSE(physics().layersCollide(2, 1));
  EXPECT_TRUE(physics().layersCollide(1, 1));
}

TEST_F(Physics2D, ChangesTakeEffectAtTheNextStep) {
  SceneObject rug = box("Rug", {0, 0}, false);
  SceneObject mop = box("Mop", {2, 0}, true);
  step();
  auto collider = mop.get<BoxCollider>();
  collider->setSize({3.2f, 1});
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(step(), began("Rug", "Mop"));
  collider->setOffset({2, 0});
  EXPECT_EQ(step(), (Lines{"Rug.End:Mop", "Mop.End:Rug"}));
  // A second object with a body makes a static collider take part; removing it ends the pair.
  SceneObject other = box("Other", {0.5f, 0}, false);
  EXPECT_TRUE(step().empty());  // two static colliders
  other.add<Body2D>()->setKinematic(true);
  EXPECT_EQ(step(), began("Rug", "Other"));
  other.remove<Body2D>();
  EXPECT_EQ(step(), (Lines{"Rug.End:Other", "Other.End:Rug"}));
  (void)rug;
}

// Stays are walked only while some live behaviour takes them; one enabled on a pair that already
// overlaps hears of it from the next step, as long as it stays enabled.
TEST_F(Physics2D, StaysReachABehaviourThatTakesThemFromTheStepAfterItIsEnabled) {
  SceneObject rug = e.createObject("Rug");
  rug.add<BoxCollider>();
  SceneObject mop = e.createObject("Mop");
  mop.add<BoxCollider>();
  mop.add<Body2D>()->setKinematic(true);
  step();
  step();
  EXPECT_EQ(physics().contactCount(), 1u);
  auto counter = rug.add<StayCounter>();
  step();
  EXPECT_EQ(counter->stays, 1);
  counter->setEnabled(false);
  step();
  EXPECT_EQ(counter->stays, 1);
  counter->setEnabled(true);
  step();
  step();
  EXPECT_EQ(counter->stays, 3);
}

// What each side hears when a contact is cut short, at once, and what happens at the next step.
TEST_F(Physics2D, CuttingAContactShortEndsItAtOnce) {
  struct Case {
    const char* what;
    std::function<void(SceneObject rug, SceneObject mop)> act;
    Lines atOnce, nextStep;
  };
  const Case cases[] = {
      {"collider disabled: both sides", [](SceneObject, SceneObject mop) { mop.get<BoxCollider>()->setEnabled(false); },
       {"Rug.End:Mop", "Mop.End:Rug"}, {}},
      {"collider removed: both sides", [](SceneObject, SceneObject mop) { mop.remove<BoxCollider>(); },
       {"Rug.End:Mop", "Mop.End:Rug"}, {}},
      {"object deactivated: the other side", [](SceneObject, SceneObject mop) { mop.setActive(false); },
       {"Rug.End:Mop"}, {}},
      {"object destroyed now: the other side", [](SceneObject, SceneObject mop) { Engine::current().destroyNow(mop); },
       {"Rug.End:Mop"}, {}},
      {"static side destroyed: the mover", [](SceneObject rug, SceneObject) { Engine::current().destroyNow(rug); },
       {"Mop.End:Rug"}, {}},
      {"behaviour disabled: only its own callbacks stop",
       [](SceneObject, SceneObject mop) { mop.get<Recorder>()->setEnabled(false); }, {}, {"Rug.Stay:Mop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject rug = box("Rug", {0, 0}, false);
    SceneObject mop = box("Mop", {0.5f, 0}, true);
    step();
    journal().clear();
    c.act(rug, mop);
    EXPECT_EQ(journal(), c.atOnce);
    EXPECT_EQ(step(), c.nextStep);
    for (SceneObject g : {rug, mop})
      if (g) e.destroyNow(g);
  }
}

TEST_F(Physics2D, AColliderEnabledAgainWhileOverlappingBeginsAgain) {
  box("Rug", {0, 0}, false);
  SceneObject mop = box("Mop", {0.5f, 0}, true);
  step();
  mop.setActive(false);
  mop.setActive(true);
  EXPECT_EQ(step(), began("Rug", "Mop"));
}

TEST_F(Physics2D, CallbacksMayDestroyAndDisableMidDispatch) {
  // Mop touches three spots; the first spot's begin destroys the second spot and disables the
  // third's collider. Nothing may reach a destroyed object, and the rest still goes out.
  SceneObject a = box("A", {-0.3f, 0}, false, {0.4f, 0.4f});
  SceneObject b = box("B", {0, 0}, false, {0.4f, 0.4f});
  SceneObject c = box("C", {0.3f, 0}, false, {0.4f, 0.4f});
  SceneObject mop = box("Mop", {5, 0}, true);
  a.get<Recorder>()->hook = [b, c](const std::string& kind, BoxCollider&) {
    if (kind != "Begin") return;
    Engine::current().destroyNow(b);
    c.get<BoxCollider>()->setEnabled(false);
  };
  step();
  mop.setPosition({0, 0, 0});
  EXPECT_EQ(step(), began("A", "Mop"));
  EXPECT_EQ(log::count(), 0u);
  EXPECT_EQ(physics().contactCount(), 1u);
}

TEST_F(Physics2D, AFailingCallbackIsLoggedAndTheRestGoOn) {
  SceneObject rug = box("Rug", {0, 0}, false);
  rug.get<Recorder>()->throwOnBegin = true;
  box("Mop", {0.5f, 0}, true);
  EXPECT_EQ(step(), (Lines{"Rug.Begin:Mop", "Mop.Begin:Rug", "Rug.Stay:Mop", "Mop.Stay:Rug"}));
  ASSERT_EQ(log::count(), 1u);
  EXPECT_EQ(log::lines()[0], "error: Recorder.onTriggerBegin on Rug: boom");
}

TEST_F(Physics2D, BodiesFallMoveAndTeleport) {
  struct Case {
    const char* what;
    float gravityScale;
    bool kinematic;
    Vec2 velocity;
    Vec2 after1s;
  };
  // One second of 0.02 s steps; the integrator lands slightly past the exact 4.905 of a fall.
  const Case cases[] = {
      {"falls with gravity", 1, false, {0, 0}, {0, -5.003f}},
      {"floats with gravity scale 0", 0, false, {0, 0}, {0, 0}},
      {"kinematic moves by its velocity only", 1, true, {1, 0}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject g = e.createObject("Ball");
    g.setPosition({0, 0, 3});
    auto body = g.add<Body2D>();
    body->setGravityScale(c.gravityScale);
    body->setKinematic(c.kinematic);
    body->setVelocity(c.velocity);
    for (int i = 0; i < 50; ++i) e.step(kStep);
    EXPECT_NEAR(g.position().x, c.after1s.x, 0.01f);
    EXPECT_NEAR(g.position().y, c.after1s.y, 0.01f);
    EXPECT_EQ(g.position().z, 3);
    e.destroyNow(g);
  }

  // Dragging: the transform set between steps is where the body goes on from.
  SceneObject ball = e.createObject("Ball");
  auto body = ball.add<Body2D>();
  for (int i = 0; i < 10; ++i) e.step(kStep);
  EXPECT_LT(body->velocity().y, -1.5f);
  ball.setPosition({4, 2, 0});
  e.step(kStep);
  EXPECT_NEAR(ball.position().x, 4, 1e-5);
  EXPECT_NEAR(ball.position().y, 2, 0.1f);
  EXPECT_LT(ball.position().y, 2);
}

TEST_F(Physics2D, AFallingTriggerBeginsOnTheStepItReachesTheSpot) {
  box("Spot", {0, 0}, false);
  SceneObject drop = box("Drop", {0, 1.2f}, false, {1, 0.2f});
  drop.add<Body2D>();
  int steps = 0;
  Lines seen;
  while (seen.empty() && steps < 100) {
    seen = step();
    ++steps;
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen, began("Spot", "Drop"));
  // Its bottom edge (y - 0.1) is below the spot's top (0.5) now, and was not a step earlier.
  const float y = drop.position().y;
  const float vy = drop.get<Body2D>()->velocity().y;
  EXPECT_LT(y - 0.1f, 0.5f);
  EXPECT_GE(y - 0.1f - vy * static_cast<float>(kStep), 0.5f);
}

TEST_F(Physics2D, ASolidBodyComesToRestOnASolidFloor) {
  SceneObject floor = box("Floor", {0, -1}, false, {10, 1});
  floor.get<BoxCollider>()->setTrigger(false);
  SceneObject crate = box("Crate", {0, 2}, false);
  crate.get<BoxCollider>()->setTrigger(false);
  crate.add<Body2D>();
  for (int i = 0; i < 150; ++i) e.step(kStep);
  EXPECT_NEAR(crate.position().y, 0.0f, 0.03f);  // floor top at -0.5, half a crate above it
  EXPECT_TRUE(journal().empty());                // solid pairs give no trigger callbacks
}

TEST_F(Physics2D, ObjectsAtReadsTheTransformsAsTheyAreNow) {
  SceneObject a = box("A", {0, 0}, false);
  SceneObject b = box("B", {0.5f, 0}, false);
  box("Off", {0.25f, 0}, false).get<BoxCollider>()->setEnabled(false);
  EXPECT_EQ(physics().objectsAt({0.25f, 0}), (std::vector<ObjectId>{a.id(), b.id()}));
  EXPECT_EQ(physics().objectsAt({1.0f, 0.5f}), (std::vector<ObjectId>{b.id()}));  // a corner counts
  b.setPosition({5, 5, 0});  // no step in between
  EXPECT_EQ(physics().objectsAt({5, 5}), (std::vector<ObjectId>{b.id()}));
  EXPECT_TRUE(physics().objectsAt({3, 3}).empty());
}

TEST_F(Physics2D, APressOverAColliderReachesItsBehaviourThroughInput) {
  SceneObject cam = e.createObject("Camera");
  cam.setTag("MainCamera");
  cam.setPosition({0, 0, -10});
  cam.add<Camera>();
  box("Tile", {2, 1}, false);  // 100 px a unit from the screen centre (640, 360)
  Input::of(e).pointerDown({640, 360});
  e.step(1.0 / 60);
  Input::of(e).pointerUp({640, 360});
  Input::of(e).pointerDown({840, 460});
  e.step(1.0 / 60);
  EXPECT_EQ(journal(), (Lines{"Tile.Pressed"}));
}

TEST_F(Physics2D, CopiesAndSceneDataKeepColliderAndBodySettings) {
  SceneObject g = box("Tool", {1, 2}, false, {2, 3});
  g.get<BoxCollider>()->setOffset({0.5f, -0.5f});
  g.get<BoxCollider>()->setTrigger(false);
  g.get<BoxCollider>()->setLayer(20);  // out of range: clamped, one line
  auto body = g.add<Body2D>();
  body->setGravityScale(0);
  body->setKinematic(true);
  SceneObject copy = e.instantiate(g);
  auto cc = copy.get<BoxCollider>();
  auto cb = copy.get<Body2D>();
  EXPECT_EQ(cc->size(), (Vec2{2, 3}));
  EXPECT_EQ(cc->offset(), (Vec2{0.5f, -0.5f}));
  EXPECT_FALSE(cc->isTrigger());
  EXPECT_EQ(cc->layer(), 15);
  EXPECT_EQ(cb->gravityScale(), 0);
  EXPECT_TRUE(cb->isKinematic());
  EXPECT_EQ(log::lines(), (Lines{"error: BoxCollider: layer 20 is outside 0..15; using 15"}));
  ASSERT_NE(Registry::instance().find("BoxCollider"), nullptr);
  ASSERT_NE(Registry::instance().find("Body2D"), nullptr);
}

}  // namespace physics_test
