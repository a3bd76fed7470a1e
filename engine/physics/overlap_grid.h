#pragma once

#include "engine/math/math.h"

#include <cstdint>
#include <vector>

namespace engine {

// A uniform grid over the ground plane (x and z) of the bounds of colliders, by their slot:
// a query visits every slot whose cells meet the queried box (some more than once, and some that
// only share a cell; callers test bounds themselves). Rebuilt in one go (Reset, then Add for
// each item); rebuilding keeps the memory, so that steady use allocates nothing.
class OverlapGrid {
public:
    // Items that would cover more cells than this are visited by every query instead.
    static constexpr int kMaxCellsPerItem = 16;

    // Starts again, empty, for about `items` items.
    void Reset(float cellSize, std::size_t items);
    void Add(std::uint32_t slot, const Bounds& bounds);
    std::size_t Size() const { return count_; }

    template <typename Visit>
    void Query(const Bounds& box, Visit&& visit) const {
        for (const std::uint32_t slot : oversize_) visit(slot);
        if (entries_.empty()) return;
        const int x0 = CellOf(box.min.x);
        const int x1 = CellOf(box.max.x);
        const int z0 = CellOf(box.min.z);
        const int z1 = CellOf(box.max.z);
        // A box wider than the grid's items are many: walking them all is cheaper.
        if (static_cast<long long>(x1 - x0 + 1) * (z1 - z0 + 1) > static_cast<long long>(cells_)) {
            for (const Entry& e : entries_) visit(e.slot);
            return;
        }
        for (int x = x0; x <= x1; ++x) {
            for (int z = z0; z <= z1; ++z) {
                const Cell* c = Find(Key(x, z));
                if (c == nullptr) continue;
                for (std::uint32_t i = c->head; i != kNone; i = entries_[i].next)
                    visit(entries_[i].slot);
            }
        }
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Entry {
        std::uint32_t slot;
        std::uint32_t next;  // the next entry of the same cell
    };
    struct Cell {
        std::uint64_t key = 0;
        std::uint32_t head = kNone;  // kNone: an empty place in the table
    };

    int CellOf(float v) const;
    static std::uint64_t Key(int x, int z) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
               static_cast<std::uint32_t>(z);
    }
    static std::size_t Hash(std::uint64_t key);
    const Cell* Find(std::uint64_t key) const;
    Cell& Claim(std::uint64_t key);
    void Grow();

    float inverse_ = 1.0f;
    std::size_t count_ = 0;
    std::size_t cells_ = 0;
    std::vector<Entry> entries_;
    std::vector<Cell> table_;  // open addressing; a power of two in size
    std::vector<std::uint32_t> oversize_;
};

}  // namespace engine
