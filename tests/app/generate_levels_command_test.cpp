/*
 * Runs the level generator on throwaway copies of the shipped assets and judges it by its exit
 * status, its printed lines and the bytes it leaves on disk. Generate drives the command in this
 * process with its output captured, and Snapshot reads a whole folder, so comparing two snapshots
 * shows what was written or left alone. Where the result must still be usable, the folder is
 * loaded again through the asset database and the flow reader. Tests that need other input rewrite
 * the copy first, and take their snapshot or run only after that.
 */
#include "app/commands.h"

#include "game/content/asset_database.h"
#include "game/content/flow_reader.h"
#include "game/content/level_writer.h"
#include "game/content/temp_assets.h"
#include "support/captured_output.h"

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using game::content::LevelWriter;

// The result of one run of the command. The status starts at -1, which none of the tests expects,
// so a run that never set it cannot pass.
struct Outcome {
    int status = -1;
    std::vector<std::string> lines;
    std::string errors;
};

Outcome Generate(const fs::path& assets, std::optional<std::uint64_t> seed, bool dryRun = false,
                 const std::string& flow = "") {
    GenerateLevelsOptions options;
    options.assets = assets.string();
    options.seed = seed;
    options.dryRun = dryRun;
    options.flow = flow;
    // Has to exist before the command runs and is read while it is still alive; lines printed
    // before it was made would not be caught.
    const test::CapturedOutput output;
    Outcome run;
    run.status = RunGenerateLevels(options);
    run.lines = output.OutLines();
    run.errors = output.Err();
    return run;
}

// Every file of the tree by its relative path, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // Links are kept beside regular files so that a link added or removed changes the
        // snapshot. Folders carry no bytes and are left out.
        if (!entry.is_regular_file() && !entry.is_symlink()) continue;
        files[fs::relative(entry.path(), dir).string()] =
            LevelWriter::Read(entry.path()).value_or("<unreadable>");
    }
    return files;
}

// Picks out the lines about single levels, leaving the closing summary line behind, so runs that
// end in different summaries can still be compared level by level.
std::vector<std::string> LevelLines(const Outcome& run) {
    std::vector<std::string> lines;
    for (const std::string& line : run.lines)
        if (line.starts_with("level ")) lines.push_back(line);
    return lines;
}

void ExpectLoadsCleanly(const fs::path& dir) {
    game::content::AssetDatabase db;
    const auto errors = db.LoadAll(dir);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front().ToString();
    game::content::FlowReader flows;
    const auto flowErrors = flows.LoadAll(dir, db);
    EXPECT_TRUE(flowErrors.empty()) << flowErrors.front().ToString();
}

// Turns a TOML value of whatever type into text, so that two values can be compared without a
// branch for each type.
std::string Render(const toml::node& node) {
    std::ostringstream out;
    node.visit([&](const auto& value) { out << value; });
    return out.str();
}

const fs::path kShipped = BELT_TEST_ASSETS_DIR;
constexpr const char* kFlowFile = "flows/main_levels.toml";

// Two separate copies are needed, since a run rewrites its input and a second run on the same
// folder would start from other files.
TEST(GenerateLevelsCommandTest, TheSameSeedWritesTheSameBytes) {
    test::TempAssets first(kShipped);
    test::TempAssets second(kShipped);
    const Outcome a = Generate(first.Dir(), 42);
    const Outcome b = Generate(second.Dir(), 42);
    ASSERT_EQ(a.status, 0) << a.errors;
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(Snapshot(first.Dir()), Snapshot(second.Dir()));
    // Without this check a command that wrote nothing would pass the comparison above.
    EXPECT_NE(Snapshot(first.Dir()), Snapshot(kShipped));
    ASSERT_EQ(LevelLines(a).size(), 30u);
    // The \1 must repeat the name captured before the arrow: with the shipped flow each level
    // keeps its difficulty and therefore its name. The useless field is a dash or a list of names
    // with commas, and the seed may be negative.
    const std::regex line(
        R"(level \d+ (\w+) -> \1 map=\w+ recipe=\w+ moves=\d+ useless=(-|[A-Za-z,]+) seed=-?\d+)");
    for (const std::string& l : LevelLines(a)) EXPECT_TRUE(std::regex_match(l, line)) << l;
    ExpectLoadsCleanly(first.Dir());
    // A second run on the rewritten assets works as well, and differs.
    const Outcome again = Generate(first.Dir(), 43);
    EXPECT_EQ(again.status, 0) << again.errors;
    EXPECT_NE(LevelLines(again), LevelLines(a));
}

