#include "support/game_scene_fixture.h"

#include "engine/core/callback_list.h"
#include "engine/prefs/prefs.h"
#include "game/board/attachment.h"
#include "game/board/level_manager.h"
#include "game/board/random_spawn.h"
#include "game/board/spawning_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_data_container.h"
#include "game/flow/process_state.h"
#include "game/ui/in_game_restart_button.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace game {
namespace {

using engine::Vec3;

// Every level of the shipped list, played in the real game scene without a finger.
class ShippedLevelsTest : public testing::GameSceneFixture {
protected:
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        analytics = std::make_shared<engine::services::MemoryAnalytics>();
        engine::services::Analytics::SetBackend(analytics);
        const auto errors = assets.LoadAll(BELT_TEST_ASSETS_DIR);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        belts = assets.FindBlockSetting("Belts");
        content = std::make_unique<scene::GameContent>(belts);
    }

    void Play(int index) {
        game.reset();
        ProcessStateReset::ResetAll();
        engine::Prefs::SetInt("LastLoadedLevelIndex", index);
        Launch();
    }

    // Pairs of live carriers within a tenth of a cell, which on screen are one ingredient: how
    // many, and where the first one stands. Empty when there are none.
    static std::string Stacks() {
        int pairs = 0;
        std::ostringstream first;
        const auto& carriers = SpawningManager::Instance()->spawnedAttach;
        for (std::size_t i = 0; i < carriers.size(); ++i) {
            for (std::size_t j = i + 1; j < carriers.size(); ++j) {
                const Attachment* a = carriers[i].Get();
                const Attachment* b = carriers[j].Get();
                if (a == nullptr || b == nullptr) continue;
                Vec3 pa = a->GetTransform().Position();
                Vec3 pb = b->GetTransform().Position();
                pa.y = pb.y = 0.0f;
                if (glm::distance(pa, pb) >= kStacked) continue;
                if (pairs++ == 0) first << "(" << pa.x << ", " << pa.z << ")";
            }
        }
        if (pairs == 0) return "";
        return std::to_string(pairs) + " pairs, the first at " + first.str();
    }

    // For each spawner of the board, the live carriers within its cell, as "n n n".
    static std::string CarriersInSpawners() {
        std::string out;
        for (const auto& block : LevelManager::Instance()->blocks) {
            const RandomSpawn* spawner =
                block ? block->Object().GetComponent<RandomSpawn>() : nullptr;
            if (spawner == nullptr) continue;
            Vec3 s = spawner->GetTransform().Position();
            int inside = 0;
            for (const auto& ref : SpawningManager::Instance()->spawnedAttach) {
                const Attachment* a = ref.Get();
                if (a == nullptr) continue;
                const Vec3 p = a->GetTransform().Position();
                if (std::abs(p.x - s.x) < 0.5f && std::abs(p.z - s.z) < 0.5f) ++inside;
            }
            out += (out.empty() ? "" : " ") + std::to_string(inside);
        }
        return out;
    }

    static constexpr float kStacked = 0.1f;
};

TEST_F(ShippedLevelsTest, NoTwoCarriersShareAPositionAfterTheStartBurstOrLater) {
    const int count = assets.MainLevels().GetLastIndex() + 1;
    ASSERT_GT(count, 0);
    for (int index = 0; index < count; ++index) {
        SCOPED_TRACE(assets.MainLevels().GetLevelData(index)->Name());
        Play(index);
        Scene().Advance(3.0f);
        ASSERT_GT(SpawningManager::Instance()->spawnedAttach.size(), 1u);
        EXPECT_EQ(Stacks(), "") << "stacked carriers at 3 s";
        Scene().Advance(7.0f);
        EXPECT_EQ(Stacks(), "") << "stacked carriers at 10 s";
    }
}

// A restart rebuilds the board inside one handler: the carriers of the old board go back to the
// pool and are taken again by the new one at once.
TEST_F(ShippedLevelsTest, AfterARestartEachSpawnerReleasesExactlyOneCarrier) {
    for (const bool duringEndRoutine : {false, true}) {
        for (int index = 0; index <= assets.MainLevels().GetLastIndex(); ++index) {
            SCOPED_TRACE(assets.MainLevels().GetLevelData(index)->Name() +
                         (duringEndRoutine ? " during the end routine" : ""));
            Play(index);
            Scene().Advance(2.0f);
            if (duringEndRoutine) {
                LevelController::EndLevel.Invoke();
                Scene().Advance(1.0f);
            }
            engine::EventTestAccess::Raise(InGameRestartButton::Clicked);
            const std::string ones = CarriersInSpawners();
            ASSERT_NE(ones.find('1'), std::string::npos) << "the board has spawners";
            ASSERT_EQ(ones.find_first_not_of("1 "), std::string::npos) << ones;
            Scene().Advance(0.02f, 50.0f);  // one physics step
            EXPECT_EQ(CarriersInSpawners(), ones);
            Scene().Advance(3.0f);
            EXPECT_EQ(Stacks(), "");
        }
    }
}

}  // namespace
}  // namespace game
