#pragma once
// Exact box geometry for trigger contacts and pointer picking: a box in the world plane (z is
// ignored), the overlap test with positive area and point containment. It is our own arithmetic
// rather than the physics library's, because the library's polygons carry a skin of about a pixel
// and would let boxes that only come close count as touching.
#include "engine/core/math.h"

namespace engine {

// A box in world units. `axis` is the unit direction of the box's own x axis; its y axis is the
// left perpendicular. Boxes turned by a multiple of 90 degrees are stored with axis (1, 0) and
// their extents swapped, so the common case takes the axis-aligned path.
struct OrientedBox {
  Vec2 center{};
  Vec2 half{};      // half extents along the box's axes; a box with a zero extent has no area
  Vec2 axis{1, 0};
  bool aligned = true;  // axis is exactly (1, 0)
};

// The box of size `size` (local units) centred at `offset` (local units) on an object whose
// transform is `localToWorld` with world scale `worldScale`. Only the turn about z counts.
OrientedBox makeBox(const Affine& localToWorld, Vec3 worldScale, Vec2 size, Vec2 offset);

// True when the two boxes share positive area: boxes that only touch along an edge, or that have
// no area themselves, do not overlap.
bool overlaps(const OrientedBox& a, const OrientedBox& b);

// True when the point lies inside the box or on its edge (a press on the border counts).
bool contains(const OrientedBox& box, Vec2 point);

// Half extents of the axis-aligned rectangle that holds the box (same centre).
Vec2 boundsHalf(const OrientedBox& box);

}  // namespace engine
