/*
 * Plays a room from entry to reward card by pressing, sliding and tapping, and tests after each
 * step that the room answered. playRoom runs the stages in a fixed order, because a stage starts
 * from the state the one before it left: tools offered, bars moved, items unlocked. The stages
 * read targets and progress from the live Level1Manager and Level2Manager and act on the game
 * through Hand. Conditions that later code depends on go through need; results that play can
 * continue without go through check.
 */
#include "game/autoplay/room_play.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/kv_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/common/object_lookup.h"
#include "game/room/drage.h"
#include "game/room/items_drag.h"
#include "game/room/level1_manager.h"
#include "game/room/pictures.h"
#include "game/second_stage/level2_manager.h"
#include "game/shell/sound_manager2.h"

namespace game::autoplay {

using engine::BoxCollider;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// The cleaning pays three of these, 30 coins, which wipeEverything awaits as one sum.
constexpr int kCoinsPerStage = 10;

// The order matters: playGame walks this table by index and demands that entry i names the same
// scene as scenes::kRooms[i]. Garden takes its own path: Finish::None skips the finishing task,
// its zero scattered items lead to gardenProps, and its zero drag-on kinds make decorate reject a
// drag-on option.
constexpr std::array<RoomCase, 8> kRooms = {{
    {"Terrace", 8, 21, Finish::FadedFlower, 0, false, 7, 6},
    {"LivingRoom", 8, 21, Finish::DullWall, 0, false, 4, 5},
    {"BedRoom", 8, 21, Finish::WallDust, 10, true, 4, 5},
    {"Library", 8, 21, Finish::WallDust, 10, false, 6, 5},
    {"DiningRoom", 8, 12, Finish::WallDust, 10, false, 6, 5},
    {"Kitchen", 8, 21, Finish::WallDust, 10, false, 5, 5},
    {"WashRoom", 8, 21, Finish::WallDust, 10, false, 5, 5},
    {"Garden", 6, 21, Finish::None, 0, true, 0, 0},
}};

std::string where(Vec2 p) { return say("(", p.x, ", ", p.y, ")"); }

int coins(Hand& h) { return h.store().getInt("TotalCoin", 0); }

// The stages fetch the controller afresh instead of passing it along; the reference is good only
// while that room's controller lives.
Level1Manager& roomController(const Checks& c) {
  c.need(Level1Manager::Instance.alive(), "no Level1Manager in the room");
  return *Level1Manager::Instance;
}

Level2Manager& secondStage(const Checks& c) {
  c.need(Level2Manager::Instance.alive(), "no Level2Manager in the room");
  return *Level2Manager::Instance;
}

// The left cover alone is measured and stands for both. The 0.001 allows for float error where the
// cover comes to rest.
bool coversOpen(const Level1Manager& room) {
  return room.LeftSwitch.position().x <= -Level1Manager::kCoverOpenX + 1e-3f;
}

// An empty piece, or one without DragFollow, reads as not stopped, so callers can poll this
// without a test of their own.
bool pieceStopped(SceneObject piece) {
  engine::Ref<DragFollow> drag = piece ? piece.get<DragFollow>() : engine::Ref<DragFollow>{};
  return drag && drag->isStop;
}

// Covers scene sprites and UI images alike, which lets an option button's picture be compared with
// the furniture it changes. An object with neither gives an empty name.
std::string pictureName(SceneObject object) {
  if (auto sprite = object.get<engine::SpriteRenderer>()) return sprite->spriteName();
  if (auto image = object.get<engine::Image>()) return image->spriteName();
  return {};
}

// carryOnto with its failure text turned into a need; `what` tells in the message which errand
// failed.
void carry(Hand& h, const Checks& c, SceneObject piece, SceneObject target, const std::function<bool()>& placed,
           const std::string& what) {
  const std::string failure = carryOnto(h, piece, target, placed);
  c.need(failure.empty(), failure + " (" + what + ")");
}

// Picks `tool` up, lifts it clear of the bar, lets its press tweens settle and holds it on each
// target in turn (aiming its collider at the target's) until `worked(target)` holds, for at most
// `secondsEach`. The number of targets worked when `over` first held (the stage's end), or -1.
int workStage(Hand& h, Checks& c, SceneObject tool, const std::vector<SceneObject>& targets,
              const std::function<bool(SceneObject)>& worked, const std::function<bool()>& over,
              double secondsEach) {
  Level1Manager& room = roomController(c);
  c.need(colliderOn(tool), [&] { return say(tool.name(), " is offered"); });
  Vec2 finger = tool.position().xy();
  h.press(finger);
  // Straight up to the screen's centre: grown over its slot a tool would reach the bottom border.
  slide(h, finger, engine::Camera::main()->object().position().xy(), 6);
  h.advance(1.05);  // the press tweens: 1 s turn, 0.4 s growth
  // Aim the collider, not the tool's centre: a held tool's box may sit off its centre.
  const Vec2 shift = tool.get<BoxCollider>()->worldCenter() - tool.position().xy();

  // workedAtEnd stays -1 when `over` did not hold after any target, so a caller comparing it with
  // the expected count fails in that case as well.
  int done = 0, workedAtEnd = -1;
  for (SceneObject target : targets) {
    // A target cleared while the tool slid to a neighbour is passed over. For wiped spots the
    // object is already gone, so it could not be aimed at.
    if (worked(target)) continue;
    // The stage ending with targets still unworked is reported here, before time is spent holding
    // a tool that the room may have put away.
    c.need(!over(), [&] { return say(tool.name(), ": the stage ended after ", done); });
    const Vec2 at = touchPoint(target);
    // The tool was pressed at its centre, so the finger stands for that centre. With the box 0.5
    // to the right of it and a target at x = 3, the finger goes to 2.5 and the box lies over 3.
    slide(h, finger, at - shift, 6);
    // The peak over the whole hold is kept, since a single reading at the end would miss an
    // overshoot on the way.
    float barMax = 0;
    for (int frame = 0; frame < engine::Session::framesFor(secondsEach) && !worked(target); ++frame) {
      h.frames(1);
      barMax = std::max(barMax, room.statusSlider->value());
    }
    c.check(barMax <= 1.0f, [&] { return say("the bar at ", target.name(), " reached ", barMax); });
    c.need(worked(target), [&] { return say(tool.name(), " held on ", target.name(), " at ", where(at), " for ", secondsEach,
                               " s, its collider at ", where(tool.get<BoxCollider>()->worldCenter()),
                               ", stopped: ", tool.get<DragFollow>()->stopHere); });
    // The tool may have worked a neighbour on the way; every target done counts.
    done = static_cast<int>(std::count_if(targets.begin(), targets.end(), worked));
    // Tested after the recount, so the number includes the target just finished. If a stage of 21
    // spots ended at the 20th, this returns 20 and the caller's comparison shows it.
    if (over()) {
      workedAtEnd = done;
      break;
    }
  }
  h.release();
  return workedAtEnd;
}

// workStage on spots that are wiped away.
int wipeStage(Hand& h, Checks& c, SceneObject tool, const std::vector<SceneObject>& spots,
              const std::function<bool()>& over) {
  // A spot counts as wiped once its object is destroyed. The limit of 400/60 s is about 400 frames
  // per spot.
  return workStage(h, c, tool, spots, [](SceneObject s) { return !s.alive(); }, over, 400.0 / 60);
}

// Waits for an award of `award` coins over `before` and checks that it comes once.
void awardOnce(Hand& h, Checks& c, int before, int award, const char* what) {
  // The wait accepts too many coins, the later check does not: with 0 before and an award of 30, a
  // double payment of 60 ends the wait but fails the comparison a second later. With an award of 0
  // the wait returns at once and the comparison shows that nothing was paid.
  c.check(waitUntil(h, 4.0, [&] { return coins(h) >= before + award; }), [&] { return say(what, ": the award comes"); });
  h.advance(1.0);
  c.check(coins(h) == before + award, [&] { return say(what, ": ", coins(h), " coins, not ", before + award); });
}

// The shadow each scattered item goes back onto, by its name (empty when unknown or unset).
SceneObject shadowOf(const Level2Manager& second, const std::string& item) {
  struct Row {
    const char* item;
    SceneObject Level2Manager::*shadow;
  };
  // The rows hold pointers to members, so the shadow is read from `second` at the time of the
  // call. A new kind of scattered item needs a row here, or scatteredItems stops at it for want of
  // a shadow.
  const Row rows[] = {{"chair", &Level2Manager::ShairShadow},      {"flower", &Level2Manager::flowerShadow},
                      {"flower43", &Level2Manager::flowerShadow43}, {"frames", &Level2Manager::frameShadow},
                      {"stand", &Level2Manager::standShadow},       {"lamp", &Level2Manager::lampShadow},
                      {"lamp2", &Level2Manager::lampShadow2}};
  for (const Row& row : rows)
    if (item == row.item) return second.*row.shadow;
  return {};
}

// ---- The decoration ---------------------------------------------------------------------------

// How far the next-level button strays right of `rest` within half a second.
float swayOf(Hand& h, SceneObject button, Vec3 rest) {
  float most = 0;
  for (int frame = 0; frame < 30; ++frame) {
    h.frames(1);
    // The absolute value counts a swing to either side. Keeping the largest one matters because a
    // wiggling button passes through its rest position, where a single sample would read zero.
    most = std::max(most, std::abs(button.position().x - rest.x));
  }
  return most;
}

// The object a drag-on option of `tag` is dropped on: a touchable object of the kind's name (the
// vase: of its tag).
SceneObject dropTargetFor(const std::string& tag) {
  struct Kind {
    const char* tag;
    const char* name;
  };
  // The null name of the last row switches the match below from the object's name to its tag.
  const Kind kinds[] = {{"FirstChange", "FirstChange"}, {"SecondChange", "roundTable"}, {"ThirdChange", "clock"},
                        {"FourthChange", "floor"},      {"FiveChange", "bg"},           {"SixChange", nullptr}};
  for (const Kind& kind : kinds) {
    if (tag != kind.tag) continue;
    // The first match in the engine's object order wins. Inactive objects and those with their
    // collider off are passed over, so a namesake that could not take the drop is not chosen.
    for (SceneObject o : engine::Engine::current().allObjects()) {
      const bool matches = kind.name ? o.name() == kind.name : o.tag() == "vase";
      if (matches && o.activeInScene() && colliderOn(o)) return o;
    }
  }
  return {};
}

// The same six tags as the table in dropTargetFor; keep the two in step. A tag added only here
// sends its options to applyDragOn, where one that has to be dropped finds no target; a tag added
// only there is treated as a plain button.
bool isChangeTag(const std::string& tag) {
  return tag == "FirstChange" || tag == "SecondChange" || tag == "ThirdChange" || tag == "FourthChange" ||
         tag == "FiveChange" || tag == "SixChange";
}

// The furniture a tapped option button changes, by the operation it calls.
std::vector<SceneObject> furnitureOf(const Level1Manager& room, const std::string& operation) {
  // The keys are method names as bound to the option's button. Benches and chairs come in pairs,
  // and tapOption expects both of a pair to change. An unknown name gives an empty list, which
  // tapOption treats as a failure.
  if (operation == "changetable") return {room.Table};
  if (operation == "changeFountain") return {room.fountain};
  if (operation == "changeFloor") return {room.floor};
  if (operation == "changeBench") return {room.Bench1, room.Bench2};
  if (operation == "changeChair") return {room.chair1, room.chair2};
  return {};
}

// Carried through the whole of decorate, across categories, so that a kind applied under one
// category is not taken as new under the next.
struct Decorating {
  const RoomCase& room;
  Vec3 nextRest;                // the next-level button before any wiggle
  std::set<std::string> kinds;  // drag-on kinds applied so far
};

// A pressed option: its furniture shows its picture (after at most 0.75 s).
void tapOption(Hand& h, Checks& c, SceneObject option) {
  Level1Manager& room = roomController(c);
  engine::Ref<engine::Button> button = option.get<engine::Button>();
  c.need(button && !button->onClick.empty(), [&] { return say(option.name(), " is neither a drag-on option nor bound"); });
  // The first bound call decides which furniture is looked at, so a button with several calls must
  // have the furniture change at the front.
  const std::string operation = button->onClick.front().method;
  const std::vector<SceneObject> furniture = furnitureOf(room, operation);
  c.need(!furniture.empty(), [&] { return say(option.name(), " calls ", operation, ", which changes no furniture"); });
  h.tap(option);
  // Slightly longer than the longest change, so the comparison does not catch the old picture.
  h.advance(0.8);
  const std::string picture = pictureName(option);
  for (SceneObject piece : furniture) {
    c.need(piece.alive(), [&] { return say(option.name(), " (", operation, "): its furniture is unset"); });
    c.check(pictureName(piece) == picture, [&] { return say(option.name(), " (", operation, ") on ", piece.name(), " shows ",
                                               pictureName(piece), ", not ", picture); });
  }
}

// A drag-on option: pressed-only ones ("0", "1", "2") are tapped, the others dropped on their
// target, where the option hides its picture; let go, it is back in its slot with its picture.
void applyDragOn(Hand& h, Checks& c, SceneObject option, Decorating& d) {
  const std::string tag = option.tag(), name = option.name();
  if (name == "0" || name == "1" || name == "2") {
    h.tap(option);
  } else {
    SceneObject target = dropTargetFor(tag);
    c.need(target.alive(), [&] { return say(name, " (", tag, "): no touchable drop target for it"); });
    engine::Ref<engine::Image> image = option.get<engine::Image>();
    c.need(static_cast<bool>(image), [&] { return say(name, " has no picture"); });
    // Read before the pick-up, as the option moves with the finger from then on.
    const Vec2 home = option.position().xy();
    // The hidden picture is the sign that the option is over its target. It lasts until the option
    // is let go, which is why the checks after the release expect the opposite.
    carry(h, c, option, target, [&] { return !image->enabled(); }, say(tag, " option dropped on its target"));
    h.frames(1);
    c.check(near(option.position().xy(), home), [&] { return say(name, " is back in its slot"); });
    c.check(image->enabled(), [&] { return say(name, " shows its picture again"); });
  }
  h.advance(0.8);
  // `before` tells a new kind from a repeat. With wiggleKinds 5, going from 4 to 5 runs the wiggle
  // check once; another option of a known kind leaves both at 5 and skips it. At 4 kinds, repeats
  // are checked too, since they must not start the wiggle.
  const int before = static_cast<int>(d.kinds.size());
  d.kinds.insert(tag);
  const int kinds = static_cast<int>(d.kinds.size());
  c.check(secondStage(c).Count == kinds, [&] { return say("each kind counts once: ", secondStage(c).Count, " for ", kinds); });
  // One kind short, however often applied, the button stays put; the last kind starts it.
  SceneObject next = roomController(c).NextButtonLevel;
  if (kinds == d.room.wiggleKinds - 1) {
    c.check(swayOf(h, next, d.nextRest) < 1e-4f, [&] { return say("the next-level button waits with ", kinds, " kinds"); });
  } else if (kinds == d.room.wiggleKinds && before < kinds) {
    c.check(swayOf(h, next, d.nextRest) > 0.05f, [&] { return say("the next-level button wiggles after ", kinds, " kinds"); });
  }
}

// The options of a panel: the button in each shown slot frame.
std::vector<SceneObject> optionsOf(SceneObject panel) {
  std::vector<SceneObject> options;
  for (int i = 0; i < panel.childCount(); ++i) {
    SceneObject frame = panel.child(i);
    // Two children are left out by name because they are not slots, and hidden frames because they
    // offer nothing to the player. An option is the first child of its frame, so an empty frame is
    // skipped as well.
    if (frame.name() == "tickButton" || frame.name() == "ButtonPos" || !frame.activeFlag()) continue;
    if (frame.childCount() > 0) options.push_back(frame.child(0));
  }
  return options;
}

}  // namespace

