#include "engine/anim/clip_player.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_target.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
// A loop whose clip is far shorter than the frame would walk many passes; beyond this many in one
// update the earlier ones are skipped (their events would fire in a burst no one can see).
constexpr double kMaxPassesPerUpdate = 256;
}  // namespace

void ClipPlayer::Pose::set(AnimProperty p, float v) {
  values[static_cast<int>(p)] = v;
  mask |= 1u << static_cast<int>(p);
}
bool ClipPlayer::Pose::hasAny(AnimProperty first, AnimProperty last) const {
  for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i)
    if ((mask >> i) & 1u) return true;
  return false;
}
Vec3 ClipPlayer::Pose::over(Vec3 v, AnimProperty first) const {
  const int f = static_cast<int>(first);
  if ((mask >> f) & 1u) v.x = values[f];
  if ((mask >> (f + 1)) & 1u) v.y = values[f + 1];
  if ((mask >> (f + 2)) & 1u) v.z = values[f + 2];
  return v;
}

void ClipPlayer::start(AnimClipRef clip, WrapMode wrap, float speed, double atSeconds) {
  clip_ = std::move(clip);
  wrap_ = wrap;
  setSpeed(speed);
  time_ = std::max(0.0, atSeconds);
  fresh_ = true;
  playing_ = clip_ != nullptr;
  ++generation_;
  bound_ = false;
  warnedEvents_.clear();
}

void ClipPlayer::stop() {
  playing_ = false;
  time_ = 0;
  ++generation_;
}

void ClipPlayer::setTime(double seconds) {
  time_ = std::max(0.0, seconds);
  fresh_ = true;
}

float ClipPlayer::normalizedTime() const {
  if (!clip_ || clip_->length <= 0) return 0;
  return static_cast<float>(time_ / clip_->length);
}

void ClipPlayer::bind(SceneObject root) {
  const auto& paths = clip_->paths;
  targets_.assign(paths.size(), SceneObject{});
  warned_.assign(paths.size(), false);
  shownSprite_.assign(clip_->spriteTracks.size(), -1);
  graphics_.assign(paths.size(), ComponentId{});
  for (std::size_t i = 0; i < paths.size(); ++i)
    targets_[i] = paths[i].empty() ? root : root.findChild(paths[i]);
  bound_ = true;
}

GraphicTarget ClipPlayer::graphicOf(int path, SceneObject g) {
  // The component found last time, while it lives on the same object; else look again.
  Component* c = resolveComponent(graphics_[static_cast<std::size_t>(path)]);
  if (c && c->objectId() == g.id()) {
    GraphicTarget cached = graphicTargetOf(c);
    if (cached) return cached;
  }
  GraphicTarget found = graphicTargetOf(g);
  graphics_[static_cast<std::size_t>(path)] = found ? found.component->id() : ComponentId{};
  return found;
}

void ClipPlayer::update(SceneObject root, float deltaSeconds, std::vector<AnimationEvent>& due) {
  if (!isPlaying() || !root.alive()) return;
  const double from = time_;
  const bool first = fresh_;
  if (!fresh_) time_ += static_cast<double>(std::max(0.0f, deltaSeconds)) * speed_;
  fresh_ = false;
  const float length = clip_->length;
  const bool ended = wrap_ == WrapMode::Once && time_ >= length;
  if (ended) time_ = std::max(from, static_cast<double>(length));
  collectEvents(from, time_, first, due);
  if (ended) playing_ = false;
  // Applying is last: switching objects on or off runs other components' callbacks, which may
  // restart this clip or take its owner away. The clip stays alive for the call either way.
  AnimClipRef keep = clip_;
  apply(root, wrapTime(time_, length, wrap_));
}

