/*
 * Does the rotation and matrix arithmetic behind the transforms. Quaternions are built from Euler
 * angles, combined by multiplication and turned back into angles; Affine::trs turns one into a
 * matrix together with a position and a scale. In products of either kind the right-hand factor
 * acts first. The quaternion code expects unit length and does not normalise.
 */
#include "engine/core/math.h"

namespace engine {

Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
  Vec3 d = to - from;
  float len = d.length();
  // Lands exactly on the target instead of overshooting, and keeps a zero length out of the
  // division: from 0 to 10 in steps of 4 gives 4, 8, 10.
  if (len <= maxStep || len == 0.0f) return to;
  return from + d * (maxStep / len);
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Quat Quat::fromEuler(Vec3 d) {
  auto axis = [](float deg, float ax, float ay, float az) {
    // Quaternions hold half the angle: 90 degrees about z gives z and w of about 0.7071 each.
    float h = deg * kDegToRad * 0.5f;
    float s = std::sin(h);
    return Quat{ax * s, ay * s, az * s, std::cos(h)};
  };
  // z first, then x, then y: q = qy * qx * qz
  return axis(d.y, 0, 1, 0) * axis(d.x, 1, 0, 0) * axis(d.z, 0, 0, 1);
}

Vec3 Quat::rotate(Vec3 v) const {
  // v' = q v q^-1, expanded
  Vec3 u{x, y, z};
  auto cross = [](Vec3 a, Vec3 b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  // With 90 degrees about z and v = (1, 0, 0), t is (0, 1.414, 0), t * w adds (0, 1, 0) and the
  // last cross product adds (-1, 0, 0), giving (0, 1, 0).
  Vec3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

Vec3 Quat::toEuler() const {
  // Inverse of qy * qx * qz (rotation matrix R = Ry Rx Rz).
  float xx = x * x, yy = y * y, zz = z * z;
  float m12 = 2 * (y * z - w * x);  // R[1][2]
  float sx = -m12;
  // Rounding can push the sine just past 1, where asin would return NaN.
  sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
  float ax = std::asin(sx);
  float ay, az;
  // Within about 0.8 degrees of x = ±90, y and z turn about the same axis and cannot be told
  // apart. The other branch then sets y to 0 and lets z carry the whole turn: (90, 30, 0) reads
  // back as about (90, 0, 330).
  if (std::fabs(sx) < 0.9999f) {
    float m02 = 2 * (x * z + w * y), m22 = 1 - 2 * (xx + yy);
    float m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (xx + zz);
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    float m01 = 2 * (x * y - w * z), m00 = 1 - 2 * (yy + zz);
    ay = 0;
    az = std::atan2(-m01, m00);
  }
  auto wrap = [](float rad) {
    float deg = rad * kRadToDeg;
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself, which lies outside the range.
    if (deg >= 359.9995f) deg = 0;
    // snap tiny noise to whole degrees so 90 reads back as 90
    float r = std::round(deg);
    if (std::fabs(deg - r) < 1e-3f) deg = r == 360.0f ? 0.0f : r;
    return deg;
  };
  return {wrap(ax), wrap(ay), wrap(az)};
}

Affine Affine::trs(Vec3 t, const Quat& q, Vec3 s) {
  Affine a;
  float x = q.x, y = q.y, z = q.z, w = q.w;
  float r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                   {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                   {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
  float sc[3] = {s.x, s.y, s.z};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a.m[i][j] = r[i][j] * sc[j];
  a.m[0][3] = t.x;
  a.m[1][3] = t.y;
  a.m[2][3] = t.z;
  return a;
}

Affine Affine::operator*(const Affine& o) const {
  Affine r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      float v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
      // The unstored bottom row counts as 0 0 0 1, so only the last column picks up this
      // translation.
      if (j == 3) v += m[i][3];
      r.m[i][j] = v;
    }
  }
  return r;
}

Vec3 Affine::apply(Vec3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vec3 Affine::applyVector(Vec3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
}

Affine Affine::inverse() const {
  const float a = m[0][0], b = m[0][1], c = m[0][2];
  const float d = m[1][0], e = m[1][1], f = m[1][2];
  const float g = m[2][0], h = m[2][1], i = m[2][2];
  // Cofactors of the first row, used for the determinant and again as the first column of the
  // inverse.
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  if (std::fabs(det) < 1e-12f) return Affine{};
  float inv = 1.0f / det;
  Affine r;
  r.m[0][0] = A * inv;
  r.m[0][1] = -(b * i - c * h) * inv;
  r.m[0][2] = (b * f - c * e) * inv;
  r.m[1][0] = B * inv;
  r.m[1][1] = (a * i - c * g) * inv;
  r.m[1][2] = -(a * f - c * d) * inv;
  r.m[2][0] = C * inv;
  r.m[2][1] = -(a * h - b * g) * inv;
  r.m[2][2] = (a * e - b * d) * inv;
  Vec3 t{m[0][3], m[1][3], m[2][3]};
  // Needs the inverted 3x3 part complete, as the new translation is the old one passed through it
  // and negated.
  for (int row = 0; row < 3; ++row)
    r.m[row][3] = -(r.m[row][0] * t.x + r.m[row][1] * t.y + r.m[row][2] * t.z);
  return r;
}

}  // namespace engine
