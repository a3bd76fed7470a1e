#pragma once

#include "engine/core/callback_list.h"

namespace game {

class LevelData;

// The level list of the home screen.
class HomeLevelSelector {
public:
    static inline engine::Event<HomeLevelSelector, LevelData*> ClickedPlayButton;
};

}  // namespace game
