/*
 * Loads difficulty settings and procedural flows from their two folders and keeps them by name.
 * Settings come first because flows refer to them by name, while recipes, levels and maps are
 * looked up in an asset database that has to be filled beforehand. Each file takes the same path:
 * parse, check the name, read the fields, then either store the asset or add its problems to the
 * common error list. Stored assets refer to each other and to the database's assets by plain
 * pointers, so those targets must outlive them. An asset with a problem is never stored, but the
 * names of refused settings are remembered to explain later failures.
 */
#include "game/content/flow_reader.h"

#include "game/content/level_writer.h"
#include "game/content/table_reader.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <algorithm>
#include <optional>

namespace game::content {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPooledNames = "Easy, Medium or Hard";

// The .toml files of one folder in name order; anything else there is reported by the asset
// database, which scans the same folders.
std::vector<fs::path> TomlFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that is missing or cannot be read sets `ec` and ends the loop without a report, so
    // the result is then an empty or shorter list.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        std::error_code typeError;
        if (path.filename().string().starts_with(".") || path.extension() != ".toml" ||
            !it->is_regular_file(typeError))
            continue;
        files.push_back(path);
    }
    // Directory order is unspecified. Sorting makes it predictable which of two files claiming one
    // asset name comes first and which is reported as the duplicate.
    std::sort(files.begin(), files.end());
    return files;
}

// Easy, Medium or Hard: the difficulties that have recipe pools.
std::optional<Difficulty> ReadDifficulty(TableReader& reader, const toml::node& node,
                                         std::string_view field) {
    const auto* text = node.as_string();
    if (text == nullptr) {
        reader.Error(node, fmt::format("field \"{}\" must hold difficulty names, not {}", field,
                                       TableReader::TypeName(node)));
        return std::nullopt;
    }
    const std::optional<Difficulty> difficulty = ParseDifficulty(text->get());
    // None is a value of the enum but has no recipe pool, so it is refused like an unknown word.
    if (!difficulty || *difficulty == Difficulty::None) {
        reader.Error(node, fmt::format("unknown difficulty \"{}\" (expected {})", text->get(),
                                       kPooledNames));
        return std::nullopt;
    }
    return difficulty;
}

// Calls `each` with every string of the array field `key`, reporting other shapes.
template <class Each>
void ForEachName(TableReader& reader, std::string_view key, std::string_view what, Each&& each) {
    const toml::node* node = reader.Node(key);
    // An absent field is no error here: `each` is not called and the caller's list stays empty.
    if (node == nullptr) return;
    const toml::array* array = node->as_array();
    if (array == nullptr) {
        reader.Error(*node, fmt::format("field \"{}\" must be an array of {}, not {}", key, what,
                                        TableReader::TypeName(*node)));
        return;
    }
    for (const toml::node& entry : *array) {
        const auto* text = entry.as_string();
        if (text == nullptr || text->get().empty()) {
            reader.Error(entry,
                         fmt::format("field \"{}\" must hold {}, not {}", key, what,
                                     text ? "an empty string" : TableReader::TypeName(entry)));
            // A bad entry is reported and skipped, and the entries after it are still visited.
            continue;
        }
        each(text->get(), entry);
    }
}

}  // namespace

std::vector<LoadError> FlowReader::LoadAll(const fs::path& assetDir, const AssetDatabase& assets) {
    // A second call starts afresh, and pointers handed out by the Find methods before it become
    // invalid. The name maps are cleared before the vectors that own their targets, and the flows
    // before the settings they point to.
    errors_.clear();
    flowsByName_.clear();
    flows_.clear();
    settingsByName_.clear();
    refusedSettings_.clear();
    settings_.clear();
    flowFiles_ = TomlFiles(assetDir / "flows");
    // The settings must all be read before the first flow, because LoadFlow resolves setting names
    // at once and keeps no list of names to look up later.
    for (const fs::path& file : TomlFiles(assetDir / "difficulties"))
        LoadDifficultySetting(file, assets);
    for (const fs::path& file : flowFiles_) LoadFlow(file, assets);
    return errors_;
}

// Null for a name that was not stored, which includes the name of a refused flow.
ProceduralLevelFlow* FlowReader::FindFlow(std::string_view name) const {
    const auto it = flowsByName_.find(name);
    return it == flowsByName_.end() ? nullptr : it->second;
}

const DifficultySetting* FlowReader::FindDifficultySetting(std::string_view name) const {
    const auto it = settingsByName_.find(name);
    return it == settingsByName_.end() ? nullptr : it->second;
}

