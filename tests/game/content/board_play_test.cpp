/*
 * Runs small boards and level settings through both check-levels and the loader, and requires the
 * two to agree on whether the level can be played. Each PlayCase lists files to write over the
 * good tree, the exact report expected, and the shared verdict. The test writes the files,
 * compares CheckLevels' output, then loads the same folder with AssetDatabase and looks for Alpha.
 * Errors must keep the level from loading, while warnings must leave it playable.
 */
#include "game/content/asset_database.h"
#include "game/content/check_levels.h"
#include "game/content/temp_assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A small board or level of the good tree (its one listed level is Alpha, 40 ingredients at
// most, the 9 of RecipeA to gather, rows 1.5 apart, a camera over x -3..3 and z -2..8) and what
// check-levels must print about it, with `@` standing for the asset folder.
struct PlayCase {
    // Completes the test's name, so it must be unique within its suite and made of letters and
    // digits.
    const char* label;
    // Pairs of path and content, written in this order; a later entry for the same path would
    // replace an earlier one.
    std::vector<std::pair<std::string, std::string>> files;  // written over the good tree
    // The complete output, compared character by character, so the order of the messages and the
    // final line feed matter too.
    std::string expected;
    // Also the result expected from CheckLevels: true with warnings, false as soon as there is an
    // error.
    bool loads;  // whether the loader accepts Alpha, so that the game can play it
};

// Ends the first error of a refused board. In OneCellSpawner and NoBin the second error has
// neither this ending nor the "level 0 Alpha" prefix.
const std::string kRefused = " (refuses map \"MapA\" and so level \"Alpha\")";

// The good tree's Alpha with the line of `field` given a new value.
std::string AlphaWith(const std::string& field, const std::string& value) {
    // Reads the file from the good tree itself, so the other fields keep their real values and
    // only the named one changes.
    std::ifstream in(test::GoodTree() / "levels/alpha.toml");
    std::string text;
    for (std::string line; std::getline(in, line);)
        text += (line.rfind(field + " = ", 0) == 0 ? field + " = " + value : line) + "\n";
    return text;
}

std::string ZoomWith(const std::string& x, const std::string& z) {
    return "name = \"ZoomA\"\nrecipeManagerPosition = [1, -0.5, -2.5]\ncameraXMinMax = " + x +
           "\ncameraZMinMax = " + z + "\n";
}

class BoardPlay : public testing::TestWithParam<PlayCase> {};

