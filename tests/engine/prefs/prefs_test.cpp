/*
 * Exercises the integer preferences store, both in memory and backed by an SQLite file. Prefs is
 * used through static calls, so its state outlives a test; the main fixture puts it back in memory
 * before and after each one and gives the test a folder of its own. Where the file matters, a
 * separate SQLite connection looks at it, plants odd values in it or holds its write lock. A table
 * of unusable or partly bad files is run through one shared play-on check, which confirms that the
 * store still answers and what becomes of the file. The last fixture tests the choice of the
 * default path and puts the environment back afterwards.
 */
#include "engine/prefs/prefs.h"

#include "engine/log/log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using log::Level;

// A file that cannot be opened reads as an empty string, with no failure raised.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream closes on return, so the bytes are written out
// before the caller goes on.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A connection of the test's own, to look at a preferences file from outside.
class Database {
public:
    // The check is an EXPECT because an ASSERT returns from its function, which a constructor does
    // not allow. SQLite creates the file if it is missing, and MakeDatabase relies on that.
    explicit Database(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    }
    ~Database() { sqlite3_close(db_); }
    // The destructor closes the handle, so a copy would close it a second time.
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
        // SQLite allocates the message and the caller must free it; freeing null does nothing.
        sqlite3_free(error);
    }

    // Every row of `sql`, its columns joined by "|".
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
        // If the statement failed to compile it stays null: the loop is skipped and the rows come
        // back empty, after the failure has been recorded.
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                // The pointer only lasts until the next step, so the text is copied at once. SQL
                // NULL comes back as a null pointer and is shown as empty text, just like an empty
                // string.
                const unsigned char* text = sqlite3_column_text(statement, c);
                row +=
                    (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

// Gives each test an empty folder and an empty in-memory store. Tests that want a file call Open
// on a path from File.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for tests within one process.
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("belt-prefs-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Prefs::OpenInMemory();
    }
    void TearDown() override {
        // Lets go of any file the test left open before its folder is deleted.
        Prefs::OpenInMemory();
        // Errors are collected and ignored, so a failed clean-up does not throw out of the
        // fixture.
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }
    fs::path File(const std::string& name = "prefs.sqlite") const { return dir_ / name; }

    fs::path dir_;
};

TEST_F(PrefsTest, MissingKeyReadsTheDefault) {
    EXPECT_EQ(Prefs::GetInt("GlobalLevelIndex"), 0);
    // The second read has another default, which shows that the first did not store its own.
    EXPECT_EQ(Prefs::GetInt("GlobalLevelIndex", -7), -7);
    EXPECT_FALSE(Prefs::HasKey("GlobalLevelIndex"));
}

TEST_F(PrefsTest, WritesReadBackOverwriteAndDelete) {
    Prefs::SetInt("a", 3);
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int, so
    // it cannot be negated as one.
    Prefs::SetInt("b", -2147483647 - 1);
    Prefs::SetInt("a", 5);
    EXPECT_EQ(Prefs::GetInt("a", 9), 5);
    EXPECT_EQ(Prefs::GetInt("b", 9), -2147483647 - 1);
    EXPECT_TRUE(Prefs::HasKey("a"));

    Prefs::DeleteKey("a");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("a", 9), 9);
    EXPECT_TRUE(Prefs::HasKey("b"));

    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("b"));
}

TEST_F(PrefsTest, ValuesSurviveCloseAndOpenOfTheSameFile) {
    // The two folders do not exist yet, so Open has to create them.
    const fs::path file = File("nested/folder/prefs.sqlite");
    ASSERT_TRUE(Prefs::Open(file.string()));
    EXPECT_EQ(Prefs::Path(), file.string());
    EXPECT_FALSE(Prefs::InMemory());
    Prefs::SetInt("ProgressionData_Level_01__Unlocked", 1);
    Prefs::SetInt("LastLoadedLevelIndex", 4);
    Prefs::SetInt("Gone", 1);
    Prefs::DeleteKey("Gone");
    Prefs::Close();
    // Close leaves a working store behind: in memory, without a path, and with none of the file's
    // values.
    EXPECT_TRUE(Prefs::InMemory());
    EXPECT_EQ(Prefs::Path(), "");
    EXPECT_EQ(Prefs::GetInt("LastLoadedLevelIndex"), 0);

    ASSERT_TRUE(Prefs::Open(file.string()));
    EXPECT_EQ(Prefs::GetInt("ProgressionData_Level_01__Unlocked"), 1);
    EXPECT_EQ(Prefs::GetInt("LastLoadedLevelIndex"), 4);
    EXPECT_FALSE(Prefs::HasKey("Gone"));
}