namespace {

// The file's top table, or nullopt after recording why not.
std::optional<toml::table> ParseFile(const fs::path& file, std::vector<LoadError>& errors) {
    const std::optional<std::string> text = LevelWriter::Read(file);
    if (!text) {
        errors.push_back({file.string(), 0, "cannot read the file"});
        return std::nullopt;
    }
    try {
        return toml::parse(*text, file.string());
    } catch (const toml::parse_error& e) {
        errors.push_back({file.string(), static_cast<int>(e.source().begin.line),
                          fmt::format("TOML syntax error: {}", e.description())});
        return std::nullopt;
    }
}

// The asset's `name`, checked against those already taken; nullopt (recorded) when missing.
template <class Taken>
std::optional<std::string> ReadName(TableReader& reader, std::string_view kind,
                                    const Taken& taken) {
    std::string name;
    if (!reader.Text("name", name)) {
        // Text also fails on a name of the wrong type, which it has reported itself, so the
        // missing field is recorded only when there is no error yet. This works because the name
        // is the first field read: an earlier error from another field would hide the missing
        // name.
        if (!reader.HasErrors()) reader.Error(0, "missing field \"name\"");
        return std::nullopt;
    }
    // `taken` gives the file that holds the name, or null when it is free. A duplicate still
    // returns its name: the recorded error is enough to make Keep refuse the asset, and the caller
    // goes on to check the other fields.
    if (const std::string* file = taken(name)) {
        reader.Error(reader.Line("name"), fmt::format("duplicate {} name \"{}\" (already used by "
                                                      "{})",
                                                      kind, name, *file));
    }
    return name;
}

// Files the asset when it has a name and no problem, else records its problems; true when kept.
template <class T, class ByName>
bool Keep(TableReader& reader, const std::optional<std::string>& name, std::unique_ptr<T> asset,
          std::vector<std::unique_ptr<T>>& items, ByName& byName, std::vector<LoadError>& errors) {
    // Has to run before the HasErrors test, since an unknown field is an error too and must keep
    // the asset out.
    reader.CheckUnknownFields();
    if (!reader.HasErrors() && name) {
        asset->SetName(*name);
        asset->SetSourceFile(reader.File());
        // The map gets the plain pointer before the unique_ptr is moved into `items`; the move
        // leaves the asset at its address, so the pointer stays good. An emplace would not replace
        // an existing name, but a duplicate does not get here, as ReadName has recorded an error
        // for it.
        byName.emplace(*name, asset.get());
        items.push_back(std::move(asset));
        return true;
    }
    // An asset without a name always has an error as well, so nothing is dropped without a report.
    for (LoadError& e : reader.TakeErrors()) errors.push_back(std::move(e));
    return false;
}

}  // namespace

void FlowReader::LoadDifficultySetting(const fs::path& file, const AssetDatabase& assets) {
    const auto table = ParseFile(file, errors_);
    if (!table) return;
    TableReader reader(*table, file.string());
    // Keeps the found path alive after the lambda returns, since ReadName uses the pointer to it
    // in its message.
    std::string takenFile;
    const auto name =
        ReadName(reader, "difficulty setting", [&](const std::string& n) -> const std::string* {
            if (const auto* s = FindDifficultySetting(n)) return &(takenFile = s->SourceFile());
            // Refused names count as taken too. If a.toml defines "x" and is refused, a later
            // b.toml with "x" is reported as a duplicate of a.toml instead of quietly taking its
            // place.
            const auto it = refusedSettings_.find(n);
            return it == refusedSettings_.end() ? nullptr : &it->second;
        });
    auto setting = std::make_unique<DifficultySetting>();
    if (const toml::node* node = reader.Node("difficulty")) {
        if (auto d = ReadDifficulty(reader, *node, "difficulty")) setting->difficulty = *d;
    }
    const std::string range =
        fmt::format("{} to {}", DifficultySetting::kMinFactor, DifficultySetting::kMaxFactor);
    // The factor is required, so its absence gets an error of its own instead of leaving the
    // default in force.
    if (reader.Node("difficultyFactor") == nullptr) {
        reader.Error(0,
                     fmt::format("missing field \"difficultyFactor\" (an integer from {})", range));
    }
    reader.Int("difficultyFactor", setting->difficultyFactor, DifficultySetting::kMinFactor,
               DifficultySetting::kMaxFactor);
    // Recipes are added in file order, and a name listed twice is added twice. An unknown name is
    // an error, which refuses the whole setting.
    ForEachName(reader, "recipes", "recipe names", [&](const std::string& n, const toml::node& at) {
        if (const Recipe* recipe = assets.FindRecipe(n))
            setting->recipes.push_back(recipe);
        else
            reader.Error(at, fmt::format("no recipe named \"{}\"", n));
    });
    if (Keep(reader, name, std::move(setting), settings_, settingsByName_, errors_)) return;
    // A name already held by a stored setting is not marked as refused: when a good a.toml and a
    // later b.toml both use "x", flows still get the setting of a.toml. If every file with the
    // name was refused, emplace keeps the first one, and that is the file LoadFlow points to.
    if (name && FindDifficultySetting(*name) == nullptr)
        refusedSettings_.emplace(*name, file.string());
}

