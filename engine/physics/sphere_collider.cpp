/*
 * Stores a sphere's radius as a magnitude and marks the geometry changed only when that magnitude
 * differs from the one held.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

#include <cmath>

namespace engine {

SphereCollider::SphereCollider() : Collider(WorldShape::Kind::Sphere) {}

SphereCollider::~SphereCollider() = default;

void SphereCollider::SetRadius(float radius) {
    if (!std::isfinite(radius)) {
        log::Error("SphereCollider on '{}': radius {} is not finite; keeping {}", Object().Name(),
                   radius, radius_);
        return;
    }
    const float r = std::fabs(radius);
    // Setting -2 on a radius of 2 ends here, and the geometry is not marked.
    if (r == radius_) return;
    radius_ = r;
    MarkGeometryChanged();
}

}  // namespace engine