TEST_F(PrefsTest, WritesAreCommittedAtOnceAndFlushEmptiesTheJournal) {
    const fs::path file = File();
    ASSERT_TRUE(Prefs::Open(file.string()));
    Prefs::SetInt("GlobalLevelIndex", 12);
    {
        // Another connection sees the write while ours is still open: nothing waits for Close.
        Database outside(file);
        EXPECT_EQ(outside.Rows("SELECT key, value FROM prefs"),
                  std::vector<std::string>{"GlobalLevelIndex|12"});
    }
    // In write-ahead mode SQLite first appends changes to a file beside the database, named with
    // "-wal". The size above zero shows there is something for Flush to move.
    EXPECT_GT(fs::file_size(file.string() + "-wal"), 0u);
    Prefs::Flush();
    // file_size throws if the file is missing, so Flush must empty the journal and leave it in
    // place while the store is open.
    EXPECT_EQ(fs::file_size(file.string() + "-wal"), 0u);
}

TEST_F(PrefsTest, FileHoldsExactlyThePrefsTableInWalMode) {
    const fs::path file = File();
    ASSERT_TRUE(Prefs::Open(file.string()));
    Prefs::SetInt("k", 1);
    Prefs::Close();

    Database db(file);
    // SQLite itself makes the index to keep the text primary key unique. By name, "prefs" sorts
    // before "sqlite_autoindex_prefs_1", so the table comes first.
    EXPECT_EQ(db.Rows("SELECT type, name FROM sqlite_master ORDER BY name"),
              (std::vector<std::string>{"table|prefs", "index|sqlite_autoindex_prefs_1"}));
    EXPECT_EQ(db.Rows("SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
              std::vector<std::string>{
                  "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"});
    // cid|name|type|notnull|default|pk
    EXPECT_EQ(db.Rows("PRAGMA table_info(prefs)"),
              (std::vector<std::string>{"0|key|TEXT|0||1", "1|value|INTEGER|1||0"}));
    // Write-ahead mode is recorded in the database file, so a new connection reports it without
    // having set it.
    EXPECT_EQ(db.Rows("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST_F(PrefsTest, KeysAreStoredVerbatim) {
    const fs::path file = File();
    ASSERT_TRUE(Prefs::Open(file.string()));
    // Quotes, whole SQL statements, wildcards, non-ASCII text, the empty key and a trailing space:
    // each would go astray if keys were pasted into SQL, matched as patterns or trimmed.
    const std::vector<std::string> keys = {
        "it's",   "a\"b",     "x'); DROP TABLE prefs; --", "; DELETE FROM prefs;",
        "%_*?",   "ключ 🍣", "",                          "trailing space ",
    };
    // Each key gets its position plus one as its value. The empty key is at index 6, which is why
    // 7 is expected for it below.
    for (std::size_t i = 0; i < keys.size(); ++i) Prefs::SetInt(keys[i], static_cast<int>(i) + 1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(Prefs::GetInt(keys[i], -1), static_cast<int>(i) + 1) << keys[i];
    }
    // An empty view without a data pointer is the same key as "".
    EXPECT_EQ(Prefs::GetInt(std::string_view{}, -1), 7);
    EXPECT_FALSE(Prefs::HasKey("trailing space"));
    Prefs::Close();

    Database db(file);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        expected.push_back(keys[i] + "|" + std::to_string(i + 1));
    }
    // Ordering by value restores the order of the list, since the values were handed out in that
    // order.
    EXPECT_EQ(db.Rows("SELECT key, value FROM prefs ORDER BY value"), expected);
    // Rows shows NULL and empty text alike, so only this count proves that the empty key was
    // stored as text. SQLite allows NULL in a text primary key.
    EXPECT_EQ(db.Rows("SELECT count(*) FROM prefs WHERE key IS NULL"),
              std::vector<std::string>{"0"});
}

TEST_F(PrefsTest, StoredValuesOutsideIntRangeOrNotIntegersReadSafely) {
    const fs::path file = File();
    ASSERT_TRUE(Prefs::Open(file.string()));
    Prefs::Close();
    {
        Database db(file);
        // The column is declared INTEGER, but SQLite keeps text that does not look like a number
        // as text, so 'abc' really is stored.
        db.Exec("INSERT INTO prefs VALUES('big', 9000000000), ('small', -9000000000),"
                " ('text', 'abc')");
    }
    ASSERT_TRUE(Prefs::Open(file.string()));
    log::Capture capture;
    // 9000000000 is beyond the int range and reads as the nearest end of it, not as its low 32
    // bits; the same holds at the negative end.
    EXPECT_EQ(Prefs::GetInt("big"), 2147483647);
    EXPECT_EQ(Prefs::GetInt("small"), -2147483647 - 1);
    EXPECT_EQ(Prefs::GetInt("text", 5), 5);
    EXPECT_EQ(capture.CountContaining(Level::Warning, "\"text\" is not an integer"), 1);
}

struct BadFile {
    // Also used as the test's name, where gtest accepts only letters, digits and underscores.
    std::string name;
    // Makes the bad file; returns the path handed to Open.
    std::function<fs::path(const fs::path& dir)> make;
    // Part of the one line logged about it.
    std::string expectedError;
    // A bad value in a sound file: the file stays in use and the value reads as its default.
    bool opens = false;
    // The file is read-only for whoever opens it (the superuser opens it as the user nobody).
    bool readOnly = false;
};

// Test names and failures show the case by its name, not as bytes.
void PrintTo(const BadFile& bad, std::ostream* out) {
    *out << bad.name;
}

// The connection closes on return, so the caller finds a finished file that nothing holds open.
fs::path MakeDatabase(const fs::path& file, const std::string& sql) {
    Database db(file);
    db.Exec(sql);
    return file;
}

constexpr const char* kPrefsTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";

// The table only describes the files; each make runs later, inside its own test and folder. In the
// case with swapped indexes, each root page becomes the sum of both minus itself: with pages 3 and
// 5, 8 - 3 = 5 and 8 - 5 = 3.
std::vector<BadFile> BadFiles() {
    return {
        {"RandomBytes",
         [](const fs::path& dir) {
             std::string garbage;
             // A fixed formula gives the same bytes on each run, starting 7, 138, 13, which is not
             // how an SQLite file begins.
             for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
             WriteBytes(dir / "prefs.sqlite", garbage);
             return dir / "prefs.sqlite";
         },
         "is not a preferences database (file is not a database); "
         "playing on with preferences in memory"},
        {"Truncated",
         [](const fs::path& dir) {
             std::string sql = kPrefsTable;
             for (int i = 0; i < 300; ++i) {
                 sql += "INSERT INTO prefs VALUES('ProgressionData_Level" + std::to_string(i) +
                        "__Unlocked', 1);";
             }
             const fs::path file = MakeDatabase(dir / "prefs.sqlite", sql);
             const std::string bytes = ReadBytes(file);
             // A database is a whole number of pages, so half of it plus 100 bytes cannot end on a
             // page boundary. A file of 32768 bytes would be cut at 16484.
             WriteBytes(file, bytes.substr(0, bytes.size() / 2 + 100));  // cut inside a page
             return file;
         },
         "is not a preferences database ("},
        {"DamagedPages",
         [](const fs::path& dir) {
             const fs::path file = MakeDatabase(
                 dir / "prefs.sqlite",
                 std::string(kPrefsTable) + "INSERT INTO prefs VALUES('a', 1), ('b', 2);");
             std::string bytes = ReadBytes(file);
             // Page 2 holds the table's rows; scribble over it but keep the header sound.
             for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = '\x5a';
             WriteBytes(file, bytes);
             return file;
         },
         "is not a preferences database ("},
        {"IndexOutOfStepWithTheTable",
         [](const fs::path& dir) {
             // The key index of prefs is swapped with that of an empty table: every page is
             // sound, so a quick check passes, yet every lookup by key misses and a write would
             // add a second row for the key.
             return MakeDatabase(
                 dir / "prefs.sqlite",
                 std::string(kPrefsTable) +
                     "INSERT INTO prefs VALUES('GlobalLevelIndex', 6), ('a', 1);"
                     "CREATE TABLE spare(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                     "PRAGMA writable_schema = ON;"
                     "UPDATE sqlite_master SET rootpage = (SELECT sum(rootpage) FROM sqlite_master"
                     " WHERE name LIKE 'sqlite_autoindex_%') - rootpage"
                     " WHERE name LIKE 'sqlite_autoindex_%';");
         },
         "is not a preferences database (damaged: "},
        {"TriggerOnTheTable",
         [](const fs::path& dir) {
             // A sound file that would quietly undo every write.
             return MakeDatabase(dir / "prefs.sqlite",
                                 std::string(kPrefsTable) +
                                     "CREATE TRIGGER undo AFTER INSERT ON prefs"
                                     " BEGIN DELETE FROM prefs; END;");
         },
         "is not a preferences database (it holds a trigger, undo, that would change what is "
         "stored)"},
        {"AnotherSchema",
         [](const fs::path& dir) {
             return MakeDatabase(dir / "prefs.sqlite", "CREATE TABLE prefs(key TEXT, value TEXT)");
         },
         "is not a preferences database (its prefs table has columns (key TEXT, value TEXT), "
         "expected (key TEXT PRIMARY KEY, value INTEGER NOT NULL))"},
        {"PrefsIsAView",
         [](const fs::path& dir) {
             return MakeDatabase(dir / "prefs.sqlite", "CREATE VIEW prefs AS SELECT 1 AS key");
         },
         "is not a preferences database (prefs is a view, not a table)"},
        {"TextValue",
         [](const fs::path& dir) {
             // SQLite stores 'seven' as text despite the INTEGER column. The second, good value is
             // there to show that one bad value does not cost the others.
             return MakeDatabase(dir / "prefs.sqlite",
                                 std::string(kPrefsTable) +
                                     "INSERT INTO prefs VALUES('GlobalLevelIndex', 'seven'),"
                                     " ('LastLoadedLevelIndex', 4);");
         },
         "the value of \"GlobalLevelIndex\" is not an integer; reading 3 instead", true},
        {"ReadOnlyFile",
         [](const fs::path& dir) {
             const fs::path file = MakeDatabase(
                 dir / "prefs.sqlite",
                 std::string(kPrefsTable) + "INSERT INTO prefs VALUES('GlobalLevelIndex', 6);");
             // The permissions are taken away only after the database has been written and closed.
             fs::permissions(
                 file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return file;
         },
         "cannot be opened (", false, true},
        {"FolderAtThePath",
         [](const fs::path& dir) {
             fs::create_directories(dir / "prefs.sqlite");
             return dir / "prefs.sqlite";
         },
         "cannot be opened (it is a folder)"},
        {"FolderCannotBeMade",
         [](const fs::path& dir) {
             // An ordinary file stands where the path needs a folder, so the folder cannot be
             // created.
             WriteBytes(dir / "plain-file", "x");
             return dir / "plain-file" / "prefs.sqlite";
         },
         "cannot be opened (its folder "},
    };
}

// Opens the bad file and plays on; every way the outcome differs from the promise, one per line.
std::string OpenAndPlayOn(const BadFile& bad, const fs::path& file) {
    // Problems are gathered as text and not raised with EXPECT, because this may also run in a
    // child process, which can pass on only its error output and exit code.
    std::ostringstream problems;
    const auto expect = [&](bool ok, const std::string& what) {
        if (!ok) problems << what << "\n";
    };
    // Only a regular file has bytes to compare afterwards; the cases with a folder or an
    // impossible path have none.
    const bool wasFile = fs::is_regular_file(file);
    const std::string before = wasFile ? ReadBytes(file) : "";

    log::Capture capture;
    const bool opened = Prefs::Open(file.string());
    expect(opened == bad.opens,
           bad.opens ? "the sound file was not opened" : "the file was opened");
    if (!bad.opens) {
        // Exactly one line, so a single bad file does not flood the log.
        expect(capture.Lines().size() == 1,
               "expected one log line, got " + std::to_string(capture.Lines().size()));
        // The log may be empty when an expectation above has failed, so the first line is taken
        // only if there is one.
        const std::string text = capture.Lines().empty() ? "" : capture.Lines()[0].text;
        expect(!capture.Lines().empty() && capture.Lines()[0].level == Level::Error,
               "not an error: " + text);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // starts-with test.
        expect(text.rfind("preferences file " + file.string() + " ", 0) == 0,
               "does not name the file: " + text);
        expect(text.find(bad.expectedError) != std::string::npos, "unexpected message: " + text);
        expect(Prefs::InMemory(), "the store is not in memory");
    }

    // The game plays on: reads give defaults (or what the file holds), writes read back.
    const int read = Prefs::GetInt("GlobalLevelIndex", 3);
    // The answer is 3 in each case, though for different reasons: a rejected file leaves an empty
    // store, and the text value falls back to the default. Some rejected files hold 6 under this
    // key, so a 6 here would mean the file was used after all.
    expect(read == 3, "GlobalLevelIndex read " + std::to_string(read));
    if (bad.opens) {
        expect(capture.CountContaining(Level::Warning, bad.expectedError) == 1,
               "no warning about the bad value");
        expect(Prefs::GetInt("LastLoadedLevelIndex") == 4, "the sound value was not read");
    }
    Prefs::SetInt("GlobalLevelIndex", 8);
    expect(Prefs::GetInt("GlobalLevelIndex") == 8, "a write did not read back");
    Prefs::Flush();
    // Releases the file before it is inspected below.
    Prefs::OpenInMemory();

    if (bad.opens) {
        // The write of 8 must have replaced the text value in the file and left the other row
        // alone.
        Database db(file);
        expect(db.Rows("SELECT key, value FROM prefs ORDER BY key") ==
                   std::vector<std::string>{"GlobalLevelIndex|8", "LastLoadedLevelIndex|4"},
               "the file lost what it held");
    } else {
        // The write and the flush above must not add errors of their own once the store is in
        // memory.
        expect(capture.CountLevel(Level::Error) == 1, "more errors than the one at open");
        if (wasFile) {
            // The rejected file must be the same byte for byte, so its contents can still be
            // recovered.
            expect(ReadBytes(file) == before, "the file was changed");
            expect(!fs::exists(file.string() + "-wal"), "a journal was made beside it");
        }
    }
    return problems.str();
}

class PrefsBadFileTest : public PrefsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(PrefsBadFileTest, GetsAClearErrorIsNeverDestroyedAndTheGamePlaysOn) {
    const BadFile& bad = GetParam();
    const fs::path file = bad.make(dir_);
    // In the child the group is changed before the user, because a process that has given up the
    // superuser may no longer change its group. It exits with 2 if that fails, with 1 if the check
    // found problems, which it prints, and with 0 otherwise.
    if (bad.readOnly && geteuid() == 0) {
        // File permissions do not bind the superuser: open it as nobody, in a child process.
        EXPECT_EXIT(
            {
                if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
                const std::string problems = OpenAndPlayOn(bad, file);
                std::fputs(problems.c_str(), stderr);
                _exit(problems.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        return;
    }
    // Comparing with an empty string makes a failure print the whole list of problems.
    EXPECT_EQ(OpenAndPlayOn(bad, file), "");
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsBadFileTest, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return info.param.name; });

TEST_F(PrefsTest, FailedWriteKeepsTheValueForTheRun) {
    const fs::path file = File();
    ASSERT_TRUE(Prefs::Open(file.string()));
    Prefs::SetInt("kept", 1);
    Prefs::SetInt("other", 2);
    log::Capture capture;
    {
        // Another program holds the write lock for longer than a write waits.
        Database other(file);
        // Takes the write lock at once without changing anything, so the rollback below leaves the
        // file as it was.
        other.Exec("BEGIN IMMEDIATE");
        Prefs::SetInt("kept", 5);
        Prefs::SetInt("new", 6);
        Prefs::DeleteKey("other");
        other.Exec("ROLLBACK");
    }
    EXPECT_EQ(capture.CountContaining(Level::Error, "preferences file " + file.string() +
                                                        ": could not store \"kept\""),
              1);
    // One error for each failed change: two writes and one delete.
    EXPECT_EQ(capture.CountLevel(Level::Error), 3);
    // From here the file and the store disagree: the file still has kept = 1 and other = 2, while
    // reads give the values the game asked for.
    EXPECT_EQ(Prefs::GetInt("kept"), 5);
    EXPECT_EQ(Prefs::GetInt("new"), 6);
    EXPECT_FALSE(Prefs::HasKey("other"));

    // Once the file takes writes again, a new value replaces the remembered one.
    Prefs::SetInt("new", 7);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(file.string()));
    // What was remembered lasts only until Close. The failed changes are gone, so kept and other
    // are back to their stored values, while new has the 7 that was written after the lock was
    // released.
    EXPECT_EQ(Prefs::GetInt("kept"), 1);
    EXPECT_EQ(Prefs::GetInt("new"), 7);
    EXPECT_EQ(Prefs::GetInt("other"), 2);
}

TEST_F(PrefsTest, FailedDeleteAllHidesEveryStoredKeyForTheRun) {
    const fs::path file = File();
    ASSERT_TRUE(Prefs::Open(file.string()));
    Prefs::SetInt("a", 1);
    log::Capture capture;
    {
        Database other(file);
        other.Exec("BEGIN IMMEDIATE");
        Prefs::DeleteAll();
        Prefs::SetInt("b", 2);
        other.Exec("ROLLBACK");
    }
    // One error for the clear and one for the write of b, both refused by the lock.
    EXPECT_EQ(capture.CountLevel(Level::Error), 2);
    // The row for a is still in the file, so the store has to remember the clear and hide it.
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("b"), 2);
    // A later successful write of a key stays visible although the clear never reached the file.
    Prefs::SetInt("c", 3);
    EXPECT_EQ(Prefs::GetInt("c"), 3);
    EXPECT_FALSE(Prefs::HasKey("a"));
}

// The environment belongs to the whole process, so both variables are saved before each test and
// restored after it.
class PrefsDefaultPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // The text is copied because a later setenv may invalidate the pointer from getenv. An
            // unset variable is kept apart from an empty one, so that it can be unset again.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // The order must match the one in SetUp, since saved_ is read by position.
        const char* names[] = {"XDG_DATA_HOME", "HOME"};
        for (int i = 0; i < 2; ++i) Set(names[i], saved_[i]);
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(PrefsDefaultPathTest, FollowsXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::string expected;
    };
    // XDG_DATA_HOME counts only when it is an absolute path: empty, unset and relative values all
    // fall back to HOME. A trailing slash does not end up doubled, and with neither variable set
    // the path is relative to the working directory.
    const Case cases[] = {
        {"/data", "/home/ann", "/data/belt-bistro/prefs.sqlite"},
        {"/data/", "/home/ann", "/data/belt-bistro/prefs.sqlite"},
        {"", "/home/ann", "/home/ann/.local/share/belt-bistro/prefs.sqlite"},
        {std::nullopt, "/home/ann", "/home/ann/.local/share/belt-bistro/prefs.sqlite"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/belt-bistro/prefs.sqlite"},
        {std::nullopt, std::nullopt, "belt-bistro/prefs.sqlite"},
    };
    for (const Case& c : cases) {
        Set("XDG_DATA_HOME", c.dataHome);
        Set("HOME", c.home);
        EXPECT_EQ(Prefs::DefaultPath(), c.expected)
            << "XDG_DATA_HOME=" << c.dataHome.value_or("(unset)")
            << " HOME=" << c.home.value_or("(unset)");
    }
}

}  // namespace
}  // namespace engine
