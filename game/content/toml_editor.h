#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game::content {

// Changes a few values of a TOML text and keeps every other byte as it was: comments, key
// order, spacing and line ends. Works on the top-level keys, the ones asset files use.
class TomlEditor {
public:
    // Throws toml::parse_error when the text is not TOML.
    TomlEditor(std::string text, std::string file);

    // Replaces the value of the top-level `key` with `valueToml` (TOML source, such as Quote's).
    // An absent key is added on a line of its own after the first key of `after` that is
    // present (the keys that come before it, nearest first), else after the last top-level key.
    void Set(std::string_view key, const std::string& valueToml,
             std::span<const std::string_view> after = {});
    bool Has(std::string_view key) const;
    // In the top-level array `key`, replaces every string element that `renames` holds by its
    // new value; returns how many it replaced.
    int RenameStrings(std::string_view key,
                      const std::map<std::string, std::string, std::less<>>& renames);

    const std::string& Text() const { return text_; }

    // A TOML basic string holding `value`.
    static std::string Quote(std::string_view value);
    // A one-line TOML array of basic strings.
    static std::string QuoteAll(std::span<const std::string> values);

private:
    struct Span {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    // Where the value of the top-level `key` stands in the text; false when the key is absent.
    bool FindValue(std::string_view key, Span& out) const;
    std::size_t LineStart(std::size_t line) const;
    // The offset just past the line that holds `offset`, adding a final line end if needed.
    std::size_t AfterLine(std::size_t offset);

    std::string text_;
    std::string file_;
    std::string lineEnd_;
};

}  // namespace game::content
