#include "game/content/check_levels.h"

#include "game/content/asset_database.h"
#include "game/content/layout_keys.h"
#include "game/flow/level_grid.h"

#include <fmt/format.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace game::content {

namespace {

// The 1-based file line of each row of the layout, first text line first, counted the way the
// layout reader counts them (blank pieces dropped, CR LF one line end).
std::vector<int> RowLines(const std::string& text) {
    std::vector<int> lines;
    int number = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != '\r' && text[i] != '\n') continue;
        if (i > start) lines.push_back(number);
        if (!end) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++number;
        }
        start = i + 1;
    }
    return lines;
}

bool IsDirection(char c) {
    return LayoutKeys::kDirections.find(c) != std::string_view::npos;
}

// The problem with one cell string, or "" when the board builds it as meant.
std::string CellProblem(const std::string& cell) {
    if (cell.empty()) return "is empty";
    const char key = cell[0];
    switch (key) {
        case LayoutKeys::kBelt:
            if (cell.size() < 2) return "is a belt without a direction character";
            if (!IsDirection(cell[1]))
                return fmt::format("has direction '{}', not one of U, R, D, L", cell[1]);
            if (cell.size() >= 3 && (cell[2] < '0' || cell[2] > '2'))
                return fmt::format("has turn '{}', not one of 0, 1, 2", cell[2]);
            if (cell.size() > 3) return "has characters after the turn digit, which belts ignore";
            return {};
        case LayoutKeys::kSpawner:
            if (cell.size() < 2) return "is a spawner without a direction character";
            if (!IsDirection(cell[1]))
                return fmt::format("has direction '{}', not one of U, R, D, L", cell[1]);
            if (cell.size() > 2) return "has characters after the direction, which spawners ignore";
            return {};
        case LayoutKeys::kBin:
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

std::vector<LoadError> CheckLevel(LevelData& level) {
    const bool grid = dynamic_cast<const LevelDataGrid*>(&level) != nullptr;
    const MapSetting* map = level.Map();
    if (map == nullptr) {
        if (grid) return {};
        return {{level.SourceFile(), 0, "the level has no map, so no layout"}};
    }
    const TextAsset* text = map->LevelLD();
    if (text == nullptr) {
        return {{map->SourceFile(), 0,
                 fmt::format("map \"{}\" has no layout text (levelLD)", map->Name())}};
    }
    try {
        level.Initialize();
    } catch (const LayoutError& e) {
        return {{e.File(), e.Line(), e.Message()}};
    }

    std::vector<LoadError> problems;
    const LevelGrid& cells = level.LevelArray;
    const std::vector<int> lines = RowLines(text->text);
    for (int i = 0; i < cells.Height(); ++i) {
        const int y = cells.Height() - 1 - i;
        const int line =
            i < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(i)] : 0;
        for (int x = 0; x < cells.Width(); ++x) {
            const std::optional<std::string>& cell = cells.At(x, y);
            if (!cell) {
                problems.push_back({text->path, line,
                                    fmt::format("line has {} cells, fewer than the {} of the "
                                                "first line",
                                                x, cells.Width())});
                break;
            }
            const std::string problem = CellProblem(*cell);
            if (!problem.empty()) {
                problems.push_back(
                    {text->path, line, fmt::format("cell {} \"{}\" {}", x + 1, *cell, problem)});
            }
        }
    }
    return problems;
}

bool CheckLevels(const std::filesystem::path& assetDir, std::ostream& out) {
    AssetDatabase db;
    const std::vector<LoadError> loadErrors = db.LoadAll(assetDir);

    bool failed = false;
    std::set<std::pair<std::string, int>> shownPlaces;
    std::set<std::string> printed;
    std::vector<LoadError> extras;
    const auto print = [&](const LoadError& e) {
        out << "error " << e.ToString() << '\n';
        failed = true;
    };

    const auto entries = db.LevelListEntries();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const LevelListEntry& entry = entries[index];
        // The list's note on the entry is said by the entry's own line below.
        if (entry.error) printed.insert(entry.error->ToString());
        std::vector<LoadError> problems;
        if (entry.level != nullptr) {
            problems = CheckLevel(*entry.level);
        } else {
            const auto refusal = db.LevelRefusal(entry.name);
            problems.assign(refusal.begin(), refusal.end());
            if (problems.empty() && entry.error) problems.push_back(*entry.error);
            if (problems.empty())
                problems.push_back({db.MainLevels().SourceFile(), entry.line, "not loaded"});
        }
        if (problems.empty()) {
            const LevelData& level = *entry.level;
            out << fmt::format("ok {} {} {}x{}\n", index, level.Name(), level.Width(),
                               level.Height());
            continue;
        }
        const LoadError& first = problems.front();
        print({first.file, first.line,
               fmt::format("level {} {}: {}", index, entry.name.empty() ? "?" : entry.name,
                           first.message)});
        shownPlaces.emplace(first.file, first.line);
        printed.insert(first.ToString());
        extras.insert(extras.end(), problems.begin() + 1, problems.end());
    }

    for (const LoadError& e : extras) {
        if (printed.insert(e.ToString()).second) print(e);
    }
    for (const LoadError& e : loadErrors) {
        if (shownPlaces.count({e.file, e.line}) != 0) continue;
        if (printed.insert(e.ToString()).second) print(e);
    }
    return !failed;
}

}  // namespace game::content
