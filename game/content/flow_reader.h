#pragma once

#include "game/content/asset_database.h"
#include "game/content/load_error.h"
#include "game/flow/difficulty_setting.h"
#include "game/flow/procedural_level_flow.h"

#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game::content {

// Reads the level generator's assets: difficulty settings (`difficulties/*.toml`) and
// procedural level flows (`flows/*.toml`), formats in docs/assets.md. The names they hold are
// resolved against an AssetDatabase loaded from the same folder, whose levels the flows then
// rewrite. As with the other assets, a file with any problem is refused whole.
class FlowReader {
public:
    // Replaces whatever was read before. Never throws for bad content.
    std::vector<LoadError> LoadAll(const std::filesystem::path& assetDir,
                                   const AssetDatabase& assets);
    const std::vector<LoadError>& Errors() const { return errors_; }

    // Null when none of that name loaded.
    ProceduralLevelFlow* FindFlow(std::string_view name) const;
    const DifficultySetting* FindDifficultySetting(std::string_view name) const;
    std::span<const std::unique_ptr<ProceduralLevelFlow>> Flows() const { return flows_; }
    // The flow files, refused ones too, in name order.
    std::span<const std::filesystem::path> FlowFiles() const { return flowFiles_; }

private:
    void LoadDifficultySetting(const std::filesystem::path& file, const AssetDatabase& assets);
    void LoadFlow(const std::filesystem::path& file, const AssetDatabase& assets);

    std::vector<LoadError> errors_;
    std::vector<std::unique_ptr<DifficultySetting>> settings_;
    std::map<std::string, const DifficultySetting*, std::less<>> settingsByName_;
    std::map<std::string, std::string, std::less<>> refusedSettings_;  // name -> its file
    std::vector<std::unique_ptr<ProceduralLevelFlow>> flows_;
    std::map<std::string, ProceduralLevelFlow*, std::less<>> flowsByName_;
    std::vector<std::filesystem::path> flowFiles_;
};

}  // namespace game::content
