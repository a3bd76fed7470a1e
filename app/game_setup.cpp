/*
 * Prepares what a playing command needs before it builds a scene. LoadPlayableAssets fills the
 * database and finds the belt settings, and PlayerServices installs the global services for as
 * long as it lives. Those services are process-wide, so only one PlayerServices should be alive at
 * a time.
 */
#include "app/game_setup.h"

#include "app/command_line.h"
#include "app/commands.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/random/random.h"
#include "engine/services/analytics.h"
#include "engine/services/desktop_notification_service.h"
#include "game/flow/level_data.h"
#include "game/flow/process_state.h"

#include <iostream>

namespace app {

game::BlockSetting* LoadPlayableAssets(const std::optional<std::string>& folder,
                                       game::content::AssetDatabase& assets) {
    if (!PathGiven(folder, "--assets")) return nullptr;
    const std::string dir = folder.value_or(DefaultAssetsDir());
    if (!AssetsFolderUsable(dir)) return nullptr;
    // Load errors are reported but do not stop the run; what decides is whether the list still has
    // a first level with belts.
    for (const auto& error : assets.LoadAll(dir))
        std::cerr << "error: " << error.ToString() << "\n";
    if (assets.MainLevels().Count() == 0) {
        std::cerr << "error: " << dir << " has no playable level in its level list\n";
        return nullptr;
    }
    // Index 0 exists, as an empty list has returned above. Missing belt settings are reported here
    // and passed on as null.
    game::BlockSetting* belts = assets.MainLevels().GetLevelData(0)->GetBlockSetting();
    if (belts == nullptr)
        std::cerr << "error: level '" << assets.MainLevels().GetLevelData(0)->Name()
                  << "' has no belt settings\n";
    return belts;
}

PlayerServices::PlayerServices(const std::optional<std::string>& prefs,
                               const std::optional<std::string>& analytics,
                               const std::optional<std::uint64_t>& seed) {
    engine::Prefs::Open(prefs.value_or(engine::Prefs::DefaultPath()));
    engine::services::Analytics::SetBackend(std::make_shared<engine::services::JsonLinesAnalytics>(
        analytics.value_or(DefaultAnalyticsPath())));
    engine::services::Notifications::SetService(
        std::make_shared<engine::services::DesktopNotificationService>());
    // Without a seed the generator is left as it is.
    if (seed) engine::Random::Seed(*seed);
}

PlayerServices::~PlayerServices() {
    // The game's state is reset while the services are still installed. The preferences are
    // flushed last, just before closing, so that a value set by the steps above would still be
    // saved.
    game::ProcessStateReset::ResetAll();
    engine::services::Analytics::SetBackend(nullptr);
    engine::services::Notifications::SetService(nullptr);
    engine::log::SetSink(nullptr);
    engine::Prefs::Flush();
    engine::Prefs::Close();
}

}  // namespace app
