// The UI toolkit through the paths a player uses: presses and releases at screen pixels on a
// camera canvas, with the layout, groups, fills and drawing they depend on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/appearance.h"
#include "engine/core/registry_impl.h"
#include "engine/render/camera.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// What bound methods and pointer callbacks received.
class Recorder : public Behaviour {
  ENGINE_COMPONENT(Recorder)
  std::vector<std::string> calls;
  std::string selectedDuringClick;
  float lastFloat = -1;
  bool lastBool = false;
  int presses = 0;
  void Clicked() {
    calls.push_back("Clicked");
    SceneObject s = EventSystem::current()->currentSelected();
    selectedDuringClick = s ? s.name() : "-";
  }
  void Volume(float v) {
    calls.push_back("Volume");
    lastFloat = v;
  }
  void Switch(bool on) {
    calls.push_back("Switch");
    lastBool = on;
  }
  void onPointerPressed() override { ++presses; }
};
void Recorder::describe(TypeBuilder<Recorder>& t) {
  t.method("Clicked", &Recorder::Clicked).method("Volume", &Recorder::Volume).method("Switch", &Recorder::Switch);
}
ENGINE_REGISTER(Recorder)

SpriteRef solid(const std::string& name, Color c, int width = 100, int height = 100) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<std::uint8_t>(std::lround(c.r * 255));
    px[i + 1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
    px[i + 2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
    px[i + 3] = static_cast<std::uint8_t>(std::lround(c.a * 255));
  }
  return spriteFromPixels(name, width, height, px);
}

// A main camera at the origin looking at z = 0 on the 1280x720 design screen (world (x, y) is
// screen (640 + 100x, 360 + 100y)), a canvas on it, and world "colliders" standing in for the
// physics picker: boxes around objects.
struct Ui : ::testing::Test {
  Ui() {
    log::setEcho(false);
    camera = e.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.setPosition({0, 0, -10});
    cam = camera.add<Camera>();
    cam->background = Color::black();
    canvasObject = e.createObject("Canvas");
    canvas = canvasObject.add<Canvas>();
    Input::of(e).setColliderQuery([this](Vec2 world) {
      std::vector<ObjectId> hits;
      for (const Box& b : boxes) {
        const Vec3 c = b.object.position();
        const Vec3 s = b.object.worldScale();
        if (std::fabs(world.x - c.x) <= b.half.x * s.x && std::fabs(world.y - c.y) <= b.half.y * s.y)
          hits.push_back(b.object.id());
      }
      return hits;
    });
  }
  ~Ui() override { log::setEcho(true); }

  // A UI element with a UiRect centred in its parent.
  SceneObject element(const std::string& name, SceneObject parent, Vec2 anchored, Vec2 size) {
    SceneObject g = e.createObject(name, parent);
    auto rt = g.add<UiRect>();
    rt->setSizeBeyondAnchors(size);
    rt->setAnchoredPosition(anchored);
    return g;
  }
  SceneObject panel(const std::string& name, SceneObject parent, Vec2 anchored, Vec2 size) {
    SceneObject g = element(name, parent, anchored, size);
    g.add<Image>();
    return g;
  }
  Ref<Button> button(const std::string& name, SceneObject parent, Vec2 anchored, Vec2 size = {200, 100}) {
    SceneObject g = panel(name, parent, anchored, size);
    return g.add<Button>();
  }
  // A world object whose box the stand-in picker finds.
  Ref<Recorder> worldCollider(const std::string& name, Vec3 at, Vec2 half, SceneObject parent = {}) {
    SceneObject g = e.createObject(name, parent);
    if (parent) g.setLocalPosition(at);
    else g.setPosition(at);
    boxes.push_back({g, half});
    return g.add<Recorder>();
  }
  void tap(Vec2 down, Vec2 up) {
    Input::of(e).pointerDown(down);
    e.step(kFrame);
    if (!(up == down)) Input::of(e).pointerMove(up);
    Input::of(e).pointerUp(up);
    e.step(kFrame);
  }
  void tap(Vec2 at) { tap(at, at); }
  Vec2 screenOf(SceneObject g) { return cam->worldToScreen(g.position(), Input::of(e).screenSize()); }

