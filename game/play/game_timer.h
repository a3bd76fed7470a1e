#pragma once

#include "engine/core/callback_list.h"

namespace game {

// A countdown of the level.
class GameTimer {
public:
    static inline engine::Event<GameTimer> TimerOut;
    static inline engine::Hook<float> StartTimer;
    static inline engine::Hook<bool> PauseTimer;
    static inline engine::Hook<float> AddTimer;
};

}  // namespace game
