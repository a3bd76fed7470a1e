#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

// A named factory for an object hierarchy: `build` fills a fresh root object (named after the
// template) with components, field values and children. The scene runs the creation and
// activation steps only after `build` returns, so components see their fields already set.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
};

}  // namespace engine
