#include "engine/input/haptics.h"

#include <SDL.h>

#include <algorithm>

namespace engine::haptics {

namespace {

struct Rumble {
  bool initialised = false;  // the haptic and controller subsystems were started (or tried)
  bool available = false;
  int joysticksSeen = -1;
  SDL_Haptic* motor = nullptr;
  SDL_GameController* controller = nullptr;
  int requested = 0;
};

Rumble& rumble() {
  static Rumble r;
  return r;
}

// Opens the first device that can rumble: a haptic device (a phone's vibration motor, a
// force-feedback pad) first, else a game controller with a rumble motor.
void findDevice(Rumble& r) {
  r.joysticksSeen = SDL_NumJoysticks();
  for (int i = 0; i < SDL_NumHaptics() && !r.motor; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) r.motor = h;
    else if (h) SDL_HapticClose(h);
  }
  for (int i = 0; i < r.joysticksSeen && !r.motor && !r.controller; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (c && SDL_GameControllerHasRumble(c) == SDL_TRUE) r.controller = c;
    else if (c) SDL_GameControllerClose(c);
  }
}

}  // namespace

void pulse(float strength, int milliseconds) {
  Rumble& r = rumble();
  ++r.requested;
  if (!r.initialised) {
    r.initialised = true;
    r.available = SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) == 0;
  }
  if (!r.available) return;
  if (!r.motor && !r.controller) {
    SDL_GameControllerUpdate();
    if (SDL_NumJoysticks() != r.joysticksSeen || r.joysticksSeen < 0) findDevice(r);
  }
  strength = std::clamp(strength, 0.0f, 1.0f);
  const Uint32 length = static_cast<Uint32>(std::max(1, milliseconds));
  if (r.motor) SDL_HapticRumblePlay(r.motor, strength, length);
  else if (r.controller) {
    const auto level = static_cast<Uint16>(strength * 0xffff);
    SDL_GameControllerRumble(r.controller, level, level, length);
  }
}

int requestedPulses() { return rumble().requested; }

}  // namespace engine::haptics
