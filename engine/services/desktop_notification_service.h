#pragma once

#include "engine/services/notification_service.h"

#include <string_view>
#include <utility>
#include <vector>

namespace engine::services {

// The desktop's service: reminders are kept in the table
// notifications(id INTEGER PRIMARY KEY, title TEXT NOT NULL, body TEXT NOT NULL,
// due_utc INTEGER NOT NULL) of the stored-preferences database (engine::Prefs), the due time in
// Unix seconds. Nothing shows them on a desktop; `belt-bistro notifications` lists them. Icons and
// custom data are not kept. Each call looks up the preferences connection again, so the service
// follows Prefs::Open to another file. A table it cannot use (another program's table of that
// name) logs an error naming the file and is left as it is; the game goes on.
class DesktopNotificationService : public NotificationService {
public:
    explicit DesktopNotificationService(WallClock clock = SystemNow) : clock_(std::move(clock)) {}

    void Initialise() override;
    void Schedule(std::string_view title, std::string_view body, TimeSpan delay,
                  std::string_view smallIcon, std::string_view largeIcon,
                  std::string_view customData) override;
    std::vector<ScheduledNotification> Pending() override;

private:
    WallClock clock_;
};

}  // namespace engine::services
