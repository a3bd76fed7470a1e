#pragma once

#include "engine/core/callback_list.h"

namespace game {

// Counts the moves of a level.
class MoveCounter {
public:
    static inline engine::Hook<int> SetMoves;
    // Moves left; unset when no counter is active.
    static inline engine::QueryHook<int> GetMoves;
    static inline engine::Hook<> Move;
};

}  // namespace game
