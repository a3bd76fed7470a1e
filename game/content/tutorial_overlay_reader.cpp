/*
 * Builds a TutorialOverlay from one asset table, or returns null when the reader holds any error.
 * ReadTutorialOverlay asks for the fields in turn and does not stop at a mistake, so all are
 * reported together. ReadText adds the panel's limits to the reader's own string checks, and
 * ReadIngredients turns kind names into ItemType values. The name and text are required; the
 * title, hint and ingredients may be left out.
 */
#include "game/content/tutorial_overlay_reader.h"

#include <fmt/format.h>

#include <string_view>

namespace game::content {

namespace {

// The panel is some 900 pixels wide: a title of a line, a text of a few lines.
constexpr std::size_t kMaxTitleBytes = 60;
constexpr std::size_t kMaxTextBytes = 300;
// Pictures of 140 pixels in a row across the panel.
constexpr std::size_t kMaxIngredients = 5;

void ReadText(TableReader& reader, std::string_view field, std::string& out, std::size_t maxBytes) {
    std::string text;
    // Text has already reported a wrong type or an empty string. An absent field passes silently,
    // so a required one must be checked by the caller.
    if (!reader.Text(field, text)) return;
    const toml::node& at = *reader.Node(field);
    if (const auto c = FirstControlCharacter(text)) {
        reader.Error(at, fmt::format("field \"{}\" holds the control character 0x{:02X}; overlay "
                                     "texts must be printable",
                                     field, *c));
    } else if (text.size() > maxBytes) {
        reader.Error(at, fmt::format("field \"{}\" holds a text of {} bytes, more than the {} the "
                                     "overlay's panel has room for",
                                     field, text.size(), maxBytes));
    } else {
        // Reached only by a text that passed both checks; otherwise `out` keeps its default.
        out = std::move(text);
    }
}

void ReadIngredients(TableReader& reader, const toml::node& node, std::vector<ItemType>& out) {
    constexpr std::string_view field = "ingredients";
    const toml::array* kinds = node.as_array();
    if (kinds == nullptr) {
        reader.Error(node, fmt::format("field \"{}\" must be an array of ingredient kind names, "
                                       "not {}",
                                       field, TableReader::TypeName(node)));
        return;
    }
    // One error stands for the whole list and no entry is read; five pictures still pass.
    if (kinds->size() > kMaxIngredients) {
        reader.Error(node, fmt::format("field \"{}\" has {} pictures, more than the {} the panel "
                                       "has room for",
                                       field, kinds->size(), kMaxIngredients));
        return;
    }
    for (const toml::node& entry : *kinds) {
        const auto* name = entry.as_string();
        // An entry that is no string is treated like an unknown name here, and the two are told
        // apart below only to word the error.
        const std::optional<ItemType> type =
            name != nullptr ? ParseItemType(name->get()) : std::nullopt;
        // ItemType::None is a value of the enum but no picture, so a name that parses to it is
        // reported as unknown too. Valid kinds keep the order of the file, and a repeated kind is
        // added again.
        if (type && *type != ItemType::None) {
            out.push_back(*type);
            continue;
        }
        if (name == nullptr)
            reader.Error(entry, fmt::format("field \"{}\" must hold ingredient kind names, not {}",
                                            field, TableReader::TypeName(entry)));
        else
            reader.Error(entry, fmt::format("unknown ingredient kind \"{}\"", name->get()));
    }
}

}  // namespace

std::unique_ptr<TutorialOverlay> ReadTutorialOverlay(TableReader& reader) {
    auto overlay = std::make_unique<TutorialOverlay>();
    std::string name;
    // Text returns false for a wrong name as well, but has then recorded its own error; the null
    // Node singles out the absent field, so no mistake is reported twice.
    if (!reader.Text("name", name) && reader.Node("name") == nullptr)
        reader.Error(0, "missing field \"name\"");
    ReadText(reader, "title", overlay->title, kMaxTitleBytes);
    if (reader.Node("text") == nullptr) reader.Error(0, "missing field \"text\"");
    ReadText(reader, "text", overlay->text, kMaxTextBytes);
    ReadText(reader, "hint", overlay->hint, kMaxTitleBytes);
    if (const toml::node* kinds = reader.Node("ingredients"))
        ReadIngredients(reader, *kinds, overlay->ingredients);
    // Comes after the last read, since a field not yet asked for would be reported as unknown.
    reader.CheckUnknownFields();
    if (reader.HasErrors()) return nullptr;
    overlay->SetName(name);
    overlay->SetSourceFile(reader.File());
    return overlay;
}

}  // namespace game::content
