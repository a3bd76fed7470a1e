#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"

namespace engine {

// A widget that raises OnClick when a finger goes down and up on it. It catches fingers by its
// own rectangle, like an image, and receives presses on the widgets below it in the hierarchy
// (its picture, its label).
class Button : public Component {
public:
    // Room for its usual listener or two, so that one joining mid-play (an overlay put up)
    // takes no memory then.
    Button() { OnClick.Reserve(2); }
    ~Button() override;

    bool interactable = true;
    Event<Button> OnClick;

    // Interactable, active and enabled, and every canvas group above it lets input through.
    bool IsInteractable() const;
    // Clicks as a finger would: raises OnClick when the button is interactable; answers whether
    // it did. An exception thrown by a subscriber is logged and ends the raise.
    bool Click();
};

}  // namespace engine
