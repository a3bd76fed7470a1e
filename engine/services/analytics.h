#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine::services {

// A property value of a report; monostate is "no value" (JSON null).
using AnalyticsValue = std::variant<std::monostate, bool, int, double, std::string>;
// Properties in the order they were added.
using AnalyticsProperties = std::vector<std::pair<std::string, AnalyticsValue>>;

struct LevelFinishedReport {
    bool completed = false;
    float score = 0.0f;
    std::string levelName;
    AnalyticsProperties properties;
};

class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual void LevelFinished(const LevelFinishedReport& report) = 0;
};

// Appends one JSON object per report to a JSON-lines file, fields in this order:
// {"event":"level_finished","completed":true,"score":100.0,"level_name":"0_Level01",
//  "properties":{"LEVEL_INDEX":0,"LEVEL_NAME":"0_Level01","LEVEL_MOVES_LEFT":null}}
// The score is always written with a fraction part (100 as 100.0, 62.5 as 62.5), with the
// shortest digits that give back the float (0.1f as 0.1); a score that is not finite is null.
// Properties keep their order; a key given twice keeps its first place and its last value.
// Text that is not UTF-8 is written with U+FFFD in place of the bad bytes.
// Each report opens the file in append mode, creating its folders, and adds its line with a single
// write, so a crash never leaves part of a line; a write cut short (a full disk) is taken back.
// A file that cannot be written logs an error naming it; the game does not wait or fail.
class JsonLinesAnalytics : public AnalyticsBackend {
public:
    explicit JsonLinesAnalytics(std::string path) : path_(std::move(path)) {}
    void LevelFinished(const LevelFinishedReport& report) override;
    const std::string& Path() const { return path_; }
    static std::string ToJsonLine(const LevelFinishedReport& report);

private:
    std::string path_;
};

// Keeps the reports in memory (tests, headless runs).
class MemoryAnalytics : public AnalyticsBackend {
public:
    void LevelFinished(const LevelFinishedReport& report) override { reports.push_back(report); }
    std::vector<LevelFinishedReport> reports;
};

// The publisher's analytics service as the game sees it: process-wide, one backend at a time.
// With no backend set, reports are dropped. An exception from a backend is logged, not passed on.
class Analytics {
public:
    static void SetBackend(std::shared_ptr<AnalyticsBackend> backend);
    static AnalyticsBackend* Backend();
    // Whether a report would go anywhere; callers may skip building one when not.
    static bool Listening() { return Backend() != nullptr; }
    static void LevelFinished(bool completed, float score, std::string_view levelName,
                              const AnalyticsProperties& properties);
};

}  // namespace engine::services
