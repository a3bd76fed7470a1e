// What the game sees of the checks that the loader and check-levels make: the board builder and
// check-levels name the same layout line, a board that fails half-way is taken down again, and
// a level that names a tutorial overlay the scene lacks is warned about.
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/board/board_build_error.h"
#include "game/board/level_block.h"
#include "game/board/level_manager.h"
#include "game/content/asset_database.h"
#include "game/content/check_levels.h"
#include "game/content/temp_assets.h"
#include "game/flow/level_data.h"
#include "game/flow/process_state.h"
#include "game/scene/game_content.h"
#include "game/scene/game_scene.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

class PlainBlock : public LevelBlock {
public:
    void Initialize(const std::string&) override {}
    void DespawnSelf() override { GetScene().Pool().Despawn(Object()); }
};

class BoardFailure : public ::testing::Test {
protected:
    void SetUp() override {
        board = &scene.CreateObject("LevelManager").AddComponent<LevelManager>();
        // Every key of the shipped layouts but the bin.
        board->charToLevelBlock = {{'C', &block}, {'S', &block}, {'E', &block}};
        scene.Start();
        level.SetName("Broken");
        level._map = &map;
    }
    void TearDown() override { ProcessStateReset::ResetAll(); }

    int ActiveBlocks() const {
        int n = 0;
        for (engine::GameObject* o : scene.Objects())
            n += (o->SourceTemplate() == &block && o->ActiveInHierarchy()) ? 1 : 0;
        return n;
    }

    engine::Template block{"block", [](engine::GameObject& o) { o.AddComponent<PlainBlock>(); }};
    engine::Scene scene;
    LevelManager* board = nullptr;
    MapSetting map;
    LevelData level;
};

TEST_F(BoardFailure, LeavesNoHalfBuiltBoardAndNamesTheFileLineCheckLevelsNames) {
    // The bottom row (the last text line, after a blank line) is built first and fails at its
    // second cell.
    map._levelLD = TextAsset{"t", "layouts/t.txt", "SR,CR,CD\n\nE,Q,E\n"};
    level.Initialize();
    std::string boardError;
    try {
        board->Initialize(level);
        FAIL() << "the board was built";
    } catch (const BoardBuildError& e) {
        boardError = e.what();
    }
    EXPECT_NE(boardError.find("layouts/t.txt: line 3, cell 2"), std::string::npos) << boardError;
    EXPECT_TRUE(board->blocks.empty());
    EXPECT_EQ(ActiveBlocks(), 0);

    const auto problems = content::CheckLevel(level).errors;
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().ToString().rfind("layouts/t.txt:3: cell 2 \"Q\"", 0), 0u)
        << problems.front().ToString();

    // The next board builds as usual.
    map._levelLD->text = "SR,CR\nE,E\n";
    level.Initialize();
    board->Initialize(level);
    EXPECT_EQ(ActiveBlocks(), 4);
}

TEST(SceneNames, AnUnknownTutorialOverlayIsWarnedAbout) {
    engine::Prefs::OpenInMemory();
    test::TempAssets assets(std::filesystem::path(BELT_TEST_DATA_DIR) / "play");
    assets.Write(
        "levels/play_short.toml",
        "name = \"PlayShort\"\nitemSetting = \"Ingredients\"\nblockSetting = \"Belts\"\n"
        "map = \"Map01_Snake\"\nlevelRecipe = \"CarrotsFew\"\nuiftue = \"NoSuchOverlay\"\n");
    content::AssetDatabase db;
    ASSERT_TRUE(db.LoadAll(assets.Dir()).empty());
    {
        engine::log::Capture capture;
        scene::GameContent content(db.FindBlockSetting("Belts"));
        scene::GameScene game(db, content, {GameState::Home});
        EXPECT_EQ(capture.Count(engine::log::Level::Warning,
                                "level 'PlayShort' names tutorial overlay 'NoSuchOverlay', which "
                                "the scene does not have; no overlay is shown"),
                  1);
        EXPECT_EQ(capture.CountContaining(engine::log::Level::Warning, "PlayLong"), 0);
    }
    ProcessStateReset::ResetAll();
    engine::Prefs::Close();
}

}  // namespace
}  // namespace game
