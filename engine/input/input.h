#pragma once
// Pointer and key input. The platform (SDL window, scripted session, test) queues events; the
// engine dispatches them at the start of each frame. A press goes to the first pointer handler
// that takes it, by priority (the UI toolkit before world colliders); the drags and the release
// of that press go to the same handler. The world-collider handler is built in: it delivers
// onPointerPressed / onPointerDragged (every frame while held) / onPointerReleased to the
// behaviours of the top-most collider under the pointer.
//
// Screen coordinates are pixels with the origin at the bottom-left, y up, in a screen of
// screenSize() (the 1280x720 design size unless the platform says otherwise).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Engine;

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

class Input {
 public:
  explicit Input(Engine& engine);
  ~Input();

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
  Vec3 pointerWorld() const;

  Vec2 screenSize() const { return screenSize_; }
  void setScreenSize(Vec2 size) { screenSize_ = size; }

  void addHandler(PointerHandler* handler);
  void removeHandler(PointerHandler* handler);

  // Physics tells which objects' colliders contain a world point (active, enabled colliders).
  void setColliderQuery(std::function<std::vector<ObjectId>(Vec2 world)> query) { colliderQuery_ = std::move(query); }
  // Rendering tells an object's sort key.
  void setSortKeyQuery(std::function<SortKey(ObjectId)> query) { sortKeyQuery_ = std::move(query); }
  // The object a press at this screen point would go to among world colliders (null if none).
  ObjectId colliderAt(Vec2 screen) const;
  ObjectId pressedObject() const { return pressedObject_; }

  // Frame phase 2 (Engine::step).
  void dispatch();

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
