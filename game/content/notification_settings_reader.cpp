/*
 * Turns the reminder settings table into a NotificationSettings object, or into null when anything
 * in it is wrong. ReadNotificationSettings goes through the fields with the shared TableReader and
 * carries on after a mistake, so one run reports them all. The array of texts has a shape the
 * reader has no method for, so its raw node goes to ReadTexts. The object is filled along the way,
 * even after an error, and is handed out only if the reader's error list is empty at the end.
 */
#include "game/content/notification_settings_reader.h"

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace game::content {

namespace {

// A phone shows a line or two of a reminder; longer texts are cut off there.
constexpr std::size_t kMaxTitleBytes = 100;
constexpr std::size_t kMaxTextBytes = 500;
// One reminder per text, each a spacing later than the one before.
constexpr std::size_t kMaxTexts = 64;
// From a few minutes (for trying the reminders out) to a month.
constexpr NumberRange kDelayHours{0.1, 720.0};

// Reminders and their listing are one line each.
bool CheckText(TableReader& reader, const toml::node& at, std::string_view field,
               std::string_view text, std::size_t maxBytes) {
    // Tested before the length, so a text with both faults gives one error. A newline (0x0A) or
    // tab (0x09) is refused; bytes from 0x80 up, as in UTF-8 letters, pass.
    if (const auto c = FirstControlCharacter(text)) {
        reader.Error(at, fmt::format("field \"{}\" holds the control character 0x{:02X}; reminder "
                                     "texts must be printable",
                                     field, *c));
        return false;
    }
    // Counts bytes, not characters: 250 two-byte letters are exactly 500 bytes and fit a limit of
    // 500, 251 do not.
    if (text.size() > maxBytes) {
        reader.Error(at, fmt::format("field \"{}\" holds a text of {} bytes, more than the {} a "
                                     "reminder may have",
                                     field, text.size(), maxBytes));
        return false;
    }
    return true;
}

void ReadTexts(TableReader& reader, const toml::node& node, std::vector<std::string>& out) {
    constexpr std::string_view field = "notificationTexts";
    const toml::array* texts = node.as_array();
    if (texts == nullptr) {
        reader.Error(node, fmt::format("field \"{}\" must be an array of strings, not {}", field,
                                       TableReader::TypeName(node)));
        return;
    }
    // An overlong list gives one error on the array and its entries are not looked at; exactly 64
    // texts pass.
    if (texts->size() > kMaxTexts) {
        reader.Error(node, fmt::format("field \"{}\" has {} texts, more than the {} reminders a "
                                       "series may have",
                                       field, texts->size(), kMaxTexts));
        return;
    }
    // A bad entry is reported at its own line and left out while the loop goes on. `out` may then
    // be shorter than the array, which does no harm because the caller drops the object on any
    // error.
    for (const toml::node& entry : *texts) {
        const auto* text = entry.as_string();
        if (text == nullptr) {
            reader.Error(entry, fmt::format("field \"{}\" must hold strings, not {}", field,
                                            TableReader::TypeName(entry)));
        } else if (text->get().empty()) {
            reader.Error(entry, fmt::format("field \"{}\" holds an empty text", field));
        } else if (CheckText(reader, entry, field, text->get(), kMaxTextBytes)) {
            out.push_back(text->get());
        }
    }
}

}  // namespace

std::unique_ptr<NotificationSettings> ReadNotificationSettings(TableReader& reader) {
    auto settings = std::make_unique<NotificationSettings>();
    std::string name;
    // Text returns false both for an absent name and for a wrong one. It has already recorded the
    // wrong one, so only absence, a null Node, needs an error here.
    if (reader.Text("name", name)) {
        CheckText(reader, *reader.Node("name"), "name", name, kMaxTitleBytes);
    } else if (reader.Node("name") == nullptr) {
        reader.Error(0, "missing field \"name\"");
    }
    if (reader.Text("notificationTitle", settings->notificationTitle)) {
        CheckText(reader, *reader.Node("notificationTitle"), "notificationTitle",
                  settings->notificationTitle, kMaxTitleBytes);
    }
    if (const toml::node* texts = reader.Node("notificationTexts"))
        ReadTexts(reader, *texts, settings->notificationTexts);
    reader.Float("delayBetweenNotificationsInHours", settings->delayBetweenNotificationsInHours,
                 kDelayHours);
    // Must follow the last read: a key counts as known only once it has been asked for.
    reader.CheckUnknownFields();
    if (reader.HasErrors()) return nullptr;
    settings->SetName(name);
    settings->SetSourceFile(reader.File());
    return settings;
}

}  // namespace game::content
