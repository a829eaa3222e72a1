#pragma once
// Hand: the one way the game's testers (the monkey, autoplay, replay and the room-play tests)
// touch the game. Every pointer event, back key, scene load and time-scale change goes through
// it onto the engine's input queue, every frame through it to the session, and it counts the
// frames, so an event is known by the frame it was queued before. A listener sees each event as
// it is queued (a recording), with the frame number and the pointer in screen pixels: played back
// at the same frames, the same events make the same game.
//
// Pointer operations take world points (through the main camera, as Session::toScreen) or, for
// replays, screen pixels. Depends on cb_session only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/session/session.h"

namespace game::autoplay {

struct HandEvent {
  enum class Kind { Press, Move, Release, Back, Load, TimeScale };
  Kind kind = Kind::Press;
  engine::Vec2 screen{};  // Press, Move, Release: screen pixels, bottom-left origin
  std::string scene;      // Load
  float scale = 1;        // TimeScale
};

class Hand {
 public:
  explicit Hand(engine::Session& session) : session_(session) {}

  engine::Session& session() { return session_; }
  engine::KvStore& store() { return session_.store(); }
  // Frames run through this hand so far.
  std::int64_t frame() const { return frame_; }
  // Called with each event as it is queued, before the frame that takes it.
  void setListener(std::function<void(std::int64_t frame, const HandEvent&)> listener) {
    listener_ = std::move(listener);
  }

  // ---- Time: n frames of 1/60 s (fewer when the session's stop check says so).
  void frames(int n);
  void advance(double seconds) { frames(engine::Session::framesFor(seconds)); }

  // ---- Events, queued now and taken by the next frame. Load runs at once (between frames);
  // false when the scene could not be loaded.
  void queue(const HandEvent& event);
  bool load(std::string_view scene);
  void setTimeScale(float scale);

  // ---- The finger, in world units; each queues its event and runs one frame, as a script's
  // commands do.
  void press(engine::Vec2 world);
  void press(engine::SceneObject object) { press(object.position().xy()); }
  void move(engine::Vec2 world);
  void release();  // where the finger last was
  void tap(engine::Vec2 world);
  void tap(engine::SceneObject object) { tap(object.position().xy()); }
  // Press at `from`, framesFor(seconds) frames (at least one) moving in a straight line to `to`,
  // release there.
  void drag(engine::Vec2 from, engine::Vec2 to, double seconds);
  void back();

  // The object a name or path names, inactive ones too; empty when none.
  engine::SceneObject find(std::string_view ref) const { return session_.findObject(ref, nullptr, true); }
  // Whether the finger is down.
  bool pressed() const { return pressed_; }

 private:
  void pointer(HandEvent::Kind kind, engine::Vec2 world);

  engine::Session& session_;
  std::function<void(std::int64_t, const HandEvent&)> listener_;
  std::int64_t frame_ = 0;
  engine::Vec2 finger_{};
  bool pressed_ = false;
};

}  // namespace game::autoplay
