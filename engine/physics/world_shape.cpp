#include "engine/physics/world_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Slack on the rotation terms of the box-box test, so that nearly parallel edges (whose cross
// product is close to zero) never separate boxes that overlap.
constexpr float kParallelSlack = 1e-6f;

// The separating-axis test of two boxes (a's face axes, b's, then the nine edge-edge axes),
// from b's centre in a's frame.
bool BoxBoxOnAllAxes(const WorldShape& a, const WorldShape& b, const float (&t)[3]) {
    const Vec3& ea = a.halfExtents;
    const Vec3& eb = b.halfExtents;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(r[i][j]) + kParallelSlack;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const float ra = ea[i];
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float rb = eb[j];
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
    }
    // The nine edge-edge axes a_i x b_j.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

void InFrameOf(const WorldShape& a, const WorldShape& b, float (&t)[3]) {
    const Vec3 d = b.center - a.center;
    t[0] = glm::dot(d, a.axes[0]);
    t[1] = glm::dot(d, a.axes[1]);
    t[2] = glm::dot(d, a.axes[2]);
}

bool BoxBox(const WorldShape& a, const WorldShape& b) {
    float t[3];
    InFrameOf(a, b, t);
    const Vec3& ea = a.halfExtents;
    // With b's centre inside a, none of the fifteen axes can separate them, rounding included:
    // each side of a test is a sum of terms |t_i| |r| against ea_i (|r| + slack), and the slack
    // (about 17 float ulps of one) outweighs the rounding of both sides (about 7) for axes of
    // unit length and sizes far from float underflow. A carrier's cell, tested against the
    // carrier on it, is mostly this case.
    if (std::fabs(t[0]) <= ea[0] && std::fabs(t[1]) <= ea[1] && std::fabs(t[2]) <= ea[2])
        return true;
    return BoxBoxOnAllAxes(a, b, t);
}

bool BoxSphere(const WorldShape& box, const WorldShape& sphere) {
    const Vec3 d = sphere.center - box.center;
    float dist2 = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float local = glm::dot(d, box.axes[i]);
        const float outside = std::fabs(local) - box.halfExtents[i];
        if (outside > 0.0f) dist2 += outside * outside;
    }
    return dist2 <= sphere.radius * sphere.radius;
}

bool SphereSphere(const WorldShape& a, const WorldShape& b) {
    const Vec3 d = b.center - a.center;
    const float r = a.radius + b.radius;
    return glm::dot(d, d) <= r * r;
}

}  // namespace

WorldShape WorldShape::Box(const Vec3& center, const Quat& rotation, const Vec3& halfExtents) {
    WorldShape s;
    s.kind = Kind::Box;
    s.center = center;
    const glm::mat3 m = glm::mat3_cast(rotation);
    s.axes[0] = m[0];
    s.axes[1] = m[1];
    s.axes[2] = m[2];
    s.halfExtents = glm::abs(halfExtents);
    return s;
}

WorldShape WorldShape::Sphere(const Vec3& center, float radius) {
    WorldShape s;
    s.kind = Kind::Sphere;
    s.center = center;
    s.radius = std::fabs(radius);
    return s;
}

Bounds WorldShape::Aabb() const {
    if (kind == Kind::Sphere) return {center - Vec3(radius), center + Vec3(radius)};
    const Vec3 e = glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y +
                   glm::abs(axes[2]) * halfExtents.z;
    return {center - e, center + e};
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    if (a.kind == K::Box && b.kind == K::Box) return BoxBox(a, b);
    if (a.kind == K::Box) return BoxSphere(a, b);
    if (b.kind == K::Box) return BoxSphere(b, a);
    return SphereSphere(a, b);
}

bool BoxesOverlapOnAllAxes(const WorldShape& a, const WorldShape& b) {
    float t[3];
    InFrameOf(a, b, t);
    return BoxBoxOnAllAxes(a, b, t);
}

std::optional<ShapeHit> Raycast(const WorldShape& shape, const Ray& ray, float maxDistance) {
    const Vec3 toOrigin = ray.origin - shape.center;
    if (shape.kind == WorldShape::Kind::Sphere) {
        const float b = glm::dot(toOrigin, ray.direction);
        const float c = glm::dot(toOrigin, toOrigin) - shape.radius * shape.radius;
        if (c < 0.0f) return std::nullopt;  // starts inside
        const float disc = b * b - c;
        if (b > 0.0f || disc < 0.0f) return std::nullopt;
        const float t = -b - std::sqrt(disc);
        if (t > maxDistance) return std::nullopt;
        const float hit = std::max(t, 0.0f);
        const Vec3 n = ray.GetPoint(hit) - shape.center;
        const float len = glm::length(n);
        return ShapeHit{hit, len > 0.0f ? n / len : -ray.direction};
    }
    // Slabs in the box's own axes.
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float o = glm::dot(toOrigin, shape.axes[i]);
        const float d = glm::dot(ray.direction, shape.axes[i]);
        const float h = shape.halfExtents[i];
        if (std::fabs(d) < 1e-12f) {
            if (std::fabs(o) > h) return std::nullopt;
            continue;
        }
        float t0 = (-h - o) / d;
        float t1 = (h - o) / d;
        // Entering through the face whose normal points against the ray.
        float sign = d > 0.0f ? -1.0f : 1.0f;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = i;
            enterSign = sign;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return std::nullopt;
    }
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxDistance) return std::nullopt;
    return ShapeHit{tEnter, shape.axes[enterAxis] * enterSign};
}

}  // namespace engine
