#pragma once
// The engine's record of one object and the slot table that holds the records, apart from the
// rest of the engine's internals so that SceneObject's small accessors (name, active state, local
// transform) can be inline: a handle is checked and read without a call into the library. Game
// code goes through SceneObject; engine modules reach the table through EngineState.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Component;

struct ObjectData {
  ObjectData();
  ~ObjectData();  // in engine.cpp, where Component is complete
  ObjectData(const ObjectData&) = delete;
  ObjectData& operator=(const ObjectData&) = delete;

  // What a frame reads and writes most (a move checks the id, writes the position, marks the
  // change and looks for children) comes first, so it sits in one cache line.
  ObjectId id;
  ObjectId parent;
  std::uint32_t changedBits = ~0u;
  // The callbacks (callback::k...) that at least one live behaviour of the object overrides, so
  // trigger contacts skip an object none of whose behaviours would take the call.
  std::uint16_t liveCallbacks = 0;
  bool activeFlag = true;
  bool activeInScene = false;
  bool dormant = false;     // built but not woken: no callbacks, not found
  bool destroyed = false;   // destroy() called; freed at the end of the frame
  bool keep = false;        // kept across scene loads (roots only)
  Vec3 localPosition{};
  std::vector<ObjectId> children;
  Quat localRotation{};
  Vec3 localScale{1, 1, 1};
  Vec3 localEuler{};        // as last set, so 360 reads back as set rather than 0
  std::string name;
  std::string tag = "Untagged";
  std::vector<std::unique_ptr<Component>> components;
};

// Slot 0 is never used, so {0, 0} is null. A freed slot's generation moves on, so a handle to
// what it held reads as absent.
struct ObjectSlot {
  std::uint32_t generation = 1;
  std::unique_ptr<ObjectData> data;
};

// Bits of ObjectData::changedBits, one per consumer that wants to know a transform changed. Set
// on every change of the object or an ancestor; a consumer clears its own bit.
inline constexpr std::uint32_t kTransformChangedPhysics = 1u;
inline constexpr std::uint32_t kTransformChangedRender = 2u;
inline constexpr std::uint32_t kTransformChangedUi = 4u;

// An engine's objects: the slots, and the objects whose transform changed since the physics last
// took their change (their physics bit went from clear to set), so a physics step visits the
// objects that moved rather than every object it knows.
struct ObjectTable {
  std::vector<ObjectSlot> slots;
  std::vector<ObjectId> movedForPhysics;
};

inline ObjectData* lookupObject(const std::vector<ObjectSlot>& slots, ObjectId id) {
  if (id.index == 0 || id.index >= slots.size()) return nullptr;
  const ObjectSlot& s = slots[id.index];
  return s.generation == id.generation ? s.data.get() : nullptr;
}

namespace detail {
// The objects of the current engine (null when there is none); the engine sets it as it becomes
// current and when it stops being current.
extern ObjectTable* currentObjects;
[[noreturn]] void throwMissingObject(ObjectId id);
// Marks the transforms of the object's descendants changed (the object's own is done inline).
void markChildrenChanged(ObjectTable& table, ObjectData& d);
}  // namespace detail

// The current engine's record of the object; nullptr when it is gone or there is no engine.
inline ObjectData* currentObject(ObjectId id) {
  const ObjectTable* table = detail::currentObjects;
  return table ? lookupObject(table->slots, id) : nullptr;
}
// The same, raising EngineError when it is gone.
inline ObjectData& currentObjectChecked(ObjectId id) {
  ObjectData* d = currentObject(id);
  if (!d) detail::throwMissingObject(id);
  return *d;
}
// Every consumer of transform changes (physics, rendering) hears that the object and everything
// below it moved; `table` holds the object.
inline void markTransformChanged(ObjectTable& table, ObjectData& d) {
  if (!(d.changedBits & kTransformChangedPhysics)) table.movedForPhysics.push_back(d.id);
  d.changedBits = ~0u;
  if (!d.children.empty()) detail::markChildrenChanged(table, d);
}

}  // namespace engine
