/*
 * Converts between rotations and angles or directions, covering the degenerate cases, and formats
 * vectors as text.
 */
#include "engine/math/math.h"

#include <fmt/format.h>

namespace engine {
namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod keeps the sign, so -90 becomes 270. A tiny negative value can round to exactly 360
    // here, which the next line turns into 0.
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Vec3 ToEuler(const Quat& q) {
    // Rotation matrix of R = Ry * Rx * Rz; read the angles back from its entries.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    const float sx = -m[2][1];
    float x, y, z;
    // Beyond about 89.2 degrees of x, the y and z turns share nearly one axis and cannot be told
    // apart.
    if (std::fabs(sx) < 0.9999f) {
        x = std::asin(glm::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return QuatIdentity();
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // When up is parallel to forward the cross product vanishes. With both at +y, this gives r =
    // -x.
    if (glm::length(r) < 1e-6f) r = glm::cross(vec3::Forward, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

std::string ToString(const Vec3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
std::string ToString(const Vec2& v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }

}  // namespace engine
