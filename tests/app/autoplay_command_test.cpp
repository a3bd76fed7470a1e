/*
 * Runs the autoplay command inside the test process and checks its status, printed lines, error
 * text and the files it leaves. The fixture gives each test an emptied temporary folder, Options
 * points the preferences and analytics files into it with a fixed seed, and Play captures both
 * output streams in an Outcome. Finished runs are expected to return 0, and runs refused for their
 * paths 2. The tests share process-wide state, namely the standard streams, the preferences and
 * the environment, so what they change there has to be put back.
 */
#include "app/commands.h"

#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    // Starts at a value that none of the tests expect, until Play stores the real status.
    int status = -1;
    std::vector<std::string> lines;
    std::string errors;
};

class AutoplayCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name is part of the folder, so two tests of this fixture don't share
        // files.
        dir = fs::temp_directory_path() /
              ("belt-autoplay-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, since old preferences would change
        // the level a run starts at.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The name picks the preferences and analytics files: different names give runs separate
    // saves, while reusing a name makes a later run see the earlier one's files.
    AutoplayOptions Options(const std::string& name, int levels) const {
        AutoplayOptions o;
        o.assets = BELT_TEST_DATA_DIR "/play";
        o.prefs = (dir / (name + ".db")).string();
        o.analytics = (dir / (name + ".jsonl")).string();
        o.levels = levels;
        o.seed = 7;
        return o;
    }

    static Outcome Play(const AutoplayOptions& options) {
        std::ostringstream out;
        std::ostringstream err;
        // The command prints to the global streams, so their buffers are swapped for local ones
        // during the run. They are swapped back before the local streams are destroyed, or
        // std::cout and std::cerr would be left pointing at dead buffers.
        std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
        std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
        Outcome run;
        run.status = RunAutoplay(options);
        std::cout.rdbuf(oldOut);
        std::cerr.rdbuf(oldErr);
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) run.lines.push_back(line);
        run.errors = err.str();
        return run;
    }

    // A file that can't be opened gives an empty list, which the callers notice through their size
    // checks.
    static std::vector<std::string> ReadLines(const fs::path& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path dir;
};

TEST_F(AutoplayCommandTest, ThePlayIsReproducibleAndEachFinishedLevelIsReported) {
    const Outcome first = Play(Options("first", 3));
    // A second name gives this run fresh preferences; with the first run's file it could resume at
    // a later level.
    const Outcome second = Play(Options("second", 3));
    ASSERT_EQ(first.status, 0) << first.errors;
    // Three level lines and one closing summary. The check is fatal because the lines are indexed
    // below.
    ASSERT_EQ(first.lines.size(), 4u) << first.errors;

    // regex_match needs the whole line to fit, for example "level 0 PlayShort won moves_left=3
    // links=5 game_seconds=12.34".
    const std::regex level(R"(level \d+ Play(Short|Long) (won|lost) moves_left=\d+ links=\d+ game_seconds=\d+\.\d\d)");
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(std::regex_match(first.lines[i], level)) << first.lines[i];
    EXPECT_TRUE(first.lines[0].starts_with("level 0 PlayShort ")) << "a first launch starts at the first level";
    std::smatch summary;
    ASSERT_TRUE(std::regex_match(first.lines[3], summary,
                                 std::regex(R"(played 3 won (\d) lost (\d) wall_seconds=\d+\.\d{3})")))
        << first.lines[3];
    // Which levels are won is left open; the two counts only have to add up to the three played.
    EXPECT_EQ(std::stoi(summary[1]) + std::stoi(summary[2]), 3);

    // The same seed, assets and (fresh) preferences give the same lines; only the wall time differs.
    ASSERT_EQ(second.lines.size(), first.lines.size());
    // Stops before the summary line, whose wall time may differ between runs.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(second.lines[i], first.lines[i]);

    const auto reports = ReadLines(dir / "first.jsonl");
    ASSERT_EQ(reports.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto report = nlohmann::json::parse(reports[i]);
        EXPECT_EQ(report["event"], "level_finished");
        // The analytics reports come in the order of the printed lines, so report i must agree
        // with line i on the result.
        EXPECT_EQ(report["completed"].get<bool>(), first.lines[i].find(" won ") != std::string::npos)
            << first.lines[i];
    }
}

