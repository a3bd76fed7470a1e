#pragma once

#include "game/flow/asset.h"

#include <span>
#include <string>
#include <vector>

namespace game {

// What the reminders say and how far apart they come (assets/settings/notification_settings.toml).
class NotificationSettings : public Asset {
public:
    const std::string& NotificationTitle() const { return notificationTitle; }
    std::span<const std::string> NotificationTexts() const { return notificationTexts; }
    float DelayBetweenNotificationsInHours() const { return delayBetweenNotificationsInHours; }

    std::string notificationTitle = "Project name";
    // One reminder per text.
    std::vector<std::string> notificationTexts;
    float delayBetweenNotificationsInHours = 23.5f;
};

}  // namespace game
