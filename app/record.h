#pragma once
// Recordings: every event a Hand queued, with the frame it was queued before, and what the run
// started from (seed and scene), as a small text file. Played back on the same seed, the same
// events at the same frames make the same game: the same store, objects and picture.
//
//   castlebright-recording 1
//   seed 42
//   scene Load
//   0 load Home
//   120 press 640 360          pointer events in screen pixels, bottom-left origin
//   121 move 652.5 371.25
//   122 release 652.5 371.25
//   130 back
//   140 timescale 0.5
//   900 end                    the frame the run ended on
//
// Numbers are written so they read back exactly (shortest round trip). Lines starting with '#'
// and blank lines are skipped; frames never go backwards.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "game/autoplay/hand.h"

namespace testers {

struct Recording {
  std::uint64_t seed = 0;
  std::string scene;
  struct Entry {
    std::int64_t frame = 0;
    game::autoplay::HandEvent event;
  };
  std::vector<Entry> entries;
  std::int64_t endFrame = 0;
};

// Writes a recording as it happens: the header at once, then a line per event, flushed, so a
// run cut short still leaves what it did.
class Recorder {
 public:
  // False (and `error`) when the file cannot be written.
  bool open(const std::string& path, std::uint64_t seed, const std::string& scene, std::string& error);
  void add(std::int64_t frame, const game::autoplay::HandEvent& event);
  void end(std::int64_t frame);

 private:
  std::unique_ptr<std::ostream> out_;
};

// Reads a recording; nullopt and a one-line "FILE:LINE: what" in `error` when it is not one.
std::optional<Recording> readRecording(const std::string& path, std::string& error);
// The same from text (the fuzz target reads through this).
std::optional<Recording> parseRecording(std::istream& in, const std::string& name, std::string& error);

// Plays a recording's events at their frames, then runs to its end frame.
void replay(const Recording& recording, game::autoplay::Hand& hand);

}  // namespace testers
