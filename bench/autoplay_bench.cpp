// A minute of the shipped game played headless by the bot through the touch input.

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/random/random.h"
#include "game/content/asset_database.h"
#include "game/flow/level_data.h"
#include "game/flow/process_state.h"
#include "game/scene/autoplay_bot.h"
#include "game/scene/game_content.h"
#include "game/scene/game_scene.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BotPlaysOneMinute(benchmark::State& state) {
    engine::log::SetSink([](engine::log::Level, std::string_view) {});
    for (auto _ : state) {
        state.PauseTiming();
        engine::Prefs::OpenInMemory();
        engine::Random::Seed(1);
        game::content::AssetDatabase assets;
        assets.LoadAll(BELT_BENCH_ASSETS_DIR);
        auto content = std::make_unique<game::scene::GameContent>(assets.MainLevels().GetLevelData(0)->GetBlockSetting());
        auto scene = std::make_unique<game::scene::GameScene>(assets, *content);
        game::scene::AutoplayBot bot(*scene);
        scene->Start();
        state.ResumeTiming();
        for (int frame = 0; frame < 60 * 60; ++frame) {
            bot.Think();
            scene->Scene().Frame(1.0f / 60.0f);
        }
        state.PauseTiming();
        state.counters["levels_finished"] = bot.FinishedLevels();
        scene.reset();
        game::ProcessStateReset::ResetAll();
        state.ResumeTiming();
    }
    state.counters["frames_per_wall_second"] =
        benchmark::Counter(3600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["us_per_frame"] = benchmark::Counter(
        3600.0 * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine::log::SetSink(nullptr);
}
BENCHMARK(BM_BotPlaysOneMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
