/*
 * Turns test gestures into engine input and steps the session. Gestures end in queue(), which
 * tells the listener first and then acts on the event, while frames() advances frame_ one session
 * frame at a time and stops early once the session has stopped. Pointer and back gestures run a
 * frame after queueing; load and setTimeScale run none.
 */
#include "game/autoplay/hand.h"

#include <algorithm>

#include "engine/input/input.h"

namespace game::autoplay {

void Hand::frames(int n) {
  for (int i = 0; i < n && !session_.stopped(); ++i) {
    session_.frames(1);
    ++frame_;
  }
}

void Hand::queue(const HandEvent& event) {
  if (listener_) listener_(frame_, event);
  auto& input = engine::Input::of(session_.engine());
  switch (event.kind) {
    case HandEvent::Kind::Press:
      input.pointerDown(event.screen);
      pressed_ = true;
      break;
    case HandEvent::Kind::Move:
      input.pointerMove(event.screen);
      break;
    case HandEvent::Kind::Release:
      input.pointerUp(event.screen);
      pressed_ = false;
      break;
    case HandEvent::Kind::Back:
      input.keyDown(engine::Key::Back);
      break;
    case HandEvent::Kind::Load:
      // A new scene takes no press over from the old one.
      pressed_ = false;
      session_.load(event.scene);
      break;
    case HandEvent::Kind::TimeScale:
      session_.setTimeScale(event.scale);
      break;
  }
}

bool Hand::load(std::string_view scene) {
  HandEvent e;
  e.kind = HandEvent::Kind::Load;
  e.scene = std::string(scene);
  queue(e);
  return session_.engine().sceneName() == scene;
}

void Hand::setTimeScale(float scale) {
  HandEvent e;
  e.kind = HandEvent::Kind::TimeScale;
  e.scale = scale;
  queue(e);
}

void Hand::pointer(HandEvent::Kind kind, engine::Vec2 world) {
  HandEvent e;
  e.kind = kind;
  // A release ignores `world` and reuses the last screen point, so it stays under the finger even
  // if the camera has moved since.
  e.screen = kind == HandEvent::Kind::Release ? finger_ : session_.toScreen(world);
  finger_ = e.screen;
  queue(e);
  frames(1);
}

void Hand::press(engine::Vec2 world) { pointer(HandEvent::Kind::Press, world); }
void Hand::move(engine::Vec2 world) { pointer(HandEvent::Kind::Move, world); }
void Hand::release() { pointer(HandEvent::Kind::Release, {}); }

void Hand::tap(engine::Vec2 world) {
  press(world);
  release();
}

void Hand::drag(engine::Vec2 from, engine::Vec2 to, double seconds) {
  press(from);
  // At least one step, so a drag of zero seconds still reaches `to`. With n = 4 the moves land at
  // 1/4, 1/2, 3/4 and exactly `to`.
  const int n = std::max(1, engine::Session::framesFor(seconds));
  for (int i = 1; i <= n && !session_.stopped(); ++i)
    move(i == n ? to : from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)));
  release();
}

void Hand::back() {
  HandEvent e;
  e.kind = HandEvent::Kind::Back;
  queue(e);
  frames(1);
}

}  // namespace game::autoplay
