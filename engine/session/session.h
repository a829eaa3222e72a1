#pragma once
// Session: an Engine set up the way the game runs it (content folder, store folder, scene files,
// random seed), driven one fixed frame at a time. Scripted runs, the test harness and the
// application's headless modes all go through it, so a script and a test see the same game.
//
// Frames are exactly 1/60 s of real time. Pointer operations take world points and turn them
// into screen pixels through the main camera (without one: 100 px per unit, origin at the
// screen's centre), so a script says "tap 1.5,-2" and never thinks about the screen.
//
// REFs, the way scripts and tests name a place:
//   X,Y          a world point (no spaces), e.g. 1.5,-2
//   Name, A/B/C  an active object as Engine::find takes it; stands for its world position
//   "Name", "A/B C"  the same, quoted: the text between the quotes is always a name or path, so
//                it may hold spaces, commas, '#' or '@' ("Black Strip", "Room/Black Strip").
//                There are no escapes; a name holding '"' cannot be quoted. A quote that is not
//                closed is a malformed REF.
//   #Tag         the first active object with the tag, in scene order
//   #Tag[i]      the i-th such object, from 0
//   @Type        the first active object, in scene order, with a component whose registered
//                type is exactly Type (@Level1Manager); a type nobody registered is malformed
// Bounds: a point's X and Y are finite and within +-kMaxWorldCoordinate; a path has no empty
// name between, or after, its slashes ("Room/" and "A//B" are malformed; a leading slash is
// the same path without it).
//
// The store is flushed whenever the game may not see another frame: SDL's background, terminate
// and low-memory events, a minimised or hidden window, lost focus, quitting.
// Depends on cb_core, cb_scene (scene files) and cb_physics (pointer presses reach colliders).
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine {

struct SessionOptions {
  // Scenes, prefabs and art. Empty: $CASTLEBRIGHT_CONTENT, else the content folder of the build.
  std::string contentDir;
  // Folder of the store file. Empty: SDL's per-user folder when usePrefPath, else a store that
  // lives in memory and is never written.
  std::string dataDir;
  bool usePrefPath = false;
  // Seed of engine::random; none: seeded from the clock (a run that will not repeat).
  std::optional<std::uint64_t> seed;
  // Whether systems' onRender runs each frame (only worth it when a renderer draws).
  bool rendering = false;
};

// Farthest a point REF may lie from the origin, in world units on either axis.
inline constexpr double kMaxWorldCoordinate = 1e6;

// A word or REF as error lines show it: at most 80 characters (then "..."), its control bytes
// escaped (\n, \t, \xNN), so that a runaway token stays one short readable line.
std::string shown(std::string_view text);

// A parsed REF (see the top of this file).
struct RefSpec {
  enum class Kind { Point, Object, Tag, Type };
  Kind kind = Kind::Point;
  Vec2 point{};
  std::string name;  // object name or path (without its quotes), the tag, or the type
  int index = 0;     // #Tag[i]
};
// Parses a REF; nullopt and a one-line reason in `error` when it is malformed.
std::optional<RefSpec> parseRef(std::string_view text, std::string& error);
// A plain decimal number ("2", "-0.5", "1e3"); nullopt for anything else, including inf and nan.
std::optional<double> parseNumber(std::string_view text);

class Session {
 public:
  // Real seconds of every frame the session runs.
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  // Seeds the random generator, then builds the engine and its scene source. The store file is
  // opened here; it is flushed when the session goes.
  explicit Session(SessionOptions options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The engine, alive as long as the session; it is the current Engine meanwhile.
  Engine& engine() { return *engine_; }
  // The content folder scenes are read from, as resolved at construction.
  const std::string& contentDir() const { return contentDir_; }
  // The store's folder; empty for the in-memory store.
  const std::string& dataDir() const { return dataDir_; }
  // Index into the engine log where this session began (engine::log::since takes it).
  std::size_t logStart() const { return logStart_; }

  // Called after every frame this session runs (the application shows the frame there).
  void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }

  // ---- Time -------------------------------------------------------------------------------
  // Runs n frames of 1/60 s (fewer if the stop check says so).
  void frames(int n);
  // Runs framesFor(seconds) frames.
  void advance(double seconds);
  // round(seconds * 60), and at least 1 for any positive duration; 0 for zero or less, NaN
  // included; INT_MAX for anything longer than that many frames.
  static int framesFor(double seconds);
  // Asked before every frame the session runs: once true, no further frame runs (time, pointer
  // and key operations return early) until it says false again. Empty: never stop.
  void setStopCheck(std::function<bool()> check) { stopCheck_ = std::move(check); }
  bool stopped() const { return stopCheck_ && stopCheck_(); }
  // 0 freezes game time (frames still run, real time goes on).
  void setTimeScale(float scale) { engine_->setTimeScale(scale); }

  // ---- Pointer and keys: each queues its event and runs one frame, so its effect is visible on
  // return. Points are in world units.
  void press(Vec2 world);
  void move(Vec2 world);
  // Releases where the pointer last was.
  void release();
  // Press, one frame, release, one frame.
  void tap(Vec2 world);
  // Press at `from`, then framesFor(seconds) frames (at least one) moving in a straight line to
  // `to`, reaching it on the last, then release there.
  void drag(Vec2 from, Vec2 to, double seconds);
  // Press, framesFor(seconds) frames without moving, release.
  void hold(Vec2 at, double seconds);
  // A key press (Key::Back is the device's back key, Escape on desktop).
  void key(Key key);
  // The screen pixel (bottom-left origin) a world point shows at now.
  Vec2 toScreen(Vec2 world) const;

  // ---- Scenes and store -------------------------------------------------------------------
  // Loads now; false (and one log line from the engine) when the scene cannot be loaded.
  bool load(std::string_view scene);
  // The engine's store (lives as long as the session).
  KvStore& store();

  // ---- REFs -------------------------------------------------------------------------------
  // The object a REF names, or an empty handle and a one-line reason in `error` (a point REF,
  // a malformed REF, nothing matching). With includeInactive a name or path also matches
  // inactive objects (active ones first); tags and types always mean active objects.
  SceneObject findObject(std::string_view ref, std::string* error = nullptr, bool includeInactive = false) const;
  // The world point a REF stands for (an object's world position), or nullopt and `error`.
  std::optional<Vec2> resolvePoint(std::string_view ref, std::string* error = nullptr) const;

 private:
  // Runs one frame unless stopped(); false when it did not.
  bool stepFrame();

  std::string contentDir_;
  std::string dataDir_;
  std::size_t logStart_ = 0;
  std::unique_ptr<Engine> engine_;
  std::function<void()> frameHook_;
  std::function<bool()> stopCheck_;
  Vec2 pointerScreen_{};
};

// The folder scenes are read from when nothing else is said: $CASTLEBRIGHT_CONTENT if set,
// else the content folder baked in at build time.
std::string defaultContentDir();

}  // namespace engine
