#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warning, Error };

std::string_view LevelName(Level level);

// Where log lines go. The default sink writes "<level>: <text>" to stderr, one line each.
using Sink = std::function<void(Level, std::string_view)>;

// Replaces the process-wide sink and returns the previous one. An empty sink restores stderr.
Sink SetSink(Sink sink);

void Write(Level level, std::string_view text);

template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

struct Line {
    Level level;
    std::string text;
};

// Collects every line written while it lives; restores the previous sink when it goes.
// Lines are still collected if stderr echo is off (the default, to keep test output quiet).
class Capture {
public:
    explicit Capture(bool echo = false);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    // Number of lines of that level whose text equals `text` exactly.
    int Count(Level level, std::string_view text) const;
    // Number of lines of that level whose text contains `part`.
    int CountContaining(Level level, std::string_view part) const;
    int CountLevel(Level level) const;
    bool Has(Level level, std::string_view text) const { return Count(level, text) > 0; }
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    Sink previous_;
    bool echo_;
};

}  // namespace engine::log
