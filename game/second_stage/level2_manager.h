#pragma once
// Level2Manager: the second controller of the seven rooms other than the garden, reached through
// Instance. It runs what comes after the first cleaning pass:
//   1. the room's finishing task, done with its second-stage tool (a Drage2 piece): ten dust
//      spots brushed off the wall (DustCollider), the dull wall brushed back to its clean look
//      (WallCollider) or the faded flower watered back to life (DustCollider12), while the
//      progress bar fills;
//   2. the tool bar slides away (RemoveGrid) and the scattered items start drifting and become
//      draggable (ScatterItemStart); each one put back on its shadow is counted once
//      (scatteredCounter) and the room's number of them brings in the decoration grid;
//   3. the drag-on decorations (level2_manager_decoration.cpp): six kinds of change, each
//      counted once; five kinds (six on the terrace) make the next-level button wiggle.
// The room controller (Level1Manager::Instance), the HUD (SoundManager2) and the sound cues
// (SoundManager) are used only while they exist. The room controller reaches this one as its
// SecondStage (game/room/second_stage.h), which it becomes when created. Nothing is stored:
// everything restarts with the scene. Main thread only.
#include <string>
#include <vector>

#include "engine/anim/particle_emitter.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"
#include "engine/ui/slider.h"
#include "game/room/second_stage.h"

namespace game {

class Level2Manager : public SecondStage {
  ENGINE_COMPONENT(Level2Manager)
  // The controller of the room in play; reads as absent once its scene is gone.
  static inline engine::Ref<Level2Manager> Instance;

  // ---- Fields, in declaration order --------------------------------------------------------
  engine::SceneObject shelf;                    // a decoration target (its collider opens with the grid)
  std::vector<engine::SceneObject> Circles;     // the hint circles in use: child 0 of each dust spot
  engine::Ref<engine::ParticleEmitter> StarEffect;  // moved to where something succeeded, played
  std::vector<engine::SceneObject> ScatteredItem;   // the items to put back; each a MoveHelperGen and a collider
  float fillValue = 0;                          // the value the bar shows
  float alphaValue = 0;                         // opacity of what is being cleaned, last computed
  engine::Ref<engine::Slider> statusSlider;     // this stage's progress bar
  engine::SceneObject OrginalWall;              // the clean wall; children 0 and 1 are parts of it
  engine::SceneObject DullWall;                 // the dull overlay; children 0 and 1 are parts of it
  engine::Color cl{};                           // working colour
  float BarFinalVaue = 0.1f;                    // where the bar is heading
  std::vector<engine::SceneObject> Dusts;       // the wall's dust spots: collider, sprite, hint circle as child 0
  int dustCounter = 0;                          // dust spots removed
  engine::SceneObject Table;                    // decorated table
  bool b1 = false, b2 = false, b3 = false, b4 = false, b5 = false, b6 = false;  // kinds applied
  int Count = 0;                                // number of kinds applied
  engine::SceneObject fountain, floor, Vase, Bench1, chair1;  // decorated objects
  engine::SpriteRef Glow, simple;               // highlighted and plain slot frame pictures
  int counter = 0;                              // scattered items put back
  // The shadows of the scattered items, shown while the item is held; flowerShadow43 may be unset.
  engine::SceneObject ShairShadow, flowerShadow, frameShadow, standShadow, lampShadow, lampShadow2,
      flowerShadow43;
  int countt = 0;                               // 1 while a placement counted in the last 0.4 s

  // Dust spots that end the wall-dust task; the placement debounce; the wiggle of the next button.
  static constexpr int kWallDustSpots = 10;
  static constexpr float kPlacementDebounceSeconds = 0.4f;
  static constexpr float kWiggleSeconds = 0.8f;
  // Seconds before a decoration's new picture shows: the chair's, and every other delayed one's.
  static constexpr float kChairChangeSeconds = 0.1f;
  static constexpr float kChangeSeconds = 0.75f;

  // The HUD's plant-shower sound; empty while there is no HUD.
  static engine::Ref<engine::AudioSource> showerSound();

  // The scene starts: Instance = this (and the room's SecondStage), counter = 0.
  void onCreate() override;
  // What the room controller reads: the items and the decoration targets.
  const std::vector<engine::SceneObject>& scatteredItems() const override { return ScatteredItem; }
  SecondStageTargets decorationTargets() const override;

