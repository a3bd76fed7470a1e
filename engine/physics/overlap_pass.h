#pragma once

#include "engine/math/math.h"
#include "engine/physics/pair_table.h"
#include "engine/physics/static_grid.h"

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
// worlds; only pairs that can report (a trigger and a body, on layers that collide, one side
// heard) reach the exact shape test. Only pairs with a collider that changed since the last pass
// are swept: the others overlap exactly when they did then. What the sweep reads is kept here,
// by the collider's slot, so that it never has to go through a collider or its object.
class OverlapPass {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    explicit OverlapPass(const PhysicsWorld& world);

    // The bounds the sweep compares for a shape: a little larger, so that shapes that only
    // touch are always offered to the exact test.
    static Bounds PaddedBounds(const WorldShape& shape);
    // The same, from the shape's centre and its AabbExtents().
    static Bounds PaddedBounds(const Vec3& center, const Vec3& extents);

    // A placed collider joins the sweep with its current shape (its kind follows from how it
    // is placed); a removed one leaves it.
    void Insert(Collider& collider);
    void Remove(Collider& collider);
    // The collider's shape was worked out again (its bounds' extents are `extents`); `changed`
    // when it differs from before.
    void Reshaped(const Collider& collider, const Vec3& extents, bool changed);
    // Its object moved to another layer.
    void Relayered(const Collider& collider, int layer);
    // Its object hears triggers now (Collider::syncedHears_), where it did not.
    void Reheard(const Collider& collider);
    // Which layers meet changed: every pair is tested again.
    void RetestAll();
    // Room for this many colliders placed at once, bodies lying in one heap, and overlaps
    // found in one pass.
    void Reserve(std::size_t colliders, std::size_t heap, std::size_t overlaps);

    // Every pair that overlaps now, in no particular order; for each, Last() gives its index
    // in the list last handed to Remember (kNone if it was not in it). `current` is that list
    // as it is now (pairs with a side that left the world since are dead).
    const std::vector<TriggerOverlap>& Run(const std::vector<TriggerOverlap>& current);
    const std::vector<std::uint32_t>& Last() const { return last_; }
    // The current overlaps, which the next pass compares with.
    void Remember(const std::vector<TriggerOverlap>& overlaps);

    std::size_t Entries() const { return sweep_.size() + grid_.Count(); }
    std::size_t PairsTested() const { return pairsTested_; }
    std::size_t ExactTests() const { return exactTests_; }

    // Every collider in the sweep with its bounds, in no particular order.
    template <typename F>
    void ForEachPlaced(F&& f) const {
        for (const Entry& e : sweep_)
            if (e.slot != kNone) f(*colliders_[e.slot], bounds_[e.slot]);
        for (const std::uint32_t slot : grid_.Members()) f(*colliders_[slot], bounds_[slot]);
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
        std::uint32_t slot;
        std::uint8_t kind;
        std::uint8_t layer;    // of its object (32 for one outside 0..31)
        std::uint8_t changed;  // its shape or layer changed since the last pass
    };
    void Sweep();
    // How many strips a sweep of this many entries is cut into.
    static std::size_t StripsFor(std::size_t entries);
    // Closes the holes of removed colliders; statics that stayed unchanged since they came into
    // the sweep go to the grid.
    void Compact();
    void MarkChanged(std::uint32_t slot);
    // Back to the sweep, as a changed entry.
    void LeaveGrid(std::uint32_t slot);
    void QueryGrid(std::size_t& pairs);
    int SweepAxis(Vec3& low, Vec3& high);
    void ConsiderPair(std::uint32_t x, std::uint32_t y);

    const PhysicsWorld& world_;
    std::vector<TriggerOverlap> found_;
    std::vector<std::uint32_t> last_;  // beside found_
    PairTable remembered_;             // keys of the overlaps handed to Remember
    // By slot: the collider and what the pass compares of it.
    std::vector<Collider*> colliders_;
    std::vector<Bounds> bounds_;
    std::vector<const void*> bodies_;  // pairs within one body never report
    std::vector<std::uint32_t> serials_;
    std::vector<std::uint32_t> entryOf_;  // in sweep_, as last known
    std::vector<std::uint8_t> changed_;   // shape or layer changed since the last pass
    std::vector<std::uint32_t> freeSlots_;
    // Placed colliders, by the low end of their bounds on an axis; an entry whose collider was
    // removed is closed at the next sweep.
    std::vector<Entry> sweep_;
    bool sweepHoles_ = false;
    // Some entry holds no bounds yet although its collider did not change.
    bool boundsStale_ = false;
    // Statics that stay where they are, out of the sweep: changed colliders look them up there.
    // A static that changes goes back to the sweep until it is still again.
    StaticGrid grid_;
    std::size_t statics_ = 0;               // placed, in the sweep or the grid
    std::size_t settling_ = 0;              // statics in the sweep that may go to the grid
    std::vector<std::uint8_t> ungridded_;   // by slot: the grid would not take it as it is
    std::vector<StaticGrid::Item> toGrid_;  // scratch of Compact
    // A collider whose bounds still reach the sweep: what the colliders after it compare.
    struct Active {
        float hi;
        float lo1;
        float hi1;
        float lo2;
        float hi2;
        std::uint32_t slot;
        std::uint8_t layer;
        std::uint8_t strip;  // the first strip it lies in
    };
    // Scratch of the sweep: the active colliders by strip across the sweep, kind and change
    // (index strip * 16 + kind * 2 + changed), and by strip a bit for each list not empty.
    std::vector<std::vector<Active>> active_;
    std::vector<std::uint16_t> activeLists_;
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
