/*
 * Judges whether a level that builds can also be won and be seen in full. Two functions each
 * return one problem as plain text and leave its place to the caller; CheckLevelPlay returns
 * warnings that already carry file and line. The population checks compare the sum of the recipe's
 * counts with the level's cap, the latter check adding the cells that carriers ride. The camera
 * check compares the board's extent along x and z with the zoom's rectangle.
 */
#include "game/content/level_play_check.h"

#include "game/content/asset_database.h"

#include <fmt/format.h>

#include <utility>

namespace game::content {

namespace {

// Adds up the counts of all kinds: 3 of one and 4 of another need 7. An empty composition needs 0.
int TanksNeed(const Recipe& recipe) {
    int need = 0;
    for (const auto& [kind, count] : recipe._composition) need += count;
    return need;
}

// Without a database the line is 0, which leaves the place at the file as a whole.
int LineOf(const AssetDatabase* db, const Asset& asset, std::string_view field) {
    return db != nullptr ? db->FieldLine(asset, field) : 0;
}

// The line of the cap, or of the recipe when the cap keeps its default.
int CapLine(const AssetDatabase* db, const LevelData& level) {
    const int line = LineOf(db, level, "maxEntityUp");
    return line > 0 ? line : LineOf(db, level, "levelRecipe");
}

// Where the board's blocks lie along one world axis.
struct Span {
    float min;
    float max;
};

void CheckCover(std::string_view axis, std::string_view field, Span board,
                const engine::Vec2& camera, const ZoomSetting& zoom, const LevelData& level,
                const AssetDatabase* db, std::vector<LoadError>& out) {
    // The camera vector holds a range, x its low end and y its high end. Touching edges count as
    // covered: a board from -2.5 to 2.5 passes with a camera from -2.5 to 3 and is reported with
    // one from -2 to 3.
    if (camera.x <= board.min && camera.y >= board.max) return;
    out.push_back({zoom.SourceFile(), LineOf(db, zoom, field),
                   fmt::format("the camera shows {0} {1:g} to {2:g} (\"{3}\" of zoom \"{4}\"), "
                               "but the board of level \"{5}\" spans {0} {6:g} to {7:g}: part of "
                               "it is out of view",
                               axis, camera.x, camera.y, field, zoom.Name(), level.Name(),
                               board.min, board.max)});
}

}  // namespace

std::optional<std::string> RecipeKindProblem(ItemType kind) {
    if (kind != ItemType::BonusItem) return std::nullopt;
    return fmt::format(
        "a recipe cannot ask for \"{}\": a tank never counts bonus ingredients "
        "(they only multiply the link they join), so its tank would never fill",
        ItemTypeName(kind));
}

std::optional<std::string> TankNeedProblem(int maxEntityUp, const Recipe& recipe) {
    const int need = TanksNeed(recipe);
    // A cap equal to the need passes here, though CheckLevelPlay may still warn that the carriers
    // leave too little room.
    if (need <= maxEntityUp) return std::nullopt;
    return fmt::format(
        "maxEntityUp is {}, below the {} ingredients the tanks of recipe \"{}\" "
        "need: ingredients in the tanks count against the cap until the level "
        "ends, so the tanks can never fill",
        maxEntityUp, need, recipe.Name());
}

std::vector<LoadError> CheckLevelPlay(const LevelData& level, const BoardPaths& paths,
                                      const AssetDatabase* db) {
    std::vector<LoadError> warnings;
    if (const Recipe* recipe = level.LevelRecipe()) {
        const int need = TanksNeed(*recipe);
        const int carriers = paths.binRoadCells;
        // The first condition leaves a need above the cap to TankNeedProblem. With a need of 12
        // and 10 road cells, a cap of 20 warns (12 fits, 22 doesn't), while a cap of 22 doesn't.
        if (need <= level.MaxEntityUp() && need + carriers > level.MaxEntityUp()) {
            warnings.push_back(
                {level.SourceFile(), CapLine(db, level),
                 fmt::format("maxEntityUp is {}: the tanks need {} ingredients, which stay "
                             "counted until the level ends, and the {} belt and spawner cells "
                             "that carriers ride hold at least {} more, so the spawners release "
                             "empty carriers before the tanks fill",
                             level.MaxEntityUp(), need, carriers, carriers)});
        }
    }

    const MapSetting* map = level.Map();
    const ZoomSetting* zoom = map != nullptr ? map->LevelZoom() : nullptr;
    if (zoom != nullptr && !level.LevelArray.Empty()) {
        // The scene's board builder (not `downward`) centres the columns, one unit apart, on
        // x = 0 and lays the rows from z = 0 upwards, BlockSpacing + 1 apart; every block is one
        // unit square.
        const float halfWidth = static_cast<float>(level.Width()) / 2.0f;
        // Distance between the centres of the first and last rows, so it counts the gaps, one
        // fewer than the rows: 5 rows with a spacing of 0.5 give 4 * 1.5 = 6.
        const float top = static_cast<float>(level.Height() - 1) * (level.BlockSpacing() + 1.0f);
        CheckCover("x", "cameraXMinMax", {-halfWidth, halfWidth}, zoom->CameraXMinMax(), *zoom,
                   level, db, warnings);
        // The rows' centres lie at 0 and `top`, so half a block is added at each end; in the
        // example z runs from -0.5 to 6.5. The x range needs no such margin, as half the width
        // already reaches the outer edges.
        CheckCover("z", "cameraZMinMax", {-0.5f, top + 0.5f}, zoom->CameraZMinMax(), *zoom, level,
                   db, warnings);
    }
    return warnings;
}

}  // namespace game::content
