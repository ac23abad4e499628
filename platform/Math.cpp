/*
 * Rotations are built from angles in degrees, combined, applied to vectors and read back as
 * angles, and affine matrices are built from them, multiplied and inverted. In both kinds of
 * product the right operand acts first. A zero axis, zero quaternion or zero determinant yields
 * the identity instead of a division by zero.
 */
#include "platform/Math.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  float len = axis.magnitude();
  if (len == 0) return identity();
  axis = axis / len;
  float half = deg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  Quaternion qx = AngleAxis(xDeg, {1, 0, 0});
  Quaternion qy = AngleAxis(yDeg, {0, 1, 0});
  Quaternion qz = AngleAxis(zDeg, {0, 0, 1});
  // eulerAngles() inverts exactly this order, so the two must change together.
  return qy * qx * qz;
}

Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(q×v) + 2q×(q×v)
  Vector3 q{x, y, z};
  // With 90 degrees about z and v = (1, 0, 0), t is (0, 1.414, 0), v + t * w is (1, 1, 0), and the
  // last cross product adds (-1, 0, 0), giving (0, 1, 0).
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::Inverse() const {
  float n = x * x + y * y + z * z + w * w;
  if (n == 0) return identity();
  return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::Normalized() const {
  float n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n == 0) return identity();
  return {x / n, y / n, z / n, w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from pushing
  // acos out of its domain.
  float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  // Angles below roughly 0.16 degrees are reported as 0.
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler(): q = qy * qx * qz.
  Quaternion q = Normalized();
  float sinx = 2.0f * (q.w * q.x - q.y * q.z);
  sinx = Mathf::Clamp(sinx, -1.0f, 1.0f);
  float ex = std::asin(sinx);
  float ey, ez;
  // Near x = ±90 the y and z turns share an axis and cannot be told apart, so the other branch
  // gives y the whole turn: Euler(90, 30, 10) reads back as about (90, 20, 0).
  if (std::fabs(sinx) < 0.9999f) {
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  } else {
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    ez = 0;
  }
  auto wrap = [](float rad) {
    // A tiny negative angle can round to exactly 360 in the first loop, so the second must follow
    // it to give 0.
    float d = rad * Mathf::Rad2Deg;
    while (d < 0) d += 360.0f;
    while (d >= 360.0f) d -= 360.0f;
    return d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, const Quaternion& r, Vector3 s) {
  Matrix4x4 out;
  // Each column is a rotated axis times its scale, so points are scaled, then rotated, then moved.
  Vector3 cx = r * Vector3{1, 0, 0} * s.x;
  Vector3 cy = r * Vector3{0, 1, 0} * s.y;
  Vector3 cz = r * Vector3{0, 0, 1} * s.z;
  out.m[0][0] = cx.x; out.m[0][1] = cx.y; out.m[0][2] = cx.z; out.m[0][3] = 0;
  out.m[1][0] = cy.x; out.m[1][1] = cy.y; out.m[1][2] = cy.z; out.m[1][3] = 0;
  out.m[2][0] = cz.x; out.m[2][1] = cz.y; out.m[2][2] = cz.z; out.m[2][3] = 0;
  out.m[3][0] = t.x;  out.m[3][1] = t.y;  out.m[3][2] = t.z;  out.m[3][3] = 1;
  return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[k][row] * o.m[c][k];
      r.m[c][row] = sum;
    }
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
          m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

// Leaves out the translation column, as suits directions and offsets.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
          m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::InverseAffine() const {
  // Inverse of the upper 3x3 by cofactors, then the translation.
  const float a = m[0][0], b = m[1][0], c = m[2][0];
  const float d = m[0][1], e = m[1][1], f = m[2][1];
  const float g = m[0][2], h = m[1][2], i = m[2][2];
  // These cofactors serve both the determinant and the inverse's first column.
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  Matrix4x4 r;
  if (det == 0) return r;
  float inv = 1.0f / det;
  // rows of the inverse
  float r00 = A * inv, r01 = -(b * i - c * h) * inv, r02 = (b * f - c * e) * inv;
  float r10 = B * inv, r11 = (a * i - c * g) * inv, r12 = -(a * f - c * d) * inv;
  float r20 = C * inv, r21 = -(a * h - b * g) * inv, r22 = (a * e - b * d) * inv;
  r.m[0][0] = r00; r.m[1][0] = r01; r.m[2][0] = r02;
  r.m[0][1] = r10; r.m[1][1] = r11; r.m[2][1] = r12;
  r.m[0][2] = r20; r.m[1][2] = r21; r.m[2][2] = r22;
  float tx = m[3][0], ty = m[3][1], tz = m[3][2];
  // Undoes the move in inverted axes: for scale 2 and translation 10, this is -5, so 3 maps to 16
  // and back to 16 * 0.5 - 5 = 3.
  r.m[3][0] = -(r00 * tx + r01 * ty + r02 * tz);
  r.m[3][1] = -(r10 * tx + r11 * ty + r12 * tz);
  r.m[3][2] = -(r20 * tx + r21 * ty + r22 * tz);
  return r;
}

}  // namespace engine
