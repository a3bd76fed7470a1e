#pragma once

#include "engine/core/callback_list.h"

#include <chrono>

namespace game {

// The daily-puzzle button; the payload is the puzzle's date and time.
class PlayDailyPuzzleButton {
public:
    using DateTime = std::chrono::system_clock::time_point;
    static inline engine::Event<PlayDailyPuzzleButton, DateTime> Clicked;
};

}  // namespace game
