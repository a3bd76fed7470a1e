#include "app/game_setup.h"

#include "app/command_line.h"
#include "app/commands.h"
#include "game/flow/level_data.h"

#include <iostream>

namespace app {

game::BlockSetting* LoadPlayableAssets(const std::optional<std::string>& folder,
                                       game::content::AssetDatabase& assets) {
    if (!PathGiven(folder, "--assets")) return nullptr;
    const std::string dir = folder.value_or(DefaultAssetsDir());
    if (!AssetsFolderUsable(dir)) return nullptr;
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
