/*
 * Turns the input events of a run into a line-based text file and back into the same calls on a
 * Hand. The recorder must be opened before anything is written: opening puts down the header, then
 * each event becomes a line, and the end line closes the run. Parsing goes line by line through
 * fixed stages (magic line, seed and scene, events, end line) and gives up at the first line that
 * breaks the order, so replaying starts from a complete recording with frames in order. Both
 * directions share the magic line and the event words, so a change to the format has to be made in
 * the writer and the parser together.
 */
#include "app/record.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <type_traits>

#include "engine/platform/number_text.h"

namespace testers {

using game::autoplay::HandEvent;

namespace {

constexpr const char* kMagic = "castlebright-recording 1";

// Gives an empty string if the conversion fails, since the range then ends where it starts.
std::string number(float v) {
  char buf[32];
  auto [end, ec] = engine::toChars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? end : buf);
}

// The whole word has to be used up, so "12x" fails instead of reading as 12. An unsigned target
// such as the seed also refuses "-1".
template <class T>
bool read(std::string_view word, T& value) {
  const auto [end, ec] = [&] {
    if constexpr (std::is_floating_point_v<T>) return engine::fromChars(word.data(), word.data() + word.size(), value);
    else return std::from_chars(word.data(), word.data() + word.size(), value);
  }();
  return ec == std::errc() && end == word.data() + word.size();
}

bool readCoordinate(std::string_view word, float& value) {
  // Screen pixels: finite and within a generous screen's reach.
  return read(word, value) && std::isfinite(value) && std::abs(value) <= 1e6f;
}

// The words are views into `line` and die with its contents, so the parser copies the names it
// keeps into strings.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks would otherwise add an empty word; the parser calls front() on the first
    // word and relies on it having a character.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

}  // namespace

bool Recorder::open(const std::string& path, std::uint64_t seed, const std::string& scene, std::string& error) {
  auto file = std::make_unique<std::ofstream>(path);
  if (!*file) {
    error = "cannot write the recording '" + path + "'";
    return false;
  }
  *file << kMagic << "\nseed " << seed << "\nscene " << scene << std::endl;
  // Kept only once the header is out, so after a failed open add() and end() do not write to the
  // new file.
  out_ = std::move(file);
  return true;
}

void Recorder::add(std::int64_t frame, const HandEvent& e) {
  if (!out_) return;
  std::ostream& o = *out_;
  o << frame << ' ';
  switch (e.kind) {
    case HandEvent::Kind::Press: o << "press " << number(e.screen.x) << ' ' << number(e.screen.y); break;
    case HandEvent::Kind::Move: o << "move " << number(e.screen.x) << ' ' << number(e.screen.y); break;
    case HandEvent::Kind::Release: o << "release " << number(e.screen.x) << ' ' << number(e.screen.y); break;
    case HandEvent::Kind::Back: o << "back"; break;
    case HandEvent::Kind::Load: o << "load " << e.scene; break;
    case HandEvent::Kind::TimeScale: o << "timescale " << number(e.scale); break;
  }
  o << '\n';
  o.flush();
}

void Recorder::end(std::int64_t frame) {
  if (out_) *out_ << frame << " end" << std::endl;
}

std::optional<Recording> parseRecording(std::istream& in, const std::string& name, std::string& error) {
  Recording r;
  std::string line;
  int number = 0;
  // Captures the line counter by reference, so each complaint names the line being read at that
  // moment.
  auto bad = [&](const std::string& what) {
    error = name + ":" + std::to_string(number) + ": " + what;
    return std::nullopt;
  };
  bool magic = false, seed = false, scene = false, ended = false;
  std::int64_t last = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string_view> w = words(line);
    // Comes before the magic check and the end check, so comments and blank lines may stand above
    // the header and below the end line.
    if (w.empty() || w[0].front() == '#') continue;
    if (!magic) {
      if (line != kMagic) return bad("not a recording (it starts with '" + std::string(kMagic) + "')");
      magic = true;
      continue;
    }
    if (ended) return bad("nothing may follow the end line");
    if (w[0] == "seed") {
      if (seed || w.size() != 2 || !read(w[1], r.seed)) return bad("seed needs one whole number");
      seed = true;
      continue;
    }
    if (w[0] == "scene") {
      if (scene || w.size() != 2) return bad("scene needs one name");
      r.scene = std::string(w[1]);
      scene = true;
      continue;
    }
    if (!seed || !scene) return bad("the seed and the scene come before the events");
    std::int64_t frame = 0;
    if (!read(w[0], frame) || frame < 0) return bad("an event starts with its frame number");
    // Equal frames pass, so several events can share a frame and keep their file order. The end
    // line goes through this check too, so endFrame is never before the last event.
    if (frame < last) return bad("frame " + std::to_string(frame) + " comes after frame " + std::to_string(last));
    // A day of frames at most, as scripts allow.
    if (frame > 60LL * 86400) return bad("frame " + std::to_string(frame) + " is beyond a day of frames");
    last = frame;
    if (w.size() < 2) return bad("an event needs its kind after the frame");
    const std::string_view kind = w[1];
    if (kind == "end") {
      if (w.size() != 2) return bad("end takes nothing more");
      r.endFrame = frame;
      ended = true;
      continue;
    }
    HandEvent e;
    if (kind == "press" || kind == "move" || kind == "release") {
      e.kind = kind == "press" ? HandEvent::Kind::Press : kind == "move" ? HandEvent::Kind::Move : HandEvent::Kind::Release;
      if (w.size() != 4 || !readCoordinate(w[2], e.screen.x) || !readCoordinate(w[3], e.screen.y))
        return bad(std::string(kind) + " needs two screen coordinates");
    } else if (kind == "back") {
      if (w.size() != 2) return bad("back takes nothing more");
      e.kind = HandEvent::Kind::Back;
    } else if (kind == "load") {
      if (w.size() != 3) return bad("load needs one scene name");
      e.kind = HandEvent::Kind::Load;
      e.scene = std::string(w[2]);
    } else if (kind == "timescale") {
      e.kind = HandEvent::Kind::TimeScale;
      // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
      if (w.size() != 3 || !read(w[2], e.scale) || !(e.scale >= 0 && e.scale <= 100))
        return bad("timescale needs a number from 0 to 100");
    } else {
      return bad("unknown event '" + std::string(kind.substr(0, 40)) + "'");
    }
    r.entries.push_back({frame, std::move(e)});
  }
  if (!magic) return bad("empty: not a recording");
  if (!seed || !scene) return bad("no seed or no scene");
  if (!ended) return bad("no end line: the recording was cut short");
  return r;
}

std::optional<Recording> readRecording(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the recording '" + path + "'";
    return std::nullopt;
  }
  return parseRecording(in, path, error);
}

void replay(const Recording& recording, game::autoplay::Hand& hand) {
  for (const Recording::Entry& entry : recording.entries) {
    if (hand.session().stopped()) return;
    // Recorded frames are absolute while the hand takes a count, so the difference is run: from
    // frame 0, events at 120, 121 and 121 run 120, 1 and 0 frames, each before its event is
    // queued.
    hand.frames(static_cast<int>(entry.frame - hand.frame()));
    hand.queue(entry.event);
  }
  hand.frames(static_cast<int>(recording.endFrame - hand.frame()));
}

}  // namespace testers
