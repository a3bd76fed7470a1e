// One frame's draw lists on the largest shipped level during play: the CPU time to build them
// from the scene, and to build and submit them to GL (not the GPU's time), the draw calls per
// frame, and the frame rate of the whole frame (finished on the GPU) at 540 x 960. The GL parts
// need a display: run under `xvfb-run -a` on a machine without one.

#include "app/game_view.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "engine/random/random.h"
#include "engine/render/draw_list_builder.h"
#include "engine/render/mesh_data.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite_atlas.h"
#include "game/content/asset_database.h"
#include "game/flow/level_data.h"
#include "game/flow/process_state.h"
#include "game/scene/autoplay_bot.h"
#include "game/scene/game_art.h"
#include "game/scene/game_content.h"
#include "game/scene/game_scene.h"

#include "allocation_counter.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The largest level of the shipped list, played for a while by the bot so that carriers,
// ingredients, links and pop-ups are all on the board.
struct PlayedLevel {
    game::content::AssetDatabase assets;
    std::unique_ptr<game::scene::GameContent> content;
    std::unique_ptr<game::scene::GameScene> game;
    std::unique_ptr<game::scene::AutoplayBot> bot;
    std::string name;

    PlayedLevel() {
        engine::Prefs::OpenInMemory();
        engine::Random::Seed(3);
        assets.LoadAll(BELT_BENCH_ASSETS_DIR);
        int largest = 0;
        int cells = 0;
        for (int i = 0; i < assets.MainLevels().Count(); ++i) {
            game::LevelData* level = assets.MainLevels().GetLevelData(i);
            level->Initialize();  // reads the layout, and with it the size
            if (level->Width() * level->Height() > cells) {
                cells = level->Width() * level->Height();
                largest = i;
            }
        }
        name = assets.MainLevels().GetLevelData(largest)->Name();
        engine::Prefs::SetInt("LastLoadedLevelIndex", largest);
        content = std::make_unique<game::scene::GameContent>(
            assets.MainLevels().GetLevelData(0)->GetBlockSetting());
        game = std::make_unique<game::scene::GameScene>(assets, *content);
        bot = std::make_unique<game::scene::AutoplayBot>(*game);
        game->Start();
        Play(6.0f);
    }
    ~PlayedLevel() {
        bot.reset();
        game.reset();
        game::ProcessStateReset::ResetAll();
        engine::Prefs::Close();
    }
    void Play(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) Frame();
    }
    void Frame() {
        bot->Think();
        game->Scene().Frame(1.0f / 60.0f);
    }
};

void BM_BuildDrawList(benchmark::State& state) {
    PlayedLevel level;
    engine::MeshLibrary meshes;
    engine::SpriteAtlas sprites;
    game::scene::BuildGameMeshes(meshes);
    game::scene::BuildGameSprites(sprites, level.content->Ingredients());
    level.game->Scene().AddSystem<engine::RenderWorld>(level.game->Scene());
    engine::DrawListBuilder builder(meshes, sprites);
    engine::DrawList list;
    builder.Build(level.game->Scene(), level.game->GameCamera(), list);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::gAllocations;
        builder.Build(level.game->Scene(), level.game->GameCamera(), list);
        allocations += bench::gAllocations - before;
        benchmark::DoNotOptimize(list.instances.data());
    }
    double triangles = 0.0;
    for (const engine::MeshBatch& b : list.batches)
        triangles += static_cast<double>(meshes.At(b.mesh).indices.size() / 3 * b.count);
    state.counters["draw_calls"] = list.DrawCalls();
    state.counters["instances"] = static_cast<double>(list.instances.size());
    state.counters["mesh_triangles"] = triangles;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetLabel(level.name);
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

std::unique_ptr<engine::Window> OpenWindow(benchmark::State& state) {
    try {
        engine::WindowOptions options;
        options.hidden = true;
        options.vsync = false;
        options.width = kWidth;
        options.height = kHeight;
        return std::make_unique<engine::Window>(options);
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("no display (run under xvfb-run): ") + e.what()).c_str());
        return nullptr;
    }
}

// Times `step(view)` on the view of a played level drawn off screen, after `first(view)`; the
// GPU's share (glFinish) stays out of the figure.
template <typename First, typename Step>
void TimeDrawing(benchmark::State& state, First first, Step step) {
    auto window = OpenWindow(state);
    if (!window) return;
    PlayedLevel level;
    app::GameView view(*level.game, level.content->Ingredients());
    engine::OffscreenTarget target(kWidth, kHeight);
    target.Bind();
    first(view);
    glFinish();
    for (auto _ : state) {
        step(view);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = view.DrawCalls();
    state.SetLabel(level.name + ", " + window->RendererName());
}

// Build and submit on the CPU: the GL calls return once the commands are queued.
void BM_BuildAndSubmitDrawList(benchmark::State& state) {
    const auto draw = [](app::GameView& view) { view.Draw(kWidth, kHeight); };
    TimeDrawing(state, draw, draw);
}
BENCHMARK(BM_BuildAndSubmitDrawList)->Unit(benchmark::kMicrosecond);

// Submitting alone, the list built once: what the GL calls cost the calling thread. With Mesa's
// llvmpipe this holds the driver's own vertex work, which a GPU does elsewhere.
void BM_SubmitDrawList(benchmark::State& state) {
    TimeDrawing(
        state,
        [](app::GameView& view) {
            view.Build();
            view.Submit(kWidth, kHeight);
        },
        [](app::GameView& view) { view.Submit(kWidth, kHeight); });
}
BENCHMARK(BM_SubmitDrawList)->Unit(benchmark::kMicrosecond);

// Whole frames as the window plays them: the game frame, the draw, and the GPU finishing it.
void BM_FrameRate(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    PlayedLevel level;
    app::GameView view(*level.game, level.content->Ingredients());
    for (auto _ : state) {
        level.Frame();
        view.Draw(kWidth, kHeight);
        window->Swap();
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(window->RendererName());
}
BENCHMARK(BM_FrameRate)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
