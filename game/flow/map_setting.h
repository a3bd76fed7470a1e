#pragma once

#include "game/flow/asset.h"
#include "game/flow/zoom_setting.h"

#include <optional>

namespace game {

class MapSetting : public Asset {
public:
    // The layout text of the board; null when the map has none.
    const TextAsset* LevelLD() const { return _levelLD ? &*_levelLD : nullptr; }
    const ZoomSetting* LevelZoom() const { return _levelZoom; }
    float StartAcceleration() const { return _startAcceleration; }
    float StartAccelerationTime() const { return _startAccelerationTime; }

    // Map Parameters
    std::optional<TextAsset> _levelLD;
    const ZoomSetting* _levelZoom = nullptr;
    float _startAcceleration = 45.0f;
    float _startAccelerationTime = 0.7f;
};

}  // namespace game
