/*
 * Keeps the target apart from the number on display: a quiet set moves both at once, while an
 * animated one moves the target and lets a tween bring the display after it.
 */
#include "game/leaderboard/counter.h"

#include "engine/ui/text_label.h"
#include "game/leaderboard/tw_animation.h"

#include <fmt/format.h>

#include <cmath>

namespace Brindlewick::FakeLeaderboard::Src::UI {

void Counter::UpdateLabel() {
    engine::TextLabel* text = label.Get();
    if (text == nullptr) return;
    try {
        text->text = fmt::format(fmt::runtime(format), _animatedValue);
    } catch (const fmt::format_error&) {
        // A format the number cannot go into still shows the number.
        text->text = std::to_string(_animatedValue);
    }
}

void Counter::SetCountQuiet(int value) {
    _value = value;
    _animatedValue = value;
    UpdateLabel();
}

void Counter::SetCount(int value) {
    _value = value;
    Tween::TwAnimation::Value(
        *this, static_cast<float>(_animatedValue), static_cast<float>(value),
        [this](float v) {
            // Floor rounds down on both sides of zero, where a plain cast would turn -1.5 into -1
            // instead of -2.
            _animatedValue = static_cast<int>(std::floor(v));
            UpdateLabel();
        },
        _duration, 0.0f);
}

}  // namespace Brindlewick::FakeLeaderboard::Src::UI
