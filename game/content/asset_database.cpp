/*
 * Reads an asset folder into an AssetDatabase. Loader scans the folder, then reads the files kind
 * by kind, so that whatever a file refers to has been handled before it. Each asset is parsed,
 * read field by field through a TableReader, and either filed or refused with the problems found.
 * Refusals are remembered by name, which lets a dependent asset or the level list quote the cause
 * instead of calling the name unknown. LoadAll returns the collected problems; the Find methods
 * then look assets up by name and give null for one that was not accepted.
 */
#include "game/content/asset_database.h"

#include "game/content/layout_check.h"
#include "game/content/notification_settings_reader.h"
#include "game/content/coin_motion_settings_reader.h"
#include "game/content/tutorial_overlay_reader.h"
#include "game/content/level_play_check.h"
#include "game/content/leaderboard_data_reader.h"
#include "game/content/table_reader.h"
#include "game/flow/level_grid.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <algorithm>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <system_error>

namespace game::content {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLevelListFile = "level_list.toml";
// The play-testing summary (`belt-bistro simulate --json`) is kept beside the level list; the
// game does not read it.
constexpr std::string_view kSimulationSummaryFile = "difficulty.json";

// The asset folders and what each holds.
// The level generator's folders (difficulties/, flows/) are read by FlowReader.
enum class Folder {
    Levels,
    Maps,
    Layouts,
    Recipes,
    Zooms,
    Blocks,
    Difficulties,
    Flows,
    Settings,
    Leaderboard,
    Tutorials,
};
// One row ties a folder's name on disk to its key and to the one extension its files may have;
// Scan reports files with another one.
struct FolderInfo {
    Folder folder;
    std::string_view name;
    std::string_view extension;
};
constexpr FolderInfo kFolders[] = {
    {Folder::Levels, "levels", ".toml"},
    {Folder::Maps, "maps", ".toml"},
    {Folder::Layouts, "layouts", ".txt"},
    {Folder::Recipes, "recipes", ".toml"},
    {Folder::Zooms, "zooms", ".toml"},
    {Folder::Blocks, "blocks", ".toml"},
    {Folder::Difficulties, "difficulties", ".toml"},
    {Folder::Flows, "flows", ".toml"},
    {Folder::Settings, "settings", ".toml"},
    {Folder::Leaderboard, "leaderboard", ".toml"},
    {Folder::Tutorials, "tutorials", ".toml"},
};

// Keep in step with kFolders: the text is written by hand and names every folder there.
constexpr std::string_view kUnknownFileHint =
    "unknown asset file (expected level_list.toml, .toml files in levels/, maps/, recipes/, "
    "zooms/, blocks/, difficulties/, flows/, settings/, leaderboard/, tutorials/, and .txt layouts in layouts/)";

// No authored file comes near this; a larger one is refused before it is read.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 20;

// Ranges of the numbers the physics and the rules run on. Every shipped asset lies well inside
// them; outside them a level floods the log, makes the physics crawl or can never end
// (docs/assets.md lists them).
using Range = TableReader::Range;
constexpr Range kConveyorSpeed{0.1, 10.0};
constexpr Range kBeltForce{0.05, 1.0};
constexpr Range kBeltAcceleration{0.0, 60.0};
constexpr Range kStartAcceleration{0.0, 60.0};
constexpr Range kStartAccelerationTime{0.0, 10.0};
constexpr Range kTankSpacing{0.0, 10.0};
constexpr Range kBlockSpacing{0.0, 5.0};
constexpr Range kWorldCoordinate{-1000.0, 1000.0};
constexpr int kMaxEntityUp = 1000;
constexpr int kMaxGameMoves = 999;
constexpr int kMaxMinLink = 20;
constexpr int kMaxRecipeCount = 999;

// The whole file, or why not ("cannot read the file", too large).
std::optional<std::string> ReadWholeFile(const fs::path& path, std::string& out) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    // A file whose size can't be had is not refused here; opening it below decides. The limit is
    // 1,048,576 bytes, and a file of exactly that size still passes.
    if (!ec && size > kMaxFileBytes) {
        return fmt::format("the file has {} bytes, more than the {} an asset file may hold", size,
                           kMaxFileBytes);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read the file";
    std::ostringstream buffer;
    // The input stream is what gets checked afterwards: copying an empty file sets the fail bit of
    // the string stream, so testing that one would turn an empty file into an unreadable one.
    buffer << in.rdbuf();
    if (in.bad()) return "cannot read the file";
    out = std::move(buffer).str();
    return std::nullopt;
}

// True when `path` lies inside `dir`; both already resolved to real paths.
bool Inside(const fs::path& path, const fs::path& dir) {
    // Compares part by part, since a text prefix would be fooled: /a/bc/x starts with the
    // characters of /a/b but lies outside it. The folder itself counts as inside.
    auto p = path.begin();
    for (auto d = dir.begin(); d != dir.end(); ++d, ++p) {
        if (d->empty()) continue;  // the trailing separator of "dir/"
        if (p == path.end() || *p != *d) return false;
    }
    return true;
}

// A name is printed on one line of check-levels and of the log.
void CheckNameCharacters(TableReader& reader, const std::string& name) {
    // The character is shown by its code, since printing it raw would break the very line the
    // check protects: a newline reads 0x0A.
    if (const auto c = FirstControlCharacter(name)) {
        reader.Error(reader.Line("name"),
                     fmt::format("field \"name\" holds the control character 0x{:02X}; names must "
                                 "be printable",
                                 *c));
    }
}

// A field the game cannot do without.
void Require(TableReader& reader, std::string_view field) {
    if (reader.Node(field) == nullptr) reader.Error(0, fmt::format("missing field \"{}\"", field));
}

std::string ItemKindList() {
    std::string names;
    for (int i = 1; i < kItemTypeCount; ++i) {
        if (!names.empty()) names += ", ";
        names += ItemTypeName(static_cast<ItemType>(i));
    }
    return names;
}

// A kind name of an ingredient; None is no kind and is refused.
std::optional<ItemType> ReadItemType(TableReader& reader, const toml::node& node,
                                     std::string_view field) {
    const auto* text = node.as_string();
    if (text == nullptr) {
        reader.Error(node, fmt::format("field \"{}\" must hold ingredient kind names, not {}",
                                       field, TableReader::TypeName(node)));
        return std::nullopt;
    }
    const std::optional<ItemType> type = ParseItemType(text->get());
    // None is how SpawnItem is told to choose a kind itself, so it can't stand for an ingredient
    // here even if the name parses.
    if (!type || *type == ItemType::None) {
        reader.Error(node, fmt::format("unknown ingredient kind \"{}\" (expected one of {})",
                                       text->get(), ItemKindList()));
        return std::nullopt;
    }
    return type;
}

// `text` from `at` on without leading blanks (spaces and tabs).
std::string_view SkipBlanks(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// The name of a line `name = "..."` (blanks around, a comment after), or nullopt.
std::optional<std::string> NameOfLine(std::string_view row) {
    row = SkipBlanks(row);
    if (!row.starts_with("name")) return std::nullopt;
    // What follows the four letters must be optional blanks and an equals sign, so a key such as
    // names or name_x doesn't pass.
    row = SkipBlanks(row.substr(4));
    if (!row.starts_with('=')) return std::nullopt;
    row = SkipBlanks(row.substr(1));
    if (!row.starts_with('"')) return std::nullopt;
    // The first quote or backslash after the opening quote decides. A backslash means an escape
    // this scan doesn't resolve, so it gives up, as it does on an empty name. For "Level 3" # x
    // the closing quote is at index 8, and the seven characters from index 1 on are the name.
    const std::size_t close = row.find_first_of("\"\\", 1);
    if (close == std::string_view::npos || close == 1 || row[close] != '"') return std::nullopt;
    const std::string_view rest = SkipBlanks(row.substr(close + 1));
    if (!rest.empty() && rest.front() != '#') return std::nullopt;
    return std::string(row.substr(1, close - 1));
}

// The value of a top-level `name = "..."` line of a file that does not parse. A plain scan, line
// by line: the text is whatever the file holds, so nothing here may recurse per character.
std::optional<std::string> GuessName(std::string_view text) {
    // Each round cuts one line off the front, so the text shrinks until it is empty; the last line
    // needs no newline at its end.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view row = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (SkipBlanks(row).starts_with('[')) return std::nullopt;  // past the top-level keys
        if (auto name = NameOfLine(row)) return name;
    }
    return std::nullopt;
}

}  // namespace

