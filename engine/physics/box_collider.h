#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A box of `Size` (in the object's own units, before scale) around `Center`, turned with the
// object.
class BoxCollider : public Collider {
public:
    BoxCollider();
    ~BoxCollider() override;

    const Vec3& Size() const { return size_; }
    // Negative components count as their magnitude.
    void SetSize(const Vec3& size);
};

}  // namespace engine
