/*
 * Strips the tester options from the command line, checks that they fit together, and then drives
 * one session with the tester chosen. The order is take, prepare, run: take fills Options, prepare
 * settles the seed and scene through its reference parameters, and run expects both settled. A
 * single Hand on the session goes to whichever tester runs, and with --record a listener on it
 * feeds the recorder. Up to prepare, complaints travel back as strings; run prints them to stderr
 * and turns them into exit codes.
 */
#include "app/testers.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string_view>
#include <thread>

#include "app/monkey.h"
#include "app/record.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/session/session.h"
#include "engine/store/kv_store.h"
#include "engine/ui/image.h"
#include "game/autoplay/game_play.h"

namespace testers {

using game::autoplay::Hand;

namespace {

constexpr std::int64_t kMaxMonkeyEvents = 100'000'000;

// Every object in scene order: path, active state, position and picture; then the store's rows
// as the file holds them.
bool writeState(engine::Session& session, const std::string& path, std::string& error) {
  std::ofstream out(path);
  if (!out) {
    error = "cannot write '" + path + "'";
    return false;
  }
  // Nine significant digits are enough to tell any two different floats apart, so a tiny drift in
  // a position shows up between two dumps.
  out << "scene " << session.engine().sceneName() << '\n' << std::setprecision(9);
  for (engine::SceneObject o : session.engine().allObjects()) {
    const engine::Vec3 p = o.position();
    std::string picture = "-";
    // A sprite renderer wins over a UI image on the same object; with neither, the "-" stays, so
    // the field is never missing from the line.
    if (auto sprite = o.get<engine::SpriteRenderer>()) picture = sprite->spriteName();
    else if (auto image = o.get<engine::Image>()) picture = image->spriteName();
    out << "object " << o.path() << " active=" << o.activeInScene() << " at " << p.x << ',' << p.y << ',' << p.z
        << " picture=" << picture << '\n';
  }
  engine::KvStore& store = session.store();
  // The rows are read below through a separate connection to the file, so the store is flushed
  // before that connection opens.
  store.flush();
  if (!store.path().empty()) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(store.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* rows = nullptr;
      // ORDER BY keeps the dump independent of the order of insertion. quote() turns each value
      // into an SQL literal: text gets quotes, a blob becomes hex, and NULL becomes the word NULL.
      if (sqlite3_prepare_v2(db, "SELECT key, type, quote(value) FROM kv ORDER BY key", -1, &rows, nullptr) == SQLITE_OK) {
        while (sqlite3_step(rows) == SQLITE_ROW)
          out << "store " << sqlite3_column_text(rows, 0) << ' ' << sqlite3_column_int(rows, 1) << ' '
              << sqlite3_column_text(rows, 2) << '\n';
      }
      // The statement has to go before the connection, since sqlite3_close refuses while one is
      // pending. After a failed prepare the pointer is null and this does nothing.
      sqlite3_finalize(rows);
    }
    // Also reached when the open failed, because SQLite usually hands out a handle even then and
    // it must be released.
    sqlite3_close(db);
  }
  return static_cast<bool>(out);
}

// The autoplay's failed checks: said on stderr, and the run ends with exit code 1.
class PrintedChecks : public game::autoplay::Checks {
 public:
  void report(const std::string& what) override {
    std::cerr << "autoplay: " << what << std::endl;
    ++failed;
  }
  int failed = 0;
};

// Plays the game through and maps the outcome to an exit code: 1 when play got stuck or a check
// failed, else 0. A stop request surfaces as Stuck too, so the session is asked whether it was
// stopped before the exception counts as a failure.
int autoplay(Hand& hand) {
  PrintedChecks checks;
  const auto began = std::chrono::steady_clock::now();
  try {
    game::autoplay::playGame(hand, checks, [](const game::autoplay::SceneDone& d) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.1f", d.seconds);
      std::cout << "autoplay " << d.scene << " done " << d.coins << " coins " << seconds << " s" << std::endl;
    });
  } catch (const game::autoplay::Stuck& stuck) {
    if (hand.session().stopped()) return 0;  // a signal or a closed window ended the demo
    std::cerr << "autoplay: stuck: " << stuck.what() << std::endl;
    return 1;
  }
  // How much faster than real time the game was played (headless, the point of it).
  const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // Game time is counted in frames, not read from a clock. For example, 600 s worth of frames
  // played in 4 s of real time prints 150x.
  const double game = static_cast<double>(hand.frame()) * engine::Session::kFrameSeconds;
  char pace[120];
  std::snprintf(pace, sizeof pace, "autoplay: %.0f s of play in %.2f s (%.0fx real time)", game, real,
                real > 0 ? game / real : 0.0);
  std::cerr << pace << std::endl;
  return checks.failed == 0 ? 0 : 1;
}

}  // namespace

