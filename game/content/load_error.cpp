#include "game/content/load_error.h"

#include <fmt/format.h>

namespace game::content {

namespace {
// Control characters (a newline or NUL in a name, say) would break the one-line-per-problem
// output, so they are shown as \xNN.
std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsControlCharacter(byte))
            out += fmt::format("\\x{:02X}", byte);
        else
            out += c;
    }
    return out;
}
}  // namespace

std::optional<unsigned char> FirstControlCharacter(std::string_view text) {
    for (const char c : text)
        if (IsControlCharacter(static_cast<unsigned char>(c))) return static_cast<unsigned char>(c);
    return std::nullopt;
}

std::string LoadError::ToString() const {
    if (line <= 0) return fmt::format("{}: {}", Printable(file), Printable(message));
    if (column <= 0) return fmt::format("{}:{}: {}", Printable(file), line, Printable(message));
    return fmt::format("{}:{}:{}: {}", Printable(file), line, column, Printable(message));
}

}  // namespace game::content
