#pragma once

#include "engine/ui/layout_controller.h"

#include <cstdint>

namespace engine {

// Sizes its own widget to what the widget asks of a layout (see LayoutSizesOf): the minimum or
// the preferred size of its layout group or LayoutElement, per axis. The widget grows and
// shrinks about its pivot, so a list's content with its pivot at the top grows downwards.
class ContentSizeFitter : public LayoutController {
public:
    enum class FitMode : std::uint8_t { Unconstrained, MinSize, PreferredSize };

    ~ContentSizeFitter() override;

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void ApplyLayout() override;
    bool PlacesChildren() const override { return false; }
};

}  // namespace engine
