#pragma once

namespace engine {
class CanvasGroup;
}

namespace game {

struct UI {
    UI() = delete;

    // Switches a group fully on (opaque, interactable, catching fingers) or fully off.
    static void SetValue(engine::CanvasGroup& canvasGroup, bool value);
};

}  // namespace game
