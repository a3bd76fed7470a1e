/*
 * Checks that finished-level reports become one JSON line each in an append-only file, and that
 * failures end up in the log instead of reaching the caller. Most file tests build a report with
 * WonLevel, write it through JsonLinesAnalytics and read the file back with Lines. The last tests
 * go through the static Analytics facade, whose backend is shared by the whole process, so the
 * fixture clears it after each test. Each fixture test also gets a temporary directory path of its
 * own, which is removed at the end.
 */
#include "engine/services/analytics.h"

#include "engine/log/log.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine::services {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using log::Level;

// A file that cannot be opened gives an empty list. A last line without a newline is still
// returned, which is how a torn line becomes visible as an entry of its own.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The order is meaningful only because Json is ordered_json, which keeps keys as they were
// inserted; plain nlohmann::json would sort them.
std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

LevelFinishedReport WonLevel() {
    LevelFinishedReport report;
    report.completed = true;
    report.score = 100.0f;
    report.levelName = "Level07_Medium";
    // Not alphabetical, so a sorted object would show.
    report.properties = {{"LEVEL_INDEX", 6},
                         {"LEVEL_NAME", std::string("Level07_Medium")},
                         {"LEVEL_MOVES_LEFT", std::monostate{}}};
    return report;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test programs running side by side, and the counter separates
        // tests within one process.
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("belt-analytics-test-" + std::to_string(getpid()) + "-" +
                std::to_string(counter++));
        // Only clears leftovers and does not create the directory. Tests that place files there
        // themselves must call create_directories first.
        fs::remove_all(dir_);
    }
    void TearDown() override {
        Analytics::SetBackend(nullptr);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(AnalyticsTest, ReportIsOneJsonLineWithFieldsInOrder) {
    const fs::path file = dir_ / "logs" / "analytics.jsonl";
    // Neither the temporary directory nor its logs folder exists yet, so the writer has to create
    // both.
    JsonLinesAnalytics analytics(file.string());
    analytics.LevelFinished(WonLevel());

    // The writer is still in scope here, so the line must have reached the file when LevelFinished
    // returned, not when the object is destroyed.
    const std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), 1u);
    const Json line = Json::parse(lines[0]);
    EXPECT_EQ(Keys(line), (std::vector<std::string>{"event", "completed", "score", "level_name",
                                                    "properties"}));
    EXPECT_EQ(line["event"], "level_finished");
    EXPECT_EQ(line["completed"], true);
    EXPECT_EQ(line["score"], 100.0);
    EXPECT_EQ(line["level_name"], "Level07_Medium");
    const Json& properties = line["properties"];
    EXPECT_EQ(Keys(properties),
              (std::vector<std::string>{"LEVEL_INDEX", "LEVEL_NAME", "LEVEL_MOVES_LEFT"}));
    // Checks the stored type as well as the value, because 6 and 6.0 compare equal in the next
    // check.
    EXPECT_TRUE(properties["LEVEL_INDEX"].is_number_integer());
    EXPECT_EQ(properties["LEVEL_INDEX"], 6);
    EXPECT_EQ(properties["LEVEL_NAME"], "Level07_Medium");
    EXPECT_TRUE(properties["LEVEL_MOVES_LEFT"].is_null());
}

TEST_F(AnalyticsTest, EachReportAppendsALine) {
    const fs::path file = dir_ / "analytics.jsonl";
    fs::create_directories(dir_);
    { std::ofstream(file) << "{\"earlier\":true}\n"; }
    JsonLinesAnalytics analytics(file.string());
    LevelFinishedReport lost = WonLevel();
    lost.completed = false;
    lost.score = 0.0f;
    // Removes LEVEL_MOVES_LEFT, the last property, so the literal expected for the third line ends
    // after LEVEL_NAME.
    lost.properties.pop_back();
    analytics.LevelFinished(WonLevel());
    analytics.LevelFinished(lost);

    const std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"earlier\":true}");
    EXPECT_EQ(lines[1], JsonLinesAnalytics::ToJsonLine(WonLevel()));
    EXPECT_EQ(lines[2],
              "{\"event\":\"level_finished\",\"completed\":false,\"score\":0.0,"
              "\"level_name\":\"Level07_Medium\",\"properties\":{\"LEVEL_INDEX\":6,"
              "\"LEVEL_NAME\":\"Level07_Medium\"}}");
}