// Does the reading for AssetDatabase::LoadAll; one instance per call.
class Loader {
public:
    // Writes straight into the private stores of the database, which has to outlive the loader and
    // be empty at the start; LoadAll clears it first.
    Loader(AssetDatabase& db, fs::path dir) : db_(db), dir_(std::move(dir)) {}

    void Run() {
        std::error_code ec;
        // A missing folder is one error and nothing else is tried, so the caller doesn't get a
        // missing level list on top.
        if (!fs::is_directory(dir_, ec)) {
            Report({dir_.string(), 0, "asset folder not found"});
            return;
        }
        realDir_ = fs::weakly_canonical(dir_, ec);
        // ReadLayoutText compares resolved paths with this one, so both sides need the same form;
        // the plain absolute path is only the fallback.
        if (ec) realDir_ = fs::absolute(dir_, ec);
        Scan();
        // Order matters: maps refer to zooms, levels to block settings, recipes and maps, and the
        // level list to levels. Resolve looks only at what is already filed or refused, so a map
        // read after its level would be reported as missing. A folder that wasn't there gives an
        // empty list and its loop does nothing.
        for (const fs::path& file : files_[Folder::Blocks]) LoadBlockSetting(file);
        for (const fs::path& file : files_[Folder::Zooms]) LoadZoom(file);
        for (const fs::path& file : files_[Folder::Recipes]) LoadRecipe(file);
        for (const fs::path& file : files_[Folder::Maps]) LoadMap(file);
        for (const fs::path& file : files_[Folder::Levels]) LoadLevel(file);
        LoadLevelList();
        for (const fs::path& file : files_[Folder::Settings]) LoadSettings(file);
        for (const fs::path& file : files_[Folder::Leaderboard]) LoadLeaderBoardData(file);
        for (const fs::path& file : files_[Folder::Tutorials]) LoadTutorial(file);
    }

private:
    void Report(LoadError error) { db_.errors_.push_back(std::move(error)); }
    void Report(std::vector<LoadError> errors) {
        for (LoadError& e : errors) Report(std::move(e));
    }

