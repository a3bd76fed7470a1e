#include "engine/physics/static_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// A collider that would lie in more cells than this (a floor under the whole board) is left to
// the sweep: every query near it would meet it again and again.
constexpr int kMaxItemCells = 16;
// Some room around what the grid is laid out for, so that a collider placed a little beside the
// others still fits without a new layout.
constexpr float kMarginCells = 2.0f;
// At most this many cells per item held (kMaxCellsPerAxis bounds each axis).
constexpr std::size_t kCellsPerItem = 4;
constexpr std::size_t kMinCells = 256;
}  // namespace

bool StaticGrid::ItemCells(const Bounds& b, Range& range) const {
    if (cells_.empty()) return false;
    const int lo0 = CellOf(b.min[axis0_], origin0_);
    const int hi0 = CellOf(b.max[axis0_], origin0_);
    const int lo1 = CellOf(b.min[axis1_], origin1_);
    const int hi1 = CellOf(b.max[axis1_], origin1_);
    if (lo0 < 0 || lo1 < 0 || hi0 >= n0_ || hi1 >= n1_ || hi0 < lo0 || hi1 < lo1) return false;
    if ((hi0 - lo0 + 1) * (hi1 - lo1 + 1) > kMaxItemCells) return false;
    range = Range{static_cast<std::uint16_t>(lo0), static_cast<std::uint16_t>(hi0),
                  static_cast<std::uint16_t>(lo1), static_cast<std::uint16_t>(hi1)};
    return true;
}

bool StaticGrid::Insert(Item item) {
    Range range{};
    if (!ItemCells(item.bounds, range)) return false;
    Place(item, range);
    return true;
}

void StaticGrid::Place(Item item, const Range& range) {
    item.cell0 = range.lo0;
    item.cell1 = range.lo1;
    for (int c1 = range.lo1; c1 <= range.hi1; ++c1)
        for (int c0 = range.lo0; c0 <= range.hi0; ++c0)
            cells_[static_cast<std::size_t>(c1 * n0_ + c0)].push_back(item);
    const std::uint32_t slot = item.slot;
    if (slot >= memberIndex_.size()) {
        memberIndex_.resize(slot + 1, kNone);
        itemOf_.resize(slot + 1);
    }
    memberIndex_[slot] = static_cast<std::uint32_t>(members_.size());
    members_.push_back(slot);
    itemOf_[slot] = item;
}

StaticGrid::Item StaticGrid::Remove(std::uint32_t slot) {
    // The layout has not changed since the item was placed: its cells follow from its bounds.
    Range range{};
    ItemCells(itemOf_[slot].bounds, range);
    for (int c1 = range.lo1; c1 <= range.hi1; ++c1) {
        for (int c0 = range.lo0; c0 <= range.hi0; ++c0) {
            std::vector<Item>& cell = cells_[static_cast<std::size_t>(c1 * n0_ + c0)];
            for (std::size_t i = 0; i < cell.size(); ++i) {
                if (cell[i].slot != slot) continue;
                cell[i] = cell.back();
                cell.pop_back();
                break;
            }
        }
    }
    const std::uint32_t at = memberIndex_[slot];
    members_[at] = members_.back();
    memberIndex_[members_[at]] = at;
    members_.pop_back();
    memberIndex_[slot] = kNone;
    return itemOf_[slot];
}

void StaticGrid::Rebuild(std::vector<Item>& more) {
    for (const std::uint32_t slot : members_) {
        more.push_back(itemOf_[slot]);
        memberIndex_[slot] = kNone;
    }
    members_.clear();
    for (auto& cell : cells_) cell.clear();
    if (more.empty()) return;

    // The two axes along which the colliders reach furthest; the third (up, on a board) is
    // left to the bounds test.
    Vec3 low(std::numeric_limits<float>::max());
    Vec3 high(std::numeric_limits<float>::lowest());
    for (const Item& item : more) {
        low = glm::min(low, item.bounds.min);
        high = glm::max(high, item.bounds.max);
    }
    const Vec3 reach = high - low;
    int thin = 0;
    for (int a = 1; a < 3; ++a)
        if (!(reach[a] >= reach[thin])) thin = a;
    axis0_ = thin == 0 ? 1 : 0;
    axis1_ = thin == 2 ? 1 : 2;

    // Cells about as big as a typical collider: most then lie in one to four of them.
    scratch_.clear();
    for (const Item& item : more) {
        const Vec3 size = item.bounds.max - item.bounds.min;
        scratch_.push_back(std::max(size[axis0_], size[axis1_]));
    }
    const auto mid = scratch_.begin() + static_cast<std::ptrdiff_t>(scratch_.size() / 2);
    std::nth_element(scratch_.begin(), mid, scratch_.end());
    float cell = *mid;
    const float span0 = reach[axis0_];
    const float span1 = reach[axis1_];
    if (!(cell > 0.0f) || !std::isfinite(cell) || !std::isfinite(span0) || !std::isfinite(span1))
        cell = std::max({span0, span1, 1.0f});
    if (!std::isfinite(cell)) cell = std::numeric_limits<float>::max();
    // Not more cells than the colliders need: a few far apart would make a huge sparse grid.
    const std::size_t most = std::max(kMinCells, kCellsPerItem * more.size());
    const auto cellsFor = [&](float size) {
        return (span0 / size + 2.0f * kMarginCells + 1.0f) *
               (span1 / size + 2.0f * kMarginCells + 1.0f);
    };
    while (cellsFor(cell) > static_cast<float>(most)) cell *= 1.25f;
    perCell_ = 1.0f / cell;
    origin0_ = low[axis0_] - kMarginCells * cell;
    origin1_ = low[axis1_] - kMarginCells * cell;
    n0_ = std::clamp(static_cast<int>(span0 * perCell_ + 2.0f * kMarginCells) + 1, 1,
                     kMaxCellsPerAxis);
    n1_ = std::clamp(static_cast<int>(span1 * perCell_ + 2.0f * kMarginCells) + 1, 1,
                     kMaxCellsPerAxis);
    cells_.resize(static_cast<std::size_t>(n0_) * static_cast<std::size_t>(n1_));

    std::size_t kept = 0;
    for (Item& item : more) {
        Range range{};
        if (ItemCells(item.bounds, range)) {
            Place(item, range);
        } else {
            more[kept++] = item;
        }
    }
    more.resize(kept);
}

}  // namespace engine
