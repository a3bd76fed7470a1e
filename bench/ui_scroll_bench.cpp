// Scrolling a recycling list over 1,000 rows: the cost of a frame, the heap allocations per frame
// once warm (goal 0) and the cell views ever made (goal: at most the rows visible at once + 1).
//
// Every allocation of the process goes through the counting operator new of
// allocation_counter.h; the counter is read around the measured frames only.

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/scroll_list_cell_view.h"
#include "engine/ui/scroll_list_data_source.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"

#include "allocation_counter.h"
#include "scroll_list_runs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRows = 1000;
constexpr float kRowSize = 300.0f;
constexpr float kViewport = 1400.0f;

// A row: a button with a label that shows the row's number.
class RowView : public ScrollListCellView {
public:
    TextLabel* label = nullptr;
    void Show(int row) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, row).ptr;
        label->text.assign(digits, end);
    }
};

class Rows : public Component, public ScrollListDataSource {
public:
    const Template* cell = nullptr;
    int GetNumberOfCells(RecyclingScrollList&) override { return kRows; }
    float GetCellViewSize(RecyclingScrollList&, int) override { return kRowSize; }
    ScrollListCellView* GetCellView(RecyclingScrollList& list, int dataIndex, int) override {
        auto* view = static_cast<RowView*>(list.GetCellView(*cell));
        view->Show(dataIndex);
        return view;
    }
};

struct Bed {
    Bed() : input(scene.AddSystem<InputSystem>(scene)), script(input.SetSource<ScriptedInput>()) {
        scene.AddSystem<UiSystem>(scene);
        GameObject& canvas = scene.CreateObject("canvas");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<RectTransform>();
        GameObject& v = scene.CreateObject("list", &canvas.GetTransform());
        RectTransform& rt = v.AddComponent<RectTransform>();
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({1080, kViewport});
        v.GetTransform().SetPosition({0, 300, 0});
        v.AddComponent<Image>();
        v.AddComponent<RectMask>();
        view = &v.AddComponent<ScrollView>();
        view->content =
            scene.CreateObject("content", &v.GetTransform()).AddComponent<RectTransform>();
        list = &v.AddComponent<RecyclingScrollList>();
        rows = &scene.CreateObject("rows").AddComponent<Rows>();
        rows->cell = &row;
        list->SetDataSource(rows);
        scene.Start();
        list->ReloadData();
    }

    // One frame of a finger flicking the list: 24 frames down the list, a lift and 36 frames
    // of gliding; after a flick that reached an end the flicks go the other way.
    void FlickFrame() {
        const int step = frame++ % 60;
        if (step == 0) {
            if (list->ScrollPosition() >= list->ScrollSize() - 1.0f) direction = -1.0f;
            if (list->ScrollPosition() <= 1.0f) direction = 1.0f;
            finger = {540, direction > 0 ? 400.0f : 1600.0f};
            script.Press(0, finger);
        } else if (step < 24) {
            finger.y += direction * 50.0f;
            script.Move(0, finger);
        } else if (step == 24) {
            script.Release(0);
        }
        scene.Frame(kFrame);
        mostVisible =
            std::max(mostVisible, list->LastVisibleIndex() - list->FirstVisibleIndex() + 1);
    }

    Scene scene;
    InputSystem& input;
    ScriptedInput& script;
    Template row{"row", [](GameObject& o) {
                     o.AddComponent<RectTransform>();
                     o.AddComponent<Image>();
                     o.AddComponent<Button>();
                     GameObject& text = o.GetScene().CreateObject("label", &o.GetTransform());
                     text.AddComponent<RectTransform>();
                     o.AddComponent<RowView>().label = &text.AddComponent<TextLabel>();
                 }};
    ScrollView* view = nullptr;
    RecyclingScrollList* list = nullptr;
    Rows* rows = nullptr;
    Vec2 finger{0.0f};
    float direction = 1.0f;
    int frame = 0;
    int mostVisible = 0;
};

void Report(benchmark::State& state, const Bed& bed, std::uint64_t allocations) {
    bench::ReportList(state, *bed.list, bed.mostVisible, allocations);
}

// A finger flicking up and down the list, as a player browses it.
void FlickThroughList(benchmark::State& state) {
    Bed bed;
    for (int i = 0; i < 600; ++i) bed.FlickFrame();  // storage reaches its working size
    const std::uint64_t before = bench::gAllocations;
    for (auto _ : state) bed.FlickFrame();
    Report(state, bed, bench::gAllocations - before);
}
BENCHMARK(FlickThroughList)->Unit(benchmark::kMicrosecond);

// The list moved by its scroll position, 97 px a frame, end to end and back: every few frames
// a row leaves and another comes in.
void ScrollEndToEnd(benchmark::State& state) {
    Bed bed;
    bench::EndToEndScroll scroll(*bed.list, 97.0f);
    auto frame = [&] {
        bed.mostVisible = std::max(bed.mostVisible, scroll.Frame(bed.scene, kFrame));
    };
    for (int i = 0; i < 600; ++i) frame();
    const std::uint64_t before = bench::gAllocations;
    for (auto _ : state) frame();
    Report(state, bed, bench::gAllocations - before);
}
BENCHMARK(ScrollEndToEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
