#include "app/monkey.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <set>

#include "engine/core/clock.h"
#include "engine/ads/house_network.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"

namespace testers {

using game::autoplay::Hand;
using game::autoplay::HandEvent;

namespace {

constexpr double kStuckSeconds = 60;
// Frames between two looks at the scene (its fingerprint, the things to touch): often enough to
// see a panel that opens and closes, seldom enough to keep the monkey's own cost small.
constexpr std::int64_t kLookFrames = 10;

// Which objects exist and which are active in the scene, folded into one number.
std::uint64_t fingerprint(engine::Engine& game) {
  std::uint64_t h = std::hash<std::string>{}(game.sceneName());
  for (engine::SceneObject o : game.allObjects()) {
    const engine::ObjectId id = o.id();
    const std::uint64_t v = (std::uint64_t{id.index} << 33) ^ (std::uint64_t{id.generation} << 1) ^ (o.activeInScene() ? 1 : 0);
    h = (h ^ v) * 0x100000001b3ULL;
  }
  return h;
}

// The places a finger could do something: active interactable buttons, enabled colliders.
std::vector<engine::SceneObject> touchables(engine::Engine& game) {
  std::vector<engine::SceneObject> out;
  for (engine::SceneObject o : game.allObjects()) {
    if (!o.activeInScene()) continue;
    engine::Ref<engine::Button> button = o.get<engine::Button>();
    engine::Ref<engine::BoxCollider> box = o.get<engine::BoxCollider>();
    if ((button && button->enabled() && button->interactable) || (box && box->enabled())) out.push_back(o);
  }
  return out;
}

class Monkey {
 public:
  Monkey(Hand& hand, std::uint64_t seed, const std::vector<std::string>& scenes, std::ostream& err)
      : hand_(hand), game_(hand.session().engine()), random_(seed), scenes_(scenes), err_(err) {}

  MonkeyResult run(std::int64_t events) {
    logMark_ = engine::log::count();
    note();
    for (std::int64_t i = 0; i < events && !hand_.session().stopped(); ++i) {
      const std::string scene = game_.sceneName();
      event();
      ++result_.events;
      countErrors(scene);
      watch(i);
    }
    if (hand_.pressed()) hand_.release();
    countErrors(game_.sceneName());
    for (const auto& [scene, errors] : errorsIn_)
      err_ << "monkey: " << scene << ": " << errors.first << " error lines, the first: " << errors.second << std::endl;
    result_.scenes = static_cast<int>(seen_.size());
    return result_;
  }

 private:
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  float between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random_); }

  // A screen point: mostly on the screen, now and then past its edges.
  engine::Vec2 anywhere() {
    const engine::Vec2 size = engine::Input::of(game_).screenSize();
    if (below(10) == 0) return {between(-0.5f * size.x, 1.5f * size.x), between(-0.5f * size.y, 1.5f * size.y)};
    return {between(0, size.x), between(0, size.y)};
  }

  // The things to touch, looked up again when the last look is kLookFrames old.
  const std::vector<engine::SceneObject>& things() {
    if (hand_.frame() - thingsFrame_ >= kLookFrames || game_.sceneName() != thingsScene_) {
      things_ = touchables(game_);
      thingsFrame_ = hand_.frame();
      thingsScene_ = game_.sceneName();
    }
    return things_;
  }

  // Whether a finger at `screen` reaches `thing`: a button is the top-most UI there (or holds
  // it), a collider has no UI over it (an advert or a panel in front takes the press instead).
  bool reaches(engine::SceneObject thing, engine::Vec2 screen) {
    engine::EventSystem* events = engine::EventSystem::current();
    engine::SceneObject top = events ? events->pointerTargetAt(screen) : engine::SceneObject{};
    if (!thing.get<engine::Button>()) return !top;
    for (int up = 0; top && up < 8; ++up, top = top.parent())
      if (top == thing) return true;
    return false;
  }

  engine::Vec2 screenOf(engine::SceneObject thing) { return hand_.session().toScreen(thing.position().xy()); }

  // Mostly something that takes a finger and is not covered (a child aims), now and then the
  // corner where a full-screen advert has its close button, else anywhere.
  engine::Vec2 target() {
    if (below(10) == 0) {
      const engine::ads::ScreenRect close = engine::ads::closeButtonRect();
      return {close.x + close.width / 2, close.y + close.height / 2};
    }
    if (below(3) > 0) {
      const std::vector<engine::SceneObject>& all = things();
      for (int tries = 0; tries < 4 && !all.empty(); ++tries) {
        const engine::SceneObject thing = all[below(static_cast<int>(all.size()))];
        if (thing.alive() && reaches(thing, screenOf(thing))) return screenOf(thing);
      }
    }
    return anywhere();
  }

  // Something to do: a thing to touch that a finger reaches now.
  bool somethingToDo() {
    for (engine::SceneObject thing : touchables(game_))
      if (reaches(thing, screenOf(thing))) return true;
    return false;
  }

