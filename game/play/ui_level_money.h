#pragma once

#include "engine/core/callback_list.h"

namespace game {

// The money bar of a level.
class UILevelMoney {
public:
    static inline engine::Hook<int> UpdateMoney;
};

}  // namespace game
