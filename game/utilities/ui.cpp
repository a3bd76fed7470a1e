/*
 * Sets a canvas group's input and visibility together, so a hidden group catches no touches.
 */
#include "game/utilities/ui.h"

#include "engine/ui/canvas_group.h"

namespace game {

void UI::SetValue(engine::CanvasGroup& canvasGroup, bool value) {
    canvasGroup.interactable = value;
    canvasGroup.blocksRaycasts = value;
    canvasGroup.alpha = value ? 1.0f : 0.0f;
}

}  // namespace game
