#pragma once
// DragFollow: what every draggable of a room shares: the cleaning tools and props (ItemsDrag),
// the portrait pieces (Drage) and the second-stage pieces. It owns the drag flags as scene
// fields, follows the finger, glides home to startPos at 7 units a second while isDone, and
// stops a carried object at the screen border (any object named "Black Strip"): it is dropped,
// glides home and cannot be dragged for 0.4 s. Not a component of its own: scenes add the kind
// of draggable that derives from it. Main thread only.
//
// A new draggable derives from it (a placement piece from PlacementPiece, which sets the
// pieces' rules and fields):
//   class Sweeper : public DragFollow {
//     ENGINE_COMPONENT(Sweeper)
//     Sweeper() : DragFollow({.pauseName = "Pause", .untouchableWhileReturning = false}) {}
//   describe():  t.inherit<DragFollow>() (or <PlacementPiece>) first, then its own fields and
//                methods; list the pause by its name with a method returning borderPause().
//   pressed:     grab() where it takes its startPos (it also marks the object held).
//   released:    letGo() (no longer held, stopHere cleared), then isDone by its own rule.
//   contacts:    stopAtBorder(other) in onTriggerBegin, at the border's place in its order.
//   every frame: an override of onFrame calls DragFollow::onFrame() for the glide.
//   hooks:       heldAt() for where it sits under the finger, onHome() for more on arrival.
// The drag (onPointerDragged) is done here: nothing while isStop; unless stopHere the object
// moves to heldAt(the finger's world point), keeping its own z; then its keyframe animation
// stops and its animator and ScaleHelper go off, each if present.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"

namespace game {

// How a kind of draggable meets the border and comes home.
struct DragRules {
  // The name the border's pause runs under (the class's own name for it).
  std::string_view pauseName;
  // Pieces cannot be touched on the way home: the border switches their collider off, and the
  // arrival switches it on again and hides their outline effect. Tools keep their collider at
  // the border, and the end of the pause switches it on.
  bool untouchableWhileReturning = true;
  // World units within which a glide counts as home; 0 takes only an exact landing. Pieces on
  // a canvas read their position back through the canvas scale, so they may never land exactly.
  float arrivedWithin = 0;
};

class DragFollow : public engine::Behaviour {
 public:
  bool isStop = false;      // while set, dragging does not move the object
  bool isDone = false;      // while set, the object glides back to startPos every frame
  engine::Vec3 startPos{};  // world position at the last press: where the glide ends
  bool stopHere = false;    // hit a stop or its place: it stops following until released

  // World units per second of the glide home.
  static constexpr float kGlideSpeed = 7.0f;
  // Seconds of game time a border stop keeps the object from being dragged.
  static constexpr float kBorderPauseSeconds = 0.4f;

  // The shared fields: isStop, isDone, startPos, stopHere (for TypeBuilder::inherit).
  static void describe(engine::TypeBuilder<DragFollow>& t);

  void onFrame() override;
  void onPointerDragged() override;

  // Timed sequence, started by the border: after 0.4 s the object may be dragged again, still
  // gliding home (a tool's collider back on).
  engine::Sequence borderPause();

 protected:
  explicit DragFollow(DragRules rules) : rules_(rules) {}

  // The finger took the object: it is held, and startPos is where it is now.
  void grab();
  // The finger let go: no longer held, and stopHere is cleared.
  void letGo();
  // Call from onTriggerBegin: `other` named "Black Strip" stops the object if it is held (an
  // object riding in with its holder past the border is left alone). A second touch while
  // stopped does not restart the pause.
  void stopAtBorder(engine::SceneObject other);
  // Its own outline effect (a piece shows one while picked up), if it has one.
  void showOutline(bool on);

  // Where the object sits for a finger at `finger` (a world point at the object's depth).
  virtual engine::Vec3 heldAt(engine::Vec3 finger) const { return finger; }
  // Called on the frame the glide reaches startPos, after isDone is cleared.
  virtual void onHome() {}


 private:
  DragRules rules_;
  // The finger holds this object now.
  bool held_ = false;
};

}  // namespace game
