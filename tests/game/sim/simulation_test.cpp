/*
 * Checks that Simulate spreads the runs of several levels over worker processes and puts each
 * result back in its place. A run's seed depends on the base seed, the level and the run number,
 * so the outcome must not depend on how many workers share the work. Most tests replace the bot
 * with a cheap function of the seed, which lets them recompute every expected result; one lets the
 * bot play. Others make a run abort or throw and check that the damage stays with its level.
 * DifficultyOf is tested separately at the end.
 */
#include "game/sim/simulation.h"

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/content/asset_database.h"
#include "game/sim/play_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>

namespace game::sim {
namespace {

// Loads the two play levels afresh for each test; preferences are kept in memory, so no test
// depends on stored ones.
class SimulationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        const auto errors = assets.LoadAll(BELT_TEST_DATA_DIR "/play");
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        ASSERT_EQ(assets.MainLevels().Count(), 2);
    }

    // A stand-in player whose result is read off the run's seed, so every run is told apart.
    static RunResult FromSeed(int, std::uint64_t seed) {
        RunResult r;
        r.won = seed % 3 != 0;
        r.movesLeft = static_cast<int>(seed % 7);
        r.links = 1 + static_cast<int>(seed % 5);
        r.linkedIngredients = 2 * r.links;
        // Dividing by 8 gives a fraction that a double holds exactly, which makes the exact
        // comparison of seconds meaningful.
        r.gameSeconds = static_cast<double>(seed % 1000) / 8.0;
        return r;
    }

    content::AssetDatabase assets;
};

// 30 levels times 50 runs must give 1500 different seeds. Swapping level and run must change the
// seed too, which a plain sum of the two would not do.
TEST_F(SimulationTest, RunSeedsDifferByLevelAndRunAndNeverByAnythingElse) {
    std::set<std::uint64_t> seeds;
    for (int level = 0; level < 30; ++level)
        for (int run = 0; run < 50; ++run) seeds.insert(RunSeed(1, level, run));
    EXPECT_EQ(seeds.size(), 1500u);
    EXPECT_EQ(RunSeed(1, 3, 4), RunSeed(1, 3, 4));
    EXPECT_NE(RunSeed(1, 3, 4), RunSeed(2, 3, 4));
    EXPECT_NE(RunSeed(1, 3, 4), RunSeed(1, 4, 3));
}

// The levels are asked for in reverse, so the reports must follow the order of the request and not
// the level index. The worker counts cover one, several, and more than the 14 runs there are.
TEST_F(SimulationTest, EveryRunLandsInItsPlaceWhateverTheNumberOfWorkers) {
    SimulationOptions options;
    options.levels = {1, 0};
    options.runs = 7;
    options.seed = 42;
    options.play = FromSeed;
    for (const int jobs : {1, 3, 16}) {
        SCOPED_TRACE(jobs);
        options.jobs = jobs;
        int lastRunsDone = 0;
        // Set again for each worker count, because it refers to a counter that lives for one pass
        // of the loop. The counter is checked afterwards in this process, so progress has to be
        // reported here and not inside a worker.
        options.onProgress = [&](const SimulationProgress& p) {
            EXPECT_GE(p.runsDone, lastRunsDone);
            lastRunsDone = p.runsDone;
        };
        const auto reports = Simulate(assets, options);
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(lastRunsDone, 14);
        EXPECT_EQ(reports[0].index, 1);
        EXPECT_EQ(reports[0].name, "PlayLong");
        EXPECT_EQ(reports[0].file, "levels/play_long.toml");
        EXPECT_EQ(reports[1].name, "PlayShort");
        EXPECT_EQ(reports[1].moves, 3);
        for (const LevelReport& r : reports) {
            EXPECT_TRUE(r.failures.empty());
            ASSERT_EQ(r.runs.size(), 7u);
            for (int run = 0; run < 7; ++run) {
                // The seed is built from the level's index, not from the report's position:
                // reports[0] is level 1.
                const RunResult expected = FromSeed(r.index, RunSeed(42, r.index, run));
                EXPECT_EQ(r.runs[run].won, expected.won);
                EXPECT_EQ(r.runs[run].movesLeft, expected.movesLeft);
                EXPECT_EQ(r.runs[run].links, expected.links);
                EXPECT_EQ(r.runs[run].gameSeconds, expected.gameSeconds)
                    << "the seconds come back exactly";
            }
            EXPECT_EQ(r.figures.runs, 7);
        }
    }
}