// The span views a static table, so it stays valid for the whole run.
std::span<const RoomCase> rooms() { return kRooms; }

// For Library this is 3 * 10 + 10 = 40; for Terrace, whose finishing task pays nothing, 30.
int roomCoins(const RoomCase& room) { return 3 * kCoinsPerStage + room.finishCoins; }

// ---- The finger -------------------------------------------------------------------------------

bool waitUntil(Hand& h, double seconds, const std::function<bool()>& done) {
  // The condition is tested before each frame, so one that already holds costs no time, and once
  // more after the last frame. The loop counts for itself rather than by h.frame(), so it also
  // ends when the session has stopped and no frames run.
  for (int frame = 0; frame < engine::Session::framesFor(seconds); ++frame) {
    if (done()) return true;
    h.frames(1);
  }
  return done();
}

// `finger` is the caller's variable and follows the moves, so after an early stop it still holds
// the last point sent. `stop` is tested ahead of each move: from 0 to 8 in 4 frames gives 2, 4, 6,
// 8, and a stop that holds after the second leaves the finger at 4.
void slide(Hand& h, Vec2& finger, Vec2 to, int frames, const std::function<bool()>& stop) {
  const Vec2 from = finger;
  for (int i = 1; i <= frames; ++i) {
    if (stop && stop()) return;
    // Computed from the fixed start point instead of adding up small steps, so rounding does not
    // build up along the way.
    finger = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
    h.move(finger);
  }
}

