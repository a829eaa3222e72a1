#pragma once
// The game's own testers on the command line: the monkey (--monkey EVENTS), autoplay
// (--autoplay), recording (--record FILE) and replay (--replay FILE), with what a run leaves at its
// end (--end-screenshot FILE.png, --end-state FILE: the objects and the store). main() takes their
// options out of the command line first, lets them settle the seed and the first scene, and hands
// them the session when one of them runs.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Session;
}

namespace testers {

struct Options {
  std::optional<std::int64_t> monkey;  // events
  bool autoplay = false;
  std::optional<std::string> record, replay, endScreenshot, endState;
  // Whether a tester runs the game (recording alone goes with one of them).
  bool active() const { return monkey || autoplay || replay; }
};

// Takes the testers' options out of argv (argc shrinks, the rest keep their order). A bad value:
// its one-line complaint.
std::optional<std::string> take(int& argc, char** argv, Options& options);

// Checks how the options go together with the rest of the command line (`otherMode`: a script or
// a screenshot was asked for) and settles the seed (the recording's on a replay, else the one
// given, else one from the clock) and the first scene (the recording's on a replay). A complaint
// when they do not go together or the recording cannot be read.
std::optional<std::string> prepare(Options& options, bool headless, bool otherMode, std::optional<std::uint64_t>& seed,
                                   std::string& scene);

struct Runtime {
  bool headless = true;
  // Writes the frame to a PNG (the window's screenshot).
  std::function<bool(const std::string&)> screenshot;
  // Shows a frame in the window; false once the window was closed. Empty headless.
  std::function<bool()> present;
  // True once a signal asked the game to stop.
  std::function<bool()> stopRequested;
};

// Runs the tester the options ask for on `session` (not yet in a scene), starting at `scene`.
// The exit code: 0 all well, 1 a finding (a stuck scene or an error line, a room that could not
// be finished), 2 bad input.
int run(const Options& options, engine::Session& session, const Runtime& runtime, const std::string& scene,
        std::uint64_t seed);

}  // namespace testers