  struct Box {
    SceneObject object;
    Vec2 half;
  };
  Engine e;
  SceneObject camera;
  Ref<Camera> cam;
  SceneObject canvasObject;
  Ref<Canvas> canvas;
  std::vector<Box> boxes;
};

Binding bind(SceneObject target, const char* method) { return Binding{target, "Recorder", method, {}}; }

// ---- Layout -------------------------------------------------------------------------------------

TEST_F(Ui, AnchoredPositionsAreCanvasPixelsFromTheCameraCentre) {
  camera.setPosition({2, 1, -10});
  auto hidden = element("HiddenAd", canvasObject, {-370, -180}, {100, 100});
  e.step(kFrame);
  EXPECT_NEAR(hidden.position().x, 2 - 3.7f, 1e-4);
  EXPECT_NEAR(hidden.position().y, 1 - 1.8f, 1e-4);
  EXPECT_NEAR(canvasObject.worldScale().x, 0.01f, 1e-6);
  EXPECT_EQ(canvas->size(), (Vec2{1280, 720}));

  // A corner-anchored element follows the camera's viewport and keeps its anchored position;
  // moving the object moves its anchored position with it.
  auto corner = element("Coins", canvasObject, {-20, -20}, {200, 60});
  auto rt = corner.get<UiRect>();
  rt->setAnchors({1, 1}, {1, 1});
  rt->setPivot({1, 1});
  rt->setAnchoredPosition({-20, -20});
  e.step(kFrame);
  EXPECT_NEAR(corner.position().x, 2 + 6.4f - 0.2f, 1e-4);
  cam->viewport = {0.18f, 0, 0.84f, 1};  // the view narrows to 1075.2 canvas units
  e.step(kFrame);
  EXPECT_NEAR(canvas->size().x, 1075.2f, 1e-2);
  EXPECT_NEAR(corner.position().x, 2 + 5.376f - 0.2f, 1e-4);
  EXPECT_NEAR(rt->anchoredPosition().x, -20, 1e-3);
  corner.translate({-1, 0, 0});
  EXPECT_NEAR(rt->anchoredPosition().x, -120, 1e-3);
}

TEST_F(Ui, AnchoredPositionSetBeforeTheObjectIsLiveIsPlacedWhenItWakes) {
  // Scene loading builds dormant objects and fills their fields before the camera is enabled.
  camera.setPosition({5, 0, -10});
  SceneObject root = e.createDormant("Panel");
  root.add<Canvas>();
  SceneObject child = e.createDormant("Button", root);
  auto rt = child.add<UiRect>();
  rt->setAnchors({0, 0}, {0, 0});
  rt->setAnchoredPosition({100, 50});
  e.wake(root);
  e.step(kFrame);
  EXPECT_NEAR(child.position().x, 5 - 6.4f + 1.0f, 1e-4);
  EXPECT_NEAR(child.position().y, -3.6f + 0.5f, 1e-4);
  EXPECT_EQ(rt->anchoredPosition(), (Vec2{100, 50}));
}

TEST_F(Ui, StretchedAnchorsSizeTheRectFromTheParent) {
  auto bar = element("Bar", canvasObject, {0, 0}, {400, 40});
  auto fill = element("Fill", bar, {0, 0}, {-10, -10});
  auto rt = fill.get<UiRect>();
  rt->setAnchors({0, 0}, {0.5f, 1});
  rt->setPivot({0, 0.5f});
  rt->setAnchoredPosition({5, 0});
  EXPECT_EQ(rt->size(), (Vec2{190, 30}));
  Vec3 corners[4];
  rt->worldCorners(corners);
  EXPECT_NEAR(corners[0].x, -2.0f + 0.05f, 1e-4);
  EXPECT_NEAR(corners[2].x, -2.0f + 0.05f + 1.9f, 1e-4);
  EXPECT_NEAR(corners[2].y, 0.15f, 1e-4);
}

