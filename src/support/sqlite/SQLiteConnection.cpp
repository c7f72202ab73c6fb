/*
 * Opens a SQLite database through a driver loaded at run time and runs statements, transactions
 * and single-value queries on it. Connect resolves the path, loads the driver, opens the file and
 * then installs the callbacks; Disconnect closes the attached data sets before CloseDatabase gives
 * up the handle. An exception from OnProgress is parked in progressError_ while SQLite is still
 * running and raised once it has returned, so RaiseProgressError comes before the result code is
 * judged. Otherwise the caller would see a mere interruption instead of the real error.
 */
#include "support/sqlite/SQLiteConnection.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "platform/data/DataSet.h"
#include "platform/data/FieldValue.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Utf8Lossless.h"
#include "support/sqlite/SQLiteCheckpointer.h"
#include "support/sqlite/SQLiteDataset.h"
#include "support/sqlite/SQLiteProfile.h"

namespace {
// LastDelimiter counts from 1 and gives 0 for none, hence dot - 1. The slash is searched too, so
// that a dot in a folder name does not count: "data.d/main" stops at the slash and has no
// extension, "data.d/main.db" stops at its last dot.
bool HasExtension(const String& name) {
    const int dot = LastDelimiter(u"./", name);
    return dot > 0 && name[dot - 1] == u'.';
}

bool IsMemory(const String& name) { return SameText(name, u":memory:"); }

String CurrentDir() {
    std::error_code ec;
    return String(std::filesystem::current_path(ec).string());
}
} // namespace

TASQLite3DB::TASQLite3DB() = default;

TASQLite3DB::~TASQLite3DB() {
    // The loop walks a copy, since a data set that detaches meanwhile erases itself from
    // datasets_.
    for (TSQLite3CustomDataset* dataset : std::vector(datasets_)) dataset->SetConnection(nullptr);
    // With its statements finalized nothing made through this connection keeps
    // it open; there is no one left to tell of a refusal.
    if (db_) CloseDatabase();
}

void TASQLite3DB::SetDatabase(const String& value) {
    database_ = Trim(value);
    if (!database_.IsEmpty() && !IsMemory(database_) && !HasExtension(database_)) database_ += defaultExt_;
}

const String& TASQLite3DB::DefaultExt() {
    if (defaultExt_.IsEmpty()) defaultExt_ = u".sqb";
    return defaultExt_;
}

const String& TASQLite3DB::DriverDLL() {
    if (driverDll_.IsEmpty()) driverDll_ = u"libsqlite3.so.0";
    return driverDll_;
}

// Negative values count as 0. An open connection takes the new value at once, and Step reads it
// for its own deadline.
void TASQLite3DB::SetBusyTimeout(int milliseconds) {
    busyTimeout_ = std::max(0, milliseconds);
    if (db_) driver_->sqlite3_busy_timeout(db_, busyTimeout_);
}

void TASQLite3DB::SetConnected(bool value) {
    if (value && !connected_) Connect();
    else if (!value && connected_) Disconnect();
}

bool TASQLite3DB::LoadDriver() {
    driver_ = TSQLiteDriver::Load(DriverDLL());
    return driver_ != nullptr;
}

// A default folder goes before the name even when the name has a folder part: "/srv" and "a/b.db"
// give "/srv/a/b.db". The slash added here stays in defaultDir_. Without a default folder, a name
// with a slash is used as it is and a bare one is placed in the current folder.
String TASQLite3DB::DatabasePath() {
    if (IsMemory(database_)) return database_;
    if (!defaultDir_.IsEmpty()) {
        if (!defaultDir_.ends_with(u'/')) defaultDir_ += u'/';
        return defaultDir_ + database_;
    }
    if (database_.find(u'/') != String::npos) return database_;
    return CurrentDir() + u"/" + database_;
}

