#pragma once

// What the list benchmarks share: the counters they report and a list scrolled end to end by
// its scroll position.

#include "engine/core/scene.h"
#include "engine/ui/recycling_scroll_list.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

namespace bench {

// Allocations per measured frame, the cell views ever made and the most rows seen at once.
inline void ReportList(benchmark::State& state, const engine::RecyclingScrollList& list,
                       int mostVisible, std::uint64_t allocations) {
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["cell_views_made"] = list.CreatedCellViewCount();
    state.counters["most_rows_visible"] = mostVisible;
}

inline int RowsVisible(const engine::RecyclingScrollList& list) {
    return list.LastVisibleIndex() - list.FirstVisibleIndex() + 1;
}

// Moves the list `step` pixels a frame from its present position, turning at either end.
struct EndToEndScroll {
    EndToEndScroll(engine::RecyclingScrollList& list, float step)
        : list(list), position(list.ScrollPosition()), step(step) {}

    // One frame; answers the rows on screen after it.
    int Frame(engine::Scene& scene, float seconds) {
        position += step;
        if (position > list.ScrollSize() || position < 0.0f) {
            step = -step;
            position = std::clamp(position, 0.0f, list.ScrollSize());
        }
        list.SetScrollPosition(position);
        scene.Frame(seconds);
        return RowsVisible(list);
    }

    engine::RecyclingScrollList& list;
    float position;
    float step;
};

}  // namespace bench
