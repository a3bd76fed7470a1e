#include "engine/prefs/prefs.h"

#include "engine/log/log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Long enough to ride out another program's short write, short enough not to stall a frame badly.
constexpr int kBusyTimeoutMs = 200;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kExpectedShape = "key TEXT PRIMARY KEY, value INTEGER NOT NULL";

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Resets a cached statement when a call is done with it, so the next call finds it ready and it
// keeps no pointer to the caller's key.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_;
};

void BindKey(sqlite3_stmt* statement, std::string_view key) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
    sqlite3_bind_text64(statement, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Runs `sql`, handing every result row to `onRow`; the SQLite result code.
int Query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& onRow = {}) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const Statement statement(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (onRow) onRow(raw);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLite's message, with the operating system's reason when there is one
// ("unable to open database file: Permission denied").
std::string Reason(sqlite3* db, int rc) {
    if (db == nullptr) return sqlite3_errstr(rc);
    std::string reason = sqlite3_errmsg(db);
    const int systemError = sqlite3_system_errno(db);
    if (systemError != 0 && (rc & 0xff) != SQLITE_NOTADB && (rc & 0xff) != SQLITE_CORRUPT) {
        reason += ": ";
        reason += std::strerror(systemError);
    }
    return reason;
}

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

struct Column {
    std::string name;
    std::string type;
    bool notNull = false;
    int primaryKey = 0;
};

bool HasExpectedShape(const std::vector<Column>& columns) {
    return columns.size() == 2 && SameName(columns[0].name, "key") &&
           SameName(columns[0].type, "TEXT") && columns[0].primaryKey == 1 &&
           SameName(columns[1].name, "value") && SameName(columns[1].type, "INTEGER") &&
           columns[1].notNull && columns[1].primaryKey == 0;
}

std::string DescribeColumns(const std::vector<Column>& columns) {
    std::string out;
    for (const Column& column : columns) {
        if (!out.empty()) out += ", ";
        out += column.name;
        if (!column.type.empty()) out += " " + column.type;
        if (column.primaryKey != 0) out += " PRIMARY KEY";
        if (column.notNull) out += " NOT NULL";
    }
    return out;
}

enum class Problem { None, CannotOpen, NotPreferences };

struct Failure {
    Problem problem = Problem::None;
    std::string reason;
};

// Damage and foreign files make a file "not a preferences database"; anything else (locks,
// permissions, I/O) means it could not be opened.
Failure ReadFailure(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    const bool notOurs = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return {notOurs ? Problem::NotPreferences : Problem::CannotOpen, Reason(db, rc)};
}

// Everything a file or in-memory database needs before it can serve reads and writes. The checks
// only read, so a file that fails them is never changed.
Failure CheckPreferencesFile(sqlite3* db) {
    if (sqlite3_db_readonly(db, "main") == 1) {
        return {Problem::CannotOpen, "it is read-only: permission denied"};
    }
    // The full check: a quick check does not compare the key index with the rows, and a file
    // whose index is out of step reads keys as missing and doubles them on write. A preferences
    // file holds a few hundred rows, so the full check costs next to nothing.
    std::string damage;
    int rc = Query(db, "PRAGMA integrity_check", [&](sqlite3_stmt* row) {
        std::string line = ColumnText(row, 0);
        if (line != "ok" && damage.empty()) damage = std::move(line);
    });
    if (rc != SQLITE_OK) return ReadFailure(db, rc);
    if (!damage.empty()) return {Problem::NotPreferences, "damaged: " + damage};

    // A trigger would run on our writes and could undo or change them; the store has none.
    std::string trigger;
    rc = Query(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' LIMIT 1",
               [&](sqlite3_stmt* row) { trigger = ColumnText(row, 0); });
    if (rc != SQLITE_OK) return ReadFailure(db, rc);
    if (!trigger.empty()) {
        return {Problem::NotPreferences,
                "it holds a trigger, " + trigger + ", that would change what is stored"};
    }

    std::string kind;
    rc = Query(db, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE",
               [&](sqlite3_stmt* row) { kind = ColumnText(row, 0); });
    if (rc != SQLITE_OK) return ReadFailure(db, rc);
    if (!kind.empty() && kind != "table") {
        return {Problem::NotPreferences, "prefs is a " + kind + ", not a table"};
    }
    if (kind == "table") {
        std::vector<Column> columns;
        rc = Query(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* row) {
            columns.push_back({ColumnText(row, 1), ColumnText(row, 2),
                               sqlite3_column_int(row, 3) != 0, sqlite3_column_int(row, 5)});
        });
        if (rc != SQLITE_OK) return ReadFailure(db, rc);
        if (!HasExpectedShape(columns)) {
            return {Problem::NotPreferences, "its prefs table has columns (" +
                                                 DescribeColumns(columns) + "), expected (" +
                                                 kExpectedShape + ")"};
        }
    }
    return {};
}

