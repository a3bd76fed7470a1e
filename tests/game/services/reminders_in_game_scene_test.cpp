/*
 * Runs the reminders inside the launched game scene instead of a bare one, with the settings
 * loaded from the test data. It leaves and re-enters the game by changing the scene's focus and
 * compares what the in-memory service holds pending. The service must be installed before Launch,
 * because creating the scene already initialises it.
 */
#include "engine/services/memory_notification_service.h"
#include "game/services/notifications_manager.h"
#include "support/game_scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::services::MemoryNotificationService;
using engine::services::Notifications;

// The reminders of the shipped-style settings in tests/data/play/settings.
const std::vector<std::string> kTexts = {"Carrots are waiting", "Come back, chef",
                                         "The tanks are empty"};

class RemindersInGameSceneTest : public testing::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        Notifications::SetService(service);
    }
    // The base class tears down first, while the service is still installed.
    void TearDown() override {
        GameSceneFixture::TearDown();
        Notifications::SetService(nullptr);
    }
    // Sorted, because the series is scheduled in shuffled order. kTexts therefore has to stay in
    // sorted order itself.
    std::vector<std::string> PendingBodies() const {
        std::vector<std::string> bodies;
        for (const auto& n : service->Pending()) bodies.push_back(n.body);
        std::sort(bodies.begin(), bodies.end());
        return bodies;
    }

    // Uses the service's default clock, since these tests compare texts and titles but no due
    // times.
    std::shared_ptr<MemoryNotificationService> service =
        std::make_shared<MemoryNotificationService>();
};

TEST_F(RemindersInGameSceneTest, LeavingSchedulesTheSeriesAndComingBackDropsIt) {
    Launch();
    EXPECT_EQ(service->initialiseCount, 1) << "the scene's creation initialises the service";
    ASSERT_NE(Scene().FindComponent<NotificationsManager>(), nullptr);
    Scene().Advance(1.0f);

    Scene().SetFocus(false);
    EXPECT_EQ(PendingBodies(), kTexts);
    ASSERT_FALSE(service->scheduleCalls.empty());
    EXPECT_EQ(service->scheduleCalls.front().title, "Belt Bistro");

    Scene().SetFocus(true);
    EXPECT_EQ(service->initialiseCount, 2);
    EXPECT_TRUE(PendingBodies().empty());

    // The level plays on after the return, and leaving again leaves one series.
    Scene().Advance(1.0f);
    Scene().SetFocus(false);
    EXPECT_EQ(PendingBodies(), kTexts);
    EXPECT_EQ(GameManager::CurrentState(), GameState::InGame);
}

}  // namespace
}  // namespace game
