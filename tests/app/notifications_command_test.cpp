/*
 * Checks the command that lists pending reminders from a preferences file. Tests put reminders
 * there through the notification service with a fixed clock, or through a real autoplay run, then
 * run the command and compare its lines and exit status. The preferences are reached through
 * static calls, so a test that opens them itself closes them before the command runs.
 */
#include "app/commands.h"

#include "engine/prefs/prefs.h"
#include "engine/services/desktop_notification_service.h"
#include "support/captured_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// 2100-01-01T00:00:00Z: always to come. 2000-01-01T00:00:00Z: always past.
const Clock::time_point kFuture = Clock::time_point(std::chrono::seconds(4102444800));
// Serves as the clock of a service, so a reminder scheduled from here with a short delay was due
// long ago.
const Clock::time_point kPast = Clock::time_point(std::chrono::seconds(946684800));

class NotificationsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folder.
        dir = fs::temp_directory_path() /
              ("belt-notifications-command-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        prefs = (dir / "prefs.sqlite").string();
        options.prefs = prefs;
    }
    void TearDown() override {
        // Switches the shared preferences to memory before the folder is deleted, so the next test
        // does not start on a file that is gone.
        engine::Prefs::OpenInMemory();
        fs::remove_all(dir);
    }

    fs::path dir;
    std::string prefs;
    NotificationsOptions options;
};

TEST_F(NotificationsCommandTest, ListsThePendingRemindersSoonestFirstWithTheirUtcDueTimes) {
    ASSERT_TRUE(engine::Prefs::Open(prefs));
    engine::services::DesktopNotificationService future([] { return kFuture; });
    // Scheduled out of order on purpose: 47 hours after the start of 2100 is January 2 at 23:00,
    // while the 1410 minutes of the next call give January 1 at 23:30, which must be listed first.
    future.Schedule("Belt Bistro", "the second", 47h, "", "", "");
    future.Schedule("Belt Bistro", "the first", std::chrono::minutes(23 * 60 + 30), "", "", "");
    // Stored by another program, with a line break in it.
    future.Schedule("Belt\nBistro", "tab\there", 48h, "", "", "");
    engine::services::DesktopNotificationService past([] { return kPast; });
    // Due at 01:00 on January 1, 2000, so it is stored with the others but must not be listed.
    past.Schedule("Belt Bistro", "long delivered", 1h, "", "", "");
    engine::Prefs::Close();

    int status = -1;
    std::vector<std::string> lines;
    {
        const test::CapturedOutput output;
        status = RunNotifications(options);
        lines = output.OutLines();
        EXPECT_EQ(output.Err(), "");
    }
    EXPECT_EQ(status, 0);
    // A tab separates the fields and a line break ends the entry, so those characters inside a
    // text are printed as \x09 and \x0A. Otherwise one reminder could look like several.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "2100-01-01T23:30:00Z\tBelt Bistro\tthe first",
                         "2100-01-02T23:00:00Z\tBelt Bistro\tthe second",
                         "2100-01-03T00:00:00Z\tBelt\\x0ABistro\ttab\\x09here",
                     }));

    // Listing drops nothing.
    ASSERT_TRUE(engine::Prefs::Open(prefs));
    EXPECT_EQ(future.Pending().size(), 3u);
}

TEST_F(NotificationsCommandTest, AMissingFileListsNothingAndIsNotCreated) {
    const test::CapturedOutput output;
    // A missing file counts as "no reminders" and gives status 0; the note about it goes to the
    // error stream, so the list itself stays empty.
    EXPECT_EQ(RunNotifications(options), 0);
    EXPECT_TRUE(output.OutLines().empty());
    EXPECT_NE(output.Err().find("no preferences file at " + prefs), std::string::npos);
    EXPECT_FALSE(fs::exists(prefs));
}

TEST_F(NotificationsCommandTest, AFileThatIsNotAPreferencesDatabaseFailsNamingIt) {
    std::ofstream(prefs) << "these are my notes, not a database\n";
    const test::CapturedOutput output;
    // Unlike a missing file, one with other content is an error, and nothing is listed.
    EXPECT_EQ(RunNotifications(options), 2);
    EXPECT_TRUE(output.OutLines().empty());
    EXPECT_NE(output.Err().find("error: preferences file " + prefs +
                                " is not a preferences database"),
              std::string::npos)
        << output.Err();
}

TEST_F(NotificationsCommandTest, AutoplayLeavesOneSeriesInItsPreferencesHoweverOftenItRuns) {
    AutoplayOptions play;
    play.assets = BELT_TEST_DATA_DIR "/play";
    play.prefs = prefs;
    play.analytics = (dir / "analytics.jsonl").string();
    play.levels = 1;
    play.seed = 7;
    // The second run finds the reminders of the first. They must be replaced, as adding to them
    // would give 6 lines instead of 3.
    for (int run = 0; run < 2; ++run) {
        std::vector<std::string> lines;
        {
            // Each command has its own capture in its own block, so autoplay's output does not end
            // up among the listed lines.
            const test::CapturedOutput output;
            ASSERT_EQ(RunAutoplay(play), 0) << output.Err();
        }
        {
            const test::CapturedOutput output;
            ASSERT_EQ(RunNotifications(options), 0) << output.Err();
            lines = output.OutLines();
        }
        // The three texts of tests/data/play/settings, 23.5 hours apart.
        ASSERT_EQ(lines.size(), 3u) << "run " << run;
        for (const std::string& line : lines)
            EXPECT_TRUE(line.find("\tBelt Bistro\t") != std::string::npos) << line;
    }
}

}  // namespace
}  // namespace app
