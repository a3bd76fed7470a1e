#pragma once

// The shipped game played headless by the bot, as `belt-bistro autoplay` plays it, with what the
// benchmarks count while it plays.

#include "engine/core/callback.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "engine/random/random.h"
#include "game/board/item.h"
#include "game/board/spawning_manager.h"
#include "game/content/asset_database.h"
#include "game/flow/level_data.h"
#include "game/flow/level_loader.h"
#include "game/flow/process_state.h"
#include "game/scene/autoplay_bot.h"
#include "game/scene/game_content.h"
#include "game/scene/game_scene.h"

#include "allocation_counter.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace bench {

class BotPlay {
public:
    explicit BotPlay(unsigned seed = 1) {
        engine::log::SetSink([](engine::log::Level, std::string_view) {});
        engine::Prefs::OpenInMemory();
        engine::Random::Seed(seed);
        inTank_.reserve(128);
        assets_.LoadAll(BELT_BENCH_ASSETS_DIR);
        content_ = std::make_unique<game::scene::GameContent>(
            assets_.MainLevels().GetLevelData(0)->GetBlockSetting());
        scene_ = std::make_unique<game::scene::GameScene>(assets_, *content_);
        bot_ = std::make_unique<game::scene::AutoplayBot>(*scene_);
        game::LevelLoader::OnLoadLevelData.Add(LoadListener());
        scene_->Start();
    }
    ~BotPlay() {
        game::LevelLoader::OnLoadLevelData.Remove(LoadListener());
        bot_.reset();
        scene_.reset();
        game::ProcessStateReset::ResetAll();
        engine::log::SetSink(nullptr);
    }
    BotPlay(const BotPlay&) = delete;
    BotPlay& operator=(const BotPlay&) = delete;

    // One frame of 1/60 s, the bot's thinking included; counts what it allocated.
    void Frame() {
        loaded_ = false;
        const std::uint64_t before = gAllocations;
        bot_->Think();
        scene_->Scene().Frame(1.0f / 60.0f);
        const std::uint64_t made = gAllocations - before;
        ++frames;
        allocations += made;
        if (loaded_) {
            ++loadFrames;
        } else {
            playAllocations += made;
        }
    }
    // Tank ingredients now, how many of them are awake, and how long each took from coming into
    // its tank to its first sleep there.
    void CountTankBodies() {
        ++tankFrame_;
        for (const auto& ref : game::SpawningManager::Instance()->GetItemList()) {
            const game::Item* item = ref.Get();
            if (item == nullptr || !item->inTank || !item->Object().ActiveInHierarchy()) continue;
            ++tankBodies;
            const bool asleep = item->rb->IsSleeping();
            if (!asleep) ++awakeTankBodies;
            auto at = std::find_if(inTank_.begin(), inTank_.end(),
                                   [item](const InTank& t) { return t.item == item; });
            if (at == inTank_.end()) at = inTank_.insert(inTank_.end(), InTank{item, 0, false, 0});
            at->seen = tankFrame_;
            if (at->slept) continue;
            ++at->frames;
            if (!asleep) continue;
            at->slept = true;
            ++settled;
            settleFrames += at->frames;
            settleFramesMax = std::max(settleFramesMax, at->frames);
        }
        // Gone back to the pool: a later throw of the same ingredient is another landing.
        std::erase_if(inTank_, [this](const InTank& t) { return t.seen != tankFrame_; });
    }
    // What the physics steps of the last frame worked on.
    void CountPhysics() {
        const engine::PhysicsWorld& world = Physics();
        if (world.StepCount() == lastStep_) return;
        lastStep_ = world.StepCount();
        const engine::PhysicsCounters c = world.Counters();
        ++steps;
        entries += c.entries;
        pairsTested += c.pairsTested;
        exactTests += c.exactTests;
        awakeBodies += c.awakeBodies;
    }
    void ResetCounts() {
        frames = loadFrames = allocations = playAllocations = tankBodies = awakeTankBodies = 0;
        settled = settleFrames = settleFramesMax = 0;
        steps = entries = pairsTested = exactTests = awakeBodies = 0;
    }

    game::scene::AutoplayBot& Bot() { return *bot_; }
    const engine::PhysicsWorld& Physics() const {
        return *engine::PhysicsWorld::Of(scene_->Scene());
    }
    engine::PhysicsWorld& Physics() { return *engine::PhysicsWorld::Of(scene_->Scene()); }
    engine::Scene& Scene() { return scene_->Scene(); }

    // Counts since the last ResetCounts.
    std::uint64_t frames = 0;
    std::uint64_t loadFrames = 0;  // frames in which a level loaded
    std::uint64_t allocations = 0;
    std::uint64_t playAllocations = 0;  // in the other frames
    std::uint64_t tankBodies = 0;
    std::uint64_t awakeTankBodies = 0;
    // Ingredients that came into a tank and fell asleep there, and the frames that took.
    std::uint64_t settled = 0;
    std::uint64_t settleFrames = 0;
    std::uint64_t settleFramesMax = 0;
    // Sums over the physics steps counted by CountPhysics (the last step of a frame).
    std::uint64_t steps = 0;
    std::uint64_t entries = 0;
    std::uint64_t pairsTested = 0;
    std::uint64_t exactTests = 0;
    std::uint64_t awakeBodies = 0;

private:
    void OnLoad(game::LevelData*) { loaded_ = true; }
    engine::Callback<void(game::LevelData*)> LoadListener() {
        return engine::Callback<void(game::LevelData*)>::Bind<&BotPlay::OnLoad>(this);
    }

    game::content::AssetDatabase assets_;
    std::unique_ptr<game::scene::GameContent> content_;
    std::unique_ptr<game::scene::GameScene> scene_;
    std::unique_ptr<game::scene::AutoplayBot> bot_;
    bool loaded_ = false;
    long long lastStep_ = 0;
    struct InTank {
        const game::Item* item;
        std::uint64_t frames;  // counted while it had not slept yet
        bool slept;
        std::uint64_t seen;  // the last count it was in a tank at
    };
    std::vector<InTank> inTank_;
    std::uint64_t tankFrame_ = 0;
};

}  // namespace bench
