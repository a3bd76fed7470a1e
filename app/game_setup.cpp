#include "app/game_setup.h"

#include "app/commands.h"
#include "game/flow/level_data.h"

#include <filesystem>
#include <iostream>

namespace app {

game::BlockSetting* LoadPlayableAssets(const std::string& folder,
                                       game::content::AssetDatabase& assets) {
    const std::string dir = folder.empty() ? DefaultAssetsDir() : folder;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::cerr << "error: assets folder " << dir << " does not exist or is not a folder\n";
        return nullptr;
    }
    for (const auto& error : assets.LoadAll(dir))
        std::cerr << "error: " << error.ToString() << "\n";
    if (assets.MainLevels().Count() == 0) {
        std::cerr << "error: " << dir << " has no playable level in its level list\n";
        return nullptr;
    }
    game::BlockSetting* belts = assets.MainLevels().GetLevelData(0)->GetBlockSetting();
    if (belts == nullptr)
        std::cerr << "error: level '" << assets.MainLevels().GetLevelData(0)->Name()
                  << "' has no belt settings\n";
    return belts;
}

}  // namespace app
