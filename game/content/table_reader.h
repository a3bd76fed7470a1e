#pragma once

#include "engine/math/math.h"
#include "game/content/load_error.h"

#include <toml++/toml.h>

#include <climits>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace game::content {

// Bounds of a number field, both included; the default takes any finite float.
struct NumberRange {
    double min = -std::numeric_limits<float>::max();
    double max = std::numeric_limits<float>::max();
};

// Reads the fields of one asset table and collects every problem with its line, so that one
// pass reports all of a file's mistakes. Every read marks its key as a known field; keys never
// read are reported by CheckUnknownFields. An absent field leaves the value at its default.
class TableReader {
public:
    using Range = NumberRange;

    TableReader(const toml::table& table, std::string file);

    // Each returns true when the field was present and valid (then `out` holds it); false when
    // it was absent or wrong (then `out` is unchanged and, if wrong, an error is recorded).
    // A value outside [min, max] is an error naming the range.
    bool Int(std::string_view key, int& out, int min = INT_MIN, int max = INT_MAX);
    bool Float(std::string_view key, float& out, Range range = {});
    // A non-empty string (names, paths).
    bool Text(std::string_view key, std::string& out);
    // Every component within `range`.
    bool Vec2(std::string_view key, engine::Vec2& out, Range range = {});
    bool Vec3(std::string_view key, engine::Vec3& out, Range range = {});
    // The raw node, for fields with their own shape; null when absent.
    const toml::node* Node(std::string_view key);

    // Line of a field's value; 0 when absent.
    int Line(std::string_view key) const;
    void Error(int line, std::string message);
    void Error(const toml::node& at, std::string message);
    void CheckUnknownFields();

    const std::string& File() const { return file_; }
    bool HasErrors() const { return !errors_.empty(); }
    // The problems so far, in the order recorded.
    const std::vector<LoadError>& PendingErrors() const { return errors_; }
    // The problems in line order.
    std::vector<LoadError> TakeErrors();

    static int LineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }
    // "an integer", "a string", ... for messages.
    static std::string_view TypeName(const toml::node& node);
    static bool ReadNumber(const toml::node& node, double& out);

private:
    bool Numbers(std::string_view key, float* out, std::size_t count, Range range);

    const toml::table& table_;
    std::string file_;
    std::set<std::string, std::less<>> known_;
    std::vector<LoadError> errors_;
};

}  // namespace game::content