TEST_F(Ui, EveryChangeALayoutDependsOnMovesTheElementsAfterQuietFrames) {
  // Frames where nothing changes skip the layout; each kind of change must still be followed.
  auto box = element("Box", canvasObject, {0, 0}, {400, 200});
  auto other = element("Other", canvasObject, {300, 0}, {100, 100});
  auto corner = element("Corner", box, {0, 0}, {10, 10});
  auto rt = corner.get<UiRect>();
  rt->setAnchors({1, 1}, {1, 1});
  rt->setAnchoredPosition({0, 0});
  auto settle = [&] {
    for (int i = 0; i < 3; ++i) e.step(kFrame);
  };
  settle();
  EXPECT_NEAR(corner.position().x, 2.0f, 1e-4);

  box.get<UiRect>()->setSizeBeyondAnchors({600, 200});
  settle();
  EXPECT_NEAR(corner.position().x, 3.0f, 1e-4);

  rt->setAnchors({0, 1}, {0, 1});
  settle();
  EXPECT_NEAR(corner.position().x, -3.0f, 1e-4);

  box.setActive(false);  // resized while hidden, followed when shown again
  box.get<UiRect>()->setSizeBeyondAnchors({200, 200});
  settle();
  box.setActive(true);
  settle();
  EXPECT_NEAR(corner.position().x, -1.0f, 1e-4);

  corner.setParent(other);  // keeps its world pose, then follows its new parent
  settle();
  EXPECT_NEAR(corner.position().x, -1.0f, 1e-4);
  other.get<UiRect>()->setSizeBeyondAnchors({300, 100});
  settle();
  EXPECT_NEAR(corner.position().x, -2.0f, 1e-4);
  EXPECT_NEAR(rt->anchoredPosition().x, -350, 1e-2);
}

// ---- Scene data ---------------------------------------------------------------------------------

TEST(UiScene, AScenesCanvasIsLaidOutAndItsButtonCallsItsBinding) {
  log::setEcho(false);
  Engine e;
  const char* scene = R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [1, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Controller", "components": [{"type": "Recorder"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "camera": "Main Camera", "sortOrder": 2}], "children": [
      {"name": "AdPanel", "components": [
        {"type": "UiRect", "anchoredPosition": [-370, -180], "sizeBeyondAnchors": [200, 100]},
        {"type": "Image", "color": "#ffffff80", "fillMethod": "radial360", "fillAmount": 0.5},
        {"type": "Outline", "effectDistance": [2, -2]},
        {"type": "Button", "transition": "spriteSwap",
         "onClick": [{"object": "Controller", "behaviour": "Recorder", "method": "Clicked"}]}]},
      {"name": "Label", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeBeyondAnchors": [0, 0]},
        {"type": "Text", "text": "Hello", "alignment": "middleCenter", "takesPointer": false}]},
      {"name": "Volume", "components": [
        {"type": "UiRect"}, {"type": "Slider", "value": 7, "direction": "topToBottom", "maxValue": 10}]}
    ]}
  ]})";
  ASSERT_TRUE(loadSceneFromText(e, scene, "Menu"));
  e.step(kFrame);
  SceneObject ad = e.find("Canvas/AdPanel");
  EXPECT_NEAR(ad.position().x, 1 - 3.7f, 1e-4);
  EXPECT_NEAR(ad.position().y, -1.8f, 1e-4);
  EXPECT_EQ(ad.get<Image>()->fillMethod, FillMethod::Radial360);
  EXPECT_EQ(e.find("Canvas/Label").get<Text>()->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(e.find("Canvas/Volume").get<Slider>()->value(), 7.0f);  // written before its range

  const Vec2 screen = Camera::main()->worldToScreen(ad.position(), Input::of(e).screenSize());
  Input::of(e).pointerDown(screen);
  e.step(kFrame);
  Input::of(e).pointerUp(screen);
  e.step(kFrame);
  EXPECT_EQ(e.find("Controller").get<Recorder>()->calls, (std::vector<std::string>{"Clicked"}));

  // A misspelt enum name stops the load with one line that lists the names.
  const std::size_t before = log::count();
  EXPECT_FALSE(loadSceneFromText(e, R"({"objects": [{"name": "I", "components": [
      {"type": "Image", "fillMethod": "radial"}]}]})", "Broken"));
  std::vector<std::string> errors;
  for (const std::string& line : log::since(before))
    if (line.starts_with("error:")) errors.push_back(line);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"radial360\""), std::string::npos) << errors[0];
  EXPECT_EQ(e.sceneName(), "Menu");
  log::setEcho(true);
}

// ---- Buttons and the selected object ------------------------------------------------------------

