/*
 * Plays clips on a scene object by driving a ClipPlayer. The play() overloads pick a clip and hand
 * it to start(), which rewinds the player; AnimSystem then calls lateTick() each frame to apply
 * the pose and fire the events that came due. onCreate() must have registered the component for
 * that to happen. onEnable() and onDisable() share two flags that decide between resuming a paused
 * clip and starting the default one again.
 */
#include "engine/anim/animation.h"

#include "engine/anim/anim_codecs.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"

namespace engine {

void Animation::describe(TypeBuilder<Animation>& t) {
  t.field("clips", &Animation::clips)
      .field("clip", &Animation::clip)
      .field("playAutomatically", &Animation::playAutomatically)
      .field("speed", &Animation::speed)
      .method("Play", &Animation::Play)
      .method("PlayClip", &Animation::PlayClip)
      .method("Stop", &Animation::Stop);
}
ENGINE_REGISTER(Animation)

AnimClipRef Animation::defaultClip() const {
  if (clip) return clip;
  for (const auto& c : clips)
    if (c) return c;
  return nullptr;
}

AnimClipRef Animation::findClip(std::string_view clipName) const {
  // The default clip is tried first, so it wins over an entry of the list with the same name.
  if (clip && clip->name == clipName) return clip;
  for (const auto& c : clips)
    if (c && c->name == clipName) return c;
  return nullptr;
}

bool Animation::isPlaying(std::string_view clipName) const {
  // The isPlaying() test comes first because the player may have no clip to dereference.
  return player_.isPlaying() && player_.clip()->name == clipName;
}

void Animation::start(AnimClipRef c) {
  // Read before the move: inside the call, the order of evaluating the arguments is unspecified
  // and c could already be empty.
  const WrapMode wrap = c->wrap;
  player_.start(std::move(c), wrap, speed);
}

void Animation::play() {
  AnimClipRef c = defaultClip();
  if (!c) {
    log::error("Animation on " + object().path() + ": there is no clip to play");
    return;
  }
  start(std::move(c));
}

bool Animation::play(std::string_view clipName) {
  AnimClipRef c = findClip(clipName);
  if (!c) {
    log::error("Animation on " + object().path() + ": no clip named '" + std::string(clipName) + "'");
    return false;
  }
  start(std::move(c));
  return true;
}

void Animation::stop() { player_.stop(); }

void Animation::onCreate() {
  if (AnimSystem* s = AnimSystem::current()) s->track(*this, LateTicked::Phase::Animation);
}

void Animation::onEnable() {
  // A clip chosen with play() before the first enable is kept; a reactivated object starts over.
  const bool autoStart = (!everEnabled_ && !player_.isPlaying()) || objectWasDeactivated_;
  // Both flags are updated even when nothing starts, so a later enable of the component alone does
  // not autoplay.
  everEnabled_ = true;
  objectWasDeactivated_ = false;
  if (autoStart && playAutomatically && defaultClip()) play();
}

void Animation::onDisable() {
  // The component's own flag is still on when the object (or an ancestor) was deactivated.
  if (enabled()) objectWasDeactivated_ = true;
}

void Animation::lateTick(float deltaSeconds) {
  if (!player_.isPlaying()) return;
  // Copied every tick, so a change to the public field affects a clip that is already playing.
  player_.setSpeed(speed);
  std::vector<AnimationEvent> due;
  SceneObject self = object();
  // Applying a pose or firing an event can run code that destroys this component, so it is reached
  // through a checked reference from here on.
  const Ref<Animation> me(this);
  player_.update(self, deltaSeconds, due);
  if (due.empty() || !me.alive()) return;
  ClipPlayer::fire(self, due, player_.generation(), [me]() -> ClipPlayer* {
    Animation* a = me.get();
    return a ? &a->player_ : nullptr;
  });
}

}  // namespace engine
