#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace game {

// Spins its object about `rotationAxis`, given in the object's own axes, at `rotationSpeed`
// degrees per second of game time. A zero axis leaves the object as it is.
class AutoRotate : public engine::Component {
public:
    float rotationSpeed = 90.0f;
    engine::Vec3 rotationAxis{0.0f, 0.0f, 0.0f};

protected:
    void OnUpdate() override;
};

}  // namespace game