void FlowReader::LoadFlow(const fs::path& file, const AssetDatabase& assets) {
    const auto table = ParseFile(file, errors_);
    if (!table) return;
    TableReader reader(*table, file.string());
    std::string takenFile;
    // Only stored flows count as taken. Nothing here looks up a flow by name on behalf of another
    // asset, so refused flow names are not remembered, and a later file may use one.
    const auto name = ReadName(reader, "flow", [&](const std::string& n) -> const std::string* {
        const ProceduralLevelFlow* flow = FindFlow(n);
        return flow ? &(takenFile = flow->SourceFile()) : nullptr;
    });
    auto flow = std::make_unique<ProceduralLevelFlow>();

    ForEachName(
        reader, "levelData", "level names", [&](const std::string& n, const toml::node& at) {
            // The lookup gives no level both for a refused name and for an unknown one.
            // LevelRefusal tells them apart, and its first reason is quoted so that the real cause
            // can be found from the flow's error.
            if (LevelData* level = assets.FindLevel(n)) {
                flow->levelData.push_back(level);
            } else if (const auto refusal = assets.LevelRefusal(n); !refusal.empty()) {
                reader.Error(
                    at, fmt::format("level \"{}\" was refused: {}", n, refusal.front().ToString()));
            } else {
                reader.Error(at, fmt::format("no level named \"{}\"", n));
            }
        });
    ForEachName(reader, "maps", "map names", [&](const std::string& n, const toml::node& at) {
        if (const MapSetting* map = assets.FindMap(n))
            flow->maps.push_back(map);
        else
            reader.Error(at, fmt::format("no map named \"{}\"", n));
    });
    // Order and repeats are kept, so Easy, Easy, Hard gives three steps. The name handed to the
    // lambda is ignored because ReadDifficulty reads the node itself and can place its error
    // there.
    ForEachName(reader, "difficultyFlow", "difficulty names",
                [&](const std::string&, const toml::node& at) {
                    if (auto d = ReadDifficulty(reader, at, "difficultyFlow"))
                        flow->difficultyFlow.push_back(*d);
                });
    if (const toml::node* node = reader.Node("difficultySettings")) {
        if (const toml::table* settings = node->as_table()) {
            // Each entry is checked on its own: a bad one is reported and skipped, so the others
            // still get their errors in the same run.
            for (auto&& [key, value] : *settings) {
                const std::optional<Difficulty> d = ParseDifficulty(key.str());
                // Taken from the key, because in the unknown difficulty error it is the key that
                // is wrong, not the value.
                const int line = static_cast<int>(key.source().begin.line);
                if (!d || *d == Difficulty::None) {
                    reader.Error(line, fmt::format("unknown difficulty \"{}\" in "
                                                   "difficultySettings (expected {})",
                                                   key.str(), kPooledNames));
                    continue;
                }
                const auto* text = value.as_string();
                if (text == nullptr) {
                    reader.Error(value, fmt::format("difficultySettings.{} must be the name of a "
                                                    "difficulty setting, not {}",
                                                    key.str(), TableReader::TypeName(value)));
                    continue;
                }
                const DifficultySetting* setting = FindDifficultySetting(text->get());
                if (setting == nullptr) {
                    // A null setting has two causes. A refused one is reported with the file to
                    // look at, where its own errors point; any other name is simply unknown.
                    const auto refused = refusedSettings_.find(text->get());
                    reader.Error(
                        value,
                        refused != refusedSettings_.end()
                            ? fmt::format("difficulty setting \"{}\" was refused (see {})",
                                          text->get(), refused->second)
                            : fmt::format("no difficulty setting named \"{}\"", text->get()));
                    continue;
                }
                // The generated names take the setting's difficulty, and the pools the key's;
                // a mismatch is a slip that would name Easy levels Hard.
                if (setting->DifficultyLevel() != *d) {
                    reader.Error(value, fmt::format("difficultySettings.{} names \"{}\", whose "
                                                    "difficulty is {}",
                                                    key.str(), text->get(),
                                                    DifficultyName(setting->DifficultyLevel())));
                    continue;
                }
                flow->difficultySettings[*d] = setting;
            }
        } else {
            reader.Error(*node, fmt::format("field \"difficultySettings\" must be a table of "
                                            "difficulty = setting name, not {}",
                                            TableReader::TypeName(*node)));
        }
    }
    // The result is not needed: unlike a setting, a refused flow leaves nothing to remember, and
    // Keep has already passed on its errors.
    Keep(reader, name, std::move(flow), flows_, flowsByName_, errors_);
}

}  // namespace game::content