  // Whether a press here would be on the button that ends the game (the exit panel's yes): the
  // game would be over, and nothing after it could be played.
  bool quitsTheGame(engine::Vec2 screen) {
    engine::EventSystem* events = engine::EventSystem::current();
    engine::SceneObject o = events ? events->pointerTargetAt(screen) : engine::SceneObject{};
    for (int up = 0; o && up < 4; ++up, o = o.parent()) {
      engine::Ref<engine::Button> button = o.get<engine::Button>();
      if (!button) continue;
      for (const auto& call : button->onClick)
        if (call.method == "ExitApplication") return true;
    }
    return false;
  }

  void pointer(HandEvent::Kind kind, engine::Vec2 screen) {
    if (kind == HandEvent::Kind::Press && quitsTheGame(screen)) {
      hand_.frames(1);
      return;
    }
    HandEvent e;
    e.kind = kind;
    e.screen = screen;
    finger_ = screen;
    hand_.queue(e);
    hand_.frames(1);
  }

  void event() {
    const int roll = below(1000);
    if (hand_.pressed()) {
      // A held finger drags on, lets go, or (rarely) the world changes under it.
      if (roll < 700) {
        pointer(HandEvent::Kind::Move, finger_ + engine::Vec2{between(-60, 60), between(-60, 60)});
      } else if (roll < 720) {
        pointer(HandEvent::Kind::Move, target());
      } else if (roll < 990) {
        pointer(HandEvent::Kind::Release, finger_);
      } else {
        other(roll);
      }
      return;
    }
    if (roll < 550) {
      pointer(HandEvent::Kind::Press, target());
    } else if (roll < 600) {
      pointer(HandEvent::Kind::Release, anywhere());  // a release with no press
    } else {
      other(roll);
    }
  }

  // Waits, keys, scenes and the time scale.
  void other(int roll) {
    if (roll % 100 < 80) {
      hand_.frames(1 + below(40));
    } else if (roll % 100 < 88) {
      hand_.back();
    } else if (roll % 100 < 94) {
      const float scales[] = {0, 0.25f, 0.5f, 1, 1, 2, 4};
      hand_.setTimeScale(scales[below(7)]);
      hand_.frames(1);
    } else if (!scenes_.empty() && below(8) == 0) {
      // About once in 600 events: a visit lasts a minute of game time or so, long enough to
      // tell a stuck scene.
      hand_.load(scenes_[below(static_cast<int>(scenes_.size()))]);
      hand_.frames(1);
    } else {
      hand_.frames(1);
    }
  }

  // Error lines logged since the last count, put down to the scene the event began in.
  void countErrors(const std::string& scene) {
    if (engine::log::count() == logMark_) return;
    for (const std::string& line : engine::log::since(logMark_)) {
      if (line.rfind("error:", 0) != 0) continue;
      ++result_.errors;
      auto& [count, first] = errorsIn_[scene];
      if (count++ == 0) first = line;
    }
    logMark_ = engine::log::count();
  }

  void note() {
    lookFrame_ = hand_.frame();
    scene_ = game_.sceneName();
    seen_.insert(scene_);
    print_ = fingerprint(game_);
    since_ = engine::time().gameTime;
  }

  void watch(std::int64_t index) {
    if (game_.sceneName() == scene_ && hand_.frame() - lookFrame_ < kLookFrames) return;
    lookFrame_ = hand_.frame();
    if (game_.sceneName() != scene_ || fingerprint(game_) != print_) {
      note();
      reported_ = false;
      return;
    }
    if (reported_ || engine::time().gameTime - since_ < kStuckSeconds) return;
    if (!somethingToDo()) {
      since_ = engine::time().gameTime;  // waiting, with nothing to touch
      return;
    }
    ++result_.stuck;
    reported_ = true;
    err_ << "monkey: " << scene_ << " stuck: nothing changed for " << kStuckSeconds << " s of game time (event "
         << index + 1 << ")" << std::endl;
  }

  Hand& hand_;
  engine::Engine& game_;
  std::mt19937_64 random_;
  const std::vector<std::string>& scenes_;
  std::ostream& err_;
  MonkeyResult result_;
  engine::Vec2 finger_{};
  std::vector<engine::SceneObject> things_;
  std::int64_t thingsFrame_ = -kLookFrames;
  std::string thingsScene_;
  std::int64_t lookFrame_ = 0;
  std::set<std::string> seen_;
  std::size_t logMark_ = 0;
  std::map<std::string, std::pair<int, std::string>> errorsIn_;  // per scene: count, first line
  std::string scene_;
  std::uint64_t print_ = 0;
  double since_ = 0;
  bool reported_ = false;
};

}  // namespace

std::string MonkeyResult::line() const {
  return "monkey " + std::to_string(events) + " events, " + std::to_string(scenes) + " scenes, " +
         std::to_string(errors) + " error lines, " + std::to_string(stuck) + " stuck";
}

MonkeyResult runMonkey(Hand& hand, std::int64_t events, std::uint64_t seed, const std::vector<std::string>& scenes,
                       std::ostream& err) {
  return Monkey(hand, seed, scenes, err).run(events);
}

std::vector<std::string> contentScenes(const std::string& contentDir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(contentDir + "/scenes", ec))
    if (entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace testers
