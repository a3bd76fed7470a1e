/*
 * Checks the command that plays levels many times and reports figures for them, and the chart
 * drawn from those figures. Simulate runs the command in this process and keeps standard output
 * apart from the error stream, because results belong on the first, progress, timing and errors on
 * the second. Small gives the options that tests then adjust, and BarsOf reads a chart back
 * through an XML parser, so charts are judged by their elements and not by their text. PlotSvg is
 * also called directly with made-up reports, which needs no simulation.
 */
#include "app/commands.h"

#include "game/sim/simulation_report.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string errors;
};

// Swaps the buffers of both streams for the length of the call and puts them back before the text
// is read, so later test output is not swallowed.
Outcome Simulate(const SimulateOptions& options) {
    std::ostringstream out;
    std::ostringstream err;
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
    Outcome run;
    run.status = RunSimulate(options);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    run.out = out.str();
    run.errors = err.str();
    return run;
}

// The base for the tests: two levels with 3 runs each, few enough to play quickly, and a fixed
// seed so that results can be repeated.
SimulateOptions Small() {
    SimulateOptions o;
    o.assets = BELT_TEST_DATA_DIR "/play";
    o.runs = 3;
    o.seed = 9;
    return o;
}

struct Bar {
    std::string level;
    std::string fill;
};

// The bars of a chart, in document order; fails the test when the text is not well-formed XML.
std::vector<Bar> BarsOf(const std::string& svg, int* bands = nullptr) {
    std::vector<Bar> bars;
    // The parser may not fetch anything over the network and prints no messages of its own; a
    // failure is reported below together with the text.
    xmlDocPtr doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "chart.svg", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) {
        ADD_FAILURE() << "the chart is not well-formed XML:\n" << svg;
        return bars;
    }
    const xmlNode* root = xmlDocGetRootElement(doc);
    EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "svg");
    const auto attribute = [](const xmlNode* n, const char* name) {
        // xmlGetProp returns a copy that the caller must free, or null when the attribute is
        // missing, which becomes an empty string here.
        xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
        std::string s = v != nullptr ? reinterpret_cast<const char*>(v) : "";
        xmlFree(v);
        return s;
    };
    if (bands != nullptr) *bands = 0;
    // Looks only at direct children of the root, so a bar nested inside a group would not be
    // found.
    for (const xmlNode* n = root->children; n != nullptr; n = n->next) {
        // Line breaks between elements are nodes as well, and are passed over here with every
        // element that is not a rect.
        if (n->type != XML_ELEMENT_NODE ||
            std::string(reinterpret_cast<const char*>(n->name)) != "rect")
            continue;
        if (attribute(n, "class") == "bar")
            bars.push_back({attribute(n, "data-level"), attribute(n, "fill")});
        if (attribute(n, "class") == "band" && bands != nullptr) ++*bands;
    }
    // Frees the whole tree. The bars hold their own strings, so they stay valid.
    xmlFreeDoc(doc);
    return bars;
}

class SimulateCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("belt-simulate-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(SimulateCommandTest, OutputIsTheSameWithOneWorkerOrThree) {
    // Both formats are checked, as each is written in its own way and either could let the order
    // in which workers finish show through.
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "json" : "table");
        SimulateOptions options = Small();
        options.json = json;
        options.jobs = 1;
        const Outcome one = Simulate(options);
        options.jobs = 3;
        const Outcome three = Simulate(options);
        ASSERT_EQ(one.status, 0) << one.errors;
        ASSERT_EQ(three.status, 0) << three.errors;
        // Equal text means that neither the number of workers nor their timing reaches the
        // results. The elapsed time is therefore printed on the error stream.
        EXPECT_EQ(one.out, three.out);
        EXPECT_EQ(three.errors.find("simulate: levels"), std::string::npos)
            << "progress is shown only on a terminal:\n"
            << three.errors;
        // 3 runs of each of the 2 levels make 6.
        EXPECT_NE(three.errors.find("simulated 6 runs of 2 levels in "), std::string::npos)
            << three.errors;
        EXPECT_NE(one.out.find("PlayShort"), std::string::npos) << one.out;
        EXPECT_NE(one.out.find("PlayLong"), std::string::npos) << one.out;
    }
}

