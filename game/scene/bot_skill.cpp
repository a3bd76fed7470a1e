/*
 * Turns a skill text such as "average,pause=0.5" into a BotSkill and back. Parse starts from a
 * preset and lets SetField lay each key=value over it, while ToString finds the same preset by its
 * stored name and writes what differs. Both go through one table of fields, so reading and writing
 * agree on the keys.
 */
#include "game/scene/bot_skill.h"

#include <fmt/format.h>

#include <array>
#include <charconv>

namespace game::scene {

namespace {

// Four doubles stand side by side, so the compiler cannot notice two swapped values; the order is
// reaction, pause, patience, blunder.
BotSkill Make(const char* name, int candidates, double reaction, double pause, double patience,
              double blunder) {
    BotSkill s;
    s.preset = name;
    s.candidates = candidates;
    s.reaction = reaction;
    s.pause = pause;
    s.patience = patience;
    s.blunder = blunder;
    return s;
}

// Built on the first call, so it is ready even during static initialisation. The first entry is
// the base for texts without a preset.
const std::array<BotSkill, 3>& Presets() {
    static const std::array<BotSkill, 3> presets = {
        Make("careful", 0, 0.0, 0.6, 4.0, 0.0),
        Make("average", 6, 0.15, 0.4, 1.5, 0.1),
        Make("careless", 3, 0.25, 0.2, 0.3, 0.25),
    };
    return presets;
}

// Each row ties a key to a member and its upper limit; the lower limit is 0 for all.
struct Field {
    const char* key;
    double BotSkill::*value;
    double max;
};
constexpr std::array<Field, 4> kFields = {{
    {"reaction", &BotSkill::reaction, 60.0},
    {"pause", &BotSkill::pause, 60.0},
    {"patience", &BotSkill::patience, 600.0},
    {"blunder", &BotSkill::blunder, 1.0},
}};  // candidates, the one whole number, is read apart

// Strips spaces alone; tabs stay and make a key or number fail.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The skill changes only when the whole value is valid. Comparing the end pointer rejects "5x".
bool SetField(BotSkill& skill, std::string_view key, std::string_view text, std::string& error) {
    const char* end = text.data() + text.size();
    if (key == "candidates") {
        int n = 0;
        const auto r = std::from_chars(text.data(), end, n);
        if (r.ec != std::errc() || r.ptr != end || n < 0 || n > 10000) {
            error =
                fmt::format("candidates must be a whole number from 0 to 10000, not '{}'", text);
            return false;
        }
        skill.candidates = n;
        return true;
    }
    for (const Field& f : kFields) {
        if (key != f.key) continue;
        double v = 0.0;
        const auto r = std::from_chars(text.data(), end, v);
        // Written as a negated range so that "nan", which from_chars accepts, is refused too.
        if (r.ec != std::errc() || r.ptr != end || !(v >= 0.0 && v <= f.max)) {
            error = fmt::format("{} must be a number from 0 to {}, not '{}'", f.key, f.max, text);
            return false;
        }
        skill.*f.value = v;
        return true;
    }
    error = fmt::format(
        "unknown skill setting '{}' (known: candidates, reaction, pause, patience, blunder)", key);
    return false;
}

}  // namespace

std::optional<BotSkill> BotSkill::Preset(std::string_view name) {
    for (const BotSkill& s : Presets())
        if (s.preset == name) return s;
    return std::nullopt;
}

// Works through the parts between commas. A part without "=" must be a preset and come first, so
// an empty text or a trailing comma is an error.
std::optional<BotSkill> BotSkill::Parse(std::string_view text, std::string& error) {
    BotSkill skill = Presets()[0];
    bool first = true;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view part = Trim(text.substr(0, comma));
        const std::size_t eq = part.find('=');
        if (eq == std::string_view::npos) {
            const std::optional<BotSkill> preset = first ? Preset(part) : std::nullopt;
            if (!preset) {
                error = first ? fmt::format(
                                    "unknown skill '{}' (known: careful, average, careless)", part)
                              : fmt::format("'{}' is not a key=value setting; a preset comes first",
                                            part);
                return std::nullopt;
            }
            skill = *preset;
        } else if (!SetField(skill, Trim(part.substr(0, eq)), Trim(part.substr(eq + 1)), error)) {
            return std::nullopt;
        }
        first = false;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return skill;
}

// An unknown preset name falls back to the first preset, whose name is written instead, so the
// text can still be parsed.
std::string BotSkill::ToString() const {
    const BotSkill base = Preset(preset).value_or(Presets()[0]);
    std::string out = base.preset;
    if (candidates != base.candidates) out += fmt::format(",candidates={}", candidates);
    for (const Field& f : kFields)
        if (this->*f.value != base.*f.value) out += fmt::format(",{}={}", f.key, this->*f.value);
    return out;
}

}  // namespace game::scene