void TASQLite3DB::Connect() {
    if (database_.IsEmpty()) throw ESQLiteError("Missing database property");
    const String path = DatabasePath();
    // This has to come before the open, because sqlite3_open creates a missing file.
    if (mustExist_ && !IsMemory(path)) {
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(std::filesystem::path(path.ToUtf8()), ec);
        if (status.type() != std::filesystem::file_type::regular)
            throw ESQLiteError("Database " + path +
                               (std::filesystem::exists(status) ? " is not a file" : " does not exist"));
    }
    if (!driver_ && !LoadDriver()) throw ESQLiteError("Could not load SQLite library(" + DriverDLL() + ")");
    // Set before the events run: a handler that calls QueryValue or StartTransaction passes
    // through SetConnected(true), which would otherwise enter Connect again. The catch block takes
    // it back.
    connected_ = true;
    version_ = String(driver_->sqlite3_libversion());
    try {
        if (BeforeConnect) BeforeConnect(this);
        const std::string file = IsMemory(path) ? std::string(":memory:") : path.ToUtf8();
        if (driver_->sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
            // SQLite usually hands out a handle even when the open fails, and it must be closed
            // all the same.
            driver_->sqlite3_close(db_);
            db_ = nullptr;
            throw ESQLiteError("Can not open Database " + path);
        }
        driver_->sqlite3_busy_timeout(db_, busyTimeout_);
        if (AfterConnect) AfterConnect(this);
        if (!password_.IsEmpty())
            RunStatements((hexPassword_ ? u"Pragma hexkey=" : u"Pragma key=") + QuotedStr(password_));
        driver_->sqlite3_progress_handler(db_, 5, &TASQLite3DB::ProgressHandler, this);
        driver_->sqlite3_profile(db_, &TASQLite3DB::ProfileCallback, this);
    } catch (...) {
        // Statements an AfterConnect handler prepared are finalized here too. db_ is then cleared
        // even if SQLite refuses to close, so the object is ready for another Connect.
        if (db_) CloseDatabase();
        db_ = nullptr;
        connected_ = false;
        throw;
    }
}

void TASQLite3DB::CheckpointOnThread(int pages) {
    if (!db_) throw ESQLiteError("Not connected");
    // The old checkpointer must go before the new one attaches: its destructor clears the
    // connection's hook, and in a plain assignment it would run last and remove the hook just
    // installed.
    checkpointer_.reset();
    // The thread opens the file later: a relative name must not depend on the folder then current.
    const std::filesystem::path path = std::filesystem::absolute(DatabasePath().ToUtf8());
    checkpointer_ = TWalCheckpointer::Attach(*driver_, db_, path.string(), pages);
}

void TASQLite3DB::Disconnect() {
    // SQLite is still running the statement that raised OnProgress.
    if (inProgressEvent_) throw ESQLiteError("Cannot disconnect while a statement is running");
    if (driver_) {
        if (BeforeDisconnect) BeforeDisconnect(this);
        for (TSQLite3CustomDataset* dataset : std::vector(datasets_)) dataset->Close();
        // A refused close raises while driver_ is still there to supply the error text. connected_
        // and db_ then stay set, though the data sets are already closed and the statements
        // finalized.
        if (const int rc = CloseDatabase(); rc != SQLITE_OK) RaiseLastError(rc);
        driver_.reset();
        if (AfterDisconnect) AfterDisconnect(this);
    }
    connected_ = false;
    inTransaction_ = false;
}

int TASQLite3DB::CloseDatabase() noexcept {
    // The checkpointer goes first, as its destructor still uses the open handle to remove the hook
    // and then waits for its thread.
    checkpointer_.reset();
    // The list is swapped out first, so the loop does not depend on statements_ while Finalize
    // runs. SQLite refuses to close a connection that still has unfinalized statements.
    for (TSQLiteStatement* statement : std::exchange(statements_, {})) statement->Finalize();
    const int rc = driver_->sqlite3_close(db_);
    if (rc == SQLITE_OK) db_ = nullptr;
    return rc;
}

// An exception must not unwind through SQLite: it would leave the connection
// locked. It interrupts the statement and is raised once SQLite has returned.
int TASQLite3DB::ProgressHandler(void* self) {
    auto* db = static_cast<TASQLite3DB*>(self);
    int abort = 0;
    // The former value is kept for nesting: when a handler runs a statement that calls back here,
    // the inner call restores true, and Disconnect stays refused until the outermost handler
    // returns.
    const bool outer = std::exchange(db->inProgressEvent_, true);
    try {
        if (db->OnProgress) db->OnProgress(db, abort);
    } catch (...) {
        db->progressError_ = std::current_exception();
        // A nonzero result makes SQLite interrupt the statement. A handler can ask for the same
        // through abort without raising; the caller then gets the ordinary SQLite error.
        abort = 1;
    }
    db->inProgressEvent_ = outer;
    return abort;
}

void TASQLite3DB::ProfileCallback(void* self, const char* sql, sqlite3_uint64 nanoseconds) {
    sqlite_detail::NotifyProfileListeners(*static_cast<TASQLite3DB*>(self), sql, nanoseconds);
}