TEST_F(Ui, AClickIsAPressAndAReleaseOverTheSameButton) {
  auto rec = e.createObject("Listener").add<Recorder>();
  auto play = button("Play", canvasObject, {0, 0});
  play->onClick.push_back(bind(rec.object(), "Clicked"));
  int listened = 0;
  play->addListener([&] { rec->calls.push_back("listener"); ++listened; });

  struct Case {
    const char* what;
    Vec2 down, up;
    int clicks;
  };
  const Case cases[] = {
      {"press and release on it", {640, 360}, {700, 380}, 1},
      {"release off it", {640, 360}, {1000, 600}, 0},
      {"press off it, release on it", {1000, 600}, {640, 360}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rec->calls.clear();
    tap(c.down, c.up);
    EXPECT_EQ(static_cast<int>(rec->calls.size()), 2 * c.clicks);
  }
  tap({640, 360});
  // Scene bindings first, then code listeners; the button is selected while they run.
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"Clicked", "listener"}));
  EXPECT_EQ(rec->selectedDuringClick, "Play");
  EXPECT_EQ(EventSystem::current()->currentSelected(), play.object());
  tap({100, 100});  // a press on nothing clears the selection
  EXPECT_FALSE(EventSystem::current()->currentSelected());
}

// The pressed look lasts while the finger is on the button, and a fast mouse sending many moves
// in one frame costs about as much as one move (the hit test walks every element).
TEST_F(Ui, ThePressedLookFollowsTheFramesLastPointerMove) {
  auto play = button("Play", canvasObject, {0, 0});
  e.step(kFrame);
  Input::of(e).pointerDown({640, 360});
  e.step(kFrame);
  EXPECT_EQ(play->state(), Selectable::State::Pressed);
  Input::of(e).pointerMove({1000, 600});
  e.step(kFrame);
  EXPECT_NE(play->state(), Selectable::State::Pressed);
  Input::of(e).pointerMove({1000, 600});
  Input::of(e).pointerMove({650, 365});  // the frame's last move decides
  e.step(kFrame);
  EXPECT_EQ(play->state(), Selectable::State::Pressed);

  Input::of(e).pointerUp({640, 360});
  e.step(kFrame);
  EXPECT_EQ(play->state(), Selectable::State::Highlighted);
}

