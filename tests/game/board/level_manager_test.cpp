/*
 * Builds boards from small text layouts and checks where LevelManager puts the blocks, which cell
 * string each one gets and what is left in the scene afterwards. The fixture holds one scene with
 * one manager; Build writes the layout into the shared map, initialises the level and hands it to
 * the manager, whose block list the tests then read. RecordingBlock does no more than keep its
 * string, so the results depend on the layout and the manager. Options such as downward are set
 * before Build, because they shape the placement done there.
 */
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "game/board/board_build_error.h"
#include "game/board/level_block.h"
#include "game/board/level_manager.h"
#include "game/flow/level_data.h"
#include "game/flow/process_state.h"

#include <gtest/gtest.h>

#include <memory>

namespace game {
namespace {

// A block that remembers the cell string it was given.
class RecordingBlock : public LevelBlock {
public:
    std::string parameters;
    int despawns = 0;
    void Initialize(const std::string& p) override { parameters = p; }
    // Returns the object to the pool instead of destroying it, which is what lets the tests follow
    // reuse through InactiveCount.
    void DespawnSelf() override {
        ++despawns;
        GetScene().Pool().Despawn(Object());
    }
};

class LevelManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = &scene.CreateObject("LevelManager").AddComponent<LevelManager>();
        manager->charToLevelBlock = {{'B', &belt}, {'S', &belt}};
        scene.Start();
        // The second string comes back as the prefix of the messages expected in the bad-cell
        // test.
        map._levelLD = TextAsset{"layout", "layouts/test.txt", ""};
        level.SetName("Level_01");
        level._map = &map;
    }
    void TearDown() override { ProcessStateReset::ResetAll(); }

    void Build(const std::string& layout) {
        map._levelLD->text = layout;
        level.Initialize();
        manager->Initialize(level);
    }
    std::vector<engine::Vec3> Positions() const {
        std::vector<engine::Vec3> out;
        for (const auto& b : manager->blocks) out.push_back(b->GetTransform().Position());
        return out;
    }
    // Counts over the scene and not over manager->blocks, so a block dropped from the list but
    // left active still shows.
    int ActiveBlocks() const {
        int n = 0;
        for (engine::GameObject* o : scene.Objects())
            n += (o->SourceTemplate() == &belt && o->ActiveInHierarchy()) ? 1 : 0;
        return n;
    }
    // The cast has no runtime check. It holds because both mapped keys lead to the belt template,
    // which adds a RecordingBlock.
    RecordingBlock& Block(std::size_t i) const {
        return static_cast<RecordingBlock&>(*manager->blocks.at(i));
    }

    // Declared before the scene so that it is destroyed after it; members go in reverse order.
    engine::Template belt{"belt", [](engine::GameObject& o) { o.AddComponent<RecordingBlock>(); }};
    engine::Scene scene;
    LevelManager* manager = nullptr;
    MapSetting map;
    LevelData level;
};

using engine::Vec3;

TEST_F(LevelManagerTest, BuildsRowsCentredOnXWithTheBottomRowFirst) {
    Build("Ba,Bb,Bc\nBd,Be,Bf\n");
    EXPECT_EQ(manager->Width(), 3);
    EXPECT_EQ(manager->Height(), 2);
    EXPECT_EQ(Positions(), (std::vector<Vec3>{{-1, 0, 0}, {0, 0, 0}, {1, 0, 0},
                                              {-1, 0, 1}, {0, 0, 1}, {1, 0, 1}}));
    EXPECT_EQ(Block(0).parameters, "Bd") << "the bottom row is the last text line";
    EXPECT_EQ(Block(5).parameters, "Bc");
}

TEST_F(LevelManagerTest, DownwardPutsTheTopRowOnTheRootLine) {
    manager->downward = true;
    Build("Ba,Bb,Bc\nBd,Be,Bf\n");
    EXPECT_EQ(Positions(), (std::vector<Vec3>{{-1, 0, 0}, {0, 0, 0}, {1, 0, 0},
                                              {-1, 0, -1}, {0, 0, -1}, {1, 0, -1}}));
    EXPECT_EQ(Block(0).parameters, "Ba");
}

TEST_F(LevelManagerTest, BlockSpacingSpreadsRowsOnly) {
    level._blockSpacing = 0.5f;
    Build("Ba,Bb\nBc,Bd\nBe,Bf\n");
    const auto p = Positions();
    // The row pitch is 1 + 0.5. With two blocks per row, p[2] opens the second row at 1.5 and p[4]
    // the third at 3.0, while columns stay 1 apart.
    EXPECT_FLOAT_EQ(p[2].z, 1.5f);
    EXPECT_FLOAT_EQ(p[4].z, 3.0f);
    EXPECT_FLOAT_EQ(p[1].x - p[0].x, 1.0f);
}

TEST_F(LevelManagerTest, ARebuildGivesTheSamePlacesAndTheFullCellString) {
    Build("BR2,S\nBU,BD1\n");
    const auto first = Positions();
    EXPECT_EQ(Block(1).parameters, "BD1");
    // There is no DespawnCells in between: Initialize has to take down the standing board itself.
    // Four blocks go back and four are taken, which leaves none inactive.
    Build("BR2,S\nBU,BD1\n");
    EXPECT_EQ(Positions(), first);
    EXPECT_EQ(manager->blocks.size(), 4u);
    EXPECT_EQ(scene.Pool().InactiveCount(belt), 0u) << "the old blocks were reused";
}

TEST_F(LevelManagerTest, DespawnCellsEmptiesTheBoardAndToleratesAnEmptyOne) {
    manager->DespawnCells();
    Build("Ba,Bb\n");
    manager->DespawnCells();
    EXPECT_TRUE(manager->blocks.empty());
    EXPECT_EQ(scene.Pool().InactiveCount(belt), 2u);
}

TEST_F(LevelManagerTest, ABadCellEndsTheBuildAndTheNextBuildTakesThePartialBoardDown) {
    struct Case {
        const char* layout;
        const char* message;
    };
    const Case cases[] = {
        {"Ba,Qx\n", "layouts/test.txt: line 1, cell 2: no block for the key character 'Q'"},
        {"Ba,,Bb\n", "layouts/test.txt: line 1, cell 2: the cell is empty"},
        {"Ba,Bb\nBc\n", "layouts/test.txt: line 2, cell 2: the cell is empty"},
    };
    for (const Case& c : cases) {
        map._levelLD->text = c.layout;
        // Build's steps are repeated here so that only the manager's call sits inside the try; an
        // error from the level itself would fail the test.
        level.Initialize();
        try {
            manager->Initialize(level);
            ADD_FAILURE() << "no error for " << c.layout;
        } catch (const BoardBuildError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(manager->blocks.empty()) << "the block before the bad cell was taken down";
        EXPECT_EQ(ActiveBlocks(), 0);
        Build("Ba\n");
        EXPECT_EQ(manager->blocks.size(), 1u);
        EXPECT_EQ(ActiveBlocks(), 1) << "the partial board was taken down";
        manager->DespawnCells();
    }
}

}  // namespace
}  // namespace game
