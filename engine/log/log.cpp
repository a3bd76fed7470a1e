/*
 * Passes each log line to one process-wide sink, or to stderr while that sink is empty. Capture
 * installs itself as the sink to collect lines.
 */
#include "engine/log/log.h"

#include <cstdio>

namespace engine::log {
namespace {

void WriteToStderr(Level level, std::string_view text) {
    // The explicit lengths are needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(LevelName(level).size()),
                 LevelName(level).data(), static_cast<int>(text.size()), text.data());
}

// A local static is built on first use, so logging works even during static initialisation
// elsewhere.
Sink& CurrentSink() {
    static Sink sink;
    return sink;
}

}  // namespace

std::string_view LevelName(Level level) {
    switch (level) {
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "?";
}

Sink SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Write(Level level, std::string_view text) {
    if (const Sink& sink = CurrentSink()) {
        sink(level, text);
    } else {
        WriteToStderr(level, text);
    }
}

Capture::Capture(bool echo) : echo_(echo) {
    previous_ = SetSink([this](Level level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
        if (echo_) WriteToStderr(level, text);
    });
}

// Captures must end in reverse order of creation, since each puts back the sink it found.
Capture::~Capture() { SetSink(std::move(previous_)); }

int Capture::Count(Level level, std::string_view text) const {
    int n = 0;
    for (const Line& line : lines_) n += (line.level == level && line.text == text) ? 1 : 0;
    return n;
}

// A line counts once however often it contains the part; an empty part matches every line of the
// level.
int Capture::CountContaining(Level level, std::string_view part) const {
    int n = 0;
    for (const Line& line : lines_) {
        n += (line.level == level && line.text.find(part) != std::string::npos) ? 1 : 0;
    }
    return n;
}

int Capture::CountLevel(Level level) const {
    int n = 0;
    for (const Line& line : lines_) n += line.level == level ? 1 : 0;
    return n;
}

}  // namespace engine::log
