/*
 * Copies the reminder texts from the settings at creation, then shuffles and schedules them each
 * time focus is lost. The service is initialised at creation and again whenever focus returns.
 */
#include "game/services/notifications_manager.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/services/notification_service.h"
#include "game/services/notification_settings.h"
#include "game/utilities/collections.h"

namespace game {

namespace {
constexpr double kSecondsPerHour = 3600.0;
}  // namespace

void NotificationsManager::OnCreate() {
    if (notificationSettings == nullptr) {
        engine::log::Warning(
            "NotificationsManager on '{}' has no notification settings; no "
            "reminder will be scheduled",
            Object().Name());
    } else {
        const auto texts = notificationSettings->NotificationTexts();
        // A copy is needed because shuffling reorders the texts in place and the settings are
        // const.
        _notificationsTexts.assign(texts.begin(), texts.end());
    }
    // Runs even without settings; only the scheduling depends on them.
    engine::services::Notifications::Initialise();
}

void NotificationsManager::OnFocus(bool hasFocus) {
    if (hasFocus) {
        engine::services::Notifications::Initialise();
    } else {
        ScheduleNotifications();
    }
}

void NotificationsManager::ScheduleNotifications() {
    if (notificationSettings == nullptr) return;
    if (seededShuffle_) {
        Collections::Shuffle(_notificationsTexts, *seededShuffle_);
    } else {
        Collections::Shuffle(_notificationsTexts);
    }
    const float spacing = notificationSettings->DelayBetweenNotificationsInHours();
    for (std::size_t i = 0; i < _notificationsTexts.size(); ++i) {
        // The product is taken in float, the precision the settings hold the spacing in.
        const float hours = spacing * static_cast<float>(i + 1);
        // Delays count from the moment focus is lost: at a spacing of 23.5 hours the first text is
        // due after 84600 seconds and the second after 169200. An empty list schedules nothing.
        engine::services::Notifications::Schedule(
            notificationSettings->NotificationTitle(), _notificationsTexts[i],
            engine::services::TimeSpan(static_cast<double>(hours) * kSecondsPerHour));
    }
}

}  // namespace game
