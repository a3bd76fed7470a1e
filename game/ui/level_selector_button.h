#pragma once

#include "engine/core/callback_list.h"

namespace game {

// A level-selector button; the payload is its level number.
class LevelSelectorButton {
public:
    static inline engine::Event<LevelSelectorButton, int> OnClick;
};

}  // namespace game
