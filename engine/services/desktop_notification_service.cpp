/*
 * Stores reminders as rows of an SQLite table and reads back those whose due second is still ahead
 * of the clock. Initialise, Schedule and Pending take the same path: Table fetches the preferences
 * connection, creates the table if absent and checks its columns, Prepare compiles the SQL, then
 * the method binds and steps it. A failed stage logs the caller's action word and ends the call,
 * so callers see no error code. The connection is borrowed from Prefs and not closed here, while
 * each statement is finalized when its Statement leaves scope.
 */
#include "engine/services/desktop_notification_service.h"

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>

namespace engine::services {
namespace {

namespace chrono = std::chrono;

// IF NOT EXISTS lets this run on each call, but it also succeeds on a foreign table of the same
// name, which is why Table checks the columns afterwards.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS notifications(id INTEGER PRIMARY KEY, title TEXT NOT NULL, "
    "body TEXT NOT NULL, due_utc INTEGER NOT NULL)";
// Rows whose due time is not an integer (written by something else) are left alone.
constexpr const char* kDropPending =
    "DELETE FROM notifications WHERE typeof(due_utc) = 'integer' AND due_utc > ?1";
// The id is left out, so SQLite gives the row one above the largest id in the table; that makes id
// a tie-break for insertion order.
constexpr const char* kInsert =
    "INSERT INTO notifications(title, body, due_utc) VALUES(?1, ?2, ?3)";
// The strict comparison matches kDropPending: at now = 1000 a row due at 1000 is neither listed
// nor dropped, one due at 1001 is both.
constexpr const char* kSelectPending =
    "SELECT id, title, body, due_utc FROM notifications "
    "WHERE typeof(due_utc) = 'integer' AND due_utc > ?1 ORDER BY due_utc, id";

struct Column {
    std::string_view name;
    std::string_view type;
    bool primaryKey;
};
// Compared by position, so the order must follow kCreateTable; a change to the columns there needs
// the same change here, or Table refuses its own table.
constexpr Column kColumns[] = {{"id", "INTEGER", true},
                               {"title", "TEXT", false},
                               {"body", "TEXT", false},
                               {"due_utc", "INTEGER", false}};

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string Where() {
    return Prefs::InMemory() ? std::string("in-memory preferences")
                             : "preferences file " + Prefs::Path();
}

// Ignores ASCII case, so "ID" matches "id". Sizes are compared first because the bounded
// comparison alone would accept a longer name with the same beginning.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           sqlite3_strnicmp(a.data(), b.data(), static_cast<int>(a.size())) == 0;
}

// Copies the text because SQLite's pointer lasts only until the statement is stepped again or
// finalized; NULL becomes an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// The statement ready to run, or null after logging why not.
Statement Prepare(sqlite3* db, const char* sql, std::string_view action) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        log::Error("{}: reminders cannot be {} ({})", Where(), action, sqlite3_errmsg(db));
        // The message is logged first, while it still describes the failed prepare; finalizing a
        // null statement does nothing.
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

// The columns of an existing notifications table, as "name TYPE[ PRIMARY KEY]" pieces, and
// whether they are ours.
bool HasOurShape(sqlite3* db, std::string& described) {
    // Yields one row per column in table order; fields 1, 2 and 5 are the name, the declared type
    // and the place in the primary key, 0 when outside it.
    const Statement info = Prepare(db, "PRAGMA table_info(notifications)", "read");
    if (!info) return false;
    std::size_t index = 0;
    bool ours = true;
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
        const std::string name = ColumnText(info.get(), 1);
        const std::string type = ColumnText(info.get(), 2);
        const bool primaryKey = sqlite3_column_int(info.get(), 5) != 0;
        if (!described.empty()) described += ", ";
        described += name + (type.empty() ? "" : " " + type) + (primaryKey ? " PRIMARY KEY" : "");
        // The index test comes before the lookups, so a fifth column makes the result false
        // instead of reading past kColumns. The loop still runs on, to describe the whole table
        // for the log.
        ours = ours && index < std::size(kColumns) && SameName(name, kColumns[index].name) &&
               SameName(type, kColumns[index].type) && primaryKey == kColumns[index].primaryKey;
        ++index;
    }
    // Catches a table that is too short: three matching columns leave ours true, but index is 3,
    // not 4.
    return ours && index == std::size(kColumns);
}

