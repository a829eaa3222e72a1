#pragma once
// Haptics: one short rumble on the device's vibration motor or on a game controller that can
// rumble, for the moments a game wants felt (a reward). Where there is neither (a desktop, a
// headless run, a test) a pulse does nothing and reports nothing: a missing motor is no error.
// The devices are looked for on the first pulse and again only when none was found then and a
// controller has been plugged in since. Main thread only.
namespace engine::haptics {

// Rumbles at `strength` (0..1, clamped) for `milliseconds` (at least 1), over any pulse still
// running. Returns at once.
void pulse(float strength = 0.5f, int milliseconds = 60);

// Pulses asked for since the program started, whether or not a device played them
// (diagnostics; tests compare it before and after).
int requestedPulses();

}  // namespace engine::haptics
