/*
 * Translates between project paths that begin with "Assets" and file-system paths, using one
 * process-wide data folder in place of that prefix. ToAbsolutePath reads the folder at each
 * conversion, so SetDataPath affects later results but not strings already returned.
 */
#include "game/utilities/file_management.h"

#include "engine/log/log.h"

#include <filesystem>

namespace game {
namespace {

constexpr std::string_view kAssets = "Assets";

// Goes up two levels from the running binary: /opt/game/bin/app gives
// /opt/game/share/belt-bistro/assets. A failed link read or a missing folder falls through to the
// working directory, and if that can't be read either, to a relative "assets".
std::string InstalledAssetsFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed =
            exe.parent_path().parent_path() / "share" / "belt-bistro" / "assets";
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    const fs::path cwd = fs::current_path(ec);
    return ec ? std::string("assets") : (cwd / "assets").string();
}

// Stops at one character so that the root "/" stays a path instead of becoming empty.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string& DataPathStorage() {
    // Initialised on the first call, even when that call comes from SetDataPath, which then
    // overwrites the default.
    static std::string path = InstalledAssetsFolder();
    return path;
}

}  // namespace

std::string FileManagement::ToAbsolutePath(std::string_view path) {
    if (!path.starts_with(kAssets)) {
        engine::log::Error(
            "Path '{}' is not a project-relative path. It must start with \"Assets\".", path);
        return {};
    }
    std::string rest;
    rest.reserve(path.size());
    // With data folder /data, "Assets/Levels/a.toml" leaves "/Levels/a.toml" and gives
    // "/data/Levels/a.toml"; the slash comes from the input path.
    for (std::size_t i = 0; i < path.size();) {
        if (path.substr(i).starts_with(kAssets)) {
            i += kAssets.size();
        } else {
            rest.push_back(path[i++]);
        }
    }
    return DataPath() + rest;
}

std::string FileManagement::ToRelativePath(std::string_view path) {
    const std::size_t at = path.find(kAssets);
    if (at == std::string_view::npos) {
        engine::log::Error("Path '{}' does not contain \"Assets\".", path);
        return {};
    }
    return std::string(path.substr(at));
}

void FileManagement::SetDataPath(std::string path) {
    DataPathStorage() = WithoutTrailingSlashes(std::move(path));
}

const std::string& FileManagement::DataPath() {
    return DataPathStorage();
}

}  // namespace game
