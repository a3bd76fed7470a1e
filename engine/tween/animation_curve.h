#pragma once

#include <initializer_list>
#include <span>
#include <vector>

namespace engine {

// One key of an authored curve: the curve passes through (time, value) with the given slopes
// arriving (inTangent) and leaving (outTangent). An infinite tangent holds the value constant up
// to the next key (a step).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A curve authored as keyframes, evaluated as cubic Hermite segments between neighbouring keys
// and held at the first / last key's value outside them. As a tween's easing it maps the elapsed
// fraction of the duration to the covered fraction of the change.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // Keeps the keys ordered by time; a key at the time of an existing one goes after it.
    void AddKey(const Keyframe& key);
    void Clear() { keys_.clear(); }
    const std::vector<Keyframe>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }

    // An empty curve evaluates to 0 everywhere.
    float Evaluate(float time) const { return Evaluate(keys_, time); }
    static float Evaluate(std::span<const Keyframe> keys, float time);

    // The straight line from (t0, v0) to (t1, v1), and a smooth step with flat ends.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
