/*
 * Redraws the levels of one procedural flow and writes the outcome back to the asset files.
 * RunGenerateLevels loads the database and the flows, picks a flow, lets RandomizeLevels change
 * the levels in memory, prints each change, warns of name clashes and finally has WriteAll edit
 * the files. The list of rewritten levels, each with its name from before the run, ties these
 * steps together: the clash warnings and the renames in other files are both derived from it.
 */
#include "app/commands.h"

#include "app/command_line.h"
#include "game/content/asset_database.h"
#include "game/content/flow_reader.h"
#include "game/content/level_writer.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

namespace app {

namespace {

namespace fs = std::filesystem;
using game::LevelData;
using game::ProceduralLevelFlow;
using game::content::LevelWriter;

// Joins the kinds with commas and no spaces; an empty list gives "-", so that the useless= field
// of the printed line is never blank.
std::string UselessList(const std::vector<game::ItemType>& kinds) {
    if (kinds.empty()) return "-";
    std::string text;
    for (game::ItemType kind : kinds) {
        if (!text.empty()) text += ',';
        text += game::ItemTypeName(kind);
    }
    return text;
}

// The flow named on the command line, or the only one there is; null after saying why not.
ProceduralLevelFlow* ChooseFlow(const game::content::FlowReader& flows, const std::string& name,
                                const std::string& dir) {
    if (!name.empty()) {
        // A given name must be found: there is no fallback to the only flow, so a mistyped --flow
        // cannot rewrite another one.
        if (ProceduralLevelFlow* flow = flows.FindFlow(name)) return flow;
        std::cerr << fmt::format("error: no flow named \"{}\" in {}/flows\n", name, dir);
        return nullptr;
    }
    if (flows.Flows().size() == 1) return flows.Flows().front().get();
    if (flows.Flows().empty()) {
        std::cerr << fmt::format("error: no flow asset in {}/flows\n", dir);
        return nullptr;
    }
    std::string names;
    for (const auto& flow : flows.Flows()) names += (names.empty() ? "" : ", ") + flow->Name();
    std::cerr << fmt::format("error: {}/flows holds several flows ({}); choose one with --flow\n",
                             dir, names);
    return nullptr;
}

// Each rewritten level once, in the order first rewritten, with the name it had before the run.
std::vector<std::pair<LevelData*, std::string>> RewrittenLevels(
    const ProceduralLevelFlow::Outcome& outcome) {
    // The same level may occur in several changes. With A renamed to B and then to C, only the
    // first change is kept: the old name stays A, the one still in the files, while the new name
    // is read later from the level itself.
    std::vector<std::pair<LevelData*, std::string>> levels;
    for (const auto& change : outcome.changes) {
        const bool seen = std::any_of(levels.begin(), levels.end(), [&](const auto& entry) {
            return entry.first == change.level;
        });
        if (!seen) levels.emplace_back(change.level, change.oldName);
    }
    return levels;
}

// A renamed level that now has the name of a level outside the flow.
void WarnAboutOutsideNames(const game::content::AssetDatabase& db, const ProceduralLevelFlow& flow,
                           const std::vector<std::pair<LevelData*, std::string>>& rewritten,
                           int& warnings) {
    for (const auto& level : db.Levels()) {
        const auto& inFlow = flow.levelData;
        // Levels of the flow are skipped by identity, not by name, since a shared name is the very
        // thing being looked for.
        if (std::find(inFlow.begin(), inFlow.end(), level.get()) != inFlow.end()) continue;
        for (const auto& [renamed, oldName] : rewritten) {
            // A level that kept its name is left out even if an outside level shares it, as this
            // run did not cause that.
            if (renamed->Name() != level->Name() || oldName == renamed->Name()) continue;
            std::cerr << fmt::format(
                "warning: level \"{}\" ({}) is now named \"{}\", as level "
                "\"{}\" ({}) is, and so shares its stored progress\n",
                oldName, renamed->SourceFile(), renamed->Name(), level->Name(),
                level->SourceFile());
            ++warnings;
        }
    }
}

// Writes the rewritten levels, then the level names in the level list and the flow files;
// false after reporting the first file that could not be written.
bool WriteAll(const game::content::AssetDatabase& db, const game::content::FlowReader& flows,
              const std::vector<std::pair<LevelData*, std::string>>& rewritten,
              const std::string& dir) {
    const LevelWriter writer(dir);
    // Reads a file, applies `edit` to its text and replaces it if something changed. False means
    // the error is already printed, so callers just stop; files replaced before that keep their
    // new text.
    const auto replace = [&](const fs::path& file, const auto& edit) {
        const std::optional<std::string> text = LevelWriter::Read(file);
        if (!text) {
            std::cerr << fmt::format("error: {}: cannot read the file\n", file.string());
            return false;
        }
        std::string edited;
        try {
            edited = edit(*text);
        } catch (const toml::parse_error& e) {
            std::cerr << fmt::format("error: {}:{}: the file changed and no longer parses: {}\n",
                                     file.string(), e.source().begin.line, e.description());
            return false;
        }
        // An edit without effect counts as success and leaves the file on disk untouched.
        if (edited == *text) return true;
        if (const auto error = writer.Replace(file, edited)) {
            std::cerr << "error: " << *error << '\n';
            return false;
        }
        return true;
    };
    LevelWriter::Renames renames;
    for (const auto& [level, oldName] : rewritten) {
        const fs::path file = level->SourceFile();
        if (!replace(file, [&](const std::string& text) {
                return LevelWriter::RewriteLevel(text, file.string(), *level);
            }))
            return false;
        if (oldName != level->Name()) renames.emplace(oldName, level->Name());
    }
    // Without a new name the references in the list and the flows still hold, so the level files
    // were all there was to write.
    if (renames.empty()) return true;
    // Levels are named in these files; they follow the new names so that nothing goes missing.
    const fs::path list = db.MainLevels().SourceFile();
    if (!list.empty() && !replace(list, [&](const std::string& text) {
            return LevelWriter::RenameLevels(text, list.string(), "levels", renames);
        }))
        return false;
    // Every flow file is edited, not only that of the chosen flow, because another flow may name
    // the same levels.
    for (const fs::path& file : flows.FlowFiles()) {
        if (!replace(file, [&](const std::string& text) {
                return LevelWriter::RenameLevels(text, file.string(), "levelData", renames);
            }))
            return false;
    }
    return true;
}

}  // namespace

int RunGenerateLevels(const GenerateLevelsOptions& options) {
    if (!PathGiven(options.assets, "--assets")) return kExitUnusable;
    const std::string dir = options.assets.value_or(DefaultAssetsDir());
    if (!AssetsFolderUsable(dir)) return kExitUnusable;
    game::content::AssetDatabase db;
    db.LoadAll(dir);
    game::content::FlowReader flows;
    flows.LoadAll(dir, db);
    // Any load error ends the command before levels are drawn, whereas LoadPlayableAssets goes on
    // with what did load. Files are about to be rewritten here, and a partly loaded set could miss
    // places that need the new names.
    if (!db.Errors().empty() || !flows.Errors().empty()) {
        for (const auto& error : db.Errors()) std::cerr << "error: " << error.ToString() << '\n';
        for (const auto& error : flows.Errors()) std::cerr << "error: " << error.ToString() << '\n';
        std::cerr << "error: the assets have problems; nothing was changed\n";
        return 2;
    }
    ProceduralLevelFlow* flow = ChooseFlow(flows, options.flow, dir);
    if (flow == nullptr) return 2;

    // Changes the levels in memory, for a dry run too; nothing reaches the disk before WriteAll.
    const ProceduralLevelFlow::Outcome outcome =
        options.seed ? flow->RandomizeLevels(*options.seed) : flow->RandomizeLevels();
    for (const auto& change : outcome.changes) {
        std::cout << fmt::format("level {} {} -> {} map={} recipe={} moves={} useless={} seed={}\n",
                                 change.index, change.oldName, change.newName, change.map->Name(),
                                 change.recipe->Name(), change.moves, UselessList(change.useless),
                                 change.seed);
    }
    const auto rewritten = RewrittenLevels(outcome);
    int warnings = 0;
    for (const std::string& warning : outcome.warnings) {
        std::cerr << "warning: " << warning << '\n';
        ++warnings;
    }
    WarnAboutOutsideNames(db, *flow, rewritten, warnings);
    if (warnings > 0) {
        std::cerr << "warning: the asset loader refuses the second of two level files with one "
                     "name; rename one before playing\n";
    }

    bool written = true;
    if (options.dryRun) {
        std::cout << fmt::format("dry run: {} levels would be rewritten; nothing was written\n",
                                 rewritten.size());
    } else {
        // Done even if outcome.error is set: the positions drawn before the stop keep their new
        // values, and those are written.
        written = WriteAll(db, flows, rewritten, dir);
        if (written) std::cout << fmt::format("rewrote {} level files\n", rewritten.size());
    }
    // Looked at after writing, and the status is 1 even when every file was written. With 3
    // changes and 10 entries in levelData the line reads "stopped after 3 of 10".
    if (outcome.error) {
        std::cerr << "error: " << *outcome.error << '\n';
        std::cerr << fmt::format(
            "error: stopped after {} of {} level positions; the levels "
            "before keep their new values\n",
            outcome.changes.size(), flow->levelData.size());
        return 1;
    }
    return written ? 0 : 1;
}

}  // namespace app
