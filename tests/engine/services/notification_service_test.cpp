/*
 * Checks scheduling, listing and dropping of reminders, first for the desktop and in-memory
 * services alike, then for what only the desktop one does with the preferences file. The shared
 * tests run once per service with a clock they can move, so due times are tested without waiting.
 * The file tests open Prefs on a temporary database, schedule through it and use separate SQLite
 * connections to plant or read rows. The rest covers the UTC text format and the static
 * Notifications facade, which logs a service's exception instead of passing it on.
 */
#include "engine/services/notification_service.h"

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/services/desktop_notification_service.h"
#include "engine/services/memory_notification_service.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::services {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using log::Level;
using Clock = std::chrono::system_clock;

// 2030-06-01T12:00:00Z, with a fraction that a due time must round away.
const Clock::time_point kStart = Clock::time_point(std::chrono::seconds(1906545600)) + 250ms;
// Expected due times count from this whole second, 0.25 s before kStart.
const UtcSeconds kStartSecond = std::chrono::floor<std::chrono::seconds>(kStart);

std::vector<std::string> Bodies(const std::vector<ScheduledNotification>& list) {
    std::vector<std::string> bodies;
    for (const auto& n : list) bodies.push_back(n.body);
    return bodies;
}

// One entry per implementation: the name becomes the suffix of the test names, and make builds the
// service around the clock it is given.
struct ServiceKind {
    const char* name;
    std::function<std::unique_ptr<NotificationService>(WallClock)> make;
};

// Both services keep the same promises: the desktop one in the preferences database, the other
// in memory.
class NotificationServiceTest : public ::testing::TestWithParam<ServiceKind> {
protected:
    void SetUp() override {
        // Starts from an empty store, so the desktop service finds no reminders left by an earlier
        // test.
        Prefs::OpenInMemory();
        // The clock reads the fixture's now at each call, so assigning to now moves time for a
        // service that already exists.
        service = GetParam().make([this] { return now; });
    }
    void TearDown() override { Prefs::OpenInMemory(); }

    Clock::time_point now = kStart;
    std::unique_ptr<NotificationService> service;
};

TEST_P(NotificationServiceTest, AReminderIsDueAtNowPlusTheDelayAndPendingListsThemSoonestFirst) {
    service->Schedule("Belt Bistro", "later", 47h, "", "", "");
    // 23.5 hours are 84600 s, the offset expected below. It is scheduled second but due first, so
    // insertion order alone would fail.
    service->Schedule("Belt Bistro", "sooner", TimeSpan(23.5 * 3600.0), "", "", "");
    // Has the same due time as "later"; ties must keep the order of scheduling.
    service->Schedule("Belt Bistro", "same time, scheduled last", 47h, "", "", "");
    const auto pending = service->Pending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(Bodies(pending),
              (std::vector<std::string>{"sooner", "later", "same time, scheduled last"}));
    EXPECT_EQ(pending[0].title, "Belt Bistro");
    EXPECT_EQ(pending[0].dueUtc, kStartSecond + 84600s);
    EXPECT_EQ(pending[1].dueUtc, kStartSecond + 47h);
}

TEST_P(NotificationServiceTest, DueTimesRoundToTheNearestSecond) {
    // kStart is 0.25 s past a second: +0.2 s stays on it, +0.3 s reaches the next.
    service->Schedule("t", "a", 200ms, "", "", "");
    service->Schedule("t", "b", 300ms, "", "", "");
    // Reminder a is due on kStartSecond, which has already passed at kStart. Moving the clock back
    // makes both pending, so both due times can be read.
    now = kStart - 1s;
    const auto pending = service->Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].dueUtc, kStartSecond);
    EXPECT_EQ(pending[1].dueUtc, kStartSecond + 1s);
}

TEST_P(NotificationServiceTest, InitialiseDropsOnlyTheRemindersNotYetDue) {
    service->Schedule("t", "after one hour", 1h, "", "", "");
    service->Schedule("t", "after three hours", 3h, "", "", "");
    // Now the one-hour reminder is past due and the three-hour one is still to come, so Initialise
    // may drop only the latter.
    now = kStart + 2h;
    service->Initialise();
    EXPECT_TRUE(service->Pending().empty());
    // Seen from before it came due, the reminder that came due before initialising is still kept.
    now = kStart;
    EXPECT_EQ(Bodies(service->Pending()), std::vector<std::string>{"after one hour"});
    // A due time that has been reached is no longer pending.
    now = kStart + 1h;
    EXPECT_TRUE(service->Pending().empty());
}