TEST_F(AutoplayCommandTest, JsonLinesCarryTheSameFields) {
    AutoplayOptions options = Options("json", 1);
    options.json = true;
    const Outcome run = Play(options);
    ASSERT_EQ(run.status, 0) << run.errors;
    // One level object and one summary object, each on a line of its own so that it parses alone.
    ASSERT_EQ(run.lines.size(), 2u);
    const auto level = nlohmann::json::parse(run.lines[0]);
    EXPECT_EQ(level["level"], 0);
    EXPECT_EQ(level["name"], "PlayShort");
    EXPECT_TRUE(level["result"] == "won" || level["result"] == "lost");
    EXPECT_TRUE(level["moves_left"].is_number_integer());
    EXPECT_GE(level["links"].get<int>(), 1);
    EXPECT_GT(level["game_seconds"].get<double>(), 0.0);
    const auto summary = nlohmann::json::parse(run.lines[1]);
    EXPECT_EQ(summary["played"], 1);
    EXPECT_EQ(summary["won"].get<int>() + summary["lost"].get<int>(), 1);
    EXPECT_TRUE(summary["wall_seconds"].is_number());
}

TEST_F(AutoplayCommandTest, ResumesTheLevelPlayedLastAsStoredInThePreferences) {
    const AutoplayOptions options = Options("resume", 1);
    // Writes the preferences an earlier session would have left, then closes them before the
    // command opens the same file. Index 1 is PlayLong, so a run that ignored the stored values
    // would show up by starting at PlayShort.
    ASSERT_TRUE(engine::Prefs::Open(*options.prefs));
    engine::Prefs::SetInt("LastLoadedLevelIndex", 1);
    engine::Prefs::SetInt("GlobalLevelIndex", 1);
    engine::Prefs::SetInt("ProgressionData_PlayShort__Unlocked", 1);
    engine::Prefs::SetInt("ProgressionData_PlayLong__Unlocked", 1);
    engine::Prefs::Close();

    const Outcome run = Play(options);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_FALSE(run.lines.empty());
    EXPECT_TRUE(run.lines[0].starts_with("level 1 PlayLong ")) << run.lines[0];
}

TEST_F(AutoplayCommandTest, WinningTheLastLevelOfTheListEndsTheRun) {
    // A list of the one level the bot wins: continue after it has nothing to load.
    fs::copy(BELT_TEST_DATA_DIR "/play", dir / "assets", fs::copy_options::recursive);
    // Replaces the copied list. The temporary stream is closed at the end of this statement, so
    // the file is complete before the run reads it.
    std::ofstream(dir / "assets" / "level_list.toml") << "name = \"PlayLevels\"\nlevels = [\"PlayShort\"]\n";
    // Asks for three levels although the list holds one, so the run has to end early, still with
    // status 0.
    AutoplayOptions options = Options("last", 3);
    options.assets = (dir / "assets").string();
    const Outcome run = Play(options);
    EXPECT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_TRUE(run.lines[0].starts_with("level 0 PlayShort won ")) << run.lines[0];
    EXPECT_TRUE(run.lines[1].starts_with("played 1 won 1 lost 0 ")) << run.lines[1];
    EXPECT_NE(run.errors.find("no level follows"), std::string::npos) << run.errors;
}