// A collider may sit off its object's centre. Picking up and aiming both go through this point,
// which keeps the offset the same at both ends of a carry.
Vec2 touchPoint(SceneObject object) {
  if (engine::Ref<BoxCollider> box = object.get<BoxCollider>()) return box->worldCenter();
  return object.position().xy();
}

// Meant for things that have arrived: 0.001 units forgives float error but not a movement still
// under way.
bool near(Vec2 a, Vec2 b) { return distance(a, b) < 1e-3f; }

// An enabled collider is how a room offers an object to the finger, so the stages read this to
// tell whether a tool or piece is unlocked. An object without a box counts as not offered.
bool colliderOn(SceneObject object) {
  engine::Ref<BoxCollider> box = object.get<BoxCollider>();
  return box && box->enabled();
}

// Returns an empty string on success and the reason otherwise, leaving it to the caller whether
// that ends the play.
std::string carryOnto(Hand& h, SceneObject piece, SceneObject target, const std::function<bool()>& placed) {
  if (!piece.alive() || !target.alive()) return "a piece or its target is gone";
  if (!colliderOn(piece)) return say(piece.name(), " cannot be picked up (collider off)");
  Vec2 finger = touchPoint(piece);
  h.press(finger);
  // The piece keeps its offset from the finger: aim the piece's collider at the target's.
  slide(h, finger, finger + (touchPoint(target) - touchPoint(piece)), 40, placed);
  // Read before the release because letting go can undo the sign of success: a drag-on option
  // shows its picture again once dropped. It also catches a placement made by the last move, after
  // which slide does not test again.
  const bool done = placed();
  const Vec2 at = touchPoint(piece);
  h.release();
  if (done) return {};
  return say(piece.name(), " carried to ", target.name(), " at ", where(touchPoint(target)),
             " was not placed; it ended at ", where(at));
}

