/*
 * Edits TOML source text by byte ranges. The toml++ parser tells which top-level keys exist and on
 * which line, and the small scanner here finds where a value begins and ends in the text. Lookups
 * parse the current text again, so a Span holds only until the next change to text_. The scanner
 * does not check syntax: it relies on the parse in the constructor, and on Set being given valid
 * TOML, because the value goes in unchecked and a bad one makes the next lookup throw.
 */
#include "game/content/toml_editor.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <stdexcept>

namespace game::content {

namespace {

// `at` must not be past the end of the text. If fewer characters than `part` remain, compare works
// on the shorter rest and the answer is false.
bool StartsWith(const std::string& text, std::size_t at, std::string_view part) {
    return text.compare(at, part.size(), part) == 0;
}

// End of the string that starts at `at` (on its opening quote). The text has parsed, so every
// string is closed.
std::size_t ScanString(const std::string& text, std::size_t at) {
    const char quote = text[at];
    // Only double-quoted strings have escapes. In a single-quoted one a backslash is an ordinary
    // character, so 'C:\' ends at its second quote.
    const bool escapes = quote == '"';
    const std::string triple(3, quote);
    if (StartsWith(text, at, triple)) {
        std::size_t i = at + 3;
        while (i < text.size() && !StartsWith(text, i, triple))
            i += (escapes && text[i] == '\\') ? 2 : 1;
        i += 3;
        // Up to two quotes may end the content just before the closing three.
        for (int extra = 0; extra < 2 && i < text.size() && text[i] == quote; ++extra) ++i;
        return std::min(i, text.size());
    }
    std::size_t i = at + 1;
    while (i < text.size() && text[i] != quote) i += (escapes && text[i] == '\\') ? 2 : 1;
    // Stepping two characters over an escape may pass the end of the text, hence the clamp.
    return std::min(i + 1, text.size());
}

// With `newlines` set it also crosses line ends and comments, as is allowed between array
// elements. Without it the scan stays on the line, as between a key, its '=' and the value.
std::size_t SkipBlanks(const std::string& text, std::size_t i, bool newlines) {
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || (newlines && (c == '\r' || c == '\n'))) {
            ++i;
        } else if (newlines && c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else {
            break;
        }
    }
    return i;
}

// Declared ahead because values and containers nest, so the two scanners call each other.
std::size_t ScanValue(const std::string& text, std::size_t at);

// End of the array or inline table that opens at `at`; calls `element` with each element's
// span when given.
template <class OnElement>
std::size_t ScanContainer(const std::string& text, std::size_t at, OnElement&& element) {
    // For [1, "a,b"] the callback gets the spans 1 to 2 and 4 to 9, ends excluded, and the result
    // is 10. The comma inside the string does not split it, because ScanValue takes the string
    // whole.
    const char close = text[at] == '[' ? ']' : '}';
    std::size_t i = at + 1;
    while (true) {
        i = SkipBlanks(text, i, true);
        if (i >= text.size()) return text.size();
        if (text[i] == close) return i + 1;
        // Commas are skipped, not counted, so a trailing comma adds no element.
        if (text[i] == ',') {
            ++i;
            continue;
        }
        if (close == '}') {
            // key = value: skip the key up to its '='.
            while (i < text.size() && text[i] != '=') {
                // A quoted key may itself contain '=', so it is jumped over as a whole.
                i = (text[i] == '"' || text[i] == '\'') ? ScanString(text, i) : i + 1;
            }
            i = SkipBlanks(text, i + 1, false);
        }
        const std::size_t end = ScanValue(text, i);
        element(i, end);
        i = end;
    }
}

std::size_t ScanValue(const std::string& text, std::size_t at) {
    if (at >= text.size()) return at;
    const char c = text[at];
    if (c == '"' || c == '\'') return ScanString(text, at);
    // The empty callback keeps the elements of a nested container from reaching the outer caller,
    // which sees the nested one as a single element.
    if (c == '[' || c == '{') return ScanContainer(text, at, [](std::size_t, std::size_t) {});
    std::size_t i = at;
    while (i < text.size() &&
           std::string_view(" \t\r\n#,]}").find(text[i]) == std::string_view::npos)
        ++i;
    return i;
}

// The offset of the value of the key=value pair that starts on the line at `lineStart`.
std::size_t ValueStart(const std::string& text, std::size_t lineStart) {
    std::size_t i = SkipBlanks(text, lineStart, false);
    while (i < text.size() && text[i] != '=') {
        i = (text[i] == '"' || text[i] == '\'') ? ScanString(text, i) : i + 1;
    }
    return SkipBlanks(text, i + 1, false);
}

}  // namespace

