#pragma once

#include "engine/core/callback_list.h"
#include "engine/ui/sprite.h"
#include "game/ui/button_with_callback.h"

#include <array>

namespace engine {
class Image;
}

namespace game {

// A toggle that unlocks (or locks) every level; the payload is its new state.
class UnlockLevelsButton : public ButtonWithCallback {
public:
    static inline engine::Event<UnlockLevelsButton, bool> Clicked;

    bool unlocked = false;
    engine::Ref<engine::Image> imageIcons;
    // 0 while locked, 1 while unlocked.
    std::array<engine::Sprite, 2> unlockedSprites;

protected:
    void OnActivate() override;
    void OnButtonClick() override;

private:
    void ShowIcon();
    bool shownOnce_ = false;
};

}  // namespace game
