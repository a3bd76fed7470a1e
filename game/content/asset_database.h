#pragma once

#include "game/content/load_error.h"
#include "game/flow/block_setting.h"
#include "game/flow/level_data.h"
#include "game/flow/level_data_container.h"
#include "game/flow/map_setting.h"
#include "game/flow/recipe.h"
#include "game/flow/zoom_setting.h"
#include "game/play/flying_obj_spawn_tween_settings.h"
#include "game/services/notification_settings.h"
#include "game/leaderboard/leader_board_data.h"
#include "game/ui/tutorial_overlay.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game::content {

// One line of the level list file, whether or not its level loaded.
struct LevelListEntry {
    std::string name;
    int line = 0;                    // line of the name in the list file
    LevelData* level = nullptr;      // null when the level was refused or does not exist
    std::optional<LoadError> error;  // the list's own complaint about this entry, if any
};

// Owns every authored asset read from an asset folder (see docs/assets.md for the formats).
// Assets refer to each other by name; each kind has its own names. A file with any problem is
// refused as a whole, and so is every asset that refers to a refused one; everything else
// loads. Level objects are shared and mutable at run time (the layout grid, the belt throttle).
class AssetDatabase {
public:
    AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    // Reads the whole folder, replacing whatever was loaded before (earlier pointers die).
    // Never throws for bad content: the problems are returned, in the order found. Running out
    // of memory is one more problem, and then nothing is loaded.
    std::vector<LoadError> LoadAll(const std::filesystem::path& assetDir);
    const std::vector<LoadError>& Errors() const { return errors_; }

    // Null when no asset of that kind and name loaded.
    LevelData* FindLevel(std::string_view name) const;
    const MapSetting* FindMap(std::string_view name) const;
    const ZoomSetting* FindZoom(std::string_view name) const;
    const Recipe* FindRecipe(std::string_view name) const;
    BlockSetting* FindBlockSetting(std::string_view name) const;
    // The reminders' settings (settings/notification_settings.toml); null when the file is
    // missing or was refused.
    const NotificationSettings* FindNotificationSettings() const {
        return notificationSettings_.get();
    }
    // The leaderboard's configuration (leaderboard/*.toml); null when there is none or it was
    // refused. Mutable: the leaderboard page sets its rank-count duration.
    Brindlewick::FakeLeaderboard::Src::LeaderBoardData* FindLeaderBoardData() const {
        return leaderBoardData_.get();
    }
    // The coins' motions (settings/coin_motion_settings.toml); null when the file is missing or
    // was refused.
    const CoinMotionSettings* FindCoinMotionSettings() const { return coinMotionSettings_.get(); }
    // A tutorial overlay of tutorials/ by its name; null when none loaded.
    const TutorialOverlay* FindTutorial(std::string_view name) const;

    // The main level list, holding only the levels that loaded, in list order.
    LevelDataContainer& MainLevels() const { return *mainLevels_; }
    // Every name of the list file in its order, with the level it found (null if none); the
    // position here is the position in the file.
    std::span<const LevelListEntry> LevelListEntries() const { return levelListEntries_; }
    // The problems that refused a level, by the level's name (or, when the file did not say its
    // name, the file's stem); empty when it was not refused.
    std::span<const LoadError> LevelRefusal(std::string_view name) const;

    std::span<const std::unique_ptr<LevelData>> Levels() const { return levels_; }

    // The line of `field` in the file a loaded level or zoom setting was read from; 0 when the
    // file does not write the field or the asset was not loaded from here.
    int FieldLine(const Asset& asset, std::string_view field) const;

    const std::filesystem::path& AssetDir() const { return assetDir_; }

private:
    template <class T>
    struct Store {
        std::vector<std::unique_ptr<T>> items;
        std::map<std::string, T*, std::less<>> byName;
        // Names whose file was refused, with the problem that refused it first.
        std::map<std::string, LoadError, std::less<>> refused;
    };
    friend class Loader;
    void Clear();

    std::filesystem::path assetDir_;
    std::vector<LoadError> errors_;
    std::vector<std::unique_ptr<LevelData>> levels_;
    std::map<std::string, LevelData*, std::less<>> levelsByName_;
    std::map<std::string, std::vector<LoadError>, std::less<>> refusedLevels_;
    // Level files refused before their name was read, by file stem.
    std::map<std::string, std::vector<LoadError>, std::less<>> unnamedRefusals_;
    Store<MapSetting> maps_;
    Store<ZoomSetting> zooms_;
    Store<Recipe> recipes_;
    Store<BlockSetting> blockSettings_;
    std::unique_ptr<LevelDataContainer> mainLevels_;
    std::vector<LevelListEntry> levelListEntries_;
    std::unique_ptr<NotificationSettings> notificationSettings_;
    std::unique_ptr<CoinMotionSettings> coinMotionSettings_;
    std::vector<std::unique_ptr<TutorialOverlay>> tutorials_;
    std::map<std::string, TutorialOverlay*, std::less<>> tutorialsByName_;
    std::map<const Asset*, std::map<std::string, int, std::less<>>> fieldLines_;
    std::unique_ptr<Brindlewick::FakeLeaderboard::Src::LeaderBoardData> leaderBoardData_;
    std::string leaderBoardDataFile_;
};

}  // namespace game::content
