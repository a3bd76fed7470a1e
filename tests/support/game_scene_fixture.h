/*
 * Loads level data from disk, builds the full game scene on it and plays it through scripted
 * touches. A test calls Launch, then usually WaitForChain to let the board run until a linkable
 * group appears, and passes the result to Link, which turns item positions into screen points and
 * steps the scene between touches. The helpers all go through the launched game, so none of them
 * works before Launch.
 */
#pragma once

#include "engine/core/scene.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/services/analytics.h"
#include "game/board/item.h"
#include "game/board/spawning_manager.h"
#include "game/content/asset_database.h"
#include "game/flow/block_setting.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/process_state.h"
#include "game/play/player_controller.h"
#include "game/scene/game_content.h"
#include "game/scene/game_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace game::testing {

// The real game scene over the small play levels of tests/data/play, driven by the scripted
// finger exactly as a player's touches would drive it.
class GameSceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        analytics = std::make_shared<engine::services::MemoryAnalytics>();
        engine::services::Analytics::SetBackend(analytics);
        // A failed assertion here ends SetUp and skips the test body, though TearDown still runs.
        // The message is evaluated only on failure, so front() is never called on an empty list.
        const auto errors = assets.LoadAll(BELT_TEST_DATA_DIR "/play");
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        belts = assets.FindBlockSetting("Belts");
        content = std::make_unique<scene::GameContent>(belts);
    }
    void TearDown() override {
        // The game was built on a reference to the content, so it has to be destroyed first.
        game.reset();
        content.reset();
        ProcessStateReset::ResetAll();
        engine::services::Analytics::SetBackend(nullptr);
        engine::Prefs::OpenInMemory();
    }

    void Launch(GameState initial = GameState::InGame) {
        scene::GameSceneOptions options;
        options.initialGameState = initial;
        game = std::make_unique<scene::GameScene>(assets, *content, options);
        game->Start();
    }
    engine::Scene& Scene() { return game->Scene(); }
    engine::ScriptedInput& Finger() { return game->Input(); }
    // Steps at a fixed 60 frames per second, so Frames(60) is one second of game time whatever the
    // machine's speed.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Scene().Frame(1.0f / 60.0f);
    }
    engine::Vec2 ScreenOf(const Item& item) {
        const engine::Vec3 p = game->GameCamera().WorldToScreenPoint(item.GetTransform().Position());
        return {p.x, p.y};
    }
    std::vector<Item*> Touchable() {
        std::vector<Item*> out;
        for (const auto& ref : SpawningManager::Instance()->GetItemList()) {
            // A listed reference can resolve to null, hence the check before the item is read.
            Item* item = ref.Get();
            if (item != nullptr && item->Object().ActiveInHierarchy() && item->attach && !item->followAttach &&
                item->Object().Layer() == engine::layers::Item && item->linkCollider->IsActiveAndEnabled())
                out.push_back(item);
        }
        return out;
    }
    // A chain of `length` touchable ingredients of one ordinary kind (no bonus ingredient), each
    // within reach of the one before, none crowded by another ingredient (where carriers bunch up
    // at a bin a finger could not tell them apart).
    std::vector<Item*> FindChain(std::size_t length) {
        std::vector<Item*> items;
        const auto all = Touchable();
        for (Item* item : all) {
            if (item->itemType == ItemType::BonusItem) continue;
            bool crowded = false;
            for (Item* other : all) {
                // Compared with every touchable item, bonus ones included, since any neighbour can
                // confuse a touch. Two items 0.4 apart rule each other out; exactly 0.5 is
                // accepted.
                if (other != item &&
                    glm::distance(other->GetTransform().Position(), item->GetTransform().Position()) < 0.5f)
                    crowded = true;
            }
            if (!crowded) items.push_back(item);
        }
        // Greedy search: from each start the chain takes the first unused item of the same kind
        // within reach and never steps back. At a dead end the next start is tried. A length of 1
        // returns the first candidate, and a length of 0 matches nothing.
        for (Item* start : items) {
            std::vector<Item*> chain{start};
            while (chain.size() < length) {
                Item* next = nullptr;
                for (Item* c : items) {
                    if (std::find(chain.begin(), chain.end(), c) != chain.end() || c->itemType != start->itemType)
                        continue;
                    engine::Vec3 a = chain.back()->GetTransform().Position(), b = c->GetTransform().Position();
                    // Drops the height difference so that reach is measured on the ground plane.
                    // Items at (0, 1, 0) and (1.5, 0, 0) count as 1.5 apart and link; with height
                    // they would be about 1.803 apart and miss the 1.8 limit.
                    a.y = b.y;
                    if (glm::distance(a, b) < 1.8f) {
                        next = c;
                        break;
                    }
                }
                if (next == nullptr) break;
                chain.push_back(next);
            }
            if (chain.size() == length) return chain;
        }
        return {};
    }
    // Waits (in game time) until such a chain is on the board.
    std::vector<Item*> WaitForChain(std::size_t length) {
        // Looks before it waits, so a chain already present costs no time. 120 tries of 0.25
        // seconds give up after 30 seconds of game time.
        for (int tries = 0; tries < 120; ++tries) {
            auto chain = FindChain(length);
            if (!chain.empty()) return chain;
            Scene().Advance(0.25f);
        }
        // Records the failure without leaving the test, so the caller carries on with an empty
        // chain, which Link then rejects.
        ADD_FAILURE() << "no chain of " << length << " ingredients came";
        return {};
    }
    // Draws a link over `chain` frame by frame and lifts the finger.
    void Link(const std::vector<Item*>& chain) {
        ASSERT_FALSE(chain.empty());
        Finger().Press(0, ScreenOf(*chain.front()));
        // Each touch event gets its own frame, so the game sees the press, every move and the
        // release separately. A chain of three takes four frames.
        Frames(1);
        for (std::size_t i = 1; i < chain.size(); ++i) {
            // The position is read again at each step, because the items may have moved during the
            // frame before.
            Finger().Move(0, ScreenOf(*chain[i]));
            Frames(1);
        }
        Finger().Release(0);
        Frames(1);
    }
    float Throttle() const { return belts->Acceleration(); }

    // Declared ahead of the content and the game, so it is destroyed after both.
    content::AssetDatabase assets;
    BlockSetting* belts = nullptr;
    std::shared_ptr<engine::services::MemoryAnalytics> analytics;
    std::unique_ptr<scene::GameContent> content;
    std::unique_ptr<scene::GameScene> game;
};

}  // namespace game::testing
