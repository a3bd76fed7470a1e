#pragma once

#include "game/board/item_type.h"
#include "game/flow/asset.h"

#include <string>
#include <vector>

namespace game {

// What one tutorial overlay says (assets/tutorials/*.toml): the scene turns it into the overlay
// template that levels name with `uiftue`.
class TutorialOverlay : public Asset {
public:
    std::string title;
    std::string text;
    // Ingredients pictured in a row on the panel, as the move to make.
    std::vector<ItemType> ingredients;
    std::string hint = "Tap to play";
};

}  // namespace game
