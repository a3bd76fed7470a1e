// The play-testing summary kept beside the shipped assets (`assets/difficulty.json`, written by
// `belt-bistro simulate --json`) must describe the levels as they ship. A level whose move
// budget, file or place in the list changed since it was measured, a listed level that was never
// measured and a measured level that is no longer listed all mean that the figures are stale and
// the simulation has to be run again (see "Shipped levels" in docs/assets.md).
#include "game/content/asset_database.h"
#include "game/content/temp_assets.h"
#include "game/sim/simulation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::content::AssetDatabase;
using nlohmann::json;

constexpr const char* kSummaryFile = "difficulty.json";

// A missing file gives a null value and text that isn't JSON gives a discarded one, both without
// throwing. Neither is an object, so StaleEntries answers either with its single "not a simulate
// --json object" line.
json ReadSummary(const fs::path& assets) {
    std::ifstream in(assets / kSummaryFile);
    if (!in) return json();
    return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// Binary mode keeps the line endings as they are, so an edit written back by WriteText changes
// nothing but the replaced text. A file that can't be opened reads as empty.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the assets are loaded. It creates a file that doesn't exist yet, which the new-level edit needs.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Every way the summary no longer matches the loaded level list, one line each; empty when it
// matches.
std::vector<std::string> StaleEntries(const json& summary, const AssetDatabase& db) {
    std::vector<std::string> stale;
    // The order matters: each key is known to exist before it is indexed, and "runs" is known to
    // be an integer before it is converted below.
    if (!summary.is_object() || !summary.contains("levels") || !summary["levels"].is_object() ||
        !summary.contains("runs") || !summary["runs"].is_number_integer())
        return {"the summary is not a simulate --json object with \"runs\" and \"levels\""};
    const json& levels = summary["levels"];
    const int runs = summary["runs"].get<int>();
    std::set<std::string> listed;
    const auto entries = db.LevelListEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        // Recorded before the checks that skip an entry, so a level that failed to load is not
        // reported a second time as missing from the list.
        listed.insert(name);
        const game::LevelData* level = entries[i].level;
        if (level == nullptr) {
            stale.push_back(name + ": the level did not load");
            continue;
        }
        if (!levels.contains(name)) {
            stale.push_back(name + ": not in the summary");
            continue;
        }
        const json& e = levels[name];
        // An absent key reads as null, which differs from the expected values and shows up as
        // "null" in the message instead of throwing.
        const auto field = [&](const char* key) { return e.value(key, json()); };
        // Places count from 0, as in the list. Numbers in json compare by value, so the signed or
        // unsigned type behind them makes no difference.
        if (field("index") != json(i))
            stale.push_back(name + ": listed at " + std::to_string(i) + ", measured at " +
                            field("index").dump());
        // Taken relative to the asset folder and written with forward slashes, so a copy in a
        // temporary folder compares equal to the shipped one.
        const std::string file = fs::relative(level->SourceFile(), db.AssetDir()).generic_string();
        if (field("file") != json(file))
            stale.push_back(name + ": read from " + file + ", measured from " +
                            field("file").dump());
        if (field("moves") != json(level->GameMoves()))
            stale.push_back(name + ": gameMoves is " + std::to_string(level->GameMoves()) +
                            ", measured with " + field("moves").dump());
        const std::string difficulty = game::sim::DifficultyOf(*level);
        // A level without a difficulty must be recorded as null, or not at all; an empty string
        // would count as stale.
        if (field("difficulty") != (difficulty.empty() ? json() : json(difficulty)))
            stale.push_back(name + ": difficulty " + difficulty + ", measured as " +
                            field("difficulty").dump());
        const json wins = field("wins"), rate = field("win_rate");
        // The type tests come first because the conversions after them would throw on a
        // non-number. The rate may differ from wins / runs by 0.0001 to allow for rounding: 47
        // wins in 50 runs must be recorded as 0.94.
        if (field("runs") != json(runs) || !wins.is_number_integer() || !rate.is_number() ||
            std::abs(rate.get<double>() - wins.get<double>() / runs) > 1e-4)
            stale.push_back(name + ": its runs, wins and win rate do not agree with " +
                            std::to_string(runs) + " runs");
    }
    // Runs after the listed levels, so these lines come last in the result. The edit that drops a
    // level relies on that order.
    for (const auto& [name, entry] : levels.items())
        if (listed.count(name) == 0)
            stale.push_back(name + ": measured, but not in the level list");
    return stale;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += "\n  " + l;
    return text;
}

TEST(DifficultySummaryTest, TheShippedSummaryMatchesTheShippedLevels) {
    AssetDatabase db;
    ASSERT_TRUE(db.LoadAll(BELT_TEST_ASSETS_DIR).empty());
    const json summary = ReadSummary(BELT_TEST_ASSETS_DIR);
    ASSERT_FALSE(summary.is_discarded()) << "assets/difficulty.json is missing or not JSON";
    EXPECT_EQ(StaleEntries(summary, db), std::vector<std::string>())
        << "run `belt-bistro simulate --runs 50 --json > assets/difficulty.json` again:"
        << Lines(StaleEntries(summary, db));
    // Win rates depend on which bot played, so figures from another skill would be refused even if
    // they agree with the levels in all other respects.
    EXPECT_EQ(summary.value("skill", std::string()), "careful") << "measured with the default bot";
}

