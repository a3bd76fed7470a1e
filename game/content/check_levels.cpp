/*
 * Judges whether levels can be played, one at a time or for a whole asset folder. The single check
 * goes in stages (map and layout text, parsing, layout and recipe, then play), and a stage that
 * leaves nothing to judge ends it with that one problem. The folder check loads a database, runs
 * the single check on listed levels that were loaded, and takes the loader's refusal for the
 * others. It prints the listed levels first, then their further problems, then the remaining load
 * errors. Sets of printed texts and places, shared by these passes, keep a problem from being
 * repeated.
 */
#include "game/content/check_levels.h"

#include "game/content/asset_database.h"
#include "game/content/layout_check.h"
#include "game/content/level_play_check.h"

#include <fmt/format.h>

#include <new>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace game::content {

LevelFindings CheckLevel(LevelData& level, const AssetDatabase* db) {
    // Grid levels too: the board is always built from a layout.
    const MapSetting* map = level.Map();
    if (map == nullptr)
        return {{{level.SourceFile(), 0, "the level has no map, so no layout"}}, {}};
    const TextAsset* text = map->LevelLD();
    if (text == nullptr) {
        return {{{map->SourceFile(), 0,
                  fmt::format("map \"{}\" has no layout text (levelLD)", map->Name())}},
                {}};
    }
    try {
        // Has to come before CheckLayout, which reads level.LevelArray. After a LayoutError there
        // is no complete grid to judge, so the exception becomes the only finding.
        level.Initialize();
    } catch (const LayoutError& e) {
        return {{{e.File(), e.Line(), e.Message()}}, {}};
    }

    LayoutFindings layout = CheckLayout(level.LevelArray, text->path);
    // Only the errors and warnings are moved out; layout.paths stays intact for CheckLevelPlay
    // below.
    LevelFindings findings{std::move(layout.errors), std::move(layout.warnings)};
    if (const Recipe* recipe = level.LevelRecipe()) {
        for (const auto& [kind, count] : recipe->_composition)
            if (auto problem = RecipeKindProblem(kind))
                findings.errors.push_back({recipe->SourceFile(), 0, std::move(*problem)});
        if (auto problem = TankNeedProblem(level.MaxEntityUp(), *recipe))
            findings.errors.push_back({level.SourceFile(), 0, std::move(*problem)});
    }
    // Runs only when layout and recipe gave no error. Its findings all go to the warnings, so this
    // step cannot make a level fail.
    if (findings.errors.empty()) {
        std::vector<LoadError> play = CheckLevelPlay(level, layout.paths, db);
        findings.warnings.insert(findings.warnings.end(), play.begin(), play.end());
    }
    return findings;
}

namespace {

bool CheckLoadedLevels(const std::filesystem::path& assetDir, std::ostream& out) {
    AssetDatabase db;
    const std::vector<LoadError> loadErrors = db.LoadAll(assetDir);

    bool failed = false;
    // File, line and column of the first problem of each failed level. A load error at the same
    // place is dropped later, even when its wording differs.
    std::set<std::tuple<std::string, int, int>> shownPlaces;
    std::set<std::string> printed;
    std::set<std::string> warned;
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
        std::vector<LoadError> warnings;
        if (entry.level != nullptr) {
            LevelFindings findings = CheckLevel(*entry.level, &db);
            problems = std::move(findings.errors);
            warnings = std::move(findings.warnings);
        } else {
            // The reasons are tried from the most to the least precise: the loader's refusal, the
            // list entry's own error, then a plain "not loaded". So `problems` is never empty
            // after this branch, which is why an empty list below also means that entry.level is
            // not null.
            const auto refusal = db.LevelRefusal(entry.name);
            problems.assign(refusal.begin(), refusal.end());
            if (problems.empty() && entry.error) problems.push_back(*entry.error);
            if (problems.empty())
                problems.push_back({db.MainLevels().SourceFile(), entry.line, "not loaded"});
        }
        if (problems.empty()) {
            const LevelData& level = *entry.level;
            if (!level._uiftueName.empty() && db.FindTutorial(level._uiftueName) == nullptr) {
                warnings.push_back({level.SourceFile(), db.FieldLine(level, "uiftue"),
                                    fmt::format("no tutorial overlay named \"{}\" in tutorials/; "
                                                "the level shows none",
                                                level._uiftueName)});
            }
            out << fmt::format("ok {} {} {}x{}\n", index, level.Name(), level.Width(),
                               level.Height());
            // Levels that share a map (or a zoom) share its warnings: the first one says them.
            for (const LoadError& w : warnings) {
                // The key is the warning without index and level name, which are added only for
                // printing. If levels 3 and 7 share a map with one warning, it appears under level
                // 3 alone.
                if (!warned.insert(w.ToString()).second) continue;
                out << "warning "
                    << LoadError{w.file, w.line,
                                 fmt::format("level {} {}: {}", index, level.Name(), w.message),
                                 w.column}
                           .ToString()
                    << '\n';
            }
            continue;
        }
        const LoadError& first = problems.front();
        print({first.file, first.line,
               fmt::format("level {} {}: {}", index, entry.name.empty() ? "?" : entry.name,
                           first.message),
               first.column});
        shownPlaces.emplace(first.file, first.line, first.column);
        // The text is stored without the "level ..." prefix, so that the same problem is
        // recognised among the extras and load errors, which carry no prefix.
        printed.insert(first.ToString());
        // Further problems wait until every listed level has its line, which keeps the list part
        // of the output to one result per level.
        extras.insert(extras.end(), problems.begin() + 1, problems.end());
    }

    for (const LoadError& e : extras) {
        if (printed.insert(e.ToString()).second) print(e);
    }
    for (const LoadError& e : loadErrors) {
        if (shownPlaces.count({e.file, e.line, e.column}) != 0) continue;
        if (printed.insert(e.ToString()).second) print(e);
    }
    return !failed;
}

}  // namespace

bool CheckLevels(const std::filesystem::path& assetDir, std::ostream& out) {
    try {
        return CheckLoadedLevels(assetDir, out);
    } catch (const std::bad_alloc&) {
        // The loader's own limits keep this away from any asset folder of sane size.
        out << "error "
            << LoadError{assetDir.string(), 0, "out of memory while checking the levels"}.ToString()
            << '\n';
        return false;
    }
}

}  // namespace game::content
