#pragma once
// The task database "av.cfg" of the data folder: its schema and its creation
// when the folder has none.

#include <cstdint>
#include <optional>

#include "platform/rtl/String.h"

class TASQLite3DB;

// "Categories" (the default category 1 with the default output folder, at the
// top of the explorer) and "Conversions", with the mapper's declared types.
extern const char16_t* const kTaskDatabaseSchema;

// Creates the database at Path from the schema unless a file is there (an
// empty file holds nothing and is replaced). The file is written under a
// temporary name beside it and renamed once complete, so a half-written
// database is never taken for the real one. It is made in the write-ahead
// log's mode with the targets' index, so opening it writes nothing, and not
// synced: the system writes it out in its own time, the first checkpoint
// syncs it.
void CreateTaskDatabase(const String& path);

// A damaged task database that OpenTaskDatabase put aside: the copy's name and
// SQLite's reason.
struct TDamagedTaskDatabase {
    String copyName;
    String reason;
};

// The target element of a row's stored settings ("<TargetFile>...</TargetFile>"
// as the row's text holds it), as SQL over a row of "Conversions". The index
// "ConversionTargets" on it finds the rows that name a target without reading
// their texts.
extern const String kTargetElementOfRow;

// Connects Db, whose file is Path, creating it first when missing, and makes
// the index "ConversionTargets" unless the file has it (a database that takes
// none, read-only, is searched row by row). A file that is no task database
// (damaged, not a database, or without its tables) is moved aside
// (MoveDamagedFile, its journal or write-ahead log with it) and a fresh one
// made from the schema; that is answered. Other failures raise.
std::optional<TDamagedTaskDatabase> OpenTaskDatabase(TASQLite3DB& db, const String& path);

// How long a write of the program waits for the store that another connection
// holds: a commit of another copy takes a moment; a lock that outlasts it is
// held, and the write is kept (TKeptWrites) rather than holding the window.
constexpr int kCommitWaitMs = 200;

// Db waits Milliseconds for a busy store while the scope lasts.
class TScopedBusyTimeout {
public:
    TScopedBusyTimeout(TASQLite3DB& db, int milliseconds);
    ~TScopedBusyTimeout();
    TScopedBusyTimeout(const TScopedBusyTimeout&) = delete;
    TScopedBusyTimeout& operator=(const TScopedBusyTimeout&) = delete;

private:
    TASQLite3DB& db_;
    int saved_;
};

// When another program holds the database at Path so that it cannot be read
// now (a write under way in rollback-journal mode, an exclusive transaction):
// SQLite's message; nothing when it can be read or there is no such file.
std::optional<String> TaskDatabaseLockedElsewhere(const String& path);

// Sets the connection's commits to write ahead into a log that is
// synchronised with the disk at checkpoints only. The GUI thread writes the
// store (a task's row and its log every second while it converts); with the
// rollback journal each commit waited for several syncs, which on a busy
// disk held the window still for hundreds of milliseconds. A commit stays
// atomic; after a power cut the last commits may be missing. The log is
// copied into the file by a thread of its own (CheckpointOnThread): a
// checkpoint syncs, and in a commit it held the window still as long. When
// another copy of the program holds the file so the journal cannot change,
// the connection keeps the one the file has.
void UseWriteAheadLog(TASQLite3DB& db);

// A number that changes whenever another connection (another copy of the
// program) commits to Db; the connection's own commits leave it. Raises
// ESQLiteError when it cannot be read (the database locked).
int64_t OtherConnectionsVersion(TASQLite3DB& db);
