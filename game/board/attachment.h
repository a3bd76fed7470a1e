#pragma once

#include "engine/core/callback_list.h"

namespace game {

// A carrier that rides the belts with its ingredient.
class Attachment {
public:
    static inline engine::Hook<Attachment*> Throwed;
};

}  // namespace game
