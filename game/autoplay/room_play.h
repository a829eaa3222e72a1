#pragma once
// Playing a room by touch, the way a child plays it, from entry to its reward card: the finger's
// moves (slides, holding a tool on its work, carrying a piece onto its place) and every stage
// played through them: the search and the portrait, the trash, the brush, the wiper and the
// cloth, the finishing task, the garden tools, the scattered items or the garden's props, the
// decoration and the completion. Every object is reached by name, tag or controller field, never
// by where a room puts it. The room tests play through it with their checks as test failures;
// `castlebright --autoplay` plays through it to show and to prove the game can be finished.
//
// Along the way the player checks what the room shows. A check that fails is reported and play
// goes on; one that play cannot go on without (a piece that never comes, a tool that is not
// offered) ends the room with a Stuck carrying the stage and what did not happen.
#include <functional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "game/autoplay/hand.h"

namespace game::autoplay {

// Play cannot go on: the stage and what did not happen.
struct Stuck : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Words of a report, put together as a stream would.
template <class... Parts>
std::string say(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

// What the player does with what it sees. A failed check goes to report(), with the stage.
class Checks {
 public:
  virtual ~Checks() = default;
  // A check that failed ("stage: what").
  virtual void report(const std::string& what) = 0;
  // Told as each stage of a room begins (its name as Stuck and report show it).
  virtual void entering(const std::string& stage) { (void)stage; }

  void enter(std::string stage) {
    stage_ = std::move(stage);
    entering(stage_);
  }
  const std::string& stage() const { return stage_; }
  // Play goes on either way. `what` is a text or, where its words need objects that may be gone
  // by then, a function giving the text, called only when the check fails.
  template <class What>
  void check(bool ok, const What& what) {
    if (!ok) report(stage_ + ": " + text(what));
  }
  // Play stops here unless ok.
  template <class What>
  void need(bool ok, const What& what) const {
    if (!ok) throw Stuck(stage_ + ": " + text(what));
  }

 private:
  static std::string text(const std::string& what) { return what; }
  static std::string text(const char* what) { return what; }
  template <class F>
  static std::string text(const F& what) requires std::is_invocable_r_v<std::string, F> {
    return what();
  }
  std::string stage_;
};

// ---- The rooms ----------------------------------------------------------------------------------

// What the room asks of the child after the cloth, before the scattered items.
enum class Finish { WallDust, DullWall, FadedFlower, None };

struct RoomCase {
  const char* scene;
  int trashItems;   // that finish the trash stage
  int dustSpots;    // that finish the dust stage
  Finish finish;
  int finishCoins;  // the finishing task's award
  bool gardenTools;
  int scatteredItems;  // put back before the decoration; 0: the garden's props instead
  int wiggleKinds;     // drag-on kinds that start the next-level button's wiggle; 0: none offered
};
// Every room, in the order the reward card's next button leads through them.
std::span<const RoomCase> rooms();
// The coins a room's cleaning and finishing task award.
int roomCoins(const RoomCase& room);

// ---- The finger -------------------------------------------------------------------------------

// Runs single frames until `done` holds or `seconds` have passed; whether it holds.
bool waitUntil(Hand& h, double seconds, const std::function<bool()>& done);
// The finger, pressed or not, moved in a straight line over `frames` frames; stops early, where
// it is, once `stop` holds.
void slide(Hand& h, engine::Vec2& finger, engine::Vec2 to, int frames, const std::function<bool()>& stop = {});
// Where a finger touches an object: the middle of its collider, else its position.
engine::Vec2 touchPoint(engine::SceneObject object);
bool near(engine::Vec2 a, engine::Vec2 b);
bool colliderOn(engine::SceneObject object);
// Presses `piece`, carries it towards `target` until `placed` holds (at most 40 frames) and lets
// go. Empty when it was placed; else what went wrong, naming the piece, the target and where
// each ended.
std::string carryOnto(Hand& h, engine::SceneObject piece, engine::SceneObject target,
                      const std::function<bool()>& placed);

// ---- The stages (the room's controller is up) -------------------------------------------------

// Whether the room's tool bar has come in.
bool toolBarIn();
// Taps the four hidden pieces, places the four loose pieces and waits for the tool bar. Gives
// the hidden pieces' names and the piece pictures (the store keys).
void searchAndPlace(Hand& h, Checks& c, std::vector<std::string>& hiddenNames, std::vector<std::string>& pieces);
void binTheTrash(Hand& h, Checks& c, int trashItems);
// The brush, the wiper and the cloth in turn; each stage awards its coins once.
void wipeEverything(Hand& h, Checks& c, int dustSpots);
void finishingTask(Hand& h, Checks& c, const RoomCase& room);
// The tool bar slides away, the three garden tools go into the garden box, and 2 s after the
// third has sunk in (one more when the box shows its picture) the next stage opens.
void gardenTools(Hand& h, Checks& c, const RoomCase& room);
void scatteredItems(Hand& h, Checks& c, const RoomCase& room);
void gardenProps(Hand& h, Checks& c);
// Waits for the category bar, opens every category, applies every option and closes it.
void decorate(Hand& h, Checks& c, const RoomCase& room);
// The done button, the finished portrait and the reward card, whose coins are `coinsAtEntry`
// and the room's award.
void complete(Hand& h, Checks& c, const RoomCase& room, int coinsAtEntry);

// What a first visit found: the hidden pieces' names and the pieces' pictures (their store keys).
struct RoomPlayed {
  std::vector<std::string> hiddenNames, pieces;
};
// The whole room, entered a moment ago with its first visit ahead: every stage above in turn,
// each announced to `c` ("ROOM, stage: WHAT"). Ends with the reward card up.
RoomPlayed playRoom(Hand& h, Checks& c, const RoomCase& room);

}  // namespace game::autoplay
