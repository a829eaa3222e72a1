#pragma once
// AudioSource: a component that plays one main clip (play, pause, unPause, stop) and any number
// of overlapping one-shots. Its state is kept on the game clock, not read back from the device:
// a playing sound's position is the game time since it started, so a time scale of 0 freezes it
// (it stays playing and the device output pauses), and a clip that is not looped stops being
// isPlaying() in the first frame whose game time reaches its end. A headless run, a test and a
// player therefore see the same state in the same frame. The AudioSystem only mirrors that state
// on the output device.
//
// play() follows what a line of dialogue needs from a voice: a paused sound continues from where
// it was paused, a playing one carries on, a stopped or finished one starts from the beginning.
// To start a playing sound over, stop() then play(). Changing the clip stops the main sound.
// Disabling the source or deactivating its object stops it (main sound and one-shots); playing
// a source that is not active and enabled does nothing (logged once per source).
//
// Every source belongs to a bus (`bus`): the game's music, or its effects and voices (the
// default). The AudioSystem holds each bus's volume and mute switch, which multiply into every
// source on it, so one setting reaches every music source or every effect of the game, whichever
// scene or persistent object carries it. An "unmixed" source follows neither: it is for a mixer
// that sets its own sources one by one.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

// Scene data: "effects", "music", "unmixed" (or 0..2).
enum class AudioBus : int { Effects = 0, Music = 1, Unmixed = 2 };

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)
  // Starts the clip when the source becomes enabled (a scene's music source). Scene field.
  bool playOnEnable = false;
  // The bus whose volume and mute apply on top of the source's own (see the top). Scene field;
  // may change at any time, the device follows at the frame's end.
  AudioBus bus = AudioBus::Effects;

  // The main clip; null = none. Setting it stops the main sound and rewinds.
  const ClipRef& clip() const { return clip_; }
  void setClip(ClipRef clip);
  // Whether the main clip repeats; may be changed while playing (the position is kept).
  // Settings take effect in the game state at once; the device follows at the frame's end.
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  // 0..1 (clamped), times the system's master volume; applies to one-shots too.
  float volume() const { return volume_; }
  void setVolume(float volume);
  // A muted source goes on playing (its position moves), silently; one-shots too.
  bool isMuted() const { return mute_; }
  void setMute(bool mute);
  // How loud the source is heard, 0..1: 0 when it or its bus is muted, else its volume times its
  // bus's volume and the system's master volume (one-shots are scaled from this).
  float audibleVolume() const;

  // Starts, continues or carries on (see the top of this file); needs a clip and an active,
  // enabled source. The position counts from this frame's game time.
  void play();
  // Keeps the position (main sound and one-shots); does nothing unless playing.
  void pause();
  // Continues a paused source from its position; does nothing unless paused.
  void unPause();
  // Ends the main sound and the one-shots and rewinds to 0.
  void stop();
  // Plays `clip` once over whatever the source plays, at volume() * volumeScale; the main clip's
  // state is untouched. Ends after the clip's length of game time.
  void playOneShot(ClipRef clip, float volumeScale = 1);

  // The main clip is playing (not paused, not finished). One-shots do not count.
  bool isPlaying() const;
  // Paused by pause() and not yet continued.
  bool isPaused() const;
  // Seconds into the main clip: the position while playing or paused, 0 when stopped.
  float time() const;
  // One-shots still sounding (paused ones included).
  int oneShotCount() const;

  // Lifecycle (component.h): enabling plays when playOnEnable; disabling, deactivation and
  // destruction stop the source.
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // ---- engine/audio internal: what the AudioSystem mirrors on the device ------------------
  struct Sound {
    std::uint64_t key;  // stays the same while one sound plays, pauses and continues
    ClipRef clip;
    double positionSeconds;  // within the clip (looped sounds wrapped)
    bool loop;
    bool running;  // playing, not paused
    float gain;    // 0..1, before the bus and the master volume
  };
  // Drops what has ended by game time `now` and lists what is still sounding. False when nothing
  // is (the system stops tracking the source).
  bool collectSounds(double now, std::vector<Sound>& out);

 private:
  enum class State { Stopped, Playing, Paused };
  struct OneShot {
    std::uint64_t key;
    ClipRef clip;
    float scale;
    double basePosition;
    double baseTime;
    bool paused;
  };
  double now() const;
  double length() const;
  double rawPosition(double now) const;
  bool finished(double now) const;
  bool canPlay();
  void settle(double now);
  void track();

  ClipRef clip_;
  bool loop_ = false;
  float volume_ = 1;
  bool mute_ = false;

  State state_ = State::Stopped;
  double basePosition_ = 0;  // position at baseTime_
  double baseTime_ = 0;      // game time when the position was basePosition_
  std::uint64_t key_ = 0;
  std::vector<OneShot> oneShots_;
  bool warnedInactive_ = false;
};

template <class F, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<AudioBus, void> {
  static constexpr bool supported = true;
  static const char* typeName() { return "bus"; }
  static void load(AudioBus& out, const nlohmann::json& j, LoadContext& ctx);
  static void remap(AudioBus&, const RemapTable&) {}
};

}  // namespace engine
