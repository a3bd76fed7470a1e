/*
 * Builds the coin motion settings from two tables of the same shape, or gives nothing when any
 * field is wrong. Each table is read through a reader of its own, whose errors are then passed on
 * to the outer reader, so one test at the end decides for both. A bad field does not stop the
 * reading, and a single run can report the problems of both tables.
 */
#include "game/content/coin_motion_settings_reader.h"

#include <fmt/format.h>

#include <string_view>

namespace game::content {

namespace {

// A coin is on screen for a few seconds at most; a burst stays near the board.
constexpr NumberRange kSeconds{0.0, 10.0};
constexpr NumberRange kRange{0.0, 50.0};
// Turn counts and axis parts may be negative; durations and distances may not.
constexpr NumberRange kTurns{-100.0, 100.0};
constexpr NumberRange kAxis{-10.0, 10.0};
constexpr int kMaxAmount = 1000;

// Changes `out` only when the field holds a name that ParseEase knows, so an absent field keeps
// the default.
void ReadEase(TableReader& reader, std::string_view key, engine::Ease& out) {
    std::string name;
    if (!reader.Text(key, name)) return;
    if (const auto ease = engine::ParseEase(name)) {
        out = *ease;
        return;
    }
    // The node exists here, since Text has just read a string from it.
    reader.Error(*reader.Node(key),
                 fmt::format("unknown easing \"{}\" in field \"{}\" (expected a standard name "
                             "such as \"Linear\", \"OutQuad\" or \"InOutBack\")",
                             name, key));
}

// Compares the values after reading, so a file that sets only one of the pair is checked against
// the default of the other. Equal values pass. The error goes to the line of `low`, or to that of
// `high` when `low` is not in the file.
void CheckOrder(TableReader& reader, std::string_view low, std::string_view high, float a,
                float b) {
    if (a > b)
        reader.Error(reader.Line(low) > 0 ? reader.Line(low) : reader.Line(high),
                     fmt::format("field \"{}\" ({}) is larger than \"{}\" ({})", low, a, high, b));
}

void ReadMotion(TableReader& reader, FlyingObjSpawnTweenSettings& s) {
    reader.Int("minFlyingObjAmount", s.minFlyingObjAmount, 0, kMaxAmount);
    reader.Int("maxFlyingObjAmount", s.maxFlyingObjAmount, 0, kMaxAmount);
    reader.Float("minSequenceDelay", s.minSequenceDelay, kSeconds);
    reader.Float("maxSequenceDelay", s.maxSequenceDelay, kSeconds);
    reader.Float("minExplosionRange", s.minExplosionRange, kRange);
    reader.Float("maxExplosionRange", s.maxExplosionRange, kRange);
    reader.Float("explosionDuration", s.explosionDuration, kSeconds);
    ReadEase(reader, "explosionMovementEase", s.explosionMovementEase);
    ReadEase(reader, "apparitionEase", s.apparitionEase);
    reader.Float("apparitionTime", s.apparitionTime, kSeconds);
    reader.Float("rotationDuration", s.rotationDuration, kSeconds);
    ReadEase(reader, "rotationEase", s.rotationEase);
    reader.Vec3("flyingObjRotationAxis", s.flyingObjRotationAxis, kAxis);
    reader.Float("rotationTurnCount", s.rotationTurnCount, kTurns);
    reader.Float("movementDuration", s.movementDuration, kSeconds);
    ReadEase(reader, "movementEase", s.movementEase);
    // Amounts up to kMaxAmount are exact as floats, so the casts cannot change the comparison.
    CheckOrder(reader, "minFlyingObjAmount", "maxFlyingObjAmount",
               static_cast<float>(s.minFlyingObjAmount), static_cast<float>(s.maxFlyingObjAmount));
    CheckOrder(reader, "minSequenceDelay", "maxSequenceDelay", s.minSequenceDelay,
               s.maxSequenceDelay);
    CheckOrder(reader, "minExplosionRange", "maxExplosionRange", s.minExplosionRange,
               s.maxExplosionRange);
    // Comes last, once every known key has been asked for, as no list of known fields is passed
    // in.
    reader.CheckUnknownFields();
}

// One of the two motion tables; its problems go to `reader` with their lines.
void ReadTable(TableReader& reader, std::string_view key, FlyingObjSpawnTweenSettings& out) {
    const toml::node* node = reader.Node(key);
    if (node == nullptr) {
        reader.Error(0, fmt::format("missing table [{}]", key));
        return;
    }
    const toml::table* table = node->as_table();
    if (table == nullptr) {
        reader.Error(*node, fmt::format("field \"{}\" must be a table, not {}", key,
                                        TableReader::TypeName(*node)));
        return;
    }
    TableReader inner(*table, reader.File());
    ReadMotion(inner, out);
    out.SetName(std::string(key));
    out.SetSourceFile(reader.File());
    // The inner reader's errors would be lost with it, and the caller only tests the outer one.
    for (LoadError& e : inner.TakeErrors()) {
        // Unknown fields of the inner table are named with their table.
        reader.Error(e.line, fmt::format("[{}]: {}", key, e.message));
    }
}

}  // namespace

std::unique_ptr<CoinMotionSettings> ReadCoinMotionSettings(TableReader& reader) {
    auto settings = std::make_unique<CoinMotionSettings>();
    ReadTable(reader, "regularMatch", settings->regularMatch);
    ReadTable(reader, "endWinMatch", settings->endWinMatch);
    reader.CheckUnknownFields();
    // All or nothing: one bad field in either table discards both, so no half-read settings get
    // out.
    if (reader.HasErrors()) return nullptr;
    return settings;
}

}  // namespace game::content
