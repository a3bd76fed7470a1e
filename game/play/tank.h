#pragma once

#include "engine/core/callback_list.h"

namespace game {

// One recipe tank.
class Tank {
public:
    static inline engine::Hook<> SuperLink;
};

}  // namespace game