// ---- The stages -------------------------------------------------------------------------------

bool toolBarIn() {
  // With no controller yet the answer is false, so this can be polled while a room is still coming
  // up.
  if (!Level1Manager::Instance.alive()) return false;
  const Level1Manager& room = *Level1Manager::Instance;
  if (!near(room.Grid.position().xy(), room.GridPos.position().xy())) return false;
  // Compares as many pairs as both lists have; a button without a matching position is not waited
  // for.
  for (std::size_t i = 0; i < room.GridButtons.size() && i < room.GridButtonsPos.size(); ++i)
    if (!near(room.GridButtons[i].position().xy(), room.GridButtonsPos[i].position().xy())) return false;
  return true;
}

void searchAndPlace(Hand& h, Checks& c, std::vector<std::string>& hiddenNames, std::vector<std::string>& pieces) {
  Level1Manager& room = roomController(c);
  const std::vector<SceneObject> hidden = engine::findAllWithTag("HiddenObj");
  c.need(hidden.size() == 4u, [&] { return say(hidden.size(), " hidden pieces, not 4"); });
  // Compared at the end with the pictures on the loose pieces. Sets are used because the two
  // groups need not come in the same order.
  std::set<std::string> hiddenPictures;
  for (SceneObject piece : hidden) {
    hiddenNames.push_back(piece.name());
    hiddenPictures.insert(piece.get<engine::SpriteRenderer>()->spriteName());
  }
  for (SceneObject piece : hidden) {
    h.tap(piece);
    // The piece's first child becoming active is the mark of a find. The tap must leave the piece
    // itself alive.
    c.need(piece.alive() && piece.child(0).activeFlag(), [&] { return say(piece.name(), ": a tap finds it"); });
    h.advance(1.0);
  }

  // Behind the covers the portrait opens with the room's four loose pieces beside it.
  c.need(waitUntil(h, 6.0,
                   [&] {
                     // The three conditions must hold in the same frame: the portrait can be
                     // active while the covers still move, and the pieces are looked up by tag
                     // right after this wait.
                     return room.puzzleWorking.activeFlag() && coversOpen(room) &&
                            engine::findAllWithTag("foundPiece").size() == 4;
                   }),
         "the portrait opens after the fourth piece");
  h.advance(0.4);  // the last piece's animation has started

  // The slots are reached by position in the portrait's hierarchy, so reordering the children on
  // this path breaks the lookup.
  SceneObject slots = room.puzzleWorking.child(0).child(2).child(0);
  for (SceneObject piece : engine::findAllWithTag("foundPiece")) {
    const std::string picture = piece.get<engine::Image>()->spriteName();
    pieces.push_back(picture);
    SceneObject slot;
    // A slot carries the name of the picture that belongs on it, so the piece's sprite name serves
    // as the key.
    for (int i = 0; i < slots.childCount(); ++i)
      if (slots.child(i).name() == picture) slot = slots.child(i);
    c.need(slot.alive(), [&] { return say(piece.name(), ": no slot named ", picture); });
    h.drag(piece.position().xy(), slot.position().xy(), 0.5);
    h.advance(0.3);
    c.check(piece.get<Drage>()->isStop, [&] { return say(piece.name(), " stays on ", picture); });
  }
  // The pieces found in the room are the pieces that go into the portrait.
  c.check(hiddenPictures == std::set<std::string>(pieces.begin(), pieces.end()),
          "the portrait's pieces are the ones found");
  c.check(room.isPuzzleComplete, "the portrait is complete");

  // binTheTrash picks its tool straight from the bar, so the portrait must be closed, the covers
  // open and the bar's buttons at rest before this stage hands over.
  c.need(waitUntil(h, 8.0, [&] { return !room.puzzleWorking.activeFlag() && coversOpen(room) && toolBarIn(); }),
         "the tool bar comes in after the portrait");
}