// The calibration the summary records: every shipped level's measured win rate lies in the band
// of the difficulty its name gives.
TEST(DifficultySummaryTest, EveryShippedLevelWasMeasuredInsideItsBand) {
    struct Band {
        const char* difficulty;
        double low;
        double high;
    };
    // Both ends are inclusive: 45 wins in 50 runs, 0.90, is still Easy. The bands leave a gap, so
    // 0.87 fits none of them.
    const Band bands[] = {{"Easy", 0.90, 1.00}, {"Medium", 0.60, 0.85}, {"Hard", 0.30, 0.60}};
    const json summary = ReadSummary(BELT_TEST_ASSETS_DIR);
    ASSERT_TRUE(summary.is_object() && summary.contains("levels"));
    // Keeps the loop below from passing on an empty or shortened summary.
    ASSERT_GE(summary["levels"].size(), 30u);
    for (const auto& [name, e] : summary["levels"].items()) {
        // The difficulty can be null, and converting null to a string would throw. Such an entry
        // becomes an empty name, matches no band and fails the assertion with the level's name.
        const std::string difficulty = e.value("difficulty", json()).is_string()
                                           ? e["difficulty"].get<std::string>()
                                           : std::string();
        const Band* band = nullptr;
        for (const Band& b : bands)
            if (difficulty == b.difficulty) band = &b;
        ASSERT_NE(band, nullptr) << name << " has no difficulty";
        // A missing rate reads as -1, which lies below each band and so fails.
        const double rate = e.value("win_rate", -1.0);
        EXPECT_GE(rate, band->low) << name;
        EXPECT_LE(rate, band->high) << name;
    }
}

void ReplaceIn(const fs::path& file, const std::string& pattern, const std::string& with);

// Each edit of the assets that leaves the summary behind, made on a copy of the shipped folder.
struct Edit {
    const char* label;
    std::function<void(const fs::path& assets)> apply;
    const char* stale;  // the start of the line StaleEntries must give
};

class StaleSummary : public testing::TestWithParam<Edit> {};

// The edit has to be made before the folder is loaded, and both the summary and the levels come
// from the edited copy. Only the first stale line is compared, since one edit can make several
// entries stale.
TEST_P(StaleSummary, IsCaught) {
    const Edit& edit = GetParam();
    test::TempAssets assets(BELT_TEST_ASSETS_DIR);
    edit.apply(assets.Dir());
    AssetDatabase db;
    ASSERT_TRUE(db.LoadAll(assets.Dir()).empty()) << "the edit keeps the assets loadable";
    const auto stale = StaleEntries(ReadSummary(assets.Dir()), db);
    ASSERT_FALSE(stale.empty());
    EXPECT_EQ(stale.front().rfind(edit.stale, 0), 0u) << Lines(stale);
}

void ReplaceIn(const fs::path& file, const std::string& pattern, const std::string& with) {
    const std::string text = ReadText(file);
    const std::string changed = std::regex_replace(text, std::regex(pattern), with,
                                                   std::regex_constants::format_first_only);
    // Catches a pattern that no longer fits the shipped files, which would otherwise leave the
    // copy unedited. The assertion returns from this function only; the calling test is marked as
    // failed but runs on.
    ASSERT_NE(changed, text) << file << " has no " << pattern;
    WriteText(file, changed);
}

// Each edit must make its own line the first one. Level30_Hard can be dropped cleanly only from
// the end of the list: levels after it would move up and be reported first. After the swap,
// Level05_Easy stands at index 3 but was measured at 4.
INSTANTIATE_TEST_SUITE_P(
    Edits, StaleSummary,
    testing::Values(
        Edit{"OneMoveMore",
             [](const fs::path& a) {
                 const fs::path file = a / "levels" / "level06_medium.toml";
                 const std::string text = ReadText(file);
                 std::smatch moves;
                 ASSERT_TRUE(std::regex_search(text, moves, std::regex("gameMoves = ([0-9]+)")));
                 ReplaceIn(file, "gameMoves = [0-9]+",
                           "gameMoves = " + std::to_string(std::stoi(moves[1].str()) + 1));
             },
             "Level06_Medium: gameMoves is "},
        Edit{"ANewLevelAtTheEnd",
             [](const fs::path& a) {
                 const std::string level = ReadText(a / "levels" / "level01_easy.toml");
                 WriteText(a / "levels" / "level99_easy.toml",
                           std::regex_replace(level, std::regex("Level01_Easy"), "Level99_Easy"));
                 // Puts the new name in front of the closing bracket. At the end of the list it
                 // leaves the index of the other levels unchanged.
                 ReplaceIn(a / "level_list.toml", "\\]\\s*$", "    \"Level99_Easy\",\n]\n");
             },
             "Level99_Easy: not in the summary"},
        Edit{"ALevelDroppedFromTheList",
             [](const fs::path& a) {
                 ReplaceIn(a / "level_list.toml", "\\s*\"Level30_Hard\",", "");
             },
             "Level30_Hard: measured, but not in the level list"},
        Edit{"TwoLevelsSwapped",
             [](const fs::path& a) {
                 ReplaceIn(a / "level_list.toml", "\"Level04_Easy\",\\s*\"Level05_Easy\",",
                           "\"Level05_Easy\",\n    \"Level04_Easy\",");
             },
             "Level05_Easy: listed at 3, measured at 4"},
        Edit{"ALevelFileRenamed",
             [](const fs::path& a) {
                 // The name inside the file stays the same, so the level still loads and only its
                 // path differs from the summary.
                 fs::rename(a / "levels" / "level02_medium.toml", a / "levels" / "second.toml");
             },
             "Level02_Medium: read from levels/second.toml"},
        Edit{"ASummaryOfFewerRuns",
             [](const fs::path& a) {
                 // Only the first match is replaced, and it has to be the total at the top level:
                 // the entries keep their own count, which then disagrees with 7.
                 ReplaceIn(a / kSummaryFile, "\"runs\":\\s*[0-9]+", "\"runs\": 7");
             },
             "Level01_Easy: its runs, wins and win rate do not agree with 7 runs"}),
    [](const testing::TestParamInfo<Edit>& info) { return std::string(info.param.label); });

}  // namespace
