#pragma once

#include "game/content/table_reader.h"
#include "game/services/notification_settings.h"

#include <memory>

namespace game::content {

// Reads settings/notification_settings.toml (docs/assets.md, "Notification settings"). Records
// every problem in `reader`; null when there was any, and then the game schedules no reminder.
std::unique_ptr<NotificationSettings> ReadNotificationSettings(TableReader& reader);

}  // namespace game::content
