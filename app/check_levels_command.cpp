#include "app/commands.h"
#include "game/content/check_levels.h"

#include <filesystem>
#include <iostream>

namespace app {

std::string DefaultAssetsDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = exe.parent_path().parent_path() / "share" / "belt-bistro" / "assets";
        if (std::filesystem::is_directory(installed, ec)) return installed.string();
    }
    return BELT_DEFAULT_ASSETS_DIR;
}

int RunCheckLevels(const CheckLevelsOptions& options) {
    const std::string dir = options.assets.empty() ? DefaultAssetsDir() : options.assets;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::cerr << "error: assets folder " << dir << " does not exist or is not a folder\n";
        return 2;
    }
    return game::content::CheckLevels(dir, std::cout) ? 0 : 1;
}

}  // namespace app