Failure SwitchToWriteAheadLog(sqlite3* db) {
    std::string mode;
    int rc = Query(db, "PRAGMA journal_mode = WAL",
                   [&](sqlite3_stmt* row) { mode = ColumnText(row, 0); });
    if (rc != SQLITE_OK) return ReadFailure(db, rc);
    if (!SameName(mode, "wal")) {
        return {Problem::CannotOpen,
                "its journal cannot be switched to WAL (it stays " + mode + ")"};
    }
    // Every commit reaches the disk before the write returns.
    rc = Query(db, "PRAGMA synchronous = FULL");
    if (rc != SQLITE_OK) return ReadFailure(db, rc);
    return {};
}

class Store {
public:
    // Opens (creating it when missing) the file at `path`, or an in-memory database for "".
    static Failure Make(const std::string& path, Store& out);

    std::string Where() const {
        return path_.empty() ? std::string("in-memory preferences") : "preferences file " + path_;
    }
    const std::string& Path() const { return path_; }
    sqlite3* Database() const { return db_.get(); }

    bool Read(std::string_view key, int defaultValue, int& value);
    void Write(std::string_view key, std::optional<int> value);
    void WriteDeleteAll();
    void Flush();

private:
    // What the run remembers about a key whose last write did not reach the database.
    enum class Remembered { Nothing, Missing, Present };
    Remembered Recall(std::string_view key, int& value) const;
    bool Step(sqlite3_stmt* statement, std::string_view action, std::string_view key);

    Connection db_;
    std::string path_;
    Statement select_;
    Statement upsert_;
    Statement remove_;
    Statement removeAll_;
    // Writes that failed: the value the run last gave the key (nullopt: deleted).
    std::map<std::string, std::optional<int>, std::less<>> unsaved_;
    // A DeleteAll failed: keys not in unsaved_ read as missing whatever the database holds.
    bool unsavedClearsAll_ = false;
    bool readFailureLogged_ = false;
};

Failure Store::Make(const std::string& path, Store& out) {
    const bool inMemory = path.empty();
    if (!inMemory) {
        std::error_code error;
        const fs::path file(path);
        if (fs::is_directory(file, error)) return {Problem::CannotOpen, "it is a folder"};
        const fs::path folder = file.parent_path();
        if (!folder.empty() && !fs::is_directory(folder, error)) {
            fs::create_directories(folder, error);
            if (error) {
                return {Problem::CannotOpen,
                        "its folder " + folder.string() + " cannot be created: " + error.message()};
            }
        }
    }

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(inMemory ? ":memory:" : path.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) return {Problem::CannotOpen, Reason(raw, rc)};
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    if (!inMemory) {
        if (Failure failure = CheckPreferencesFile(raw); failure.problem != Problem::None) {
            return failure;
        }
        if (Failure failure = SwitchToWriteAheadLog(raw); failure.problem != Problem::None) {
            return failure;
        }
    }
    rc = Query(raw, kCreateTable);
    if (rc != SQLITE_OK)
        return {Problem::CannotOpen, "cannot create its table: " + Reason(raw, rc)};

    Store store;
    const std::pair<Statement*, const char*> statements[] = {
        {&store.select_, "SELECT value FROM prefs WHERE key = ?1"},
        {&store.upsert_,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&store.remove_, "DELETE FROM prefs WHERE key = ?1"},
        {&store.removeAll_, "DELETE FROM prefs"},
    };
    for (const auto& [target, sql] : statements) {
        sqlite3_stmt* statement = nullptr;
        rc = sqlite3_prepare_v3(raw, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        target->reset(statement);
        if (rc != SQLITE_OK) return {Problem::NotPreferences, Reason(raw, rc)};
    }
    store.db_ = std::move(db);
    store.path_ = path;
    out = std::move(store);
    return {};
}

Store::Remembered Store::Recall(std::string_view key, int& value) const {
    if (unsaved_.empty() && !unsavedClearsAll_) return Remembered::Nothing;
    if (const auto found = unsaved_.find(key); found != unsaved_.end()) {
        if (!found->second) return Remembered::Missing;
        value = *found->second;
        return Remembered::Present;
    }
    return unsavedClearsAll_ ? Remembered::Missing : Remembered::Nothing;
}

bool Store::Read(std::string_view key, int defaultValue, int& value) {
    switch (Recall(key, value)) {
        case Remembered::Present: return true;
        case Remembered::Missing: value = defaultValue; return false;
        case Remembered::Nothing: break;
    }
    value = defaultValue;
    if (!select_) return false;
    const StatementUse use(select_.get());
    BindKey(use.get(), key);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(use.get(), 0) == SQLITE_INTEGER) {
            const std::int64_t stored = sqlite3_column_int64(use.get(), 0);
            value = static_cast<int>(std::clamp<std::int64_t>(
                stored, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        } else {
            log::Warning("{}: the value of \"{}\" is not an integer; reading {} instead", Where(),
                         key, defaultValue);
        }
        return true;
    }
    if (rc != SQLITE_DONE && !readFailureLogged_) {
        // Logged once: a file that cannot be read now would otherwise log on every lookup.
        readFailureLogged_ = true;
        log::Error("{} cannot be read ({}); missing values read as their defaults", Where(),
                   Reason(db_.get(), rc));
    }
    return false;
}

bool Store::Step(sqlite3_stmt* statement, std::string_view action, std::string_view key) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return true;
    log::Error("{}: could not {} \"{}\" ({}); keeping the change in memory for this run", Where(),
               action, key, Reason(db_.get(), rc));
    return false;
}

