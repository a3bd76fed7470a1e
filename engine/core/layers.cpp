/*
 * Both lookups scan one small table from the front; a layer number with no entry, such as 1, gives
 * an empty view, and names must match exactly.
 */
#include "engine/core/layers.h"

namespace engine::layers {
namespace {
struct Named {
    int layer;
    std::string_view name;
};
constexpr Named kNames[] = {
    {Default, "Default"}, {IgnoreRaycast, "Ignore Raycast"}, {UI, "UI"}, {Item, "Item"}};
}  // namespace

int NameToLayer(std::string_view name) {
    for (const Named& n : kNames)
        if (n.name == name) return n.layer;
    return -1;
}

std::string_view LayerToName(int layer) {
    for (const Named& n : kNames)
        if (n.layer == layer) return n.name;
    return {};
}

}  // namespace engine::layers
