#pragma once

#include "engine/math/math.h"

#include <optional>

namespace engine {

// A collider's shape placed in the world: an oriented box or a sphere. Trigger overlaps and ray
// casts are answered exactly on these, not on the simulation's margin-rounded shapes.
struct WorldShape {
    enum class Kind { Box, Sphere };

    Kind kind = Kind::Box;
    Vec3 center{0.0f};
    Vec3 axes[3] = {vec3::Right, vec3::Up, vec3::Forward};  // the box's unit axes
    Vec3 halfExtents{0.0f};                                 // box only
    float radius = 0.0f;                                    // sphere only

    static WorldShape Box(const Vec3& center, const Quat& rotation, const Vec3& halfExtents);
    static WorldShape Sphere(const Vec3& center, float radius);

    Bounds Aabb() const;
    // Half the size of that box: what of it the centre does not move.
    Vec3 AabbExtents() const;
};

// Closed sets: shapes that only touch overlap.
bool Overlaps(const WorldShape& a, const WorldShape& b);

struct ShapeHit {
    float distance = 0.0f;
    Vec3 normal{0.0f};
};

// Where a ray (unit direction) enters the shape within maxDistance. A ray that starts inside
// the shape does not hit it.
std::optional<ShapeHit> Raycast(const WorldShape& shape, const Ray& ray, float maxDistance);

}  // namespace engine
