#pragma once

#include "engine/core/component.h"

namespace engine {

class RectTransform;

// What a widget asks of a layout along one axis (0 = width, 1 = height).
struct LayoutSizes {
    float min = 0.0f;        // never less
    float preferred = 0.0f;  // when there is room
    float flexible = 0.0f;   // share of the room left over, relative to its siblings
};

// Overrides what a widget asks of the layout group it sits in; a negative value keeps what the
// widget asks by itself. With ignoreLayout the groups leave the widget where it is.
class LayoutElement : public Component {
public:
    ~LayoutElement() override;

    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;
};

// The sizes a widget asks for along `axis`: those of its LayoutElement where set, else those of
// its own layout group, else its present size as preferred size with no minimum and no share of
// the room left over.
LayoutSizes LayoutSizesOf(const RectTransform& widget, int axis);

}  // namespace engine
