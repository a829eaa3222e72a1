#pragma once
// Behaviour: a component with game logic. On top of the component lifecycle (component.h) it gets
//   onFirstFrame   once, before its first onFrame (the frame after it was first enabled)
//   onFrame        every frame while active and enabled
//   onPhysicsStep  every physics step (0.02 s of game time) while active and enabled
//   onTriggerBegin / onTriggerStay / onTriggerEnd   contacts of its object's trigger colliders
//   onPointerPressed / onPointerDragged / onPointerReleased   the pointer on its object's collider
// and owns timed sequences and delayed calls. Every callback is guarded: an error escaping it is
// logged as one line and the frame goes on. A behaviour is visited only for the callbacks its class
// overrides (the class's ENGINE_COMPONENT works them out), so empty ones cost nothing a frame.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/sequence.h"

namespace engine {

class BoxCollider;

class Behaviour : public Component {
 public:
  Behaviour() : Component(true) {}

  virtual void onFirstFrame() {}
  virtual void onFrame() {}
  virtual void onPhysicsStep() {}
  // `other` is transient: keep other.object() or a Ref, not the reference.
  virtual void onTriggerBegin(BoxCollider& other) { (void)other; }
  virtual void onTriggerStay(BoxCollider& other) { (void)other; }
  virtual void onTriggerEnd(BoxCollider& other) { (void)other; }
  virtual void onPointerPressed() {}
  virtual void onPointerDragged() {}   // every frame while the press lasts
  virtual void onPointerReleased() {}  // where ever the pointer is released

  // Timed sequences. Starting one on an inactive object logs one line and does nothing.
  SequenceId startSequence(Sequence sequence, std::string name = {});
  // Starts the described method `method` (returning Sequence) by name.
  SequenceId startSequence(std::string_view method);
  void stopSequence(SequenceId id);
  void stopSequence(std::string_view name);  // every running sequence started under that name
  void stopAllSequences();
  bool isSequenceRunning(std::string_view name) const;
  int runningSequenceCount() const;

  // Delayed calls of a described method by name, in game time.
  void callLater(std::string_view method, float delaySeconds);
  void callRepeating(std::string_view method, float delaySeconds, float intervalSeconds);
  void cancelDelayedCalls(std::string_view method);
  void cancelDelayedCalls();
  bool hasDelayedCall(std::string_view method) const;
  bool hasDelayedCall() const;

 private:
  friend class Engine;
  friend struct EngineState;  // the lifecycle bookkeeping (engine_internal.h)
  bool started_ = false;
  // Slots in the engine's every-frame and physics-step lists, -1 when not listed there.
  int frameIndex_ = -1;
  int physicsIndex_ = -1;
};

}  // namespace engine
