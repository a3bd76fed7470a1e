#pragma once

#include "engine/math/math.h"
#include "game/flow/asset.h"

namespace game {

// Placement of the tank row and the camera for one map.
class ZoomSetting : public Asset {
public:
    const engine::Vec3& RecipeManagerPosition() const { return _recipeManagerPosition; }
    const engine::Vec2& CameraXMinMax() const { return _cameraXMinMax; }
    const engine::Vec2& CameraZMinMax() const { return _cameraZMinMax; }

    // Tank Parameters
    engine::Vec3 _recipeManagerPosition{0.0f};
    // Camera Parameters
    engine::Vec2 _cameraXMinMax{0.0f};
    engine::Vec2 _cameraZMinMax{0.0f};
};

}  // namespace game