TEST_P(NotificationServiceTest, DelaysThatAreNoTimeToComeAreRefusedWithAnError) {
    // Besides negative, NaN and infinite delays, a finite one of 36,600 days is refused, so there
    // is an upper limit too.
    const TimeSpan refused[] = {TimeSpan(-1.0), TimeSpan(std::nan("")),
                                TimeSpan(std::numeric_limits<double>::infinity()),
                                std::chrono::hours(24 * 366 * 100)};
    for (const TimeSpan delay : refused) {
        log::Capture capture;
        service->Schedule("Belt Bistro", "never", delay, "", "", "");
        EXPECT_EQ(capture.CountContaining(Level::Error, "reminder \"Belt Bistro\" not scheduled"),
                  1)
            << delay.count();
    }
    // Zero is the smallest delay accepted. It rounds down to kStartSecond, so the clock goes back
    // a second to see it as pending. Finding it alone also shows that the refused reminders were
    // not stored.
    service->Schedule("Belt Bistro", "now", 0s, "", "", "");
    now = kStart - 1s;
    EXPECT_EQ(Bodies(service->Pending()), std::vector<std::string>{"now"});
}

// Runs each TEST_P above once per entry. The final lambda supplies readable test names, which may
// contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Services, NotificationServiceTest,
    ::testing::Values(ServiceKind{"Desktop",
                                  [](WallClock clock) -> std::unique_ptr<NotificationService> {
                                      return std::make_unique<DesktopNotificationService>(clock);
                                  }},
                      ServiceKind{"Memory",
                                  [](WallClock clock) -> std::unique_ptr<NotificationService> {
                                      return std::make_unique<MemoryNotificationService>(clock);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

class DesktopNotificationFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep the path apart from other tests and other
        // runs. The directory itself is not created here.
        dir = fs::temp_directory_path() /
              ("belt-notifications-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        file = (dir / "prefs.sqlite").string();
    }
    void TearDown() override {
        // Switches Prefs away from the file before its directory is deleted.
        Prefs::OpenInMemory();
        fs::remove_all(dir);
    }
    // Runs one statement on the file with a connection of its own, as another program would.
    void Sql(const std::string& sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
        // The message belongs to SQLite and has to be released with sqlite3_free, so it is copied
        // first. The result is asserted only after closing, because a failed ASSERT returns at
        // once and would leave the connection open.
        const std::string text = message != nullptr ? message : "";
        sqlite3_free(message);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << text;
    }

    // The first column of the first row of `sql`, read with a connection of its own.
    std::string Query(const std::string& sql) const {
        sqlite3* db = nullptr;
        // Remains the answer when opening, preparing or stepping fails, which keeps these cases
        // apart from a row holding NULL.
        std::string answer = "(no row)";
        if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(statement, 0);
                // SQLite's text pointer is valid only until the statement is finalised, so the
                // text is copied into answer here.
                answer = text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
            }
            sqlite3_finalize(statement);
        }
        // Closes even after a failed open, since SQLite normally hands out a handle in that case
        // too.
        sqlite3_close(db);
        return answer;
    }

    fs::path dir;
    std::string file;
    // The same service object is used while Prefs is opened, closed and reopened, so it must work
    // with whichever store is current. Its clock stands still at kStart.
    DesktopNotificationService service{[] { return kStart; }};
};

TEST_F(DesktopNotificationFileTest, ScheduledRemindersSurviveReopeningBesideThePreferences) {
    ASSERT_TRUE(Prefs::Open(file));
    Prefs::SetInt("GlobalLevelIndex", 4);
    // Quotes and SQL in a text are stored as they are.
    const std::string body = "Robert'); DROP TABLE prefs; --";
    service.Schedule("Chef's \"special\"", body, 2h, "icon_small", "icon_large", "{}");
    service.Schedule("Belt Bistro", "second", 4h, "", "", "");
    const auto before = service.Pending();
    Prefs::Close();
    EXPECT_TRUE(service.Pending().empty()) << "the in-memory store has none";

    ASSERT_TRUE(Prefs::Open(file));
    // Compares whole records, so title, body and due time must come back from the file unchanged.
    EXPECT_EQ(service.Pending(), before);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0].title, "Chef's \"special\"");
    EXPECT_EQ(before[0].body, body);
    EXPECT_EQ(Prefs::GetInt("GlobalLevelIndex"), 4);
}

