/*
 * Drives NotificationsManager through focus changes of a scene and reads what reaches an in-memory
 * notification service. The manager finds the service through the global Notifications, so a test
 * has to install one before the scene starts. Starting copies the texts and initialises the
 * service; losing focus shuffles the copy and schedules one reminder per text; regaining focus
 * initialises again and leaves nothing pending. The service's clock stands still, so due times can
 * be compared exactly.
 */
#include "game/services/notifications_manager.h"

#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/services/memory_notification_service.h"
#include "game/services/notification_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::services::MemoryNotificationService;
using engine::services::Notifications;
using engine::services::TimeSpan;
using Clock = std::chrono::system_clock;
using namespace std::chrono_literals;

const Clock::time_point kNow = Clock::time_point(std::chrono::seconds(1906545600));

// Builds the settings in memory, without the loader and its checks. The manager is handed a
// pointer, so callers keep the result in a local that lives as long as the manager is used.
NotificationSettings Settings(std::vector<std::string> texts, float hours = 23.5f) {
    NotificationSettings settings;
    settings.notificationTitle = "Belt Bistro";
    settings.notificationTexts = std::move(texts);
    settings.delayBetweenNotificationsInHours = hours;
    return settings;
}

// Works on its own copy, so the caller's order survives. It compares two lists when the shuffle
// has made their order unpredictable.
std::vector<std::string> Sorted(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The installed service is global state shared by the tests in this program, so TearDown removes
// it and the next test does not inherit it.
class NotificationsManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Notifications::SetService(service); }
    void TearDown() override { Notifications::SetService(nullptr); }

    // The settings are assigned between adding the component and starting the scene, because
    // starting is when they are read. The object's name matters too: it appears in the warning
    // about missing settings.
    NotificationsManager& Create(const NotificationSettings* settings) {
        auto& manager = scene.CreateObject("Notifications").AddComponent<NotificationsManager>();
        manager.notificationSettings = settings;
        scene.Start();
        return manager;
    }
    std::shared_ptr<MemoryNotificationService> service =
        std::make_shared<MemoryNotificationService>([] { return kNow; });
    engine::Scene scene;
};

// The copy still has the order of the settings at this point; the first shuffle comes with the
// first loss of focus.
TEST_F(NotificationsManagerTest, CreationCopiesTheTextsInOrderAndInitialisesTheService) {
    const NotificationSettings settings = Settings({"a", "b", "c"});
    const NotificationsManager& manager = Create(&settings);
    EXPECT_EQ(service->initialiseCount, 1);
    EXPECT_EQ(manager.NotificationsTexts(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(service->scheduleCalls.empty()) << "nothing is scheduled while the game has focus";
}

// Reminder number i, counted from 0, is due after the delay times i + 1: with 23.5 hours the four
// texts come after 23.5, 47, 70.5 and 94 hours.
TEST_F(NotificationsManagerTest, LosingFocusSchedulesOneReminderPerTextSpacedByTheDelay) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        float hours;
    };
    const Case cases[] = {
        {"no text schedules nothing", {}, 23.5f},
        {"one text comes after exactly the delay", {"only"}, 23.5f},
        {"four texts", {"carrots", "tomatoes", "peppers", "lettuce"}, 23.5f},
        // 0.1f * 3 in float is 0.3000000119f; in double it would be 0.30000000447.
        {"the product is taken in float", {"x", "y", "z"}, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene own;
        auto fresh = std::make_shared<MemoryNotificationService>([] { return kNow; });
        // Takes the place of the fixture's service before the manager starts, so this case's calls
        // are counted from zero.
        Notifications::SetService(fresh);
        const NotificationSettings settings = Settings(c.texts, c.hours);
        auto& manager = own.CreateObject("Notifications").AddComponent<NotificationsManager>();
        manager.notificationSettings = &settings;
        own.Start();
        own.SetFocus(false);

        ASSERT_EQ(fresh->scheduleCalls.size(), c.texts.size());
        std::vector<std::string> bodies;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            const auto& call = fresh->scheduleCalls[i];
            // The comparison below is exact, so this must round where the manager does: multiply
            // in float, then widen and convert to seconds. For the second text at 23.5 hours that
            // is 47 hours, or 169200 seconds.
            const float hours = c.hours * static_cast<float>(i + 1);
            EXPECT_EQ(call.delay, TimeSpan(static_cast<double>(hours) * 3600.0)) << i;
            EXPECT_EQ(call.title, "Belt Bistro");
            EXPECT_EQ(call.smallIcon, "");
            EXPECT_EQ(call.largeIcon, "");
            EXPECT_EQ(call.customData, "");
            bodies.push_back(call.body);
        }
        EXPECT_EQ(Sorted(bodies), Sorted(c.texts)) << "each text once";
        // The shuffle reorders the manager's own list, and the calls follow that list from front
        // to back.
        EXPECT_EQ(bodies, manager.NotificationsTexts()) << "the list keeps the order it was given";
    }
}

