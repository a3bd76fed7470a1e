#pragma once

#include "engine/math/math.h"

#include <vector>

namespace engine {

// A colour ramp over [0, 1]: colour keys and alpha keys, blended linearly between keys and held
// constant beyond the first and last key.
class Gradient {
public:
    struct ColorKey {
        Rgba color;
        float time;
    };
    struct AlphaKey {
        float alpha;
        float time;
    };

    Gradient() = default;
    // A plain two-colour ramp.
    Gradient(const Rgba& from, const Rgba& to);

    void SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas);
    const std::vector<ColorKey>& ColorKeys() const { return colors_; }
    const std::vector<AlphaKey>& AlphaKeys() const { return alphas_; }

    Rgba Evaluate(float t) const;

private:
    std::vector<ColorKey> colors_{{Rgba::White(), 0.0f}, {Rgba::White(), 1.0f}};
    std::vector<AlphaKey> alphas_{{1.0f, 0.0f}, {1.0f, 1.0f}};
};

}  // namespace engine