TEST_F(Ui, AButtonThatIsNotInteractableTakesThePressButDoesNotClick) {
  struct Case {
    const char* what;
    bool ownFlag;
    bool groupInteractable;
    bool groupBlocks;
    int clicks;
    int worldPresses;
  };
  const Case cases[] = {
      {"interactable", true, true, true, 1, 0},
      {"its own flag off", false, true, true, 0, 0},
      {"a canvas group above is not interactable", true, false, true, 0, 0},
      {"a canvas group above lets the pointer through", true, true, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rec = e.createObject("Listener").add<Recorder>();
    auto world = worldCollider("Piece", {0, 0, 0}, {1, 1});
    SceneObject group = element("Group", canvasObject, {0, 0}, {1280, 720});
    auto g = group.add<CanvasGroup>();
    g->interactable = c.groupInteractable;
    g->blocksInput = c.groupBlocks;
    auto b = button("Home", group, {0, 0});
    b->interactable = c.ownFlag;
    b->onClick.push_back(bind(rec.object(), "Clicked"));
    tap({640, 360});
    EXPECT_EQ(static_cast<int>(rec->calls.size()), c.clicks);
    EXPECT_EQ(world->presses, c.worldPresses);
    if (!c.ownFlag || !c.groupInteractable) {
      EXPECT_EQ(b->state(), Selectable::State::Disabled);
      EXPECT_EQ(b->lookTarget()->transitionTint(), b->disabledColor);
    }
    e.destroyNow(group);
    e.destroyNow(rec.object());
    e.destroyNow(world.object());
    boxes.clear();
  }
}

// ---- Where presses go ---------------------------------------------------------------------------

TEST_F(Ui, APressOnUiDoesNotReachTheWorldButAPressBesideItDoes) {
  auto world = worldCollider("HiddenPiece", {0, 0, 0}, {5, 3});
  auto board = panel("Board", canvasObject, {0, 0}, {400, 300});  // not a button: still blocks
  auto picture = panel("Picture", canvasObject, {300, 0}, {200, 200});
  picture.get<Image>()->takesPointer = false;  // a picture the pointer passes through

  tap({640, 360});
  EXPECT_EQ(world->presses, 0);
  tap({940, 360});
  EXPECT_EQ(world->presses, 1);
  tap({200, 100});
  EXPECT_EQ(world->presses, 2);
  EXPECT_EQ(EventSystem::current()->pointerTargetAt({640, 360}), board);
  EXPECT_FALSE(EventSystem::current()->pointerTargetAt({940, 360}));
}

TEST_F(Ui, AColliderOnACanvasAboveAPanelGetsThePress) {
  // A draggable piece on the portrait board: it is a collider, so the picker delivers the press.
  auto board = panel("Board", canvasObject, {0, 0}, {400, 300});
  auto piece = worldCollider("Piece", {50, 0, 0}, {40, 40}, board);  // canvas units under the board
  piece.object().add<UiRect>()->setSizeBeyondAnchors({80, 80});
  piece.object().add<Image>();
  auto behind = worldCollider("Behind", {0, 0, 0}, {5, 3});  // a world collider under the board

  tap({640 + 50, 360});
  EXPECT_EQ(piece->presses, 1);
  EXPECT_EQ(behind->presses, 0);
  tap({640 - 100, 360});  // on the board beside the piece: the board takes it
  EXPECT_EQ(piece->presses, 1);
  EXPECT_EQ(behind->presses, 0);

  // A panel drawn over the piece covers it, unless the panel lets the pointer through.
  auto cover = panel("Cover", canvasObject, {0, 0}, {400, 300});
  tap({640 + 50, 360});
  EXPECT_EQ(piece->presses, 1);
  cover.get<Image>()->takesPointer = false;
  tap({640 + 50, 360});
  EXPECT_EQ(piece->presses, 2);
}

TEST_F(Ui, HigherSortOrderCanvasesAndLaterChildrenAreOnTop) {
  auto rec = e.createObject("Listener").add<Recorder>();
  auto under = button("Under", canvasObject, {0, 0});
  auto over = button("Over", canvasObject, {0, 0});  // later sibling: on top
  under->onClick.push_back(bind(rec.object(), "Clicked"));
  over->onClick.push_back(bind(rec.object(), "Clicked"));
  tap({640, 360});
  EXPECT_EQ(rec->selectedDuringClick, "Over");

  SceneObject popupObject = e.createObject("Popup");
  auto popup = popupObject.add<Canvas>();
  auto ok = button("Ok", popupObject, {0, 0});
  ok->onClick.push_back(bind(rec.object(), "Clicked"));
  canvas->sortOrder = 1;  // the first canvas now covers the later one
  tap({640, 360});
  EXPECT_EQ(rec->selectedDuringClick, "Over");
  popup->sortOrder = 2;
  tap({640, 360});
  EXPECT_EQ(rec->selectedDuringClick, "Ok");
}

// ---- Canvas groups and appearance ---------------------------------------------------------------

TEST_F(Ui, CanvasGroupsMultiplyAlphaDownTheTreeUnlessTheyIgnoreTheirParents) {
  SceneObject outer = element("Outer", canvasObject, {0, 0}, {100, 100});
  outer.add<CanvasGroup>()->alpha = 0.5f;
  SceneObject inner = element("Inner", outer, {0, 0}, {100, 100});
  auto innerGroup = inner.add<CanvasGroup>();
  innerGroup->alpha = 0.5f;
  SceneObject leaf = panel("Leaf", inner, {0, 0}, {10, 10});
  auto image = leaf.get<Image>();
  image->sprite = solid("Star", Color::white());
  image->setAlpha(0.8f);

  EXPECT_NEAR(image->effectiveAlpha(), 0.2f, 1e-6);
  Appearance a = appearanceOf(leaf.id());
  EXPECT_EQ(a.sprite, "Star");
  EXPECT_NEAR(a.alpha, 0.2f, 1e-6);

  innerGroup->ignoreOuterGroups = true;
  EXPECT_NEAR(image->effectiveAlpha(), 0.4f, 1e-6);
  innerGroup->setEnabled(false);  // a disabled group has no effect
  EXPECT_NEAR(image->effectiveAlpha(), 0.4f, 1e-6);
}

// ---- Slider and toggle --------------------------------------------------------------------------

TEST_F(Ui, DraggingASliderSetsItsValueAndCallsItsBindingsWithIt) {
  auto rec = e.createObject("Settings").add<Recorder>();
  // Track 400 wide at the centre: screen x 440..840; the handle area is the track itself.
  SceneObject sliderObject = panel("BGMSlider", canvasObject, {0, 0}, {400, 40});  // the track's picture
  auto slider = sliderObject.add<Slider>();
  SceneObject fillArea = element("FillArea", sliderObject, {0, 0}, {0, 0});
  fillArea.get<UiRect>()->setAnchors({0, 0}, {1, 1});
  SceneObject fill = panel("Fill", fillArea, {0, 0}, {0, 0});
  SceneObject handle = panel("Handle", fillArea, {0, 0}, {20, 40});
  slider->fillRect = fill.get<UiRect>();
  slider->handleRect = handle.get<UiRect>();
  slider->onValueChanged.push_back(bind(rec.object(), "Volume"));
  std::vector<float> heard;
  slider->addListener([&](float v) { heard.push_back(v); });
  slider->setValue(0);
  e.step(kFrame);

  Input::of(e).pointerDown({540, 360});  // a press on the track jumps there
  e.step(kFrame);
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4);
  Input::of(e).pointerMove({740, 300});  // the drag follows the finger along the track
  e.step(kFrame);
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4);
  Input::of(e).pointerMove({2000, 300});  // and stops at the end
  Input::of(e).pointerUp({2000, 300});
  e.step(kFrame);
  EXPECT_EQ(slider->value(), 1.0f);
  EXPECT_NEAR(rec->lastFloat, 1.0f, 1e-6);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_NEAR(heard[0], 0.25f, 1e-4);

  // The fill reaches the value and the handle sits on it.
  slider->setValue(0.5f);
  e.step(kFrame);
  Vec3 corners[4];
  fill.get<UiRect>()->worldCorners(corners);
  EXPECT_NEAR(corners[0].x, -2.0f, 1e-4);
  EXPECT_NEAR(corners[1].x, 0.0f, 1e-4);
  EXPECT_NEAR(handle.position().x, 0.0f, 1e-4);

  // Grabbing the handle off its centre does not make it jump; only the drag moves it.
  Input::of(e).pointerDown({648, 360});
  e.step(kFrame);
  EXPECT_NEAR(slider->value(), 0.5f, 1e-4);
  Input::of(e).pointerMove({688, 360});
  Input::of(e).pointerUp({688, 360});
  e.step(kFrame);
  EXPECT_NEAR(slider->value(), 0.6f, 1e-4);

  // A range and whole numbers; setting the same value again notifies nobody.
  slider->minValue = 1;
  slider->maxValue = 5;
  slider->wholeNumbers = true;
  slider->setValue(3.4f);
  EXPECT_EQ(slider->value(), 3.0f);
  const std::size_t before = heard.size();
  slider->setValue(3.0f);
  EXPECT_EQ(heard.size(), before);
}

