#include "engine/physics/overlap_pass.h"

#include "engine/core/callback_dispatch.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_shape.h"

#include <algorithm>
#include <array>
#include <bit>
#include <type_traits>

namespace engine {

namespace {

constexpr float kBoundsSlack = 1e-3f;
// The sweep changes its axis only for a clearly better one: a change costs a full re-sort.
constexpr float kAxisSwitchGain = 1.5f;
constexpr int kAxisSteps = 16;
// Below this many colliders one strip is cheapest: a sweep this short is not worth splitting.
constexpr std::size_t kStripEntries = 1024;
// Room in each list of active colliders from the start.
constexpr std::size_t kActiveRoom = 128;
// Below this many statics the sweep finds their pairs as cheaply as the grid: it meets no more
// of them than the grid's cells would hold.
constexpr std::size_t kGridStatics = 128;

// What a placed collider can form a trigger overlap with: one needs a trigger and a body, so
// statics never meet statics, nor solids solids. A kind with kHears set is that of a collider
// whose object hears triggers; a pair nobody hears is never looked for.
enum SweepKind : std::uint8_t { BodyTrigger, StaticTrigger, BodyPart, StaticSolid };
constexpr std::uint8_t kHears = 4;
constexpr std::size_t kKinds = 8;
constexpr std::uint8_t kMeets[4] = {
    (1u << BodyTrigger) | (1u << StaticTrigger) | (1u << BodyPart) | (1u << StaticSolid),
    (1u << BodyTrigger) | (1u << BodyPart),
    (1u << BodyTrigger) | (1u << StaticTrigger),
    (1u << BodyTrigger),
};

constexpr bool Meet(std::size_t kind, std::size_t other) {
    return (kMeets[kind & 3] & (1u << (other & 3))) != 0 && ((kind | other) & kHears) != 0;
}

// The sweep's active lists within a strip, by kind and change: kind * 2 + changed.
constexpr std::size_t kListsPerStrip = 2 * kKinds;
using ListBits = std::uint16_t;

// The lists an entry of each kind and change walks, as bits of the list indices, worked out
// once: those of the kinds it meets, and of those only the lists of changed colliders when it
// did not change itself.
constexpr auto kVisits = [] {
    std::array<ListBits, kListsPerStrip> out{};
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
        for (std::size_t changed = 0; changed < 2; ++changed) {
            for (std::size_t other = 0; other < kKinds; ++other) {
                if (!Meet(kind, other)) continue;
                if (changed != 0) out[kind * 2 + changed] |= ListBits(1u << (other * 2));
                out[kind * 2 + changed] |= ListBits(1u << (other * 2 + 1));
            }
        }
    }
    return out;
}();

constexpr bool IsStatic(std::uint8_t kind) {
    return (kind & 3) == StaticTrigger || (kind & 3) == StaticSolid;
}

// The static kinds a collider of each kind can meet in the grid, as bits of the kinds.
constexpr auto kGridMeets = [] {
    std::array<std::uint8_t, kKinds> out{};
    for (std::size_t kind = 0; kind < kKinds; ++kind)
        for (std::size_t other = 0; other < kKinds; ++other)
            if (IsStatic(static_cast<std::uint8_t>(other)) && Meet(kind, other))
                out[kind] |= static_cast<std::uint8_t>(1u << other);
    return out;
}();

// A layer as the sweep keeps it: those outside 0..31, which meet every layer, as 32.
std::uint8_t LayerByte(int layer) {
    return layer >= 0 && layer < 32 ? static_cast<std::uint8_t>(layer) : std::uint8_t{32};
}

}  // namespace

OverlapPass::OverlapPass(const PhysicsWorld& world) : world_(world) {
    // Room for the colliders and overlaps of a busy board (some 200 KB), so that play does not
    // allocate each time more colliders or overlaps are about than ever before; a level load
    // makes more room for a bigger board (Reserve).
    constexpr std::size_t kColliders = 1000;
    constexpr std::size_t kOverlaps = 512;
    Reserve(kColliders, 0, kOverlaps);
    axisSamples_.reserve(256);
    activeLists_.reserve(256);
}

std::size_t OverlapPass::StripsFor(std::size_t entries) {
    return entries >= kStripEntries ? std::min<std::size_t>(entries / 256, 256) : 1;
}

Bounds OverlapPass::PaddedBounds(const WorldShape& shape) {
    return PaddedBounds(shape.center, shape.AabbExtents());
}

Bounds OverlapPass::PaddedBounds(const Vec3& center, const Vec3& extents) {
    return {(center - extents) - Vec3(kBoundsSlack), (center + extents) + Vec3(kBoundsSlack)};
}

