/*
 * Maps a fraction of elapsed time to a fraction of covered change, one formula per ease, and
 * converts eases to and from their names. EvaluateEase is a switch without state; the bounce eases
 * derive from OutBounce by mirroring, and the InOut forms squeeze an In half and an Out half into
 * [0, 1], meeting at 0.5. ParseEase and EaseName share kNames, whose index is the enum value.
 */
#include "engine/tween/ease.h"

#include "engine/math/math.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kBackS = 1.70158f;
constexpr float kBackS2 = kBackS * 1.525f;       // InOutBack overshoot
constexpr float kElasticC4 = 2.0f * kPi / 3.0f;  // period 0.3
constexpr float kElasticC5 = 2.0f * kPi / 4.5f;  // period 0.45 for InOut

// Four parabolas of the same steepness, each with its own low point in time and its own lift, so
// that neighbours meet at 1. At t = 1 the last one gives 7.5625 × (0.125 / 2.75)² + 0.984375 =
// 0.015625 + 0.984375 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The order must match the Ease enum, because ParseEase casts the index and EaseName indexes by
// value. Fewer names than kEaseCount would still compile and leave empty entries at the end.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Unset",        "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",
    "InOutQuad",    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart",
    "InQuint",      "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",
    "OutCirc",      "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic",
    "InOutElastic", "InBounce",  "OutBounce",  "InOutBounce"};

}  // namespace

float EvaluateEase(Ease ease, float t) {
    switch (ease) {
        case Ease::Unset:
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        // In the second half u runs from 1 down to 0: t = 0.75 gives u = 0.5 and 1 − 0.125 × 0.5 =
        // 0.9375. Both halves give 0.5 at the middle; the Quart and Quint forms work the same way.
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 2.0f - 2.0f * t;
            return 1.0f - u * u * u * 0.5f;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = 2.0f - 2.0f * t;
            return 1.0f - u * u * u * u * 0.5f;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = 2.0f - 2.0f * t;
            return 1.0f - u * u * u * u * u * 0.5f;
        }
        case Ease::InExpo:
            // Without the cut-off, t = 0 would give 2^−10, about 0.001, instead of 0; OutExpo
            // needs the same at t = 1.
            return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f
                            : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
        case Ease::InCirc:
            // max keeps the root real when rounding or a t beyond 1 makes the difference negative.
            return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Ease::OutCirc:
            return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
        case Ease::InOutCirc:
            if (t < 0.5f) return (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4.0f * t * t))) * 0.5f;
            return (std::sqrt(std::max(0.0f, 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t))) +
                    1.0f) *
                   0.5f;
        case Ease::InBack:
            // Dips to about −0.1 near t = 0.42 before it climbs to 1.
            return (kBackS + 1.0f) * t * t * t - kBackS * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBackS + 1.0f) * u * u * u + kBackS * u * u;
        }
        case Ease::InOutBack:
            if (t < 0.5f) return (4.0f * t * t * ((kBackS2 + 1.0f) * 2.0f * t - kBackS2)) * 0.5f;
            {
                const float u = 2.0f * t - 2.0f;
                return (u * u * ((kBackS2 + 1.0f) * u + kBackS2) + 2.0f) * 0.5f;
            }
        case Ease::InElastic:
            // At t = 0 the formula gives about −0.0005, so the ends are returned as exact values.
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElasticC4);
        case Ease::OutElastic:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElasticC4) + 1.0f;
        case Ease::InOutElastic:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            if (t < 0.5f)
                return -(std::exp2(20.0f * t - 10.0f) *
                         std::sin((20.0f * t - 11.125f) * kElasticC5)) *
                       0.5f;
            return std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticC5) *
                       0.5f +
                   1.0f;
        case Ease::InBounce:
            // An In bounce is the Out bounce run backwards in time and flipped in value.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    // Reached only by a value outside the enum, which then acts as Linear.
    return t;
}

std::optional<Ease> ParseEase(std::string_view name) {
    for (int i = 0; i < kEaseCount; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<std::size_t>(ease);
    // A value past the table gives "Unset" instead of reading beyond the array.
    return i < kNames.size() ? kNames[i] : std::string_view("Unset");
}

}  // namespace engine
