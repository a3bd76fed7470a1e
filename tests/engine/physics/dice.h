#pragma once

#include <cstdint>

namespace physics_test {

// A small generator of our own: the same shapes and scenes on every platform.
class Dice {
public:
    explicit Dice(std::uint64_t seed = 12345) : state_(seed) {}

    float Uniform(float lo, float hi) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        const auto bits = static_cast<std::uint32_t>(state_ >> 40);  // 24 bits
        return lo + (hi - lo) * static_cast<float>(bits) / static_cast<float>(1u << 24);
    }

private:
    std::uint64_t state_;
};

}  // namespace physics_test
