#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

#include <string>

namespace engine {

// A line of text drawn in its widget's rectangle. Labels never catch fingers.
class TextLabel : public Component {
public:
    ~TextLabel() override;

    std::string text;
    Rgba color = Rgba::Black();
    float fontSize = 36.0f;  // pixels
};

}  // namespace engine
