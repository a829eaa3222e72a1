#include "game/autoplay/game_play.h"

#include "engine/core/engine.h"
#include "engine/store/kv_store.h"
#include "engine/ui/button.h"
#include "game/common/object_lookup.h"
#include "game/common/scene_names.h"
#include "game/room/level1_manager.h"

namespace game::autoplay {

namespace {

std::string sceneName(Hand& h) { return h.session().engine().sceneName(); }

// Whether a button takes a tap now: active, its button enabled and interactable.
bool tappable(engine::SceneObject o) {
  if (!o || !o.activeInScene()) return false;
  engine::Ref<engine::Button> button = o.get<engine::Button>();
  return button && button->enabled() && button->interactable;
}

// The advert break's continue button, when it takes a tap.
engine::SceneObject continueButton(Hand& h) {
  for (engine::SceneObject o : h.session().engine().allObjects())
    if (o.name() == "ContinueButton" && o.parent() && o.parent().name() == "PromoPanel" && tappable(o)) return o;
  return {};
}

// Runs frames until the game is in `scene` (loaders and curtains may come between), for at most
// `seconds`. The loader's advert break, should it come, is closed by its continue button (never
// the advert itself).
void reach(Hand& h, Checks& c, std::string_view scene, double seconds) {
  c.need(waitUntil(h, seconds,
                   [&] {
                     if (sceneName(h) == scene) return true;
                     if (engine::SceneObject next = continueButton(h)) h.tap(next);
                     return false;
                   }),
         [&] { return say("the game reaches ", scene, " within ", seconds, " s (it is in ", sceneName(h), ")"); });
}

// Waits for the active object at `path` and taps it.
void tapWhenShown(Hand& h, Checks& c, const std::string& path, double seconds) {
  c.need(waitUntil(h, seconds,
                   [&] {
                     engine::SceneObject o = h.find(path);
                     return o && o.activeInScene();
                   }), [&] { return say(path, " shows within ", seconds, " s"); });
  h.tap(h.find(path));
}

// The story's next button up now: a tappable button under the story canvas that is not skip.
engine::SceneObject storyButton(Hand& h) {
  engine::SceneObject canvas = h.find("StoryCanvas");
  if (!canvas) return {};
  for (int i = 0; i < canvas.childCount(); ++i) {
    engine::SceneObject child = canvas.child(i);
    if (child.name() != "skipbtn" && tappable(child)) return child;
  }
  return {};
}

double gameSeconds(Hand& h, std::int64_t since) {
  return static_cast<double>(h.frame() - since) * engine::Session::kFrameSeconds;
}

}  // namespace

void playStory(Hand& h, Checks& c) {
  // The longest wait between two buttons is about half a minute (the castle's chapters).
  constexpr double kLongestWait = 60;
  while (sceneName(h) == scenes::kStory) {
    engine::SceneObject button;
    c.need(waitUntil(h, kLongestWait,
                     [&] {
                       button = storyButton(h);
                       return button || sceneName(h) != scenes::kStory;
                     }), [&] { return say("a story button comes within ", kLongestWait, " s"); });
    if (!button) break;
    const std::string name = button.name();
    h.tap(button);
    // A tapped button goes (or the story moves on) within a few frames.
    c.need(waitUntil(h, 5, [&] { return !tappable(button) || sceneName(h) != scenes::kStory; }), [&] { return say(name, " is taken by its tap"); });
  }
}

void playGame(Hand& h, Checks& c, const std::function<void(const SceneDone&)>& done) {
  c.enter("the way in");
  reach(h, c, scenes::kHome, 30);
  h.advance(1.0);  // a look at the screen before the first tap
  tapWhenShown(h, c, "HomeCanvas/StoryButton", 10);
  reach(h, c, scenes::kStory, 10);

  c.enter("Story");
  std::int64_t start = h.frame();
  playStory(h, c);
  reach(h, c, scenes::kLevelSelection, 20);
  done({std::string(scenes::kStory), h.store().getInt("TotalCoin", 0), gameSeconds(h, start)});

  c.enter("the room selection");
  // Settle the selection's entrance before the first room is chosen.
  h.advance(1.0);
  tapWhenShown(h, c, std::string(rooms().front().scene), 10);
  for (std::size_t i = 0; i < rooms().size(); ++i) {
    const RoomCase& room = rooms()[i];
    c.enter(say(room.scene, ", stage: the way in"));
    c.need(scenes::kRooms[i] == room.scene, [&] { return say(room.scene, " is room ", i + 1, " of the game's rooms"); });
    reach(h, c, room.scene, 20);
    c.need(waitUntil(h, 5, [] { return Level1Manager::Instance.alive(); }), "the room's controller is up");
    start = h.frame();
    playRoom(h, c, room);
    done({room.scene, h.store().getInt("TotalCoin", 0), gameSeconds(h, start)});
    c.enter(say(room.scene, ", stage: the reward card"));
    engine::SceneObject next = findInTree(Level1Manager::Instance->GameDonePop, "NextRoomButton");
    c.need(tappable(next), "the reward card's next button shows");
    h.tap(next);
  }
  c.enter("the end");
  reach(h, c, scenes::kLevelSelection, 20);
}

}  // namespace game::autoplay
