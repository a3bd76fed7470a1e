#pragma once

#include "engine/core/callback_list.h"

namespace engine {
struct Template;
}

namespace game {

// Shows a level's tutorial overlay.
class FtueContainer {
public:
    static inline engine::Hook<const engine::Template*> DrawFtue;
};

}  // namespace game
