/*
 * Creates the task database so that its final name only ever appears on a complete file: schema
 * and first category are written in one transaction to a temporary file, which is closed and then
 * linked to the real name. UseWriteAheadLog is separate and works on a connection that is already
 * open.
 */
#include "app/TaskDatabase.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/rtl/DataFolder.h"
#include "support/sqlite/SQLiteConnection.h"

const char16_t* const kTaskDatabaseSchema =
    u"create table Categories(ID integer primary key autoincrement, Category varchar, Path varchar, Parent integer);"
    u"create table Conversions(ID integer primary key autoincrement, CategoryID integer, Converting Boolean, "
    u"ConvertSettings memo, ConvertedDate datetime, Log memo);"
    u"create index ConversionsByState on Conversions(Converting, CategoryID, ConvertedDate);";

namespace {

// Doubles each single quote, so a folder such as it's becomes 'it''s' and cannot end the SQL
// literal early.
String QuotedSqlText(const String& text) {
    String quoted = u"'";
    for (const char16_t c : text) {
        quoted += c;
        if (c == u'\'') quoted += c;
    }
    return quoted + u"'";
}

} // namespace

void CreateTaskDatabase(const String& path) {
    const std::filesystem::path target(path.ToUtf8());
    if (std::filesystem::exists(target)) return;
    // A bare file name has no parent path, so the current folder stands in for it.
    std::filesystem::create_directories(target.parent_path().empty() ? "." : target.parent_path());
    // The process ID keeps two copies of the program from writing the same file. It lies beside
    // the target because a hard link cannot cross file systems.
    const std::filesystem::path temporary = target.string() + "." + std::to_string(getpid()) + ".new";
    // A leftover from an earlier process with the same ID would already hold the tables, and
    // creating them again would fail.
    std::filesystem::remove(temporary);
    try {
        TASQLite3DB db;
        db.SetDatabase(String(temporary.string()));
        db.SetConnected(true);
        db.StartTransaction();
        db.RunStatements(kTaskDatabaseSchema);
        db.RunStatements(u"insert into Categories(ID, Category, Path, Parent) values(1, '\u9ed8\u8ba4\u5206\u7c7b', " +
                         QuotedSqlText(DefaultOutputFolder()) + u", -1);");
        db.CommitTransaction();
        // Closed before the link is made, so SQLite is done with the file under its temporary
        // name.
        db.SetConnected(false);
    } catch (...) {
        std::filesystem::remove(temporary);
        throw;
    }
    // A link never replaces: when another copy of the program made the file meanwhile, its file stays.
    std::error_code alreadyMade;
    std::filesystem::create_hard_link(temporary, target, alreadyMade);
    // Removes just the temporary name; a file that was linked lives on under the target name.
    std::filesystem::remove(temporary);
}

void UseWriteAheadLog(TASQLite3DB& db) {
    String mode;
    try {
        // SQLite answers with the mode now in force, which need not be the one asked for. An error
        // leaves the text empty and the syncs as they were.
        mode = db.QueryValue(u"pragma journal_mode=wal");
    } catch (const ESQLiteError&) {
    }
    // Fewer syncs are safe only with the log: a rollback journal keeps its full syncs.
    if (LowerCase(mode) == u"wal") db.RunStatements(u"pragma synchronous=normal");
}
