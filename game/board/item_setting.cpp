/*
 * Looks up one kind at a time in the setting's maps without adding entries; a missing kind yields
 * null, or white for a colour.
 */
#include "game/board/item_setting.h"

namespace game {

const engine::Template* ItemSetting::ItemTemplate(ItemType type) const {
    auto it = _items.find(type);
    return it != _items.end() ? it->second : nullptr;
}

engine::Rgba ItemSetting::ColorOf(ItemType type) const {
    auto it = _itemColors.find(type);
    return it != _itemColors.end() ? it->second : engine::Rgba::White();
}

const engine::Sprite* ItemSetting::IconOf(ItemType type) const {
    auto it = _itemIcons.find(type);
    return it != _itemIcons.end() ? &it->second : nullptr;
}

}  // namespace game