    // Sorted, so that loading and its errors do not depend on directory order.
    static std::vector<fs::directory_entry> SortedEntries(const fs::path& dir,
                                                          std::error_code& ec) {
        std::vector<fs::directory_entry> entries;
        // The walk stops at the first failure, leaving the entries found so far; Scan goes through
        // those and then reports the error code.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(*it);
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.path() < b.path(); });
        return entries;
    }

    static bool Hidden(const fs::path& path) {
        // Names that start with a dot, such as .gitkeep, are passed over in silence rather than
        // reported as unknown.
        const std::string name = path.filename().string();
        return !name.empty() && name.front() == '.';
    }

    // Only names and types are looked at here; contents come later in Run. A listed folder is
    // searched one level deep, and a folder inside it is reported like an unknown file. The files
    // of difficulties/ and flows/ pass through this check too, but Run doesn't open them.
    void Scan() {
        std::error_code ec;
        for (const fs::directory_entry& entry : SortedEntries(dir_, ec)) {
            const fs::path& path = entry.path();
            if (Hidden(path)) continue;
            const std::string name = path.filename().string();
            std::error_code typeError;
            if (name == kLevelListFile && entry.is_regular_file(typeError)) {
                levelListFile_ = path;
                continue;
            }
            if (name == kSimulationSummaryFile && entry.is_regular_file(typeError)) continue;
            const auto folder = std::find_if(std::begin(kFolders), std::end(kFolders),
                                             [&](const FolderInfo& f) { return f.name == name; });
            // The type counts as well as the name: a plain file called levels, or a folder called
            // level_list.toml, ends up here.
            if (folder == std::end(kFolders) || !entry.is_directory(typeError)) {
                Report({path.string(), 0, std::string(kUnknownFileHint)});
                continue;
            }
            std::error_code inner;
            for (const fs::directory_entry& file : SortedEntries(path, inner)) {
                if (Hidden(file.path())) continue;
                std::error_code fileError;
                if (!file.is_regular_file(fileError) ||
                    file.path().extension() != folder->extension) {
                    Report({file.path().string(), 0, std::string(kUnknownFileHint)});
                    continue;
                }
                files_[folder->folder].push_back(file.path());
            }
            // Reported after the loop, so the files seen before the failure are still loaded.
            if (inner) Report({path.string(), 0, "cannot read the folder: " + inner.message()});
        }
        if (ec) Report({dir_.string(), 0, "cannot read the folder: " + ec.message()});
    }

    // The file's top table, or nullopt after reporting why not.
    std::optional<toml::table> Parse(const fs::path& path, std::string* textOut = nullptr) {
        std::string local;
        // With textOut the caller gets the text even when parsing fails; LoadLevel searches it for
        // the level's name.
        std::string& text = textOut ? *textOut : local;
        if (auto problem = ReadWholeFile(path, text)) {
            Report({path.string(), 0, std::move(*problem)});
            return std::nullopt;
        }
        try {
            return toml::parse(text, path.string());
        } catch (const toml::parse_error& e) {
            Report({path.string(), static_cast<int>(e.source().begin.line),
                    fmt::format("TOML syntax error: {}", e.description())});
            return std::nullopt;
        }
    }

    // Every asset file has a `name`; nullopt (reported) when it is missing or taken.
    template <class T>
    std::optional<std::string> ReadName(TableReader& reader, const AssetDatabase::Store<T>& store,
                                        std::string_view kind) {
        std::string name;
        if (!reader.Text("name", name)) {
            // The name is the first field read, so an error already noted here can only be about
            // the name itself; a second message would repeat it.
            if (!reader.HasErrors()) reader.Error(0, "missing field \"name\"");
            return std::nullopt;
        }
        CheckNameCharacters(reader, name);
        // Refused assets keep their name taken as well, so a second file using it is refused too,
        // instead of quietly becoming what the dependents refer to.
        if (const auto it = store.byName.find(name); it != store.byName.end()) {
            reader.Error(reader.Line("name"),
                         fmt::format("duplicate {} name \"{}\" (already used by {})", kind, name,
                                     it->second->SourceFile()));
        } else if (const auto refused = store.refused.find(name); refused != store.refused.end()) {
            reader.Error(reader.Line("name"),
                         fmt::format("duplicate {} name \"{}\" (already used by {})", kind, name,
                                     refused->second.file));
        }
        // Returned even when it is taken: the error noted above is enough for Finish to refuse the
        // asset, and the name still serves in messages.
        return name;
    }

    // Reads a reference field; null when absent or unresolved (then reported).
    template <class T>
    T* Resolve(TableReader& reader, AssetDatabase::Store<T>& store, std::string_view field,
               std::string_view kind, std::string_view ownKind, const std::string& ownName) {
        std::string target;
        // Returns null without a message of its own when the field gives no text; a caller that
        // can't do without the field calls Require first.
        if (!reader.Text(field, target)) return nullptr;
        if (const auto it = store.byName.find(target); it != store.byName.end()) return it->second;
        if (const auto refused = store.refused.find(target); refused != store.refused.end()) {
            // Point at the root cause: that is what the author has to fix.
            LoadError root = refused->second;
            // The message grows with each step. A fault in zoom Z that stops map M gains (refuses
            // zoom "Z" and so map "M"), and a level L on that map adds (refuses map "M" and so
            // level "L"), with file and line still those of the first fault.
            root.message = fmt::format("{} (refuses {} \"{}\" and so {} \"{}\")", root.message,
                                       kind, target, ownKind, ownName);
            dependentErrors_.push_back(std::move(root));
            return nullptr;
        }
        reader.Error(reader.Line(field), fmt::format("no {} named \"{}\"", kind, target));
        return nullptr;
    }

    // Files the asset or refuses it, reporting every problem.
    template <class T>
    void Finish(TableReader& reader, AssetDatabase::Store<T>& store,
                const std::optional<std::string>& name, std::unique_ptr<T> asset) {
        // Comes after the caller's reads and before HasErrors, so a misspelt field refuses the
        // asset just as a wrong value does.
        reader.CheckUnknownFields();
        const bool ok = !reader.HasErrors() && dependentErrors_.empty();
        std::vector<LoadError> errors = reader.TakeErrors();
        // The reader's own problems go first, so RootOf picks one from another file only when this
        // file has none of its own.
        errors.insert(errors.end(), dependentErrors_.begin(), dependentErrors_.end());
        // Emptied for each asset; a leftover entry would refuse the next one read.
        dependentErrors_.clear();
        if (ok && name) {
            asset->SetName(*name);
            asset->SetSourceFile(reader.File());
            // The map holds a bare pointer while the items list owns the asset. Moving the
            // unique_ptr leaves the object where it is, so the pointer stays good.
            store.byName.emplace(*name, asset.get());
            store.items.push_back(std::move(asset));
            return;
        }
        // A duplicate of an accepted name leaves no record, since references to that name still
        // resolve. Among refused files of one name, emplace keeps the first.
        if (name && !errors.empty() && store.byName.count(*name) == 0)
            store.refused.emplace(*name, RootOf(errors));
        Report(std::move(errors));
    }

    // The lines of an accepted asset's fields, for check-levels' warnings.
    void KeepFieldLines(const toml::table& table, const TableReader& reader, const Asset& asset) {
        // Keyed by the asset's address, which FieldLine looks up later; it covers top-level fields
        // only.
        auto& lines = db_.fieldLines_[&asset];
        for (const auto& [key, node] : table)
            lines.emplace(std::string(key.str()), reader.Line(key.str()));
    }
    // Only when Finish accepted `asset` (otherwise it is gone already).
    template <class T>
    void KeepFieldLines(const toml::table& table, const TableReader& reader, const T* asset,
                        const std::optional<std::string>& name,
                        const AssetDatabase::Store<T>& store) {
        if (!name) return;
        const auto it = store.byName.find(*name);
        // The asset may be destroyed by now, so the pointer is only compared with the filed one
        // and is followed once they match.
        if (it != store.byName.end() && it->second == asset) KeepFieldLines(table, reader, *asset);
    }

    // The first problem of a refused asset, as dependents quote it.
    static LoadError RootOf(const std::vector<LoadError>& errors) { return errors.front(); }

    void LoadBlockSetting(const fs::path& path) {
        const auto table = Parse(path);
        if (!table) return;
        TableReader reader(*table, path.string());
        const auto name = ReadName(reader, db_.blockSettings_, "block setting");
        auto setting = std::make_unique<BlockSetting>();
        // Neither field is required; one left out keeps the value a new BlockSetting starts with.
        reader.Float("force", setting->_force, kBeltForce);
        reader.Float("acceleration", setting->_acceleration, kBeltAcceleration);
        Finish(reader, db_.blockSettings_, name, std::move(setting));
    }

    void LoadZoom(const fs::path& path) {
        const auto table = Parse(path);
        if (!table) return;
        TableReader reader(*table, path.string());
        const auto name = ReadName(reader, db_.zooms_, "zoom");
        auto zoom = std::make_unique<ZoomSetting>();
        reader.Vec3("recipeManagerPosition", zoom->_recipeManagerPosition, kWorldCoordinate);
        reader.Vec2("cameraXMinMax", zoom->_cameraXMinMax, kWorldCoordinate);
        reader.Vec2("cameraZMinMax", zoom->_cameraZMinMax, kWorldCoordinate);
        const ZoomSetting* read = zoom.get();
        Finish(reader, db_.zooms_, name, std::move(zoom));
        KeepFieldLines(*table, reader, read, name, db_.zooms_);
    }

    void LoadRecipe(const fs::path& path) {
        const auto table = Parse(path);
        if (!table) return;
        TableReader reader(*table, path.string());
        const auto name = ReadName(reader, db_.recipes_, "recipe");
        auto recipe = std::make_unique<Recipe>();
        // A recipe without a composition is accepted and stays empty. LoadLevel then insists on at
        // least one kind in uselessObj, so that the spawners have something to draw.
        if (const toml::node* node = reader.Node("composition")) {
            const toml::array* entries = node->as_array();
            if (entries == nullptr) {
                reader.Error(*node, fmt::format("field \"composition\" must be an array of "
                                                "{{ kind, count }} tables, not {}",
                                                TableReader::TypeName(*node)));
            } else {
                for (const toml::node& entry : *entries)
                    ReadCompositionEntry(reader, entry, *recipe);
            }
        }
        Finish(reader, db_.recipes_, name, std::move(recipe));
    }

    void ReadCompositionEntry(TableReader& reader, const toml::node& entry, Recipe& recipe) {
        const toml::table* table = entry.as_table();
        if (table == nullptr) {
            reader.Error(entry, fmt::format("a composition entry must be a {{ kind, count }} "
                                            "table, not {}",
                                            TableReader::TypeName(entry)));
            return;
        }
        // The entry gets its own reader, so its fields are checked on their own; the problems move
        // to the file's reader below with their lines, and there they refuse the whole recipe.
        TableReader inner(*table, reader.File());
        std::optional<ItemType> kind;
        if (const toml::node* kindNode = inner.Node("kind")) {
            kind = ReadItemType(inner, *kindNode, "kind");
            if (const auto problem = kind ? RecipeKindProblem(*kind) : std::nullopt)
                inner.Error(*kindNode, *problem);
        } else {
            inner.Error(entry, "composition entry without \"kind\"");
        }
        int count = 0;
        // Int fails both for an absent count and for a bad one, and only the absent one still
        // needs a message here.
        if (!inner.Int("count", count, 1, kMaxRecipeCount) && inner.Node("count") == nullptr)
            inner.Error(entry, "composition entry without \"count\"");
        inner.CheckUnknownFields();
        const bool ok = !inner.HasErrors();
        for (LoadError& e : inner.TakeErrors()) reader.Error(e.line, std::move(e.message));
        if (!ok || !kind) return;
        // Two entries of one kind are refused rather than added up: the same kind with counts 2
        // and 1 doesn't become 3.
        const bool repeated = std::any_of(recipe._composition.begin(), recipe._composition.end(),
                                          [&](const auto& p) { return p.first == *kind; });
        if (repeated) {
            reader.Error(entry, fmt::format("ingredient kind \"{}\" appears twice in the "
                                            "composition",
                                            ItemTypeName(*kind)));
            return;
        }
        recipe._composition.emplace_back(*kind, count);
    }

    void LoadMap(const fs::path& path) {
        const auto table = Parse(path);
        if (!table) return;
        TableReader reader(*table, path.string());
        const auto name = ReadName(reader, db_.maps_, "map");
        // Messages about the map need a name even when the file gives none; the file name without
        // its extension is used then.
        const std::string ownName = name.value_or(path.stem().string());
        auto map = std::make_unique<MapSetting>();
        std::string layout;
        Require(reader, "levelLD");
        // An unusable layout doesn't stop the reading, so one load shows the problems of the
        // remaining fields as well.
        if (reader.Text("levelLD", layout)) map->_levelLD = ReadLayoutText(reader, layout);
        Require(reader, "levelZoom");
        map->_levelZoom = Resolve(reader, db_.zooms_, "levelZoom", "zoom", "map", ownName);
        reader.Float("startAcceleration", map->_startAcceleration, kStartAcceleration);
        reader.Float("startAccelerationTime", map->_startAccelerationTime, kStartAccelerationTime);
        Finish(reader, db_.maps_, name, std::move(map));
    }

    // The layout text a map names, checked for shape; nullopt (reported) when unusable.
    std::optional<TextAsset> ReadLayoutText(TableReader& reader, const std::string& relative) {
        const int line = reader.Line("levelLD");
        const fs::path rel(relative);
        // The check is per path part: a/../b.txt is refused, while a..b.txt is an ordinary file
        // name.
        const bool escapes =
            std::any_of(rel.begin(), rel.end(), [](const fs::path& part) { return part == ".."; });
        if (rel.is_absolute() || escapes) {
            reader.Error(line, fmt::format("layout path \"{}\" must be relative to the asset "
                                           "folder and stay inside it",
                                           relative));
            return std::nullopt;
        }
        const fs::path full = dir_ / rel;
        std::error_code ec;
        // The text names no "..", but a symbolic link may still lead out of the folder.
        const fs::path real = fs::weakly_canonical(full, ec);
        // weakly_canonical accepts a path that doesn't exist, so a missing file inside the folder
        // gets past this test and is named as not found below.
        if (ec || !Inside(real, realDir_)) {
            reader.Error(line, fmt::format("layout path \"{}\" must be relative to the asset "
                                           "folder and stay inside it",
                                           relative));
            return std::nullopt;
        }
        if (!fs::is_regular_file(full, ec)) {
            reader.Error(line, fmt::format("layout text \"{}\" not found", relative));
            return std::nullopt;
        }
        TextAsset text{relative, full.string(), {}};
        if (auto problem = ReadWholeFile(full, text.text)) {
            // An unreadable file is blamed on the map's line, an oversized one on the layout file.
            // Either way nullopt goes back and the map is refused, as Finish looks at
            // dependentErrors_ too.
            if (*problem == "cannot read the file") {
                reader.Error(line, fmt::format("cannot read layout text \"{}\"", relative));
            } else {
                dependentErrors_.push_back({text.path, 0, std::move(*problem)});
            }
            return std::nullopt;
        }
        // Problems are located in the layout file itself, since that is where the fix goes.
        std::vector<LoadError> problems;
        try {
            // A LayoutError ends the check with a single problem; otherwise CheckLayout returns
            // its whole list.
            problems = CheckLayout(ReadLayout(text.text, text.path), text.path).errors;
        } catch (const LayoutError& e) {
            problems.push_back({e.File(), e.Line(), e.Message()});
        }
        if (!problems.empty()) {
            dependentErrors_.insert(dependentErrors_.end(), problems.begin(), problems.end());
            return std::nullopt;
        }
        return text;
    }

    // A Store keeps just the first problem of a refused asset, while refusedLevels_ and
    // unnamedRefusals_ keep all of a level's, for LevelRefusal to return. That is why the steps of
    // ReadName and Finish are spelled out here instead of being called.
    void LoadLevel(const fs::path& path) {
        const std::string stem = path.stem().string();
        std::string source;
        const auto table = Parse(path, &source);
        if (!table) {
            // Still file the problem under the level's name when a plain `name = "..."` line
            // says it, so the level list can tell which of its levels this was.
            const std::optional<std::string> guessed = GuessName(source);
            // Parse has just reported its failure, so back() is that problem. Without a usable
            // name it is filed under the file name without its extension.
            if (guessed && db_.levelsByName_.count(*guessed) == 0)
                db_.refusedLevels_[*guessed].push_back(db_.errors_.back());
            else
                db_.unnamedRefusals_[stem].push_back(db_.errors_.back());
            return;
        }
        TableReader reader(*table, path.string());
        std::optional<std::string> name;
        {
            std::string levelName;
            if (!reader.Text("name", levelName)) {
                if (!reader.HasErrors()) reader.Error(0, "missing field \"name\"");
            } else if (const auto it = db_.levelsByName_.find(levelName);
                       it != db_.levelsByName_.end()) {
                reader.Error(reader.Line("name"),
                             fmt::format("duplicate level name \"{}\" (already used by {})",
                                         levelName, it->second->SourceFile()));
            } else if (db_.refusedLevels_.count(levelName) != 0) {
                reader.Error(reader.Line("name"),
                             fmt::format("duplicate level name \"{}\" (already used by {})",
                                         levelName, db_.refusedLevels_[levelName].front().file));
            }
            // A duplicate name is kept as well, since the end of this method needs it to tell a
            // duplicate from a level without a name.
            if (!levelName.empty()) {
                CheckNameCharacters(reader, levelName);
                name = levelName;
            }
        }
        const std::string ownName = name.value_or(stem);

        std::string type = "LevelData";
        reader.Text("type", type);
        std::unique_ptr<LevelData> level;
        if (type == "LevelDataGrid") {
            auto grid = std::make_unique<LevelDataGrid>();
            reader.Int("width", grid->width, 1, LevelGrid::kMaxSide);
            reader.Int("height", grid->height, 1, LevelGrid::kMaxSide);
            // From here on the grid is handled as a plain LevelData, so its width and height have
            // to be read before this move.
            level = std::move(grid);
        } else {
            // An unknown type is reported, yet reading goes on as LevelData so that the other
            // fields' problems come out in the same run.
            if (type != "LevelData") {
                reader.Error(reader.Line("type"),
                             fmt::format("unknown level type \"{}\" (expected \"LevelData\" or "
                                         "\"LevelDataGrid\")",
                                         type));
            }
            for (std::string_view field : {"width", "height"}) {
                if (reader.Node(field) != nullptr) {
                    reader.Error(reader.Line(field),
                                 fmt::format("field \"{}\" belongs to grid levels only "
                                             "(type = \"LevelDataGrid\")",
                                             field));
                }
            }
            level = std::make_unique<LevelData>();
        }

        // Read into a local because only a seed written in the file may reach SetSeed; this 0 is
        // not passed on when the field is absent.
        int seed = 0;
        if (reader.Int("seed", seed)) level->SetSeed(seed);
        reader.Int("maxEntityUp", level->_maxEntityUp, 1, kMaxEntityUp);
        reader.Text("itemSetting", level->_itemSettingName);
        reader.Float("tankSpacing", level->_tankSpacing, kTankSpacing);
        // The game cannot start a level without belts, a board (grid levels too) or a recipe.
        Require(reader, "blockSetting");
        level->_blockSetting =
            Resolve(reader, db_.blockSettings_, "blockSetting", "block setting", "level", ownName);
        reader.Float("blockSpacing", level->_blockSpacing, kBlockSpacing);
        reader.Text("uiftue", level->_uiftueName);
        Require(reader, "map");
        level->_map = Resolve(reader, db_.maps_, "map", "map", "level", ownName);
        Require(reader, "levelRecipe");
        level->_levelRecipe =
            Resolve(reader, db_.recipes_, "levelRecipe", "recipe", "level", ownName);
        // Remembering the count shows afterwards whether uselessObj itself caused an error;
        // problems of earlier fields don't matter for that.
        const std::size_t errorsBeforeUseless = reader.PendingErrors().size();
        if (const toml::node* node = reader.Node("uselessObj")) {
            if (const toml::array* kinds = node->as_array()) {
                for (const toml::node& kind : *kinds) {
                    if (auto type = ReadItemType(reader, kind, "uselessObj"))
                        level->_uselessObj.push_back(*type);
                }
            } else {
                reader.Error(*node, fmt::format("field \"uselessObj\" must be an array of "
                                                "ingredient kind names, not {}",
                                                TableReader::TypeName(*node)));
            }
        }
        // An unreadable uselessObj is reported already; an empty one names no kind.
        const bool uselessRead = reader.PendingErrors().size() == errorsBeforeUseless;
        reader.Int("gameMoves", level->_gameMoves, 1, kMaxGameMoves);
        reader.Int("minLink", level->_minLink, 1, kMaxMinLink);
        reader.Float("conveyorSpeed", level->_conveyorSpeed, kConveyorSpeed);
        if (level->_levelRecipe != nullptr) {
            // Checked only with a resolved recipe. The message goes to the maxEntityUp line when
            // the file has one, otherwise to the recipe's line, as the default cap then applies.
            if (const auto problem = TankNeedProblem(level->_maxEntityUp, *level->_levelRecipe)) {
                const int capLine = reader.Line("maxEntityUp");
                reader.Error(capLine > 0 ? capLine : reader.Line("levelRecipe"), *problem);
            }
        }
        // An unresolved recipe or a misread uselessObj has been reported already, so the test
        // stays out of those cases. With an empty recipe, one useless kind is enough to pass.
        if (level->_levelRecipe != nullptr && level->_levelRecipe->_composition.empty() &&
            level->_uselessObj.empty() && uselessRead) {
            // Its spawners would fail on every carrier.
            reader.Error(reader.Line("levelRecipe"),
                         "the level has no ingredient kind to spawn: its recipe is empty and "
                         "\"uselessObj\" names none");
        }

        reader.CheckUnknownFields();
        std::vector<LoadError> errors = reader.TakeErrors();
        errors.insert(errors.end(), dependentErrors_.begin(), dependentErrors_.end());
        dependentErrors_.clear();
        if (errors.empty() && name) {
            level->SetName(*name);
            level->SetSourceFile(path.string());
            KeepFieldLines(*table, reader, *level);
            db_.levelsByName_.emplace(*name, level.get());
            db_.levels_.push_back(std::move(level));
            return;
        }
        // A duplicate keeps the first level's record; anything else is filed under its name.
        if (!name || db_.levelsByName_.count(*name) == 0) {
            // Problems are added to an earlier record of the same name: two refused files called A
            // share one entry, and the message about the duplicate names the file of its first
            // problem.
            auto& record = name ? db_.refusedLevels_[*name] : db_.unnamedRefusals_[stem];
            record.insert(record.end(), errors.begin(), errors.end());
        }
        Report(std::move(errors));
    }

    // settings/ holds one file per kind of game setting, named after it.
    void LoadSettings(const fs::path& path) {
        if (path.stem() == "coin_motion_settings") {
            LoadCoinMotionSettings(path);
            return;
        }
        if (path.stem() != "notification_settings") {
            Report({path.string(), 0,
                    "unknown settings file (expected notification_settings.toml)"});
            return;
        }
        const auto table = Parse(path);
        if (!table) return;
        TableReader reader(*table, path.string());
        db_.notificationSettings_ = ReadNotificationSettings(reader);
        Report(reader.TakeErrors());
    }

    // The game has one leaderboard; a second file is refused rather than picked from.
    void LoadLeaderBoardData(const fs::path& path) {
        // Files come in sorted order, so the first one that gives data wins. One that fails to
        // read leaves the pointer null, and the next file gets its chance.
        if (db_.leaderBoardData_ != nullptr) {
            Report({path.string(), 0,
                    fmt::format("a second leaderboard data file; the game uses {}",
                                db_.leaderBoardDataFile_)});
            return;
        }
        const auto table = Parse(path);
        if (!table) return;
        TableReader reader(*table, path.string());
        db_.leaderBoardData_ = ReadLeaderBoardData(reader);
        if (db_.leaderBoardData_ != nullptr) db_.leaderBoardDataFile_ = path.string();
        Report(reader.TakeErrors());
    }

    void LoadCoinMotionSettings(const fs::path& path) {
        const auto table = Parse(path);
        if (!table) return;
        TableReader reader(*table, path.string());
        db_.coinMotionSettings_ = ReadCoinMotionSettings(reader);
        Report(reader.TakeErrors());
    }

    // One overlay per file; a second one of the same name is refused.
    void LoadTutorial(const fs::path& path) {
        const auto table = Parse(path);
        if (!table) return;
        TableReader reader(*table, path.string());
        std::unique_ptr<TutorialOverlay> overlay = ReadTutorialOverlay(reader);
        // The name test has to come before the emplace, which would leave the first overlay in the
        // map and still let the second into tutorials_.
        if (overlay != nullptr && db_.tutorialsByName_.count(overlay->Name()) != 0) {
            reader.Error(reader.Line("name"),
                         fmt::format("a tutorial overlay named \"{}\" is already defined in {}",
                                     overlay->Name(),
                                     db_.tutorialsByName_.at(overlay->Name())->SourceFile()));
            overlay.reset();
        }
        if (overlay != nullptr) {
            db_.tutorialsByName_.emplace(overlay->Name(), overlay.get());
            db_.tutorials_.push_back(std::move(overlay));
        }
        Report(reader.TakeErrors());
    }

    void LoadLevelList() {
        if (levelListFile_.empty()) {
            Report({(dir_ / kLevelListFile).string(), 0, "the level list file is missing"});
            return;
        }
        const auto table = Parse(levelListFile_);
        if (!table) return;
        TableReader reader(*table, levelListFile_.string());
        // The name is optional in the level list; this one is used when the field is absent.
        std::string name = "MainLevels";
        reader.Text("name", name);
        db_.mainLevels_->SetName(name);
        db_.mainLevels_->SetSourceFile(levelListFile_.string());
        const toml::node* node = reader.Node("levels");
        // An absent list and an empty one share a message; a value that isn't an array goes to the
        // type message below.
        if (node == nullptr || (node->is_array() && node->as_array()->empty())) {
            reader.Error(node != nullptr ? TableReader::LineOf(*node) : 0,
                         "the level list names no level");
        } else {
            if (const toml::array* names = node->as_array()) {
                // A bad entry doesn't cost the whole list: unlike an asset, the list keeps its
                // good levels and reports the rest.
                for (const toml::node& entry : *names) ReadListEntry(reader, entry);
            } else {
                reader.Error(*node, fmt::format("field \"levels\" must be an array of level "
                                                "names, not {}",
                                                TableReader::TypeName(*node)));
            }
        }
        reader.CheckUnknownFields();
        Report(reader.TakeErrors());
    }

    void ReadListEntry(TableReader& reader, const toml::node& entry) {
        // Any error added after this point belongs to this entry and is copied into it at the end.
        const std::size_t errorsBefore = reader.PendingErrors().size();
        LevelListEntry listed;
        listed.line = TableReader::LineOf(entry);
        if (const auto* text = entry.as_string()) {
            listed.name = text->get();
        } else {
            reader.Error(entry, fmt::format("a level list entry must be a level name, not {}",
                                            TableReader::TypeName(entry)));
        }
        if (!listed.name.empty()) {
            // Looked up in three steps: a loaded level, a level refused under its name, a file
            // refused before its name was known. The last is matched by file name: an entry
            // level_07 finds a broken levels/level_07.toml and names it as the cause.
            if (const auto it = db_.levelsByName_.find(listed.name); it != db_.levelsByName_.end())
                listed.level = it->second;
            else if (db_.refusedLevels_.count(listed.name) != 0)
                reader.Error(listed.line, fmt::format("level \"{}\" was refused and is left out "
                                                      "of the list",
                                                      listed.name));
            else if (const auto file = db_.unnamedRefusals_.find(listed.name);
                     file != db_.unnamedRefusals_.end())
                reader.Error(listed.line,
                             fmt::format("no level named \"{}\" ({} was refused before its name "
                                         "was read)",
                                         listed.name, file->second.front().file));
            else
                reader.Error(listed.line, fmt::format("no level named \"{}\"", listed.name));
        } else if (entry.is_string()) {
            reader.Error(listed.line, "empty level name");
        }
        const auto& fileErrors = reader.PendingErrors();
        if (fileErrors.size() > errorsBefore) listed.error = fileErrors.back();
        // Two lists are kept. Of entries a, b and c with b refused, the main list gets a and c,
        // while levelListEntries_ keeps all three, b with its error.
        if (listed.level != nullptr) db_.mainLevels_->levels.push_back(listed.level);
        db_.levelListEntries_.push_back(std::move(listed));
    }

    AssetDatabase& db_;
    fs::path dir_;
    fs::path levelListFile_;
    fs::path realDir_;  // dir_ with every symbolic link resolved
    std::map<Folder, std::vector<fs::path>> files_;
    // Problems of the asset being read that sit in another file (a refused reference, a
    // malformed layout text).
    std::vector<LoadError> dependentErrors_;
};

