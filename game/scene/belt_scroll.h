#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

#include <memory>

namespace game {
class BlockSetting;
}

namespace game::scene {

// Moves the belts' chevrons with the carriers: the texture offset that every belt's material
// shares follows the belts' speed (their force times the throttle), so the belts look still
// while they halt. One per scene moves all of its belts at once.
class BeltScroll : public engine::Component {
public:
    const BlockSetting* belts = nullptr;
    std::shared_ptr<engine::Vec2> offset;

protected:
    void OnUpdate() override;
};

}  // namespace game::scene
