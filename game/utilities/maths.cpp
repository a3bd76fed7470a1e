/*
 * Stretches [0, 1] onto [-1, 1], so 0.25 becomes -0.5; NaN fails the range test too.
 */
#include "game/utilities/maths.h"

#include "engine/log/log.h"

namespace game {

float Maths::ZeroOneRangeToMinusOneOneRange(float value01) {
    if (value01 >= 0.0f && value01 <= 1.0f) return 2.0f * value01 - 1.0f;
    engine::log::Error("Value {} should be between 0 and 1.", value01);
    return 0.0f;
}

}  // namespace game
