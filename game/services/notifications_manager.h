#pragma once

#include "engine/core/component.h"
#include "engine/random/random.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

class NotificationSettings;

// Schedules a series of reminders whenever the game loses focus, one per text of the settings,
// in a new random order each time, `DelayBetweenNotificationsInHours` apart; initialises the
// notification service when it is created and whenever the game gains focus.
class NotificationsManager : public engine::Component {
public:
    // Set in the scene; the settings outlive it. Without settings nothing is scheduled.
    const NotificationSettings* notificationSettings = nullptr;

    // The order of the texts is drawn from the clock; a seed makes it reproducible (tests).
    void SeedShuffle(std::uint64_t seed) { seededShuffle_.emplace(seed); }
    const std::vector<std::string>& NotificationsTexts() const { return _notificationsTexts; }

protected:
    void OnCreate() override;
    void OnFocus(bool hasFocus) override;

private:
    void ScheduleNotifications();

    std::vector<std::string> _notificationsTexts;
    std::optional<engine::DeterministicRng> seededShuffle_;
};

}  // namespace game
