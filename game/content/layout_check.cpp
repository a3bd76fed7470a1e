/*
 * Tests a level's grid of cell strings in two stages and turns what it finds into LoadErrors
 * placed at lines of the file. The text of each cell is judged alone first; the grid is traced
 * with TraceBoard only when that gives no problem, since the later helpers dereference cells and
 * read their first character. Roads that end anywhere but in a bin become errors, grouped by the
 * place where they go astray. A board without spawners and dead ends no carrier reaches become
 * warnings.
 */
#include "game/content/layout_check.h"

#include "game/content/layout_keys.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace game::content {

namespace {

// Case counts: 'U' is a direction, 'u' is not.
bool IsDirection(char c) {
    return LayoutKeys::kDirections.find(c) != std::string_view::npos;
}

// The problem with one cell string, or "" when the board builds it as meant.
std::string CellProblem(const std::string& cell) {
    // Has to come first, as the key is read from cell[0] below.
    if (cell.empty()) return "is empty";
    const char key = cell[0];
    switch (key) {
        case LayoutKeys::kBelt:
            if (cell.size() < 2) return "is a belt without a direction character";
            if (!IsDirection(cell[1]))
                return fmt::format("has direction '{}', not one of U, R, D, L", cell[1]);
            // The turn digit is optional: "CU" and "CU1" pass, "CU3" is reported. The size test
            // also guards the read of cell[2].
            if (cell.size() >= 3 && (cell[2] < '0' || cell[2] > '2'))
                return fmt::format("has turn '{}', not one of 0, 1, 2", cell[2]);
            // Reached only when direction and turn are valid: "CU12" ends here, while "CUx1" has
            // already been reported for its turn 'x'.
            if (cell.size() > 3) return "has characters after the turn digit, which belts ignore";
            return {};
        case LayoutKeys::kSpawner:
            if (cell.size() < 2) return "is a spawner without a direction character";
            if (!IsDirection(cell[1]))
                return fmt::format("has direction '{}', not one of U, R, D, L", cell[1]);
            if (cell.size() > 2) return "has characters after the direction, which spawners ignore";
            return {};
        case LayoutKeys::kBin:
            // Unlike belts and spawners, a bin may do without a direction: "T" and "TL" pass, "TX"
            // is reported.
            if (cell.size() >= 2 && !IsDirection(cell[1]))
                return fmt::format("has direction '{}', not one of U, R, D, L", cell[1]);
            if (cell.size() > 2) return "has characters after the direction, which bins ignore";
            return {};
        case LayoutKeys::kFiller:
            if (cell.size() > 1) return "has characters after the key, which fillers ignore";
            return {};
        default:
            return fmt::format(
                "has unknown block key '{}' (expected {} belt, {} spawner, {} bin "
                "or {} filler)",
                key, LayoutKeys::kBelt, LayoutKeys::kSpawner, LayoutKeys::kBin,
                LayoutKeys::kFiller);
    }
}

}  // namespace

// Goes from the highest y down, starting at the row CheckLayout takes as the top line, so problems
// come out from the top row to the bottom one. A bad cell doesn't end the check; the remaining
// cells and rows are still read.
std::vector<LoadError> CheckLayoutCells(const LevelGrid& cells, const std::string& file) {
    std::vector<LoadError> problems;
    for (int y = cells.Height() - 1; y >= 0; --y) {
        const int line = cells.RowLine(y);
        for (int x = 0; x < cells.Width(); ++x) {
            const std::optional<std::string>& cell = cells.At(x, y);
            // A missing cell means the row ended early. It is reported once and the rest of the
            // row is skipped, while x serves as the number of cells the row does have: a gap at x
            // = 3 in a grid 5 wide gives "line has 3 cells, fewer than the 5".
            if (!cell) {
                problems.push_back({file, line,
                                    fmt::format("line has {} cells, fewer than the {} of the "
                                                "first line",
                                                x, cells.Width())});
                break;
            }
            const std::string problem = CellProblem(*cell);
            // The grid counts cells from 0, the messages from 1, hence x + 1.
            if (!problem.empty())
                problems.push_back(
                    {file, line, fmt::format("cell {} \"{}\" {}", x + 1, *cell, problem)});
        }
    }
    return problems;
}