TEST(GenerateLevelsCommandTest, DryRunPrintsTheRunAndWritesNothing) {
    test::TempAssets dry(kShipped);
    test::TempAssets real(kShipped);
    const auto before = Snapshot(dry.Dir());
    // The true asks for a dry run. The same seed is used for the real run below, so the preview
    // has to announce exactly the levels that are then written.
    const Outcome preview = Generate(dry.Dir(), 7, true);
    EXPECT_EQ(preview.status, 0) << preview.errors;
    EXPECT_EQ(Snapshot(dry.Dir()), before);
    EXPECT_EQ(preview.lines.back(), "dry run: 30 levels would be rewritten; nothing was written");
    const Outcome run = Generate(real.Dir(), 7);
    EXPECT_EQ(LevelLines(preview), LevelLines(run));
    EXPECT_EQ(run.lines.back(), "rewrote 30 level files");
}

TEST(GenerateLevelsCommandTest, KeepsEveryFieldItDoesNotGenerate) {
    test::TempAssets assets(kShipped);
    const auto before = Snapshot(assets.Dir());
    ASSERT_EQ(Generate(assets.Dir(), 3).status, 0);
    const auto after = Snapshot(assets.Dir());
    // The fields a run may change. A key that is not named here must come back with the same
    // value, so a newly generated field has to be added to this set.
    const std::set<std::string> generated = {"name",        "seed",       "map",
                                             "levelRecipe", "uselessObj", "gameMoves"};
    for (const auto& [file, text] : before) {
        // Files outside levels/ are compared byte for byte, level files field by field.
        if (!file.starts_with("levels/")) {
            EXPECT_EQ(after.at(file), text) << file;  // nothing is renamed here
            continue;
        }
        const toml::table old = toml::parse(text);
        const toml::table now = toml::parse(after.at(file));
        for (auto&& [key, node] : old) {
            if (generated.count(std::string(key.str())) != 0) continue;
            // An assertion that stops the test, because the next line dereferences the same
            // lookup.
            ASSERT_NE(now.get(key.str()), nullptr) << file << " lost " << key.str();
            EXPECT_EQ(Render(*now.get(key.str())), Render(node)) << file << " " << key.str();
        }
        // Comments and blank lines stay where they were.
        std::istringstream a(text);
        std::vector<std::string> oldComments;
        // Collects blank lines and lines that start with #, in order. Comparing the two lists
        // shows a comment that was lost, added, changed or moved past another.
        for (std::string l; std::getline(a, l);)
            if (l.empty() || l.front() == '#') oldComments.push_back(l);
        std::istringstream b(after.at(file));
        std::vector<std::string> newComments;
        for (std::string l; std::getline(b, l);)
            if (l.empty() || l.front() == '#') newComments.push_back(l);
        EXPECT_EQ(newComments, oldComments) << file;
    }
}

