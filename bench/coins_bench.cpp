// Flying coins in the real game scene: one throw of five coins from the board to the coin
// widget, flown and landed (and, as a baseline, the same frames without a throw), and the heap allocations it makes once the coin pool and the tween
// pool are warm (goal 0). The level plays on underneath, its belts running.
//
// Every allocation of the process goes through the counting operator new of
// allocation_counter.h; the counter is read around the measured throws only.

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/content/asset_database.h"
#include "game/flow/process_state.h"
#include "engine/core/game_object.h"
#include "game/play/flying_obj_spawner.h"
#include "game/play/ui_flying_obj_controller.h"
#include "game/scene/game_content.h"
#include "game/scene/game_scene.h"

#include "allocation_counter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60.0f;


void BM_CoinThrow(benchmark::State& state) {
    // 0 coins: the frames of the level alone, for comparison.
    const int coins = static_cast<int>(state.range(0));
    engine::log::Capture quiet;
    engine::Prefs::OpenInMemory();
    game::content::AssetDatabase assets;
    assets.LoadAll(BELT_BENCH_ASSETS_DIR);
    auto content = std::make_unique<game::scene::GameContent>(assets.FindBlockSetting("Belts"));
    auto game = std::make_unique<game::scene::GameScene>(assets, *content);
    game->Start();
    engine::Scene& scene = game->Scene();
    // Past the tutorial's appearance, so that only coins change between throws.
    scene.Advance(3.0f);
    const auto throwAndLand = [&] {
        game::UIFlyingObjController::ThrowCoin.Invoke(engine::Vec3(0.0f, 0.0f, 1.0f), coins);
        for (int i = 0; i < 150; ++i) scene.Frame(kFrame);
    };
    throwAndLand();
    throwAndLand();
    std::uint64_t allocations = 0;
    std::int64_t throws = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::gAllocations;
        throwAndLand();
        allocations += bench::gAllocations - before;
        ++throws;
    }
    state.counters["allocations_per_throw"] =
        static_cast<double>(allocations) / static_cast<double>(throws);
    state.counters["coins_made"] =
        static_cast<double>(game->Coins().spawner->GetTransform().ChildCount());
    game.reset();
    content.reset();
    game::ProcessStateReset::ResetAll();
}
BENCHMARK(BM_CoinThrow)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
