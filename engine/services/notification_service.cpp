/*
 * Turns a delay into a due second, prints UTC times, and forwards the game's static calls to the
 * one service currently set. Initialise and Schedule go through WithService, which skips the call
 * when no service is set and logs a thrown std::exception. The shared pointer is not guarded by a
 * lock, so setting and calling must not overlap on different threads.
 */
#include "engine/services/notification_service.h"

#include "engine/log/log.h"

#include <fmt/format.h>

#include <cmath>
#include <exception>

namespace engine::services {
namespace {

namespace chrono = std::chrono;

// Far beyond any reminder, and well inside what a system-clock time can hold.
constexpr TimeSpan kLongestDelay = chrono::hours(24 * 365 * 100);

// The dates "YYYY-MM-DD" can show: 0000-01-01T00:00:00Z to 9999-12-31T23:59:59Z.
constexpr chrono::seconds::rep kFirstShown = -62167219200;
constexpr chrono::seconds::rep kLastShown = 253402300799;

// A local static is built on first use, so it is ready even for code that runs during static
// initialisation.
std::shared_ptr<NotificationService>& CurrentService() {
    static std::shared_ptr<NotificationService> service;
    return service;
}

// Runs `call` on the current service, which is held for the call, so a service replaced from
// inside it stays alive until it returns.
template <typename Call>
void WithService(std::string_view what, Call&& call) {
    const std::shared_ptr<NotificationService> service = CurrentService();
    if (!service) return;
    try {
        call(*service);
    } catch (const std::exception& error) {
        log::Error("notification service: {} failed: {}", what, error.what());
    }
}

}  // namespace

chrono::system_clock::time_point SystemNow() {
    return chrono::system_clock::now();
}

std::optional<UtcSeconds> DueTime(chrono::system_clock::time_point now, TimeSpan delay,
                                  std::string_view title) {
    const double seconds = delay.count();
    // NaN compares false with everything, so the range tests alone would let it through.
    if (!std::isfinite(seconds) || seconds < 0.0 || delay > kLongestDelay) {
        log::Error(
            "reminder \"{}\" not scheduled: its delay of {} seconds is not a time to come "
            "(0 to 100 years)",
            title, seconds);
        return std::nullopt;
    }
    // In milliseconds, which no clock reading plus 100 years can overflow.
    const auto exact =
        chrono::floor<chrono::milliseconds>(now) + chrono::round<chrono::milliseconds>(delay);
    // Rounds once, after the sum: 10.4 s plus 1.2 s is 11.6 s and gives 12, where rounding the
    // parts first would give 10 + 1 = 11. An exact half goes to the even second.
    return chrono::round<chrono::seconds>(exact);
}

std::string FormatUtc(UtcSeconds time) {
    const chrono::seconds::rep count = time.time_since_epoch().count();
    // Outside four-digit years the raw count is printed, so 253402300800 becomes
    // "unix:253402300800".
    if (count < kFirstShown || count > kLastShown) return fmt::format("unix:{}", count);
    // Floor, not truncation, keeps the time of day non-negative before 1970: -1 falls on day -1 at
    // 23:59:59.
    const auto day = chrono::floor<chrono::days>(time);
    const chrono::year_month_day date{day};
    const chrono::hh_mm_ss clock{time - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

void Notifications::SetService(std::shared_ptr<NotificationService> service) {
    CurrentService() = std::move(service);
}

// The pointer is not owning; it may dangle once SetService replaces the service.
NotificationService* Notifications::Service() {
    return CurrentService().get();
}

void Notifications::Initialise() {
    WithService("initialise", [](NotificationService& service) { service.Initialise(); });
}

void Notifications::Schedule(std::string_view title, std::string_view body, TimeSpan delay,
                             std::string_view smallIcon, std::string_view largeIcon,
                             std::string_view customData) {
    // Capturing by reference is enough, since WithService runs the lambda before it returns.
    WithService("schedule", [&](NotificationService& service) {
        service.Schedule(title, body, delay, smallIcon, largeIcon, customData);
    });
}

}  // namespace engine::services
