#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"

namespace engine {

// A value between a minimum and a maximum, shown as a filled bar. The value is always clamped
// into the range and, with whole numbers, rounded to the nearest integer. OnValueChanged carries
// the new value whenever SetValue (or a change of the range) changes it.
class Slider : public Component {
public:
    ~Slider() override;

    bool interactable = true;
    Event<Slider, float> OnValueChanged;

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    bool WholeNumbers() const { return wholeNumbers_; }
    float Value() const { return value_; }
    // 0 at the minimum, 1 at the maximum (0 for an empty range).
    float NormalizedValue() const;

    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);
    void SetValue(float v);
    void SetNormalizedValue(float t);
    void SetValueWithoutNotify(float v);

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
};

}  // namespace engine
