#pragma once
// The tables of the progress file, as created and as SQLite keeps their
// text. A file holding anything else (another table, an index, a view, a
// trigger) was not written by this game.
namespace sqlite_store::schema {

// The saved progress: one value of one kind per key.
inline constexpr const char* kPrefs =
    "CREATE TABLE prefs ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind INTEGER NOT NULL,"
    "  int_value INTEGER,"
    "  text_value TEXT"
    ") WITHOUT ROWID";
// The local attribution service's connects (SqliteAttribution).
inline constexpr const char* kAttribution =
    "CREATE TABLE attribution_connects ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  sdk_key TEXT NOT NULL,"
    "  at_ms INTEGER NOT NULL)";
// The batches of progress.pending already saved (PendingChanges.h).
inline constexpr const char* kKeptSaved = "CREATE TABLE kept_saved (id TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID";
// SQLite's own, made with the first AUTOINCREMENT table.
inline constexpr const char* kSequence = "CREATE TABLE sqlite_sequence(name,seq)";

}  // namespace sqlite_store::schema
