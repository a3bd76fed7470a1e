#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
}

namespace game {

// Base of the buttons that turn a widget click into a game event. It finds the widget button on
// its own object when it is created and stays subscribed to it for good.
class ButtonWithCallback : public engine::Component {
public:
    engine::Button* GetButton() const { return _button.Get(); }

protected:
    void OnCreate() override;
    virtual void OnButtonClick() = 0;

    engine::Ref<engine::Button> _button;

private:
    void OnClicked() { OnButtonClick(); }
};

}  // namespace game
