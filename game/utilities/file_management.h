#pragma once

#include <string>
#include <string_view>

namespace game {

// Conversions between project paths ("Assets/Levels/level_01.toml") and file-system paths.
// The runtime's data folder is the folder that "Assets" stands for.
struct FileManagement {
    FileManagement() = delete;

    // The data folder path followed by `path` with every "Assets" taken out; a path that does
    // not begin with "Assets" is logged as an error and gives "".
    static std::string ToAbsolutePath(std::string_view path);
    // The part of `path` from its first "Assets" on; without one, an error and "".
    static std::string ToRelativePath(std::string_view path);

    // Process-wide. Defaults to the installed assets folder (share/belt-bistro/assets beside the
    // executable's bin/), else the "assets" folder of the working directory. Trailing slashes
    // are dropped so that results have exactly one between the parts.
    static void SetDataPath(std::string path);
    static const std::string& DataPath();
};

}  // namespace game