void binTheTrash(Hand& h, Checks& c, int trashItems) {
  Level1Manager& room = roomController(c);
  // Tools is read by position across the stages: entry 1 is the brush, 2 the wiper, 3 the cloth
  // and 4 the tool of the finishing task. Reordering that list would make the stages pick up the
  // wrong tool.
  SceneObject brush = room.Tools.at(1);
  SceneObject binTool = findInTree(room.Grid, "Bin");
  c.need(binTool.alive(), "the bin tool in the tool bar");

  // Picking up the bin tool shows the bin; carried onto it, it opens the trash stage.
  Vec2 finger = binTool.position().xy();
  h.press(finger);
  c.check(room.DustBin.activeFlag(), "the dust bin shows while the bin tool is held");
  slide(h, finger, room.DustBin.position().xy(), 20);
  h.release();
  // isStop is set on the tool once it has reached the bin. The trash can be picked up from then
  // on, so the item checks have to come after this.
  c.need(binTool.get<ItemsDrag>()->isStop, "the bin tool reached the bin");
  c.check(room.DustBin.activeFlag(), "the dust bin stays");

  c.need(static_cast<int>(room.Binitems.size()) == trashItems, [&] { return say(room.Binitems.size(), " trash items, not ", trashItems); });
  for (SceneObject item : room.Binitems) {
    c.check(colliderOn(item), [&] { return say(item.name(), " can be picked up"); });
    c.check(item.child(0).activeFlag(), [&] { return say(item.name(), ": hint circle"); });
  }
  // The brush and the bar are looked at again before each item, so a dust stage that opens too
  // early is reported together with the number binned by then.
  for (std::size_t i = 0; i < room.Binitems.size(); ++i) {
    SceneObject item = room.Binitems[i];
    c.check(!colliderOn(brush), [&] { return say("the brush waits for the last trash item, ", i, " binned"); });
    c.check(!room.statusSlider->object().activeFlag(), [&] { return say("no progress bar with ", i, " binned"); });
    finger = item.position().xy();
    h.press(finger);
    slide(h, finger, room.DustBin.position().xy(), 15);
    h.release();
    // Binned items go 1.7 s after touching the bin; the count and its picture come with them.
    c.need(waitUntil(h, 3.0, [&] { return !item.alive(); }), [&] { return say(item.name(), " goes into the bin"); });
    // Two frames' grace for the counter to follow the item's removal.
    h.frames(2);
    c.check(room.BinCounter == static_cast<int>(i) + 1, [&] { return say("the bin counts ", room.BinCounter, " after ", i + 1); });
  }
  // The dust stage opens: the brush is offered, the bar shows, the dust can be wiped.
  c.check(colliderOn(brush), "the brush is offered after the last trash item");
  c.check(room.statusSlider->object().activeFlag(), "the progress bar shows in the dust stage");
  for (SceneObject dust : room.Dusts) c.check(colliderOn(dust), [&] { return say(dust.name(), " can be brushed"); });
}

void wipeEverything(Hand& h, Checks& c, int dustSpots) {
  Level1Manager& room = roomController(c);
  SceneObject brush = room.Tools.at(1), wiper = room.Tools.at(2), cloth = room.Tools.at(3);
  // Read before the first wipe, because the coins of all three stages are compared against it at
  // the end.
  const int before = coins(h);
  SceneObject bar = room.statusSlider->object();

  // A stage's end is seen from what it unlocks: the dust ends when the wiper is offered, the
  // puddles when the cloth is offered, and the cloth spots when the bar is hidden. Comparing the
  // count at that moment with the expected one catches a stage that ends too early as well as one
  // that does not end.
  int wiped = wipeStage(h, c, brush, room.Dusts, [&] { return colliderOn(wiper); });
  c.check(wiped == dustSpots, [&] { return say("the wiper is offered after the last dust spot: ", wiped, " of ", dustSpots); });
  c.check(brush.get<ItemsDrag>()->isStop && !colliderOn(brush), "the brush is retired");
  c.check(bar.activeFlag(), "the bar stays for the puddles");

  wiped = wipeStage(h, c, wiper, room.Waters, [&] { return colliderOn(cloth); });
  c.check(wiped == Level1Manager::kPuddles, [&] { return say("the cloth is offered after the last puddle: ", wiped); });
  c.check(wiper.get<ItemsDrag>()->isStop, "the wiper is retired");
  c.check(bar.activeFlag(), "the bar stays for the cloth");

  // Found by tag and kept in a list before wiping starts, since the spots are destroyed one by
  // one. An empty list makes workStage return -1, which fails the count below.
  const std::vector<SceneObject> clothDust = engine::findAllWithTag("ClothDust");
  for (SceneObject spot : clothDust) c.check(colliderOn(spot), [&] { return say(spot.name(), " takes the cloth"); });
  wiped = wipeStage(h, c, cloth, clothDust, [&] { return !bar.activeFlag(); });
  c.check(wiped == Level1Manager::kClothSpots, [&] { return say("the bar goes after the last cloth spot: ", wiped); });
  c.check(cloth.get<ItemsDrag>()->isStop, "the cloth is retired");

  awardOnce(h, c, before, 3 * kCoinsPerStage, "the cleaning");
}

