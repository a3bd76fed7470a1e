#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect.h"

#include <optional>

namespace engine {

class GameObject;

// Clips the widgets below its object to its object's rectangle: fingers outside the rectangle
// reach none of them (the UiSystem skips them), and a renderer scissors their drawing to
// ScreenClipRect. The object itself is not clipped by its own mask. Plain data: the mask draws
// nothing. Masks nest: the clip is the part that every enabled mask above a widget covers.
class RectMask : public Component {
public:
    ~RectMask() override;

    // This mask's rectangle in screen pixels, cut by the masks above it (a zero size when they
    // leave nothing). The bounds of the rectangle as placed, for a turned widget.
    Rect ScreenClipRect() const;

    // The clip that applies to the widgets on `object`: every enabled mask on an ancestor of it
    // (a mask on the object itself clips only its children), or nothing when none clips it.
    static std::optional<Rect> ClipRectFor(const GameObject& object);
};

}  // namespace engine
