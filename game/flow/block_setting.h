#pragma once

#include "game/flow/asset.h"

namespace game {

// The belt settings of a level. Acceleration is the game's one belt throttle: it is changed on
// the shared object in memory (start burst, linking) and never saved.
class BlockSetting : public Asset {
public:
    float Force() const { return _force; }
    float Acceleration() const { return _acceleration; }
    void SetAcceleration(float value) { _acceleration = value; }

    float _force = 0.4f;
    float _acceleration = 1.0f;
};

}  // namespace game
