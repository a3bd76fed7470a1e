#pragma once

#include "engine/math/math.h"

#include <memory>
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
    // An offset shared by many renderers and added to their own when drawn: textures that scroll
    // as one (the belts of a board) take one update per frame, not one for each renderer.
    std::shared_ptr<const Vec2> sharedOffset;
    std::string texture;

    Vec2 DrawnTextureOffset() const {
        return sharedOffset ? textureOffset + *sharedOffset : textureOffset;
    }
};

}  // namespace engine
