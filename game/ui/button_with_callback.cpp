/*
 * Looks up the engine button once at creation, throwing when the object has none, and connects to
 * its click at every activation. The connection lives in click_, so clicks reach OnButtonClick
 * only until deactivation resets it.
 */
#include "game/ui/button_with_callback.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"

#include <fmt/format.h>
#include <stdexcept>

namespace game {

void ButtonWithCallback::OnCreate() {
    engine::Button* button = Object().GetComponent<engine::Button>();
    if (button == nullptr)
        throw std::logic_error(fmt::format("{} on '{}' has no button on its object", TypeName(), Object().Name()));
    _button = button;
}

void ButtonWithCallback::OnActivate() {
    if (engine::Button* button = _button.Get())
        click_ = button->OnClick.Connect(
            engine::Callback<void()>::Bind<&ButtonWithCallback::OnClicked>(this));
}

}  // namespace game
