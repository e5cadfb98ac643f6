#pragma once
// Small value types shared by the runtime and the game: 32-bit float vectors and colours.

#include <cmath>
#include <cstdint>

namespace tw {

/// A 2D vector of 32-bit floats, in world units unless said otherwise.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float squaredLength() const { return x * x + y * y; }

  /// The game's vector equality: squared distance below 1e-10.
  friend constexpr bool operator==(Vec2 a, Vec2 b) { return (a - b).squaredLength() < 1e-10f; }
};

/// A 3D vector of 32-bit floats; z only orders drawing.
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0.0f) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec2 xy() const { return {x, y}; }
  friend constexpr bool operator==(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
  }
};

/// A colour with channels from 0 to 1.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  /// A colour from 8-bit channels, as texts and tints are often written.
  static constexpr Color fromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

/// `value + change`, held at the ends of a 32-bit integer instead of wrapping: saved counts come from
/// outside and may already sit at an end.
constexpr int32_t addClamped(int32_t value, int64_t change) {
  const int64_t sum = static_cast<int64_t>(value) + change;
  return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}

}  // namespace tw