void TASQLite3DB::RaiseProgressError() {
    // progressError_ is emptied before the throw, so one failure is raised once and does not
    // surface again at the next statement.
    if (progressError_) std::rethrow_exception(std::exchange(progressError_, nullptr));
}

// Reads the connection's latest error, so it must be called before another SQLite call replaces
// it. The code passed in serves only when the library lacks sqlite3_errcode.
ESQLiteError TASQLite3DB::LastError(int resultCode) const {
    const auto* text = static_cast<const char16_t*>(driver_->sqlite3_errmsg16(db_));
    const int code = driver_->sqlite3_errcode ? driver_->sqlite3_errcode(db_) : resultCode;
    return ESQLiteError(text ? String(text) : String(), code);
}

void TASQLite3DB::RaiseLastError(int resultCode) { throw LastError(resultCode); }

std::int64_t TASQLite3DB::LastInsertRowId() const {
    return db_ ? driver_->sqlite3_last_insert_rowid(db_) : 0;
}

TSQLiteStatement TASQLite3DB::Prepare(const char16_t* sql, const char16_t** tail) {
    if (!db_) throw ESQLiteError("Database is not connected");
    // Room is made before a handle exists, so running out of memory here leaves no statement to
    // finalize.
    statements_.reserve(statements_.size() + 1);
    sqlite3_stmt* stmt = nullptr;
    const void* rest = nullptr;
    const int rc = driver_->sqlite3_prepare16_v2(db_, sql, -1, &stmt, &rest);
    // The handle gets its owner before either check below can raise. Text holding only blanks or a
    // comment is no error: it gives a null handle, which callers must expect.
    TSQLiteStatement statement(*this, stmt);
    RaiseProgressError();
    if (rc != SQLITE_OK) RaiseLastError(rc);
    if (tail) *tail = static_cast<const char16_t*>(rest);
    return statement;
}

// A table locked by a statement of this connection stays locked until that
// statement ends: only a lock of another connection (busy, or a shared cache
// lock, which only the extended code tells apart) is worth waiting for.
bool TASQLite3DB::HeldByOtherConnection(int resultCode) const {
    // The low byte of an extended code is its primary code: SQLITE_LOCKED_SHAREDCACHE is 262, and
    // 262 & 0xFF gives 6, SQLITE_LOCKED.
    const int primary = resultCode & 0xFF;
    if (primary == SQLITE_BUSY) return true;
    return primary == SQLITE_LOCKED && driver_->sqlite3_extended_errcode &&
           driver_->sqlite3_extended_errcode(db_) == SQLITE_LOCKED_SHAREDCACHE;
}

