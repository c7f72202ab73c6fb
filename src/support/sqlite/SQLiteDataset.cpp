/*
 * Opening prepares the statement text, rebuilds the field definitions from its columns, binds the
 * parameters and steps through the rows, handing each to a taker that stores it or passes it on.
 * Preparing comes first because binding and stepping rely on the parameter list, the field
 * definitions and the rowid column it leaves in the object. A table builds its own select, with
 * the rowid as a hidden extra column, and later updates or deletes a row by that rowid. When a
 * table follows a master, the master's values become its filter and so part of the next select.
 */
#include "support/sqlite/SQLiteDataset.h"

#include "platform/data/FieldValue.h"
#include "platform/rtl/AppServices.h"
#include "platform/rtl/Conversions.h"

namespace {
// In brackets, which name only columns (a double-quoted name that matches none
// would be taken for a text); a name holding "]" in double quotes.
String QuoteIdentifier(const String& name) {
    return name.find(u']') == String::npos ? u"[" + name + u"]" : AnsiQuotedStr(name, u'"');
}

// Runs an update or delete of one row by rowid; the row is gone when another
// writer removed it.
void WriteRow(TASQLite3DB& db, const String& sql, const std::vector<TField*>* fields = nullptr) {
    db.RunStatements(sql, fields);
    // The count belongs to the last insert, update or delete on this connection, so nothing else
    // may run in between. A row rewritten with equal values still counts as 1; 0 means no row has
    // that rowid.
    if (db.Driver().sqlite3_changes(db.DBHandle()) == 0)
        throw ESQLiteError("Record not found or changed by another user");
}
} // namespace

TSQLite3CustomDataset::~TSQLite3CustomDataset() {
    SetConnection(nullptr);
    // SetConnection returns at once when there is no connection, so the blob streams are cut loose
    // here as well.
    InternalClose();
}

void TSQLite3CustomDataset::InternalClose() {
    // The streams belong to the callers of CreateBlobStream and may outlive the open data set, so
    // they are detached, not destroyed.
    for (TSQLiteBlobStream* stream : blobStreams_) stream->Detach();
    blobStreams_.clear();
}

std::unique_ptr<TSQLiteBlobStream> TSQLite3CustomDataset::CreateBlobStream(TField& field, TBlobStreamMode mode) {
    if (&field.DataSet() != this) throw EDatabaseError("Field '" + field.DisplayName() + "' not found");
    return std::make_unique<TSQLiteBlobStream>(*this, field, mode);
}

void TSQLite3CustomDataset::SetConnection(TASQLite3DB* value) {
    if (value == connection_) return;
    // Closing comes before the switch, so that rows read through the old connection are not kept
    // under the new one. Setting the same connection again leaves the data set open.
    Close();
    if (connection_) connection_->DetachDataset(this);
    connection_ = value;
    if (connection_) connection_->AttachDataset(this);
}

TASQLite3DB& TSQLite3CustomDataset::Database() const {
    if (!connection_ || !connection_->Connected()) throw ESQLiteError("Database is not connected");
    return *connection_;
}

TSQLiteStatement TSQLite3CustomDataset::PrepareStatement() {
    TASQLite3DB& db = Database();
    const TSQLiteDriver& d = db.Driver();
    const String text = StatementText();
    // No tail is asked for, so only the first statement of the text is used.
    TSQLiteStatement statement = db.Prepare(text.c_str());
    sqlite3_stmt* stmt = statement.Handle();
    if (!stmt) throw ESQLiteError("no query specified");

    const int paramCount = d.sqlite3_bind_parameter_count(stmt);
    // Only the number is compared, so values given before opening survive when the same text is
    // prepared again. A new text with as many parameters would keep the old names, which is why
    // SetSQL clears the list first.
    if (paramCount != params_.Count()) {
        params_.Clear();
        for (int i = 1; i <= paramCount; ++i) {
            const char* name = d.sqlite3_bind_parameter_name(stmt, i);
            // SQLite gives the name with its prefix character, which is skipped: ":id" becomes
            // "id". A plain "?" has no name and gets an empty one.
            params_.Add(name ? String(name + 1) : String());
        }
    }

    rowidColumn_ = -1;
    TFieldDefs& defs = FieldDefs();
    defs.Clear();
    const int columns = d.sqlite3_column_count(stmt);
    for (int j = 0; j < columns; ++j) {
        const auto* rawName = static_cast<const char16_t*>(d.sqlite3_column_name16(stmt, j));
        String name = rawName ? String(rawName) : String();
        if (SameText(name, u"_sqlite_rowid")) {
            // The rowid is kept out of the fields, so behind this column a field's index is one
            // less than its column's.
            rowidColumn_ = j;
            continue;
        }
        // Field names must differ, so repeated column names are numbered: "a", "a", "a" become
        // "a", "a_1", "a_2".
        if (defs.IndexOf(name) >= 0) {
            int n = 1;
            while (defs.IndexOf(name + "_" + IntToStr(n)) >= 0) ++n;
            name += "_" + IntToStr(n);
        }
        const auto* decl = static_cast<const char16_t*>(d.sqlite3_column_decltype16(stmt, j));
        TFieldDef def{name};
        // A column computed by an expression has no declared type and is treated as a string.
        db.FieldTypeFromDecl(decl ? String(decl) : String(u"string"), def.DataType, def.Size, def.Precision);
        defs.Add(std::move(def));
    }
    return statement;
}

