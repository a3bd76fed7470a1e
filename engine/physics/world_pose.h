#pragma once

#include "engine/math/math.h"

#include <cstdint>

namespace engine {

class Transform;

// World position, rotation and lossy scale of a transform, found in one walk up its parents.
// Cheaper than the transform's matrix chain; falls back to it for the position below a parent
// scaled unevenly, where only the matrices are exact.
struct WorldPose {
    Vec3 position{0.0f};
    Quat rotation = QuatIdentity();
    Vec3 scale{1.0f};
    bool evenScale = true;  // this transform and all above it scale evenly

    static WorldPose Of(const Transform& transform);
    // With the transform's ChangeStamp() already at hand.
    static WorldPose Of(const Transform& transform, std::uint64_t stamp);
};

}  // namespace engine
