/*
 * Holds a number within a range and reports its changes. The setters all end in Set, which
 * constrains the value, ignores it if nothing changed, and stores it before raising the event, so
 * a listener already reads the new value. Changing the range or the rounding submits the current
 * value again in the same way.
 */
#include "engine/ui/slider.h"

#include "engine/core/callback_dispatch.h"
#include "engine/math/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Slider::~Slider() = default;

float Slider::Constrain(float v) const {
    // A range given the wrong way round still constrains between its two ends.
    const float lo = std::min(min_, max_);
    const float hi = std::max(min_, max_);
    // std::clamp would let NaN through, so it becomes the low end.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    const float next = Constrain(v);
    if (next == value_) return;
    value_ = next;
    if (notify)
        CallbackDispatch::Guard("slider value change", [&] { OnValueChanged.Raise(value_); });
}

float Slider::NormalizedValue() const {
    if (max_ == min_) return 0.0f;
    return Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, true);
}
void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
}
void Slider::SetWholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
}
void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}
void Slider::SetNormalizedValue(float t) {
    Set(Lerp(min_, max_, Clamp01(t)), true);
}

}  // namespace engine
