/*
 * Turns queued pointer and key events into calls on pointer handlers or on the behaviours of the
 * top-most collider, once a frame. onInput takes the queue and runs down, move and up in event
 * order; these update the pointer state and record who owns the press. That owner, either capture_
 * or pressedObject_ with colliderCapture_, then gets the held call and later the release. Queries
 * set from outside supply the colliders, sort keys and camera mapping.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

// First among the systems: the others tell it their queries as they are made, and the UI's own
// input work follows the events it routes.
ENGINE_SYSTEM(Input, 0)

Input::Input() : engine_(Engine::current()) {}
Input::~Input() = default;

Input& Input::of(Engine& engine) {
  Input* input = engine.system<Input>();
  if (!input) throw EngineError("this engine has no input (cb_input is not linked)");
  return *input;
}

Input& Input::current() { return of(Engine::current()); }

void Input::queue(const InputEvent& event) { events_.push_back(event); }

bool Input::keyPressedThisFrame(Key key) const {
  return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), key) != keysThisFrame_.end();
}

Vec3 Input::screenToWorld(Vec2 screen) const {
  if (cameraQuery_)
    if (std::optional<Vec3> world = cameraQuery_(screen, screenSize_)) return *world;
  // For a 1280x720 screen, (740, 460) minus the half size (640, 360) is (100, 100), so the result
  // is (1, 1) in world units.
  return Vec3((screen - screenSize_ / 2) / 100.0f);
}

void Input::addHandler(PointerHandler* handler) {
  handlers_.push_back(handler);
  // The stable sort keeps handlers of equal priority in the order they were added. Priorities are
  // read only here, so a changed one has no effect until the next addHandler.
  std::stable_sort(handlers_.begin(), handlers_.end(),
                   [](PointerHandler* a, PointerHandler* b) { return a->priority() > b->priority(); });
}

void Input::removeHandler(PointerHandler* handler) {
  handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
  // The pointer is not owned; without this, the rest of the press would go to a handler that has
  // left.
  if (capture_ == handler) capture_ = nullptr;
}

ObjectId Input::colliderAt(Vec2 screen) const {
  if (!colliderQuery_) return {};
  std::vector<ObjectId> hits = colliderQuery_(screenToWorld(screen).xy());
  ObjectId best{};
  SortKey bestKey{};
  float bestZ = 0;
  for (ObjectId id : hits) {
    SceneObject g(id);
    if (!g.alive() || !g.activeInScene()) continue;
    SortKey k = sortKeyQuery_ ? sortKeyQuery_(id) : SortKey{};
    float z = g.position().z;
    // Layer decides before order, and order before z: layer 1, order 0 beats layer 0, order 9 at
    // whatever depth. On a full tie the earlier hit stays.
    bool better = best.isNull() || k.layer > bestKey.layer || (k.layer == bestKey.layer && k.order > bestKey.order) ||
                  (k.layer == bestKey.layer && k.order == bestKey.order && z < bestZ);
    if (better) {
      best = id;
      bestKey = k;
      bestZ = z;
    }
  }
  return best;
}

namespace {
// Delivers a pointer callback to every live behaviour of the object.
template <class F>
void deliver(Engine& e, ObjectId object, const char* what, F call) {
  SceneObject g(object);
  if (!g.alive()) return;
  // Ids are collected first and looked up again before each call, because a callback may destroy
  // or deactivate the behaviours after it.
  std::vector<ComponentId> ids;
  for (Component* c : g.components())
    if (c->isBehaviour()) ids.push_back(c->id());
  for (ComponentId id : ids) {
    auto* b = static_cast<Behaviour*>(e.component(id));
    if (!b || !b->isLive()) continue;
    e.guarded(b->type().name + "." + what + " on " + e.describeObject(object), [&] { call(*b); });
  }
}
}  // namespace

void Input::down(Vec2 screen) {
  pointer_ = screen;
  if (held_) up(screen);  // a second press without a release: end the first
  held_ = true;
  pressedThisFrame_ = true;
  // Walks a copy, so a handler that adds or removes handlers during its call does not disturb the
  // loop.
  for (PointerHandler* h : std::vector<PointerHandler*>(handlers_)) {
    if (h->pointerDown(screen)) {
      capture_ = h;
      return;
    }
  }
  pressedObject_ = colliderAt(screen);
  colliderCapture_ = !pressedObject_.isNull();
  if (colliderCapture_) deliver(engine_, pressedObject_, "onPointerPressed", [](Behaviour& b) { b.onPointerPressed(); });
}

void Input::move(Vec2 screen) {
  pointer_ = screen;
  if (capture_) capture_->pointerMove(screen);
}

void Input::up(Vec2 screen) {
  pointer_ = screen;
  if (!held_) return;
  held_ = false;
  releasedThisFrame_ = true;
  if (capture_) {
    PointerHandler* h = capture_;
    // Cleared before the call, so the press is already over if the handler comes back into Input.
    capture_ = nullptr;
    h->pointerUp(screen);
  }
  if (colliderCapture_) {
    colliderCapture_ = false;
    ObjectId target = pressedObject_;
    pressedObject_ = {};
    deliver(engine_, target, "onPointerReleased", [](Behaviour& b) { b.onPointerReleased(); });
  }
}

void Input::onInput(Engine&) {
  pressedThisFrame_ = false;
  releasedThisFrame_ = false;
  keysThisFrame_.clear();
  std::vector<InputEvent> events;
  // Events queued by callbacks during this dispatch land in the emptied events_ and wait for the
  // next frame.
  events.swap(events_);
  for (const InputEvent& ev : events) {
    switch (ev.kind) {
      case InputEvent::Kind::PointerDown: down(ev.screen); break;
      case InputEvent::Kind::PointerMove: move(ev.screen); break;
      case InputEvent::Kind::PointerUp: up(ev.screen); break;
      case InputEvent::Kind::KeyDown: keysThisFrame_.push_back(ev.key); break;
    }
  }
  // A press and release within one frame set both frame flags but leave held_ false, so no drag is
  // sent.
  if (held_) {
    if (capture_) capture_->pointerHeld(pointer_);
    if (colliderCapture_)
      deliver(engine_, pressedObject_, "onPointerDragged", [](Behaviour& b) { b.onPointerDragged(); });
  }
}

}  // namespace engine
