// Math: the small value types every part of the game shares.
//
// Vector2 / Vector3 are float vectors. Two vectors compare equal when their squared distance is
// below 1e-10: the puzzle detects the end of a glide that way, so == is deliberately approximate
// (use ExactlyEqual() where bit equality matters).
// Quaternion is a plain (x, y, z, w) rotation; puzzle code reads and writes z directly, so no
// operation renormalises behind the caller's back.
// Matrix4x4 is column-major TRS, used by Transform for point conversion.
// Rect is (x, y, width, height) with (x, y) the bottom-left corner; Bounds is an axis-aligned box
// given by centre and extents. Color holds floats in 0..1.
// Lerp(a, b, t) clamps t to 0..1.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = 0.017453292f;
inline constexpr float Rad2Deg = 57.29578f;
inline constexpr float Infinity = INFINITY;
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Rounds half to even, as the game's number formatting does.
inline float RoundHalfEven(float v) { return std::nearbyint(v); }
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator-() const { return {-x, -y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
  bool operator!=(Vector2 o) const { return !(*this == o); }
  bool ExactlyEqual(Vector2 o) const { return x == o.x && y == o.y; }
};
inline Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }

  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector2 xy() const { return {x, y}; }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
  bool operator!=(Vector3 o) const { return !(*this == o); }
  bool ExactlyEqual(Vector3 o) const { return x == o.x && y == o.y && z == o.z; }
};
inline Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // Rotation by Euler angles in degrees, applied z, then x, then y (z first about the fixed axes).
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  static Quaternion AngleAxis(float deg, Vector3 axis);
  Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Rotates a vector; the quaternion is used as given (unit length expected).
  Vector3 operator*(Vector3 v) const;
  Quaternion Inverse() const;  // conjugate over squared norm
  Quaternion Normalized() const;
  Vector3 eulerAngles() const;  // degrees, each in 0..360
  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Angle(const Quaternion& a, const Quaternion& b);  // degrees
  bool ExactlyEqual(const Quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
};

// Column-major 4x4 matrix (m[col][row]) of affine transforms.
struct Matrix4x4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(Vector3 t, const Quaternion& r, Vector3 s);
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  Matrix4x4 InverseAffine() const;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

struct Bounds {
  Vector3 center, extents;
  constexpr Bounds() = default;
  Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  void SetMinMax(Vector3 mn, Vector3 mx) {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
  }
  void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  // Inclusive on every face, so a flat sprite's box contains points on its own plane.
  bool Contains(Vector3 p) const {
    Vector3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
  }
};

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  static Color Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Color& o) const { return !(*this == o); }
};

}  // namespace engine
