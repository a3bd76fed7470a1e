/*
 * Turns small TOML files into a NotificationSettings object or into load errors, and checks both
 * outcomes. Most tests write a file into a temporary asset directory, call LoadAll on it, and then
 * ask two questions: does FindNotificationSettings return an object, and which errors carry that
 * file's path. A refused file must give a null object and exactly the expected message. The last
 * test goes through CheckLevels instead and reads its printed report.
 */
#include "game/services/notification_settings.h"

#include "game/content/asset_database.h"
#include "game/content/check_levels.h"
#include "game/content/temp_assets.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace game {
namespace {

using content::AssetDatabase;
using content::LoadError;

// Relative to the asset directory. Errors carry the path that assets.Path(kFile) returns, so
// comparisons need that form and not this one.
constexpr const char* kFile = "settings/notification_settings.toml";

// The problems reported for the settings file alone.
std::vector<std::string> SettingsErrors(const AssetDatabase& db, const std::string& path) {
    std::vector<std::string> errors;
    for (const LoadError& e : db.Errors()) {
        // The match is on the exact path, so problems with other content in the same directory
        // stay out of the comparison.
        if (e.file == path) errors.push_back(e.ToString());
    }
    return errors;
}

// The number of texts is a lower bound, so a few more reminders can be added without touching this
// test, while a new title or delay has to be changed here too.
TEST(NotificationSettingsTest, TheShippedRemindersLoad) {
    AssetDatabase db;
    db.LoadAll(BELT_TEST_ASSETS_DIR);
    const NotificationSettings* settings = db.FindNotificationSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->NotificationTitle(), "Belt Bistro");
    EXPECT_GE(settings->NotificationTexts().size(), 4u);
    EXPECT_FLOAT_EQ(settings->DelayBetweenNotificationsInHours(), 23.5f);
}

// A name alone makes a valid file, and an empty list of texts is no error. The default delay
// equals the shipped 23.5 hours, so the title and the empty list are what tell defaults from
// shipped values here.
TEST(NotificationSettingsTest, AbsentFieldsKeepTheirDefaults) {
    test::TempAssets assets;
    assets.Write(kFile, "name = \"Quiet\"\n");
    AssetDatabase db;
    db.LoadAll(assets.Dir());
    EXPECT_TRUE(SettingsErrors(db, assets.Path(kFile)).empty());
    const NotificationSettings* settings = db.FindNotificationSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Name(), "Quiet");
    EXPECT_EQ(settings->NotificationTitle(), "Project name");
    EXPECT_TRUE(settings->NotificationTexts().empty());
    EXPECT_FLOAT_EQ(settings->DelayBetweenNotificationsInHours(), 23.5f);
}

// One refused file. The name becomes the suffix of the test's name, so it must be unique and made
// of letters and digits. The error starts with a line number when there is a line to point at ("3:
// field ...") and with a space when there is none (" missing field ...").
struct BadSettings {
    const char* name;
    std::string text;
    std::string error;  // after "<file>:"
};

class BadNotificationSettingsTest : public ::testing::TestWithParam<BadSettings> {};