// With a single text the shuffle cannot change anything, so the due time is fixed: 23.5 hours
// times 3600 is 84600 seconds.
TEST_F(NotificationsManagerTest, OneTextIsDueExactlyTheDelayAfterLeaving) {
    const NotificationSettings settings = Settings({"only"});
    Create(&settings);
    scene.SetFocus(false);
    const auto pending = service->Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].dueUtc, kNow + 84600s);
}

// Losing focus adds a series without clearing the one before, so two losses of three texts leave 2
// * 3 = 6 pending. Clearing belongs to the return, which is also when the service is initialised
// for the second time.
TEST_F(NotificationsManagerTest, TwoLossesInARowScheduleTwoSeriesAndAReturnDropsThePendingOne) {
    const NotificationSettings settings = Settings({"a", "b", "c"});
    Create(&settings);
    scene.SetFocus(false);
    scene.SetFocus(false);
    EXPECT_EQ(service->Pending().size(), 6u);
    EXPECT_EQ(service->initialiseCount, 1);

    scene.SetFocus(true);
    EXPECT_EQ(service->initialiseCount, 2);
    EXPECT_TRUE(service->Pending().empty());
    scene.SetFocus(false);
    EXPECT_EQ(service->Pending().size(), 3u) << "one series after leaving again";
}

TEST_F(NotificationsManagerTest, EveryLossShufflesAgainAndASeedMakesTheOrdersReproducible) {
    const NotificationSettings settings = Settings({"a", "b", "c", "d", "e", "f"});
    // Two managers with one seed give the same orders, loss after loss.
    std::vector<std::vector<std::string>> orders[2];
    for (auto& seen : orders) {
        engine::Scene own;
        auto fresh = std::make_shared<MemoryNotificationService>([] { return kNow; });
        Notifications::SetService(fresh);
        auto& manager = own.CreateObject("Notifications").AddComponent<NotificationsManager>();
        manager.notificationSettings = &settings;
        // Seeding comes before the first loss, so every shuffle that is compared draws from the
        // seeded sequence.
        manager.SeedShuffle(77);
        own.Start();
        for (int loss = 0; loss < 8; ++loss) {
            own.SetFocus(false);
            seen.push_back(manager.NotificationsTexts());
        }
    }
    EXPECT_EQ(orders[0], orders[1]);
    const std::set<std::vector<std::string>> distinct(orders[0].begin(), orders[0].end());
    // Eight losses must show at least five different orders. The bound leaves room for a repeat,
    // since a shuffle may give the same order twice.
    EXPECT_GT(distinct.size(), 4u) << "the order changes from one loss to the next";
}

TEST_F(NotificationsManagerTest, WithoutSettingsItWarnsAndSchedulesNothing) {
    // Has to exist before Create, because the warning is logged while the manager is being created
    // and started.
    engine::log::Capture capture;
    Create(nullptr);
    EXPECT_TRUE(capture.Has(engine::log::Level::Warning,
                            "NotificationsManager on 'Notifications' has no notification "
                            "settings; no reminder will be scheduled"));
    scene.SetFocus(false);
    EXPECT_TRUE(service->scheduleCalls.empty());
    // Missing settings stop the reminders but not the initialisation, which still happens once.
    EXPECT_EQ(service->initialiseCount, 1);
}

}  // namespace
}  // namespace game
