#pragma once

#include "game/flow/level_data.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace game::content {

// Writes generated level values back into the asset files. Only the values that changed are
// replaced; every other key, comment and line stays as authored. Files are only ever written
// inside the asset folder, whatever their names or links say, and each through a temporary
// file renamed over the old one, so an interrupted run never leaves half a file.
class LevelWriter {
public:
    using Renames = std::map<std::string, std::string, std::less<>>;

    explicit LevelWriter(std::filesystem::path assetDir);

    // The level file's text with the name, seed, map, recipe, moves and useless kinds of
    // `level`. Throws toml::parse_error when `text` is not TOML.
    static std::string RewriteLevel(const std::string& text, const std::string& file,
                                    const LevelData& level);
    // The text with the level names of the array `key` renamed (a level list's `levels`, a
    // flow's `levelData`); the same text when none is renamed.
    static std::string RenameLevels(const std::string& text, const std::string& file,
                                    std::string_view key, const Renames& renames);

    // Reads a file of the asset folder; nullopt when it cannot.
    static std::optional<std::string> Read(const std::filesystem::path& file);
    // Replaces `file` with `text`. Returns why not when its real path (links followed) is not
    // inside the real asset folder or the writing fails; the old file is then left whole.
    std::optional<std::string> Replace(const std::filesystem::path& file,
                                       const std::string& text) const;

private:
    std::filesystem::path assetDir_;
};

}  // namespace game::content
