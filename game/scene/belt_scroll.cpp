#include "game/scene/belt_scroll.h"

#include "engine/core/game_time.h"
#include "game/flow/block_setting.h"

#include <cmath>

namespace game::scene {

void BeltScroll::OnUpdate() {
    if (offset == nullptr || belts == nullptr) return;
    // One texture unit is one cell; the offset runs against the belt so the pattern moves along it.
    offset->x =
        std::fmod(offset->x - Time().deltaTime * belts->Force() * belts->Acceleration(), 1.0f);
}

}  // namespace game::scene