void TSQLite3CustomDataset::InternalOpen() {
    FetchRows([this](std::int64_t rowId, std::vector<Variant>& values) { AddRow(rowId, std::move(values)); });
}

void TSQLite3CustomDataset::ReadRows(const std::function<void(std::vector<Variant>& values)>& take) {
    Close();
    // The rows go straight to the caller and the row ids are dropped; nothing is added to the data
    // set.
    FetchRows([&take](std::int64_t, std::vector<Variant>& values) { take(values); });
}

void TSQLite3CustomDataset::FetchRows(const TRowTaker& take) {
    TASQLite3DB& db = Database();
    TSQLiteStatement statement = PrepareStatement();
    sqlite3_stmt* stmt = statement.Handle();
    BindParams(stmt);
    if (!sqlCursor_) {
        StepRows(db, stmt, take);
        return statement.Close();
    }
    IAppServices& services = AppServices();
    const TCursor previous = services.ScreenCursor();
    services.SetScreenCursor(crSQLWait);
    const auto restore = [&] {
        // When the earlier cursor was already the wait cursor, putting it back would leave the
        // screen waiting, so the default cursor is shown instead.
        services.SetScreenCursor(previous);
        if (services.ScreenCursor() == crSQLWait) services.SetScreenCursor(crDefault);
    };
    try {
        StepRows(db, stmt, take);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    statement.Close();
}

void TSQLite3CustomDataset::StepRows(TASQLite3DB& db, sqlite3_stmt* stmt, const TRowTaker& take) {
    const int columns = db.Driver().sqlite3_column_count(stmt);
    std::vector<TFieldType> types;
    // The rowid column takes no field definition. With columns a, _sqlite_rowid, b the types are
    // those of field 0, unknown, and field 1.
    for (int j = 0, field = 0; j < columns; ++j)
        types.push_back(j == rowidColumn_ ? ftUnknown : FieldDefs()[field++].DataType);
    bool first = true;
    int rc;
    // Only the first step may be retried on a busy database. Once a row has been handed out,
    // starting over would deliver it twice.
    while ((rc = db.Step(stmt, first)) == SQLITE_ROW) {
        first = false;
        // Stays -1 when the statement has no _sqlite_rowid column.
        std::int64_t rowId = -1;
        std::vector<Variant> values;
        values.reserve(FieldDefs().Count());
        for (int j = 0; j < columns; ++j) {
            if (j == rowidColumn_) rowId = db.Driver().sqlite3_column_int64(stmt, j);
            else values.push_back(ReadColumn(stmt, j, types[j]));
        }
        // The vector is made anew for each row, so the taker may move the values out of it.
        take(rowId, values);
    }
    // Rows taken before the failure stay with the taker; the exception is the only sign that the
    // result is incomplete.
    if (rc != SQLITE_DONE) throw db.LastError(rc);
}

// Every value reaches SQLite as its text, a date in its stored form and a
// number in the invariant form (a decimal comma would make it a word). Bytes
// stay a blob: a text could not hold every byte.
void TSQLite3CustomDataset::BindParams(sqlite3_stmt* stmt) const {
    const TSQLiteDriver& d = Database().Driver();
    for (int i = 0; i < params_.Count(); ++i) {
        const Variant& value = params_[i].Value();
        const int index = i + 1;
        switch (ValueKind(value)) {
        // A parameter left unbound in a freshly prepared statement is NULL to SQLite.
        case TValueKind::Null: break;
        case TValueKind::Bytes: {
            const std::string bytes = ValueToBytes(value);
            // SQLite must take its own copy, since the local bytes are gone before the statement
            // is stepped.
            d.sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            d.BindText(stmt, index,
                       ValueKind(value) == TValueKind::Float
                           ? FloatToStr(ValueToFloat(value), TFormatSettings::Invariant())
                           : ValueToString(value));
            break;
        }
        }
    }
}

Variant TSQLite3CustomDataset::ReadColumn(sqlite3_stmt* stmt, int column, TFieldType type) const {
    const TSQLiteDriver& d = Database().Driver();
    // An empty text or blob is no value.
    if (d.sqlite3_column_type(stmt, column) == SQLITE_NULL || d.sqlite3_column_bytes(stmt, column) == 0)
        return Null();
    switch (type) {
    case ftString:
    case ftMemo:
    case ftGuid:
    case ftWideString:
    case ftWideMemo: return d.ColumnText(stmt, column);
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftByte:
    case ftLargeint: {
        // Declared widths do not limit what SQLite stores.
        const std::int64_t value = d.sqlite3_column_int64(stmt, column);
        // A value that fits 32 bits is returned as such, a larger one keeps 64: in an integer
        // column 5 gives a 32-bit value and 3000000000 a 64-bit one. A large-integer field gets 64
        // bits whatever the value.
        return value == static_cast<std::int32_t>(value) && type != ftLargeint ? Variant(static_cast<std::int32_t>(value))
                                                                                : Variant(value);
    }
    case ftBoolean: {
        // A Boolean bound as a parameter arrives as its text ("True", "False").
        bool flag = false;
        // Read as a number, the text "True" would give 0 and so false. A text that is no Boolean
        // falls through to the numeric reading.
        if (d.sqlite3_column_type(stmt, column) == SQLITE_TEXT && TryStrToBool(d.ColumnText(stmt, column), flag))
            return Variant(flag);
        return Variant(d.sqlite3_column_int(stmt, column) != 0);
    }
    case ftFloat:
    case ftCurrency: return Variant(d.sqlite3_column_double(stmt, column));
    case ftDate:
    case ftTime:
    case ftDateTime: {
        String text = d.ColumnText(stmt, column);
        TASQLite3DB& db = Database();
        // SQLite's own functions read the texts of every output format. What
        // they give is in the fixed form, whatever the locale's patterns.
        if (db.Mapper().SQLiteDateFormat() == sdfSQLite)
            text = type == ftDate   ? db.SQLiteDateText(text)
                   : type == ftTime ? db.SQLiteTimeText(text)
                                    : db.SQLiteDateTimeText(text);
        return DateTimeValue(ParseStoredDate(text));
    }
    case ftBlob:
    case ftGraphic:
    case ftVariant:
    case ftBytes: {
        // The blob is fetched before its length, the order in which SQLite guarantees that the two
        // match.
        const auto* data = static_cast<const char*>(d.sqlite3_column_blob(stmt, column));
        return BytesValue(std::string(data ? data : "", static_cast<size_t>(d.sqlite3_column_bytes(stmt, column))));
    }
    default: return Null();
    }
}

// Turns each kind of change in the master into a refresh of the table's restriction. Frequent
// events cost little, because SetMasterValues leaves the filter alone when the condition comes out
// the same.
class TASQLite3Table::TMasterDataLink : public TDataLink {
public:
    explicit TMasterDataLink(TASQLite3Table& table) : table_(table) {}

protected:
    void ActiveChanged() override { table_.ApplyMasterValues(); }
    void DataSetScrolled() override { table_.ApplyMasterValues(); }
    void DataSetChanged() override { table_.ApplyMasterValues(); }
    void RecordChanged(TField*) override { table_.ApplyMasterValues(); }

private:
    TASQLite3Table& table_;
};

TASQLite3Table::TASQLite3Table()
    : TSQLite3CustomDataset(true, 1000), masterLink_(std::make_unique<TMasterDataLink>(*this)) {}

// The link calls back into the table and uses masterFields_, which is declared after it and would
// otherwise be destroyed first.
TASQLite3Table::~TASQLite3Table() { masterLink_.reset(); }

void TASQLite3Query::SetSQL(const String& value) {
    Close();
    Params().Clear();
    sql_ = value;
    // The statement is dropped again; preparing it fills the parameters and fields. When
    // connected, a faulty or blank text therefore raises here, after it has been stored.
    if (Connection() && Connection()->Connected()) PrepareStatement().Close();
}

String TASQLite3Query::StatementText() {
    if (Trim(sql_).IsEmpty()) throw ESQLiteError("no query specified");
    return sql_;
}

void TASQLite3Table::SetTableName(const String& value) {
    Close();
    tableName_ = value;
    if (Connection() && Connection()->Connected()) PrepareStatement().Close();
}

void TASQLite3Table::SetOrderBy(const String& value) {
    if (value == orderBy_) return;
    Close();
    orderBy_ = value;
}

String TASQLite3Table::StatementText() {
    if (tableName_.IsEmpty()) throw ESQLiteError("no table specified");
    // The master's current values are taken before the filter is read, so the select matches the
    // row the master stands on now.
    if (masterLink_->Active() && !masterFields_.IsEmpty()) SetMasterValues(MasterValues());
    // PrepareStatement recognises the alias and keeps the column out of the fields. A table
    // created WITHOUT ROWID has no such column, and preparing fails.
    String text = "select *, rowid as _sqlite_rowid from " + tableName_;
    if (!Filter().IsEmpty()) text += "\n where " + Filter();
    if (!orderBy_.IsEmpty()) text += "\n order by " + orderBy_;
    // SQLite accepts an offset only behind a limit, so RecordOffset has no effect while
    // RecordLimit is 0.
    if (RecordLimit() != 0) {
        text += "\n limit " + IntToStr(RecordLimit());
        if (RecordOffset() != 0) text += "\n offset " + IntToStr(RecordOffset());
    }
    return text;
}

void TASQLite3Table::SetMasterValues(std::vector<std::pair<String, Variant>> values) {
    String condition;
    for (const auto& [name, value] : values) {
        if (!condition.IsEmpty()) condition += " AND ";
        condition += QuoteIdentifier(name);
        // In SQL "= null" is true for no row, so a null value needs its own test: two null values
        // for a and b give "[a] is null AND [b] is null".
        condition += ValueKind(value) == TValueKind::Null ? String(u" is null") : "=" + SqlLiteral(value);
    }
    masterValues_ = std::move(values);
    // The condition replaces whatever filter was set before, and an empty list of values removes
    // it.
    if (condition != Filter()) SetFilter(condition);
}

TDataSource* TASQLite3Table::MasterSource() const noexcept { return masterLink_->DataSource(); }

void TASQLite3Table::SetMasterSource(TDataSource* value) {
    if (value == MasterSource()) return;
    masterLink_->SetDataSource(value);
    // ApplyMasterValues does nothing without an active master, so the old restriction has to be
    // cleared here.
    if (!value) SetMasterValues({});
}

void TASQLite3Table::SetMasterFields(const String& value) {
    if (value == masterFields_) return;
    masterFields_ = value;
    if (masterFields_.IsEmpty()) SetMasterValues({});
    else ApplyMasterValues();
}

std::vector<std::pair<String, Variant>> TASQLite3Table::MasterValues() const {
    std::vector<std::pair<String, Variant>> values;
    const TDataSet* master = masterLink_->DataSet();
    if (!master || !master->Active()) return values;
    // Blanks and empty parts are dropped: "a; b;" yields a from 0 to 1, b from 2 to 4, and an
    // empty last part at 5 that is skipped.
    for (size_t start = 0; start <= masterFields_.size();) {
        size_t end = masterFields_.find(u';', start);
        if (end == String::npos) end = masterFields_.size();
        const String name = Trim(masterFields_.substr(start, end - start));
        if (!name.IsEmpty()) values.emplace_back(name, master->FieldByName(name).Value());
        start = end + 1;
    }
    return values;
}

void TASQLite3Table::ApplyMasterValues() {
    // A master that is closed leaves the last restriction and the values for new rows in place.
    if (masterLink_->Active() && !masterFields_.IsEmpty()) SetMasterValues(MasterValues());
}

void TASQLite3Table::DataEvent(TDataEvent event, TField* field) {
    TSQLite3CustomDataset::DataEvent(event, field);
    if (event != TDataEvent::deDataSetChange || !reopenPending_) return;
    // Cleared before reopening, since closing and opening can raise this event again and would
    // otherwise recurse.
    reopenPending_ = false;
    Close();
    Open();
}

void TASQLite3Table::DoNewRecord() {
    // The stored values are used, so values given directly through SetMasterValues also reach new
    // rows. Names without a field here are passed over.
    for (const auto& [name, value] : masterValues_)
        if (TField* field = FindField(name)) field->SetValue(value);
}

template <class Work>
void TASQLite3Table::WriteInTransaction(const String& kind, Work&& work) {
    TASQLite3DB& db = Database();
    // Inside a transaction the caller began, the write joins it.
    if (!AutoCommit() || db.Driver().sqlite3_get_autocommit(db.DBHandle()) == 0) {
        work(db);
        return;
    }
    db.StartTransaction(kind);
    try {
        work(db);
        // A commit that fails is also rolled back, so that the connection is not left inside the
        // transaction.
        db.CommitTransaction();
    } catch (...) {
        try {
            db.RollbackTransaction();
        } catch (const Exception&) {
            // the first failure is the one to report
        }
        throw;
    }
}

void TASQLite3Table::InternalPost(TDataRow& row, bool inserting) {
    if (ReadOnly()) throw ESQLiteError("Cannot post into a read-only dataset");
    const std::vector<TField*> fields = FieldList();
    // RunStatements binds ":n" to element n of the field list, so the parameter is named after the
    // field's index: the field at index 3 becomes ":3".
    const auto param = [](const TField* field) { return ":" + IntToStr(field->Index()); };
    WriteInTransaction(u"DEFAULT", [&](TASQLite3DB& db) {
        if (!inserting) {
            String sql = "update " + tableName_ + " set ";
            for (size_t i = 0; i < fields.size(); ++i) {
                if (i > 0) sql += ",";
                sql += QuoteIdentifier(fields[i]->FieldName()) + "=" + param(fields[i]);
            }
            sql += " where rowid=" + IntToStr(row.RowId);
            WriteRow(db, sql, &fields);
            return;
        }
        // The automatic key is supported only for an integer first field. Fields id, name, size
        // then insert the values (null,:1,:2), and SQLite assigns the id.
        const bool autoKey = primaryAutoInc_ && !fields.empty() &&
                             (fields[0]->DataType() == ftInteger || fields[0]->DataType() == ftLargeint);
        String names, values;
        for (const TField* field : fields) {
            if (!names.IsEmpty()) {
                names += ",";
                values += ",";
            }
            names += QuoteIdentifier(field->FieldName());
            values += autoKey && field == fields[0] ? String(u"null") : param(field);
        }
        db.RunStatements("insert into " + tableName_ + " (" + names + ") values (" + values + ")", &fields);
        // Read right after the insert, before another insert on this connection can change it.
        // Later updates and deletes find the row by this id.
        row.RowId = db.LastInsertRowId();
        // An integer primary key is the rowid itself, so the assigned key can be shown without
        // reading the row again.
        if (autoKey) row.Values[0] = Variant(row.RowId);
    });
    // Compares the written row with the master's live values. A row that no longer matches is
    // removed by a reopen, put off until DataEvent because the post is still under way.
    for (const auto& [name, value] : MasterValues())
        if (const TField* field = FindField(name); field && !FieldValuesMatch(row.Values[field->Index()], value, false))
            reopenPending_ = true;
}

void TASQLite3Table::InternalDelete(const TDataRow& row) {
    if (ReadOnly()) throw ESQLiteError("Cannot delete from a read-only dataset");
    WriteInTransaction(TransactionType(), [&](TASQLite3DB& db) {
        // If no row was deleted, WriteRow raises and a transaction begun for this delete is rolled
        // back.
        WriteRow(db, "delete from " + tableName_ + " where rowid=" + IntToStr(row.RowId));
    });
}