void ClipPlayer::apply(SceneObject root, float t) {
  if (!bound_) bind(root);
  const AnimationClip& clip = *clip_;
  // Kept between updates: sampling runs every frame for every playing clip.
  std::vector<Pose>& poses = poses_;
  poses.assign(clip.paths.size(), Pose{});
  for (const auto& track : clip.tracks) poses[track.pathIndex].set(track.property, track.curve.sample(t));

  auto targetOf = [&](int i) -> SceneObject {
    SceneObject g = targets_[i];
    if (!g.alive()) {
      // Re-bind: the child may have been created or re-parented since.
      g = clip.paths[i].empty() ? root : root.findChild(clip.paths[i]);
      targets_[i] = g;
    }
    if (!g.alive() && !warned_[i]) {
      warned_[i] = true;
      log::error("anim: clip '" + clip.name + "' on " + root.path() + ": no object at path '" + clip.paths[i] + "'");
    }
    return g;
  };

  for (std::size_t i = 0; i < poses.size(); ++i) {
    const Pose& p = poses[i];
    if (!p.mask) continue;
    SceneObject g = targetOf(static_cast<int>(i));
    if (!g.alive()) continue;
    if (p.hasAny(AnimProperty::PositionX, AnimProperty::PositionZ))
      g.setLocalPosition(p.over(g.localPosition(), AnimProperty::PositionX));
    if (p.hasAny(AnimProperty::EulerX, AnimProperty::EulerZ))
      g.setLocalRotationDegrees(p.over(g.localRotationDegrees(), AnimProperty::EulerX));
    if (p.hasAny(AnimProperty::ScaleX, AnimProperty::ScaleZ))
      g.setLocalScale(p.over(g.localScale(), AnimProperty::ScaleX));
    if (p.hasAny(AnimProperty::ColorR, AnimProperty::ColorA)) {
      GraphicTarget gt = graphicOf(static_cast<int>(i), g);
      if (gt && gt.access->getColor && gt.access->setColor) {
        Color c = gt.access->getColor(*gt.component);
        if (p.has(AnimProperty::ColorR)) c.r = p.values[static_cast<int>(AnimProperty::ColorR)];
        if (p.has(AnimProperty::ColorG)) c.g = p.values[static_cast<int>(AnimProperty::ColorG)];
        if (p.has(AnimProperty::ColorB)) c.b = p.values[static_cast<int>(AnimProperty::ColorB)];
        if (p.has(AnimProperty::ColorA)) c.a = p.values[static_cast<int>(AnimProperty::ColorA)];
        gt.access->setColor(*gt.component, c);
      } else if (!warned_[i]) {
        warned_[i] = true;
        log::error("anim: clip '" + clip.name + "' animates a colour, but " + g.path() +
                   " has no SpriteRenderer, Image or Text");
      }
    }
  }

  for (std::size_t s = 0; s < clip.spriteTracks.size(); ++s) {
    const SpriteTrack& track = clip.spriteTracks[s];
    const int key = track.keyAt(t);
    if (key < 0 || key == shownSprite_[s]) continue;
    SceneObject g = targetOf(track.pathIndex);
    if (!g.alive()) continue;
    shownSprite_[s] = key;
    GraphicTarget gt = graphicOf(track.pathIndex, g);
    if (gt && gt.access->setSprite) {
      gt.access->setSprite(*gt.component, track.keys[static_cast<std::size_t>(key)].sprite);
    } else if (!warned_[static_cast<std::size_t>(track.pathIndex)]) {
      warned_[static_cast<std::size_t>(track.pathIndex)] = true;
      log::error("anim: clip '" + clip.name + "' animates a sprite, but " + g.path() +
                 " has no SpriteRenderer or Image");
    }
  }

  // Activation last, so an object switched off this frame still got its other values. Switching
  // runs other components' callbacks, which may even take this player's object away, so the
  // switches are listed first and made without touching the player again.
  std::vector<std::pair<SceneObject, bool>> switches;
  for (std::size_t i = 0; i < poses.size(); ++i) {
    if (!poses[i].has(AnimProperty::Active)) continue;
    SceneObject g = targetOf(static_cast<int>(i));
    const bool on = poses[i].values[static_cast<int>(AnimProperty::Active)] >= 0.5f;
    if (g.alive() && g.activeFlag() != on) switches.emplace_back(g, on);
  }
  for (auto& [g, on] : switches)
    if (g.alive()) g.setActive(on);
}

void ClipPlayer::collectEvents(double from, double to, bool includeFrom, std::vector<AnimationEvent>& due) const {
  const AnimationClip& clip = *clip_;
  if (clip.events.empty()) return;
  const double length = clip.length;
  auto isDue = [&](double at) { return (includeFrom ? at >= from : at > from) && at <= to; };
  if (length <= 0 || wrap_ == WrapMode::Once || wrap_ == WrapMode::ClampForever) {
    for (const auto& e : clip.events)
      if (e.time <= length && isDue(e.time)) due.push_back(e);
    return;
  }
  double first = std::floor(from / length);
  const double last = std::floor(to / length);
  first = std::max({0.0, first, last - kMaxPassesPerUpdate});
  for (double k = first; k <= last; k += 1) {
    const double start = k * length;
    const bool backwards = wrap_ == WrapMode::PingPong && static_cast<long long>(k) % 2 == 1;
    if (!backwards) {
      for (const auto& e : clip.events) {
        if (e.time > length) continue;
        // A ping-pong turning point at 0 belongs to the backward pass that ends there.
        if (wrap_ == WrapMode::PingPong && e.time <= 0 && k > 0) continue;
        if (isDue(start + e.time)) due.push_back(e);
      }
    } else {
      // Backward pass: the turning point at the far end belongs to the forward pass before it.
      for (auto it = clip.events.rbegin(); it != clip.events.rend(); ++it) {
        if (it->time >= length) continue;
        if (isDue(start + (length - it->time))) due.push_back(*it);
      }
    }
  }
}

void ClipPlayer::fire(SceneObject root, const std::vector<AnimationEvent>& due, unsigned generation,
                      const std::function<ClipPlayer*()>& player) {
  for (const auto& e : due) {
    ClipPlayer* p = player();
    if (!p || p->generation_ != generation || !root.alive()) return;
    AnimClipRef clip = p->clip_;
    if (engine::callByName(root, e.method, e.arg) > 0) continue;
    p = player();
    if (!p || p->generation_ != generation) return;
    if (std::find(p->warnedEvents_.begin(), p->warnedEvents_.end(), e.method) != p->warnedEvents_.end()) continue;
    p->warnedEvents_.push_back(e.method);
    log::error("anim: event '" + e.method + "' of clip '" + (clip ? clip->name : std::string("?")) + "' on " +
               root.path() + ": no behaviour there has that method");
  }
}

}  // namespace engine
