/*
 * Turns settings text into a CoinMotionSettings through the reader and checks both outcomes.
 * ReadText gives every test a result that holds the value and the errors together. Good text
 * leaves the errors empty and the value set; refused text leaves the value null and puts the line
 * and the message in the first error.
 */
#include "game/content/coin_motion_settings_reader.h"

#include "support/read_table.h"

#include <gtest/gtest.h>

#include <string>

namespace game::content {
namespace {

testing::Read<CoinMotionSettings> ReadText(const std::string& text) {
    return testing::ReadTable(text, "settings/coin_motion_settings.toml", ReadCoinMotionSettings);
}

TEST(CoinMotionSettingsReader, ReadsBothMotionsAndKeepsTheDefaultsOfWhatIsLeftOut) {
    const auto r = ReadText(
        "[regularMatch]\nmovementDuration = 0.7\nmovementEase = \"InQuad\"\n"
        "flyingObjRotationAxis = [0, 0, 1]\n[endWinMatch]\nminSequenceDelay = 0.1\n"
        "maxSequenceDelay = 0.3\n");
    ASSERT_TRUE(r.errors.empty()) << r.errors.front().ToString();
    ASSERT_NE(r.value, nullptr);
    EXPECT_FLOAT_EQ(r.value->regularMatch.movementDuration, 0.7f);
    EXPECT_EQ(r.value->regularMatch.movementEase, engine::Ease::InQuad);
    EXPECT_EQ(r.value->regularMatch.flyingObjRotationAxis, engine::Vec3(0, 0, 1));
    // The text gives [regularMatch] no minimum delay, so this 0.25 is the default. The 0.1 set
    // under [endWinMatch] must not reach this table.
    EXPECT_FLOAT_EQ(r.value->regularMatch.minSequenceDelay, 0.25f);
    EXPECT_FLOAT_EQ(r.value->regularMatch.apparitionTime, 0.1f);
    EXPECT_EQ(r.value->regularMatch.explosionMovementEase, engine::Ease::Unset);
    EXPECT_FLOAT_EQ(r.value->endWinMatch.maxSequenceDelay, 0.3f);
}

TEST(CoinMotionSettingsReader, RefusesBadFieldsAtTheirLines) {
    struct Case {
        const char* text;
        int line;
        const char* part;
    };
    const Case cases[] = {
        {"[regularMatch]\n", 0, "missing table [endWinMatch]"},
        {"[regularMatch]\nmovementEase = \"Wobbly\"\n[endWinMatch]\n", 2,
         "unknown easing \"Wobbly\""},
        {"[regularMatch]\n[endWinMatch]\nminSequenceDelay = 0.5\nmaxSequenceDelay = 0.2\n", 3,
         "is larger than"},
        {"[regularMatch]\nmovementDuration = -1\n[endWinMatch]\n", 2, "movementDuration"},
        {"[regularMatch]\nspeed = 3\n[endWinMatch]\n", 2, "[regularMatch]"},
        {"regularMatch = 3\n[endWinMatch]\n", 1, "must be a table"},
    };
    for (const Case& c : cases) {
        const auto r = ReadText(c.text);
        EXPECT_EQ(r.value, nullptr) << c.text;
        // The checks below call front(), which needs at least one error, so an empty list has to
        // end the test here.
        ASSERT_FALSE(r.errors.empty()) << c.text;
        EXPECT_EQ(r.errors.front().line, c.line) << c.text << " gave " << r.errors.front().ToString();
        EXPECT_NE(r.errors.front().message.find(c.part), std::string::npos)
            << c.text << " gave " << r.errors.front().ToString();
    }
}

}  // namespace
}  // namespace game::content