TEST(GenerateLevelsCommandTest, RenamedLevelsAreRenamedInTheListAndTheFlow) {
    test::TempAssets assets(kShipped);
    std::string flow = *LevelWriter::Read(assets.Path(kFlowFile));
    // The dot does not match a line break, so the replacement stays within one line. With "Hard"
    // as the only entry, every level has to come out Hard.
    flow = std::regex_replace(flow, std::regex("difficultyFlow = \\[.*\\]"),
                              "difficultyFlow = [\"Hard\"]");
    assets.Write(kFlowFile, flow);
    const Outcome run = Generate(assets.Dir(), 11);
    ASSERT_EQ(run.status, 0) << run.errors;
    // rfind with position 0 can match only at the start of the line, so a result of 0 means
    // "begins with".
    EXPECT_EQ(LevelLines(run)[0].rfind("level 0 Level01_Easy -> Level01_Hard ", 0), 0u)
        << LevelLines(run)[0];
    EXPECT_EQ(run.errors.find("warning"), std::string::npos) << run.errors;

    game::content::AssetDatabase db;
    ASSERT_TRUE(db.LoadAll(assets.Dir()).empty()) << db.Errors().front().ToString();
    ASSERT_EQ(db.MainLevels().Count(), 30);
    for (const game::LevelData* level : db.MainLevels().LevelDatas())
        EXPECT_TRUE(level->Name().ends_with("_Hard")) << level->Name();
    // A rename changes the name inside the file, not the file's own name: Level01_Hard is still
    // read from level01_easy.toml.
    EXPECT_EQ(db.FindLevel("Level01_Hard")->SourceFile(), assets.Path("levels/level01_easy.toml"));
    ExpectLoadsCleanly(assets.Dir());
    // The list file keeps its comment; only the names changed.
    EXPECT_NE(LevelWriter::Read(assets.Path("level_list.toml"))->find("# The main level list"),
              std::string::npos);
}

TEST(GenerateLevelsCommandTest, WarnsWhenARenameTakesTheNameOfAnotherLevel) {
    test::TempAssets assets(kShipped);
    std::string flow = *LevelWriter::Read(assets.Path(kFlowFile));
    // Two positions: Level01_Easy becomes Level01_Hard, which an unlisted level already has.
    flow = std::regex_replace(flow, std::regex("levelData = \\[[^\\]]*\\]"),
                              "levelData = [\"Level01_Easy\"]");
    flow = std::regex_replace(flow, std::regex("difficultyFlow = \\[.*\\]"),
                              "difficultyFlow = [\"Hard\"]");
    assets.Write(kFlowFile, flow);
    assets.Write("levels/spare.toml", "name = \"Level01_Hard\"\nmap = \"Map01_Snake\"\n"
                                      "levelRecipe = \"Recipe01_Carrots\"\nblockSetting = \"Belts\"\n");
    const Outcome run = Generate(assets.Dir(), 1);
    // A clash of names is only a warning: the run still succeeds, and the message names both
    // levels with their files.
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("warning: level \"Level01_Easy\" (" +
                              assets.Path("levels/level01_easy.toml") +
                              ") is now named \"Level01_Hard\", as level \"Level01_Hard\" (" +
                              assets.Path("levels/spare.toml") + ") is"),
              std::string::npos)
        << run.errors;
}

TEST(GenerateLevelsCommandTest, StopsAtTheLevelWithNothingToDrawAndKeepsTheOnesBefore) {
    test::TempAssets assets(kShipped);
    const auto before = Snapshot(assets.Dir());
    // The setting loads but has no recipe list, so the fault shows only when the first Medium
    // level is drawn. That is level 1; level 0 is Easy and has been written by then.
    assets.Write("difficulties/medium.toml",
                 "name = \"MediumLevels\"\ndifficulty = \"Medium\"\ndifficultyFactor = 9\n");
    const Outcome run = Generate(assets.Dir(), 5);
    // Status 1 goes with a run that stopped after it had begun; assets that cannot be used from
    // the start give 2 in UnusableAssetsChangeNothing.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("error: difficulty setting \"MediumLevels\" (" +
                              assets.Path("difficulties/medium.toml") +
                              "): its recipe list is empty, so there is no recipe for level 1 "
                              "\"Level02_Medium\""),
              std::string::npos)
        << run.errors;
    ASSERT_EQ(LevelLines(run).size(), 1u);
    const auto after = Snapshot(assets.Dir());
    EXPECT_NE(after.at("levels/level01_easy.toml"), before.at("levels/level01_easy.toml"));
    // The level that failed, levels after it and the list file must be as they were.
    for (const char* file : {"levels/level02_medium.toml", "levels/level03_hard.toml",
                             "levels/level10_hard.toml", "level_list.toml"})
        EXPECT_EQ(after.at(file), before.at(file)) << file;
}

