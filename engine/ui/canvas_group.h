#pragma once

#include "engine/core/component.h"

namespace engine {

class GameObject;

// Opacity and input switches for a widget and everything under it. Plain data for now: the
// widget toolkit reads these when it draws and when it decides which widget a finger is over.
//
// Groups combine down the hierarchy: the effective alpha is the product of the alphas of every
// enabled group on the object and its ancestors, interactable and blocksRaycasts hold only when
// they hold for all of them. A group with ignoreParentGroups stops the walk at its own object.
class CanvasGroup : public Component {
public:
    ~CanvasGroup() override;

    float alpha = 1.0f;          // 0 transparent .. 1 opaque
    bool interactable = true;    // widgets under it accept input
    bool blocksRaycasts = true;  // the group catches fingers at all
    bool ignoreParentGroups = false;

    float EffectiveAlpha() const;
    bool EffectiveInteractable() const;
    bool EffectiveBlocksRaycasts() const;

    // The same for any object, through the groups on it and above it (1 / true without groups).
    static float AlphaOf(const GameObject& object);
    static bool InteractableOf(const GameObject& object);
    static bool BlocksRaycastsOf(const GameObject& object);
};

}  // namespace engine
