#pragma once

#include "engine/core/callback_list.h"
#include "engine/math/math.h"

namespace game {

// Throws coins towards the money widget.
class UIFlyingObjController {
public:
    static inline engine::Hook<engine::Vec3, int> ThrowCoin;
    static inline engine::Hook<int> AddCoins;
};

}  // namespace game
