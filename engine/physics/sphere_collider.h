#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A sphere of `Radius` around `Center`. The largest scale axis of the object scales the radius.
class SphereCollider : public Collider {
public:
    SphereCollider();
    ~SphereCollider() override;

    float Radius() const { return radius_; }
    // A negative radius counts as its magnitude.
    void SetRadius(float radius);
};

}  // namespace engine