// The level list object exists from the start, so mainLevels_ isn't null before the first load;
// Clear puts a new one in its place for the same reason.
AssetDatabase::AssetDatabase() : mainLevels_(std::make_unique<LevelDataContainer>()) {}

// Destroys everything loaded before, so pointers from the Find methods and spans from LevelRefusal
// are dead after the next LoadAll. The name maps and fieldLines_ must go together with the owners:
// a new asset at a reused address would otherwise find the lines of an old one.
void AssetDatabase::Clear() {
    errors_.clear();
    levelListEntries_.clear();
    mainLevels_ = std::make_unique<LevelDataContainer>();
    levelsByName_.clear();
    refusedLevels_.clear();
    unnamedRefusals_.clear();
    levels_.clear();
    maps_ = {};
    zooms_ = {};
    recipes_ = {};
    blockSettings_ = {};
    notificationSettings_.reset();
    coinMotionSettings_.reset();
    tutorials_.clear();
    tutorialsByName_.clear();
    fieldLines_.clear();
    leaderBoardData_.reset();
    leaderBoardDataFile_.clear();
}

std::vector<LoadError> AssetDatabase::LoadAll(const fs::path& assetDir) {
    assetDir_ = assetDir;
    Clear();
    try {
        // The Loader is a temporary, so its paths and pending problems are gone once Run returns;
        // only what it wrote into this database stays.
        Loader(*this, assetDir).Run();
    } catch (const std::bad_alloc&) {
        // Nothing half-read stays: the game plays no level rather than a damaged one.
        std::vector<LoadError> errors = std::move(errors_);
        // Clear wipes the problems too, which is why they were moved out first; they go back
        // afterwards with the new one at the end.
        Clear();
        errors.push_back({assetDir.string(), 0, "out of memory while reading the assets"});
        errors_ = std::move(errors);
    }
    return errors_;
}

