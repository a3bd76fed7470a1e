#pragma once

#include <stdexcept>
#include <string>

namespace game {

// A layout cell the board cannot build: no string, an empty string, or a key character without
// a block template. The message names the layout file and the cell.
class BoardBuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace game
