// One frame, and one physics step, of a busy board: 12 x 20 cells of belts with 100 carriers
// and their ingredients riding on them, and 40 ingredients asleep in two tanks beside the board.
// Timing starts once every one of those sleeps.

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween_system.h"
#include "game/board/attachment.h"
#include "game/board/item.h"
#include "game/board/level_block.h"
#include "game/board/level_manager.h"
#include "game/board/spawning_manager.h"
#include "game/flow/level_data.h"
#include "game/flow/process_state.h"
#include "game/flow/random_manager.h"
#include "game/play/tank.h"
#include "game/scene/game_content.h"

#include "allocation_counter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// A snake over 12 columns and 20 rows: each row runs the other way, with a corner at its end.
std::string SnakeLayout() {
    constexpr int kWidth = 12;
    constexpr int kHeight = 20;
    std::string text;
    for (int line = 0; line < kHeight; ++line) {
        const int row = kHeight - 1 - line;  // row 0 is the last line
        const bool right = row % 2 == 0;
        for (int c = 0; c < kWidth; ++c) {
            const char* cell = nullptr;
            const bool last = right ? c == kWidth - 1 : c == 0;
            if (row == kHeight - 1 && last) {
                cell = "T";
            } else if (last) {
                cell = "CU";
            } else {
                cell = right ? "CR" : "CL";
            }
            if (row == 0 && c == 0) cell = "CR";
            text += cell;
            text += c + 1 < kWidth ? "," : "\n";
        }
    }
    return text;
}

struct BusyBoard {
    game::BlockSetting belts;
    std::unique_ptr<game::scene::GameContent> content;
    engine::Scene scene;
    game::ZoomSetting zoom;
    game::MapSetting map;
    game::Recipe recipe;
    game::LevelData level;
    static constexpr int kResting = 40;
    std::vector<engine::Ref<game::Tank>> tanks;
    std::vector<engine::Ref<game::Item>> resting;
    bool settled = false;

    BusyBoard() {
        engine::Prefs::OpenInMemory();
        belts._force = 0.4f;
        belts._acceleration = 1.4f;
        content = std::make_unique<game::scene::GameContent>(&belts);
        scene.AddSystem<engine::TweenSystem>(scene);
        game::scene::GameContent::ConfigurePhysics(scene.AddSystem<engine::PhysicsWorld>());
        auto& board = scene.CreateObject("LevelManager").AddComponent<game::LevelManager>();
        board.charToLevelBlock = content->BlockTemplates();
        auto& spawning =
            scene.CreateObject("SpawningManager").AddComponent<game::SpawningManager>();
        spawning.attachTemplate = &content->carrierTemplate;
        auto& random = scene.CreateObject("RandomManager").AddComponent<game::RandomManager>();
        scene.Start();

        map._levelZoom = &zoom;
        map._levelLD = game::TextAsset{"snake", "snake.txt", SnakeLayout()};
        recipe._composition = {{game::ItemType::Carrot, 10}, {game::ItemType::Tomato, 10}};
        level.SetName("Bench");
        level._map = &map;
        level._levelRecipe = &recipe;
        level._blockSetting = &belts;
        level._itemSetting = &content->Ingredients();
        level._maxEntityUp = 1000;
        level.Initialize();
        random.Initialize(level);
        spawning.Initialize(level);
        board.Initialize(level);

        // 100 carriers spread along the belts, each with an ingredient on it.
        const auto& blocks = board.blocks;
        for (int i = 0; i < 100; ++i) {
            const engine::Vec3 at =
                blocks[static_cast<std::size_t>(i * 2 + 1)]->GetTransform().Position();
            game::Attachment* carrier = spawning.SpawnAttachment(at, nullptr);
            game::Item* item = spawning.SpawnItem(at, engine::QuatIdentity(), game::ItemType::None,
                                                  nullptr, false);
            item->SetAttach(carrier);
        }
        // 40 ingredients resting in two tanks beyond the top of the board, each tank's 20 lying
        // side by side on its floor at the size thrown ingredients have, as play leaves them.
        float top = 0.0f;
        for (const auto& block : blocks) top = std::max(top, block->GetTransform().Position().z);
        for (int t = 0; t < 2; ++t) {
            engine::GameObject& o = scene.Pool().Spawn(
                content->tankTemplate, engine::Vec3(-1.0f + 2.0f * t, 0.0f, top + 2.0f),
                engine::QuatIdentity());
            tanks.emplace_back(o.GetComponent<game::Tank>());
            for (int i = 0; i < kResting / 2; ++i) {
                const engine::Vec3 at =
                    o.GetTransform().Position() +
                    engine::Vec3(-0.56f + 0.28f * (i % 5), 0.13f, -0.42f + 0.28f * (i / 5));
                game::Item* item = spawning.SpawnItem(at, engine::QuatIdentity(),
                                                      game::ItemType::Carrot, nullptr, true);
                item->SetAttach(nullptr);
                item->GetTransform().SetLocalScale(engine::Vec3(1.5f));
                item->tankCollider->SetEnabled(true);
                item->linkCollider->SetEnabled(false);
                item->rb->SetKinematic(false);
                item->inTank = true;
                resting.emplace_back(item);
            }
        }
        // Until the tank contents sleep; the pools warm up meanwhile.
        for (int i = 0; i < 500 && AwakeResting() > 0; ++i) scene.Advance(0.02f);
        settled = AwakeResting() == 0;
        scene.Advance(0.5f);
    }
    int AwakeResting() const {
        int n = 0;
        for (const auto& item : resting) n += item && !item->rb->IsSleeping() ? 1 : 0;
        return n;
    }
    // The height of the lowest resting ingredient: about 0.12 while all lie in their tanks.
    float LowestResting() const {
        float low = 1e9f;
        for (const auto& item : resting) low = std::min(low, item->GetTransform().Position().y);
        return low;
    }
    ~BusyBoard() { game::ProcessStateReset::ResetAll(); }
};

// Refuses to time a board whose tank contents never came to rest.
bool Settled(benchmark::State& state, const BusyBoard& board) {
    if (board.settled) return true;
    state.SkipWithError("the tank ingredients did not fall asleep");
    return false;
}

void ReportResting(benchmark::State& state, const BusyBoard& board) {
    state.counters["resting_awake"] = board.AwakeResting();
    state.counters["resting_lowest_y"] = board.LowestResting();
}

void BM_BoardFrame(benchmark::State& state) {
    BusyBoard board;
    if (!Settled(state, board)) return;
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = bench::gAllocations;
        board.scene.Frame(1.0f / 60.0f);
        allocations += bench::gAllocations - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["carriers"] =
        static_cast<double>(game::SpawningManager::Instance()->spawnedAttach.size());
    ReportResting(state, board);
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

// A frame of exactly one physics step (0.02 s).
void BM_BoardFrameWithOneStep(benchmark::State& state) {
    BusyBoard board;
    if (!Settled(state, board)) return;
    for (auto _ : state) board.scene.Frame(0.02f);
    ReportResting(state, board);
}
BENCHMARK(BM_BoardFrameWithOneStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
