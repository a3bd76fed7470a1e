#pragma once

#include "engine/core/callback_list.h"

namespace game {

class LevelData;

// Runs one level from its loading to its end. Its lists are declared here for every part that meets it.
class LevelController {
public:
    static inline engine::Event<LevelController, LevelData*, LevelController*> LevelSpawned;
    static inline engine::Event<LevelController, LevelData*, LevelController*> LevelCleared;
    static inline engine::Event<LevelController, LevelData*, LevelController*> LevelFailed;
    // Any part invokes it to end the running level.
    static inline engine::Hook<> EndLevel;
    static inline engine::Hook<LevelData*> SetUpSceneZoom;
    static inline engine::QueryHook<bool> IsLevelRunning;
};

}  // namespace game
