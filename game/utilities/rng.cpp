/*
 * Makes a coin flip from the runtime's global random generator.
 */
#include "game/utilities/rng.h"

namespace game {

bool RNG::Bool() {
    return engine::Random::Value() >= 0.5f;
}

}  // namespace game
