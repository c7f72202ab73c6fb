#include "app/tasks/TaskDatabase.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/rtl/Conversions.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "support/sqlite/SQLiteConnection.h"
#include "support/sqlite/SQLiteDataset.h"

const char16_t* const kTaskDatabaseSchema =
    u"create table Categories(ID integer primary key autoincrement, Category varchar, Path varchar, Parent integer);"
    u"create table Conversions(ID integer primary key autoincrement, CategoryID integer, Converting Boolean, "
    u"ConvertSettings memo, ConvertedDate datetime, Log memo);"
    u"create index ConversionsByState on Conversions(Converting, CategoryID, ConvertedDate);";

namespace {

// SQLite's own point for an automatic checkpoint.
constexpr int kCheckpointPages = 1000;

// The rows' settings are memos, kept as blobs.
const String kSettingsText = u"cast(ConvertSettings as text)";

} // namespace

const String kTargetElementOfRow = u"substr(" + kSettingsText + u", instr(" + kSettingsText + u", '<TargetFile>'), instr(" +
                                   kSettingsText + u", '</TargetFile>') + 13 - instr(" + kSettingsText +
                                   u", '<TargetFile>'))";

namespace {

// What makes the connected file no task database: SQLite's message when it is
// damaged, not a database, or lacks a table or column of the schema.
std::optional<String> DamageOf(TASQLite3DB& db) {
    try {
        if (const String check = db.QueryValue(u"pragma quick_check(1)"); check != u"ok") return check;
        db.QueryValue(u"select ID, Category, Path, Parent from Categories limit 0");
        db.QueryValue(u"select ID, CategoryID, Converting, ConvertSettings, ConvertedDate, Log from Conversions limit 0");
    } catch (const ESQLiteError& error) {
        const int code = error.ErrorCode() & 0xFF;
        if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB && code != SQLITE_ERROR) throw;
        return error.Message();
    }
    return std::nullopt;
}

void MakeTargetIndex(TASQLite3DB& db) {
    try {
        db.RunStatements(u"create index if not exists ConversionTargets on Conversions(" + kTargetElementOfRow + u")");
    } catch (const Exception&) {
    }
}

} // namespace

void CreateTaskDatabase(const String& path) {
    const std::filesystem::path target(path.ToUtf8());
    std::error_code notAFile;
    const bool empty = std::filesystem::is_regular_file(target) && std::filesystem::file_size(target, notAFile) == 0;
    if (std::filesystem::exists(target) && !empty) return;
    std::filesystem::create_directories(target.parent_path().empty() ? "." : target.parent_path());
    const std::filesystem::path temporary = target.string() + "." + std::to_string(getpid()) + ".new";
    std::filesystem::remove(temporary);
    try {
        TASQLite3DB db;
        db.SetDatabase(String(temporary.string()));
        db.SetConnected(true);
        // Made whole with what the open would otherwise add through synced
        // writes (the log's mode, the targets' index), itself unsynced: a
        // killed process loses nothing it wrote, and the link below shows the
        // file only once it is whole.
        db.RunStatements(u"pragma synchronous=off");
        db.QueryValue(u"pragma journal_mode=wal");
        db.StartTransaction();
        db.RunStatements(kTaskDatabaseSchema);
        // Bound: a statement's text reaches SQLite as UTF-16, where a byte of a name that is no UTF-8 has no form.
        TASQLite3Query insert;
        insert.SetConnection(&db);
        insert.SetSQL(u"insert into Categories(ID, Category, Path, Parent) values(1, '\u9ed8\u8ba4\u5206\u7c7b', ?, -1)");
        insert.Params()[0].SetAsString(DefaultOutputFolder());
        insert.Open();
        insert.Close();
        MakeTargetIndex(db);
        db.CommitTransaction();
        db.SetConnected(false);
    } catch (...) {
        std::filesystem::remove(temporary);
        throw;
    }
    // A link never replaces: when another copy of the program made the file meanwhile, its file stays.
    std::error_code alreadyMade;
    if (empty) std::filesystem::rename(temporary, target, alreadyMade);
    else std::filesystem::create_hard_link(temporary, target, alreadyMade);
    std::filesystem::remove(temporary);
}

std::optional<TDamagedTaskDatabase> OpenTaskDatabase(TASQLite3DB& db, const String& path) {
    CreateTaskDatabase(path);
    db.SetConnected(true);
    const std::optional<String> damage = DamageOf(db);
    if (damage) {
        db.SetConnected(false);
        String copyName;
        if (!MoveDamagedFile(path, &copyName))
            throw EInOutError(*damage + u"\nCannot keep a copy of \"" + path + u"\". " + SysErrorMessage(errno));
        // SQLite would replay them into the fresh file.
        for (const char16_t* log : {u"-wal", u"-journal"}) RenameFile(path + log, copyName + log);
        DeleteFile(path + u"-shm");
        CreateTaskDatabase(path);
        db.SetConnected(true);
        UseWriteAheadLog(db);
        MakeTargetIndex(db);
        return TDamagedTaskDatabase{copyName, *damage};
    }
    UseWriteAheadLog(db);
    MakeTargetIndex(db);
    return std::nullopt;
}

TScopedBusyTimeout::TScopedBusyTimeout(TASQLite3DB& db, int milliseconds) : db_(db), saved_(db.BusyTimeout()) {
    db_.SetBusyTimeout(milliseconds);
}

TScopedBusyTimeout::~TScopedBusyTimeout() { db_.SetBusyTimeout(saved_); }

std::optional<String> TaskDatabaseLockedElsewhere(const String& path) {
    if (!FileExists(path)) return std::nullopt;
    TASQLite3DB probe;
    probe.SetDatabase(path);
    probe.SetMustExist(true);
    probe.SetBusyTimeout(kCommitWaitMs);
    try {
        probe.SetConnected(true);
        probe.QueryValue(u"select count(*) from sqlite_master");
    } catch (const ESQLiteError& error) {
        const int code = error.ErrorCode() & 0xFF;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return error.Message();
    }
    return std::nullopt;
}

void UseWriteAheadLog(TASQLite3DB& db) {
    String mode;
    try {
        mode = db.QueryValue(u"pragma journal_mode=wal");
    } catch (const ESQLiteError&) {
    }
    // Fewer syncs are safe only with the log: a rollback journal keeps its full syncs.
    if (LowerCase(mode) != u"wal") return;
    db.RunStatements(u"pragma synchronous=normal");
    db.CheckpointOnThread(kCheckpointPages);
}

int64_t OtherConnectionsVersion(TASQLite3DB& db) { return StrToInt64(db.QueryValue(u"pragma data_version")); }
