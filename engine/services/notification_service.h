#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::services {

// A delay from now; any real number of seconds.
using TimeSpan = std::chrono::duration<double>;
using UtcSeconds = std::chrono::sys_seconds;
// The wall clock a service reads "now" from; tests give a fixed one.
using WallClock = std::function<std::chrono::system_clock::time_point()>;
std::chrono::system_clock::time_point SystemNow();

// A reminder waiting to be shown.
struct ScheduledNotification {
    std::int64_t id = 0;
    std::string title;
    std::string body;
    UtcSeconds dueUtc{};

    friend bool operator==(const ScheduledNotification&, const ScheduledNotification&) = default;
};

// The platform's local-notification service as the game uses it. A reminder is due at now +
// delay, to the nearest second. A delay that is negative, not finite, or more than 100 years is
// refused with an error line and schedules nothing.
class NotificationService {
public:
    virtual ~NotificationService() = default;

    // Called when the game starts and whenever it gains focus. The game never cancels a reminder
    // itself, so initialising drops every reminder not yet due: each time the player leaves, one
    // series is pending, not a stack of them.
    virtual void Initialise() = 0;
    // Icons name an image of the platform's (empty: none); the custom data is handed back by the
    // platform when the reminder is tapped.
    virtual void Schedule(std::string_view title, std::string_view body, TimeSpan delay,
                          std::string_view smallIcon, std::string_view largeIcon,
                          std::string_view customData) = 0;
    // The reminders not yet due, soonest first (then in the order scheduled).
    virtual std::vector<ScheduledNotification> Pending() = 0;
};

// now + delay to the nearest second; nullopt (with the error line) for a delay it refuses.
std::optional<UtcSeconds> DueTime(std::chrono::system_clock::time_point now, TimeSpan delay,
                                  std::string_view title);
// "2025-03-04T10:30:00Z".
std::string FormatUtc(UtcSeconds time);

// The service the game talks to: process-wide, one at a time, as the platform's is. With none
// set, calls do nothing. An exception from a service is logged, not passed on.
class Notifications {
public:
    static void SetService(std::shared_ptr<NotificationService> service);
    static NotificationService* Service();
    static void Initialise();
    static void Schedule(std::string_view title, std::string_view body, TimeSpan delay,
                         std::string_view smallIcon = {}, std::string_view largeIcon = {},
                         std::string_view customData = {});
};

}  // namespace engine::services
