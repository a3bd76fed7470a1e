/*
 * Answers whether a button can be pressed and raises its click event; Click checks first, so no
 * subscriber runs on a button that is not interactable.
 */
#include "engine/ui/button.h"

#include "engine/core/callback_dispatch.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace engine {

Button::~Button() = default;

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableOf(Object());
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    CallbackDispatch::Guard("button click", [&] { OnClick.Raise(); });
    return true;
}

}  // namespace engine
