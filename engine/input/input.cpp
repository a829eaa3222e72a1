#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/camera.h"

namespace engine {

Input::Input(Engine& engine) : engine_(engine) {}
Input::~Input() = default;

void Input::queue(const InputEvent& event) { events_.push_back(event); }

bool Input::keyPressedThisFrame(Key key) const {
  return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), key) != keysThisFrame_.end();
}

Vec3 Input::pointerWorld() const {
  Camera* cam = Camera::main();
  // Without a camera: 100 px a unit with the origin at the screen's centre, as a default camera
  // at the origin would see it.
  if (!cam) return Vec3((pointer_ - screenSize_ / 2) / 100.0f);
  return cam->screenToWorld(pointer_, screenSize_);
}

void Input::addHandler(PointerHandler* handler) {
  handlers_.push_back(handler);
  std::stable_sort(handlers_.begin(), handlers_.end(),
                   [](PointerHandler* a, PointerHandler* b) { return a->priority() > b->priority(); });
}

void Input::removeHandler(PointerHandler* handler) {
  handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
  if (capture_ == handler) capture_ = nullptr;
}

ObjectId Input::colliderAt(Vec2 screen) const {
  if (!colliderQuery_) return {};
  Camera* cam = Camera::main();
  Vec3 world = cam ? cam->screenToWorld(screen, screenSize_) : Vec3((screen - screenSize_ / 2) / 100.0f);
  std::vector<ObjectId> hits = colliderQuery_(world.xy());
  ObjectId best{};
  SortKey bestKey{};
  float bestZ = 0;
  for (ObjectId id : hits) {
    SceneObject g(id);
    if (!g.alive() || !g.activeInScene()) continue;
    SortKey k = sortKeyQuery_ ? sortKeyQuery_(id) : SortKey{};
    float z = g.position().z;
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

void Input::dispatch() {
  pressedThisFrame_ = false;
  releasedThisFrame_ = false;
  keysThisFrame_.clear();
  std::vector<InputEvent> events;
  events.swap(events_);
  for (const InputEvent& ev : events) {
    switch (ev.kind) {
      case InputEvent::Kind::PointerDown: down(ev.screen); break;
      case InputEvent::Kind::PointerMove: move(ev.screen); break;
      case InputEvent::Kind::PointerUp: up(ev.screen); break;
      case InputEvent::Kind::KeyDown: keysThisFrame_.push_back(ev.key); break;
    }
  }
  if (held_) {
    if (capture_) capture_->pointerHeld(pointer_);
    if (colliderCapture_)
      deliver(engine_, pressedObject_, "onPointerDragged", [](Behaviour& b) { b.onPointerDragged(); });
  }
}

}  // namespace engine