// The abort kills a worker before it can report, which the parent sees as signal 6, SIGABRT. Level
// 0 must still get all six runs.
TEST_F(SimulationTest, AWorkerThatDiesIsReportedWithItsRunsAndTheOthersFinish) {
    SimulationOptions options;
    options.levels = {0, 1};
    options.runs = 6;
    options.jobs = 2;
    options.play = FromSeed;
    options.beforeRun = [](int level, int run) {
        // This has to run inside a worker process; in the test's own process it would end the
        // whole test program.
        if (level == 1 && run == 4) std::abort();
    };
    const auto reports = Simulate(assets, options);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[0].failures.empty());
    EXPECT_EQ(reports[0].figures.runs, 6);
    ASSERT_EQ(reports[1].failures.size(), 1u);
    EXPECT_NE(reports[1].failures[0].find("killed by signal 6"), std::string::npos)
        << reports[1].failures[0];
    EXPECT_NE(reports[1].failures[0].find("runs "), std::string::npos) << reports[1].failures[0];
    // Even the runs of this level that did finish are not summarised, since figures over part of
    // the runs would look complete.
    EXPECT_EQ(reports[1].figures.runs, 0) << "a level with lost runs has no figures";
}

TEST_F(SimulationTest, AnExceptionFailsItsTaskWithItsTextAndTheWorkerCarriesOn) {
    SimulationOptions options;
    options.levels = {0, 1};
    options.runs = 3;
    // With one worker, the level after the failing one shows that the exception did not end that
    // worker.
    options.jobs = 1;
    options.play = [](int level, std::uint64_t seed) {
        if (level == 0) throw std::runtime_error("the board fell over");
        return FromSeed(level, seed);
    };
    const auto reports = Simulate(assets, options);
    // One failure per share of the runs that a worker took.
    ASSERT_FALSE(reports[0].failures.empty());
    for (const std::string& failure : reports[0].failures)
        EXPECT_NE(failure.find("the board fell over"), std::string::npos) << failure;
    EXPECT_TRUE(reports[1].failures.empty());
    EXPECT_EQ(reports[1].figures.runs, 3);
}

// No play function is set, so the bot itself plays. Each result, the game time and the log lines
// must match exactly, which requires that a run depends on nothing left over from the runs its
// worker played before.
TEST_F(SimulationTest, TheBotsPlayIsTheSameWithOneWorkerOrThree) {
    SimulationOptions options;
    options.levels = {0, 1};
    options.runs = 3;
    options.seed = 5;
    options.jobs = 1;
    const auto one = Simulate(assets, options);
    options.jobs = 3;
    const auto three = Simulate(assets, options);
    ASSERT_EQ(one.size(), 2u);
    ASSERT_EQ(three.size(), 2u);
    for (std::size_t l = 0; l < 2; ++l) {
        SCOPED_TRACE(one[l].name);
        ASSERT_TRUE(one[l].failures.empty()) << one[l].failures.front();
        ASSERT_TRUE(three[l].failures.empty()) << three[l].failures.front();
        for (std::size_t run = 0; run < 3; ++run) {
            const RunResult& a = one[l].runs[run];
            const RunResult& b = three[l].runs[run];
            // Makes sure that real games are compared: two sets of stalled or empty runs would
            // also be equal.
            EXPECT_FALSE(a.stalled);
            EXPECT_GT(a.links, 0);
            EXPECT_EQ(a.won, b.won);
            EXPECT_EQ(a.movesLeft, b.movesLeft);
            EXPECT_EQ(a.links, b.links);
            EXPECT_EQ(a.linkedIngredients, b.linkedIngredients);
            EXPECT_EQ(a.gameSeconds, b.gameSeconds);
        }
        EXPECT_EQ(one[l].logLines, three[l].logLines);
    }
}

// A known value in the file's difficulty field wins over the name. An unknown value such as
// "nightmare", or a file that does not parse, falls back to the last part of the name, so
// Level07_Medium_Easy is Easy. Case is ignored, and the result is empty when neither source gives
// a known difficulty.
TEST(DifficultyOf, ReadsTheFieldFirstThenTheNameSuffix) {
    struct Case {
        const char* name;
        const char* fileText;  // null: no file
        const char* difficulty;
    };
    const Case cases[] = {
        {"Level07_Medium", nullptr, "Medium"},
        {"Level07_hard", nullptr, "Hard"},
        {"Level07_Medium_Easy", nullptr, "Easy"},
        {"Level07", nullptr, ""},
        {"Level07_Tricky", nullptr, ""},
        {"Level07_Medium", "name = \"Level07_Medium\"\ndifficulty = \"hard\"\n", "Hard"},
        {"Level07_Medium", "name = \"Level07_Medium\"\ndifficulty = \"nightmare\"\n", "Medium"},
        {"Level07_Medium", "not toml [[[", "Medium"},
    };
    const std::string path = ::testing::TempDir() + "difficulty_of.toml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + (c.fileText ? c.fileText : ""));
        // A new level for every case, so the source file of an earlier case cannot carry over to
        // one that has none.
        LevelData level;
        level.SetName(c.name);
        if (c.fileText != nullptr) {
            // Every case reuses one path, and mode "w" empties the file first, so no text of the
            // previous case remains.
            FILE* f = std::fopen(path.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs(c.fileText, f);
            std::fclose(f);
            level.SetSourceFile(path);
        }
        EXPECT_EQ(DifficultyOf(level), c.difficulty);
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace game::sim
