#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

// Stored preferences: integers under text keys, process-wide, kept in one SQLite file
// (table prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL), WAL journal). Every write is
// committed at once, so nothing is lost on a crash. Until Open succeeds the store lives in
// memory; tests use OpenInMemory.
//
// A write that fails while playing (disk full, file locked by another program) logs an error and
// the value stays readable from memory for the rest of the run. Call from the game thread only.
class Prefs {
public:
    // Reads `key`; `defaultValue` when the key is missing. A stored value outside the int range
    // reads as the nearest int.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Makes sure everything written is on disk (a checkpoint of the journal).
    static void Flush();

    // Opens or creates the file (and its folder). A file that cannot be opened or is not a
    // preferences database is left untouched: an error naming the file is logged, the game goes on
    // with an empty in-memory store, and false is returned.
    static bool Open(const std::string& path);
    static void OpenInMemory();
    // Closes the file; the store goes on, empty, in memory.
    static void Close();
    // "" while the store is in memory.
    static const std::string& Path();
    static bool InMemory();

    // $XDG_DATA_HOME/belt-bistro/prefs.sqlite, or ~/.local/share/belt-bistro/prefs.sqlite.
    // A relative $XDG_DATA_HOME is ignored, as the XDG base directory rules say.
    static std::string DefaultPath();

    // The open connection, for services that keep their own tables in the same store. Valid until
    // the next Open, OpenInMemory or Close: look it up again instead of keeping it. Null only
    // when SQLite could not even start an in-memory database.
    static sqlite3* Database();
};

}  // namespace engine
