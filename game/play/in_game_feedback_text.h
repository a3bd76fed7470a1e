#pragma once

#include "engine/core/callback_list.h"

namespace game {

// Praise pictures shown for long links.
class InGameFeedbackText {
public:
    static inline engine::Hook<> ShowSpriteFeedback;
};

}  // namespace game
