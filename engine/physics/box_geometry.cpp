#include "engine/physics/box_geometry.h"

#include <cmath>

namespace engine {

namespace {
// Below this a turned axis is taken as exact: a 90 degree turn in float leaves about 4e-8.
constexpr float kAxisSnap = 1e-6f;

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Vec2 perp(Vec2 v) { return {-v.y, v.x}; }

bool normalise(Vec2& v) {
  float len = v.length();
  if (!(len > 1e-12f)) return false;
  v = v / len;
  return true;
}
}  // namespace

OrientedBox makeBox(const Affine& localToWorld, Vec3 worldScale, Vec2 size, Vec2 offset) {
  OrientedBox box;
  box.center = localToWorld.apply(Vec3{offset.x, offset.y, 0}).xy();
  box.half = {std::abs(size.x * worldScale.x) * 0.5f, std::abs(size.y * worldScale.y) * 0.5f};

  // The box turns with the object's x axis; an object squashed to nothing along x still has
  // its y axis to turn by.
  Vec2 axis = localToWorld.applyVector(Vec3{1, 0, 0}).xy();
  if (!normalise(axis)) {
    Vec2 up = localToWorld.applyVector(Vec3{0, 1, 0}).xy();
    axis = normalise(up) ? Vec2{up.y, -up.x} : Vec2{1, 0};
  }
  if (std::abs(axis.y) < kAxisSnap) {
    axis = {1, 0};
  } else if (std::abs(axis.x) < kAxisSnap) {
    axis = {1, 0};
    box.half = {box.half.y, box.half.x};
  }
  box.axis = axis;
  box.aligned = axis.x == 1 && axis.y == 0;
  return box;
}

bool overlaps(const OrientedBox& a, const OrientedBox& b) {
  if (!(a.half.x > 0 && a.half.y > 0 && b.half.x > 0 && b.half.y > 0)) return false;
  const Vec2 d = b.center - a.center;
  if (a.aligned && b.aligned)
    return std::abs(d.x) < a.half.x + b.half.x && std::abs(d.y) < a.half.y + b.half.y;

  // Separating axes: the two axes of each box. Strict comparisons, so touching is not overlap.
  const Vec2 au = a.axis, av = perp(a.axis), bu = b.axis, bv = perp(b.axis);
  const Vec2 axes[4] = {au, av, bu, bv};
  for (const Vec2& n : axes) {
    float ra = a.half.x * std::abs(dot(au, n)) + a.half.y * std::abs(dot(av, n));
    float rb = b.half.x * std::abs(dot(bu, n)) + b.half.y * std::abs(dot(bv, n));
    if (!(std::abs(dot(d, n)) < ra + rb)) return false;
  }
  return true;
}

bool contains(const OrientedBox& box, Vec2 point) {
  const Vec2 d = point - box.center;
  if (box.aligned) return std::abs(d.x) <= box.half.x && std::abs(d.y) <= box.half.y;
  return std::abs(dot(d, box.axis)) <= box.half.x && std::abs(dot(d, perp(box.axis))) <= box.half.y;
}

Vec2 boundsHalf(const OrientedBox& box) {
  const Vec2 u = box.axis, v = perp(box.axis);
  return {box.half.x * std::abs(u.x) + box.half.y * std::abs(v.x), box.half.x * std::abs(u.y) + box.half.y * std::abs(v.y)};
}

}  // namespace engine
