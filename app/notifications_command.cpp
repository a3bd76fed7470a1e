#include "app/commands.h"

#include "app/command_line.h"

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/services/desktop_notification_service.h"

#include <fmt/format.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

namespace app {

namespace {

// Text another program may have stored: a control character would break one reminder a line.
std::string OneLine(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7F ? fmt::format("\\x{:02X}", byte) : std::string(1, c);
    }
    return out;
}

}  // namespace

int RunNotifications(const NotificationsOptions& options) {
    if (!PathGiven(options.prefs, "--prefs")) return kExitUnusable;
    const std::string path = options.prefs.value_or(engine::Prefs::DefaultPath());
    std::error_code ec;
    // Listing never creates a preferences file.
    if (!std::filesystem::exists(path, ec)) {
        std::cerr << "note: no preferences file at " << path << ", so no reminder is scheduled\n";
        return 0;
    }
    // Errors still go to stderr; any of them (a file that is not a preferences database, a
    // notifications table of another shape) makes the listing fail.
    bool failed = false;
    engine::log::Sink previous;
    previous = engine::log::SetSink([&](engine::log::Level level, std::string_view text) {
        failed = failed || level == engine::log::Level::Error;
        std::cerr << engine::log::LevelName(level) << ": " << text << '\n';
    });
    if (engine::Prefs::Open(path)) {
        engine::services::DesktopNotificationService service;
        for (const auto& reminder : service.Pending()) {
            std::cout << engine::services::FormatUtc(reminder.dueUtc) << '\t'
                      << OneLine(reminder.title) << '\t' << OneLine(reminder.body) << '\n';
        }
        std::cout.flush();
    }
    engine::Prefs::Close();
    engine::log::SetSink(std::move(previous));
    return failed ? 2 : 0;
}

}  // namespace app
