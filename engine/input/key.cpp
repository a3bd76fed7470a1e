/*
 * Looks up a key's name in a table laid out in the order of the Key enumeration, so both must
 * change together.
 */
#include "engine/input/key.h"

#include <iterator>

namespace engine {

std::string_view KeyName(Key key) {
    static constexpr std::string_view kNames[] = {
        "Escape", "Space",  "Enter",  "Backspace", "Tab",    "Up",     "Down",   "Left",
        "Right",  "A",      "B",      "C",         "D",      "E",      "F",      "G",
        "H",      "I",      "J",      "K",         "L",      "M",      "N",      "O",
        "P",      "Q",      "R",      "S",         "T",      "U",      "V",      "W",
        "X",      "Y",      "Z",      "Digit0",    "Digit1", "Digit2", "Digit3", "Digit4",
        "Digit5", "Digit6", "Digit7", "Digit8",    "Digit9"};
    // Catches a missing or extra name, but not two names swapped.
    static_assert(std::size(kNames) == kKeyCount, "one name per key");
    // A negative value wraps to a huge index, so the one comparison below rejects it too.
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyCount ? kNames[i] : std::string_view("?");
}

}  // namespace engine
