#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Standard easing functions (Robert Penner's formulas). `Unset` stands for the tween system's
// default easing and is resolved when a tween is created.
enum class Ease : std::uint8_t {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The eased fraction of the change covered at fraction `t` (0..1) of the duration. Back and
// Elastic leave [0, 1] on the way; every ease maps 0 to 0 and 1 to 1. `Unset` evaluates as
// Linear (the system resolves it before a tween ever evaluates it).
float EvaluateEase(Ease ease, float t);

// The same, with the most used eases inlined (the tween system calls this every frame).
inline float EvaluateEaseInline(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InQuad:
            return t * t;
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        default:
            return EvaluateEase(ease, t);
    }
}

// "OutQuad" ↔ Ease::OutQuad. Parsing is exact (case-sensitive); an unknown name gives nullopt,
// and the caller reports the asset and field that held it.
std::optional<Ease> ParseEase(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace engine
