// Scrolling the home screen's level list over 1,000 levels, with the game's own selector, cell
// views and stored progress: the cost of a frame, the heap allocations per frame once warm (goal
// 0) and the cell views ever made (goal: at most the rows visible at once + 1).
//
// Every allocation of the process goes through the counting operator new of
// allocation_counter.h; the counter is read around the measured frames only.

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/screen.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/ui_system.h"
#include "game/flow/level_data.h"
#include "game/flow/level_data_container.h"
#include "game/scene/home_screen.h"
#include "game/ui/home_level_selector.h"

#include "allocation_counter.h"
#include "scroll_list_runs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevels = 1000;
// The first levels are unlocked, some with stars, so that rows of both kinds scroll by.
constexpr int kUnlocked = 400;

struct Bed {
    Bed() {
        engine::Prefs::OpenInMemory();
        for (int i = 0; i < kLevels; ++i) {
            levels.push_back(std::make_unique<game::LevelData>());
            levels.back()->SetName("BenchLevel" + std::to_string(i));
            if (i < kUnlocked) {
                levels.back()->SetUnlocked(true);
                levels.back()->SetStarCount(i % 4);
            }
            container.levels.push_back(levels.back().get());
        }
        scene.AddSystem<engine::Screen>(1080, 1920);
        script = &scene.AddSystem<engine::InputSystem>(scene).SetSource<engine::ScriptedInput>();
        scene.AddSystem<engine::UiSystem>(scene);
        scene.AddSystem<engine::TweenSystem>(scene);
        engine::GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        selector = &game::scene::HomeScreen::BuildLevelList(canvas, &container, cell);
        list = selector->scroller.Get();
        scene.Start();
    }
    ~Bed() { engine::Prefs::OpenInMemory(); }

    void Track() { mostVisible = std::max(mostVisible, bench::RowsVisible(*list)); }

    // One frame of a finger flicking the list: 24 frames of dragging, a lift and 36 frames of
    // gliding; after a flick that reached an end the flicks go the other way.
    void FlickFrame() {
        const int step = frame++ % 60;
        const engine::Vec2 centre =
            list->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        if (step == 0) {
            if (list->ScrollPosition() >= list->ScrollSize() - 1.0f) direction = -1.0f;
            if (list->ScrollPosition() <= 1.0f) direction = 1.0f;
            finger = centre - engine::Vec2(0.0f, direction * 450.0f);
            script->Press(0, finger);
        } else if (step < 24) {
            finger.y += direction * 40.0f;
            script->Move(0, finger);
        } else if (step == 24) {
            script->Release(0);
        }
        scene.Frame(kFrame);
        Track();
    }

    engine::Scene scene;
    engine::ScriptedInput* script = nullptr;
    std::vector<std::unique_ptr<game::LevelData>> levels;
    game::LevelDataContainer container;
    const engine::Template cell = game::scene::HomeScreen::MakeCellTemplate();
    game::HomeLevelSelector* selector = nullptr;
    engine::RecyclingScrollList* list = nullptr;
    engine::Vec2 finger{0.0f};
    float direction = 1.0f;
    int frame = 0;
    int mostVisible = 0;
};

// A finger flicking up and down the level list, as a player looks for a level.
void FlickThroughLevelList(benchmark::State& state) {
    Bed bed;
    for (int i = 0; i < 600; ++i) bed.FlickFrame();  // storage reaches its working size
    const std::uint64_t before = bench::gAllocations;
    for (auto _ : state) bed.FlickFrame();
    bench::ReportList(state, *bed.list, bed.mostVisible, bench::gAllocations - before);
}
BENCHMARK(FlickThroughLevelList)->Unit(benchmark::kMicrosecond);

// The list moved by its scroll position, 97 px a frame, end to end and back over all 1,000 rows:
// every few frames a row leaves, another comes in and reads its progress.
void ScrollLevelListEndToEnd(benchmark::State& state) {
    Bed bed;
    bench::EndToEndScroll scroll(*bed.list, -97.0f);
    auto frame = [&] {
        bed.mostVisible = std::max(bed.mostVisible, scroll.Frame(bed.scene, kFrame));
    };
    for (int i = 0; i < 600; ++i) frame();
    const std::uint64_t before = bench::gAllocations;
    for (auto _ : state) frame();
    bench::ReportList(state, *bed.list, bed.mostVisible, bench::gAllocations - before);
}
BENCHMARK(ScrollLevelListEndToEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
