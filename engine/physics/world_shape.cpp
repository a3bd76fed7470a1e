#include "engine/physics/world_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine {
namespace {

// Slack on the rotation terms of the box-box test, so that nearly parallel edges (whose cross
// product is close to zero) never separate boxes that overlap.
constexpr float kParallelSlack = 1e-6f;

// Four floats worked on lane by lane (GCC and Clang vector extensions): each lane rounds
// exactly as the same scalar expression would.
using Lanes = float __attribute__((vector_size(16)));
using Mask = std::int32_t __attribute__((vector_size(16)));

Lanes Splat(float v) {
    return Lanes{v, v, v, v};
}

Lanes Abs(Lanes v) {
    Mask bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= std::numeric_limits<std::int32_t>::max();
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Lane j takes lane (j + 1) % 3, or (j + 2) % 3; the fourth lane stays where it is.
Lanes Next(Lanes v) {
    return __builtin_shufflevector(v, v, 1, 2, 0, 3);
}
Lanes After(Lanes v) {
    return __builtin_shufflevector(v, v, 2, 0, 1, 3);
}

// The separating-axis test of two boxes: a's face axes, b's, then the nine edge-edge axes
// a_i x b_j, from b's centre in a's frame. Three axes at a time, one to a lane (the fourth lane
// holds zeros and never separates); every term is summed in the order of the textbook loops.
bool BoxBoxOnAllAxes(const WorldShape& a, const WorldShape& b, const float (&t)[3]) {
    const Vec3* A = a.axes;
    const Vec3* B = b.axes;
    // Row i of r, lane j: a_i . b_j; column j, lane i: the same products in the same order.
    Lanes row[3];
    Lanes col[3];
    const Lanes bx{B[0].x, B[1].x, B[2].x, 0.0f};
    const Lanes by{B[0].y, B[1].y, B[2].y, 0.0f};
    const Lanes bz{B[0].z, B[1].z, B[2].z, 0.0f};
    const Lanes ax{A[0].x, A[1].x, A[2].x, 0.0f};
    const Lanes ay{A[0].y, A[1].y, A[2].y, 0.0f};
    const Lanes az{A[0].z, A[1].z, A[2].z, 0.0f};
    for (int k = 0; k < 3; ++k) {
        row[k] = Splat(A[k].x) * bx + Splat(A[k].y) * by + Splat(A[k].z) * bz;
        col[k] = ax * Splat(B[k].x) + ay * Splat(B[k].y) + az * Splat(B[k].z);
    }
    const Lanes slack = Splat(kParallelSlack);
    Lanes absRow[3];
    Lanes absCol[3];
    for (int k = 0; k < 3; ++k) {
        absRow[k] = Abs(row[k]) + slack;
        absCol[k] = Abs(col[k]) + slack;
    }
    const Vec3& ea = a.halfExtents;
    const Vec3& eb = b.halfExtents;
    const Lanes tv{t[0], t[1], t[2], 0.0f};
    const Lanes eav{ea.x, ea.y, ea.z, 0.0f};
    const Lanes ebv{eb.x, eb.y, eb.z, 0.0f};

    // a's faces (lane i), then b's (lane j).
    Mask apart = Abs(tv) > eav + (Splat(eb.x) * absCol[0] + Splat(eb.y) * absCol[1] +
                                  Splat(eb.z) * absCol[2]);
    const Lanes alongB = Splat(t[0]) * row[0] + Splat(t[1]) * row[1] + Splat(t[2]) * row[2];
    apart |= Abs(alongB) >
             (Splat(ea.x) * absRow[0] + Splat(ea.y) * absRow[1] + Splat(ea.z) * absRow[2]) + ebv;
    // The edge-edge axes a_i x b_j, lane j.
    const Lanes eb1 = Next(ebv);
    const Lanes eb2 = After(ebv);
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        const Lanes ra = Splat(ea[i1]) * absRow[i2] + Splat(ea[i2]) * absRow[i1];
        const Lanes rb = eb1 * After(absRow[i]) + eb2 * Next(absRow[i]);
        apart |= Abs(Splat(t[i2]) * row[i1] - Splat(t[i1]) * row[i2]) > ra + rb;
    }
    return (apart[0] | apart[1] | apart[2] | apart[3]) == 0;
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
    const Vec3 e = AabbExtents();
    return {center - e, center + e};
}

Vec3 WorldShape::AabbExtents() const {
    if (kind == Kind::Sphere) return Vec3(radius);
    return glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y +
           glm::abs(axes[2]) * halfExtents.z;
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    if (a.kind == K::Box && b.kind == K::Box) return BoxBox(a, b);
    if (a.kind == K::Box) return BoxSphere(a, b);
    if (b.kind == K::Box) return BoxSphere(b, a);
    return SphereSphere(a, b);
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
