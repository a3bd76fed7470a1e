#pragma once

#include "engine/math/math.h"

#include <string>

namespace engine {

// A named model. The drawing backend looks its geometry up by name; headless runs only need the
// name and the bounds.
struct Mesh {
    std::string name;
    Bounds bounds = Bounds::FromCenterSize(Vec3(0.0f), Vec3(1.0f));
};

// Surface look of a renderer: a colour and a texture offset (scrolling textures).
struct Material {
    std::string name;
    Rgba color = Rgba::White();
    Vec2 textureOffset{0.0f};
    std::string texture;
};

}  // namespace engine
