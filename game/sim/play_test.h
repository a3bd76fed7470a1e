#pragma once

#include "game/scene/bot_skill.h"
#include "game/sim/play_test_stats.h"

#include <cstdint>
#include <memory>

namespace game {
class LevelData;
namespace content {
class AssetDatabase;
}
namespace scene {
class GameContent;
}
}  // namespace game

namespace game::sim {

// The seed of one run: a mix of the simulation's seed, the level's index in the main list and
// the run's number, so a run plays the same whichever process plays it and whatever else is
// chosen alongside it.
std::uint64_t RunSeed(std::uint64_t seed, int levelIndex, int run);

// Plays single levels of loaded assets with the autoplay bot, each from a fresh start: new empty
// in-memory preferences that name the level as the one played last, the global generator seeded
// with the run's seed, a new game scene started as the game starts, and the bot playing until the
// level ends. The game's managers and events are process-wide: one PlayTest at a time per process,
// and nothing else playing meanwhile.
class PlayTest {
public:
    PlayTest(content::AssetDatabase& assets, const scene::BotSkill& skill);
    ~PlayTest();
    PlayTest(const PlayTest&) = delete;
    PlayTest& operator=(const PlayTest&) = delete;

    // Plays the level at `levelIndex` of the main list once. Throws std::runtime_error when the
    // game loads another level than the one asked for.
    RunResult Play(int levelIndex, std::uint64_t seed);

private:
    content::AssetDatabase& assets_;
    scene::BotSkill skill_;
    // Shared by every scene: the levels keep pointers to its ingredient settings.
    std::unique_ptr<scene::GameContent> content_;
};

}  // namespace game::sim