void finishingTask(Hand& h, Checks& c, const RoomCase& r) {
  Level1Manager& room = roomController(c);
  Level2Manager& second = secondStage(c);
  c.need(room.Tools.size() >= 5u, "no second-stage tool (Level1Manager Tools entry 4)");
  // Entry 4 differs from room to room, so each case below first confirms the tool's name before
  // using it.
  SceneObject tool = room.Tools[4];
  c.need(tool.alive(), "Level1Manager Tools entry 4 is unset");
  const int before = coins(h);

  switch (r.finish) {
    case Finish::WallDust: {
      c.need(tool.name() == "Brush", [&] { return say("the wall tool is ", tool.name()); });
      // The list may be longer than kWallDustSpots, because the task ends by count. Spots left
      // over are hidden rather than destroyed, which the loop after the wipe looks for.
      c.need(second.Dusts.size() >= static_cast<std::size_t>(Level2Manager::kWallDustSpots), "Level2Manager Dusts");
      for (SceneObject dust : second.Dusts) c.check(colliderOn(dust), [&] { return say(dust.name(), " can be brushed"); });
      // No further tool is unlocked here, so the end of the stage is read from the brush itself
      // being stopped.
      const int worked = wipeStage(h, c, tool, second.Dusts, [&] { return pieceStopped(tool); });
      c.check(worked == Level2Manager::kWallDustSpots, [&] { return say("the brush is put away after the tenth wall-dust spot, not after ", worked); });
      for (SceneObject dust : second.Dusts)
        if (dust.alive()) c.check(!dust.activeFlag(), [&] { return say(dust.name(), " is hidden with the task done"); });
      break;
    }
    case Finish::DullWall: {
      c.need(tool.name() == "Brush", [&] { return say("the wall tool is ", tool.name()); });
      c.need(second.OrginalWall.alive() && second.DullWall.alive(), "Level2Manager OrginalWall, DullWall");
      c.need(second.OrginalWall.name() == "bg", "the brush works on the clean wall named bg");
      c.need(colliderOn(second.OrginalWall), "the clean wall bg takes the brush");
      // The wall is not destroyed like a dust spot; it is done when the dull layer's alpha has
      // reached 0. The target passed in is ignored, as there is just the one wall.
      auto clean = [&](SceneObject) { return pictures::colourOf(second.DullWall).a <= 0; };
      // Finished target and finished stage are the same condition here, so a success returns 1
      // after the single target.
      const int worked = workStage(h, c, tool, {second.OrginalWall}, clean, [&] { return clean({}); }, 15);
      c.check(worked == 1, "the wall is clean");
      c.check(pictures::colourOf(second.OrginalWall).a == 1.0f, "the clean wall shows in full");
      break;
    }
    case Finish::FadedFlower: {
      c.need(tool.name() == "PlantShower", [&] { return say("the flower's tool is ", tool.name()); });
      SceneObject faded = h.find("FaddedFlower");
      c.need(faded.alive(), "no object named FaddedFlower");
      c.need(colliderOn(faded), "FaddedFlower takes the water");
      c.need(faded.childCount() >= 1, "FaddedFlower has no fresh flower (child 0)");
      // As with the wall, one condition serves as both target done and stage over: the shower
      // being stopped. The hold may last up to 20 s.
      const int worked = workStage(h, c, tool, {faded}, [&](SceneObject) { return pieceStopped(tool); },
                                   [&] { return pieceStopped(tool); }, 20);
      c.check(worked == 1, "the shower is put away with the flower revived");
      c.check(pictures::colourOf(faded.child(0)).a == 1.0f, "the fresh flower shows in full");
      c.check(!colliderOn(faded), "the revived flower takes no more water");
      break;
    }
    case Finish::None:
      // playRoom does not come here for such a room; a direct call with one fails at this point.
      c.need(false, "no finishing task in this room");
  }
  // The award (the wall dust's) comes once.
  awardOnce(h, c, before, r.finishCoins, "the finishing task");
}

void gardenTools(Hand& h, Checks& c, const RoomCase& r) {
  Level1Manager& room = roomController(c);
  // What the garden tools unlock depends on the room: the chair where there are no scattered items
  // (Garden), the scattered items otherwise (BedRoom). The emptiness test is needed because all_of
  // is true for an empty list, which would read as unlocked.
  auto unlocked = [&] {
    if (r.scatteredItems == 0) return colliderOn(room.chair);
    const std::vector<SceneObject>& items = secondStage(c).ScatteredItem;
    return !items.empty() && std::all_of(items.begin(), items.end(), [](SceneObject i) { return colliderOn(i); });
  };
  if (r.scatteredItems == 0) c.need(room.chair.alive(), "Level1Manager chair");
  c.need(room.GardenBox.alive(), "the garden box (Level1Manager GardenBox)");
  c.need(waitUntil(h, 4.0,
                   [&] {
                     // The bar counts as gone once it is at least 10 units below its resting
                     // place, with 0.001 allowed for rounding.
                     return room.Grid.position().y <= room.GridPos.position().y - 10 + 1e-3f &&
                            room.GardenBox.child(0).activeFlag();
                   }),
         "the tool bar goes and the garden box shows its marker");
  SceneObject box = engine::findWithTag("GardenBox");
  c.need(box.alive(), "an object tagged GardenBox");
  c.check(!unlocked(), "the next stage waits for the garden tools");

  for (int i = 1; i <= 3; ++i) {
    SceneObject tool = h.find("GardenTool" + std::to_string(i));
    c.need(tool.alive(), [&] { return say("GardenTool", i); });
    c.need(colliderOn(tool), [&] { return say(tool.name(), " can be picked up"); });
    ItemsDrag& drag = *tool.get<ItemsDrag>();
    // Carried until it touches the box (its drag behaviour switches off there).
    carry(h, c, tool, box, [&] { return !drag.enabled(); }, "into the garden box");
    // The outline may be unset, in which case the check below is skipped.
    const SceneObject outline = i == 1 ? room.tool1 : i == 2 ? room.tool2 : room.tool3;
    if (outline)
      c.check(!outline.get<engine::SpriteRenderer>()->enabled(), [&] { return say(tool.name(), "'s outline goes with it"); });
    if (i < 3) {
      // The first two tools must disappear before the next one is carried, and the next stage has
      // to stay locked meanwhile.
      c.need(waitUntil(h, 3.0, [&] { return !tool.alive(); }), [&] { return say(tool.name(), " goes into the box"); });
      c.check(!unlocked(), [&] { return say("the next stage waits with ", i, " tools in the box"); });
      continue;
    }
    // The third sinks into the box 0.7 s after touching it.
    const double sparkle = 0.7;
    const double later = 2.0 + (room.InnerBinItem1.size() > 3 ? 1.0 : 0.0);
    // Brackets the unlocking between two moments. With a delay of 2 s it must still be locked at
    // 0.7 + 2.0 - 0.1 = 2.6 s and open at 2.8 s; with more than three entries in InnerBinItem1 the
    // moments are 3.6 s and 3.8 s.
    h.advance(sparkle + later - 0.1);
    c.check(!unlocked(), [&] { return say("the next stage waits ", later, " s after the third tool"); });
    h.advance(0.2);
    c.need(unlocked(), [&] { return say("the next stage opens ", later, " s after the third tool"); });
  }
}

