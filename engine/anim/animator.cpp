/*
 * Drives one ClipPlayer from the states and transitions of a controller. Setting a parameter,
 * playing a state and ticking go through bind() first, which notices a swapped controller and
 * resets what belonged to the old one. A tick advances the clip, fires its events, then takes the
 * first transition that is due. Poses and events can run other code that destroys this component
 * or changes its state, so the tick checks again after each.
 */
#include "engine/anim/animator.h"

#include "engine/anim/anim_codecs.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"

namespace engine {

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("controller", &Animator::controller).field("speed", &Animator::speed).method("Play", &Animator::Play);
}
ENGINE_REGISTER(Animator)

namespace {
// A lasting object, because currentStateName() returns a reference.
const std::string kNoState;
}

bool Animator::bind() {
  if (!controller) return false;
  if (bound_ != controller) {
    // A new controller (set by code): its parameters start from their defaults, no state yet.
    bound_ = controller;
    params_.assign(controller->defaults.begin(), controller->defaults.end());
    // An index into the old state list means nothing in the new one; -1 makes the next lateTick()
    // enter the default state.
    state_ = -1;
    player_.stop();
  }
  return true;
}

void Animator::setBool(std::string_view parameter, bool value) {
  const int p = bind() ? controller->findParameter(parameter) : -1;
  if (p < 0) {
    log::error("Animator on " + object().path() + ": no parameter named '" + std::string(parameter) + "'");
    return;
  }
  params_[static_cast<std::size_t>(p)] = value;
}

bool Animator::getBool(std::string_view parameter) const {
  const int p = controller ? controller->findParameter(parameter) : -1;
  if (p < 0) {
    log::error("Animator on " + object().path() + ": no parameter named '" + std::string(parameter) + "'");
    return false;
  }
  // Before the first use of a new controller its parameters are still at their defaults.
  if (bound_ != controller) return controller->defaults[static_cast<std::size_t>(p)];
  return params_[static_cast<std::size_t>(p)] != 0;
}

bool Animator::play(std::string_view stateName) {
  const int s = bind() ? controller->findState(stateName) : -1;
  if (s < 0) {
    log::error("Animator on " + object().path() + ": no state named '" + std::string(stateName) + "'");
    return false;
  }
  enter(s);
  // Otherwise the next onEnable() would replace the chosen state with the default one.
  restartOnEnable_ = false;
  return true;
}

const std::string& Animator::currentStateName() const {
  if (state_ < 0 || !controller || bound_ != controller) return kNoState;
  return controller->states[static_cast<std::size_t>(state_)].name;
}

void Animator::enter(int state) {
  state_ = state;
  const AnimatorState& s = controller->states[static_cast<std::size_t>(state)];
  // ClampForever rather than Once: Once stops the clock at the clip's end, while here it runs on,
  // so a one second clip still reaches an exit time of 2.
  WrapMode wrap = WrapMode::ClampForever;
  if (s.loop) wrap = s.clip && s.clip->wrap == WrapMode::PingPong ? WrapMode::PingPong : WrapMode::Loop;
  player_.start(s.clip, wrap, s.speed * speed);
}

void Animator::onCreate() {
  if (AnimSystem* s = AnimSystem::current()) s->track(*this, LateTicked::Phase::Animator);
}

void Animator::onEnable() {
  // A play() before the first enabling has already set state_, so the default does not override
  // it.
  const bool start = (!everEnabled_ && state_ < 0) || restartOnEnable_;
  everEnabled_ = true;
  restartOnEnable_ = false;
  if (start && bind()) enter(controller->defaultState);
}

void Animator::onDisable() {
  if (enabled()) restartOnEnable_ = true;  // the object went inactive, not the component
}

bool Animator::transitionDue(const AnimatorTransition& t) const {
  // An "any" transition is skipped when it leads to the current state; otherwise it would restart
  // that state on each tick while its conditions hold.
  if (t.from < 0 ? t.to == state_ : t.from != state_) return false;
  for (const auto& c : t.conditions)
    if ((params_[static_cast<std::size_t>(c.parameter)] != 0) != c.value) return false;
  if (t.hasExitTime) {
    const auto& s = controller->states[static_cast<std::size_t>(state_)];
    // Without a clip normalizedTime() stays 0, so one pass is assumed: an exit time of 1 is met at
    // once, 1.5 never.
    const float passes = s.clip && s.clip->length > 0 ? player_.normalizedTime() : 1.0f;
    // The small margin absorbs rounding in the summed frame times: 0.999995 passes counts as 1.
    if (passes + 1e-5f < t.exitTime) return false;
  }
  return true;
}

void Animator::lateTick(float deltaSeconds) {
  if (!bind()) return;
  if (state_ < 0 || state_ >= static_cast<int>(controller->states.size())) enter(controller->defaultState);
  const Ref<Animator> me(this);
  SceneObject self = object();
  // Looks the player up through the Ref on each call, since an event handler may destroy this
  // component between two events.
  auto playerOf = [me]() -> ClipPlayer* {
    Animator* a = me.get();
    return a ? &a->player_ : nullptr;
  };
  std::vector<AnimationEvent> due;
  // Set again on each tick so that a change to `speed` acts in the middle of a state.
  player_.setSpeed(controller->states[static_cast<std::size_t>(state_)].speed * speed);
  player_.update(self, deltaSeconds, due);
  if (!me.alive()) return;  // switching an object took it away
  if (!due.empty()) {
    ClipPlayer::fire(self, due, player_.generation(), playerOf);
    if (!me.alive() || !isLive()) return;  // an event took it away
    if (bound_ != controller) return;  // an event swapped the controller: it starts next frame
  }
  const ControllerRef c = controller;  // kept alive even if code swaps it from a callback
  for (const auto& t : c->transitions) {
    if (!transitionDue(t)) continue;
    enter(t.to);
    // The old state's events have been fired already; left in the list, they would fire again
    // under the new generation.
    due.clear();
    player_.update(self, 0, due);  // the new state's first pose, this frame
    if (!due.empty() && me.alive()) ClipPlayer::fire(self, due, player_.generation(), playerOf);
    break;
  }
}

}  // namespace engine
