// The game killed at random moments: what it has written must stay sound and never go back.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The shipped levels, then one that can only be lost, so that a run always has more to play
// (and to write) when it is killed.
fs::path MakeAssets(const fs::path& dir) {
    const fs::path assets = dir / "assets";
    fs::copy(BELT_TEST_ASSETS_DIR, assets, fs::copy_options::recursive);
    // The unnamed stream is closed, and so flushed, at the end of the statement; the file is
    // complete before any child process reads it.
    std::ofstream(assets / "recipes" / "zz_carrots_many.toml")
        << "name = \"CrashCarrotsMany\"\ncomposition = [{ kind = \"Carrot\", count = 60 }]\n";
    std::ofstream(assets / "levels" / "zz_endless.toml")
        << "name = \"CrashEndless\"\nseed = 5\nitemSetting = \"Ingredients\"\ntankSpacing = 1.5\n"
           "blockSetting = \"Belts\"\nmap = \"Map01_Snake\"\nlevelRecipe = \"CrashCarrotsMany\"\n"
           "gameMoves = 2\n";
    std::ofstream(assets / "level_list.toml")
        << "levels = [\"Level01_Easy\", \"Level02_Medium\", \"Level03_Hard\", \"Level04_Easy\","
           " \"Level05_Easy\", \"Level06_Medium\", \"Level07_Medium\", \"Level08_Medium\","
           " \"Level09_Hard\", \"Level10_Hard\", \"CrashEndless\"]\n";
    return assets;
}

// What one look at the save finds. The integrity text can be "ok" only if the file opens, the
// queries compile and SQLite finds no damage; the two numbers stay 0 while nothing has been saved.
struct Saved {
    std::string integrity;
    int globalLevelIndex = 0;
    int unlocked = 0;
};

Saved ReadSave(const fs::path& file) {
    Saved saved;
    sqlite3* db = nullptr;
    // Opened for writing because a killed writer can leave a journal behind, which SQLite has to
    // recover before the data can be read. Without the create flag a missing file is an error, not
    // a new empty save.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close.
        saved.integrity = std::string("cannot open: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return saved;
    }
    const auto each = [&](const char* sql, auto onRow) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            // A statement that does not compile adds its error to integrity, which then no longer
            // equals "ok". The statement stays null, so the loop is skipped, and finalizing null
            // does nothing.
            saved.integrity += std::string(" ") + sql + ": " + sqlite3_errmsg(db);
        }
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) onRow(statement);
        sqlite3_finalize(statement);
    };
    each("PRAGMA integrity_check", [&](sqlite3_stmt* row) {
        saved.integrity += reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    });
    each("SELECT value FROM prefs WHERE key = 'GlobalLevelIndex'",
         [&](sqlite3_stmt* row) { saved.globalLevelIndex = sqlite3_column_int(row, 0); });
    each("SELECT count(*) FROM prefs WHERE key LIKE 'ProgressionData_%__Unlocked' AND value = 1",
         [&](sqlite3_stmt* row) { saved.unlocked = sqlite3_column_int(row, 0); });
    sqlite3_close(db);
    return saved;
}

// Every line whole JSON of a finished level; the number of lines.
std::size_t CheckAnalytics(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) return 0;
    // With no newline in the file rfind gives npos, and npos + 1 wraps to 0, so the message shows
    // the whole text.
    EXPECT_EQ(bytes.back(), '\n') << "torn last line: " << bytes.substr(bytes.rfind('\n') + 1);
    std::size_t lines = 0;
    std::size_t start = 0;
    // Each pass takes the text up to the next newline. For "a\nb\n" start and end are 0 and 1,
    // then 2 and 3; the search from 4 finds nothing and the count is 2.
    for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = bytes.substr(start, end - start);
        // The false turns exceptions off, so a torn line comes back as a discarded value and can
        // be reported with its number.
        const auto json = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(json.is_discarded()) << "line " << lines + 1 << ": " << line;
        if (!json.is_discarded()) {
            EXPECT_EQ(json.value("event", ""), "level_finished") << line;
        }
        ++lines;
    }
    return lines;
}