TEST_F(Ui, AScrollbarHandleFollowsTheDragAndATrackPressCentresIt) {
  // Track 500 wide (screen x 390..890), handle a fifth of it: the value runs over 400 pixels.
  SceneObject bar = panel("Scroll", canvasObject, {0, 0}, {500, 30});
  auto scrollbar = bar.add<Scrollbar>();
  SceneObject area = element("SlidingArea", bar, {0, 0}, {0, 0});
  area.get<UiRect>()->setAnchors({0, 0}, {1, 1});
  SceneObject handle = panel("Handle", area, {0, 0}, {0, 0});
  scrollbar->handleRect = handle.get<UiRect>();
  scrollbar->setSize(0.2f);
  std::vector<float> heard;
  scrollbar->addListener([&](float v) { heard.push_back(v); });
  e.step(kFrame);
  EXPECT_NEAR(handle.position().x, -2.0f, 1e-4);  // value 0: the handle's centre 50 px in

  Input::of(e).pointerDown({790, 360});  // the track: the handle's centre comes here
  e.step(kFrame);
  EXPECT_NEAR(scrollbar->value(), 0.875f, 1e-4);  // the handle's start 350 of 400 px along
  EXPECT_NEAR(handle.position().x, 1.5f, 1e-4);
  Input::of(e).pointerMove({690, 360});  // dragging by 100 px moves a quarter of the range
  Input::of(e).pointerUp({690, 360});
  e.step(kFrame);
  EXPECT_NEAR(scrollbar->value(), 0.625f, 1e-4);
  EXPECT_EQ(heard.size(), 2u);
  scrollbar->setValue(0);  // what the more-games screen does on opening
  EXPECT_NEAR(handle.position().x, -2.0f, 1e-4);
}

