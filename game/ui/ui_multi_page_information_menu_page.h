#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "game/ui/ui_page_fade.h"

namespace engine {
class Button;
}

namespace game {

// One sub-page of the information menu: a fading page whose button announces a tap.
class UIMultiPageInformationMenuPage : public UIPageFade {
public:
    using UIPageFade::UIPageFade;

    engine::Ref<engine::Button> button;
    engine::Event<UIMultiPageInformationMenuPage> OnButtonClick;

protected:
    void OnActivate() override;
    void OnDeactivate() override { click_.Reset(); }

private:
    void OnClicked();

    engine::Subscription click_;
};

}  // namespace game
