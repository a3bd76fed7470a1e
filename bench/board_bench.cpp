// One frame, and one physics step, of a busy board: 12 x 20 cells of belts with 100 carriers
// and their ingredients riding on them, and 40 ingredients resting in tank containers.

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
    std::vector<engine::Ref<game::Tank>> tanks;

    BusyBoard() {
        engine::Prefs::OpenInMemory();
        belts._force = 0.4f;
        belts._acceleration = 1.4f;
        content = std::make_unique<game::scene::GameContent>(&belts);
        scene.AddSystem<engine::TweenSystem>(scene);
        game::scene::GameContent::ConfigurePhysics(scene.AddSystem<engine::PhysicsWorld>());
        auto& board = scene.CreateObject("LevelManager").AddComponent<game::LevelManager>();
        board.charToLevelBlock = content->BlockTemplates();
        auto& spawning = scene.CreateObject("SpawningManager").AddComponent<game::SpawningManager>();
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
            const engine::Vec3 at = blocks[static_cast<std::size_t>(i * 2 + 1)]->GetTransform().Position();
            game::Attachment* carrier = spawning.SpawnAttachment(at, nullptr);
            game::Item* item = spawning.SpawnItem(at, engine::QuatIdentity(), game::ItemType::None, nullptr, false);
            item->SetAttach(carrier);
        }
        // 40 ingredients resting in two tanks.
        for (int t = 0; t < 2; ++t) {
            engine::GameObject& o = scene.Pool().Spawn(content->tankTemplate,
                                                       engine::Vec3(-3.0f + 6.0f * t, 0.0f, -3.0f),
                                                       engine::QuatIdentity());
            tanks.emplace_back(o.GetComponent<game::Tank>());
            for (int i = 0; i < 20; ++i) {
                const engine::Vec3 at = o.GetTransform().Position() +
                                        engine::Vec3(-0.4f + 0.2f * (i % 5), 0.3f + 0.3f * (i / 5), 0.0f);
                game::Item* item = spawning.SpawnItem(at, engine::QuatIdentity(), game::ItemType::Carrot, nullptr, true);
                item->SetAttach(nullptr);
                item->tankCollider->SetEnabled(true);
                item->linkCollider->SetEnabled(false);
                item->rb->SetKinematic(false);
                item->inTank = true;
            }
        }
        scene.Advance(3.0f);  // let the tank contents settle and the pools warm up
    }
    ~BusyBoard() { game::ProcessStateReset::ResetAll(); }
};

void BM_BoardFrame(benchmark::State& state) {
    BusyBoard board;
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = bench::gAllocations;
        board.scene.Frame(1.0f / 60.0f);
        allocations += bench::gAllocations - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["carriers"] = static_cast<double>(game::SpawningManager::Instance()->spawnedAttach.size());
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

// A frame of exactly one physics step (0.02 s).
void BM_BoardFrameWithOneStep(benchmark::State& state) {
    BusyBoard board;
    for (auto _ : state) board.scene.Frame(0.02f);
}
BENCHMARK(BM_BoardFrameWithOneStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
