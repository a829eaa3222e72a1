#pragma once
// Harness: a Session for tests. A fixed seed, a store in memory (or in a temporary folder that
// goes with the harness), the build's content folder, quiet log echo; the same frame-by-frame
// powers as a script, with points or REFs (session.h) for every pointer operation. A REF that
// names nothing raises EngineError, which fails the test with its message.
//
//   engine::testing::Harness h;
//   ASSERT_TRUE(h.loadScene("Demo"));
//   h.drag("Box", "Target", 0.5);
//   EXPECT_EQ(h.store().getInt("DemoDrops"), 1);
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/session/session.h"

namespace engine {
class KvStore;
}

namespace engine::testing {

struct HarnessOptions {
  std::uint64_t seed = 1;
  std::string contentDir;  // empty: the build's content folder
  // Where the store lives. Empty and !tempStore: in memory. tempStore: a fresh folder under
  // the system's temporary folder, removed with the harness. A folder given here is kept.
  std::string dataDir;
  bool tempStore = false;
  bool echoLog = false;  // also write engine log lines to stderr
};

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // The session, engine and store under test; they live as long as the harness.
  Session& session() { return *session_; }
  Engine& engine() { return session_->engine(); }
  KvStore& store() { return session_->store(); }
  // The store's folder; empty for the in-memory store.
  const std::string& dataDir() const { return session_->dataDir(); }

  // Loads content/scenes/<name>.json now; false (with a log line) on failure.
  bool loadScene(std::string_view name) { return session_->load(name); }
  // Loads a scene written inline; prefabs come from the content folder.
  bool loadSceneText(std::string_view json, std::string sceneName = "Inline");

  // n frames of 1/60 s; advance runs round(seconds * 60) of them (at least one when positive).
  void frames(int n) { session_->frames(n); }
  void advance(double seconds) { session_->advance(seconds); }

  // Pointer operations at world points, REFs or objects (their world position); each runs its
  // frames (session.h).
  void press(Vec2 at) { session_->press(at); }
  void press(std::string_view ref) { session_->press(point(ref)); }
  void press(SceneObject object) { session_->press(point(object)); }
  void move(Vec2 at) { session_->move(at); }
  void move(std::string_view ref) { session_->move(point(ref)); }
  void move(SceneObject object) { session_->move(point(object)); }
  void release() { session_->release(); }  // where the pointer last was
  void tap(Vec2 at) { session_->tap(at); }
  void tap(std::string_view ref) { session_->tap(point(ref)); }
  void tap(SceneObject object) { session_->tap(point(object)); }
  void drag(Vec2 from, Vec2 to, double seconds) { session_->drag(from, to, seconds); }
  void drag(std::string_view from, std::string_view to, double seconds) {
    session_->drag(point(from), point(to), seconds);
  }
  void hold(Vec2 at, double seconds) { session_->hold(at, seconds); }
  void hold(std::string_view ref, double seconds) { session_->hold(point(ref), seconds); }
  void hold(SceneObject object, double seconds) { session_->hold(point(object), seconds); }
  void key(Key k) { session_->key(k); }

  // The object a REF names (inactive objects too, for names and paths); empty when none.
  SceneObject find(std::string_view ref) const { return session_->findObject(ref, nullptr, true); }
  // The world point of a REF; raises EngineError when it names nothing.
  Vec2 point(std::string_view ref) const;
  // An object's world position; raises EngineError when it is gone.
  Vec2 point(SceneObject object) const { return object.position().xy(); }

  // Log lines written since the harness was made, oldest first, prefix included.
  std::vector<std::string> log() const;
  bool logContains(std::string_view text) const;
  // The error lines among them (notices such as the audio driver's are left out).
  std::vector<std::string> errorLines() const;

 private:
  std::string tempDir_;
  std::unique_ptr<Session> session_;
};

}  // namespace engine::testing
