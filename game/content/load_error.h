#pragma once

#include <string>

namespace game::content {

// One problem found while reading the authored assets. `line` is 1-based; 0 when the problem
// belongs to the whole file.
struct LoadError {
    std::string file;
    int line = 0;
    std::string message;

    // "file:line: message", or "file: message" without a line.
    std::string ToString() const;

    friend bool operator==(const LoadError&, const LoadError&) = default;
};

}  // namespace game::content
