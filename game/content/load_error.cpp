#include "game/content/load_error.h"

#include <fmt/format.h>

namespace game::content {

std::string LoadError::ToString() const {
    return line > 0 ? fmt::format("{}:{}: {}", file, line, message)
                    : fmt::format("{}: {}", file, message);
}

}  // namespace game::content
