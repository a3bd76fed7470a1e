#pragma once

#include "engine/core/template.h"

#include <map>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace game {
class FtueContainer;
class TutorialOverlay;
}  // namespace game

namespace game::scene {

// The tutorial overlay templates made from the overlays of tutorials/, one per overlay name. A
// template copies what its overlay says, so it does not depend on the asset staying loaded.
//
// An overlay covers the screen: a dim backdrop that takes the tap (and keeps fingers off the
// board while the panel is open) and, in the middle, the panel with the title, the text, the
// ingredients of the move in a row, and the hint to tap.
class TutorialTemplates {
public:
    const engine::Template& For(const TutorialOverlay& overlay);
    // Null when no overlay of that name was made yet.
    const engine::Template* Find(std::string_view name) const;

private:
    std::map<std::string, engine::Template, std::less<>> templates_;
};

// The container of the overlays, stretched over the in-game page above its other widgets.
FtueContainer& BuildFtueContainer(engine::GameObject& page);

}  // namespace game::scene
