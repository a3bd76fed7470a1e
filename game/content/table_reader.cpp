/*
 * Reads typed fields out of one parsed TOML table and gathers the mistakes instead of stopping at
 * the first. The typed reads all fetch their value through Node, which notes the key in known_,
 * then check type and range, and write the output only when everything passed. CheckUnknownFields
 * compares the table with known_, so it has to run after the last read. TakeErrors moves the list
 * out, so it comes last of all, after any HasErrors test.
 */
#include "game/content/table_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace game::content {

// Only a reference to the table is kept, so the table must outlive the reader. The file name is
// stored and copied into each error.
TableReader::TableReader(const toml::table& table, std::string file)
    : table_(table), file_(std::move(file)) {}

// The key is noted before the lookup, so asking for an absent field is harmless. A caller that
// reads a field's raw node itself also makes it known this way.
const toml::node* TableReader::Node(std::string_view key) {
    known_.emplace(key);
    return table_.get(key);
}

// Does not mark the key as known: a field asked for only here is still reported by
// CheckUnknownFields.
int TableReader::Line(std::string_view key) const {
    const toml::node* node = table_.get(key);
    return node ? LineOf(*node) : 0;
}

void TableReader::Error(int line, std::string message) {
    // The column stays at its default 0, so these errors print as "file:line: message".
    errors_.push_back(LoadError{file_, line, std::move(message)});
}

void TableReader::Error(const toml::node& at, std::string message) {
    Error(LineOf(at), std::move(message));
}

std::string_view TableReader::TypeName(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "an array";
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "an integer";
        case toml::node_type::floating_point:
            return "a number";
        case toml::node_type::boolean:
            return "a boolean";
        case toml::node_type::date:
            return "a date";
        case toml::node_type::time:
            return "a time";
        case toml::node_type::date_time:
            return "a date-time";
        default:
            return "nothing";
    }
}

// Whole numbers count too, so an author may write 2 for 2.0. For any other type `out` is left
// alone and the caller words the error.
bool TableReader::ReadNumber(const toml::node& node, double& out) {
    if (const auto* i = node.as_integer()) {
        out = static_cast<double>(i->get());
        return true;
    }
    if (const auto* f = node.as_floating_point()) {
        out = f->get();
        return true;
    }
    return false;
}

bool TableReader::Int(std::string_view key, int& out, int min, int max) {
    const toml::node* node = Node(key);
    if (node == nullptr) return false;
    const auto* value = node->as_integer();
    if (value == nullptr) {
        Error(*node, fmt::format("field \"{}\" must be an integer, not {}", key, TypeName(*node)));
        return false;
    }
    // TOML integers have 64 bits, so the range is tested before narrowing. Cast first, 4294967297
    // would become 1 in a 32-bit int and could pass.
    const std::int64_t v = value->get();
    if (v < min || v > max) {
        // An upper bound left at INT_MAX is not spelled out: min 1 alone gives "at least 1", while
        // 1 and 9 give "1 to 9".
        const std::string range =
            max == INT_MAX ? fmt::format("at least {}", min) : fmt::format("{} to {}", min, max);
        Error(*node, fmt::format("field \"{}\" is {}, but must be {}", key, v, range));
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

bool TableReader::Float(std::string_view key, float& out, Range range) {
    return Numbers(key, &out, 1, range);
}

bool TableReader::Vec2(std::string_view key, engine::Vec2& out, Range range) {
    // Read into a local array first, so `out` keeps its old value when a component is bad.
    float v[2];
    if (!Numbers(key, v, 2, range)) return false;
    out = engine::Vec2(v[0], v[1]);
    return true;
}

bool TableReader::Vec3(std::string_view key, engine::Vec3& out, Range range) {
    float v[3];
    if (!Numbers(key, v, 3, range)) return false;
    out = engine::Vec3(v[0], v[1], v[2]);
    return true;
}

// One number (count 1, a plain value) or an array of exactly `count` numbers.
bool TableReader::Numbers(std::string_view key, float* out, std::size_t count, Range range) {
    const toml::node* node = Node(key);
    if (node == nullptr) return false;
    const auto shape = count == 1 ? std::string("a number") : fmt::format("[{} numbers]", count);
    std::vector<const toml::node*> items;
    // A single number is its own only item. An array such as [1.5] is therefore refused for a
    // Float, by ReadNumber below, with "must be a number, not an array".
    if (count == 1) {
        items.push_back(node);
    } else if (const auto* array = node->as_array(); array && array->size() == count) {
        for (const toml::node& item : *array) items.push_back(&item);
    } else {
        // Catches a wrong length as well as a wrong type: two numbers given for a Vec3 read "must
        // be [3 numbers], not an array of 2".
        Error(*node,
              fmt::format("field \"{}\" must be {}, not {}", key, shape,
                          node->is_array() ? fmt::format("an array of {}", node->as_array()->size())
                                           : std::string(TypeName(*node))));
        return false;
    }
    // Holds the results until every item has passed, so `out` is never half written. Its size is
    // the largest count the callers pass; a bigger vector needs a bigger buffer here.
    float values[3] = {};
    for (std::size_t i = 0; i < count; ++i) {
        double v = 0.0;
        if (!ReadNumber(*items[i], v)) {
            Error(*items[i],
                  fmt::format("field \"{}\" must be {}, not {}", key,
                              count == 1 ? shape : "made of numbers", TypeName(*items[i])));
            return false;
        }
        // TOML allows inf and nan. The range test below would let nan through, since both its
        // comparisons are false for nan, and a value such as 1e39 does not fit a float.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
            Error(*items[i], fmt::format("field \"{}\" must be a finite number", key));
            return false;
        }
        // Compared as doubles, before rounding to float, so a written 0.1 equals a bound of 0.1
        // and passes.
        if (v < range.min || v > range.max) {
            Error(*items[i], fmt::format("field \"{}\" is {:g}, but must be {:g} to {:g}", key, v,
                                         range.min, range.max));
            return false;
        }
        values[i] = static_cast<float>(v);
    }
    std::copy(values, values + count, out);
    return true;
}

bool TableReader::Text(std::string_view key, std::string& out) {
    const toml::node* node = Node(key);
    if (node == nullptr) return false;
    const auto* value = node->as_string();
    if (value == nullptr) {
        Error(*node, fmt::format("field \"{}\" must be a string, not {}", key, TypeName(*node)));
        return false;
    }
    // An empty string is an error, unlike an absent field. Both return false; callers tell them
    // apart by asking Node, which is null only when the key is absent.
    if (value->get().empty()) {
        Error(*node, fmt::format("field \"{}\" is empty; leave the field out instead", key));
        return false;
    }
    out = value->get();
    return true;
}

void TableReader::CheckUnknownFields() {
    for (auto&& [key, node] : table_) {
        if (known_.count(key.str()) != 0) continue;
        // Points at the key itself, and falls back to the value's line when the key carries no
        // position. Only the table's own keys are compared, not those inside nested tables.
        const int line = static_cast<int>(key.source().begin.line);
        Error(line > 0 ? line : LineOf(node), fmt::format("unknown field \"{}\"", key.str()));
    }
}

std::vector<LoadError> TableReader::TakeErrors() {
    std::stable_sort(errors_.begin(), errors_.end(),
                     [](const LoadError& a, const LoadError& b) { return a.line < b.line; });
    return std::move(errors_);
}

}  // namespace game::content