TEST_F(AutoplayCommandTest, UnusableAssetsExitWithTwoAndSayWhy) {
    struct Case {
        const char* name;
        std::string assets;
        const char* message;
    };
    // This folder exists but holds no level list, while "nowhere" is never created; the two cases
    // therefore fail with different messages.
    fs::create_directories(dir / "empty");
    const Case cases[] = {
        {"missing folder", (dir / "nowhere").string(), "does not exist"},
        {"no level list", (dir / "empty").string(), "no playable level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoplayOptions options = Options("bad", 1);
        options.assets = c.assets;
        const Outcome run = Play(options);
        EXPECT_EQ(run.status, 2);
        // The error has to name the folder as well as the reason.
        EXPECT_NE(run.errors.find(c.assets), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_TRUE(run.lines.empty());
        EXPECT_FALSE(fs::exists(*options.prefs))
            << "nothing is written for a run that cannot start";
    }
}

TEST_F(AutoplayCommandTest, AnEmptyPathIsRefusedAndThePlayersOwnFilesAreNotTouched) {
    // A script whose variable is unset passes "": that must not fall back to the real save.
    const fs::path home = dir / "data-home";
    const char* oldHome = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards oldHome is only
    // compared with null.
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    // The folder is not created here, so if it exists after a run, something was written to the
    // default place.
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    struct Case {
        const char* option;
        void (*clear)(AutoplayOptions&);
    };
    // Each entry empties one path and leaves the other two valid, so the error must name exactly
    // that option.
    const Case cases[] = {
        {"--prefs", [](AutoplayOptions& o) { o.prefs = ""; }},
        {"--analytics", [](AutoplayOptions& o) { o.analytics = ""; }},
        {"--assets", [](AutoplayOptions& o) { o.assets = ""; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        AutoplayOptions options = Options("empty", 1);
        c.clear(options);
        const Outcome run = Play(options);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find(std::string("error: ") + c.option + " is empty"),
                  std::string::npos)
            << run.errors;
        EXPECT_TRUE(run.lines.empty());
        EXPECT_FALSE(fs::exists(home)) << "nothing is written at the default place";
        EXPECT_FALSE(fs::exists(dir / "empty.db"));
        EXPECT_FALSE(fs::exists(dir / "empty.jsonl"));
    }
    // A variable that was unset before is removed again rather than set to "", which getenv would
    // report as present.
    if (oldHome != nullptr) {
        setenv("XDG_DATA_HOME", savedHome.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

// Browsing starts at Home and plays the one level picked from the list; its progress is kept.
TEST_F(AutoplayCommandTest, BrowseWalksTheHomeScreenAndPlaysOneLevelFromTheList) {
    // Ten levels are allowed, yet browsing is expected to stop after one, as the summary's "played
    // 1" shows.
    AutoplayOptions options = Options("browse", 10);
    options.browse = true;
    const Outcome run = Play(options);
    ASSERT_EQ(run.status, 0) << run.errors;
    // Also guards the access to the second last line below; the last line is the summary.
    ASSERT_GE(run.lines.size(), 10u);
    EXPECT_EQ(run.lines.front(), "browse: opened the level list");
    EXPECT_EQ(run.lines[run.lines.size() - 2], "browse: back at the level list");
    const std::regex played(R"(browse: played level 0: (won|lost))");
    // Counts matches instead of fixing a position, so other browse steps may be printed around the
    // one played level.
    EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(),
                            [&](const std::string& l) { return std::regex_match(l, played); }),
              1);
    EXPECT_TRUE(run.lines.back().starts_with("played 1 ")) << run.lines.back();
    // Read before the second run, which is given the same analytics path.
    EXPECT_EQ(ReadLines(dir / "browse.jsonl").size(), 1u) << "one finished level reported";

    // This run reuses the preferences left by the first one, so only its opening step is compared
    // and not its results.
    options.json = true;
    const Outcome json = Play(options);
    ASSERT_EQ(json.status, 0) << json.errors;
    EXPECT_EQ(nlohmann::json::parse(json.lines.front())["step"], "opened the level list");
}

}  // namespace
}  // namespace app