TEST_F(SimulateCommandTest, JsonSummaryNamesEachLevelsFileMovesAndFigures) {
    SimulateOptions options = Small();
    options.json = true;
    // Mixes the two ways to ask for a level, by name and by index, with a space after the comma.
    // Index 0 is PlayShort.
    options.levels = "PlayLong, 0";
    const Outcome run = Simulate(options);
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto summary = nlohmann::json::parse(run.out);
    EXPECT_EQ(summary["runs"], 3);
    EXPECT_EQ(summary["seed"], 9);
    EXPECT_EQ(summary["skill"], "careful");
    const auto& levels = summary["levels"];
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels.begin().key(), "PlayLong") << "levels keep the order they were asked in";
    const auto& s = levels["PlayShort"];
    EXPECT_EQ(s["file"], "levels/play_short.toml");
    EXPECT_EQ(s["moves"], 3);
    EXPECT_EQ(s["index"], 0);
    // This level has no difficulty, and the summary says so with null.
    EXPECT_TRUE(s["difficulty"].is_null());
    EXPECT_EQ(s["runs"], 3);
    const double rate = s["win_rate"];
    // The tolerance leaves room for a rate rounded to four places: 2 wins in 3 runs may appear as
    // 0.6667.
    EXPECT_NEAR(rate, s["wins"].get<int>() / 3.0, 1e-4);
    // The low and high figures must enclose the rate, also at its ends, where 0 or 3 of the 3 runs
    // are won.
    EXPECT_LE(s["win_rate_low"].get<double>(), rate);
    EXPECT_GE(s["win_rate_high"].get<double>(), rate);
    EXPECT_GT(s["game_seconds_median"].get<double>(), 0.0);
    EXPECT_GE(s["ingredients_per_move"].get<double>(), 2.0)
        << "a link is at least the level's minimum of 2";
    // Moves left are counted over won runs, so without a win there is no median and the field is
    // null.
    if (s["wins"] == 0) {
        EXPECT_TRUE(s["moves_left_median"].is_null());
    } else {
        EXPECT_LE(s["moves_left_p10"].get<double>(), s["moves_left_median"].get<double>());
    }
}

TEST_F(SimulateCommandTest, PlotHoldsOneBarPerLevelInListOrder) {
    SimulateOptions options = Small();
    options.runs = 2;
    options.plot = (dir / "chart.svg").string();
    const Outcome run = Simulate(options);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::ifstream in(options.plot);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int bands = 0;
    const auto bars = BarsOf(svg, &bands);
    // No levels were chosen, so both levels of the list are drawn, in the order of the list.
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].level, "PlayShort");
    EXPECT_EQ(bars[1].level, "PlayLong");
    EXPECT_EQ(bands, 3);
}

TEST(PlotSvg, ColoursBarsByDifficultyAndLeavesFailedLevelsOut) {
    // Four made-up reports: an Easy level, a Hard one that failed, one without a difficulty and a
    // Hard one that worked. Three bars must remain, in the same order.
    std::vector<game::sim::LevelReport> reports(4);
    reports[0].name = "Level01_Easy";
    reports[0].difficulty = "Easy";
    reports[0].figures.winRate = 0.95;
    reports[1].name = "Broken_Hard";
    reports[1].difficulty = "Hard";
    // An entry here is what marks a level as failed. It has no figures to draw, although its
    // difficulty is set.
    reports[1].failures = {"runs 0 to 9: its worker process was killed by signal 11"};
    reports[2].name = "Tom & \"Jerry\" <3";
    // A rate of 0 is a real result, so this level still gets a bar, unlike the failed one.
    reports[2].figures.winRate = 0.0;
    reports[3].name = "Level03_Hard";
    reports[3].difficulty = "Hard";
    reports[3].figures.winRate = 1.0;
    // The title holds markup characters as well; unescaped, they would break the document and
    // BarsOf would fail the test.
    const auto bars = BarsOf(game::sim::PlotSvg(reports, "a <title> & more"));
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].level, "Level01_Easy");
    EXPECT_EQ(bars[1].level, "Tom & \"Jerry\" <3")
        << "names are escaped, and read back as they were";
    EXPECT_EQ(bars[2].level, "Level03_Hard");
    EXPECT_NE(bars[0].fill, bars[2].fill);
    EXPECT_NE(bars[1].fill, bars[0].fill);
    // The three bars differ in pairs, so a level without a difficulty has a colour of its own and
    // does not borrow that of Easy or Hard.
    EXPECT_NE(bars[1].fill, bars[2].fill);
}