namespace {

// The cell must exist, as the optional is dereferenced without a test. CheckLayout ensures this by
// stopping when CheckLayoutCells reports anything.
const std::string& CellText(const LevelGrid& grid, BoardCell c) {
    return *grid.At(c.x, c.y);
}

// The 1-based character column where cell `c` starts on its line.
int ColumnOf(const LevelGrid& grid, BoardCell c) {
    int column = 1;
    // Each earlier cell takes its own length plus one character for the separator. With "CU1" and
    // "E" in front, the third cell starts at column 1 + 4 + 2 = 7.
    for (int x = 0; x < c.x; ++x) column += static_cast<int>(CellText(grid, {x, c.y}).size()) + 1;
    return column;
}

// Expects a key that CellProblem has accepted, so the default can only be the filler.
std::string BlockName(char key) {
    switch (key) {
        case LayoutKeys::kBelt:
            return "belt";
        case LayoutKeys::kSpawner:
            return "spawner";
        case LayoutKeys::kBin:
            return "bin";
        default:
            return "filler";
    }
}

// `belt "CR"`: what an author searches the line for.
std::string Describe(const LevelGrid& grid, BoardCell c) {
    const std::string& text = CellText(grid, c);
    return fmt::format("{} \"{}\"", BlockName(text[0]), text);
}

// "line 3, cell 2", as the board builder names cells.
std::string Place(const LevelGrid& grid, BoardCell c) {
    return fmt::format("line {}, cell {}", grid.RowLine(c.y), c.x + 1);
}

// Joins the places with commas and puts "and" before the last one: for three spawners, i = 1 adds
// ", " and i = 2 adds " and ". `spawners` must hold at least one entry for the sentence to make
// sense, which the grouping in ReportStrayPaths guarantees.
std::string SpawnerList(const LevelGrid& grid, const std::vector<BoardCell>& spawners) {
    std::string list;
    for (std::size_t i = 0; i < spawners.size(); ++i) {
        if (i > 0) list += i + 1 == spawners.size() ? " and " : ", ";
        list += Place(grid, spawners[i]);
    }
    return fmt::format("the carriers of the spawner{} at {}", spawners.size() > 1 ? "s" : "", list);
}

// Adds the column to the place, which CheckLayoutCells can't do for its own problems: ColumnOf
// needs every earlier cell of the row to be there.
LoadError At(const LevelGrid& grid, BoardCell c, const std::string& file, std::string message) {
    return {file, grid.RowLine(c.y), std::move(message), ColumnOf(grid, c)};
}

// One error per place where carriers go astray, naming every spawner whose carriers go there.
void ReportStrayPaths(const LevelGrid& grid, const BoardPaths& paths, const std::string& file,
                      std::vector<LoadError>& errors) {
    // Two paths share an error when they stop at the same cell for the same reason. The ordering
    // exists for std::map; `end` is part of it so that different reasons at one cell stay apart.
    struct Key {
        int lastX, lastY;
        PathEnd end;
        bool operator<(const Key& o) const {
            return std::tie(lastY, lastX, end) < std::tie(o.lastY, o.lastX, o.end);
        }
    };
    // The map alone would give the places sorted by row and column. This vector keeps the order in
    // which paths.spawners first comes to them, along with one path per place to supply `last`,
    // `next` and `end` for the message.
    std::vector<std::pair<Key, const SpawnerPath*>> order;
    std::map<Key, std::vector<BoardCell>> spawnersOf;
    for (const SpawnerPath& path : paths.spawners) {
        if (path.end == PathEnd::Bin) continue;
        const BoardCell last = path.last;
        const Key key{last.x, last.y, path.end};
        auto& list = spawnersOf[key];
        // An empty list means the key is new, so this test must come before the push_back;
        // otherwise the place would never get into `order`.
        if (list.empty()) order.emplace_back(key, &path);
        list.push_back(path.spawner);
    }
    for (const auto& [key, path] : order) {
        const BoardCell last = path->last;
        const std::vector<BoardCell>& spawners = spawnersOf[key];
        // A spawner that sends only its own carriers astray.
        const bool isSpawner = spawners.size() == 1 && spawners.front() == last;
        const std::string who = isSpawner ? "its carriers" : SpawnerList(grid, spawners);
        const std::string what = Describe(grid, last);
        std::string message;
        switch (path->end) {
            case PathEnd::OffBoard:
                message = isSpawner ? fmt::format(
                                          "{} faces the edge of the board, so its carriers "
                                          "leave the board at once and never reach a bin",
                                          what)
                                    : fmt::format("{} leads off the board, so {} never reach a bin",
                                                  what, who);
                break;
            case PathEnd::Filler:
                message = fmt::format(
                    "{} {} the filler at {}, which drives no carrier, so {} never reach a bin",
                    what, isSpawner ? "faces" : "leads onto", Place(grid, path->next), who);
                break;
            case PathEnd::Loop:
                message = fmt::format(
                    "{} leads back into the {} at {}, which {} have entered already: a block "
                    "never pushes a carrier twice, so they drift off instead of reaching a bin",
                    what, Describe(grid, path->next), Place(grid, path->next), who);
                break;
            // Not reached, since paths that end in a bin were left out while grouping.
            case PathEnd::Bin:
                break;
        }
        // Placed at the last cell of the road and not at the spawner, so that the position leads
        // to where the carriers go astray. The spawners themselves are named in the message.
        errors.push_back(At(grid, last, file, std::move(message)));
    }
}

}  // namespace

