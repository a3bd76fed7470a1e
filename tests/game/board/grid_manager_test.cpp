/*
 * Builds a 5 by 5 grid before each test and checks how it hands out its cells. Coordinates map to
 * cells through one row-major list, so single-cell lookup, rows and columns must all agree with
 * that order. Cells come from a scene pool keyed by the cell template, which lets a second
 * initialization with another size reuse them. Rejected input is observed through a log capture
 * that has to exist before the call that logs.
 */
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "game/board/entity.h"
#include "game/board/grid_cell.h"
#include "game/board/grid_manager.h"
#include "game/flow/level_data.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::log::Level;

struct Token : Entity {};

class GridManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The template and both level dimensions are in place before Initialize, which builds
        // width times height cells from them.
        grid = &scene.CreateObject("Grid").AddComponent<GridManager>();
        grid->gridCellTemplate = &cellTemplate;
        scene.Start();
        level.width = 5;
        level.height = 5;
        grid->Initialize(&level);
    }
    // Declared ahead of the scene, so it is destroyed after the scene whose pool is keyed by it.
    engine::Template cellTemplate{"cell", [](engine::GameObject& o) { o.AddComponent<GridCell>(); }};
    engine::Scene scene;
    GridManager* grid = nullptr;
    LevelDataGrid level;
};

TEST_F(GridManagerTest, CellsAreLaidOutRowByRowAtWholeCoordinates) {
    ASSERT_EQ(grid->Cells().size(), 25u);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Row-major index: cell (3, 2) sits at 3 + 5 * 2 = 13.
            GridCell& cell = *grid->Cells()[static_cast<std::size_t>(x + 5 * y)];
            EXPECT_EQ(cell.GridPosition(), engine::Vec2i(x, y));
            EXPECT_EQ(cell.GetTransform().Position(), engine::Vec3(x, 0, y));
        }
    }
    for (const engine::Vec2i p : {engine::Vec2i(5, 0), engine::Vec2i(-1, 2)})
        EXPECT_EQ(grid->GetCell(p), (std::pair<GridCell*, bool>{nullptr, false}));
}

TEST_F(GridManagerTest, RowsAndColumnsComeInOrderAndBadIndicesLogErrors) {
    engine::log::Capture capture;
    EXPECT_FALSE(grid->GetHorizontal(-1).has_value());
    EXPECT_TRUE(capture.Has(Level::Error, "Y value -1 is not valid."));
    const auto top = grid->GetHorizontal(4);
    ASSERT_TRUE(top.has_value());
    ASSERT_EQ(top->size(), 5u);
    for (int x = 0; x < 5; ++x) EXPECT_EQ((*top)[static_cast<std::size_t>(x)]->GridPosition(), engine::Vec2i(x, 4));
    const auto column = grid->GetVertical(2);
    ASSERT_TRUE(column.has_value());
    EXPECT_EQ(column->back()->GridPosition(), engine::Vec2i(2, 4));
    EXPECT_FALSE(grid->GetVertical(5).has_value());
}

TEST_F(GridManagerTest, EntitiesAreHeldUntilClearedOrDespawned) {
    GridCell& cell = *grid->GetCell({1, 1}).first;
    Token& token = scene.CreateObject("token").AddComponent<Token>();
    cell.SetEntity(&token);
    engine::log::Capture capture;
    // A null entity is refused with an error and leaves the token in place; emptying a cell takes
    // ClearEntity.
    cell.SetEntity(nullptr);
    EXPECT_TRUE(capture.Has(Level::Error, "Cannot set null as new entity to Cell '{name}'"));
    EXPECT_EQ(cell.GetEntity(), (std::pair<Entity*, bool>{&token, true}));
    token.SetGridPosition({3, 2});
    EXPECT_EQ(token.GetTransform().Position(), engine::Vec3(3, 0, 2));
    cell.ClearEntity();
    EXPECT_FALSE(cell.HasEntity());
}

TEST_F(GridManagerTest, AnOrdinaryLevelIsRefusedAndTheCellsStay) {
    engine::log::Capture capture;
    LevelData plain;
    grid->Initialize(&plain);
    EXPECT_TRUE(capture.Has(Level::Error, "Cannot initialize grid without a game::LevelDataGrid"));
    EXPECT_EQ(grid->Cells().size(), 25u);
    level.width = 2;
    level.height = 3;
    grid->Initialize(&level);
    EXPECT_EQ(grid->Cells().size(), 6u);
    // Shrinking from 25 cells to 2 * 3 = 6 leaves 25 - 6 = 19 in the pool, so the smaller grid
    // creates no new cells.
    EXPECT_EQ(scene.Pool().InactiveCount(cellTemplate), 19u);
}

}  // namespace
}  // namespace game