// The preferences connection with the table in place, or null after logging why not.
sqlite3* Table(std::string_view action) {
    sqlite3* db = Prefs::Database();
    if (db == nullptr) {
        log::Error("reminders cannot be {}: the preferences database is not available", action);
        return nullptr;
    }
    char* message = nullptr;
    if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, &message) != SQLITE_OK) {
        log::Error("{}: reminders cannot be {} (the notifications table cannot be made: {})",
                   Where(), action, message != nullptr ? message : sqlite3_errmsg(db));
        // SQLite allocated the message, so it is released with sqlite3_free, and only after the
        // log line has used it.
        sqlite3_free(message);
        return nullptr;
    }
    std::string described;
    if (!HasOurShape(db, described)) {
        log::Error(
            "{}: reminders cannot be {}: its notifications table has columns ({}), "
            "expected (id INTEGER PRIMARY KEY, title TEXT, body TEXT, due_utc INTEGER)",
            Where(), action, described);
        return nullptr;
    }
    return db;
}

// The size is passed along because a view need not end in a zero byte, and SQLITE_TRANSIENT has
// SQLite make its own copy.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
    sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                        SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Rounds down, so at 10.9 s now is 10 and a reminder due at 11 still counts as pending.
std::int64_t NowSeconds(const WallClock& clock) {
    return chrono::floor<chrono::seconds>(clock()).time_since_epoch().count();
}

}  // namespace

void DesktopNotificationService::Initialise() {
    sqlite3* db = Table("dropped");
    if (db == nullptr) return;
    const Statement drop = Prepare(db, kDropPending, "dropped");
    if (!drop) return;
    sqlite3_bind_int64(drop.get(), 1, NowSeconds(clock_));
    // A DELETE returns no rows, so success is SQLITE_DONE, also when nothing matched.
    if (sqlite3_step(drop.get()) != SQLITE_DONE) {
        log::Error("{}: pending reminders cannot be dropped ({})", Where(), sqlite3_errmsg(db));
    }
}

void DesktopNotificationService::Schedule(std::string_view title, std::string_view body,
                                          TimeSpan delay, std::string_view /*smallIcon*/,
                                          std::string_view /*largeIcon*/,
                                          std::string_view /*customData*/) {
    // Worked out before the database is touched: a refused delay, already logged by DueTime,
    // leaves the table alone.
    const auto due = DueTime(clock_(), delay, title);
    if (!due) return;
    sqlite3* db = Table("scheduled");
    if (db == nullptr) return;
    const Statement insert = Prepare(db, kInsert, "scheduled");
    if (!insert) return;
    BindText(insert.get(), 1, title);
    BindText(insert.get(), 2, body);
    sqlite3_bind_int64(insert.get(), 3, due->time_since_epoch().count());
    if (sqlite3_step(insert.get()) != SQLITE_DONE) {
        log::Error("{}: reminder \"{}\" cannot be scheduled ({})", Where(), title,
                   sqlite3_errmsg(db));
    }
}

std::vector<ScheduledNotification> DesktopNotificationService::Pending() {
    std::vector<ScheduledNotification> pending;
    sqlite3* db = Table("read");
    if (db == nullptr) return pending;
    const Statement select = Prepare(db, kSelectPending, "read");
    if (!select) return pending;
    sqlite3_bind_int64(select.get(), 1, NowSeconds(clock_));
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        pending.push_back({sqlite3_column_int64(select.get(), 0), ColumnText(select.get(), 1),
                           ColumnText(select.get(), 2),
                           UtcSeconds(chrono::seconds(sqlite3_column_int64(select.get(), 3)))});
    }
    // The loop ends on completion and on error alike, and only rc tells them apart. Rows read
    // before an error are still returned.
    if (rc != SQLITE_DONE) {
        log::Error("{}: reminders cannot be read ({})", Where(), sqlite3_errmsg(db));
    }
    return pending;
}

}  // namespace engine::services