void scatteredItems(Hand& h, Checks& c, const RoomCase& r) {
  Level1Manager& room = roomController(c);
  Level2Manager& second = secondStage(c);
  // A copy, so the loop below walks a fixed list whatever happens to the manager's own.
  const std::vector<SceneObject> items = second.ScatteredItem;
  c.need(static_cast<int>(items.size()) == r.scatteredItems, [&] { return say(items.size(), " scattered items (Level2Manager ScatteredItem), not ", r.scatteredItems); });
  c.need(waitUntil(h, 5.0,
                   [&] {
                     return std::all_of(items.begin(), items.end(),
                                        [](SceneObject i) { return i.alive() && colliderOn(i); });
                   }),
         "the scattered items can be picked up once the tool bar has gone");
  // Either way of being away is accepted: the bar switched off, or still active but at least 10
  // units down.
  c.check(!(room.Grid.activeFlag() && room.Grid.position().y > room.GridPos.position().y - 10 + 1e-3f),
          "the tool bar is away");

  for (std::size_t i = 0; i < items.size(); ++i) {
    SceneObject item = items[i];
    SceneObject shadow = shadowOf(second, item.name());
    c.need(shadow.alive(), [&] { return say(item.name(), " has no shadow in Level2Manager"); });
    c.check(!room.isSequenceRunning("showDecoGrid"), [&] { return say("no decoration with ", i, " items back"); });
    // Taken before the carry, so the placement is recognised by the counter rising, and the check
    // after it shows a rise of exactly one.
    const int counted = second.counter;
    carry(h, c, item, shadow, [&] { return second.counter > counted; }, "onto its shadow");
    c.check(second.counter == counted + 1, [&] { return say(item.name(), " counts once"); });
    // Read now because the shadow is gone by the time the item is checked against its place.
    const Vec3 place = shadow.position();
    h.advance(1.1);
    c.check(engine::distance(item.position().xy(), place.xy()) < 1e-3f, [&] { return say(item.name(), " settles on its shadow"); });
    c.check(!shadow.alive(), [&] { return say(item.name(), "'s shadow goes"); });
    h.advance(0.4);  // the next placement counts apart from this one
  }
  // The decoration must be running after the last item and not before; decorate then waits for
  // this same sequence to finish.
  c.check(room.isSequenceRunning("showDecoGrid"), "the last item brings in the decoration");
}

void gardenProps(Hand& h, Checks& c) {
  Level1Manager& room = roomController(c);
  carry(h, c, room.chair, room.chairShadow, [&] { return pieceStopped(room.chair); }, "the chair");
  // The chair frees the statue after a delay, and carryOnto refuses a piece whose collider is off,
  // so this wait must come between the two.
  c.need(waitUntil(h, 1.2, [&] { return colliderOn(room.Statue); }), "the statue is freed after the chair");
  carry(h, c, room.Statue, room.StatueShadow, [&] { return pieceStopped(room.Statue); }, "the statue");
  h.frames(2);
  carry(h, c, room.flower, room.flowerShadow, [&] { return pieceStopped(room.flower); }, "the flower");
  h.frames(2);
  // The vases, last one first: any order serves.
  const SceneObject shadows[] = {room.VaseFlowerShadow1, room.VaseFlowerShadow2, room.VaseFlowerShadow3,
                                 room.VaseFlowerShadow4};
  c.need(room.VaseFlowers.size() == 4u, "Level1Manager VaseFlowers");
  // vaseFlowerCounter shows a placement, and the vase's number picks its own outline: k = 4 uses
  // shadows[3], with 4 - 4 = 0 vases placed so far.
  for (int k = 4; k >= 1; --k) {
    SceneObject vase = h.find("VaseFlower" + std::to_string(k));
    c.need(vase.alive(), [&] { return say("VaseFlower", k); });
    c.check(!room.isSequenceRunning("showDecoGrid"), [&] { return say("no decoration with ", 4 - k, " vases placed"); });
    const int placed = room.vaseFlowerCounter;
    carry(h, c, vase, shadows[k - 1], [&] { return room.vaseFlowerCounter > placed; }, "onto its outline");
    h.frames(2);
  }
  c.check(room.isSequenceRunning("showDecoGrid"), "the fourth vase brings in the decoration");
}

void decorate(Hand& h, Checks& c, const RoomCase& r) {
  Level1Manager& room = roomController(c);
  const std::string scene = r.scene;
  // The room's line (up to 8 s), the bar's drop and its buttons one by one.
  c.need(waitUntil(h, 14.0,
                   [&] {
                     // Both parts are needed: the bar may already be at its place while the
                     // sequence is still bringing in the buttons that are tapped next.
                     return !room.isSequenceRunning("showDecoGrid") &&
                            near(room.DecoGrid.position().xy(), room.GridPos.position().xy());
                   }),
         "the category bar comes in");
  c.need(room.GridButtons1.size() >= 2u, "categories (Level1Manager GridButtons1)");
  c.need(room.doneButton.alive(), "no doneButton");
  c.check(!room.doneButton.activeFlag(), "the completion button waits for a category");

  // nextRest is filled in when the first category opens, as the next-level button is not shown
  // before that.
  Decorating d{r, {}, {}};
  const bool dragOn = r.wiggleKinds > 0;
  for (std::size_t i = 0; i < room.GridButtons1.size(); ++i) {
    SceneObject category = room.GridButtons1[i];
    // A category and its panel are tied together by name alone, so renaming one without the other
    // fails the need below.
    SceneObject panel;
    for (SceneObject p : room.SubGrids)
      if (p.name() == category.name()) panel = p;
    c.need(panel.alive(), [&] { return say("category ", category.name(), " has no panel of its name in SubGrids"); });
    h.tap(category);
    // These belong to the first opening only; later categories find the flag stored and the
    // buttons already shown.
    if (i == 0) {
      c.check(h.store().getInt(scene, 0) == 1, "opening a category stores the room's flag");
      c.check(room.NextButtonLevel.activeFlag(), "the next-level button shows");
      c.check(room.doneButton.activeFlag(), "the completion button shows");
      // Must be read before any option is applied: once the button wiggles, its position is no
      // longer its rest and the sway would be measured from the wrong point.
      d.nextRest = room.NextButtonLevel.position();
    }
    h.advance(1.05);
    c.need(near(panel.position().xy(), room.GridPos.position().xy()), [&] { return say(category.name(), "'s panel comes up"); });

    const std::vector<SceneObject> options = optionsOf(panel);
    c.check(options.size() >= 3u, [&] { return say(category.name(), " offers a choice"); });
    // A set drops repeats, so its size equals the number of options only when no two share a
    // picture. Two options without a picture would both give an empty name and fail as well.
    std::set<std::string> pictures;
    for (SceneObject option : options) pictures.insert(pictureName(option));
    c.check(pictures.size() == options.size(), [&] { return say(category.name(), ": every option shows a picture of its own"); });
    for (SceneObject option : options) {
      // The tag decides the way an option is used: a change tag goes through the drag-on path with
      // its counting of kinds, anything else is a button bound to a furniture change.
      if (isChangeTag(option.tag())) {
        c.need(dragOn, [&] { return say(category.name(), " / ", option.name(), ": a drag-on option in a room without them"); });
        applyDragOn(h, c, option, d);
      } else {
        tapOption(h, c, option);
      }
    }
    SceneObject tick = findInTree(panel, "tickButton");
    c.need(tick.alive(), [&] { return say(category.name(), " has no tickButton"); });
    // The panel has to be closed before the next round, which taps a category on the bar again.
    h.tap(tick);
    h.advance(1.05);
    c.check(near(room.DecoGrid.position().xy(), room.GridPos.position().xy()), "the tick brings the bar back");
  }
  // A room may offer more kinds than the wiggle needs, but with fewer the button could not start.
  if (dragOn)
    c.check(static_cast<int>(d.kinds.size()) >= r.wiggleKinds, [&] { return say(d.kinds.size(), " drag-on kinds offered, not ", r.wiggleKinds); });
}

