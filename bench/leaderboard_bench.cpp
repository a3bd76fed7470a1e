// The leaderboard pop-up's climb: heap allocations in the frames while the board grows, counts
// and scrolls, and the cost of those frames. Starting a step of the animation allocates (its
// routine and callbacks); the frames in between should not (goal 0).

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/leaderboard/leader_board_data.h"
#include "game/leaderboard/leaderboard.h"
#include "game/scene/leaderboard_page.h"

#include "allocation_counter.h"

#include <benchmark/benchmark.h>

namespace {

namespace lb = Brindlewick::FakeLeaderboard::Src;

struct Board {
    Board() {
        data.playerName = "You";
        data.popupTitle = "Leaderboard";
        data.usernamesText = "Ada\nBo\nCy\nDi\nEd";
        data.countries = {{"flag_fr"}, {"flag_jp"}};
        data.rankCounterAnimationDuration = 1.0f;
        data.popupAppearDuration = 0.3f;
        data.popupDisappearDuration = 0.2f;
        data.minInitialRankPosition = 2500;
        data.maxInitialRankPosition = 5000;
        data.minRankDecrement = 15;
        data.maxRankDecrement = 60;
        scene.AddSystem<engine::Screen>(1080, 1920);
        scene.AddSystem<engine::UiSystem>(scene);
        engine::GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        board = &scene.CreateObject("Leaderboard", &canvas.GetTransform())
                     .AddComponent<lb::Leaderboard>();
        board->popupCanvasParent = &canvas;
        board->data = &data;
        board->leaderBoardPopup = game::scene::LeaderboardPopupTemplate(data);
        scene.Start();
    }
    lb::LeaderBoardData data;
    engine::Scene scene;
    lb::Leaderboard* board = nullptr;
};

void BM_LeaderboardClimbFrame(benchmark::State& state) {
    engine::Prefs::OpenInMemory();
    Board b;
    // A first visit makes the pop-up and warms the routine runner's slots.
    b.board->Show();
    b.scene.Advance(2.0f);
    std::uint64_t frames = 0;
    std::uint64_t allocations = 0;
    std::uint64_t allocatingFrames = 0;
    std::uint64_t visits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Prefs::SetInt(lb::Leaderboard::PlayerRankKey, 4000);
        b.board->Show();
        b.scene.Frame(1.0f / 60.0f);  // the pop-up is shown and its growth starts
        state.ResumeTiming();
        // Growth, count and scroll: 1.3 s of frames.
        for (int i = 0; i < 80; ++i) {
            const std::uint64_t before = bench::gAllocations;
            b.scene.Frame(1.0f / 60.0f);
            const std::uint64_t made = bench::gAllocations - before;
            allocations += made;
            allocatingFrames += made > 0 ? 1 : 0;
        }
        frames += 80;
        ++visits;
    }
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    // The frame in which the growth ends starts the count and the scroll (two routines).
    state.counters["allocating_frames_per_visit"] =
        visits > 0 ? static_cast<double>(allocatingFrames) / static_cast<double>(visits) : 0.0;
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
}
BENCHMARK(BM_LeaderboardClimbFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