int TASQLite3DB::Step(sqlite3_stmt* stmt, bool restartable) {
    using Clock = std::chrono::steady_clock;
    // With a timeout of 0 the deadline has passed by the first check, so the statement is tried
    // once.
    const auto deadline = Clock::now() + std::chrono::milliseconds(busyTimeout_);
    for (;;) {
        const int rc = driver_->sqlite3_step(stmt);
        RaiseProgressError();
        if (!restartable || !HeldByOtherConnection(rc) || Clock::now() >= deadline) return rc;
        // A reset keeps the bindings but starts again at the first row. Only callers that can bear
        // repeated rows may pass restartable: RunStatements discards them, and QueryBoundValue
        // takes just the first.
        driver_->sqlite3_reset(stmt);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Runs the statements of the text one after another, each prepared only when the one before it is
// done, so a later one can use a table an earlier one created. A failure stops the run but does
// not undo the statements already finished, unless a surrounding transaction is rolled back.
void TASQLite3DB::RunStatements(const String& sql, const std::vector<TField*>* fields) {
    const char16_t* next = sql.c_str();
    while (next && *next) {
        const TSQLiteStatement statement = Prepare(next, &next);
        sqlite3_stmt* stmt = statement.Handle();
        // Blanks or a comment make no statement; next has already moved past them.
        if (!stmt) continue;
        const int count = driver_->sqlite3_bind_parameter_count(stmt);
        for (int i = 1; i <= count; ++i) {
            const char* name = driver_->sqlite3_bind_parameter_name(stmt, i);
            // The name without its first character is a position in fields, counted from 0, while
            // SQLite counts parameters from 1: ":3" binds (*fields)[3] wherever it stands. A
            // nameless "?" is skipped and stays NULL; a name that is no number makes StrToInt
            // raise.
            const String index = name ? String(name + 1) : String();
            if (index.IsEmpty()) continue;
            const int n = StrToInt(index);
            if (!fields || n < 0 || n >= static_cast<int>(fields->size()))
                throw EListError("List index out of bounds (" + index + ")");
            BindField(stmt, i, *(*fields)[n]);
        }
        int rc;
        // The rows are thrown away, but the statement must be stepped to its end to take full
        // effect.
        while ((rc = Step(stmt, true)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) RaiseLastError(rc);
    }
}

void TASQLite3DB::BindField(sqlite3_stmt* stmt, int index, const TField& field) {
    const TSQLiteDriver& d = *driver_;
    // Null is settled before the type is looked at, so a null field of an unsupported type binds
    // without an error.
    if (field.IsNull()) {
        d.sqlite3_bind_null(stmt, index);
        return;
    }
    switch (field.DataType()) {
    case ftString:
    case ftMemo:
    case ftGuid:
    case ftWideString:
    case ftWideMemo: {
        d.BindText(stmt, index, field.AsString());
        break;
    }
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftByte:
    case ftLargeint:
        d.sqlite3_bind_int64(stmt, index, field.AsLargeInt());
        break;
    case ftBoolean:
        d.sqlite3_bind_int(stmt, index, field.AsBoolean() ? 1 : 0);
        break;
    case ftFloat:
    case ftCurrency:
        d.sqlite3_bind_double(stmt, index, field.AsFloat());
        break;
    case ftDate:
    case ftTime:
    case ftDateTime: {
        // Under sdfSQLite the mapper chooses a text format for the field type; any other setting
        // leaves the text to FormatStoredDate.
        const TSpSqliteMapper& mapper = Mapper();
        d.BindText(stmt, index,
                   mapper.SQLiteDateFormat() == sdfSQLite
                       ? FormatDateText(mapper.OutputFormatOf(field.DataType()), mapper.DateSettings(),
                                        field.AsDateTime())
                       : FormatStoredDate(field.AsDateTime(), field.DataType()));
        break;
    }
    case ftBlob:
    case ftGraphic:
    case ftVariant:
    case ftBytes: {
        const std::string bytes = field.AsBytes();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which are gone before the statement is
        // stepped. An empty value still has a non-null pointer and is bound as a blob of length
        // zero, not as NULL.
        d.sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        throw ESQLiteError("Unsupported field type (" + FieldTypeName(field.DataType()) + ") in field " +
                           field.DisplayName());
    }
}

void TASQLite3DB::StartTransaction(const String& kind) {
    const String k = UpperCase(kind.IsEmpty() ? transactionType_ : kind);
    // An unknown kind keeps this plain form, which SQLite treats as deferred.
    const char* statement = "begin transaction";
    if (k == "DEFERRED") statement = "begin deferred transaction";
    else if (k == "IMMEDIATE") statement = "begin immediate transaction";
    else if (k == "EXCLUSIVE") statement = "begin exclusive transaction";
    SetConnected(true);
    RunStatements(statement);
    inTransaction_ = true;
}

void TASQLite3DB::CommitTransaction() {
    SetConnected(true);
    RunStatements(u"commit transaction");
    // Reached only after success: a commit refused because the database is busy leaves the flag
    // set, and the transaction can be committed again.
    inTransaction_ = false;
}

void TASQLite3DB::RollbackTransaction() {
    SetConnected(true);
    // A statement that failed for a full disk (or for memory) may have rolled the transaction back itself.
    if (driver_->sqlite3_get_autocommit(db_) == 0) RunStatements(u"rollback transaction");
    inTransaction_ = false;
}

String TASQLite3DB::QueryValue(const String& sql) {
    SetConnected(true);
    char** table = nullptr;
    int rows = 0, columns = 0;
    char* error = nullptr;
    const int rc = driver_->sqlite3_get_table(db_, sql.ToUtf8().c_str(), &table, &rows, &columns, &error);
    driver_->sqlite3_free(error);
    String result;
    // The table starts with the column names, so the first value of the first row is at index
    // columns: with 2 columns, entries 0 and 1 are names and entry 2 is the value. A null entry is
    // SQL NULL and gives an empty string, as does a query without rows. The text is copied before
    // the table is freed.
    if (table && rows > 0 && columns > 0 && table[columns]) result = FromUtf8Lossless(table[columns]);
    driver_->sqlite3_free_table(table);
    RaiseProgressError();
    if (rc != SQLITE_OK) RaiseLastError(rc);
    return result;
}

String TASQLite3DB::FormatDateText(TOutputDateFormat format, const TFormatSettings& settings, TDateTime value) {
    // The format's enum value is the index, so the order here must follow TOutputDateFormat.
    // Minutes are nn because mm is the month.
    static constexpr const char16_t* patterns[] = {
        u"yyyy-mm-dd",           u"yyyy-mm-dd hh:nn",        u"yyyy-mm-dd hh:nn:ss",
        u"yyyy-mm-dd hh:nn:ss.zzz", u"yyyy-mm-dd'T'hh:nn",   u"yyyy-mm-dd'T'hh:nn:ss",
        u"yyyy-mm-dd'T'hh:nn:ss.zzz", u"hh:nn",             u"hh:nn:ss",
        u"hh:nn:ss.zzz",
    };
    switch (format) {
    case dof11: throw ESQLiteError("Output date format " + OutputDateFormatName(format) + " has no text form");
    // SQLite does the conversion: the value is first written as dof4 text, then bound to a
    // Julianday query, so this format needs a connection and opens one if there is none.
    case dof12: return SQLiteJulianDayText(FormatDateText(dof4, settings, value));
    default: return FormatDateTime(patterns[format], value, settings);
    }
}

// The text is bound, never pasted into the statement.
String TASQLite3DB::QueryBoundValue(const char16_t* sql, const String& text) {
    SetConnected(true);
    const TSQLiteStatement statement = Prepare(sql);
    sqlite3_stmt* stmt = statement.Handle();
    driver_->BindText(stmt, 1, text);
    // Any outcome but a row, an SQL error included, gives an empty string.
    if (Step(stmt, true) != SQLITE_ROW) return String();
    return driver_->ColumnText(stmt, 0);
}

String TASQLite3DB::SQLiteDateText(const String& text) { return QueryBoundValue(u"Select Date(?)", text); }
String TASQLite3DB::SQLiteTimeText(const String& text) { return QueryBoundValue(u"Select Time(?)", text); }
String TASQLite3DB::SQLiteDateTimeText(const String& text) { return QueryBoundValue(u"Select DateTime(?)", text); }
String TASQLite3DB::SQLiteJulianDayText(const String& text) { return QueryBoundValue(u"Select Julianday(?)", text); }

// Splits a declared column type into field type, size and precision: "varchar(20)" gives size 20
// and precision 0, while "decimal(10,2)" and "decimal(10.2)" both give 10 and 2. Only the
// lower-cased word before the parenthesis is mapped to a type; without a closing parenthesis the
// whole text is.
void TASQLite3DB::FieldTypeFromDecl(const String& declaredType, TFieldType& type, int& size, int& precision) {
    precision = 0;
    const auto open = declaredType.find(u'(');
    const auto close = open == String::npos ? String::npos : declaredType.find(u')', open);
    if (close != String::npos) {
        type = Mapper().MapDeclaredType(LowerCase(Trim(declaredType.substr(0, open))));
        const String inner = declaredType.substr(open + 1, close - open - 1);
        auto split = inner.find(u'.');
        if (split == String::npos) split = inner.find(u',');
        // A size that does not read counts as none.
        const bool sized = split == String::npos ? TryStrToInt(inner, size)
                                                 : TryStrToInt(inner.substr(0, split), size) &&
                                                       TryStrToInt(inner.substr(split + 1), precision);
        if (sized && size >= 0 && precision >= 0) {
            // A declared size is ignored for this type: "(20)" still gives 12, as when no size is
            // declared.
            if (type == ftLargeint) size = 12;
            return;
        }
        // A failed attempt may have left numbers behind, as a negative size with a valid precision
        // does; precision is cleared here, and each branch of the switch below sets size anew.
        precision = 0;
    } else {
        type = Mapper().MapDeclaredType(LowerCase(declaredType));
    }
    switch (type) {
    case ftString:
    case ftWideString: size = maxStringSize_; break;
    case ftFloat:
    case ftLargeint: size = 12; break;
    case ftCurrency: size = 10; break;
    case ftDateTime: size = 24; break;
    default: size = 0; break;
    }
}

void TASQLite3DB::AttachDataset(TSQLite3CustomDataset* dataset) {
    // Attaching twice keeps one entry, so closing the connection visits each data set once.
    if (std::find(datasets_.begin(), datasets_.end(), dataset) == datasets_.end()) datasets_.push_back(dataset);
}

void TASQLite3DB::DetachDataset(TSQLite3CustomDataset* dataset) noexcept {
    // Does nothing for a data set that is not in the list.
    std::erase(datasets_, dataset);
}
