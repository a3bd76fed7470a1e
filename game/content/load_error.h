#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game::content {

// One problem found while reading the authored assets. `line` is 1-based; 0 when the problem
// belongs to the whole file. `column` (1-based, 0 for none) points into the line, as editors
// count characters.
struct LoadError {
    std::string file;
    int line = 0;
    std::string message;
    int column = 0;

    // "file:line:column: message", "file:line: message" without a column, or "file: message"
    // without a line; always one line of text, with control characters shown as \xNN.
    std::string ToString() const;

    friend bool operator==(const LoadError&, const LoadError&) = default;
};

constexpr bool IsControlCharacter(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}
// The first control character of `text`, if it holds one.
std::optional<unsigned char> FirstControlCharacter(std::string_view text);

}  // namespace game::content
