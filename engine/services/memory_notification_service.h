#pragma once

#include "engine/services/notification_service.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::services {

// Keeps reminders in a list (headless runs and tests), initialising as the desktop service does,
// and records every call as it came.
class MemoryNotificationService : public NotificationService {
public:
    explicit MemoryNotificationService(WallClock clock = SystemNow) : clock_(std::move(clock)) {}

    struct ScheduleCall {
        std::string title;
        std::string body;
        TimeSpan delay{};
        std::string smallIcon;
        std::string largeIcon;
        std::string customData;
    };

    void Initialise() override;
    void Schedule(std::string_view title, std::string_view body, TimeSpan delay,
                  std::string_view smallIcon, std::string_view largeIcon,
                  std::string_view customData) override;
    std::vector<ScheduledNotification> Pending() override;

    int initialiseCount = 0;
    std::vector<ScheduleCall> scheduleCalls;

private:
    WallClock clock_;
    std::vector<ScheduledNotification> stored_;
    std::int64_t nextId_ = 1;
};

}  // namespace engine::services
