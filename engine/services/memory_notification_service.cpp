/*
 * Holds reminders in a vector and applies the same due-time rules as the SQLite-backed service,
 * with the clock read afresh on each call.
 */
#include "engine/services/memory_notification_service.h"

#include <algorithm>

namespace engine::services {

void MemoryNotificationService::Initialise() {
    ++initialiseCount;
    const UtcSeconds now = std::chrono::floor<std::chrono::seconds>(clock_());
    // Drops what is still to come and keeps what is already due, which Pending then filters out.
    std::erase_if(stored_, [now](const ScheduledNotification& n) { return n.dueUtc > now; });
}

void MemoryNotificationService::Schedule(std::string_view title, std::string_view body,
                                         TimeSpan delay, std::string_view smallIcon,
                                         std::string_view largeIcon, std::string_view customData) {
    // Recorded before DueTime judges the delay, so refused calls show up here too.
    scheduleCalls.push_back({std::string(title), std::string(body), delay, std::string(smallIcon),
                             std::string(largeIcon), std::string(customData)});
    if (const auto due = DueTime(clock_(), delay, title)) {
        stored_.push_back({nextId_++, std::string(title), std::string(body), *due});
    }
}

std::vector<ScheduledNotification> MemoryNotificationService::Pending() {
    const UtcSeconds now = std::chrono::floor<std::chrono::seconds>(clock_());
    std::vector<ScheduledNotification> pending;
    for (const ScheduledNotification& n : stored_) {
        if (n.dueUtc > now) pending.push_back(n);
    }
    // Stability keeps reminders due in the same second in the order they were scheduled.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const auto& a, const auto& b) { return a.dueUtc < b.dueUtc; });
    return pending;
}

}  // namespace engine::services
