#pragma once

#include "engine/core/component.h"

namespace engine {

class UiSystem;

// A drawing surface for the widgets on its object and below it. A root canvas (one with no
// parent widget) covers the screen and is drawn and hit-tested by `sortOrder`, higher on top,
// equal orders in the order they became active. A canvas below another one belongs to its
// parent's tree and draws there in hierarchy order. Switching a canvas off (SetEnabled(false))
// hides its widgets from drawing and from fingers.
class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    int sortOrder = 0;

    // Has no ancestor object with a canvas.
    bool IsRootCanvas() const;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class UiSystem;
    UiSystem* registeredWith_ = nullptr;
};

}  // namespace engine
