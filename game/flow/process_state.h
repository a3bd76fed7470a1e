#pragma once

namespace game {

// Returns the process-wide game values (current state and the like) to their start values, so
// that one scene's run leaves nothing behind for the next (tests, a second game in one process).
struct ProcessStateReset {
    static void ResetAll();
};

}  // namespace game
