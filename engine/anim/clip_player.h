#pragma once
// ClipPlayer: one clip playing on one object, shared by Animation and Animator. It keeps the
// playing time, the objects the clip's paths lead to, and works out which events are due.
// Internal to engine/anim.
//
// Time: seconds since the clip was started, speed applied, not wrapped. The first update after
// start() shows the pose at the start time without advancing; each later one advances by its
// delta. Events fire once per pass through their time: an event at t is due when an update moves
// the time from before t to t or past it (the first update includes its own time, so an event at 0
// fires when the clip starts). With Loop every pass counts; with PingPong both directions do, the
// turning points once each.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_target.h"
#include "engine/core/scene_object.h"

namespace engine {

class ClipPlayer {
 public:
  // Starts `clip` from `atSeconds` with the given wrap mode and speed (negative speeds count as 0).
  void start(AnimClipRef clip, WrapMode wrap, float speed, double atSeconds = 0);
  // Nothing playing; the pose stays where it was.
  void stop();
  void setSpeed(float speed) { speed_ = speed < 0 ? 0 : speed; }

  bool isPlaying() const { return clip_ && playing_; }
  const AnimClipRef& clip() const { return clip_; }
  double time() const { return time_; }
  // Moves the playing time; the next update shows it without advancing and fires events there.
  void setTime(double seconds);
  // The clip's own time (wrapped into [0, length]).
  float clipTime() const { return clip_ ? wrapTime(time_, clip_->length, wrap_) : 0.0f; }
  // Passes played so far: time / length (0 for a zero-length clip).
  float normalizedTime() const;
  // Bumped by every start() and stop(), so a caller firing events can tell that one of them
  // restarted or stopped the clip.
  unsigned generation() const { return generation_; }

  // Advances by `deltaSeconds`, applies the pose to `root` and its descendants, and appends the
  // events now due to `due`, in the order they happened. A Once clip stops at its end. Switching
  // an object on or off runs its callbacks, which may destroy the player's owner: callers check
  // that the owner is alive (through a Ref) before touching it after this call.
  void update(SceneObject root, float deltaSeconds, std::vector<AnimationEvent>& due);

  // Fires `due` on `root` through engine::callByName. `player` looks the playing ClipPlayer up
  // again before each event (an event may destroy its owner or restart the clip): firing stops when
  // it returns nullptr or its generation is no longer `generation`. An event that no behaviour of
  // the object declares logs one line, once per start.
  static void fire(SceneObject root, const std::vector<AnimationEvent>& due, unsigned generation,
                   const std::function<ClipPlayer*()>& player);

 private:
  void bind(SceneObject root);
  void apply(SceneObject root, float clipSeconds);
  // The values one update gives the objects of one path, and which of them the clip animates.
  struct Pose {
    float values[static_cast<int>(AnimProperty::Active) + 1] = {};
    unsigned mask = 0;
    void set(AnimProperty p, float v);
    bool has(AnimProperty p) const { return (mask >> static_cast<int>(p)) & 1u; }
    bool hasAny(AnimProperty first, AnimProperty last) const;
    Vec3 over(Vec3 v, AnimProperty first) const;  // v with the animated axes from `first` on
  };
  GraphicTarget graphicOf(int path, SceneObject g);
  void collectEvents(double from, double to, bool includeFrom, std::vector<AnimationEvent>& due) const;

  AnimClipRef clip_;
  WrapMode wrap_ = WrapMode::Once;
  float speed_ = 1;
  double time_ = 0;
  bool fresh_ = true;    // the next update shows time_ without advancing
  bool playing_ = false;
  unsigned generation_ = 0;
  bool bound_ = false;
  std::vector<SceneObject> targets_;   // per clip path
  std::vector<bool> warned_;          // per clip path: missing object or graphic already logged
  std::vector<int> shownSprite_;      // per sprite track: the key last applied (-1 = none)
  std::vector<ComponentId> graphics_; // per clip path: the coloured component found last
  std::vector<std::string> warnedEvents_;
  std::vector<Pose> poses_;  // scratch of apply()
};

}  // namespace engine