TomlEditor::TomlEditor(std::string text, std::string file)
    : text_(std::move(text)), file_(std::move(file)) {
    (void)toml::parse(text_, file_);
    // The first line end decides the style of every line added later; a text without any gets
    // "\n".
    const std::size_t lf = text_.find('\n');
    lineEnd_ = (lf != std::string::npos && lf > 0 && text_[lf - 1] == '\r') ? "\r\n" : "\n";
}

std::size_t TomlEditor::LineStart(std::size_t line) const {
    std::size_t offset = 0;
    for (std::size_t l = 1; l < line && offset < text_.size(); ++l) {
        const std::size_t lf = text_.find('\n', offset);
        if (lf == std::string::npos) return text_.size();
        offset = lf + 1;
    }
    return offset;
}

bool TomlEditor::FindValue(std::string_view key, Span& out) const {
    const toml::table table = toml::parse(text_, file_);
    for (auto&& [k, node] : table) {
        if (k.str() != key) continue;
        // A [header] table is no top-level value of this file.
        if (const auto* t = node.as_table(); t != nullptr && !t->is_inline()) return false;
        // The parser supplies only the key's line; the value's exact bytes come from scanning on
        // from there.
        const std::size_t begin = ValueStart(text_, LineStart(k.source().begin.line));
        out = {begin, ScanValue(text_, begin)};
        return true;
    }
    return false;
}

bool TomlEditor::Has(std::string_view key) const {
    Span span;
    return FindValue(key, span);
}

// Moves past whatever follows the value on its line, such as a comment, so that an insertion does
// not split it. May append to text_, so take the returned offset as the place to insert, not an
// older text size.
std::size_t TomlEditor::AfterLine(std::size_t offset) {
    const std::size_t lf = text_.find('\n', offset);
    if (lf != std::string::npos) return lf + 1;
    text_ += lineEnd_;
    return text_.size();
}

void TomlEditor::Set(std::string_view key, const std::string& valueToml,
                     std::span<const std::string_view> after) {
    Span span;
    if (FindValue(key, span)) {
        // Only the value's own bytes go, so a comment behind it on the line stays.
        text_.replace(span.begin, span.end - span.begin, valueToml);
        return;
    }
    const std::string line = fmt::format("{} = {}{}", key, valueToml, lineEnd_);
    for (std::string_view previous : after) {
        if (FindValue(previous, span)) {
            text_.insert(AfterLine(span.end), line);
            return;
        }
    }
    // After the last top-level value, before any [header].
    std::size_t last = std::string::npos;
    const toml::table table = toml::parse(text_, file_);
    for (auto&& [k, node] : table) {
        // The parsed table iterates in key order, not in file order, so the furthest end has to be
        // searched for. Keys FindValue refuses, such as [header] tables, do not count.
        if (FindValue(k.str(), span) && (last == std::string::npos || span.end > last))
            last = span.end;
    }
    // With no top-level value the line goes to the very start, because below a [header] the key
    // would belong to that table.
    text_.insert(last == std::string::npos ? 0 : AfterLine(last), line);
}

int TomlEditor::RenameStrings(std::string_view key,
                              const std::map<std::string, std::string, std::less<>>& renames) {
    Span span;
    if (!FindValue(key, span) || span.begin >= text_.size() || text_[span.begin] != '[') return 0;
    const toml::table table = toml::parse(text_, file_);
    const toml::array* array = table[key].as_array();
    if (array == nullptr) return 0;
    std::vector<Span> elements;
    ScanContainer(text_, span.begin, [&](std::size_t b, std::size_t e) {
        elements.push_back({b, e});
    });
    // Scanned spans and parsed elements are paired by index, so their counts must agree. The check
    // comes before the first replacement, and the text is unchanged when it throws.
    if (elements.size() != array->size())
        throw std::logic_error(fmt::format("{}: cannot find the elements of \"{}\"", file_, key));
    int replaced = 0;
    // Back to front, so that the earlier offsets stay valid.
    for (std::size_t i = elements.size(); i-- > 0;) {
        const auto* value = (*array)[i].as_string();
        if (value == nullptr) continue;
        // Looks up the parsed value, so 'a' and "a" match the same entry. Each element is looked
        // up once in the old array, so names can be swapped: a to b and b to a turns ["a", "b"]
        // into ["b", "a"].
        const auto it = renames.find(value->get());
        if (it == renames.end()) continue;
        text_.replace(elements[i].begin, elements[i].end - elements[i].begin, Quote(it->second));
        ++replaced;
    }
    return replaced;
}

std::string TomlEditor::Quote(std::string_view value) {
    std::string out = "\"";
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            out += fmt::format("\\u{:04X}", u);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string TomlEditor::QuoteAll(std::span<const std::string> values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + Quote(values[i]);
    return out + "]";
}

}  // namespace game::content
