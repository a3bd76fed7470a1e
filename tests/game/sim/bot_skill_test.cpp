/*
 * Checks the text form of a BotSkill: a preset name, a list of key=value overrides, or both,
 * separated by commas. Parse turns text into a skill or an error message, and ToString gives the
 * shortest equivalent text, which must parse back to an equal skill.
 */
#include "game/scene/bot_skill.h"

#include <gtest/gtest.h>

namespace game::scene {
namespace {

// The careful preset equals a default-constructed skill, so changing a default member value
// changes this preset's expected play as well.
TEST(BotSkill, CarefulIsTheBotsLongStandingPlay) {
    const BotSkill careful = *BotSkill::Preset("careful");
    EXPECT_EQ(careful, BotSkill{});
    EXPECT_EQ(careful.candidates, 0);
    EXPECT_EQ(careful.reaction, 0.0);
    EXPECT_EQ(careful.pause, 0.6);
    EXPECT_EQ(careful.patience, 4.0);
    EXPECT_EQ(careful.blunder, 0.0);
}

// Overrides without a preset start from careful. A repeated key takes its last value, a space
// after a comma is accepted, and an override equal to the preset's own value disappears from the
// canonical text.
TEST(BotSkill, ParsesPresetsAndOverridesAndGivesThemBack) {
    struct Case {
        const char* text;
        const char* preset;
        int candidates;
        double blunder;
        double reaction;
        const char* canonical;
    };
    const Case cases[] = {
        {"careful", "careful", 0, 0.0, 0.0, "careful"},
        {"average", "average", 6, 0.1, 0.15, "average"},
        {"careless", "careless", 3, 0.25, 0.25, "careless"},
        {"careless, blunder=0.5", "careless", 3, 0.5, 0.25, "careless,blunder=0.5"},
        {"candidates=4", "careful", 4, 0.0, 0.0, "careful,candidates=4"},
        {"average,reaction=0.15", "average", 6, 0.1, 0.15, "average"},  // the preset's own value
        {"careful,reaction=1,reaction=2", "careful", 0, 0.0, 2.0, "careful,reaction=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto skill = BotSkill::Parse(c.text, error);
        ASSERT_TRUE(skill.has_value()) << error;
        EXPECT_EQ(skill->preset, c.preset);
        EXPECT_EQ(skill->candidates, c.candidates);
        EXPECT_DOUBLE_EQ(skill->blunder, c.blunder);
        EXPECT_DOUBLE_EQ(skill->reaction, c.reaction);
        EXPECT_EQ(skill->ToString(), c.canonical);
        EXPECT_EQ(BotSkill::Parse(skill->ToString(), error), skill);
    }
}

// A preset counts only in first place, so "careful,average" fails on its second word. Out-of-range
// numbers, fractions for a count, empty values and nan are refused as well, and the message must
// contain the word at fault.
TEST(BotSkill, RefusesWhatItCannotPlayWithAMessageNamingIt) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"sloppy", "sloppy"},
        {"", "unknown skill"},
        {"careful,average", "average"},
        {"careful,speed=2", "speed"},
        {"careful,blunder=1.5", "blunder"},
        {"careful,blunder=-0.1", "blunder"},
        {"careful,candidates=-1", "candidates"},
        {"careful,candidates=2.5", "candidates"},
        {"careful,reaction=fast", "reaction"},
        {"careful,pause=", "pause"},
        {"careful,patience=nan", "patience"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(BotSkill::Parse(c.text, error).has_value());
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace game::scene