LayoutFindings CheckLayout(const LevelGrid& cells, const std::string& file) {
    LayoutFindings findings;
    findings.errors = CheckLayoutCells(cells, file);
    // Tracing and the text helpers count on every cell being buildable. On this early return
    // `paths` stays as default-constructed and `warnings` is empty.
    if (!findings.errors.empty()) return findings;

    findings.paths = TraceBoard(cells);
    const BoardPaths& paths = findings.paths;
    const int topLine = cells.RowLine(cells.Height() - 1);
    // The two cases exclude each other: a board with neither spawner nor bin gets only the
    // warning, as nothing is there to pile up. When only the bins are missing, the stray roads are
    // still reported one by one after this error.
    if (paths.spawners.empty()) {
        // Nothing moves and nothing is lost: the game runs such a board, but no play can start.
        findings.warnings.push_back(
            {file, topLine,
             fmt::format("the board has no spawner ('{}'), so no ingredient ever comes onto it "
                         "and the level can never be won",
                         LayoutKeys::kSpawner)});
    } else if (paths.bins == 0) {
        findings.errors.push_back(
            {file, topLine,
             fmt::format("the board has no bin ('{}'), so no carrier is ever taken off it",
                         LayoutKeys::kBin)});
    }
    ReportStrayPaths(cells, paths, file, findings.errors);

    // The cell after the belt tells the two cases apart: outside the grid the road leaves the
    // board, inside it the belt runs onto a filler. These stay warnings because no spawner feeds
    // the belt.
    for (const DeadEnd& dead : paths.deadEnds) {
        const std::string where =
            cells.InRange(dead.next.x, dead.next.y)
                ? fmt::format("leads onto the filler at {}", Place(cells, dead.next))
                : std::string("leads off the board");
        findings.warnings.push_back(
            At(cells, dead.belt, file,
               fmt::format("{} {}; no spawner's carriers come here, so none is lost yet",
                           Describe(cells, dead.belt), where)));
    }
    return findings;
}

}  // namespace game::content