TEST_F(AnalyticsTest, AWriteCutShortLeavesNoPartOfTheLine) {
    // A full disk (here: a file size limit) takes part of a line; a reader would then meet a torn
    // last line. The file must hold whole lines only, and the failure is logged.
    const fs::path file = dir_ / "analytics.jsonl";
    fs::create_directories(dir_);
    const std::string earlier = "{\"earlier\":true}\n";
    { std::ofstream(file) << earlier; }
    LevelFinishedReport big = WonLevel();
    big.levelName = std::string(20000, 'x');  // longer than any stdio buffer

    // The file size limit applies to a whole process, so it is set in a child; the parent can
    // still write normally afterwards.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writing past the limit raises SIGXFSZ, which would kill the child. With the signal
        // ignored, the write fails with an error code that the writer can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // The earlier line is 17 bytes, so the file may grow to 317: about 300 bytes of the
        // 20,000-character report fit before the write is cut short.
        const rlimit limit{static_cast<rlim_t>(earlier.size() + 300), RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        log::Capture capture;
        JsonLinesAnalytics(file.string()).LevelFinished(big);
        // A failed expectation in the child would not be seen by the parent, so the result travels
        // as the exit code, 0 meaning exactly one matching error. _exit also skips exit handlers
        // and the flushing of stdio buffers copied from the parent.
        _exit(capture.CountContaining(Level::Error,
                                      "analytics file " + file.string() + " cannot be written") == 1
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the short write is logged once";

    std::ifstream in(file, std::ios::binary);
    // Compares raw bytes, since Lines would hide a missing or additional final newline.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, earlier);

    // Room again: the next report is a whole line after the earlier ones.
    JsonLinesAnalytics(file.string()).LevelFinished(WonLevel());
    const std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], JsonLinesAnalytics::ToJsonLine(WonLevel()));

    // A line torn by some earlier writer is closed off: the new report starts a line of its own.
    { std::ofstream(file, std::ios::app) << "{\"torn"; }
    JsonLinesAnalytics(file.string()).LevelFinished(WonLevel());
    const std::vector<std::string> after = Lines(file);
    // The four are the earlier line, the report written once there was room, the torn piece and
    // the new report.
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[2], "{\"torn");
    EXPECT_EQ(after[3], JsonLinesAnalytics::ToJsonLine(WonLevel()));
}

TEST(AnalyticsJsonTest, ValuesAndScoresAreWrittenAsDocumented) {
    struct Case {
        float score;
        std::string expected;
    };
    // Whole numbers keep a decimal point. 0.1f must come out as 0.1 and not as the longer digits
    // it has when widened to double. JSON has no NaN or infinity, so these become null.
    const Case scores[] = {{0.0f, "0.0"},   {100.0f, "100.0"}, {62.5f, "62.5"},
                           {0.1f, "0.1"},   {-3.0f, "-3.0"},   {NAN, "null"},
                           {INFINITY, "null"}};
    for (const Case& c : scores) {
        LevelFinishedReport report;
        report.score = c.score;
        const std::string line = JsonLinesAnalytics::ToJsonLine(report);
        // The trailing comma makes the match cover the whole number: a score written as
        // 0.10000000149 would not contain "0.1,".
        EXPECT_NE(line.find("\"score\":" + c.expected + ","), std::string::npos) << line;
    }

    LevelFinishedReport report;
    // The byte 0xff is never valid in UTF-8, and nlohmann's dump throws on it by default. The
    // expected result below has the replacement character U+FFFD, bytes EF BF BD, in its place.
    report.levelName = "bad \xff name";
    // The key b occurs twice. The expected object keeps it once, at its first position but with
    // its last value, false.
    report.properties = {{"b", true}, {"d", 2.25}, {"i", -4}, {"s", std::string("a\"b\n")},
                         {"n", std::monostate{}}, {"b", false}};
    std::string line;
    ASSERT_NO_THROW(line = JsonLinesAnalytics::ToJsonLine(report));
    // The string property contains a newline, which has to be escaped; written raw, it would split
    // the report over two lines.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const Json parsed = Json::parse(line);
    EXPECT_EQ(parsed["level_name"], "bad \xEF\xBF\xBD name");
    EXPECT_EQ(parsed["properties"].dump(),
              "{\"b\":false,\"d\":2.25,\"i\":-4,\"s\":\"a\\\"b\\n\",\"n\":null}");
}

