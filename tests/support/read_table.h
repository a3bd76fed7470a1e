#pragma once

#include "game/content/table_reader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game::content::testing {

// What a reader made of a TOML text, and the errors it reported.
template <typename T>
struct Read {
    std::unique_ptr<T> value;
    std::vector<LoadError> errors;
};

// Parses `text` as the file `path` and hands it to `read` (a function taking a TableReader&
// and returning a std::unique_ptr).
template <typename ReadFunction>
auto ReadTable(const std::string& text, std::string_view path, ReadFunction read) {
    const toml::table table = toml::parse(std::string_view(text), path);
    TableReader reader(table, std::string(path));
    Read<typename decltype(read(reader))::element_type> out;
    out.value = read(reader);
    out.errors = reader.TakeErrors();
    return out;
}

}  // namespace game::content::testing
