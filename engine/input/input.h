#pragma once
// Input: pointer and key routing, a System of the core. Every Engine linked with cb_input has one
// (the first of its systems); reach it with Input::of(engine) or Input::current(). The platform
// (SDL window, scripted session, test) queues events; the frame loop's input phase (onInput,
// engine/core/engine.h) dispatches them. A press goes to the first pointer handler that takes
// it, by priority (the UI toolkit before world colliders); the drags and the release of that
// press go to the same handler. The world-collider handler is built in: it delivers
// onPointerPressed / onPointerDragged (every frame while held) / onPointerReleased to the
// behaviours of the top-most collider under the pointer.
//
// Depends on the core only. The modules above it fill in what it cannot know itself: physics
// which colliders contain a world point, rendering the objects' sort keys and the main camera's
// screen-to-world mapping (without one a default camera at the origin is assumed).
//
// Screen coordinates are pixels with the origin at the bottom-left, y up, in a screen of
// screenSize() (the 1280x720 design size unless the platform says otherwise).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

enum class Key { Back, Other };

struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown } kind;
  Vec2 screen{};
  Key key = Key::Other;
};

// Something that can take the pointer (the UI toolkit's event system).
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual int priority() const = 0;  // higher goes first
  // True when this handler takes the press; it then gets the moves and the release.
  virtual bool pointerDown(Vec2 screen) = 0;
  virtual void pointerMove(Vec2 screen) = 0;
  virtual void pointerUp(Vec2 screen) = 0;
  // Called once a frame after the events while this handler holds the press.
  virtual void pointerHeld(Vec2 screen) { (void)screen; }
};

// Order of objects under the pointer: higher layer, then higher order, then nearer (smaller z).
struct SortKey {
  int layer = 0;
  int order = 0;
};

class Input : public System {
 public:
  Input();  // for the current engine (made by the engine, see ENGINE_SYSTEM)
  ~Input() override;

  // The engine's input; raises EngineError when the engine has none (cb_input not linked).
  static Input& of(Engine& engine);
  static Input& current();  // of the current engine

  void queue(const InputEvent& event);
  void pointerDown(Vec2 screen) { queue({InputEvent::Kind::PointerDown, screen}); }
  void pointerMove(Vec2 screen) { queue({InputEvent::Kind::PointerMove, screen}); }
  void pointerUp(Vec2 screen) { queue({InputEvent::Kind::PointerUp, screen}); }
  void keyDown(Key key) { queue({InputEvent::Kind::KeyDown, {}, key}); }

  // State for this frame.
  Vec2 pointerScreen() const { return pointer_; }
  bool pointerHeld() const { return held_; }
  bool pointerPressedThisFrame() const { return pressedThisFrame_; }
  bool pointerReleasedThisFrame() const { return releasedThisFrame_; }
  bool keyPressedThisFrame(Key key) const;
  // The pointer in world units through the main camera (z = 0).
  Vec3 pointerWorld() const { return screenToWorld(pointer_); }
  // A screen point in world units (z = 0): through the main camera, or, without one, 100 px a
  // unit with the origin at the screen's centre, as a default camera at the origin would see it.
  Vec3 screenToWorld(Vec2 screen) const;

  Vec2 screenSize() const { return screenSize_; }
  void setScreenSize(Vec2 size) { screenSize_ = size; }

  void addHandler(PointerHandler* handler);
  void removeHandler(PointerHandler* handler);

  // Physics tells which objects' colliders contain a world point (active, enabled colliders).
  void setColliderQuery(std::function<std::vector<ObjectId>(Vec2 world)> query) { colliderQuery_ = std::move(query); }
  // Rendering tells an object's sort key.
  void setSortKeyQuery(std::function<SortKey(ObjectId)> query) { sortKeyQuery_ = std::move(query); }
  // Rendering tells the world point under a screen point through the main camera (nullopt when
  // there is none).
  using CameraQuery = std::function<std::optional<Vec3>(Vec2 screen, Vec2 screenSize)>;
  void setCameraQuery(CameraQuery query) { cameraQuery_ = std::move(query); }
  // The object a press at this screen point would go to among world colliders (null if none).
  ObjectId colliderAt(Vec2 screen) const;
  ObjectId pressedObject() const { return pressedObject_; }

  // Frame phase 2: the events queued since the last frame, in order; then the held press.
  void onInput(Engine& engine) override;

 private:
  void down(Vec2 screen);
  void move(Vec2 screen);
  void up(Vec2 screen);
  void sendToPressed(void (*call)(Engine&, ObjectId));

  Engine& engine_;
  std::vector<InputEvent> events_;
  std::vector<PointerHandler*> handlers_;
  std::function<std::vector<ObjectId>(Vec2)> colliderQuery_;
  std::function<SortKey(ObjectId)> sortKeyQuery_;
  CameraQuery cameraQuery_;
  PointerHandler* capture_ = nullptr;
  ObjectId pressedObject_{};
  bool colliderCapture_ = false;
  Vec2 pointer_{};
  Vec2 screenSize_{1280, 720};
  bool held_ = false;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
  std::vector<Key> keysThisFrame_;
};

}  // namespace engine
