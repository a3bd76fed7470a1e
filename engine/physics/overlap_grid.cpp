#include "engine/physics/overlap_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

int OverlapGrid::CellOf(float v) const {
    const float c = std::floor(v * inverse_);
    // Far-off or broken bounds all land in the outermost cells rather than overflowing.
    constexpr float kLimit = 1.0e9f;
    return static_cast<int>(std::clamp(c, -kLimit, kLimit));
}

std::size_t OverlapGrid::Hash(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return static_cast<std::size_t>(key);
}

const OverlapGrid::Cell* OverlapGrid::Find(std::uint64_t key) const {
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        const Cell& c = table_[i];
        if (c.head == kNone) return nullptr;
        if (c.key == key) return &c;
    }
}

OverlapGrid::Cell& OverlapGrid::Claim(std::uint64_t key) {
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        Cell& c = table_[i];
        if (c.head == kNone) {
            c.key = key;
            ++cells_;
            return c;
        }
        if (c.key == key) return c;
    }
}

// Entries are chained per cell as they come: building is one pass, without sorting.
void OverlapGrid::Reset(float cellSize, std::size_t items) {
    inverse_ = 1.0f / cellSize;
    count_ = 0;
    entries_.clear();
    oversize_.clear();
    cells_ = 0;
    // Room for every item in up to four cells at a load of at most a half.
    std::size_t size = 16;
    while (size < 8 * items) size *= 2;
    table_.assign(size, Cell{});
}

void OverlapGrid::Add(std::uint32_t slot, const Bounds& b) {
    ++count_;
    const int x0 = CellOf(b.min.x);
    const int x1 = CellOf(b.max.x);
    const int z0 = CellOf(b.min.z);
    const int z1 = CellOf(b.max.z);
    const long long covered = static_cast<long long>(x1 - x0 + 1) * (z1 - z0 + 1);
    if (covered > kMaxCellsPerItem) {
        oversize_.push_back(slot);
        return;
    }
    if (2 * (cells_ + static_cast<std::size_t>(covered)) > table_.size()) Grow();
    // Entries are chained per cell as they come: no sorting.
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) {
            Cell& c = Claim(Key(x, z));
            entries_.push_back(Entry{slot, c.head});
            c.head = static_cast<std::uint32_t>(entries_.size() - 1);
        }
    }
}

void OverlapGrid::Grow() {
    std::vector<Cell> old;
    old.swap(table_);
    table_.assign(2 * old.size(), Cell{});
    cells_ = 0;
    for (const Cell& c : old) {
        if (c.head == kNone) continue;
        Claim(c.key).head = c.head;
    }
}

}  // namespace engine
