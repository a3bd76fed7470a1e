#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game::scene {

// How well the autoplay bot plays: how much of the board it weighs, how fast it reacts and how
// often it takes a worse link than it could. The presets are "careful" (the default, the bot's
// long-standing play), "average" and "careless"; any field can be set on top of a preset.
struct BotSkill {
    std::string preset = "careful";
    // Ingredients it considers as the start of a link at each look; 0 weighs every visible one.
    int candidates = 0;
    // Seconds between choosing a link and putting the finger down, aimed where the first
    // ingredient was when it looked; the belts keep moving meanwhile, so a slow finger can miss.
    double reaction = 0.0;
    // Seconds between lifting the finger and the next look at the board.
    double pause = 0.6;
    // Seconds it waits for a link that a tank needs before it takes a link no tank wants.
    double patience = 4.0;
    // Chance, at each link, of taking a random one of the links it weighed instead of the best.
    double blunder = 0.0;

    // "careful", "average", "careless", optionally followed by ",key=value" overrides (keys:
    // candidates, reaction, pause, patience, blunder); a text of overrides alone starts from
    // "careful". Empty with a message in `error` when the text is not understood.
    static std::optional<BotSkill> Parse(std::string_view text, std::string& error);
    // The preset's values; empty for an unknown name.
    static std::optional<BotSkill> Preset(std::string_view name);
    // The preset followed by the fields that differ from it: Parse(ToString()) gives it back.
    std::string ToString() const;

    friend bool operator==(const BotSkill&, const BotSkill&) = default;
};

}  // namespace game::scene
