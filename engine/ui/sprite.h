#pragma once

#include <string>

namespace engine {

// A picture, named; the drawing backend looks it up by name. An empty name is no picture.
struct Sprite {
    std::string name;

    bool Empty() const { return name.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

}  // namespace engine
