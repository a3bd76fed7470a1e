#pragma once

#include "engine/math/math.h"

#include <cstdint>

namespace engine {

// A small, fast, seedable generator (PCG32): the same seed gives the same draws on every machine.
// Seeding and output follow the PCG reference (pcg32_srandom_r / pcg32_random_r), so a (seed,
// stream) pair gives the published sequence: (42, 54) starts 0xa15c02b7 0x7b47f409 0xba1d3330.
class DeterministicRng {
public:
    // The stream used when only a seed is given.
    static constexpr std::uint64_t kDefaultStream = 54;

    explicit DeterministicRng(std::uint64_t seed = 0) : DeterministicRng(seed, kDefaultStream) {}
    // Generators with the same seed on different streams give unrelated sequences.
    DeterministicRng(std::uint64_t seed, std::uint64_t stream);
    // Seeds from a signed level seed; equal seeds, equal sequences.
    static DeterministicRng FromSeed(int seed) {
        return DeterministicRng(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)));
    }
    // Seeded from the high-resolution clock and a call counter (different on every call).
    static DeterministicRng FromClock();

    std::uint32_t NextUInt32();
    // Uniform integer in [minInclusive, maxExclusive), without modulo bias (Lemire's
    // multiply-and-reject); minInclusive when the range is empty. Takes one draw; a
    // range wider than 2^31 may take a few more.
    int Next(int minInclusive, int maxExclusive);
    // Uniform real in [0, 1) with 53 random bits; takes two draws.
    double NextDouble();
    // Uniform real in [0, 1] on 2^24 evenly spaced values, both ends included; takes one draw.
    float NextFloatInclusive();

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

// The runtime's global generator, process-wide and seeded from the clock until Seed is called.
// Seed it for reproducible runs. Use it from the game thread only.
class Random {
public:
    static void Seed(std::uint64_t seed);
    // Uniform in [0, 1] (both ends included).
    static float Value();
    // Uniform real in [minInclusive, maxInclusive]; bounds given the other way round work too.
    static float Range(float minInclusive, float maxInclusive);
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in the ball of radius 1.
    static Vec3 InsideUnitSphere();
    // Uniform direction, length 1.
    static Vec3 OnUnitSphere();
    // Uniform in the disc of radius 1.
    static Vec2 InsideUnitCircle();
    // The generator behind the operations above.
    static DeterministicRng& Generator();
};

}  // namespace engine
