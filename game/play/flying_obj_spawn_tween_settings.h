#pragma once

#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "game/flow/asset.h"

namespace game {

// How coins burst, spin and fly to the coin widget (assets/settings/coin_motion_settings.toml).
// Distances are world units, times seconds; an unset easing is the tween system's default.
class FlyingObjSpawnTweenSettings : public Asset {
public:
    int minFlyingObjAmount = 0;
    int maxFlyingObjAmount = 0;
    float minSequenceDelay = 0.25f;
    float maxSequenceDelay = 0.25f;
    float minExplosionRange = 0.0f;
    float maxExplosionRange = 0.0f;
    float explosionDuration = 0.0f;
    engine::Ease explosionMovementEase = engine::Ease::Unset;
    engine::Ease apparitionEase = engine::Ease::Unset;
    float apparitionTime = 0.1f;
    float rotationDuration = 0.0f;
    engine::Ease rotationEase = engine::Ease::Unset;
    engine::Vec3 flyingObjRotationAxis{0.0f};
    float rotationTurnCount = 0.0f;
    float movementDuration = 0.0f;
    engine::Ease movementEase = engine::Ease::Unset;
};

// The two motions the coin controller uses.
struct CoinMotionSettings {
    FlyingObjSpawnTweenSettings regularMatch;
    FlyingObjSpawnTweenSettings endWinMatch;
};

}  // namespace game
