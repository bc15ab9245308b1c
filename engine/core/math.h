/*
 * Does the arithmetic on positions, directions, angles, colours and rectangles with plain values
 * that own nothing. Operators return new values, except the compound assignments, which change
 * their left side. The Lerp functions clamp t to 0..1, so they stop at their end points;
 * LerpUnclamped does not. Equality is exact, with no tolerance, so values computed in different
 * ways may differ in the last bits.
 */
#pragma once
// Small value types shared by every layer. 2D game: rotations are about z.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kDeg2Rad = 3.14159265358979323846f / 180.0f;
constexpr float kRad2Deg = 180.0f / 3.14159265358979323846f;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Widening sets z to 0 and narrowing drops it, so a Vector3 passed through a Vector2 silently
  // loses its z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engines it replaces
  constexpr operator Vector2() const { return {x, y}; }   // NOLINT
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr bool operator==(const Vector3&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  Vector3 Normalized() const {
    float m = Magnitude();
    // Vectors of length 1e-6 or less give zero instead of a division by almost nothing, so callers
    // must expect a zero result as well as a unit one.
    return m > 1e-6f ? *this / m : Vector3{};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return LerpUnclamped(a, b, t);
  }
  // Extrapolates outside 0..1: from 0 to 10, t = 1.5 gives 15.
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Spherical interpolation of directions (magnitudes are interpolated linearly).
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
};

// Rotation about z only: all the game needs. Euler z in degrees.
struct Quaternion {
  // Not wrapped: sums may pass 360, and 0 and 360 compare unequal although they turn a vector
  // alike.
  float z = 0;  // degrees
  static constexpr Quaternion identity() { return {}; }
  // The x and y angles are accepted but ignored.
  static Quaternion Euler(float, float, float zDeg) { return {zDeg}; }
  // The z rotation that turns the up axis toward `forward` projected on the plane.
  static Quaternion LookRotation2D(Vector3 forward) { return {std::atan2(forward.y, forward.x) * kRad2Deg - 90.0f}; }
  // Turns counter-clockwise with y up and leaves z alone: at 90 degrees, (1, 0) becomes (0, 1).
  Vector3 operator*(Vector3 v) const {
    float r = z * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
  }
  // Turns about one axis simply add, so the order of the operands does not matter.
  Quaternion operator*(Quaternion o) const { return {z + o.z}; }
  bool operator==(const Quaternion&) const = default;
};

struct Color {
  // A default colour is opaque white, not black or transparent.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static Color Lerp(Color x, Color y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  // The colour channels are black, so a blend from clear to white passes through half-transparent
  // grey (0.5, 0.5, 0.5, 0.5) midway.
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color32&) const = default;
  static Color32 From(Color c) {
    // Clamping first keeps the result within a byte; halves round up, so 0.5 becomes 127.5 and
    // then 128.
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
  }
  // Bytes survive the trip to Color and back, but floats do not: 0.5 is stored as 128 and returns
  // as about 0.502.
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  // The low edges are inside and the high edges outside, so rectangles side by side never both
  // claim a point on their shared edge. A zero width or height contains nothing.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

inline float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
// Equal ends give 0 rather than a division by zero. A reversed range works too: a = 10, b = 0, v =
// 7.5 gives 0.25.
inline float InverseLerp(float a, float b, float v) {
  return a == b ? 0.0f : std::clamp((v - a) / (b - a), 0.0f, 1.0f);
}
// Rounds half to even, as the numeric code the game was balanced on does.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace engine
