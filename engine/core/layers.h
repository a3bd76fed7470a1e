#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// Named layers of scene objects; ray casts and physics filter on them with a bit mask.
namespace layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int UI = 5;
inline constexpr int Item = 8;

// -1 for an unknown name. Known: "Default", "Ignore Raycast", "UI", "Item".
int NameToLayer(std::string_view name);
std::string_view LayerToName(int layer);
inline constexpr std::uint32_t Mask(int layer) { return 1u << static_cast<unsigned>(layer); }
inline constexpr std::uint32_t kAll = 0xFFFFFFFFu;
}  // namespace layers

}  // namespace engine
