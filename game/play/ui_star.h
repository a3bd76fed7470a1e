#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"

#include <vector>

namespace engine {
class Image;
}

namespace game {

// One star of a row: an empty star with the filled one in front of it.
class UIStar : public engine::Component {
public:
    float apparitionTime = 0.5f;
    engine::Ref<engine::Image> onImage;
    engine::Ref<engine::Image> offImage;

    // The empty star, with the filled one when `active`.
    void Show(bool active);
    // Switches the filled star by `active` and shrinks it to nothing; the returned tween grows it
    // back over `apparitionTime` (OutBack). The empty star is left as it is.
    engine::Tween ShowAnimated(bool active);
    // The filled star off.
    void Reset();
    // Both off.
    void Hide();
};

// A row of stars showing a count, without animation (the level list's cells).
class UIStarsView : public engine::Component {
public:
    std::vector<engine::Ref<UIStar>> starControllers;

    void UpdateStars(int starCount);
    void Hide();
};

}  // namespace game