TEST_F(Ui, TogglesFlipOnClickCallTheirBindingsAndKeepOneOnInAGroup) {
  auto rec = e.createObject("Settings").add<Recorder>();
  SceneObject groupObject = e.createObject("Group", canvasObject);
  auto group = groupObject.add<ToggleGroup>();
  auto makeToggle = [&](const char* name, Vec2 at) {
    SceneObject g = panel(name, canvasObject, at, {100, 100});
    auto t = g.add<Toggle>();
    SceneObject mark = panel("Checkmark", g, {0, 0}, {50, 50});
    t->graphic = mark.get<Image>();
    t->onValueChanged.push_back(bind(rec.object(), "Switch"));
    return t;
  };
  auto vibrate = makeToggle("VibrateToggle", {-200, 0});
  EXPECT_TRUE(vibrate->isOn());
  tap({440, 360});
  EXPECT_FALSE(vibrate->isOn());
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"Switch"}));
  EXPECT_FALSE(rec->lastBool);
  EXPECT_FALSE(vibrate->graphic->enabled());  // the check mark shows only while on
  tap({440, 360});
  EXPECT_TRUE(rec->lastBool);
  EXPECT_TRUE(vibrate->graphic->enabled());

  auto a = makeToggle("A", {200, 0});
  auto b = makeToggle("B", {400, 0});
  a->group = group;
  b->group = group;
  b->setIsOnWithoutNotify(false);
  tap({1040, 360});  // B on turns A off
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn());
  tap({1040, 360});  // the one that is on stays on
  EXPECT_TRUE(b->isOn());
  group->allowSwitchOff = true;
  tap({1040, 360});
  EXPECT_FALSE(b->isOn());
}

// ---- Images, fills, text and drawing -------------------------------------------------------------

float meshArea(const UiMesh& m) {
  float area = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
               c = m.vertices[m.indices[i + 2]].position;
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

TEST_F(Ui, FillAmountShowsThatShareOfThePicture) {
  auto image = panel("Bar", canvasObject, {0, 0}, {200, 200}).get<Image>();
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    Vec2 mustCover;  // a local point inside the filled part
  };
  // On a square every eighth of a turn is an eighth of the area.
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.3f, {-90, 0}},  {FillMethod::Horizontal, 1, 0.3f, {90, 0}},
      {FillMethod::Vertical, 1, 0.5f, {0, 90}},      {FillMethod::Radial360, 2, 0.125f, {20, 90}},
      {FillMethod::Radial360, 0, 0.25f, {-90, -90}}, {FillMethod::Radial360, 1, 0.625f, {-90, 50}},
      {FillMethod::Radial360, 3, 0.0f, {0, 0}},       {FillMethod::Vertical, 0, 1.0f, {0, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " origin " + std::to_string(c.origin) + " amount " +
                 std::to_string(c.amount));
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    UiMesh mesh;
    image->buildMesh(mesh);
    EXPECT_NEAR(meshArea(mesh), 40000 * c.amount, 1);
    if (c.amount > 0) {
      bool covered = false;
      for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec2 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                   d = mesh.vertices[mesh.indices[i + 2]].position, p = c.mustCover;
        auto side = [](Vec2 u, Vec2 v, Vec2 w) { return (v.x - u.x) * (w.y - u.y) - (w.x - u.x) * (v.y - u.y); };
        const float s1 = side(a, b, p), s2 = side(b, d, p), s3 = side(d, a, p);
        covered = covered || (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
      }
      EXPECT_TRUE(covered);
    }
  }
  // The horizontal fill shows the picture's left part, not a squeezed whole.
  image->fillMethod = FillMethod::Horizontal;
  image->fillOrigin = 0;
  image->fillAmount = 0.3f;
  UiMesh mesh;
  image->buildMesh(mesh);
  float maxU = 0;
  for (const Vertex& v : mesh.vertices) maxU = std::max(maxU, v.uv.x);
  EXPECT_NEAR(maxU, 0.3f, 1e-6);
}