TEST_F(SimulateCommandTest, BadArgumentsExitWithTwoAndSayWhy) {
    struct Case {
        const char* name;
        std::string assets;
        std::string levels;
        std::string skill;
        const char* message;
    };
    // The message column holds the part of the error that tells the user what to correct. The list
    // has two levels, 0 and 1, so index 2 is the first one past its end.
    const Case cases[] = {
        {"unknown level", BELT_TEST_DATA_DIR "/play", "PlayShort,PlayMedium", "careful",
         "PlayMedium"},
        {"index past the list", BELT_TEST_DATA_DIR "/play", "2", "careful", "no level 2"},
        {"negative index", BELT_TEST_DATA_DIR "/play", "-1", "careful", "-1"},
        {"empty entry", BELT_TEST_DATA_DIR "/play", "0,,1", "careful", "empty entry"},
        {"unknown skill", BELT_TEST_DATA_DIR "/play", "all", "sloppy", "sloppy"},
        {"bad skill value", BELT_TEST_DATA_DIR "/play", "all", "careless,blunder=7", "blunder"},
        {"missing folder", (fs::temp_directory_path() / "belt-simulate-nowhere").string(), "all",
         "careful", "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulateOptions options = Small();
        options.assets = c.assets;
        options.levels = c.levels;
        options.skill = c.skill;
        const Outcome run = Simulate(options);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // Arguments are refused before anything is printed, so a program that reads standard
        // output never gets half a result.
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

TEST_F(SimulateCommandTest, AWorkerThatCrashesIsReportedAndTheRestIsShown) {
    SimulateOptions options = Small();
    options.jobs = 2;
    // Runs before a game of the given level and ends the process it is in. Here that is a worker;
    // in the test's own process the abort would end the test program as well.
    options.beforeRunForTests = [](int level) {
        if (level == 1) std::abort();
    };
    const Outcome run = Simulate(options);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("error: level 1 PlayLong: runs "), std::string::npos) << run.errors;
    // std::abort raises SIGABRT, which is signal 6 on Linux.
    EXPECT_NE(run.errors.find("killed by signal 6"), std::string::npos) << run.errors;
    EXPECT_NE(run.out.find("PlayShort"), std::string::npos) << run.out;
    // The crashed level appears only among the errors. Figures from runs that did finish would
    // otherwise pass for a full result.
    EXPECT_EQ(run.out.find("PlayLong"), std::string::npos) << run.out;
}

TEST_F(SimulateCommandTest, AChartThatCannotBeWrittenFailsTheRunAndNamesTheFile) {
    SimulateOptions options = Small();
    options.runs = 1;
    options.levels = "0";
    // The folder in between does not exist, so the chart file cannot be created.
    options.plot = (dir / "no-such-folder" / "chart.svg").string();
    const Outcome run = Simulate(options);
    // Status 1 and not 2: the arguments were accepted and the games played, and only the writing
    // failed.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(options.plot), std::string::npos) << run.errors;
    EXPECT_FALSE(run.out.empty()) << "the figures are still printed";
}

}  // namespace
}  // namespace app
