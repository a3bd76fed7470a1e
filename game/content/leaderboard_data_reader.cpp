/*
 * Fills a LeaderBoardData from a table by way of a TableReader, with one helper for each shape of
 * value: a line of text, a list of lines, a colour, a number and a pair of ints. The helpers
 * report a missing field first and then look at the value. They record problems in the reader
 * instead of stopping, so one pass gathers those of all the fields. The data is handed out only
 * when the reader holds no error, so a partly filled object never leaves.
 */
#include "game/content/leaderboard_data_reader.h"

#include "game/leaderboard/leaderboard.h"

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace game::content {

using Brindlewick::FakeLeaderboard::Src::Leaderboard;
using Brindlewick::FakeLeaderboard::Src::LeaderBoardData;

namespace {

// A row shows a flag and a name in one line; longer names run out of it.
constexpr std::size_t kMaxNameBytes = 24;
// The limits on texts count bytes, not characters: in UTF-8 an "é" uses up two of them.
constexpr std::size_t kMaxTitleBytes = 40;
constexpr std::size_t kMaxSpriteBytes = 64;
constexpr std::size_t kMaxUsernames = 5000;
constexpr std::size_t kMaxCountries = 300;
constexpr NumberRange kDuration{0.0, 10.0};
constexpr NumberRange kColorChannel{0.0, 1.0};

void Require(TableReader& reader, std::string_view field) {
    if (reader.Node(field) == nullptr) reader.Error(0, fmt::format("missing field \"{}\"", field));
}

// One line of a label: printable and short.
bool CheckLine(TableReader& reader, const toml::node& at, std::string_view field,
               std::string_view text, std::size_t maxBytes) {
    if (text.empty()) {
        reader.Error(at, fmt::format("field \"{}\" holds an empty text", field));
        return false;
    }
    // Comes before the length test because that one quotes the text in its message, which should
    // hold only printable characters.
    if (const auto c = FirstControlCharacter(text)) {
        reader.Error(at, fmt::format("field \"{}\" holds the control character 0x{:02X}; "
                                     "leaderboard texts must be printable",
                                     field, *c));
        return false;
    }
    // The limit itself is allowed: with maxBytes at 24, a text of 24 bytes passes and one of 25 is
    // reported.
    if (text.size() > maxBytes) {
        reader.Error(at, fmt::format("field \"{}\" holds \"{}\" of {} bytes, more than the {} "
                                     "that fit its label",
                                     field, text, text.size(), maxBytes));
        return false;
    }
    return true;
}

// Reads into a local first, so a refused text leaves `out` as it was. The order of the two
// conditions matters: the node is dereferenced only after Text has succeeded.
void ReadLine(TableReader& reader, std::string_view field, std::string& out, std::size_t maxBytes) {
    Require(reader, field);
    std::string text;
    if (reader.Text(field, text) && CheckLine(reader, *reader.Node(field), field, text, maxBytes))
        out = std::move(text);
}

// An array of one-line texts, each handed to `add`.
template <typename Add>
void ReadLines(TableReader& reader, std::string_view field, std::size_t maxCount,
               std::size_t maxBytes, Add add) {
    Require(reader, field);
    const toml::node* node = reader.Node(field);
    // Require has already reported the missing field; a second error would only repeat it.
    if (node == nullptr) return;
    const toml::array* array = node->as_array();
    if (array == nullptr) {
        reader.Error(*node, fmt::format("field \"{}\" must be an array of strings, not {}", field,
                                        TableReader::TypeName(*node)));
        return;
    }
    if (array->empty()) {
        reader.Error(*node,
                     fmt::format("field \"{}\" is empty; the board needs at least one", field));
        return;
    }
    // Tested before the entries are looked at, so an oversized list gives one error and not
    // possibly one for each entry. A list of exactly maxCount entries passes.
    if (array->size() > maxCount) {
        reader.Error(*node, fmt::format("field \"{}\" has {} entries, more than {}", field,
                                        array->size(), maxCount));
        return;
    }
    // A bad entry is reported at its own node and the loop goes on. `add` may thus have received
    // only part of the list, which does no harm because any error makes ReadLeaderBoardData return
    // null.
    for (const toml::node& entry : *array) {
        const auto* text = entry.as_string();
        if (text == nullptr) {
            reader.Error(entry, fmt::format("field \"{}\" must hold strings, not {}", field,
                                            TableReader::TypeName(entry)));
        } else if (CheckLine(reader, entry, field, text->get(), maxBytes)) {
            add(text->get());
        }
    }
}

// The channels are gathered in a local array and copied out at the end, so a bad third channel
// doesn't leave `out` half changed.
void ReadColor(TableReader& reader, std::string_view field, engine::Rgba& out) {
    Require(reader, field);
    const toml::node* node = reader.Node(field);
    if (node == nullptr) return;
    const toml::array* array = node->as_array();
    // The null test has to precede the size test. The message tells the two apart: [1, 0, 0] is
    // reported as "an array of 3", any other kind of value by its type name.
    if (array == nullptr || array->size() != 4) {
        reader.Error(*node,
                     fmt::format("field \"{}\" must be [4 numbers] (red, green, blue, alpha), not "
                                 "{}",
                                 field,
                                 array != nullptr ? fmt::format("an array of {}", array->size())
                                                  : std::string(TableReader::TypeName(*node))));
        return;
    }
    float channels[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        const toml::node& item = *array->get(i);
        double v = 0.0;
        if (!TableReader::ReadNumber(item, v)) {
            reader.Error(item, fmt::format("field \"{}\" must be made of numbers, not {}", field,
                                           TableReader::TypeName(item)));
            return;
        }
        // Written as a negated "inside" test so that NaN, which TOML can express, is refused too:
        // every comparison with NaN is false, so a test for "below or above" would let it through.
        if (!(v >= kColorChannel.min && v <= kColorChannel.max)) {
            reader.Error(item, fmt::format("field \"{}\" is {:g}, but must be 0 to 1", field, v));
            return;
        }
        channels[i] = static_cast<float>(v);
    }
    out = engine::Rgba(channels[0], channels[1], channels[2], channels[3]);
}

void ReadNumber(TableReader& reader, std::string_view field, float& out, NumberRange range) {
    Require(reader, field);
    reader.Float(field, out, range);
}

// A range [min, max) of two int fields; max equal to min means min.
void ReadIntRange(TableReader& reader, std::string_view minField, std::string_view maxField,
                  int low, int& min, int& max) {
    Require(reader, minField);
    Require(reader, maxField);
    // Both fields are read before they are compared, so a problem in one doesn't hide a problem in
    // the other.
    const bool hasMin = reader.Int(minField, min, low, Leaderboard::kMaxRank);
    // The upper end is exclusive, so it may go one past kMaxRank; otherwise kMaxRank itself could
    // never lie in the range.
    const bool hasMax = reader.Int(maxField, max, low, Leaderboard::kMaxRank + 1);
    // Compared only when both values were read, as otherwise a default would be judged. With a
    // minimum of 5, a maximum of 5 passes and 4 is reported at the line of the maximum.
    if (hasMin && hasMax && max < min) {
        reader.Error(reader.Line(maxField),
                     fmt::format("field \"{}\" is {}, but must be at least \"{}\" ({})", maxField,
                                 max, minField, min));
    }
}

}  // namespace

std::unique_ptr<LeaderBoardData> ReadLeaderBoardData(TableReader& reader) {
    auto data = std::make_unique<LeaderBoardData>();
    std::string name;
    ReadLine(reader, "name", name, kMaxTitleBytes);
    ReadLine(reader, "playerName", data->playerName, kMaxNameBytes);
    ReadLine(reader, "popupTitle", data->popupTitle, kMaxTitleBytes);
    // Kept as the text the board splits, one name per line; a name holds no line feed.
    ReadLines(reader, "usernames", kMaxUsernames, kMaxNameBytes, [&](const std::string& user) {
        // The separator goes in front of every name but the first, so "A" and "B" give "A\nB" with
        // no line feed at the end. The test on an empty text works because CheckLine refuses empty
        // names.
        if (!data->usernamesText.empty()) data->usernamesText += '\n';
        data->usernamesText += user;
    });
    ReadLines(reader, "countries", kMaxCountries, kMaxSpriteBytes,
              [&](const std::string& flag) { data->countries.push_back(engine::Sprite{flag}); });
    ReadLine(reader, "rankUpSprite", data->rankUpSprite.name, kMaxSpriteBytes);
    ReadColor(reader, "rankUpColor", data->rankUpColor);
    ReadLine(reader, "rankDownSprite", data->rankDownSprite.name, kMaxSpriteBytes);
    ReadColor(reader, "rankDownColor", data->rankDownColor);
    ReadNumber(reader, "rankCounterAnimationDuration", data->rankCounterAnimationDuration,
               kDuration);
    ReadNumber(reader, "popupAppearDuration", data->popupAppearDuration, kDuration);
    ReadNumber(reader, "popupDisappearDuration", data->popupDisappearDuration, kDuration);
    // Positions start at 1, while a decrement may be 0, hence the different low bounds of the two
    // calls.
    ReadIntRange(reader, "minInitialRankPosition", "maxInitialRankPosition", 1,
                 data->minInitialRankPosition, data->maxInitialRankPosition);
    ReadIntRange(reader, "minRankDecrement", "maxRankDecrement", 0, data->minRankDecrement,
                 data->maxRankDecrement);
    // Has to run before HasErrors is asked, so that what it reports also refuses the file.
    reader.CheckUnknownFields();
    if (reader.HasErrors()) return nullptr;
    return data;
}

}  // namespace game::content