  // ---- Finishing task ------------------------------------------------------------------------
  // End of the cloth pass in the wall-dust rooms: the dust spots become brushable, hints shown.
  void DustOn() override;
  // End of the cloth pass in the living room: the clean wall's collider goes on.
  void wallColliderOn() override;
  // Hint circles: four random circles of tempArray's spots light up, go out after 3 s, and from
  // 6 s on three random ones light up every 10 s for 5 s. A spot's circle goes with the spot.
  void showCircless(const std::vector<engine::SceneObject>& tempArray);
  void stopCircles();
  void ShowCirclesAgain();
  // The brush touches a wall dust spot (at contact start and every physics step of it): the bar
  // creeps on, the spot fades by 0.5 % and goes at 0.4 or less; the tenth removed ends the task,
  // even with spots left (they are hidden).
  void DustCollider(engine::SceneObject dust, engine::SceneObject brush);
  // The brush touches the clean wall "bg": the dull overlay fades by 0.8 % a report while the
  // clean wall shows through; at 0.3 or less the wall is clean. It finishes once: later reports
  // of the brush on the clean wall are ignored.
  void WallCollider();
  // The plant shower touches the faded flower: it fades by 0.4 % a report while the fresh flower
  // (its child 0) shows through; at 0.2 or less the flower is revived and the shower is done.
  void DustCollider12(engine::SceneObject Fadded, engine::SceneObject waterShower);
  // Timed sequence: the tool bar slides away (2 s, then 1 s), then ScatterItemStart.
  engine::Sequence RemoveGrid();
  // The scattered items start drifting and become draggable.
  void ScatterItemStart() override;
  // `item` landed on its shadow. Each item counts once, however many placement pieces report it
  // and whenever; different items always count, however close together they land. The room's
  // number of them (and every one after) starts the room controller's decoration grid.
  void scatteredCounter(engine::SceneObject item);
  // Timed sequence: countt (1 while a placement counted in the last 0.4 s) back to 0.
  engine::Sequence setCount();
  // Items to put back before the decoration: 5 in the kitchen and bathroom, 6 in the library and
  // dining room, 7 on the terrace, 4 elsewhere.
  static int scatteredItemsFor(const std::string& scene);

  // ---- Drag-on decoration (level2_manager_decoration.cpp) -------------------------------------
  // Each applies the option `go` (a placement piece with an Image): counts its kind the first
  // time, may start the wiggle, plays the decoration sound and changes the room's pictures, at
  // once (floor, vase) or after 0.75 s (table, fountain, benches) or 0.1 s (chairs).
  void FirstChange(engine::SceneObject go);     // the table
  void changeBench(engine::SceneObject go);     // the benches
  void changeFountain(engine::SceneObject go);  // the fountain
  void changeChair(engine::SceneObject go);     // the chairs
  void changeFloor(engine::SceneObject go);     // the floor
  void changeVase(engine::SceneObject go);      // the vase
  // The next-level button wiggles 0.2 units right and back, every 0.8 s, for good; asked again
  // while it wiggles, it goes on as it is.
  void AnimateNext();
  // Timed sequences of the delayed changes: table, benches, chairs, fountain, dining benches.
  engine::Sequence changeSprite(engine::SceneObject go);
  engine::Sequence changeSprite1(engine::SceneObject go);
  engine::Sequence changeSprite2(engine::SceneObject go);
  engine::Sequence changeSprite3(engine::SceneObject go);
  engine::Sequence changeSprite4(engine::SceneObject go);
  // Makes `temp`'s slot frame glow in its bar with this controller's Glow and simple (no flow
  // effect). For the scene's bindings; no operation calls it.
  void ApplyGlow(engine::SceneObject temp);
  // ---- end of the drag-on decoration ----------------------------------------------------------

 private:
  // Five kinds start the wiggle, six on the terrace; every change above that starts it again.
  void checking();
  // A change's first step: its kind is counted the first time (flag), then checking.
  void countKind(bool& flag);
  void starAt(engine::SceneObject target);
  void showBar(float value);
  void showBarObject(bool on);
  // The dust task or the flower task is over: the tool is put away and cannot be dragged again.
  void stopTool(engine::SceneObject tool);
  // The wall's clean state is reached once; later reports of the brush on it are ignored.
  bool wallCleaned_ = false;
  // The next-level button's wiggle, once started.
  engine::TweenId wiggle_;
  // The items counted as put back.
  std::vector<engine::SceneObject> placed_;
};

}  // namespace game
