#include "game/content/board_path.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using game::LevelGrid;
using game::content::BoardCell;
using game::content::PathEnd;
using game::content::TraceBoard;

// The largest board as one serpentine of spawners, each pushing into the next, ending in a bin
// at the bottom left: every spawner's road runs over all the cells after it.
LevelGrid Serpentine() {
    const int side = LevelGrid::kMaxSide;
    LevelGrid grid(side, side);
    for (int y = 0; y < side; ++y) {
        // Row side - 1 (the top) runs right, the next one left, and so on; each row's last cell
        // turns down into the row below.
        const bool right = (side - 1 - y) % 2 == 0;
        for (int x = 0; x < side; ++x) {
            const bool turn = right ? x == side - 1 : x == 0;
            grid.Set(x, y, std::string("S") + (turn ? 'D' : (right ? 'R' : 'L')));
        }
    }
    grid.Set(0, 0, "T");
    return grid;
}

TEST(TraceBoard, SpawnersSharingOneLongRoadAllReachItsBin) {
    const LevelGrid grid = Serpentine();
    const auto paths = TraceBoard(grid);
    const int cells = grid.Width() * grid.Height();
    ASSERT_EQ(static_cast<int>(paths.spawners.size()), cells - 1);
    for (const auto& path : paths.spawners) {
        ASSERT_EQ(path.end, PathEnd::Bin);
        ASSERT_EQ(path.last, (BoardCell{1, 0}));
        ASSERT_EQ(path.next, (BoardCell{0, 0}));
    }
    EXPECT_EQ(paths.bins, 1);
    EXPECT_EQ(paths.binRoadCells, cells - 1);
    EXPECT_TRUE(paths.deadEnds.empty());
}

// A ring of spawners with two spawners feeding it: a carrier stops at the first block it would
// enter again, which for a spawner on the ring is the spawner itself, and for a feeder the
// block where its road meets the ring. The feeder at the top is followed first.
TEST(TraceBoard, EachRoadIntoACycleEndsWhereItFirstComesBack) {
    const LevelGrid grid = game::ReadLayout(
        "E,SD,E\n"
        "SR,SR,SD\n"
        "SU,SU,SD\n"
        "SU,SL,SL\n",
        "t.txt");
    const auto paths = TraceBoard(grid);
    ASSERT_EQ(paths.spawners.size(), 10u);
    // The ring, each cell with the one that pushes into it.
    const std::pair<BoardCell, BoardCell> ring[] = {
        {{0, 2}, {0, 1}}, {{1, 2}, {0, 2}}, {{2, 2}, {1, 2}}, {{2, 1}, {2, 2}},
        {{2, 0}, {2, 1}}, {{1, 0}, {2, 0}}, {{0, 0}, {1, 0}}, {{0, 1}, {0, 0}}};
    for (const auto& path : paths.spawners) {
        EXPECT_EQ(path.end, PathEnd::Loop);
        const bool feeder = path.spawner == BoardCell{1, 3} || path.spawner == BoardCell{1, 1};
        if (feeder) {
            EXPECT_EQ(path.next, (BoardCell{1, 2})) << path.spawner.x << "," << path.spawner.y;
            EXPECT_EQ(path.last, (BoardCell{0, 2}));
            continue;
        }
        EXPECT_EQ(path.next, path.spawner);
        for (const auto& [cell, before] : ring) {
            if (cell == path.spawner) {
                EXPECT_EQ(path.last, before) << cell.x << "," << cell.y;
            }
        }
    }
    EXPECT_EQ(paths.binRoadCells, 0);
    EXPECT_TRUE(paths.deadEnds.empty());
}

}  // namespace