namespace {
// Works for maps from a name to a pointer. An unknown name gives null, so callers can't tell a
// refused asset from one that never existed; LevelRefusal answers that for levels.
template <class Map>
auto Find(const Map& map, std::string_view name) -> typename Map::mapped_type {
    const auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}
}  // namespace

const TutorialOverlay* AssetDatabase::FindTutorial(std::string_view name) const {
    return Find(tutorialsByName_, name);
}

LevelData* AssetDatabase::FindLevel(std::string_view name) const {
    return Find(levelsByName_, name);
}
const MapSetting* AssetDatabase::FindMap(std::string_view name) const {
    return Find(maps_.byName, name);
}
const ZoomSetting* AssetDatabase::FindZoom(std::string_view name) const {
    return Find(zooms_.byName, name);
}
const Recipe* AssetDatabase::FindRecipe(std::string_view name) const {
    return Find(recipes_.byName, name);
}
BlockSetting* AssetDatabase::FindBlockSetting(std::string_view name) const {
    return Find(blockSettings_.byName, name);
}

// 0 stands for no known line. The loader records only levels and zooms, so a map, a recipe or a
// block setting gets 0, as does a field the file leaves out.
int AssetDatabase::FieldLine(const Asset& asset, std::string_view field) const {
    const auto it = fieldLines_.find(&asset);
    if (it == fieldLines_.end()) return 0;
    const auto line = it->second.find(field);
    return line != it->second.end() ? line->second : 0;
}

// The level's name is tried first and the file name second, the two ways LoadLevel files a
// refusal. The span points into this database's records, and it is empty for a name found in
// neither.
std::span<const LoadError> AssetDatabase::LevelRefusal(std::string_view name) const {
    if (const auto it = refusedLevels_.find(name); it != refusedLevels_.end()) return it->second;
    if (const auto it = unnamedRefusals_.find(name); it != unnamedRefusals_.end())
        return it->second;
    return {};
}

}  // namespace game::content