TEST(GenerateLevelsCommandTest, UnusableAssetsChangeNothing) {
    struct Case {
        const char* label;
        const char* file;  // rewritten before the run; empty: none
        const char* text;
        const char* flow;
        const char* message;
    };
    const Case cases[] = {
        {"FactorZero", "difficulties/easy.toml",
         "name = \"EasyLevels\"\ndifficulty = \"Easy\"\n\ndifficultyFactor = 0\n", "",
         "difficulties/easy.toml:4: field \"difficultyFactor\" is 0, but must be 2 to 30"},
        {"UnknownFlow", "", "", "Nope", "error: no flow named \"Nope\""},
        {"TwoFlows", "flows/second.toml", "name = \"Second\"\n", "",
         "holds several flows (MainLevelsFlow, Second); choose one with --flow"},
    };
    for (const Case& c : cases) {
        test::TempAssets assets(kShipped);
        if (*c.file) assets.Write(c.file, c.text);
        // Taken after the case's own file is written, so that only changes made by the command
        // count.
        const auto before = Snapshot(assets.Dir());
        const Outcome run = Generate(assets.Dir(), 1, false, c.flow);
        EXPECT_EQ(run.status, 2) << c.label;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.label << run.errors;
        EXPECT_EQ(Snapshot(assets.Dir()), before) << c.label;
    }
    EXPECT_EQ(Generate("/nonexistent/belt-assets", 1).status, 2);
}

TEST(GenerateLevelsCommandTest, NeverWritesOutsideTheAssetsWhateverTheNamesHold) {
    test::TempAssets outside;
    test::TempAssets assets(kShipped);
    // A level whose name looks like a path: names never choose files, so only its own file
    // changes.
    const std::string evil = "../../" + outside.Dir().filename().string() + "/owned";
    // The name is replaced in the level file, the list and the flow alike, since the three refer
    // to each other by name.
    for (const char* file : {"levels/level01_easy.toml", "level_list.toml", kFlowFile}) {
        std::string text = *LevelWriter::Read(assets.Path(file));
        text = std::regex_replace(text, std::regex("\"Level01_Easy\""), "\"" + evil + "\"");
        assets.Write(file, text);
    }
    const Outcome run = Generate(assets.Dir(), 2);
    ASSERT_EQ(run.status, 0) << run.errors;
    // Asks the generator's own function for the new name, so the checks below look for the name
    // the run really gives.
    const std::string renamed =
        game::ProceduralLevelFlow::GeneratedName(evil, game::Difficulty::Easy);
    EXPECT_TRUE(renamed.starts_with("../../")) << renamed;
    EXPECT_TRUE(fs::is_empty(outside.Dir()));
    // Both spellings are checked, with and without the extension, as either could come from using
    // the name as a file name.
    EXPECT_FALSE(fs::exists(assets.Dir() / "levels" / renamed));
    EXPECT_FALSE(fs::exists(assets.Dir() / "levels" / (renamed + ".toml")));
    game::content::AssetDatabase db;
    db.LoadAll(assets.Dir());
    ASSERT_NE(db.FindLevel(renamed), nullptr);
    // Level 0 of the list must be the renamed level itself, which shows that list and file were
    // changed together.
    EXPECT_EQ(db.MainLevels().GetLevelData(0), db.FindLevel(renamed));

    // A level file that links outside the folder is refused, and the file it points at kept.
    outside.Write("level.toml", *LevelWriter::Read(assets.Path("levels/level03_hard.toml")));
    fs::remove(assets.Path("levels/level03_hard.toml"));
    // Takes the place of a listed level's file, so the run is bound to come to it. The target is a
    // valid level, which leaves its location as the reason to refuse it.
    fs::create_symlink(outside.Path("level.toml"), assets.Path("levels/level03_hard.toml"));
    const auto kept = LevelWriter::Read(outside.Path("level.toml"));
    const Outcome linked = Generate(assets.Dir(), 3);
    EXPECT_EQ(linked.status, 1) << linked.errors;
    EXPECT_NE(linked.errors.find("outside the asset folder"), std::string::npos) << linked.errors;
    EXPECT_EQ(LevelWriter::Read(outside.Path("level.toml")), kept);
    // The link must still be a link: replacing it with a regular file would keep the target intact
    // but change the asset folder.
    EXPECT_TRUE(fs::is_symlink(assets.Path("levels/level03_hard.toml")));
}

}  // namespace
}  // namespace app
