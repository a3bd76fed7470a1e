#include "engine/random/random.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace engine {
namespace {

// One coordinate in [-1, 1).
float Signed(DeterministicRng& rng) { return static_cast<float>(rng.NextDouble() * 2.0 - 1.0); }

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;

// Spreads nearby inputs (consecutive clock ticks, counters) over the whole 64-bit range.
std::uint64_t SplitMix64(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

DeterministicRng& Global() {
    static DeterministicRng generator = DeterministicRng::FromClock();
    return generator;
}

}  // namespace

DeterministicRng::DeterministicRng(std::uint64_t seed, std::uint64_t stream)
    : state_(0), increment_((stream << 1u) | 1u) {
    NextUInt32();
    state_ += seed;
    NextUInt32();
}

DeterministicRng DeterministicRng::FromClock() {
    static std::atomic<std::uint64_t> calls{0};
    const std::uint64_t call = calls.fetch_add(1, std::memory_order_relaxed);
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    // The counter picks the stream, so two calls within one clock tick still differ.
    return DeterministicRng(SplitMix64(ticks ^ SplitMix64(call)), call);
}

std::uint32_t DeterministicRng::NextUInt32() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((0u - rotation) & 31u));
}

int DeterministicRng::Next(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) -
                                                 static_cast<std::int64_t>(minInclusive));
    std::uint64_t product = static_cast<std::uint64_t>(NextUInt32()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        // The first (2^32 mod span) low parts would make some results more likely; redraw them.
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextUInt32()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(product >> 32u));
}

double DeterministicRng::NextDouble() {
    // Two statements: the draw order must not depend on the compiler's evaluation order.
    const std::uint64_t high = NextUInt32() >> 5u;  // 27 bits
    const std::uint64_t low = NextUInt32() >> 6u;   // 26 bits
    return static_cast<double>((high << 26u) | low) * 0x1.0p-53;
}

float DeterministicRng::NextFloatInclusive() {
    constexpr float kTop = static_cast<float>((1u << 24u) - 1u);
    return static_cast<float>(NextUInt32() >> 8u) / kTop;
}

void Random::Seed(std::uint64_t seed) { Global() = DeterministicRng(seed); }

float Random::Value() { return Global().NextFloatInclusive(); }

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = Global().NextFloatInclusive();
    const float value = minInclusive + (maxInclusive - minInclusive) * t;
    // Rounding may step just past a bound (0.1 + 0.2 * 1 > 0.3 in floats).
    return std::clamp(value, std::min(minInclusive, maxInclusive),
                      std::max(minInclusive, maxInclusive));
}

int Random::Range(int minInclusive, int maxExclusive) {
    return Global().Next(minInclusive, maxExclusive);
}

Vec3 Random::InsideUnitSphere() {
    DeterministicRng& rng = Global();
    for (;;) {
        // Separate statements: argument evaluation order is up to the compiler.
        const float x = Signed(rng);
        const float y = Signed(rng);
        const float z = Signed(rng);
        const Vec3 p(x, y, z);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        const Vec3 p = InsideUnitSphere();
        const float lengthSquared = glm::dot(p, p);
        // Points near the centre give a poorly rounded direction.
        if (lengthSquared > 1e-6f) return p / std::sqrt(lengthSquared);
    }
}

Vec2 Random::InsideUnitCircle() {
    DeterministicRng& rng = Global();
    for (;;) {
        const float x = Signed(rng);
        const float y = Signed(rng);
        const Vec2 p(x, y);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

DeterministicRng& Random::Generator() { return Global(); }

}  // namespace engine
