/*
 * Checks the connection class against real SQLite libraries and real files: how the file name is
 * resolved, how connecting and disconnecting succeed or fail, how statements, transactions and
 * lock waits behave, and how declared column types become field types. The tests mostly provoke
 * one SQLite or component error, compare its message and code, and then use the connection again
 * to show that it survived. Several open a second connection to the same file to create a lock or
 * to see what was really stored. Time limits in the lock tests are loose on purpose, so that a
 * slow machine does not fail them.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <random>

#include "support/sqlite/SQLiteFixture.h"

namespace {

using ConnectionTest = SQLiteTest;

TEST_F(ConnectionTest, ResolvesTheFileAgainstDefaultDirAndKeepsTheSeparator) {
    const auto folder = TestFolder() / "Config";
    std::filesystem::create_directories(folder);
    { std::ofstream(folder / "av.cfg"); }

    TASQLite3DB db;
    db.SetDefaultExt(u".cfg");
    db.SetDatabase(u"  av  ");
    db.SetDefaultDir(String(folder.string()));
    // With this set, connecting succeeds only if the trimmed name, the extension and the folder
    // combine to the file created above; otherwise it would be reported as missing.
    db.SetMustExist(true);
    db.SetConnected(true);
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(db.Database(), u"av.cfg");
    EXPECT_EQ(db.DefaultDir(), String(folder.string() + "/"));
    db.RunStatements(u"create table t(x)");
    db.SetConnected(false);
    EXPECT_FALSE(db.Connected());
    // The file was created empty, so a size above zero proves that the table went into this file
    // and not into one elsewhere.
    EXPECT_GT(std::filesystem::file_size(folder / "av.cfg"), 0u);
    std::filesystem::remove_all(folder);
}

TEST_F(ConnectionTest, DatabaseNameTakesTheDefaultExtensionOnlyWhenItHasNone) {
    // A dot in a folder name is no extension, so "dir.d/tasks" still gets ".cfg", while "tasks.db"
    // keeps its own. The in-memory name is left as it is in spite of the default extension.
    struct Case {
        const char16_t* ext;
        const char16_t* name;
        const char16_t* expected;
    } cases[] = {
        {u".cfg", u"tasks", u"tasks.cfg"},
        {u".cfg", u"tasks.db", u"tasks.db"},
        {u".cfg", u"dir.d/tasks", u"dir.d/tasks.cfg"},
        {u".cfg", u":MEMORY:", u":MEMORY:"},
        {u"", u"tasks", u"tasks"},
    };
    for (const Case& c : cases) {
        TASQLite3DB db;
        db.SetDefaultExt(c.ext);
        db.SetDatabase(c.name);
        EXPECT_EQ(db.Database(), c.expected) << String(c.name);
    }
    TASQLite3DB db;
    EXPECT_EQ(db.DefaultExt(), u".sqb");
    EXPECT_EQ(db.DriverDLL(), u"libsqlite3.so.0");
}

TEST_F(ConnectionTest, UpperCaseMemoryNameOpensAnInMemoryDatabase) {
    TASQLite3DB db;
    // SQLite itself knows only the lower-case ":memory:" and would take this spelling for a file
    // name. Requiring an existing file makes such a mix-up fail here.
    db.SetMustExist(true);
    db.SetDatabase(u":MEMORY:");
    db.SetConnected(true);
    db.RunStatements(u"create table t(x); insert into t values(42);");
    EXPECT_EQ(db.QueryValue(u"select x from t"), u"42");
}

TEST_F(ConnectionTest, EventsSurroundConnectAndDisconnect) {
    TASQLite3DB db;
    std::vector<String> events;
    // Adds "+" or "-" for what Connected() says at the moment of the event, so the list checks the
    // order and the state together.
    const auto record = [&](const char* name) {
        return [&events, name](TASQLite3DB* sender) { events.push_back(name + String(sender->Connected() ? "+" : "-")); };
    };
    db.BeforeConnect = record("before connect");
    db.AfterConnect = record("after connect");
    db.BeforeDisconnect = record("before disconnect");
    db.AfterDisconnect = record("after disconnect");
    db.SetDatabase(String(DbPath().string()));
    db.SetConnected(true);
    EXPECT_FALSE(db.Version().IsEmpty());
    db.SetConnected(false);
    // All four carry "+": the connection already counts as connected in BeforeConnect and still
    // does in AfterDisconnect. Handlers cannot use Connected() to tell these moments apart.
    EXPECT_EQ(events, (std::vector<String>{u"before connect+", u"after connect+", u"before disconnect+",
                                           u"after disconnect+"}));
}

TEST_F(ConnectionTest, SqlCannotLoadExtensions) {
    auto db = Connect();
    // The message is SQLite's refusal of the SQL function itself, not a complaint about the
    // library named.
    const ESQLiteError e = CatchSQLiteError([&] { db->RunStatements(u"select load_extension('libm.so.6')"); });
    EXPECT_EQ(e.Message(), u"not authorized");
}

TEST_F(ConnectionTest, ConnectFailuresLeaveTheConnectionClosed) {
    TASQLite3DB db;
    // The failures are provoked in turn on one object, each step removing the previous obstacle:
    // no name, no file, a folder in place of the file, no library, and a folder that does not
    // exist.
    EXPECT_EQ(CatchSQLiteError([&] { db.SetConnected(true); }).Message(), u"Missing database property");

    db.SetDatabase(String(DbPath().string()));
    db.SetMustExist(true);
    const ESQLiteError missing = CatchSQLiteError([&] { db.SetConnected(true); });
    EXPECT_EQ(missing.Message(), "Database " + String(DbPath().string()) + " does not exist");
    // SQLite's result codes are not negative; -1 marks an error the component raised by itself.
    EXPECT_EQ(missing.ErrorCode(), -1);
    std::filesystem::create_directories(DbPath());
    EXPECT_EQ(CatchSQLiteError([&] { db.SetConnected(true); }).Message(),
              "Database " + String(DbPath().string()) + " is not a file");
    std::filesystem::remove(DbPath());

    // The file is gone again, so the existence check has to be off for the connect to get as far
    // as loading the library.
    db.SetMustExist(false);
    db.SetDriverDLL(u"libno-such-sqlite.so");
    EXPECT_EQ(CatchSQLiteError([&] { db.SetConnected(true); }).Message(),
              u"Could not load SQLite library(libno-such-sqlite.so)");
    EXPECT_FALSE(db.Connected());

    db.SetDriverDLL(u"libsqlite3.so.0");
    // SQLite creates a missing file but not a missing folder, so here the open itself fails.
    db.SetDatabase(String((TestFolder() / "no-such-folder" / "x.db").string()));
    EXPECT_TRUE(CatchSQLiteError([&] { db.SetConnected(true); }).Message().starts_with(u"Can not open Database "));
    EXPECT_FALSE(db.Connected());
}

TEST_F(ConnectionTest, ConstraintViolationFailsWithoutRetryingAndTheConnectionStaysUsable) {
    auto db = Connect();
    db->RunStatements(u"create table t(id integer primary key, name text not null unique)");
    db->RunStatements(u"insert into t(name) values('a')");
    const auto start = std::chrono::steady_clock::now();
    const ESQLiteError e = CatchSQLiteError([&] { db->RunStatements(u"insert into t(name) values('a')"); });
    // A constraint error cannot go away by waiting, so it must not enter the retries meant for
    // locks.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(e.Message(), u"UNIQUE constraint failed: t.name");
    // Extended result codes keep the primary code in the low byte: a unique violation is 2067, and
    // 2067 & 0xFF is 19, SQLITE_CONSTRAINT. The other masks by 0xFF work the same way.
    EXPECT_EQ(e.ErrorCode() & 0xFF, SQLITE_CONSTRAINT);

    db->RunStatements(u"insert into t(name) values('b')");
    db->SetConnected(false);
    // Read through a new connection, so the value comes from the file: the rejected row left
    // nothing behind and the later one was stored.
    EXPECT_EQ(Connect()->QueryValue(u"select group_concat(name) from t"), u"a,b");
}

TEST_F(ConnectionTest, RunsEveryStatementOfATextAndStopsAtTheFailingOne) {
    auto db = Connect();
    // Line breaks, a comment between statements and trailing blanks must not be taken for
    // statements.
    db->RunStatements(u"create table t(x);\n insert into t values(1); -- first\n insert into t values(2);  ");
    EXPECT_EQ(db->QueryValue(u"select sum(x) from t"), u"3");
    EXPECT_THROW(db->RunStatements(u"insert into t values(3); insert into nowhere values(4); insert into t values(5)"),
                 ESQLiteError);
    // 1 + 2 + 3: outside a transaction the statement before the failing one stays stored, and the
    // one after it never runs.
    EXPECT_EQ(db->QueryValue(u"select sum(x) from t"), u"6");
}

TEST_F(ConnectionTest, QueryValueGivesTheFirstValueOrEmptyAndRaisesWhenTheStatementFails) {
    auto db = Connect();
    db->RunStatements(u"create table t(x, y); insert into t values('\u4e2d\u6587', 2); insert into t values('b', 3)");
    EXPECT_EQ(db->QueryValue(u"select x, y from t order by y"), u"\u4e2d\u6587");
    // No row and a null value both give an empty text, so a caller cannot tell them apart; only a
    // failing statement raises.
    EXPECT_EQ(db->QueryValue(u"select x from t where y > 10"), u"");
    EXPECT_EQ(db->QueryValue(u"select null"), u"");
    const ESQLiteError e = CatchSQLiteError([&] { db->QueryValue(u"select x from nowhere"); });
    EXPECT_EQ(e.Message(), u"no such table: nowhere");
    EXPECT_EQ(e.ErrorCode(), SQLITE_ERROR);
    EXPECT_EQ(db->QueryValue(u"select count(*) from t"), u"2");
}

TEST_F(ConnectionTest, IntegrityCheckOfADamagedDatabaseRaises) {
    const struct {
        const char* damage;
        std::streamoff at;  // where 512 bytes of 0xEE overwrite the file
        // Overwriting from 0 destroys the signature at the start of the file, so SQLite no longer
        // sees a database. Starting at 100 spares the 100-byte file header and hits the schema's
        // page, bytes 100 to 611 of the first 1024.
        int code;
    } cases[] = {
        {"header", 0, SQLITE_NOTADB},
        {"schema page", 100, SQLITE_CORRUPT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        // Each round needs a new file: the last one is damaged, and the page size can be chosen
        // freely only before a database has content.
        std::filesystem::remove(DbPath());
        // The temporary connection is destroyed at the end of this statement, so the file is
        // closed before it is overwritten.
        Connect()->RunStatements(u"pragma page_size=1024; create table t(x); insert into t values(1)");
        {
            std::fstream file(DbPath(), std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(c.at);
            file << std::string(512, '\xEE');
        }
        auto db = Connect();
        const ESQLiteError e = CatchSQLiteError([&] { db->QueryValue(u"pragma integrity_check"); });
        EXPECT_EQ(e.ErrorCode() & 0xFF, c.code) << e.Message();
        EXPECT_FALSE(e.Message().empty());
    }
}

TEST_F(ConnectionTest, TransactionsCommitAndRollBack) {
    auto db = Connect();
    db->RunStatements(u"create table t(x)");
    // Case does not matter, and an unknown word still begins a transaction instead of failing.
    for (const char16_t* kind : {u"", u"deferred", u"immediate", u"EXCLUSIVE", u"whatever"}) {
        db->StartTransaction(kind);
        EXPECT_TRUE(db->InTransaction());
        // SQLite's own view: autocommit is 0 while a transaction is open. It confirms that
        // InTransaction() is not merely a flag.
        EXPECT_EQ(db->Driver().sqlite3_get_autocommit(db->DBHandle()), 0);
        db->RunStatements(u"insert into t values(1)");
        db->RollbackTransaction();
        EXPECT_FALSE(db->InTransaction());
    }
    db->StartTransaction();
    db->RunStatements(u"insert into t values(1)");
    db->CommitTransaction();
    // Five inserts were rolled back and one was committed.
    EXPECT_EQ(db->QueryValue(u"select count(*) from t"), u"1");
}

TEST_F(ConnectionTest, WaitsForAnExclusiveLockOnlyUpToBusyTimeout) {
    auto holder = Connect();
    holder->RunStatements(u"create table t(x)");
    // An exclusive transaction keeps the second connection from writing until it ends.
    holder->StartTransaction(u"exclusive");
    holder->RunStatements(u"insert into t values(1)");

    auto db = Connect();
    db->SetBusyTimeout(300);
    const auto start = std::chrono::steady_clock::now();
    const ESQLiteError e = CatchSQLiteError([&] { db->RunStatements(u"insert into t values(2)"); });
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(e.ErrorCode() & 0xFF, SQLITE_BUSY);
    EXPECT_EQ(e.Message(), u"database is locked");
    // Below the 300 ms timeout to allow for coarse sleeps and clocks. The upper limit only has to
    // show that the wait ends.
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_LT(waited, std::chrono::seconds(3));

    holder->CommitTransaction();
    db->RunStatements(u"insert into t values(2)");
    EXPECT_EQ(db->QueryValue(u"select count(*) from t"), u"2");
}

TEST_F(ConnectionTest, WaitsForATableLockOnlyWhenAnotherConnectionHoldsIt) {
    using std::chrono::steady_clock;
    // Runs a statement that must fail with SQLITE_LOCKED and returns how long the failure took.
    const auto timed = [](TASQLite3DB& db, const char16_t* sql) {
        const auto start = steady_clock::now();
        const ESQLiteError e = CatchSQLiteError([&] { db.RunStatements(sql); });
        EXPECT_EQ(e.ErrorCode() & 0xFF, SQLITE_LOCKED) << e.Message();
        return steady_clock::now() - start;
    };
    {
        auto db = Connect();
        db->RunStatements(u"create table t(x); insert into t values(1), (2)");
        db->SetBusyTimeout(3000);
        const TSQLiteStatement reading = db->Prepare(u"select x from t");
        // One step leaves the select in the middle of its rows, so it keeps the table locked
        // against the drop below.
        ASSERT_EQ(db->Step(reading.Handle(), true), SQLITE_ROW);
        // The lock belongs to this same connection, so waiting could never free it. With a timeout
        // of 3000 ms, an answer within 1000 ms proves that no wait took place.
        EXPECT_LT(timed(*db, u"drop table t"), std::chrono::milliseconds(1000));
    }
    // Connections that share a cache lock single tables among themselves. The reader therefore
    // gets SQLITE_LOCKED instead of SQLITE_BUSY, and here waiting makes sense because the other
    // connection can finish.
    const std::filesystem::path shared = "file:" + DbPath().string() + "?cache=shared";
    auto holder = Connect(shared);
    holder->StartTransaction();
    holder->RunStatements(u"insert into t values(3)");
    auto db = Connect(shared);
    db->SetBusyTimeout(300);
    const auto waited = timed(*db, u"select count(*) from t");
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_LT(waited, std::chrono::seconds(3));
    holder->RollbackTransaction();
    // The holder's third row was rolled back, which leaves the two from the first block.
    EXPECT_EQ(db->QueryValue(u"select count(*) from t"), u"2");
}

TEST_F(ConnectionTest, EndingTheConnectionFinalizesTheStatementsStillAlive) {
    // Keeps the library loaded: a connection left open would still hold the file.
    auto keeper = Connect();
    keeper->RunStatements(u"create table t(x); insert into t values(1), (2)");
    // Without a wait, a lock left by the ended connection fails the exclusive transaction below at
    // once.
    keeper->SetBusyTimeout(0);
    // Both ways a connection can end: disconnecting the object and destroying it.
    const std::function<void(std::unique_ptr<TASQLite3DB>&)> ends[] = {
        [](auto& db) { db->SetConnected(false); },
        [](auto& db) { db.reset(); },
    };
    for (const auto& end : ends) {
        auto db = Connect();
        std::optional<TSQLiteStatement> reading(db->Prepare(u"select x from t"));
        // A select in progress holds a read lock on the file, which goes only when the statement
        // is finalized or reset.
        ASSERT_EQ(db->Step(reading->Handle(), true), SQLITE_ROW);
        end(db);
        // Works only if the ended connection has really let go of the file.
        keeper->StartTransaction(u"exclusive");
        keeper->RollbackTransaction();
        // The statement object outlives its connection and has to know it: asking for the handle
        // raises instead of returning a finalized one.
        EXPECT_EQ(CatchSQLiteError([&] { reading->Handle(); }).Message(), u"Statement's connection is closed");
        // Destroying the statement must work too, although its connection has already finalized it
        // and may itself be gone.
        reading.reset();
    }
}

TEST_F(ConnectionTest, DisconnectRefusedBySQLiteIsReportedAndKeepsTheConnection) {
    auto db = Connect();
    sqlite3_stmt* outside = nullptr;
    // Prepared straight through the driver, so the connection does not know of this statement and
    // cannot finalize it when disconnecting. SQLite then refuses to close.
    ASSERT_EQ(db->Driver().sqlite3_prepare_v2(db->DBHandle(), "select 1", -1, &outside, nullptr), SQLITE_OK);
    const ESQLiteError e = CatchSQLiteError([&] { db->SetConnected(false); });
    EXPECT_EQ(e.ErrorCode(), SQLITE_BUSY);
    EXPECT_EQ(e.Message(), u"unable to close due to unfinalized statements or unfinished backups");
    ASSERT_TRUE(db->Connected());
    EXPECT_EQ(db->QueryValue(u"select 2"), u"2");
    // Whoever prepared the statement has to finalize it; after that the same disconnect succeeds.
    db->Driver().sqlite3_finalize(outside);
    db->SetConnected(false);
    EXPECT_FALSE(db->Connected());
}

TEST_F(ConnectionTest, RandomBytesAreNotADatabase) {
    {
        // The fixed seed gives the same file on each run.
        std::mt19937 random(7);
        std::ofstream out(DbPath(), std::ios::binary);
        for (int i = 0; i < 64 * 1024; ++i) out.put(static_cast<char>(random()));
    }
    // Connecting succeeds even with such a file: SQLite first reads it when a statement needs it,
    // so the error belongs to the statement below.
    auto db = Connect();
    const ESQLiteError e = CatchSQLiteError([&] { db->RunStatements(u"select * from sqlite_master"); });
    EXPECT_EQ(e.ErrorCode(), SQLITE_NOTADB);
    EXPECT_EQ(e.Message(), u"file is not a database");
}

TEST_F(ConnectionTest, TruncatedFileReportsCorruption) {
    {
        auto db = Connect();
        // 3000 rows of 100 bytes on pages of 1024 take several hundred pages, so halving the file
        // cuts away many that the table and its index need.
        db->RunStatements(u"pragma page_size=1024; create table t(x); create index tx on t(x);"
                          u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                          u"insert into t select randomblob(100) from n");
    }
    std::filesystem::resize_file(DbPath(), std::filesystem::file_size(DbPath()) / 2);
    auto db = Connect();
    const ESQLiteError e = CatchSQLiteError([&] { db->RunStatements(u"select count(*) from t where x > x'00'"); });
    EXPECT_EQ(e.ErrorCode() & 0xFF, SQLITE_CORRUPT) << e.Message();
}

TEST_F(ConnectionTest, LibraryLackingErrcodeAndExtensionLoadingWorks) {
    TASQLite3DB db;
    db.SetDriverDLL(SQLITE_SHIM_OPTIONAL);
    db.SetDatabase(String(DbPath().string()));
    db.SetConnected(true);
    db.RunStatements(u"create table t(id integer primary key)");
    db.RunStatements(u"insert into t values(1)");
    const ESQLiteError e = CatchSQLiteError([&] { db.RunStatements(u"insert into t values(1)"); });
    EXPECT_EQ(e.Message(), u"UNIQUE constraint failed: t.id");
    // Compared without the mask: with this library the error carries just the primary code.
    EXPECT_EQ(e.ErrorCode(), SQLITE_CONSTRAINT);
    EXPECT_EQ(db.QueryValue(u"select count(*) from t"), u"1");
}

// The library is mapped and relocated once: a connection made after the last
// one closed (the task database is made through one and opened through
// another) finds it loaded.
TEST_F(ConnectionTest, TheLibraryStaysLoadedWhenTheLastConnectionCloses) {
    {
        TASQLite3DB db;
        db.SetDriverDLL(SQLITE_SHIM_OPTIONAL);
        db.SetDatabase(String(DbPath().string()));
        db.SetConnected(true);
        db.SetConnected(false);
    }
    // RTLD_NOLOAD loads nothing: it gives a handle only if the library is already in the process.
    void* loaded = dlopen(SQLITE_SHIM_OPTIONAL, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(loaded, nullptr);
    // A successful dlopen adds a reference even with RTLD_NOLOAD, so it has to be given back.
    if (loaded) dlclose(loaded);
}

TEST_F(ConnectionTest, LibraryLackingProfileIsRefusedByName) {
    TASQLite3DB db;
    db.SetDriverDLL(SQLITE_SHIM_REQUIRED);
    db.SetDatabase(String(DbPath().string()));
    // A function the component cannot do without is missed while connecting, before any statement
    // could need it.
    EXPECT_EQ(CatchSQLiteError([&] { db.SetConnected(true); }).Message(), u"DLL::SQlite3Profile not found");
    EXPECT_FALSE(db.Connected());
}

TEST_F(ConnectionTest, ProgressEventCanInterruptAStatement) {
    auto db = Connect();
    int calls = 0;
    // The first ten calls leave abort at 0; the eleventh sets it to 1 and SQLite interrupts the
    // statement.
    db->OnProgress = [&](TASQLite3DB*, int& abort) { abort = ++calls > 10; };
    const ESQLiteError e = CatchSQLiteError([&] {
        db->RunStatements(u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
                          u"select count(*) from n");
    });
    EXPECT_EQ(e.ErrorCode(), SQLITE_INTERRUPT);
}

TEST_F(ConnectionTest, ExceptionFromTheProgressEventEndsTheStatementAndLeavesTheConnectionUsable) {
    auto db = Connect();
    db->RunStatements(u"create table t(x)");
    // Thrown inside a callback that SQLite makes in the middle of a step. Were it to unwind
    // through SQLite's own frames, the connection's mutex would stay locked, which the second
    // thread below would run into.
    db->OnProgress = [](TASQLite3DB*, int&) { throw Exception("stop here"); };
    // The handler's exception must arrive with its own message, not turned into an SQLite error,
    // so this catches the general type.
    try {
        db->RunStatements(u"insert into t with recursive n(i) as (select 1 union all select i + 1 from n "
                          u"where i < 100000) select i from n");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"stop here");
    }
    // Otherwise the statements that follow could be ended by the handler too.
    db->OnProgress = nullptr;
    // SQLite released the connection: another thread can use it.
    auto other = std::async(std::launch::async, [&] { return db->QueryValue(u"select 7"); });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(other.get(), u"7");
    db->StartTransaction();
    db->RunStatements(u"insert into t values(1)");
    db->CommitTransaction();
    // Only the later insert counts: the interrupted one was undone as a whole.
    EXPECT_EQ(db->QueryValue(u"select count(*) from t"), u"1");
}

TEST_F(ConnectionTest, ProgressEventCannotDisconnectTheRunningStatement) {
    auto db = Connect();
    bool disconnected = false;
    db->OnProgress = [&](TASQLite3DB* sender, int&) {
        sender->OnProgress = nullptr;
        sender->SetConnected(false);
        // Reached only if the disconnect returned normally, so the flag staying false shows that
        // it raised inside the handler.
        disconnected = true;
    };
    const ESQLiteError e = CatchSQLiteError([&] {
        db->RunStatements(u"create table t as with recursive n(i) as (select 1 union all select i + 1 from n "
                          u"where i < 1000) select i from n");
    });
    EXPECT_EQ(e.Message(), u"Cannot disconnect while a statement is running");
    EXPECT_FALSE(disconnected);
    ASSERT_TRUE(db->Connected());
    // The interrupted "create table" left no entry in the schema.
    EXPECT_EQ(db->QueryValue(u"select count(*) from sqlite_master"), u"0");
    db->SetConnected(false);
    EXPECT_FALSE(db->Connected());
}

TEST_F(ConnectionTest, DeclaredTypesMapToFieldTypes) {
    TSpSqliteMapper mapper;
    // The false in the last entry switches that mapping off: "real" is then treated like an
    // unknown type and becomes a wide text.
    mapper.Mappings() = {{u"Boolean", ftBoolean}, {u"integer", ftInteger}, {u"varchar", ftWideString},
                         {u"datetime", ftDateTime}, {u"blob", ftBlob}, {u"memo", ftBlob}, {u"real", ftFloat, false}};
    TASQLite3DB db;
    db.SetMapper(&mapper);
    // A type without a mapping becomes a wide text, with the size from the declaration or 8192 if
    // there is none. "decimal(10,2)" gives 10 and 2, and "numeric(8.3)" accepts the dot as a
    // separator. Types such as boolean and integer have no size.
    struct Case {
        const char16_t* decl;
        TFieldType type;
        int size, precision;
    } cases[] = {
        {u"varchar(255)", ftWideString, 255, 0}, {u"decimal(10,2)", ftWideString, 10, 2},
        {u"numeric(8.3)", ftWideString, 8, 3},   {u"nothing", ftWideString, 8192, 0},
        {u"BOOLEAN", ftBoolean, 0, 0},           {u"DateTime", ftDateTime, 24, 0},
        {u"real", ftWideString, 8192, 0},        {u"integer", ftInteger, 0, 0},
        // Sizes that do not read count as none.
        {u"numeric(10,)", ftWideString, 8192, 0}, {u"varchar(1e3)", ftWideString, 8192, 0},
        {u"decimal(1.5,2)", ftWideString, 8192, 0}, {u"varchar(-4)", ftWideString, 8192, 0},
        {u"integer(x)", ftInteger, 0, 0},
    };
    for (const Case& c : cases) {
        TFieldType type = ftUnknown;
        // Starts at -1, a value no case expects, so a size or precision left unset is noticed.
        int size = -1, precision = -1;
        db.FieldTypeFromDecl(c.decl, type, size, precision);
        EXPECT_EQ(type, c.type) << String(c.decl);
        EXPECT_EQ(size, c.size) << String(c.decl);
        EXPECT_EQ(precision, c.precision) << String(c.decl);
    }
    // The encoding alone decides between wide and narrow text for the same mapping.
    mapper.SetEncoding(emAnsi);
    EXPECT_EQ(mapper.MapDeclaredType(u"varchar"), ftString);
}

} // namespace