// One bad field refuses the whole object instead of leaving a partly filled one.
TEST_P(BadNotificationSettingsTest, IsRefusedWithItsLine) {
    test::TempAssets assets;
    assets.Write(kFile, GetParam().text);
    AssetDatabase db;
    db.LoadAll(assets.Dir());
    EXPECT_EQ(db.FindNotificationSettings(), nullptr);
    // Comparing the whole list means one mistake must give exactly one message; a follow-up error
    // for the same file would fail the test.
    EXPECT_EQ(SettingsErrors(db, assets.Path(kFile)),
              std::vector<std::string>{assets.Path(kFile) + ":" + GetParam().error});
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BadNotificationSettingsTest,
    ::testing::Values(
        BadSettings{"NoName", "notificationTitle = \"Belt Bistro\"\n", " missing field \"name\""},
        BadSettings{"ZeroDelay", "name = \"N\"\n\ndelayBetweenNotificationsInHours = 0\n",
                    "3: field \"delayBetweenNotificationsInHours\" is 0, but must be 0.1 to 720"},
        BadSettings{"DelayAsText", "name = \"N\"\ndelayBetweenNotificationsInHours = \"daily\"\n",
                    "2: field \"delayBetweenNotificationsInHours\" must be a number, not a "
                    "string"},
        BadSettings{"TextsNotAnArray", "name = \"N\"\nnotificationTexts = \"hello\"\n",
                    "2: field \"notificationTexts\" must be an array of strings, not a string"},
        BadSettings{"TextNotAString", "name = \"N\"\nnotificationTexts = [\n  \"ok\",\n  7,\n]\n",
                    "4: field \"notificationTexts\" must hold strings, not an integer"},
        BadSettings{"EmptyText", "name = \"N\"\nnotificationTexts = [\"ok\",\n \"\"]\n",
                    "3: field \"notificationTexts\" holds an empty text"},
        BadSettings{"TwoLineText", "name = \"N\"\nnotificationTexts = [\"come\\nback\"]\n",
                    "2: field \"notificationTexts\" holds the control character 0x0A; reminder "
                    "texts must be printable"},
        BadSettings{"LongText",
                    "name = \"N\"\nnotificationTexts = [\"" + std::string(501, 'a') + "\"]\n",
                    "2: field \"notificationTexts\" holds a text of 501 bytes, more than the 500 "
                    "a reminder may have"},
        BadSettings{"EmptyTitle", "name = \"N\"\nnotificationTitle = \"\"\n",
                    "2: field \"notificationTitle\" is empty; leave the field out instead"},
        BadSettings{"MisspeltField", "name = \"N\"\nnotificationTitel = \"Belt Bistro\"\n",
                    "2: unknown field \"notificationTitel\""},
        BadSettings{"NameNotAString", "name = 5\n",
                    "1: field \"name\" must be a string, not an integer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NotificationSettingsTest, MoreTextsThanASeriesMayHaveAreRefused) {
    std::string texts;
    // One text over the limit of 64. The loop leaves a comma after the last text, which TOML
    // allows in an array.
    for (int i = 0; i < 65; ++i) texts += "\"reminder " + std::to_string(i) + "\", ";
    test::TempAssets assets;
    assets.Write(kFile, "name = \"N\"\nnotificationTexts = [" + texts + "]\n");
    AssetDatabase db;
    db.LoadAll(assets.Dir());
    EXPECT_EQ(db.FindNotificationSettings(), nullptr);
    EXPECT_EQ(SettingsErrors(db, assets.Path(kFile)),
              std::vector<std::string>{assets.Path(kFile) +
                                       ":2: field \"notificationTexts\" has 65 texts, more than "
                                       "the 64 reminders a series may have"});
}

// Bad settings must fail the whole check even though the levels are fine, and one bad file must
// not hide the other: both errors appear in the same report.
TEST(NotificationSettingsTest, CheckLevelsReportsBadSettingsAndStrayFilesWhileTheLevelsPass) {
    test::TempAssets assets(BELT_TEST_DATA_DIR "/play");
    assets.Write(kFile, "name = \"N\"\ndelayBetweenNotificationsInHours = -1\n");
    // This is well-formed TOML, so its file name is what gets it refused, and its error therefore
    // has no line number.
    assets.Write("settings/leaderboard.toml", "name = \"L\"\n");
    std::ostringstream out;
    EXPECT_FALSE(content::CheckLevels(assets.Dir(), out));
    const std::string text = out.str();
    // The report holds other lines as well, so each expected piece is searched for; on failure the
    // whole report is printed.
    EXPECT_NE(text.find("ok 0 "), std::string::npos) << text;
    EXPECT_NE(text.find("error " + assets.Path(kFile) +
                        ":2: field \"delayBetweenNotificationsInHours\" is -1, but must be 0.1 "
                        "to 720\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("error " + assets.Path("settings/leaderboard.toml") +
                        ": unknown settings file (expected notification_settings.toml)\n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace game
