#pragma once

#include <string>

namespace engine {

// A sound asset: the backend finds its samples by name; the game only needs its length.
struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds
};

}  // namespace engine
