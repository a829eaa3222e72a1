/*
 * Drives an Engine in fixed steps of 1/60 s and turns the textual references of scripts and tests
 * into world points or objects. The constructor settles the folders, seeds the random generator,
 * builds the engine and registers an SDL event watch that flushes the store; the destructor
 * removes that watch while the engine still exists. Pointer and key calls put an event into the
 * engine's Input and then go through stepFrame, the single place where a frame runs and where the
 * stop check can refuse it. References go through parseRef, which judges form only, and then
 * findObject or resolvePoint, which look at the live scene.
 */
#include "engine/session/session.h"

#include <SDL.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/engine_internal.h"
#include "engine/core/registry.h"
#include "engine/render/camera.h"
#include "engine/platform/log.h"
#include "engine/platform/number_text.h"
#include "engine/platform/random.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/kv_store.h"

#ifndef CB_CONTENT_DIR
// Used when the build defines no folder. It is a relative path, so it depends on the working
// directory.
#define CB_CONTENT_DIR "content"
#endif

namespace engine {

namespace {

// SDL's per-user folder for the game's save data, without the trailing slash; empty if the
// platform has none.
std::string prefPath() {
  // SDL allocates the returned string and the caller must release it with SDL_free, so the text is
  // copied into a std::string first.
  char* p = SDL_GetPrefPath("Castlebright", "castlebright");
  if (!p) {
    log::error(std::string("store: no per-user folder (") + SDL_GetError() + "); progress is kept in memory");
    return {};
  }
  std::string path(p);
  SDL_free(p);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Moments after which the game may never run another frame: the system may freeze or end it.
bool mayBeTheLastMoment(const SDL_Event& e) {
  switch (e.type) {
    case SDL_APP_TERMINATING:
    case SDL_APP_LOWMEMORY:
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_QUIT:
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_CLOSE:
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

// An SDL event watch: runs as each event is queued, on the thread that queues it (the system's
// own thread for the background events), before the game sees it. KvStore::flush may be called
// from any thread.
int SDLCALL flushOnLeaving(void* store, SDL_Event* event) {
  // The pointer is the KvStore given to SDL_AddEventWatch, so the store must outlive the watch.
  // SDL ignores the return value of a watch.
  if (mayBeTheLastMoment(*event)) static_cast<KvStore*>(store)->flush();
  return 0;
}

std::string_view trimSlash(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return path;
}

}  // namespace

std::string defaultContentDir() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("CASTLEBRIGHT_CONTENT"); env && *env) return env;
  return CB_CONTENT_DIR;
}

std::string shown(std::string_view text) {
  // Characters are counted, not bytes, so a cut never splits a UTF-8 sequence. An escaped byte
  // counts as one character, which lets the result be longer than 80 once escapes are written out.
  constexpr std::size_t kMaxCharacters = 80;
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool starts = (byte & 0xC0) != 0x80;  // not a UTF-8 continuation byte
    // The count grows only on a byte that starts a character. With 80 characters the comparison
    // never succeeds and the text is returned whole; the 81st start byte finds the count at 80 and
    // ends the text with "...".
    if (starts && characters++ == kMaxCharacters) return out + "...";
    if (byte == '\n') out += "\\n";
    else if (byte == '\t') out += "\\t";
    else if (byte == '\r') out += "\\r";
    else if (byte < 0x20 || byte == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

std::optional<double> parseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = fromChars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "1.5x" stops before the x and is refused.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

namespace {
// A name or path: no empty name after or between slashes. `text` is the REF as written.
bool wellFormedPath(std::string_view path, std::string_view text, std::string& error) {
  // Without a slash there is nothing to check, and past this line the path is known not to be
  // empty, so back() is valid. "/Room" passes, while "/" alone fails because it also ends in a
  // slash.
  if (path.find('/') == std::string_view::npos) return true;
  if (path.back() == '/' || path.find("//") != std::string_view::npos) {
    error = "bad path '" + shown(text) + "' (an empty name after or between slashes)";
    return false;
  }
  return true;
}
}  // namespace

// The first character picks the form, and the comma is looked for only after the quote, '@' and
// '#' cases. An unquoted name with a comma is therefore read as a point; quoting it makes it a
// name.
std::optional<RefSpec> parseRef(std::string_view text, std::string& error) {
  RefSpec ref;
  if (text.empty()) {
    error = "empty reference";
    return std::nullopt;
  }
  if (text.front() == '"') {
    // Quoted: a name or path, whatever it holds.
    std::string_view inner = text.substr(1);
    // The first quote in the rest must also be its last character. For "A"B" the rest is A"B",
    // with a quote at 1 but its end at 3, so it is refused; a rest with no quote gets the
    // "unterminated" message instead.
    if (inner.empty() || inner.find('"') != inner.size() - 1) {
      error = inner.find('"') == std::string_view::npos
                  ? "unterminated quote in '" + shown(text) + "'"
                  : "bad quoted reference '" + shown(text) + "' (expected \"Name\" or \"A/B\")";
      return std::nullopt;
    }
    inner.remove_suffix(1);
    if (inner.empty()) {
      error = "empty name in '" + shown(text) + "'";
      return std::nullopt;
    }
    if (!wellFormedPath(inner, text, error)) return std::nullopt;
    ref.kind = RefSpec::Kind::Object;
    ref.name = std::string(inner);
    return ref;
  }
  if (text.front() == '@') {
    ref.kind = RefSpec::Kind::Type;
    ref.name = std::string(text.substr(1));
    if (ref.name.empty()) {
      error = "empty type in '" + shown(text) + "'";
      return std::nullopt;
    }
    // Checking the registry here lets a misspelt type be reported as such, apart from a known type
    // that no active object carries.
    if (!Registry::instance().find(ref.name)) {
      error = "no registered type '" + shown(ref.name) + "' in '" + shown(text) + "'";
      return std::nullopt;
    }
    return ref;
  }
  if (text.front() == '#') {
    ref.kind = RefSpec::Kind::Tag;
    std::string_view tag = text.substr(1);
    if (auto open = tag.find('['); open != std::string_view::npos) {
      std::string_view index = tag.substr(open + 1);
      if (index.empty() || index.back() != ']') {
        error = "bad tag reference '" + shown(text) + "' (expected #Tag or #Tag[i])";
        return std::nullopt;
      }
      index.remove_suffix(1);
      // For #Coin[2] the index text is "2" and the tag is later cut to "Coin". An empty index,
      // trailing characters and a value too large for int all fail here; from_chars accepts a
      // minus sign, hence the separate test for negatives.
      auto [end, ec] = std::from_chars(index.data(), index.data() + index.size(), ref.index);
      if (index.empty() || ec != std::errc() || end != index.data() + index.size() || ref.index < 0) {
        error = "bad index in '" + shown(text) + "' (expected a whole number from 0)";
        return std::nullopt;
      }
      tag = tag.substr(0, open);
    }
    if (tag.empty()) {
      error = "empty tag in '" + shown(text) + "'";
      return std::nullopt;
    }
    ref.name = std::string(tag);
    return ref;
  }
  // The split is at the first comma, so "1,2,3" leaves "2,3" as Y, which is not a number.
  if (auto comma = text.find(','); comma != std::string_view::npos) {
    auto x = parseNumber(text.substr(0, comma));
    auto y = parseNumber(text.substr(comma + 1));
    if (!x || !y) {
      error = "bad point '" + shown(text) + "' (expected X,Y in world units)";
      return std::nullopt;
    }
    // The range is tested on the doubles, before they are narrowed to float.
    if (std::abs(*x) > kMaxWorldCoordinate || std::abs(*y) > kMaxWorldCoordinate) {
      error = "point '" + shown(text) + "' is too far out (X and Y are world units within +-1000000)";
      return std::nullopt;
    }
    ref.kind = RefSpec::Kind::Point;
    ref.point = {static_cast<float>(*x), static_cast<float>(*y)};
    return ref;
  }
  if (!wellFormedPath(text, text, error)) return std::nullopt;
  ref.kind = RefSpec::Kind::Object;
  ref.name = std::string(text);
  return ref;
}

// ---- construction ---------------------------------------------------------------------------

Session::Session(SessionOptions options) {
  contentDir_ = options.contentDir.empty() ? defaultContentDir() : options.contentDir;
  dataDir_ = options.dataDir;
  if (dataDir_.empty() && options.usePrefPath) dataDir_ = prefPath();
  // Taken before the engine is built, so that lines logged during its construction belong to this
  // session.
  logStart_ = log::count();
  // The seed comes first: systems built with the engine may already draw numbers.
  if (options.seed) random::seed(*options.seed);
  else random::seedFromClock();

  EngineOptions eo;
  eo.contentDir = contentDir_;
  eo.dataDir = dataDir_;
  eo.rendering = options.rendering;
  engine_ = std::make_unique<Engine>(eo);
  engine_->setSceneSource(std::make_unique<JsonSceneSource>(contentDir_));
  // Gives release() a position, the middle of the screen, even if no press or move came before it.
  pointerScreen_ = Input::of(*engine_).screenSize() / 2;
  SDL_AddEventWatch(flushOnLeaving, &engine_->store());
}

// The destructor body runs before the members are destroyed, so engine_ and its store still exist
// here. The function and pointer must equal those given to SDL_AddEventWatch, or SDL finds no
// watch to remove.
Session::~Session() {
  // Once this returns no watch runs any more, on any thread.
  SDL_DelEventWatch(flushOnLeaving, &engine_->store());
}

// ---- time -----------------------------------------------------------------------------------

int Session::framesFor(double seconds) {
  // Written as a negated comparison so that NaN also gives 0. Otherwise 0.5 s gives 30 frames, and
  // 0.001 s rounds to 0 and is raised to 1.
  if (!(seconds > 0)) return 0;
  const double frames = std::round(seconds * 60.0);
  // Must come before the cast, since converting a double that does not fit into int is undefined.
  if (!(frames < static_cast<double>(INT_MAX))) return INT_MAX;
  return std::max(1, static_cast<int>(frames));
}

// The stop check is asked anew on each call. When it says stop, neither the engine nor the frame
// hook runs.
bool Session::stepFrame() {
  if (stopped()) return false;
  engine_->step(kFrameSeconds);
  if (frameHook_) frameHook_();
  return true;
}

void Session::frames(int n) {
  for (int i = 0; i < n; ++i)
    if (!stepFrame()) return;
}

void Session::advance(double seconds) { frames(framesFor(seconds)); }

// ---- pointer and keys -------------------------------------------------------------------------

Vec2 Session::toScreen(Vec2 world) const {
  // Without a camera, on a 1280 by 720 screen, the point 1.5,-2 becomes 640+150, 360-200, that is
  // 790,160.
  Vec2 size = Input::of(*engine_).screenSize();
  if (Camera* cam = Camera::main()) return cam->worldToScreen(Vec3(world), size);
  return size / 2 + world * 100.0f;
}

void Session::press(Vec2 world) {
  // Kept in pixels for release(), which lifts the pointer at this spot even if the camera has
  // moved since.
  pointerScreen_ = toScreen(world);
  Input::of(*engine_).pointerDown(pointerScreen_);
  stepFrame();
}

void Session::move(Vec2 world) {
  pointerScreen_ = toScreen(world);
  Input::of(*engine_).pointerMove(pointerScreen_);
  stepFrame();
}

void Session::release() {
  Input::of(*engine_).pointerUp(pointerScreen_);
  stepFrame();
}

void Session::tap(Vec2 world) {
  press(world);
  release();
}

void Session::drag(Vec2 from, Vec2 to, double seconds) {
  press(from);
  const int n = std::max(1, framesFor(seconds));
  // From 0,0 to 3,0 in 0.05 s makes 3 moves, to x = 1, 2 and 3, with one more frame each for press
  // and release. The last move uses `to` itself, so rounding cannot miss the target. Testing
  // stopped() here ends the loop at once instead of queuing the remaining moves without frames.
  for (int i = 1; i <= n && !stopped(); ++i) move(i == n ? to : from + (to - from) * (static_cast<float>(i) / n));
  release();
}

void Session::hold(Vec2 at, double seconds) {
  press(at);
  advance(seconds);
  release();
}

void Session::key(Key key) {
  Input::of(*engine_).keyDown(key);
  stepFrame();
}

// ---- scenes and store -------------------------------------------------------------------------

bool Session::load(std::string_view scene) { return engine_->loadSceneNow(scene); }

KvStore& Session::store() { return engine_->store(); }

// ---- REFs -----------------------------------------------------------------------------------

SceneObject Session::findObject(std::string_view text, std::string* error, bool includeInactive) const {
  std::string why;
  // Writes the reason only on failure and only if the caller asked for it; on success `error` is
  // left untouched.
  auto fail = [&](std::string reason) {
    if (error) *error = std::move(reason);
    return SceneObject{};
  };
  auto ref = parseRef(text, why);
  if (!ref) return fail(why);
  switch (ref->kind) {
    case RefSpec::Kind::Point:
      return fail("'" + shown(text) + "' is a point, not an object");
    case RefSpec::Kind::Tag: {
      auto tagged = engine_->findAllWithTag(ref->name);
      // parseRef has already refused negative indexes, so the cast to an unsigned type is
      // harmless. #Coin[2] needs at least three tagged objects; with two, the message says there
      // are only 2.
      if (static_cast<std::size_t>(ref->index) < tagged.size()) return tagged[ref->index];
      if (tagged.empty()) return fail("no active object tagged '" + shown(ref->name) + "'");
      return fail("no '" + shown(text) + "': only " + std::to_string(tagged.size()) + " active objects tagged '" +
                  shown(ref->name) + "'");
    }
    case RefSpec::Kind::Type: {
      // Scripts run between frames, when no destroyed object is left and dormant ones are not
      // listed.
      for (SceneObject g : engine_->allObjects()) {
        if (!g.activeInScene()) continue;
        for (const Component* c : g.components())
          if (c->type().name == ref->name) return g;
      }
      return fail("no active object with a " + shown(ref->name));
    }
    case RefSpec::Kind::Object: {
      // Active objects are tried first, so an inactive one with the same name is returned only
      // when no active one matches.
      if (SceneObject g = engine_->find(ref->name)) return g;
      if (includeInactive) {
        // Same matching as find (a bare name anywhere, a path from a root), inactive included.
        const bool isPath = ref->name.find('/') != std::string::npos;
        // A name such as "/Door" contains a slash, so it is compared as a path, without that
        // slash, and does not match a Door nested deeper.
        const std::string_view wanted = isPath ? trimSlash(ref->name) : std::string_view(ref->name);
        for (SceneObject g : engine_->allObjects()) {
          const ObjectData* d = internals(*engine_).data(g.id());
          if (!d || d->destroyed || d->dormant) continue;
          if (isPath ? g.path() == wanted : d->name == wanted) return g;
        }
      }
      return fail("no object '" + shown(ref->name) + "'");
    }
  }
  // Reached only if the kind is none of the enumerators, since each case above returns.
  return fail("bad reference");
}

std::optional<Vec2> Session::resolvePoint(std::string_view text, std::string* error) const {
  std::string why;
  auto ref = parseRef(text, why);
  if (!ref) {
    if (error) *error = why;
    return std::nullopt;
  }
  if (ref->kind == RefSpec::Kind::Point) return ref->point;
  // The text is parsed a second time in there, which also fills in `error`. Inactive objects are
  // not asked for, so they give no point.
  SceneObject g = findObject(text, error);
  if (!g) return std::nullopt;
  return g.position().xy();
}

}  // namespace engine
