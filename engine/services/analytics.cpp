#include "engine/services/analytics.h"

#include "engine/log/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

namespace engine::services {
namespace {

using Json = nlohmann::ordered_json;

// The float's shortest decimal form read back as a double, so 0.1f is written 0.1 and not
// 0.10000000149011612.
Json ScoreJson(float score) {
    if (!std::isfinite(score)) return nullptr;
    char digits[32];
    const auto printed = std::to_chars(digits, digits + sizeof digits, score);
    double value = 0.0;
    std::from_chars(digits, printed.ptr, value);
    return value;
}

Json ValueJson(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else {
                return v;
            }
        },
        value);
}

std::shared_ptr<AnalyticsBackend>& CurrentBackend() {
    static std::shared_ptr<AnalyticsBackend> backend;
    return backend;
}

}  // namespace

std::string JsonLinesAnalytics::ToJsonLine(const LevelFinishedReport& report) {
    Json properties = Json::object();
    for (const auto& [key, value] : report.properties) properties[key] = ValueJson(value);
    Json line = Json::object();
    line["event"] = "level_finished";
    line["completed"] = report.completed;
    line["score"] = ScoreJson(report.score);
    line["level_name"] = report.levelName;
    line["properties"] = std::move(properties);
    // Replacing bad UTF-8 instead of throwing: a strange level name must not lose the report.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void JsonLinesAnalytics::LevelFinished(const LevelFinishedReport& report) {
    std::string line = ToJsonLine(report);
    line += '\n';

    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) {
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) {
            std::filesystem::create_directories(folder, error);
            if (error) {
                log::Error("analytics file {} cannot be written (its folder cannot be created: {})",
                           path_, error.message());
                return;
            }
        }
    }
    // One write() of the whole line on an O_APPEND descriptor: a crash keeps the line or none of
    // it. A write cut short (a full disk) is taken back, so no reader meets a torn line.
    const int fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        log::Error("analytics file {} cannot be written ({})", path_, std::strerror(errno));
        return;
    }
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    if (sized && before.st_size > 0) {
        // A line torn by an older writer is closed off, so that this one stays whole.
        char last = '\n';
        if (::pread(fd, &last, 1, before.st_size - 1) == 1 && last != '\n') line.insert(0, 1, '\n');
    }
    ssize_t wrote = 0;
    do {
        wrote = ::write(fd, line.data(), line.size());
    } while (wrote < 0 && errno == EINTR);
    const int writeError = errno;
    if (wrote != static_cast<ssize_t>(line.size())) {
        if (wrote > 0 && (!sized || ::ftruncate(fd, before.st_size) != 0)) {
            log::Error("analytics file {} holds a torn last line ({})", path_,
                       std::strerror(errno));
        }
        log::Error("analytics file {} cannot be written ({})", path_,
                   wrote < 0 ? std::strerror(writeError) : "the disk took only part of the line");
    }
    if (::close(fd) != 0 && wrote == static_cast<ssize_t>(line.size())) {
        log::Error("analytics file {} cannot be written ({})", path_, std::strerror(errno));
    }
}

void Analytics::SetBackend(std::shared_ptr<AnalyticsBackend> backend) {
    CurrentBackend() = std::move(backend);
}

AnalyticsBackend* Analytics::Backend() { return CurrentBackend().get(); }

void Analytics::LevelFinished(bool completed, float score, std::string_view levelName,
                              const AnalyticsProperties& properties) {
    // Held for the call, so a backend replaced from inside it stays alive until it returns.
    const std::shared_ptr<AnalyticsBackend> backend = CurrentBackend();
    if (!backend) return;
    LevelFinishedReport report;
    report.completed = completed;
    report.score = score;
    report.levelName = std::string(levelName);
    report.properties = properties;
    try {
        backend->LevelFinished(report);
    } catch (const std::exception& error) {
        log::Error("analytics report for level {} failed: {}", levelName, error.what());
    }
}

}  // namespace engine::services