TEST_F(DesktopNotificationFileTest, ATableOfAnotherShapeIsLeftAloneWithAnErrorNamingTheFile) {
    fs::create_directories(dir);
    // Takes the table name with other columns before Prefs opens the file, so the service meets a
    // table it cannot use.
    Sql("CREATE TABLE notifications(id INTEGER PRIMARY KEY, message TEXT);"
        "INSERT INTO notifications(message) VALUES('theirs')");
    // The foreign table does not stop the preferences from opening; only the reminders are
    // refused.
    ASSERT_TRUE(Prefs::Open(file));
    log::Capture capture;
    service.Schedule("Belt Bistro", "ours", 1h, "", "", "");
    service.Initialise();
    EXPECT_TRUE(service.Pending().empty());
    EXPECT_EQ(capture.CountContaining(Level::Error, "preferences file " + file +
                                                        ": reminders cannot be scheduled: its "
                                                        "notifications table has columns (id "
                                                        "INTEGER PRIMARY KEY, message TEXT)"),
              1);
    // Schedule, Initialise and Pending log one error each, and only one of them has the scheduling
    // text matched above.
    EXPECT_EQ(capture.CountLevel(Level::Error), 3);
    Prefs::Close();
    EXPECT_EQ(Query("SELECT group_concat(message) FROM notifications"), "theirs");
}

TEST_F(DesktopNotificationFileTest, RowsWrittenByHandWithATextDueTimeAreNeitherListedNorDropped) {
    fs::create_directories(dir);
    ASSERT_TRUE(Prefs::Open(file));
    service.Schedule("Belt Bistro", "ours", 1h, "", "", "");
    // SQLite stores text even in an integer column and orders it after all numbers, so a bare
    // comparison with the current time would take this row for a future reminder. The insert also
    // needs the file unlocked while Prefs has it open.
    Sql("INSERT INTO notifications(title, body, due_utc) VALUES('x', 'by hand', 'tomorrow')");
    EXPECT_EQ(Bodies(service.Pending()), std::vector<std::string>{"ours"});
    service.Initialise();
    EXPECT_TRUE(service.Pending().empty());
    Prefs::Close();
    // Initialise deleted the service's own pending row and left the hand-written one.
    EXPECT_EQ(Query("SELECT group_concat(body) FROM notifications"), "by hand");
}

TEST(FormatUtcTest, WritesIso8601InUtc) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    // Covers the second before the epoch, a leap day in a century year and the last second with a
    // four-digit year. One second later the format falls back to the raw count, as it does for the
    // smallest 64-bit value, which must not overflow.
    const Case cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {-1, "1969-12-31T23:59:59Z"},
        {951868799, "2000-02-29T23:59:59Z"},
        {1906545600 + 84600, "2030-06-02T11:30:00Z"},
        {253402300799, "9999-12-31T23:59:59Z"},
        {253402300800, "unix:253402300800"},
        {std::numeric_limits<std::int64_t>::min(), "unix:-9223372036854775808"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatUtc(UtcSeconds(std::chrono::seconds(c.seconds))), c.text) << c.seconds;
    }
}

// Fails only in Initialise; everything else works as in the in-memory service.
class ThrowingService : public MemoryNotificationService {
public:
    void Initialise() override { throw std::runtime_error("the platform said no"); }
};

TEST(NotificationsTest, CallsGoToTheServiceSetAndAFailingServiceIsLogged) {
    Notifications::Initialise();  // none set: nothing happens
    Notifications::Schedule("t", "b", 1h);
    auto service = std::make_shared<MemoryNotificationService>();
    Notifications::SetService(service);
    Notifications::Schedule("Belt Bistro", "come back", 1h);
    Notifications::Initialise();
    // One call, not two: the reminder scheduled before a service was set was not kept for later.
    ASSERT_EQ(service->scheduleCalls.size(), 1u);
    EXPECT_EQ(service->scheduleCalls[0].body, "come back");
    EXPECT_EQ(service->initialiseCount, 1);

    Notifications::SetService(std::make_shared<ThrowingService>());
    log::Capture capture;
    Notifications::Initialise();
    EXPECT_TRUE(
        capture.Has(Level::Error, "notification service: initialise failed: the platform said no"));
    // The service is static state, so it is cleared for whatever test runs next.
    Notifications::SetService(nullptr);
}

}  // namespace
}  // namespace engine::services
