#pragma once

#include "engine/math/math.h"

#include <cstdint>
#include <vector>

namespace engine {

class Collider;
class PhysicsWorld;
struct WorldShape;

// A trigger overlap between two colliders: `a` registered before `b`, the key orders pairs by
// their registrations.
struct TriggerOverlap {
    Collider* a = nullptr;
    Collider* b = nullptr;
    std::uint64_t key = 0;
    bool dead = false;  // one side left the world while the pair was current
    bool announcedA = false;
    bool announcedB = false;
};

// The trigger overlaps among the placed colliders, by sweep and prune over their bounds: the
// colliders kept in order along the axis of widest spread, split across into strips in big
// worlds; only pairs that can report (a trigger and a body, on layers that collide) reach the
// exact shape test.
class OverlapPass {
public:
    explicit OverlapPass(const PhysicsWorld& world);

    // The bounds the sweep compares for a shape: a little larger, so that shapes that only
    // touch are always offered to the exact test.
    static Bounds PaddedBounds(const WorldShape& shape);

    // A placed collider joins the sweep with its current bounds (its kind follows from how it
    // is placed); a removed one leaves it.
    void Insert(Collider& collider);
    void Remove(Collider& collider);

    // Every pair that overlaps now, sorted by key.
    std::vector<TriggerOverlap>& Run();
    std::vector<TriggerOverlap>& Found() { return found_; }

    std::size_t Entries() const { return sweep_.size(); }
    std::size_t PairsTested() const { return pairsTested_; }
    std::size_t ExactTests() const { return exactTests_; }

    // Every collider in the sweep, in no particular order.
    template <typename F>
    void ForEachPlaced(F&& f) const {
        for (const Entry& e : sweep_)
            if (e.collider != nullptr) f(*e.collider);
    }

private:
    // A placed collider: its bounds along the sweep axis, then the other two.
    struct Entry {
        float lo;
        float hi;
        float lo1;
        float hi1;
        float lo2;
        float hi2;
        Collider* collider;
        std::uint8_t kind;
    };

    void Sweep();
    int SweepAxis(Vec3& low, Vec3& high);
    void ConsiderPair(Collider& x, Collider& y);

    const PhysicsWorld& world_;
    std::vector<TriggerOverlap> found_;
    // Placed colliders, by the low end of their bounds on an axis; an entry whose collider was
    // removed is closed at the next sweep.
    std::vector<Entry> sweep_;
    bool sweepHoles_ = false;
    // Scratch of the sweep: the colliders whose bounds still reach it, by strip across the
    // sweep and kind (index strip * 4 + kind).
    std::vector<std::vector<std::uint32_t>> active_;
    std::vector<std::uint16_t> stripLo_;  // scratch: the first strip of each entry
    int sweepAxis_ = 0;
    std::vector<float> axisSamples_;  // scratch of the axis choice
    int axisChoice_ = 0;              // the last choice, with the centres' spread it saw
    Vec3 axisLow_{0.0f};
    Vec3 axisHigh_{0.0f};
    int axisAge_ = 0;
    std::size_t axisEntries_ = 0;
    std::size_t pairsTested_ = 0;
    std::size_t exactTests_ = 0;
};

}  // namespace engine