// The same folder is judged twice, by the report and by the loader, so a rule added to only one of
// them shows up as a disagreement.
TEST_P(BoardPlay, IsJudgedAtItsPlaceAndTheLoaderAgrees) {
    const PlayCase& c = GetParam();
    test::TempAssets assets(test::GoodTree());
    // With Alpha alone on the list it is level 0 and the only level reported. The case's files
    // come afterwards and so have the last word.
    assets.Write("level_list.toml", "levels = [\"Alpha\"]\n");
    for (const auto& [file, text] : c.files) assets.Write(file, text);

    std::ostringstream out;
    const bool passed = game::content::CheckLevels(assets.Dir(), out);
    std::string expected = c.expected;
    const std::string dir = assets.Dir().string() + "/";
    // The search resumes behind the inserted folder name, so an '@' in the folder's own path is
    // not replaced again, which would never end.
    for (std::size_t at = expected.find('@'); at != std::string::npos;
         at = expected.find('@', at + dir.size()))
        expected.replace(at, 1, dir);
    EXPECT_EQ(out.str(), expected);
    EXPECT_EQ(passed, c.loads) << "warnings pass, errors fail";

    game::content::AssetDatabase db;
    // The errors are ignored here; what counts is whether Alpha survives the load.
    db.LoadAll(assets.Dir());
    EXPECT_EQ(db.FindLevel("Alpha") != nullptr, c.loads);
    // The list must agree with the lookup: a refused Alpha leaves it empty.
    EXPECT_EQ(db.MainLevels().Count(), c.loads ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BoardPlay,
    testing::Values(
        PlayCase{"OneCellSpawner",
                 {{"layouts/a.txt", "SR\n"}},
                 "error @layouts/a.txt:1: level 0 Alpha: the board has no bin ('T'), so no carrier "
                 "is ever taken off it" +
                     kRefused +
                     "\n"
                     "error @layouts/a.txt:1:1: spawner \"SR\" faces the edge of the board, so "
                     "its carriers leave the board at once and never reach a bin\n",
                 false},
        PlayCase{"SpawnerFacingTheEdge",
                 {{"layouts/a.txt", "SU,E,T\n"}},
                 "error @layouts/a.txt:1:1: level 0 Alpha: spawner \"SU\" faces the edge of the "
                 "board, so its carriers leave the board at once and never reach a bin" +
                     kRefused + "\n",
                 false},
        PlayCase{"SpawnerFacingAFiller",
                 {{"layouts/a.txt", "SR,E,T\n"}},
                 "error @layouts/a.txt:1:1: level 0 Alpha: spawner \"SR\" faces the filler at "
                 "line 1, cell 2, which drives no carrier, so its carriers never reach a bin" +
                     kRefused + "\n",
                 false},
        PlayCase{"BeltOffTheBoard",
                 {{"layouts/a.txt", "SR,CR,CU\nE,E,T\n"}},
                 "error @layouts/a.txt:1:7: level 0 Alpha: belt \"CU\" leads off the board, so "
                 "the carriers of the spawner at line 1, cell 1 never reach a bin" +
                     kRefused + "\n",
                 false},
        PlayCase{"BeltOntoAFiller",
                 {{"layouts/a.txt", "SR,CD,T\r\n\r\nE,CR,E\r\n"}},
                 "error @layouts/a.txt:3:3: level 0 Alpha: belt \"CR\" leads onto the filler at "
                 "line 3, cell 3, which drives no carrier, so the carriers of the spawner at "
                 "line 1, cell 1 never reach a bin" +
                     kRefused + "\n",
                 false},
        PlayCase{"Loop",
                 {{"layouts/a.txt", "SR,CR,CD\nT,CU,CL\n"}},
                 "error @layouts/a.txt:2:3: level 0 Alpha: belt \"CU\" leads back into the belt "
                 "\"CR\" at line 1, cell 2, which the carriers of the spawner at line 1, cell 1 "
                 "have entered already: a block never pushes a carrier twice, so they drift off "
                 "instead of reaching a bin" +
                     kRefused + "\n",
                 false},
        PlayCase{"BeltsHeadOn",
                 {{"layouts/a.txt", "SR,CL,T\n"}},
                 "error @layouts/a.txt:1:4: level 0 Alpha: belt \"CL\" leads back into the "
                 "spawner \"SR\" at line 1, cell 1, which the carriers of the spawner at line 1, "
                 "cell 1 have entered already: a block never pushes a carrier twice, so they "
                 "drift off instead of reaching a bin" +
                     kRefused + "\n",
                 false},
        PlayCase{"TwoSpawnersJoinAndLeave",
                 {{"layouts/a.txt", "SD,E,T\nCR,CR,CR\nSU,E,E\n"}},
                 "error @layouts/a.txt:2:7: level 0 Alpha: belt \"CR\" leads off the board, so "
                 "the carriers of the spawners at line 1, cell 1 and line 3, cell 1 never reach "
                 "a bin" +
                     kRefused + "\n",
                 false},
        PlayCase{"NoBin",
                 {{"layouts/a.txt", "SR,CR,CD\n"}},
                 "error @layouts/a.txt:1: level 0 Alpha: the board has no bin ('T'), so no "
                 "carrier is ever taken off it" +
                     kRefused +
                     "\n"
                     "error @layouts/a.txt:1:7: belt \"CD\" leads off the board, so the carriers "
                     "of the spawner at line 1, cell 1 never reach a bin\n",
                 false},
        PlayCase{"RoadsMergeAndCrossASpawner",
                 {{"layouts/a.txt", "SR,SR,CD\nSR,CR,TL\n"}},
                 "ok 0 Alpha 3x2\n",
                 true},
        PlayCase{"DeadEndBeltsNoCarrierReaches",
                 {{"layouts/a.txt", "SR,CR,T\nE,CR,E\nCL,E,E\n"}},
                 "ok 0 Alpha 3x3\n"
                 "warning @layouts/a.txt:2:3: level 0 Alpha: belt \"CR\" leads onto the filler "
                 "at line 2, cell 3; no spawner's carriers come here, so none is lost yet\n"
                 "warning @layouts/a.txt:3:1: level 0 Alpha: belt \"CL\" leads off the board; no "
                 "spawner's carriers come here, so none is lost yet\n",
                 true},
        PlayCase{"NoSpawner",
                 {{"layouts/a.txt", "E,CR,T\n"}},
                 "ok 0 Alpha 3x1\n"
                 "warning @layouts/a.txt:1: level 0 Alpha: the board has no spawner ('S'), so no "
                 "ingredient ever comes onto it and the level can never be won\n",
                 true}),
    [](const auto& info) { return std::string(info.param.label); });

// The cap cases step over two thresholds. The tanks need 9 ingredients, so a cap of 8 is an error.
// The 2 cells that carriers ride hold at least 2 more, so 10 gives a warning and 9 + 2 = 11
// passes. For the camera, three columns centred on 0 span x -1.5 to 1.5, and a view whose edges
// equal the board's still counts as covering it.
INSTANTIATE_TEST_SUITE_P(
    Levels, BoardPlay,
    testing::Values(
        PlayCase{"BonusItemInTheRecipe",
                 {{"recipes/recipe_a.toml",
                   "name = \"RecipeA\"\ncomposition = [\n    { kind = \"Tomato\", count = 5 },\n"
                   "    { kind = \"BonusItem\", count = 1 },\n]\n"}},
                 "error @recipes/recipe_a.toml:4: level 0 Alpha: a recipe cannot ask for "
                 "\"BonusItem\": a tank never counts bonus ingredients (they only multiply the "
                 "link they join), so its tank would never fill (refuses recipe \"RecipeA\" and "
                 "so level \"Alpha\")\n",
                 false},
        PlayCase{"CapBelowWhatTheTanksNeed",
                 {{"levels/alpha.toml", AlphaWith("maxEntityUp", "8")}},
                 "error @levels/alpha.toml:3: level 0 Alpha: maxEntityUp is 8, below the 9 "
                 "ingredients the tanks of recipe \"RecipeA\" need: ingredients in the tanks "
                 "count against the cap until the level ends, so the tanks can never fill\n",
                 false},
        PlayCase{"CapAtWhatTheTanksNeed",
                 {{"levels/alpha.toml", AlphaWith("maxEntityUp", "10")}},
                 "ok 0 Alpha 3x2\n"
                 "warning @levels/alpha.toml:3: level 0 Alpha: maxEntityUp is 10: the tanks need "
                 "9 ingredients, which stay counted until the level ends, and the 2 belt and "
                 "spawner cells that carriers ride hold at least 2 more, so the spawners release "
                 "empty carriers before the tanks fill\n",
                 true},
        PlayCase{"CapWithRoomForTheBoard",
                 {{"levels/alpha.toml", AlphaWith("maxEntityUp", "11")}},
                 "ok 0 Alpha 3x2\n",
                 true},
        PlayCase{"CameraMissesALeftColumn",
                 {{"zooms/zoom_a.toml", ZoomWith("[-1, 3]", "[-2, 8]")}},
                 "ok 0 Alpha 3x2\n"
                 "warning @zooms/zoom_a.toml:3: level 0 Alpha: the camera shows x -1 to 3 "
                 "(\"cameraXMinMax\" of zoom \"ZoomA\"), but the board of level \"Alpha\" spans "
                 "x -1.5 to 1.5: part of it is out of view\n",
                 true},
        // The rows stand BlockSpacing + 1 apart, so the top row reaches z 2, not 1.5.
        PlayCase{"CameraMissesTheSpacedTopRow",
                 {{"zooms/zoom_a.toml", ZoomWith("[-1.5, 1.5]", "[-0.5, 1.8]")}},
                 "ok 0 Alpha 3x2\n"
                 "warning @zooms/zoom_a.toml:4: level 0 Alpha: the camera shows z -0.5 to 1.8 "
                 "(\"cameraZMinMax\" of zoom \"ZoomA\"), but the board of level \"Alpha\" spans "
                 "z -0.5 to 2: part of it is out of view\n",
                 true},
        PlayCase{"CameraJustCoversTheBoard",
                 {{"zooms/zoom_a.toml", ZoomWith("[-1.5, 1.5]", "[-0.5, 2]")}},
                 "ok 0 Alpha 3x2\n",
                 true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
