#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Keyboard keys the game reads. Letters and digits are contiguous so a window backend can map
// them by offset.
enum class Key {
    Escape,
    Space,
    Enter,
    Backspace,
    Tab,
    Up,
    Down,
    Left,
    Right,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Count
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// "Escape", "Space", "A", "Digit0", ...; "?" for a value outside the enumeration.
std::string_view KeyName(Key key);

}  // namespace engine
