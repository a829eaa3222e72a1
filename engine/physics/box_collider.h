#pragma once
// BoxCollider: a box on an object, for trigger contacts and for pointer presses. The box has
// `size` (local units, scaled by the object's world scale) and is centred at `offset` (local
// units) on the object; it turns with the object about z. A collider on an object without a
// Body2D is static: two static colliders never touch (see physics.h for the contact rules).
//
// Changes made through the setters take effect at the next physics step. The queries below read
// the object's transform as it stands now, so they are right between steps too.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {

class Physics;
struct OrientedBox;

class BoxCollider : public Component {
  ENGINE_COMPONENT(BoxCollider)
  // Number of layers; a layer is 0 .. kLayerCount - 1.
  static constexpr int kLayerCount = 16;

  // Size in local units before scale (default 1 x 1). Negative values count as their magnitude.
  Vec2 size() const { return size_; }
  void setSize(Vec2 size);
  // Centre of the box in the object's local units.
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 offset);
  // Triggers report contacts to behaviours; a contact needs at least one trigger. Solid
  // (non-trigger) colliders on bodies are pushed apart by the simulation instead.
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  // Layer 0..15; pairs of layers can be told not to touch (Physics::setLayersCollide). A value
  // out of range logs one line and is clamped.
  int layer() const { return layer_; }
  void setLayer(int layer);

  // World centre: the object's transform applied to the offset.
  Vec2 worldCenter() const;
  // World size: size times the magnitude of the object's world scale.
  Vec2 worldSize() const;
  // True when the world point lies in the box or on its edge.
  bool containsPoint(Vec2 world) const;
  // True when the two boxes share positive area (edges that only touch do not count); the turn
  // of each box about z counts. Reads both transforms now; ignores enable flags and layers.
  bool overlaps(const BoxCollider& other) const;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class Physics;
  friend class PhysicsWorld;
  OrientedBox box() const;
  void changed();  // tells the physics to rebuild this collider at the next step

  Vec2 size_{1, 1};
  Vec2 offset_{};
  bool isTrigger_ = true;
  int layer_ = 0;
  // Slot in the physics world while registered (between onEnable and onDisable).
  static constexpr std::uint32_t kNoSlot = ~0u;
  std::uint32_t slot_ = kNoSlot;
  Physics* physics_ = nullptr;
};

}  // namespace engine
