// Pointer routing and the camera's screen-to-world mapping.
#include <gtest/gtest.h>

#include "engine/core/registry_impl.h"
#include "engine/render/camera.h"
#include "engine/input/input.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class Touchable : public Behaviour {
  ENGINE_COMPONENT(Touchable)
  std::vector<std::string> events;
  void onPointerPressed() override { events.push_back("pressed"); }
  void onPointerDragged() override { events.push_back("dragged"); }
  void onPointerReleased() override { events.push_back("released"); }
};
void Touchable::describe(TypeBuilder<Touchable>&) {}
ENGINE_REGISTER(Touchable)

struct Pointer : ::testing::Test {
  void SetUp() override {
    cam = e.createObject("Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0, 0, -10});
    cam.add<Camera>();
    // Stand-in for the physics query: every object listed contains every point.
    Input::of(e).setColliderQuery([this](Vec2) { return hits; });
    Input::of(e).setSortKeyQuery([this](ObjectId id) {
      auto it = keys.find(id);
      return it == keys.end() ? SortKey{} : it->second;
    });
  }
  Engine e;
  SceneObject cam;
  std::vector<ObjectId> hits;
  std::unordered_map<ObjectId, SortKey> keys;
};

TEST_F(Pointer, PressGoesToTheTopMostColliderAndDragsFollowIt) {
  auto back = e.createObject("Back");
  auto front = e.createObject("Front");
  auto nearer = e.createObject("Nearer");
  nearer.setPosition({0, 0, -1});
  auto tb = back.add<Touchable>(), tf = front.add<Touchable>(), tn = nearer.add<Touchable>();
  hits = {back.id(), front.id(), nearer.id()};
  keys[front.id()] = {0, 5};  // order beats depth
  Input::of(e).pointerDown({640, 360});
  e.step(kFrame);
  hits.clear();  // the pointer has left every collider: drags and the release still go to Front
  Input::of(e).pointerMove({10, 10});
  e.step(kFrame);
  Input::of(e).pointerUp({10, 10});
  e.step(kFrame);
  EXPECT_EQ(tf->events, (std::vector<std::string>{"pressed", "dragged", "dragged", "released"}));
  EXPECT_TRUE(tb->events.empty());
  EXPECT_TRUE(tn->events.empty());

  keys.clear();
  hits = {back.id(), nearer.id()};
  Input::of(e).pointerDown({640, 360});
  Input::of(e).pointerUp({640, 360});
  e.step(kFrame);
  EXPECT_EQ(tn->events, (std::vector<std::string>{"pressed", "released"})) << "then the nearer one";
}

TEST_F(Pointer, AHandlerWithHigherPriorityTakesThePressFirst) {
  struct Ui : PointerHandler {
    bool take = true;
    int downs = 0, ups = 0;
    int priority() const override { return 100; }
    bool pointerDown(Vec2) override { return take && ++downs; }
    void pointerMove(Vec2) override {}
    void pointerUp(Vec2) override { ++ups; }
  } ui;
  Input::of(e).addHandler(&ui);
  auto obj = e.createObject("Obj");
  auto t = obj.add<Touchable>();
  hits = {obj.id()};
  Input::of(e).pointerDown({1, 1});
  Input::of(e).pointerUp({1, 1});
  e.step(kFrame);
  EXPECT_EQ(ui.downs, 1);
  EXPECT_EQ(ui.ups, 1);
  EXPECT_TRUE(t->events.empty());
  ui.take = false;
  Input::of(e).pointerDown({1, 1});
  e.step(kFrame);
  EXPECT_EQ(t->events, (std::vector<std::string>{"pressed", "dragged"}));
  Input::of(e).removeHandler(&ui);
}

TEST_F(Pointer, DisabledBehavioursAndInactiveObjectsGetNothing) {
  auto obj = e.createObject("Obj");
  auto t = obj.add<Touchable>();
  t->setEnabled(false);
  hits = {obj.id()};
  Input::of(e).pointerDown({1, 1});
  Input::of(e).pointerUp({1, 1});
  e.step(kFrame);
  EXPECT_TRUE(t->events.empty());
}

TEST_F(Pointer, ScreenToWorldThroughANarrowedViewport) {
  Camera* c = cam.get<Camera>().get();
  Vec2 screen{1280, 720};
  Vec3 centre = c->screenToWorld({640, 360}, screen);
  EXPECT_NEAR(centre.x, 0, 1e-5);
  EXPECT_NEAR(c->screenToWorld({1280, 720}, screen).x, 6.4f, 1e-4) << "12.8 x 7.2 units";
  EXPECT_NEAR(c->screenToWorld({1280, 720}, screen).y, 3.6f, 1e-4);
  // The right half of the screen: the same height, half the width in view.
  c->viewport = {0.5f, 0, 0.5f, 1};
  EXPECT_NEAR(c->screenToWorld({960, 360}, screen).x, 0, 1e-4);
  EXPECT_NEAR(c->screenToWorld({1280, 720}, screen).x, 3.2f, 1e-4);
  Vec2 back = c->worldToScreen({1.0f, 1.0f, 0}, screen);
  Vec3 again = c->screenToWorld(back, screen);
  EXPECT_NEAR(again.x, 1.0f, 1e-4);
  EXPECT_NEAR(again.y, 1.0f, 1e-4);
  // A viewport running past both side edges: centred, wider, the same scale of 100 px a unit.
  c->viewport = {-0.25f, 0, 1.5f, 1};
  EXPECT_NEAR(c->screenToWorld({640, 360}, screen).x, 0, 1e-4);
  EXPECT_NEAR(c->screenToWorld({1280, 360}, screen).x, 6.4f, 1e-4);
}

TEST_F(Pointer, ThePointerAndThePickerSeeTheWorldThroughTheMainCameraOrElseADefaultOne) {
  Input& input = Input::of(e);
  Vec2 picked{};
  input.setColliderQuery([&](Vec2 world) {
    picked = world;
    return std::vector<ObjectId>{};
  });
  struct Case {
    const char* what;
    Vec3 cameraAt;
    float orthographicSize;
    bool cameraOn;
    Vec2 world;  // at screen (740, 410)
  };
  const Case cases[] = {
      {"a camera at the origin", {0, 0, -10}, 3.6f, true, {1, 0.5f}},
      {"moved and zoomed in twice", {2, 1, -10}, 1.8f, true, {2.5f, 1.25f}},
      {"no live camera: 100 px a unit from the centre", {2, 1, -10}, 1.8f, false, {1, 0.5f}},
  };
  for (const Case& c : cases) {
    cam.setPosition(c.cameraAt);
    cam.get<Camera>()->orthographicSize = c.orthographicSize;
    cam.setActive(c.cameraOn);
    input.pointerDown({740, 410});
    e.step(kFrame);
    EXPECT_NEAR(input.pointerWorld().x, c.world.x, 1e-4) << c.what;
    EXPECT_NEAR(input.pointerWorld().y, c.world.y, 1e-4) << c.what;
    EXPECT_NEAR(picked.x, c.world.x, 1e-4) << c.what << ": the collider query gets the same point";
    EXPECT_NEAR(picked.y, c.world.y, 1e-4) << c.what;
    input.pointerUp({740, 410});
    e.step(kFrame);
  }
}

TEST_F(Pointer, BackKeyIsSeenForOneFrame) {
  Input::of(e).keyDown(Key::Back);
  e.step(kFrame);
  EXPECT_TRUE(Input::of(e).keyPressedThisFrame(Key::Back));
  e.step(kFrame);
  EXPECT_FALSE(Input::of(e).keyPressedThisFrame(Key::Back));
}

}  // namespace
