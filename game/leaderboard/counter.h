#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>

namespace engine {
class TextLabel;
}

namespace Brindlewick::FakeLeaderboard::Src::UI {

// A whole number shown in a label through `format` ({0} is the number). SetCount counts from the
// number shown last to the new one over the duration; SetCountQuiet jumps.
class Counter : public engine::Component {
public:
    std::string format = "{0}";
    engine::Ref<engine::TextLabel> label;

    void SetDuration(float seconds) { _duration = seconds; }
    float Duration() const { return _duration; }
    // The target: the number the count ends at.
    int GetCount() const { return _value; }
    // The number shown now.
    int AnimatedValue() const { return _animatedValue; }
    void SetCountQuiet(int value);
    void SetCount(int value);
    void UpdateLabel();

private:
    int _value = 0;
    int _animatedValue = 0;
    float _duration = 1.0f;
};

}  // namespace Brindlewick::FakeLeaderboard::Src::UI
