/*
 * Picks the default assets folder and runs the level check on a folder, turning its yes or no into
 * an exit status.
 */
#include "app/commands.h"

#include "app/command_line.h"
#include "game/content/check_levels.h"

#include <filesystem>
#include <iostream>

namespace app {

std::string DefaultAssetsDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // An executable at /usr/bin/belt-bistro leads to /usr/share/belt-bistro/assets. The link
        // in /proc names the real file, so starting through a symlink works too.
        const auto installed = exe.parent_path().parent_path() / "share" / "belt-bistro" / "assets";
        if (std::filesystem::is_directory(installed, ec)) return installed.string();
    }
    return BELT_DEFAULT_ASSETS_DIR;
}

int RunCheckLevels(const CheckLevelsOptions& options) {
    if (!PathGiven(options.assets, "--assets")) return kExitUnusable;
    const std::string dir = options.assets.value_or(DefaultAssetsDir());
    if (!AssetsFolderUsable(dir)) return kExitUnusable;
    return game::content::CheckLevels(dir, std::cout) ? kExitOk : kExitFailed;
}

}  // namespace app