TEST_F(Ui, NativeSizeAndPreserveAspectFollowTheSprite) {
  auto image = panel("Dot", canvasObject, {0, 0}, {100, 100}).get<Image>();
  image->sprite = solid("Dot", Color::white(), 60, 30);
  image->setNativeSize();
  EXPECT_EQ(image->object().get<UiRect>()->size(), (Vec2{60, 30}));
  image->object().get<UiRect>()->setSizeBeyondAnchors({200, 200});
  image->keepAspect = true;
  UiMesh mesh;
  image->buildMesh(mesh);
  EXPECT_NEAR(meshArea(mesh), 200 * 100, 1);
}

TEST_F(Ui, BestFitShrinksTextToItsRectAndThePictureIsOnlyRemadeWhenTheTextChanges) {
  SceneObject label = element("DialogueText", canvasObject, {0, 0}, {300, 60});
  auto text = label.add<Text>();
  text->text = "This library was such a mess, it took a long time to clean it all up.";
  text->bestFit = true;
  text->minSize = 8;
  text->maxSize = 60;
  const int fitted = text->drawnFontSize();
  EXPECT_LT(fitted, 60);
  EXPECT_GE(fitted, 8);
  EXPECT_LE(text->textSize().y, 60.5f);
  text->text = "Hi";
  EXPECT_GT(text->drawnFontSize(), fitted);

  UiMesh mesh;
  text->buildMesh(mesh);
  const int builds = text->pictureBuilds();
  text->color = {1, 0, 0, 1};
  text->buildMesh(mesh);
  EXPECT_EQ(text->pictureBuilds(), builds);
  text->text = "Hello";
  text->buildMesh(mesh);
  EXPECT_EQ(text->pictureBuilds(), builds + 1);
}

TEST_F(Ui, CanvasesDrawAboveTheWorldInSortOrderWithLaterChildrenOnTop) {
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  SceneObject backdrop = e.createObject("Backdrop");
  auto sr = backdrop.add<SpriteRenderer>();
  sr->sprite = solid("Red", red, 100, 100);
  sr->size = {20, 20};
  sr->order = 100;  // however high in the world, the canvas is above it

  SceneObject left = panel("Left", canvasObject, {-300, 0}, {200, 200});
  left.get<Image>()->color = green;
  SceneObject leftTop = panel("LeftTop", left, {0, 0}, {100, 100});  // child: drawn over its parent
  leftTop.get<Image>()->color = blue;
  auto outline = leftTop.add<Outline>();
  outline->effectColor = {0, 0, 0, 1};
  outline->effectDistance = {10, -10};

  SceneObject overlayObject = e.createObject("Overlay");
  overlayObject.add<Canvas>()->sortOrder = 1;
  SceneObject cover = panel("Cover", overlayObject, {300, 0}, {200, 200});
  cover.get<Image>()->color = blue;
  SceneObject under = panel("Under", canvasObject, {300, 0}, {200, 200});  // lower canvas: hidden
  under.get<Image>()->color = green;
  auto fading = panel("Faded", canvasObject, {0, 250}, {100, 100});
  fading.get<Image>()->color = green;
  fading.add<CanvasGroup>()->alpha = 0.5f;

  e.step(kFrame);
  PixelImage frame = e.system<RenderSystem>()->renderToImage(1280, 720);
  auto at = [&](int x, int y) { return frame.atScreen(x, y); };
  auto is = [](Color c, Color want) {
    return std::fabs(c.r - want.r) < 0.02f && std::fabs(c.g - want.g) < 0.02f && std::fabs(c.b - want.b) < 0.02f;
  };
  EXPECT_TRUE(is(at(100, 100), red));
  EXPECT_TRUE(is(at(340 - 80, 360), green));          // the parent
  EXPECT_TRUE(is(at(340, 360), blue));                // its child over it
  EXPECT_TRUE(is(at(340 + 55, 360 - 55), Color::black()));  // the outline behind the child
  EXPECT_TRUE(is(at(940, 360), blue));                // the higher canvas
  EXPECT_TRUE(is(at(640, 610), Color{0.5f, 0.5f, 0, 1}));  // half green over red
}

}  // namespace
