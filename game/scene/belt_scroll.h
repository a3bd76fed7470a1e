#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Renderer;
}

namespace game {
class BlockSetting;
}

namespace game::scene {

// Moves a belt's chevrons with the carriers: the renderer's texture offset follows the belts'
// speed (their force times the throttle), so the belts look still while they halt.
class BeltScroll : public engine::Component {
public:
    engine::Ref<engine::Renderer> renderer;
    const BlockSetting* belts = nullptr;

protected:
    void OnUpdate() override;
};

}  // namespace game::scene