TEST_F(AnalyticsTest, UnwritableFileLogsOneErrorAndDoesNotThrow) {
    fs::create_directories(dir_ / "folder");
    { std::ofstream(dir_ / "plain-file") << "x"; }
    // Two different failures: the first path needs a directory where a regular file stands, the
    // second names a directory where the file should be.
    const fs::path paths[] = {dir_ / "plain-file" / "analytics.jsonl", dir_ / "folder"};
    for (const fs::path& path : paths) {
        log::Capture capture;
        JsonLinesAnalytics analytics(path.string());
        EXPECT_NO_THROW(analytics.LevelFinished(WonLevel()));
        ASSERT_EQ(capture.Lines().size(), 1u) << path;
        EXPECT_EQ(capture.Lines()[0].level, Level::Error);
        // rfind with position 0 matches only at the start of the text. The reason in the
        // parentheses is left unchecked because it depends on the system.
        EXPECT_EQ(capture.Lines()[0].text.rfind("analytics file " + path.string() +
                                                    " cannot be written (",
                                                0),
                  0u)
            << capture.Lines()[0].text;
    }
    EXPECT_EQ(Lines(dir_ / "plain-file"), std::vector<std::string>{"x"});
}

TEST_F(AnalyticsTest, FacadeForwardsToTheBackendAndDropsWithoutOne) {
    // No backend is set at this point, so the report is discarded; the later count of one shows
    // that it was not queued either.
    Analytics::LevelFinished(true, 1.0f, "dropped", {});
    EXPECT_EQ(Analytics::Backend(), nullptr);

    const auto memory = std::make_shared<MemoryAnalytics>();
    Analytics::SetBackend(memory);
    EXPECT_EQ(Analytics::Backend(), memory.get());
    const LevelFinishedReport won = WonLevel();
    Analytics::LevelFinished(won.completed, 87.5f, won.levelName, won.properties);

    ASSERT_EQ(memory->reports.size(), 1u);
    const LevelFinishedReport& got = memory->reports[0];
    EXPECT_TRUE(got.completed);
    EXPECT_EQ(got.score, 87.5f);
    EXPECT_EQ(got.levelName, "Level07_Medium");
    EXPECT_EQ(got.properties, won.properties);

    Analytics::SetBackend(nullptr);
    Analytics::LevelFinished(false, 0.0f, "after", {});
    // The local shared_ptr keeps the backend alive after the facade lets go of it, so it can be
    // seen that the last report did not arrive.
    EXPECT_EQ(memory->reports.size(), 1u);
}

TEST_F(AnalyticsTest, ThrowingBackendIsLoggedNotPassedOn) {
    struct Failing : AnalyticsBackend {
        void LevelFinished(const LevelFinishedReport&) override {
            throw std::runtime_error("service down");
        }
    };
    Analytics::SetBackend(std::make_shared<Failing>());
    log::Capture capture;
    EXPECT_NO_THROW(Analytics::LevelFinished(true, 1.0f, "Level01", {}));
    // The logged message combines the level name from the call with the text of the exception.
    EXPECT_EQ(
        capture.Count(Level::Error, "analytics report for level Level01 failed: service down"), 1);
}

}  // namespace
}  // namespace engine::services