void Store::Write(std::string_view key, std::optional<int> value) {
    bool written = false;
    sqlite3_stmt* statement = value ? upsert_.get() : remove_.get();
    if (statement != nullptr) {
        const StatementUse use(statement);
        BindKey(statement, key);
        if (value) sqlite3_bind_int(statement, 2, *value);
        written = Step(statement, value ? "store" : "delete", key);
    }
    if (!written || (unsavedClearsAll_ && value)) {
        unsaved_.insert_or_assign(std::string(key), value);
    } else if (const auto found = unsaved_.find(key); found != unsaved_.end()) {
        unsaved_.erase(found);
    }
}

void Store::WriteDeleteAll() {
    bool written = false;
    if (removeAll_) {
        const StatementUse use(removeAll_.get());
        written = Step(removeAll_.get(), "delete", "all keys");
    }
    unsaved_.clear();
    unsavedClearsAll_ = !written;
}

void Store::Flush() {
    if (path_.empty() || !db_) return;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_BUSY) {
        // Nothing is lost: the journal already holds every committed write.
        log::Warning("{}: journal not copied into the file yet, another program is using it",
                     Where());
    } else if (rc != SQLITE_OK) {
        log::Error("{}: journal cannot be copied into the file ({})", Where(),
                   Reason(db_.get(), rc));
    }
}

Store MakeMemoryStore() {
    Store store;
    if (const Failure failure = Store::Make("", store); failure.problem != Problem::None) {
        // Without SQLite at all the remembered-writes map still keeps the run's values.
        log::Error("in-memory preferences cannot be created ({}); keeping values in a plain map",
                   failure.reason);
    }
    return store;
}

Store& TheStore() {
    static Store store = MakeMemoryStore();
    return store;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    int value = defaultValue;
    TheStore().Read(key, defaultValue, value);
    return value;
}

void Prefs::SetInt(std::string_view key, int value) { TheStore().Write(key, value); }

bool Prefs::HasKey(std::string_view key) {
    int ignored = 0;
    return TheStore().Read(key, 0, ignored);
}

void Prefs::DeleteKey(std::string_view key) { TheStore().Write(key, std::nullopt); }

void Prefs::DeleteAll() { TheStore().WriteDeleteAll(); }

void Prefs::Flush() { TheStore().Flush(); }

bool Prefs::Open(const std::string& path) {
    // The old connection goes first, so reopening the same file starts from what is on disk.
    TheStore() = Store();
    if (path.empty()) {
        log::Error("preferences file name is empty; playing on with preferences in memory");
        TheStore() = MakeMemoryStore();
        return false;
    }
    Store opened;
    const Failure failure = Store::Make(path, opened);
    if (failure.problem == Problem::None) {
        TheStore() = std::move(opened);
        return true;
    }
    log::Error("preferences file {} {} ({}); playing on with preferences in memory", path,
               failure.problem == Problem::NotPreferences ? "is not a preferences database"
                                                          : "cannot be opened",
               failure.reason);
    TheStore() = MakeMemoryStore();
    return false;
}

void Prefs::OpenInMemory() {
    TheStore() = Store();
    TheStore() = MakeMemoryStore();
}

void Prefs::Close() { OpenInMemory(); }

const std::string& Prefs::Path() { return TheStore().Path(); }

bool Prefs::InMemory() { return TheStore().Path().empty(); }

std::string Prefs::DefaultPath() {
    fs::path base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome != nullptr && *dataHome != '\0' && fs::path(dataHome).is_absolute()) {
        base = dataHome;
    } else if (home != nullptr && *home != '\0') {
        base = fs::path(home) / ".local" / "share";
    }
    // With neither set the file lands in the working folder's belt-bistro/.
    return (base / "belt-bistro" / "prefs.sqlite").string();
}

sqlite3* Prefs::Database() { return TheStore().Database(); }

}  // namespace engine
