#pragma once

#include "engine/core/component.h"

namespace engine {

// Opacity and input switches for a widget and everything under it. Plain data for now: the
// widget toolkit reads these when it draws and when it decides which widget a finger is over.
class CanvasGroup : public Component {
public:
    ~CanvasGroup() override;

    float alpha = 1.0f;          // 0 transparent .. 1 opaque
    bool interactable = true;    // widgets under it accept input
    bool blocksRaycasts = true;  // the group catches fingers at all
};

}  // namespace engine
