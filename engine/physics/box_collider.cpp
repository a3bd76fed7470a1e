/*
 * Validates and stores a box's size, then leaves the shape's refresh to the base class through
 * MarkGeometryChanged.
 */
#include "engine/physics/box_collider.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

#include <cmath>

namespace engine {

BoxCollider::BoxCollider() : Collider(WorldShape::Kind::Box) {}

BoxCollider::~BoxCollider() = default;

void BoxCollider::SetSize(const Vec3& size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z)) {
        log::Error("BoxCollider on '{}': size {} is not finite; keeping {}", Object().Name(),
                   ToString(size), ToString(size_));
        return;
    }
    const Vec3 s = glm::abs(size);
    // Compares magnitudes, so setting (-1, 1, 1) on a default box changes nothing.
    if (s == size_) return;
    size_ = s;
    MarkGeometryChanged();
}

}  // namespace engine
