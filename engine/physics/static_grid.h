#pragma once

#include "engine/math/math.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

// Colliders that stay where they are (belt cells, walls), kept in the cells of a uniform grid
// over the two axes along which they spread, so that a moving collider finds those it may touch
// by looking in the few cells its bounds cover rather than sweeping past a whole row of them.
// The grid's extent and cell size follow from the colliders it is built for; one that lies
// outside it, or would cover too many cells, is not taken.
class StaticGrid {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr int kMaxCellsPerAxis = 4096;

    // A collider as the grid keeps it: what the overlap pass compares, and where it lies.
    struct Item {
        Bounds bounds;
        std::uint32_t slot = kNone;  // the overlap pass's
        std::uint16_t cell0 = 0;     // its first cell along each grid axis
        std::uint16_t cell1 = 0;
        std::uint8_t kind = 0;
        std::uint8_t layer = 0;
    };

    std::size_t Count() const { return members_.size(); }
    bool Holds(std::uint32_t slot) const {
        return slot < memberIndex_.size() && memberIndex_[slot] != kNone;
    }
    // Takes the item if it lies inside the grid and covers few enough cells; false if not.
    bool Insert(Item item);
    // Lays the grid out again for what it holds and `more`, and takes them all; those it cannot
    // take are left in `more`, the others are taken out of it.
    void Rebuild(std::vector<Item>& more);
    // Leaves the grid; returns the item as it was inserted.
    Item Remove(std::uint32_t slot);

    // Every item in a cell that the bounds cover, once each, whether or not their bounds meet.
    template <typename F>
    void ForEachNear(const Bounds& bounds, F&& f) const {
        int lo0 = CellOf(bounds.min[axis0_], origin0_);
        int lo1 = CellOf(bounds.min[axis1_], origin1_);
        int hi0 = CellOf(bounds.max[axis0_], origin0_);
        int hi1 = CellOf(bounds.max[axis1_], origin1_);
        if (hi0 < 0 || hi1 < 0 || lo0 >= n0_ || lo1 >= n1_) return;
        lo0 = std::max(lo0, 0);
        lo1 = std::max(lo1, 0);
        hi0 = std::min(hi0, n0_ - 1);
        hi1 = std::min(hi1, n1_ - 1);
        for (int c1 = lo1; c1 <= hi1; ++c1) {
            const std::vector<Item>* row = &cells_[static_cast<std::size_t>(c1 * n0_)];
            for (int c0 = lo0; c0 <= hi0; ++c0) {
                for (const Item& item : row[c0]) {
                    // An item in several of these cells is met in the first of them only.
                    if ((item.cell0 > lo0 ? item.cell0 : lo0) != c0 ||
                        (item.cell1 > lo1 ? item.cell1 : lo1) != c1)
                        continue;
                    f(item);
                }
            }
        }
    }
    // The slot of every item, in no particular order.
    const std::vector<std::uint32_t>& Members() const { return members_; }

private:
    struct Range {
        std::uint16_t lo0;
        std::uint16_t hi0;
        std::uint16_t lo1;
        std::uint16_t hi1;
    };
    // The cell a coordinate falls in along one axis: -1 before the grid (and for NaN),
    // kMaxCellsPerAxis or more after it.
    int CellOf(float v, float origin) const {
        const float c = (v - origin) * perCell_;
        if (!(c >= 0.0f)) return -1;
        return c < static_cast<float>(kMaxCellsPerAxis) ? static_cast<int>(c) : kMaxCellsPerAxis;
    }
    // The cells of an item that lies wholly inside the grid; false if it does not, or would
    // cover too many.
    bool ItemCells(const Bounds& b, Range& range) const;
    void Place(Item item, const Range& range);

    int axis0_ = 0;
    int axis1_ = 2;
    float origin0_ = 0.0f;
    float origin1_ = 0.0f;
    float perCell_ = 1.0f;  // cells per unit
    int n0_ = 0;
    int n1_ = 0;
    std::vector<std::vector<Item>> cells_;    // n0_ * n1_, row by row along axis 1
    std::vector<Item> itemOf_;                // by slot, while held
    std::vector<std::uint32_t> memberIndex_;  // by slot: in members_, kNone when not held
    std::vector<std::uint32_t> members_;
    std::vector<float> scratch_;
};

}  // namespace engine