void OverlapPass::Insert(Collider& c) {
    std::uint8_t kind = StaticSolid;
    if (c.placement_ == Collider::Placement::InBody) {
        kind = BodyPart;
    } else if (c.placedTrigger_) {
        kind = c.body_ != nullptr ? BodyTrigger : StaticTrigger;
    }
    c.syncedHears_ = CallbackDispatch::HearsTriggers(c.Object());
    if (c.syncedHears_) kind |= kHears;
    std::uint32_t slot = 0;
    if (freeSlots_.empty()) {
        slot = static_cast<std::uint32_t>(colliders_.size());
        colliders_.push_back(nullptr);
        bounds_.emplace_back();
        bodies_.push_back(nullptr);
        serials_.push_back(0);
        entryOf_.push_back(0);
        changed_.push_back(0);
        ungridded_.push_back(0);
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    colliders_[slot] = &c;
    bounds_[slot] = PaddedBounds(c.worldShape_);
    bodies_[slot] = c.body_;
    serials_[slot] = c.serial_;
    changed_[slot] = 1;
    ungridded_[slot] = 0;
    if (IsStatic(kind)) {
        ++statics_;
        ++settling_;
    }
    // Its place in the order is found at the next sweep.
    entryOf_[slot] = static_cast<std::uint32_t>(sweep_.size());
    sweep_.push_back(Entry{0, 0, 0, 0, 0, 0, slot, kind, LayerByte(c.Object().Layer()), 1});
    c.passSlot_ = slot;
}

void OverlapPass::Remove(Collider& c) {
    const std::uint32_t slot = c.passSlot_;
    if (slot == kNone) return;
    if (grid_.Holds(slot)) {
        grid_.Remove(slot);
        --statics_;
    } else {
        Entry& e = sweep_[entryOf_[slot]];
        if (IsStatic(e.kind)) --statics_;
        e.slot = kNone;
        sweepHoles_ = true;
    }
    colliders_[slot] = nullptr;
    freeSlots_.push_back(slot);
    c.passSlot_ = kNone;
}

void OverlapPass::Reshaped(const Collider& c, const Vec3& extents, bool changed) {
    const std::uint32_t slot = c.passSlot_;
    // The same shape to the bit has the same bounds.
    if (slot == kNone || !changed) return;
    MarkChanged(slot);
    bounds_[slot] = PaddedBounds(c.worldShape_.center, extents);
}

void OverlapPass::Relayered(const Collider& c, int layer) {
    const std::uint32_t slot = c.passSlot_;
    if (slot == kNone) return;
    MarkChanged(slot);
    sweep_[entryOf_[slot]].layer = LayerByte(layer);
}

void OverlapPass::Reheard(const Collider& c) {
    const std::uint32_t slot = c.passSlot_;
    if (slot == kNone) return;
    MarkChanged(slot);
    Entry& e = sweep_[entryOf_[slot]];
    e.kind = static_cast<std::uint8_t>((e.kind & ~kHears) | (c.syncedHears_ ? kHears : 0));
}

// A collider that changed is swept until it keeps still again: a static leaves the grid, where
// unchanged bodies would not meet it, and the grid may take it again later.
void OverlapPass::MarkChanged(std::uint32_t slot) {
    if (grid_.Holds(slot)) LeaveGrid(slot);
    changed_[slot] = 1;
    ungridded_[slot] = 0;
}

void OverlapPass::LeaveGrid(std::uint32_t slot) {
    const StaticGrid::Item item = grid_.Remove(slot);
    entryOf_[slot] = static_cast<std::uint32_t>(sweep_.size());
    sweep_.push_back(Entry{0, 0, 0, 0, 0, 0, slot, item.kind, item.layer, 1});
    ++settling_;
}

void OverlapPass::Reserve(std::size_t colliders, std::size_t heap, std::size_t overlaps) {
    colliders_.reserve(colliders);
    bounds_.reserve(colliders);
    bodies_.reserve(colliders);
    serials_.reserve(colliders);
    entryOf_.reserve(colliders);
    changed_.reserve(colliders);
    ungridded_.reserve(colliders);
    freeSlots_.reserve(colliders);
    sweep_.reserve(colliders);
    toGrid_.reserve(colliders / 4);
    // The strips a sweep of them all is cut into, their lists made now. Bodies lie in heaps
    // (ingredients in a tank), the colliders of all of them active at once.
    const std::size_t lists = kListsPerStrip * StripsFor(colliders);
    if (active_.size() < lists) active_.resize(lists);
    for (std::size_t i = 0; i < active_.size(); ++i) {
        const std::size_t kind = (i % kListsPerStrip) / 2 & 3;
        const bool ofBodies = kind == BodyTrigger || kind == BodyPart;
        active_[i].reserve(ofBodies ? std::max(kActiveRoom, heap) : kActiveRoom);
    }
    activeLists_.reserve(lists / kListsPerStrip);
    found_.reserve(overlaps);
    last_.reserve(overlaps);
    remembered_.Reserve(overlaps);
}

void OverlapPass::RetestAll() {
    // Statics in the grid stay there: every changed body looks them up.
    std::fill(changed_.begin(), changed_.end(), std::uint8_t{1});
}

const std::vector<TriggerOverlap>& OverlapPass::Run(const std::vector<TriggerOverlap>& current) {
    found_.clear();
    last_.clear();
    exactTests_ = 0;
    Sweep();
    // The sweep only offers pairs with a side that changed: a pair of two colliders that did not
    // change overlaps now exactly when it did at the last pass.
    for (std::uint32_t i = 0; i < current.size(); ++i) {
        const TriggerOverlap& o = current[i];
        if (o.dead) continue;
        const std::uint32_t a = o.a->passSlot_;
        const std::uint32_t b = o.b->passSlot_;
        if (a == kNone || b == kNone || changed_[a] != 0 || changed_[b] != 0) continue;
        if (o.a->Object().IsDestroying() || o.b->Object().IsDestroying()) continue;
        found_.push_back(TriggerOverlap{o.a, o.b, o.key});
        last_.push_back(i);
    }
    std::fill(changed_.begin(), changed_.end(), std::uint8_t{0});
    return found_;
}

void OverlapPass::Remember(const std::vector<TriggerOverlap>& overlaps) {
    remembered_.Reset(overlaps.size());
    for (std::size_t i = 0; i < overlaps.size(); ++i)
        if (!overlaps[i].dead) remembered_.Insert(overlaps[i].key, static_cast<std::uint32_t>(i));
}

inline void OverlapPass::ConsiderPair(std::uint32_t x, std::uint32_t y) {
    if (bodies_[x] == bodies_[y]) return;  // parts of one body
    const bool xFirst = serials_[x] < serials_[y];
    const std::uint32_t a = xFirst ? x : y;
    const std::uint32_t b = xFirst ? y : x;
    const std::uint64_t key = (static_cast<std::uint64_t>(serials_[a]) << 32) | serials_[b];
    ++exactTests_;
    // In the order of registration, so that the answer does not hang on how the pair was found.
    if (!Overlaps(colliders_[a]->worldShape_, colliders_[b]->worldShape_)) return;
    // An object on its way out leaves its overlaps now rather than at the end of the frame.
    if (colliders_[x]->Object().IsDestroying() || colliders_[y]->Object().IsDestroying()) return;
    found_.push_back(TriggerOverlap{colliders_[a], colliders_[b], key});
    last_.push_back(remembered_.Find(key));
}

// The axis along which the colliders spread the most separates them best. The spread is taken
// between the 5th and 95th percentiles of a sample of centres: a few far-flung colliders, such
// as ingredients falling off a flat board, must not make the sweep run along the vertical.
int OverlapPass::SweepAxis(Vec3& low, Vec3& high) {
    constexpr std::size_t kSamples = 128;
    const std::size_t n = sweep_.size();
    low = Vec3(0.0f);
    high = Vec3(0.0f);
    if (n < 2) return sweepAxis_;
    const std::size_t stride = std::max<std::size_t>(1, n / kSamples);
    Vec3 spread(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        axisSamples_.clear();
        for (std::size_t i = 0; i < n; i += stride) {
            const Bounds& b = bounds_[sweep_[i].slot];
            axisSamples_.push_back(b.min[axis] + b.max[axis]);
        }
        const std::size_t m = axisSamples_.size();
        const auto lowEnd = axisSamples_.begin() + static_cast<std::ptrdiff_t>(m / 20);
        const auto highEnd = axisSamples_.begin() + static_cast<std::ptrdiff_t>(m - 1 - m / 20);
        std::nth_element(axisSamples_.begin(), lowEnd, axisSamples_.end());
        std::nth_element(lowEnd, highEnd, axisSamples_.end());
        low[axis] = 0.5f * *lowEnd;
        high[axis] = 0.5f * *highEnd;
        spread[axis] = high[axis] - low[axis];
    }
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (spread[i] > spread[best]) best = i;
    return spread[best] > kAxisSwitchGain * spread[sweepAxis_] ? best : sweepAxis_;
}

// Sweep and prune: the placed colliders sorted by where their bounds start along one axis (the
// order hardly changes from one step to the next, so an insertion sort keeps it); walking that
// order, each collider meets those of the kinds it can pair with whose bounds still reach it.
void OverlapPass::Compact() {
    sweepHoles_ = false;
    settling_ = 0;
    toGrid_.clear();
    const bool grid = grid_.Count() > 0 || statics_ >= kGridStatics;
    std::size_t w = 0;
    for (const Entry& e : sweep_) {
        if (e.slot == kNone) continue;
        if (grid && IsStatic(e.kind) && ungridded_[e.slot] == 0) {
            if (changed_[e.slot] == 0) {
                toGrid_.push_back(
                    StaticGrid::Item{bounds_[e.slot], e.slot, 0, 0, e.kind, e.layer});
                continue;
            }
            ++settling_;  // still moving: next time, perhaps
        }
        entryOf_[e.slot] = static_cast<std::uint32_t>(w);
        sweep_[w++] = e;
    }
    sweep_.resize(w);
    if (toGrid_.empty()) return;
    // Many at once (a level being built) are worth a layout of their own, and so is one that
    // does not fit the layout there is.
    bool relayout = grid_.Count() == 0 || 2 * toGrid_.size() >= grid_.Count();
    if (!relayout) {
        std::size_t refused = 0;
        for (const StaticGrid::Item& item : toGrid_)
            if (!grid_.Insert(item)) toGrid_[refused++] = item;
        toGrid_.resize(refused);
        relayout = refused > 0;
    }
    if (relayout) grid_.Rebuild(toGrid_);
    // What even a new layout does not take stays in the sweep until it changes; the next sweep
    // copies its bounds in.
    if (!toGrid_.empty()) boundsStale_ = true;
    for (const StaticGrid::Item& item : toGrid_) {
        ungridded_[item.slot] = 1;
        entryOf_[item.slot] = static_cast<std::uint32_t>(sweep_.size());
        sweep_.push_back(Entry{0, 0, 0, 0, 0, 0, item.slot, item.kind, item.layer, 0});
    }
}

// Changed colliders of bodies meet the statics that stay where they are through the grid: only
// those in the cells their bounds cover.
void OverlapPass::QueryGrid(std::size_t& pairs) {
    if (grid_.Count() == 0) return;
    for (const Entry& e : sweep_) {
        if (e.changed == 0 || IsStatic(e.kind)) continue;
        const std::uint8_t meets = kGridMeets[e.kind];
        if (meets == 0) continue;
        const Bounds& b = bounds_[e.slot];
        grid_.ForEachNear(b, [&](const StaticGrid::Item& item) {
            ++pairs;
            if (((meets >> item.kind) & 1u) == 0) return;
            if (!b.Intersects(item.bounds)) return;
            if (!world_.LayersCollide(e.layer, item.layer)) return;
            ConsiderPair(e.slot, item.slot);
        });
    }
}

void OverlapPass::Sweep() {
    if (sweepHoles_ || settling_ > 0) Compact();
    // Colliders spread out slowly: the axis and strips are chosen again every few steps only.
    if (axisAge_ == 0 || sweep_.size() > 2 * axisEntries_ || 2 * sweep_.size() < axisEntries_) {
        axisAge_ = kAxisSteps;
        axisEntries_ = sweep_.size();
        axisChoice_ = SweepAxis(axisLow_, axisHigh_);
    }
    --axisAge_;
    const Vec3 low = axisLow_;
    const Vec3 high = axisHigh_;
    const int axis = axisChoice_;
    const bool resort = axis != sweepAxis_;
    sweepAxis_ = axis;
    const int a0 = sweepAxis_;
    const int a1 = (a0 + 1) % 3;
    const int a2 = (a0 + 2) % 3;
    const bool copyAll = resort || boundsStale_;
    boundsStale_ = false;
    for (Entry& e : sweep_) {
        e.changed = changed_[e.slot];
        // Bounds that did not change are as the last sweep copied them, along the same axes.
        if (e.changed == 0 && !copyAll) continue;
        const Bounds& b = bounds_[e.slot];
        e.lo = b.min[a0];
        e.hi = b.max[a0];
        e.lo1 = b.min[a1];
        e.hi1 = b.max[a1];
        e.lo2 = b.min[a2];
        e.hi2 = b.max[a2];
    }
    if (resort) {
        // A new axis scrambles the order: insertion would be quadratic.
        std::sort(sweep_.begin(), sweep_.end(),
                  [](const Entry& l, const Entry& r) { return l.lo < r.lo; });
        for (std::size_t i = 0; i < sweep_.size(); ++i)
            entryOf_[sweep_[i].slot] = static_cast<std::uint32_t>(i);
    } else {
        for (std::size_t i = 1; i < sweep_.size(); ++i) {
            if (!(sweep_[i].lo < sweep_[i - 1].lo)) continue;
            const Entry moving = sweep_[i];
            std::size_t j = i;
            for (; j > 0 && moving.lo < sweep_[j - 1].lo; --j) {
                sweep_[j] = sweep_[j - 1];
                entryOf_[sweep_[j].slot] = static_cast<std::uint32_t>(j);
            }
            sweep_[j] = moving;
            entryOf_[moving.slot] = static_cast<std::uint32_t>(j);
        }
    }

    // Across the sweep the colliders are split into strips along the wider of the other two
    // axes, so that on a flat board a collider meets only the active colliders of its own
    // strips, not the whole row it lies in. A pair is offered in the first strip both share.
    const int across = high[a1] - low[a1] >= high[a2] - low[a2] ? 1 : 2;
    const float from = low[across == 1 ? a1 : a2];
    const float width = high[across == 1 ? a1 : a2] - from;
    const std::size_t strips = width > 0.0f ? StripsFor(sweep_.size()) : 1;
    const float perStrip = width > 0.0f ? static_cast<float>(strips) / width : 0.0f;
    const auto stripOf = [&](float v) {
        const float s = (v - from) * perStrip;
        if (!(s > 0.0f)) return std::uint16_t{0};
        return static_cast<std::uint16_t>(std::min(s, static_cast<float>(strips - 1)));
    };
    if (active_.size() < kListsPerStrip * strips) active_.resize(kListsPerStrip * strips);
    for (auto& list : active_) list.clear();
    // Which lists of each strip hold anything: most of them are empty most of the time.
    activeLists_.assign(strips, 0);
    std::size_t pairs = 0;
    // Small worlds have one strip: that sweep skips the strip bookkeeping altogether.
    const auto sweepStrips = [&](auto striped) {
        constexpr bool kStriped = decltype(striped)::value;
        for (const Entry& e : sweep_) {
            std::uint16_t s0 = 0;
            std::uint16_t s1 = 0;
            if constexpr (kStriped) {
                s0 = stripOf(across == 1 ? e.lo1 : e.lo2);
                s1 = stripOf(across == 1 ? e.hi1 : e.hi2);
            }
            const std::size_t own = 2 * std::size_t{e.kind} + (e.changed != 0 ? 1 : 0);
            for (std::uint32_t s = s0; s <= s1; ++s) {
                std::vector<Active>* const lists = &active_[kListsPerStrip * s];
                ListBits& held = activeLists_[s];
                for (unsigned visit = kVisits[own] & held; visit != 0; visit &= visit - 1) {
                    const int at = std::countr_zero(visit);
                    std::vector<Active>& list = lists[at];
                    Active* const first = list.data();
                    Active* const end = first + list.size();
                    // Those behind the sweep for good leave the list as they are met; until
                    // the first of them nothing needs to move.
                    Active* kept = first;
                    for (const Active* o = first; o != end; ++o) {
                        if (o->hi < e.lo) continue;
                        if (kept != o) *kept = *o;
                        ++kept;
                        if constexpr (kStriped) {
                            if (std::max(s0, std::uint16_t{o->strip}) != s)
                                continue;  // an earlier strip's
                            ++pairs;
                        }
                        if (o->hi1 < e.lo1 || e.hi1 < o->lo1 || o->hi2 < e.lo2 || e.hi2 < o->lo2)
                            continue;
                        if (!world_.LayersCollide(e.layer, o->layer)) continue;
                        ConsiderPair(e.slot, o->slot);
                    }
                    const auto n = static_cast<std::size_t>(kept - first);
                    if constexpr (!kStriped) pairs += n;
                    if (kept == end) continue;
                    list.resize(n);
                    if (n == 0) held &= static_cast<ListBits>(~(1u << at));
                }
                lists[own].push_back(Active{e.hi, e.lo1, e.hi1, e.lo2, e.hi2, e.slot, e.layer,
                                            static_cast<std::uint8_t>(s0)});
                held |= static_cast<ListBits>(1u << own);
            }
        }
    };
    if (strips > 1) {
        sweepStrips(std::true_type{});
    } else {
        sweepStrips(std::false_type{});
    }
    QueryGrid(pairs);
    pairsTested_ = pairs;
}

}  // namespace engine
