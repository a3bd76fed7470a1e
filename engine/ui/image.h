#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/ui/sprite.h"

namespace engine {

// A picture filling its widget's rectangle, tinted by `color`. Switched on and off with
// SetEnabled; while on and `raycastTarget` is set it catches fingers (see UiSystem).
class Image : public Component {
public:
    ~Image() override;

    Sprite sprite;
    Rgba color = Rgba::White();
    bool raycastTarget = true;
};

}  // namespace engine
