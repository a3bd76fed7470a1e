/*
 * Supplies the vector, rotation, colour, box and ray types with small inline helpers. Rotation
 * helpers take and return angles in degrees and convert to radians around the glm calls. FromEuler
 * and ToEuler form a pair that must agree on the order of the turns.
 */
#pragma once

// Thin names over glm. World space is y-up; a positive turn about y carries +z towards +x.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <string>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec2i = glm::ivec2;
using Vec3i = glm::ivec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

namespace vec3 {
inline constexpr Vec3 Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 One{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 Up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 Down{0.0f, -1.0f, 0.0f};
inline constexpr Vec3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Left{-1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Forward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 Back{0.0f, 0.0f, -1.0f};
}  // namespace vec3

// The glm constructor takes w first, so the 1 is the scalar part.
inline Quat QuatIdentity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// A turn of `degrees` about `axis` (need not be normalised).
inline Quat AngleAxis(float degrees, const Vec3& axis) {
    // The axis must not have zero length, as normalising it would divide by zero.
    return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

// Euler angles in degrees, applied about z first, then x, then y (all about fixed world axes).
inline Quat FromEuler(const Vec3& degrees) {
    // The rightmost factor acts first. ToEuler reads its angles from the matrix of this same
    // product, so a changed order needs new formulas there.
    return AngleAxis(degrees.y, vec3::Up) * AngleAxis(degrees.x, vec3::Right) *
           AngleAxis(degrees.z, vec3::Forward);
}

// Inverse of FromEuler; each angle in [0, 360).
Vec3 ToEuler(const Quat& q);

// The rotation that turns +z towards `forward` keeping `up` as close to up as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = vec3::Up);

// t is not clamped: Lerp(0, 10, 1.5) gives 15. Pass t through Clamp01 to stay between the ends.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// The tolerance is absolute. Near 1000 neighbouring floats are about 0.00006 apart, so the default
// eps then accepts only equal values.
inline bool ApproxEqual(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps; }

struct Rgba {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Rgba() = default;
    constexpr Rgba(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Rgba White() { return {1, 1, 1, 1}; }
    static constexpr Rgba Black() { return {0, 0, 0, 1}; }
    static constexpr Rgba Clear() { return {0, 0, 0, 0}; }
    static constexpr Rgba Red() { return {1, 0, 0, 1}; }
    static constexpr Rgba Green() { return {0, 1, 0, 1}; }
    static constexpr Rgba Blue() { return {0, 0, 1, 1}; }
    static constexpr Rgba Yellow() { return {1, 0.92f, 0.016f, 1}; }

    // The operators include alpha and do not clamp: White() - Black() is (1, 1, 1, 0), and sums
    // may exceed 1.
    friend constexpr Rgba operator+(Rgba x, Rgba y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend constexpr Rgba operator-(Rgba x, Rgba y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend constexpr Rgba operator*(Rgba x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr bool operator==(Rgba x, Rgba y) = default;
};

// Relies on the unclamped operators, as y - x may be negative: a quarter of the way from white to
// black gives 0.75 in each colour channel with alpha still 1.
inline Rgba Lerp(const Rgba& x, const Rgba& y, float t) { return x + (y - x) * t; }

// Axis-aligned box.
struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};

    static Bounds FromCenterSize(const Vec3& center, const Vec3& size) {
        // Size must not be negative on any axis, or min would exceed max and Contains would reject
        // every point.
        return {center - size * 0.5f, center + size * 0.5f};
    }
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    Vec3 Extents() const { return (max - min) * 0.5f; }
    bool Contains(const Vec3& p) const {
        // Points on the faces count as inside.
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
               p.z <= max.z;
    }
    bool Intersects(const Bounds& o) const {
        // Boxes that merely touch intersect: 0 to 1 and 1 to 2 on x overlap if the other axes do.
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    // The box only grows. A default box already holds the origin, so adding (5, 5, 5) to it gives
    // 0 to 5 on each axis; start from the first point for a tight fit.
    void Encapsulate(const Vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    // Distance counts in lengths of direction, which is not normalised here: from the origin,
    // direction (0, 0, 2) and distance 3 give z = 6.
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

std::string ToString(const Vec3& v);
std::string ToString(const Vec2& v);

}  // namespace engine
