/*
 * Plays single levels with a bot in a freshly built game scene and reports how each run went. The
 * constructor makes the content shared by the runs; Play sets up process-wide state (preferences,
 * analytics, random numbers), runs the scene, then resets it. Because that state is global, two
 * runs must not overlap in one process.
 */
#include "game/sim/play_test.h"

#include "engine/prefs/prefs.h"
#include "engine/random/random.h"
#include "engine/services/analytics.h"
#include "game/content/asset_database.h"
#include "game/flow/level_data.h"
#include "game/flow/process_state.h"
#include "game/scene/autoplay_bot.h"
#include "game/scene/game_content.h"
#include "game/scene/game_scene.h"

#include <fmt/format.h>

#include <stdexcept>

namespace game::sim {

namespace {
// Each step can be undone, so different inputs always give different outputs.
std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}
}  // namespace

std::uint64_t RunSeed(std::uint64_t seed, int levelIndex, int run) {
    std::uint64_t x = SplitMix(seed);
    // Level and run are mixed in separate rounds; a single xor would give level 1, run 2 the same
    // seed as level 2, run 1. With seed and level fixed, no two runs share a result.
    x = SplitMix(x ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(levelIndex)));
    return SplitMix(x ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(run)));
}

PlayTest::PlayTest(content::AssetDatabase& assets, const scene::BotSkill& skill)
    : assets_(assets), skill_(skill) {
    const LevelData* first = assets_.MainLevels().GetLevelData(0);
    if (first == nullptr || first->GetBlockSetting() == nullptr)
        throw std::runtime_error("the level list has no playable level with belt settings");
    // Built once from the first level's belt settings, whichever level is played later.
    content_ = std::make_unique<scene::GameContent>(first->GetBlockSetting());
}

PlayTest::~PlayTest() = default;

RunResult PlayTest::Play(int levelIndex, std::uint64_t seed) {
    LevelData* level = assets_.MainLevels().GetLevelData(levelIndex);
    if (level == nullptr)
        throw std::runtime_error(fmt::format("no level at index {} of the level list", levelIndex));
    engine::Prefs::OpenInMemory();
    // This is how the wanted level reaches the game, so it must follow the opening of the store
    // and precede the scene.
    engine::Prefs::SetInt("LastLoadedLevelIndex", levelIndex);
    engine::services::Analytics::SetBackend(nullptr);
    engine::Random::Seed(seed);

    RunResult run;
    bool reported = false;
    int loadedIndex = -1;
    {
        scene::GameScene game(assets_, *content_);
        scene::AutoplayBot bot(game, skill_);
        game.Start();
        const auto outcome = bot.Play(1, [&](const scene::LevelResult& r) {
            reported = true;
            loadedIndex = r.index;
            run.won = r.won;
            run.movesLeft = r.movesLeft;
            run.links = r.links;
            run.linkedIngredients = r.linkedIngredients;
            run.gameSeconds = r.gameSeconds;
        });
        run.stalled = outcome == scene::AutoplayBot::Outcome::Stalled;
    }
    // The bot and then the scene were destroyed at the end of the block above, so nothing of
    // theirs still uses the state reset here.
    ProcessStateReset::ResetAll();
    engine::Prefs::OpenInMemory();
    // Checked after the reset, so the exception does not leave this run's state behind.
    if (reported && loadedIndex != levelIndex)
        throw std::runtime_error(
            fmt::format("asked for level {} ('{}') but the game played level {}", levelIndex,
                        level->Name(), loadedIndex));
    // A run that ended without a result counts as stalled, so its default values are not taken for
    // a loss.
    if (!reported && !run.stalled) run.stalled = true;
    return run;
}

}  // namespace game::sim
