/*
 * Evaluates a colour ramp by sampling two independent key lists, which SetKeys keeps sorted by
 * time because the search in Sample depends on it.
 */
#include "engine/render/gradient.h"

#include <algorithm>

namespace engine {
namespace {
template <typename Key, typename Value, typename Get>
Value Sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // The first key at or after t ends the segment: between keys at 0.2 and 0.6, t = 0.3 gives
        // u = 0.25.
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float u = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return Lerp(get(keys[i - 1]), get(keys[i]), u);
        }
    }
    // A NaN t fails the comparisons above and ends here.
    return get(keys.back());
}
}  // namespace

Gradient::Gradient(const Rgba& from, const Rgba& to) {
    SetKeys({{from, 0.0f}, {to, 1.0f}}, {{from.a, 0.0f}, {to.a, 1.0f}});
}

void Gradient::SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas) {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    // Stable, so keys with equal times keep the caller's order and form a hard step.
    std::stable_sort(colors.begin(), colors.end(), byTime);
    std::stable_sort(alphas.begin(), alphas.end(), byTime);
    colors_ = std::move(colors);
    alphas_ = std::move(alphas);
}

Rgba Gradient::Evaluate(float t) const {
    Rgba c = Sample(colors_, t, Rgba::White(), [](const ColorKey& k) { return k.color; });
    // Replaces the alpha that came with the colour key.
    c.a = Sample(alphas_, t, 1.0f, [](const AlphaKey& k) { return k.alpha; });
    return c;
}

}  // namespace engine