std::optional<std::string> take(int& argc, char** argv, Options& o) {
  // Compacts argv in place: kept is the next free slot and never passes i, so no unread argument
  // is overwritten. Slot 0, the program name, stays.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the following argument and moves i past it, so the loop does not see it again. A
    // missing or empty one gives nullopt and leaves i alone.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return std::nullopt;
      return std::string(argv[++i]);
    };
    std::optional<std::string>* path = arg == "--record"           ? &o.record
                                       : arg == "--replay"         ? &o.replay
                                       : arg == "--end-screenshot" ? &o.endScreenshot
                                       : arg == "--end-state"      ? &o.endState
                                                                   : nullptr;
    if (path) {
      *path = value();
      if (!*path) return std::string(arg) + " needs a file name";
    } else if (arg == "--monkey") {
      auto v = value();
      std::int64_t n = 0;
      if (!v) return std::string("--monkey needs a number of events");
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
      // The whole text must be the number: "12x" stops short of the end, and a value too large for
      // 64 bits sets ec. Both are refused, as are 0 and negatives.
      if (ec != std::errc() || end != v->data() + v->size() || n < 1 || n > kMaxMonkeyEvents)
        return "--monkey needs a number of events from 1 to " + std::to_string(kMaxMonkeyEvents) + ", not '" +
               engine::shown(*v) + "'";
      o.monkey = n;
    } else if (arg == "--autoplay") {
      o.autoplay = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  // Keeps the convention that argv ends in a null pointer, now at the shorter length.
  argv[argc] = nullptr;
  return std::nullopt;
}

std::optional<std::string> prepare(Options& o, bool headless, bool otherMode, std::optional<std::uint64_t>& seed,
                                   std::string& scene) {
  const int testers = (o.monkey ? 1 : 0) + (o.autoplay ? 1 : 0) + (o.replay ? 1 : 0);
  if (testers > 1) return "--monkey, --autoplay and --replay go one at a time";
  // With no tester chosen, the seed and scene are left as the caller gave them.
  if (!o.active()) {
    if (o.record || o.endScreenshot || o.endState)
      return "--record, --end-screenshot and --end-state go with --monkey, --autoplay or --replay";
    return std::nullopt;
  }
  if (otherMode) return "--script and --screenshot do not go with --monkey, --autoplay or --replay";
  if (o.monkey && !headless) return "--monkey needs --headless";
  if (o.endScreenshot && !o.endScreenshot->ends_with(".png")) return "--end-screenshot needs a .png file name";
  if (o.replay) {
    std::string error;
    // Read here for its seed and scene, which must be known before the session starts; run reads
    // the file again for the replay itself.
    std::optional<Recording> r = readRecording(*o.replay, error);
    if (!r) return error;
    seed = r->seed;
    scene = r->scene;
  }
  if (!seed) seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return std::nullopt;
}

int run(const Options& o, engine::Session& session, const Runtime& rt, const std::string& scene, std::uint64_t seed) {
  Hand hand(session);
  // In a window the testers are a demo to watch: each frame shown, at the pace of real time.
  bool closed = false;
  if (!rt.headless && rt.present) {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(engine::Session::kFrameSeconds));
    // The deadline advances by a fixed step instead of restarting from now, so a frame that ends 5
    // ms late is followed by a sleep 5 ms shorter and the pace holds on average.
    session.setFrameHook([&, next, frame]() mutable {
      if (!rt.present()) closed = true;
      std::this_thread::sleep_until(next += frame);
    });
    session.setStopCheck([&] { return closed || (rt.stopRequested && rt.stopRequested()); });
  }

  Recorder recorder;
  // The recorder is opened and listening before the scene loads, so a file that cannot be written
  // ends the run before any play.
  if (o.record) {
    std::string error;
    if (!recorder.open(*o.record, seed, scene, error)) {
      std::cerr << "castlebright: " << error << std::endl;
      return 2;
    }
    hand.setListener([&recorder](std::int64_t frame, const game::autoplay::HandEvent& e) { recorder.add(frame, e); });
  }
  if (!session.load(scene)) {
    std::cerr << "castlebright: the scene '" << scene << "' could not be loaded" << std::endl;
    return 1;
  }

  int code = 0;
  if (o.monkey) {
    MonkeyResult result = runMonkey(hand, *o.monkey, seed, contentScenes(session.contentDir()), std::cerr);
    std::cout << result.line() << std::endl;
    code = result.stuck > 0 || result.errors > 0 ? 1 : 0;
  } else if (o.autoplay) {
    code = autoplay(hand);
  } else {
    std::string error;
    std::optional<Recording> r = readRecording(*o.replay, error);
    if (!r) {
      std::cerr << "castlebright: " << error << std::endl;
      return 2;
    }
    replay(*r, hand);
  }
  // Closes the recording with the frame count reached, after whichever tester ran, even one that
  // found failures.
  recorder.end(hand.frame());

  // The end state and screenshot are written whatever the tester's code was, so a failed run
  // leaves them too. Failing to write either returns 1 in place of that code.
  if (o.endState) {
    std::string error;
    if (!writeState(session, *o.endState, error)) {
      std::cerr << "castlebright: " << error << std::endl;
      return 1;
    }
  }
  if (o.endScreenshot && !rt.screenshot(*o.endScreenshot)) {
    std::cerr << "castlebright: could not write '" << *o.endScreenshot << "'" << std::endl;
    return 1;
  }
  return code;
}

}  // namespace testers
