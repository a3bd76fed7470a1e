/*
 * Computes a sine of n full turns faded by (1 − t), with its negative swings scaled by the clamped
 * elasticity.
 */
#include "engine/tween/punch.h"

#include "engine/math/math.h"

#include <cmath>

namespace engine {

float PunchWave(float t, int vibrato, float elasticity) {
    // The negated test sends a NaN t here too.
    if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
    const int n = vibrato < 1 ? 1 : vibrato;
    float s = std::sin(2.0f * kPi * static_cast<float>(n) * t);
    if (s < 0.0f) s *= Clamp01(elasticity);
    return (1.0f - t) * s;
}

}  // namespace engine