// Counts newlines without judging the lines, so it can be polled while the child is still writing:
// a half-written line does not count yet, nor does a missing file.
std::size_t CountLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return static_cast<std::size_t>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

// Ends the child however the test leaves.
struct Child {
    pid_t pid = -1;
    // Only a positive pid is signalled, because kill with -1 would reach every process the user
    // may signal. The wait keeps a zombie from staying behind.
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST(CrashSafety, KilledAtRandomMomentsTheSaveStaysSoundProgressNeverGoesBackAndLinesAreWhole) {
    const fs::path dir = fs::temp_directory_path() / ("belt-crash-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string assets = MakeAssets(dir).string();
    // Save and analytics file are shared by all rounds: each run has to open what the killed one
    // before it left and carry on from there.
    const std::string prefs = (dir / "prefs.sqlite").string();
    const std::string analytics = (dir / "analytics.jsonl").string();

    constexpr int kRounds = 30;
    const auto deadline = Clock::now() + std::chrono::seconds(180);
    std::mt19937 random(8);  // fixed, so a failing schedule can be replayed
    // Kills land anywhere from start-up to a few levels in. The first run is killed only once it
    // has reported a level, so that there is progress to lose; how long that took scales the rest
    // (a sanitizer build plays far slower).
    std::chrono::milliseconds firstLevel{0};

    Saved last;
    std::size_t lastLines = 0;
    int kills = 0;
    for (int round = 0; round < kRounds && Clock::now() < deadline; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Child child;
        const auto started = Clock::now();
        child.pid = fork();
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            const std::string seed = std::to_string(round);
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execl(BELT_CLI_PATH, "belt-bistro", "autoplay", "--assets", assets.c_str(), "--prefs",
                  prefs.c_str(), "--analytics", analytics.c_str(), "--levels", "100000", "--seed",
                  seed.c_str(), static_cast<char*>(nullptr));
            // Reached only if the exec fails. _exit skips the exit handlers and the buffered
            // output that the child inherited from the test program.
            _exit(127);
        }
        int status = 0;
        bool ended = false;
        if (round == 0) {
            // A child that ends early is reaped by this waitpid and its status kept; ended then
            // stops the code below from waiting for it a second time.
            while (CountLines(analytics) == 0 && Clock::now() < deadline &&
                   !(ended = waitpid(child.pid, &status, WNOHANG) == child.pid)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            firstLevel =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        } else {
            // A first level after 100 ms gives max(700, 300) = 700 ms; one after 1000 ms gives
            // 3000 ms.
            const int longest = std::max(700, static_cast<int>(3 * firstLevel.count()));
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(10, longest)(random)));
        }
        // Zero means the child still runs. If it has just ended, this call reaps it and fills
        // status, so the kill is skipped and the failure below is reported.
        if (!ended && waitpid(child.pid, &status, WNOHANG) == 0) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
        }
        // Once reaped, the pid may be given to another process, which the destructor must not
        // signal.
        child.pid = -1;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            ++kills;
        } else {
            ADD_FAILURE() << "the run ended by itself, status " << status;
        }

        if (!fs::exists(prefs)) continue;  // killed before it opened its save
        const Saved saved = ReadSave(prefs);
        EXPECT_EQ(saved.integrity, "ok");
        EXPECT_GE(saved.globalLevelIndex, last.globalLevelIndex) << "progress went back";
        EXPECT_GE(saved.unlocked, last.unlocked) << "a level was locked again";
        const std::size_t lines = CheckAnalytics(analytics);
        EXPECT_GE(lines, lastLines) << "analytics lines were lost";
        last = saved;
        lastLines = lines;
        if (HasFailure()) break;
    }
    // Fewer than 30 kills are accepted because the deadline can end the loop early.
    EXPECT_GE(kills, 20);
    EXPECT_GT(last.globalLevelIndex, 0)
        << "no run got as far as a won level: the kills prove little";
    RecordProperty("kills", kills);
    RecordProperty("first_level_ms", static_cast<int>(firstLevel.count()));
    RecordProperty("levels_reported", static_cast<int>(lastLines));
    fs::remove_all(dir);
}

}  // namespace
