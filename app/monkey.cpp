#include "app/monkey.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <random>
#include <set>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"

namespace testers {

using game::autoplay::Hand;
using game::autoplay::HandEvent;

namespace {

constexpr double kStuckSeconds = 60;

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
    const std::size_t logStart = engine::log::count();
    note();
    for (std::int64_t i = 0; i < events && !hand_.session().stopped(); ++i) {
      event();
      ++result_.events;
      watch(i);
    }
    if (hand_.pressed()) hand_.release();
    for (const std::string& line : engine::log::since(logStart))
      if (line.rfind("error:", 0) == 0) ++result_.errors;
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

  // Mostly something that takes a finger (a child aims), else anywhere.
  engine::Vec2 target() {
    if (below(3) > 0) {
      const std::vector<engine::SceneObject> things = touchables(game_);
      if (!things.empty()) return hand_.session().toScreen(things[below(static_cast<int>(things.size()))].position().xy());
    }
    return anywhere();
  }

  void pointer(HandEvent::Kind kind, engine::Vec2 screen) {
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
      hand_.frames(1 + below(120));
    } else if (roll % 100 < 88) {
      hand_.back();
    } else if (roll % 100 < 94) {
      const float scales[] = {0, 0.25f, 0.5f, 1, 1, 2, 4};
      hand_.setTimeScale(scales[below(7)]);
      hand_.frames(1);
    } else if (!scenes_.empty()) {
      hand_.load(scenes_[below(static_cast<int>(scenes_.size()))]);
      hand_.frames(1);
    }
  }

  void note() {
    scene_ = game_.sceneName();
    seen_.insert(scene_);
    print_ = fingerprint(game_);
    since_ = engine::time().gameTime;
  }

  void watch(std::int64_t index) {
    if (game_.sceneName() != scene_ || fingerprint(game_) != print_) {
      note();
      reported_ = false;
      return;
    }
    if (reported_ || engine::time().gameTime - since_ < kStuckSeconds) return;
    if (touchables(game_).empty()) {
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
  std::set<std::string> seen_;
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
