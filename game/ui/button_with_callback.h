#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"

namespace engine {
class Button;
}

namespace game {

// Base of the buttons that turn a widget click into a game event. It finds the widget button on
// its own object when it is created, and listens to its clicks while it is active.
class ButtonWithCallback : public engine::Component {
public:
    engine::Button* GetButton() const { return _button.Get(); }

protected:
    void OnCreate() override;
    // A subclass that has its own activation step calls these first.
    void OnActivate() override;
    void OnDeactivate() override { click_.Reset(); }
    virtual void OnButtonClick() = 0;

    engine::Ref<engine::Button> _button;

private:
    void OnClicked() { OnButtonClick(); }

    engine::Subscription click_;
};

}  // namespace game