void complete(Hand& h, Checks& c, const RoomCase& r, int coinsAtEntry) {
  Level1Manager& room = roomController(c);
  c.need(SoundManager2::Instance.alive(), "no HUD");
  const SoundManager2& hud = *SoundManager2::Instance;
  c.need(room.doneButton.activeFlag(), "the completion button shows");
  c.need(room.GameDonePop.alive() && room.Portrait.alive(), "Level1Manager GameDonePop, Portrait");

  h.tap(room.doneButton);  // clicked on the release, the tap's last frame
  int frames = 0;
  // Ten frames beyond the expected 420, so a card that is a little late is still seen and reported
  // with its time; past 430 frames it counts as missing.
  while (!room.GameDonePop.activeFlag() && frames < 7 * 60 + 10) {
    h.frames(1);
    ++frames;
    if (frames == 5 * 60) c.check(room.Portrait.activeFlag(), "the finished portrait shows");
  }
  c.need(room.GameDonePop.activeFlag(), "the reward card shows");
  // Between 418 and 422 frames pass. A card at frame 425 ends the loop above but fails here,
  // reported as about 7.08 s.
  c.check(std::abs(frames - 7 * 60) <= 2, [&] { return say("the card comes 7 s after the press, not ", frames / 60.0, " s"); });
  c.check(!room.Portrait.activeFlag(), "the portrait gives way to the card");
  // Taken from the HUD as soon as the card is seen. The card's labels are compared with these
  // copies two seconds later, so a card that went on following the clock would fail.
  const std::string time = hud.TimeText->getText(), shown = hud.Coins->getText();
  // Counted from the coins at entry, so it covers the whole room. Decorating adds nothing to it,
  // and a stray payment there would show as a difference.
  const int total = coinsAtEntry + roomCoins(r);
  c.check(coins(h) == total, [&] { return say(coins(h), " coins, not ", total, ": the cleaning coins and the finishing task's"); });
  c.check(shown == std::to_string(total), [&] { return say("the HUD shows ", shown, " coins, not ", total); });
  h.advance(2.0);  // the card keeps what it showed
  // The card holds three copies each of the time and the coins, and all of them must agree with
  // the HUD.
  for (const auto& label : {room.Time1, room.Time2, room.Time3})
    c.check(label->getText() == time, [&] { return say(label.object().name(), " shows ", label->getText(), ", not ", time); });
  for (const auto& label : {room.Coin1, room.Coin2, room.Coin3})
    c.check(label->getText() == shown, [&] { return say(label.object().name(), " shows ", label->getText(), ", not ", shown); });
}

RoomPlayed playRoom(Hand& h, Checks& c, const RoomCase& r) {
  // Read before the first stage, since the stored total carries over from the rooms played
  // earlier.
  const int coinsAtEntry = coins(h);
  const std::string room = r.scene;
  // Called ahead of each stage, so that what is checked next is filed under the right room and
  // stage.
  auto stage = [&](const char* what) { c.enter(room + ", stage: " + what); };
  stage("entry");
  h.advance(1.2);  // the magnifier slides in
  roomController(c);

  RoomPlayed played;
  stage("search");
  searchAndPlace(h, c, played.hiddenNames, played.pieces);
  stage("trash");
  binTheTrash(h, c, r.trashItems);
  stage("dust, puddles and cloth");
  wipeEverything(h, c, r.dustSpots);
  // The flags give each room its path. BedRoom has a finishing task, garden tools and scattered
  // items; Garden has garden tools and then its props; the other rooms go from the finishing task
  // straight to the scattered items. All of them meet again at the decoration, which either the
  // last item or the fourth vase has started.
  if (r.finish != Finish::None) {
    stage("finishing task");
    finishingTask(h, c, r);
  }
  if (r.gardenTools) {
    stage("garden tools");
    gardenTools(h, c, r);
  }
  if (r.scatteredItems > 0) {
    stage("scattered items");
    scatteredItems(h, c, r);
  } else {
    stage("garden props");
    gardenProps(h, c);
  }
  stage("decoration");
  decorate(h, c, r);
  stage("completion");
  complete(h, c, r, coinsAtEntry);
  return played;
}

}  // namespace game::autoplay
