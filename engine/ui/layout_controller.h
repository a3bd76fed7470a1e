#pragma once

#include "engine/core/component.h"

namespace engine {

class UiSystem;

// Base of the components that size or place widgets: layout groups and size fitters. While
// active they are applied once per frame by the scene's UiSystem, after the tweens and before
// drawing (UiSystem::UpdateLayout): first every size fitter, deepest first, so a parent sees
// its children's sizes, then every layout group, outermost first, so a group places children
// whose own sizes are already set.
class LayoutController : public Component {
public:
    ~LayoutController() override;

    // Sizes or places now, without waiting for the frame's layout pass.
    virtual void ApplyLayout() = 0;
    // Places children (a layout group) rather than sizing its own widget (a size fitter).
    virtual bool PlacesChildren() const = 0;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    UiSystem* registeredWith_ = nullptr;
};

}  // namespace engine
