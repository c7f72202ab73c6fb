/*
 * Checks the query and table data sets over one small table: how result columns become fields, how
 * parameters and field values travel to SQLite and back, and how edits are written. The fixture
 * connects, fills three rows and attaches both data sets to the same connection. A test typically
 * sets a text or table name, opens, moves, edits and posts, then verifies the stored result with
 * QueryValue, which goes past the rows the data set holds in memory. Failure cases also check that
 * no transaction stays open and that the data set keeps a usable state. The last tests damage the
 * file or end the connection under the data sets.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "platform/data/FieldValue.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf8Lossless.h"
#include "support/sqlite/SQLiteDataset.h"
#include "support/sqlite/SQLiteFixture.h"
#include "support/xml/XmlDom.h"
#include "FreshTestFolder.h"

namespace {

// The cast to unsigned char keeps bytes from 0x80 up from turning negative, which would give more
// than two digits. The result is compared with SQLite's hex().
String Hex(const std::string& bytes) {
    String hex;
    for (const char b : bytes) hex += IntToHex(static_cast<int>(static_cast<unsigned char>(b)), 2);
    return hex;
}

class DatasetTest : public SQLiteTest {
protected:
    DatasetTest() {
        mapper_.Mappings() = AppMappings();
        db_ = Connect();
        db_->SetMapper(&mapper_);
        db_->RunStatements(u"create table t(id integer primary key, name varchar(20) unique, n integer);"
                           u"insert into t(name, n) values('a', 1), ('b', 2), ('c', 3);");
        query_.SetConnection(db_.get());
        table_.SetConnection(db_.get());
    }

    // Moves the cursor and leaves it at the end, so callers have to position the data set again
    // before they edit.
    std::vector<String> Names(TDataSet& data) {
        std::vector<String> names;
        for (data.First(); !data.Eof(); data.Next()) names.push_back(data.FieldByName(u"name").AsString());
        return names;
    }
    // Asks SQLite instead of the component, so that a transaction left open is noticed even if the
    // component has lost track of it.
    bool InTransaction() { return db_->Driver().sqlite3_get_autocommit(db_->DBHandle()) == 0; }

    // The data sets are declared last and so destroyed first, while their connection and its
    // mapper still exist.
    TSpSqliteMapper mapper_;
    std::unique_ptr<TASQLite3DB> db_;
    TASQLite3Query query_;
    TASQLite3Table table_;
};

TEST_F(DatasetTest, FieldsComeFromTheResultColumns) {
    query_.SetSQL(u"select t.id, u.id, t.rowid as _SQLITE_ROWID, t.name, t.n * 2.5 from t join t u on u.id = t.id");
    // Known before the open, from the prepared statement. There are five result columns but four
    // fields: the one named _SQLITE_ROWID is kept out of the fields.
    ASSERT_EQ(query_.FieldDefs().Count(), 4);
    EXPECT_EQ(query_.FieldDefs()[0].Name, u"id");
    // The second "id" gets a suffix so that field names stay unique.
    EXPECT_EQ(query_.FieldDefs()[1].Name, u"id_1");
    EXPECT_EQ(query_.FieldDefs()[2].DataType, ftWideString);
    EXPECT_EQ(query_.FieldDefs()[2].Size, 20);
    query_.Open();
    EXPECT_EQ(query_.FieldCount(), 4);
    EXPECT_EQ(query_.FindField(u"_sqlite_rowid"), nullptr);
    EXPECT_EQ(query_.RecordCount(), 3);
    query_.Last();
    // 3 * 2.5 from the last row.
    EXPECT_EQ(query_.Fields(3).AsString(), u"7.5");
}

TEST_F(DatasetTest, IdsAndRowidsKeepTheir64Bits) {
    // More than 32 bits can hold: cut down, 5000000000 would become 705032704, and the update and
    // delete by rowid would miss the row.
    db_->RunStatements(u"insert into t(id, name) values(5000000000, 'big')");
    table_.SetTableName(u"t");
    table_.Open();
    ASSERT_TRUE(table_.Locate(u"name", Variant(String(u"big"))));
    EXPECT_EQ(table_.FieldByName(u"id").AsLargeInt(), 5000000000);
    table_.Edit();
    table_.FieldByName(u"n").SetAsInteger(1);
    table_.Post();
    table_.Delete();
    EXPECT_EQ(db_->QueryValue(u"select count(*) from t where id=5000000000"), u"0");
    // The three rows of the fixture are untouched.
    EXPECT_EQ(db_->QueryValue(u"select count(*) from t"), u"3");
}

TEST_F(DatasetTest, EmptyQueryTextIsRefused) {
    EXPECT_EQ(CatchSQLiteError([&] { query_.SetSQL(u"  \n "); }).Message(), u"no query specified");
    // A text with nothing but a comment holds no statement and counts as empty.
    EXPECT_EQ(CatchSQLiteError([&] { query_.SetSQL(u"-- nothing"); }).Message(), u"no query specified");
    EXPECT_EQ(CatchSQLiteError([&] { table_.Open(); }).Message(), u"no table specified");
}

// A finalize that answers SQLITE_BUSY after finalizing for real.
decltype(&sqlite3_finalize) RealFinalize = nullptr;
// A plain function, because the driver's entry is a C function pointer and cannot hold captures.
// That is also why the real function is kept in a global.
int BusyFinalize(sqlite3_stmt* statement) {
    RealFinalize(statement);
    return SQLITE_BUSY;
}

TEST_F(DatasetTest, AFailedFinalizeOfThePreparedStatementRaises) {
    auto& driver = const_cast<TSQLiteDriver&>(db_->Driver());
    // Installs the replacement and keeps the real function in one step. BusyFinalize calls it, so
    // no statement leaks.
    RealFinalize = std::exchange(driver.sqlite3_finalize, BusyFinalize);
    const std::function<void()> steps[] = {
        [&] { query_.SetSQL(u"select name from t"); },
        [&] { table_.SetTableName(u"t"); },
        [&] { table_.Open(); },
    };
    for (const auto& step : steps) {
        const ESQLiteError error = CatchSQLiteError(step);
        // The 5 is SQLITE_BUSY, the result of the finalize. It appears only in the text; the error
        // code is -1.
        EXPECT_EQ(error.Message(), u"SQLiteExecute error: 5");
        EXPECT_EQ(error.ErrorCode(), -1);
    }
    // Put back before the fixture is torn down. The query then opens with the text from the first
    // step, although setting it raised.
    driver.sqlite3_finalize = RealFinalize;
    query_.Open();
    EXPECT_EQ(query_.RecordCount(), 3);
}

TEST_F(DatasetTest, ParametersBindByPositionAndNullStaysUnbound) {
    query_.SetSQL(u"select ?1 is null, :flag, :name || '!'");
    ASSERT_EQ(query_.Params().Count(), 3);
    // The name comes without its colon, and the lookup two lines below ignores case.
    EXPECT_EQ(query_.Params()[1].Name(), u"flag");
    query_.Params()[1].SetAsBoolean(true);
    query_.Params().ParamByName(u"NAME").SetAsString(u"x'); drop table t; --");
    query_.Open();
    // The first parameter was never given a value; SQLite treats it as null, so "is null" gives 1.
    EXPECT_EQ(query_.Fields(0).AsString(), u"1");
    EXPECT_EQ(query_.Fields(1).AsString(), u"True");
    // The value is bound and never becomes part of the SQL, so its quote and semicolons are mere
    // characters and the table survives.
    EXPECT_EQ(query_.Fields(2).AsString(), u"x'); drop table t; --!");
    EXPECT_EQ(db_->QueryValue(u"select count(*) from t"), u"3");
    EXPECT_THROW(query_.Params().ParamByName(u"nothing"), EDatabaseError);
}

TEST_F(DatasetTest, ParametersReachSQLiteAsTheirText) {
    // quote() reveals how a value arrived: quotation marks mean text, so numbers, booleans and
    // dates are all bound as text. Only null and bytes keep a kind of their own.
    struct Case {
        Variant value;
        const char16_t* quoted;
    } cases[] = {
        {Variant(true), u"'True'"},
        {Variant(false), u"'False'"},
        {Variant(-42), u"'-42'"},
        {Variant(std::int64_t{5000000000}), u"'5000000000'"},
        {Variant(2.5), u"'2.5'"},
        {DateTimeValue(EncodeDateTime(2026, 12, 10, 14, 5, 6, 0)), u"'2026-12-10 14:05:06'"},
        {Variant(String(u"\u4e2d'")), u"'\u4e2d'''"},
        {Variant(String()), u"''"},
        {Null(), u"NULL"},
        // A text could not hold every byte.
        {BytesValue(std::string("\0\xff", 2)), u"X'00FF'"},
    };
    query_.SetSQL(u"select quote(?)");
    for (const Case& c : cases) {
        // Closed first, so that the open runs the statement again with the new value.
        query_.Close();
        query_.Params()[0].SetValue(c.value);
        query_.Open();
        EXPECT_EQ(query_.Fields(0).AsString(), c.quoted);
    }
}

TEST_F(DatasetTest, BooleanParametersReadBackAsTheValueWritten) {
    // The first row holds the integer 1, while the loop below stores the texts "True" and "False";
    // all of them have to read as booleans.
    db_->RunStatements(u"create table b(k integer, flag boolean); insert into b values(0, 1)");
    for (const bool flag : {true, false}) {
        query_.SetSQL(u"insert into b values(?, ?)");
        // The key fixes the order of reading: 0 for the existing row, 1 for true, 2 for false.
        query_.Params()[0].SetValue(Variant(flag ? 1 : 2));
        query_.Params()[1].SetAsBoolean(flag);
        // Open also runs a statement that returns no rows.
        query_.Open();
    }
    query_.SetSQL(u"select flag from b order by k");
    query_.Open();
    for (const bool expected : {true, true, false}) {
        EXPECT_EQ(query_.Fields(0).AsBoolean(), expected);
        query_.Next();
    }
}

TEST_F(DatasetTest, NumberParametersKeepTheDecimalPointOfALocaleWithAComma) {
    // Changes the global settings for this test; the destructor puts them back however the test
    // ends.
    struct CommaLocale {
        TFormatSettings saved = FormatSettings();
        CommaLocale() { FormatSettings().DecimalSeparator = u','; }
        ~CommaLocale() { FormatSettings() = saved; }
    } comma;
    db_->RunStatements(u"create table f(x real)");
    query_.SetSQL(u"insert into f values(?)");
    query_.Params()[0].SetValue(Variant(2.5));
    query_.Open();
    // The parameter arrives as text, and a real column turns "2.5" into a number. "2,5" would not
    // convert, and typeof would say text.
    EXPECT_EQ(db_->QueryValue(u"select typeof(x) || ' ' || (x * 2) from f"), u"real 5.0");
}

TEST_F(DatasetTest, EmptyTextsAndBlobsReadAsNull) {
    db_->RunStatements(u"create table e(s varchar(10), b blob, n integer, z varchar(10));"
                       u"insert into e values('', x'', 0, '0')");
    table_.SetTableName(u"e");
    table_.Open();
    // Emptiness makes a null, not a value that happens to look like nothing: the 0 and the "0"
    // below stay values.
    EXPECT_TRUE(table_.FieldByName(u"s").IsNull());
    EXPECT_TRUE(table_.FieldByName(u"b").IsNull());
    EXPECT_EQ(table_.FieldByName(u"n").AsString(), u"0");
    EXPECT_EQ(table_.FieldByName(u"z").AsString(), u"0");
}

TEST_F(DatasetTest, ErrorAfterSomeRowsFailsTheOpen) {
    // abs() of this smallest integer overflows. The row has the highest id, so three good rows
    // come before the error.
    db_->RunStatements(u"insert into t(name, n) values('min', -9223372036854775808)");
    query_.SetSQL(u"select name, abs(n) from t order by id");
    const ESQLiteError e = CatchSQLiteError([&] { query_.Open(); });
    EXPECT_EQ(e.Message(), u"integer overflow");
    // The open fails as a whole: the rows already read are not kept.
    EXPECT_FALSE(query_.Active());
    EXPECT_EQ(query_.RecordCount(), 0);
}

// Rows read one at a time come in order with the values an open holds, the
// parameters bound; the data set is closed first and keeps none of them. An
// error after some rows raises after they were handed on.
TEST_F(DatasetTest, RowsReadOneAtATimeAreTheOpensAndNoneIsKept) {
    query_.SetSQL(u"select name, n * 2 from t where n > ? order by n desc");
    query_.Params()[0].SetAsInteger(1);
    query_.Open();
    std::vector<std::vector<Variant>> opened;
    // With n > 1 in descending order the rows are ("c", 6) and ("b", 4).
    for (query_.First(); !query_.Eof(); query_.Next()) opened.push_back({query_.Fields(0).Value(), query_.Fields(1).Value()});
    std::vector<std::vector<Variant>> read;
    // Closes the active query and runs it again with the parameter still bound.
    query_.ReadRows([&](std::vector<Variant>& values) { read.push_back(values); });
    EXPECT_EQ(read, opened);
    EXPECT_EQ(read.size(), 2u);
    EXPECT_FALSE(query_.Active());
    EXPECT_EQ(query_.RecordCount(), 0);

    db_->RunStatements(u"insert into t(name, n) values('min', -9223372036854775808)");
    query_.SetSQL(u"select name, abs(n) from t order by id");
    std::vector<String> names;
    const ESQLiteError e = CatchSQLiteError(
        [&] { query_.ReadRows([&](std::vector<Variant>& values) { names.push_back(ValueToString(values[0])); }); });
    EXPECT_EQ(e.Message(), u"integer overflow");
    // Unlike Open, which fails as a whole, ReadRows has already passed on three rows when the
    // fourth raises. A caller has to be ready for a partial result.
    EXPECT_EQ(names, (std::vector<String>{u"a", u"b", u"c"}));
    EXPECT_FALSE(query_.Active());
}

TEST_F(DatasetTest, QueryWaitsForALockOnlyUpToBusyTimeout) {
    auto holder = Connect();
    holder->StartTransaction(u"exclusive");
    holder->RunStatements(u"insert into t(name) values('held')");
    // Short, so the locked open gives up soon; the limit of 3 seconds below only guards against
    // waiting without end.
    db_->SetBusyTimeout(200);
    query_.SetSQL(u"select * from t");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CatchSQLiteError([&] { query_.Open(); }).ErrorCode() & 0xFF, SQLITE_BUSY);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    holder->RollbackTransaction();
    // The same query opens without being given its text again. The holder's row was rolled back,
    // so there are three.
    query_.Open();
    EXPECT_EQ(query_.RecordCount(), 3);
}

TEST_F(DatasetTest, TableEditAndDeleteWriteBackByRowid) {
    table_.SetTableName(u"t");
    table_.Open();
    ASSERT_TRUE(table_.Locate(u"name", Variant(String(u"b"))));
    table_.Edit();
    table_.FieldByName(u"n").SetAsInteger(20);
    table_.Post();
    // The value is in the data set's own row as well as in the table, without a new open.
    EXPECT_EQ(table_.FieldByName(u"n").AsInteger(), 20);
    EXPECT_EQ(db_->QueryValue(u"select n from t where name='b'"), u"20");

    table_.First();
    table_.Delete();
    EXPECT_EQ(Names(table_), (std::vector<String>{u"b", u"c"}));
    EXPECT_EQ(db_->QueryValue(u"select group_concat(name) from t"), u"b,c");
    // The write had opened a transaction of its own and has to end it, or it would keep other
    // connections locked out.
    EXPECT_FALSE(InTransaction());
}

TEST_F(DatasetTest, RejectedInsertOrUpdateEndsItsTransaction) {
    table_.SetTableName(u"t");
    table_.SetPrimaryAutoInc(true);
    table_.Open();
    table_.Append();
    // "a" exists already and the column is unique.
    table_.FieldByName(u"name").SetAsString(u"a");
    const ESQLiteError e = CatchSQLiteError([&] { table_.Post(); });
    EXPECT_EQ(e.Message(), u"UNIQUE constraint failed: t.name");
    EXPECT_FALSE(InTransaction());
    // The row stays in insert mode with its values, so the user can correct it and post again, as
    // happens next.
    EXPECT_EQ(table_.State(), dsInsert);
    EXPECT_EQ(table_.RecordCount(), 3);

    table_.FieldByName(u"name").SetAsString(u"d");
    table_.Post();
    // The field takes the id SQLite assigned. It is 4, the highest id plus one: the rejected
    // insert used none up.
    EXPECT_EQ(table_.FieldByName(u"id").AsInteger(), 4);
    EXPECT_EQ(db_->QueryValue(u"select name from t where id=4"), u"d");

    table_.Edit();
    table_.FieldByName(u"name").SetAsString(u"c");
    EXPECT_THROW(table_.Post(), ESQLiteError);
    EXPECT_FALSE(InTransaction());
    table_.Cancel();
    // Cancel brings back the last posted value, not the rejected "c".
    EXPECT_EQ(table_.FieldByName(u"name").AsString(), u"d");
}

TEST_F(DatasetTest, RejectedDeleteEndsItsTransaction) {
    // The trigger refuses just the row "b", so the delete fails inside SQLite after the
    // transaction has begun.
    db_->RunStatements(u"create trigger keep before delete on t when old.name = 'b' "
                       u"begin select raise(abort, 'b stays'); end");
    table_.SetTableName(u"t");
    table_.SetTransactionType(u"immediate");
    table_.Open();
    // The last argument makes the search ignore case: "B" finds "b".
    ASSERT_TRUE(table_.Locate(u"name", Variant(String(u"B")), true));
    EXPECT_EQ(CatchSQLiteError([&] { table_.Delete(); }).Message(), u"b stays");
    EXPECT_FALSE(InTransaction());
    // The row leaves the data set only after SQLite has accepted the delete, and the cursor stays
    // on it.
    EXPECT_EQ(table_.RecordCount(), 3);
    EXPECT_EQ(table_.FieldByName(u"name").AsString(), u"b");
}

TEST_F(DatasetTest, WritesJoinATransactionTheCallerBegan) {
    table_.SetTableName(u"t");
    table_.Open();
    // Begun outside the data set, so Post must neither commit nor roll it back, even when the
    // write fails as below.
    db_->StartTransaction();
    table_.Edit();
    table_.FieldByName(u"n").SetAsInteger(10);
    table_.Post();
    table_.Edit();
    table_.FieldByName(u"name").SetAsString(u"b");
    EXPECT_THROW(table_.Post(), ESQLiteError);
    EXPECT_TRUE(InTransaction());
    table_.Cancel();
    db_->RollbackTransaction();
    // The first Post had succeeded, yet its 10 is gone: the outcome was the caller's to decide.
    EXPECT_EQ(db_->QueryValue(u"select n from t where name='a'"), u"1");
}

TEST_F(DatasetTest, ReadOnlyTableRefusesWrites) {
    table_.SetTableName(u"t");
    table_.SetReadOnly(true);
    table_.Open();
    // Editing is still allowed; the refusal comes only at Post or Delete.
    table_.Edit();
    table_.FieldByName(u"n").SetAsInteger(5);
    EXPECT_EQ(CatchSQLiteError([&] { table_.Post(); }).Message(), u"Cannot post into a read-only dataset");
    table_.Cancel();
    EXPECT_EQ(CatchSQLiteError([&] { table_.Delete(); }).Message(), u"Cannot delete from a read-only dataset");
}

TEST_F(DatasetTest, TableLimitsAfterOrdering) {
    // Adds 4 to 1500, so the table has 1500 rows and n runs from 1 to 1500.
    db_->RunStatements(u"with recursive k(i) as (select 4 union all select i + 1 from k where i < 1500) "
                       u"insert into t(name, n) select 'r' || i, i from k");
    table_.SetTableName(u"t");
    table_.SetOrderBy(u"n desc");
    table_.Open();
    // 1000 is the limit when none is set. Seeing 1500 first shows that the rows are sorted before
    // they are cut; the other way round the largest values could be lost.
    EXPECT_EQ(table_.RecordCount(), 1000);
    EXPECT_EQ(table_.FieldByName(u"n").AsInteger(), 1500);
    table_.Close();
    table_.SetRecordLimit(2);
    table_.SetRecordOffset(1);
    table_.Open();
    EXPECT_EQ(table_.RecordCount(), 2);
    // The offset of 1 skips 1500.
    EXPECT_EQ(table_.FieldByName(u"n").AsInteger(), 1499);
}

TEST_F(DatasetTest, MasterValuesAreQuotedAndCopiedIntoNewRows) {
    // The second name would close its own quotation marks and match every row if it were put into
    // the SQL unquoted.
    db_->RunStatements(u"insert into t(name, n) values('O''Brien', 7), ('x'' or ''1''=''1', 8)");
    table_.SetTableName(u"t");
    table_.Open();
    // Set while the table is open: the rows are read again under the new filter, and the table
    // stays open.
    table_.SetMasterValues({{u"name", Variant(String(u"O'Brien"))}});
    EXPECT_TRUE(table_.Active());
    EXPECT_EQ(Names(table_), std::vector<String>{u"O'Brien"});
    table_.SetMasterValues({{u"name", Variant(String(u"x' or '1'='1"))}});
    EXPECT_EQ(Names(table_), std::vector<String>{u"x' or '1'='1"});
    table_.SetMasterValues({{u"n", Variant(7)}});
    EXPECT_EQ(Names(table_), std::vector<String>{u"O'Brien"});

    table_.Append();
    // A new row starts with the master values, so it belongs to the current filter without the
    // caller setting them.
    EXPECT_EQ(table_.FieldByName(u"n").AsInteger(), 7);
    table_.FieldByName(u"name").SetAsString(u"new");
    table_.Post();
    EXPECT_EQ(db_->QueryValue(u"select n from t where name='new'"), u"7");
}

TEST_F(DatasetTest, ColumnNamesWithQuotesAndBracketsAreWrittenBack) {
    // One name holds a quotation mark and a closing bracket, so wrapping it in either kind of
    // quoting without escaping would break the SQL.
    db_->RunStatements(u"create table q(\"odd \"\"name]\" varchar, [x] integer)");
    table_.SetTableName(u"q");
    table_.Open();
    table_.Append();
    table_.Fields(0).SetAsString(u"v");
    table_.Post();
    table_.Edit();
    table_.Fields(1).SetAsInteger(2);
    table_.Post();
    // The filter has to quote the column name as carefully as the insert and update above.
    table_.SetMasterValues({{u"odd \"name]", Variant(String(u"v"))}});
    EXPECT_EQ(table_.RecordCount(), 1);
    EXPECT_EQ(db_->QueryValue(u"select \"odd \"\"name]\" || x from q"), u"v2");
}

TEST_F(DatasetTest, BlobsRoundTripWithEmbeddedZeros) {
    db_->RunStatements(u"create table b(id integer primary key, data blob)");
    table_.SetTableName(u"b");
    table_.Open();
    // A zero, 0x01, 0xFF and five characters make 8 bytes. The length is needed because the text
    // begins with a zero.
    const std::string bytes("\0\x01\xff tail", 8);
    table_.Append();
    table_.FieldByName(u"data").SetAsBytes(bytes);
    table_.Post();
    table_.Close();
    table_.Open();
    EXPECT_EQ(table_.FieldByName(u"data").AsBytes(), bytes);
    // A blob's length counts all bytes; had the value been stored as text, length() would stop at
    // the first zero.
    EXPECT_EQ(db_->QueryValue(u"select length(data) from b"), u"8");
}

TEST_F(DatasetTest, TextsWithZeroCharactersReadInFull) {
    // Five characters but six bytes in UTF-8, where the accented letter takes two.
    const String text(u"a\0b\u00e9\0", 5);
    table_.SetTableName(u"t");
    table_.Open();
    table_.Append();
    table_.FieldByName(u"name").SetAsString(text);
    table_.Post();
    // The cast matters: length() of a text counts only up to its first zero character.
    ASSERT_EQ(db_->QueryValue(u"select length(cast(name as blob)) from t where id=4"), u"6");
    // The second library lacks the optional entry points.
    for (const char* driver : {"libsqlite3.so.0", SQLITE_SHIM_OPTIONAL}) {
        TASQLite3DB db;
        db.SetDriverDLL(driver);
        db.SetDatabase(String(DbPath().string()));
        db.SetMapper(&mapper_);
        db.SetConnected(true);
        TASQLite3Query query;
        query.SetConnection(&db);
        // Reads the text both from the column and from an expression, which has no declared type.
        query.SetSQL(u"select name, name || '' as copy from t where id=4");
        query.Open();
        EXPECT_EQ(query.FieldByName(u"name").AsString(), text) << driver;
        EXPECT_EQ(query.FieldByName(u"copy").AsString(), text) << driver;
    }
}

// A file name the file system gives need not be UTF-8: its stray bytes are
// carried in String and come back from the database as they went in, so the
// name read back opens the file. Through parameters and through fields.
TEST_F(DatasetTest, NamesOfAnyBytesComeBackAsTheyWentIn) {
    // The letter after a hex escape must not itself be a hex digit, or the compiler takes it into
    // the escape; "name" ends each one here.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"one stray byte", "bad\xffname.mp4"},
        {"two stray bytes", "bad\xff\xfename.mp4"},
        {"three stray bytes", "bad\xff\xfe\xfdname.mp4"},
        {"a cut sequence", "bad\xe4\xb8name.mp4"},
        {"an encoded surrogate", "bad\xed\xb3\xbfname.mp4"},
        {"stray bytes beside CJK", "\xe4\xb8\xad\xff\xfe\xe6\x96\x87.mp4"},
        {"stray bytes beside a surrogate pair", "\xf0\x9f\x98\x80\xff\xfe\xf0\x9f\x98\x80.mp4"},
        {"a stray byte last", "name.mp4\xc3"},
        {"a replacement character of its own", "bad\xef\xbf\xbd\xffname.mp4"},
    };
    const std::filesystem::path folder = FreshTestFolder("sqlite");
    query_.SetSQL(u"insert into t(name, n) values(?, 9)");
    table_.SetTableName(u"t");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = folder / c.bytes;
        { std::ofstream(file) << "x"; }
        const String name = FromUtf8Lossless(file.string());
        // Leaves exactly one row per round, so the checks need no search and the unique names
        // cannot collide.
        db_->RunStatements(u"delete from t");
        query_.Close();
        query_.Params()[0].SetAsString(name);
        query_.Open();
        table_.Open();
        ASSERT_EQ(table_.RecordCount(), 1);
        const String stored = table_.FieldByName(u"name").AsString();
        // Compared as bytes, since the point is that nothing was replaced or dropped on the way.
        EXPECT_EQ(stored.ToUtf8(), file.string());
        EXPECT_TRUE(FileExists(stored));
        // Posts the value just read, which tests the way through a field after the way through a
        // parameter. The hex check below then sees the raw stored bytes.
        table_.Edit();
        table_.FieldByName(u"name").SetAsString(stored);
        table_.Post();
        table_.Close();
        EXPECT_EQ(db_->QueryValue(u"select hex(name) from t"), Hex(file.string()));

        // As a task's settings carry it: inside an XML text.
        const TIntfPtr<IXMLDocument> settings = NewXMLDocument();
        settings->SetDocumentElement(settings->CreateElement(u"o"));
        settings->DocumentElement()->SetAttribute(u"Source", name);
        db_->RunStatements(u"delete from t");
        query_.Close();
        // The stray bytes now pass through the XML writer, the database and the XML parser before
        // they are compared.
        query_.Params()[0].SetAsString(settings->XmlText());
        query_.Open();
        table_.Open();
        const TIntfPtr<IXMLDocument> read = NewXMLDocument();
        ASSERT_TRUE(read->LoadText(table_.FieldByName(u"name").AsString()));
        EXPECT_EQ(read->DocumentElement()->GetAttribute(u"Source").ToUtf8(), file.string());
        table_.Close();
    }
}

TEST_F(DatasetTest, RowRemovedByAnotherConnectionIsNotSilentlyLost) {
    table_.SetTableName(u"t");
    table_.Open();
    auto other = Connect();
    // The table has already read its three rows and does not notice the removal until it writes.
    other->RunStatements(u"delete from t where name in ('a', 'b')");
    // A write that finds no row to change must raise, must close its transaction and must leave
    // the rows in memory alone.
    const auto rejected = [&](auto&& write) {
        const ESQLiteError e = CatchSQLiteError(write);
        EXPECT_EQ(e.Message(), u"Record not found or changed by another user");
        EXPECT_FALSE(InTransaction());
        EXPECT_EQ(table_.RecordCount(), 3);
    };
    table_.First();
    table_.Edit();
    table_.FieldByName(u"n").SetAsInteger(10);
    rejected([&] { table_.Post(); });
    // The edit is still open, so the values typed are not lost.
    EXPECT_EQ(table_.State(), dsEdit);
    table_.Cancel();
    table_.Next();
    rejected([&] { table_.Delete(); });
    EXPECT_EQ(table_.FieldByName(u"name").AsString(), u"b");
    EXPECT_EQ(db_->QueryValue(u"select group_concat(name) from t"), u"c");
}

TEST_F(DatasetTest, UnreadableDeclaredSizesOpen) {
    // Neither size can be read as a number of characters; the columns have to open all the same.
    db_->RunStatements(u"create table d(a varchar(1e3), b decimal(1.5, 2)); insert into d values('x', 2.5)");
    table_.SetTableName(u"d");
    table_.Open();
    EXPECT_EQ(table_.FieldByName(u"a").AsString(), u"x");
    EXPECT_EQ(table_.FieldByName(u"b").AsString(), u"2.5");
}

TEST_F(DatasetTest, TruncatedFileFailsTheOpen) {
    // Closes the fixture's connection before the file is changed. This also detaches the query,
    // which is why it gets a connection again below.
    db_.reset();
    {
        auto db = Connect();
        db->RunStatements(u"pragma page_size=1024;"
                          u"with recursive k(i) as (select 1 union all select i + 1 from k where i < 2000) "
                          u"insert into t(name, n) select hex(randomblob(60)), i from k");
    }
    // The 2000 names of 120 characters fill about 240 kB, so two thirds of the rows' pages are
    // lost.
    std::filesystem::resize_file(DbPath(), std::filesystem::file_size(DbPath()) / 3);
    db_ = Connect();
    db_->SetMapper(&mapper_);
    query_.SetConnection(db_.get());
    const ESQLiteError e = CatchSQLiteError([&] {
        // Inside the guarded call, because preparing the statement already reads the file and may
        // be the first to meet the damage.
        query_.SetSQL(u"select * from t order by n");
        query_.Open();
    });
    EXPECT_EQ(e.ErrorCode() & 0xFF, SQLITE_CORRUPT);
    EXPECT_EQ(e.Message(), u"database disk image is malformed");
    EXPECT_FALSE(query_.Active());
}

TEST_F(DatasetTest, DamagedPagesGiveErrorsOrRowsButNeverACrash) {
    db_.reset();
    {
        auto db = Connect();
        db->RunStatements(u"pragma page_size=1024; create index tn on t(n);"
                          u"with recursive k(i) as (select 1 union all select i + 1 from k where i < 500) "
                          u"insert into t(name, n) select printf('%040d', i * 7919), i from k");
    }
    std::string image;
    {
        std::ifstream in(DbPath(), std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A fixed seed repeats the same 40 damaged files on each run.
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        std::string damaged = image;
        // Starts from the intact image each round and changes up to 16 bytes; two positions may
        // coincide.
        for (int i = 0; i < 16; ++i) damaged[random() % damaged.size()] = static_cast<char>(random());
        {
            std::ofstream out(DbPath(), std::ios::binary | std::ios::trunc);
            out << damaged;
        }
        // A new connection per round, so that no page of the previous file is still in its cache.
        TASQLite3DB db;
        db.SetDatabase(String(DbPath().string()));
        db.SetConnected(true);
        TASQLite3Query query;
        query.SetConnection(&db);
        // Both outcomes pass, rows or an ESQLiteError. An exception of another type would fail the
        // test.
        try {
            query.SetSQL(u"select * from t where n > 10 order by name");
            query.Open();
            // Each value is read, so that the conversion of damaged contents is exercised too.
            for (query.First(); !query.Eof(); query.Next())
                for (int i = 0; i < query.FieldCount(); ++i) query.Fields(i).AsString();
        } catch (const ESQLiteError& e) {
            EXPECT_FALSE(e.Message().IsEmpty());
        }
    }
}

TEST_F(DatasetTest, DisconnectClosesAndDestructionDetachesTheDatasets) {
    query_.SetSQL(u"select * from t");
    query_.Open();
    db_->SetConnected(false);
    EXPECT_FALSE(query_.Active());
    // The query outlives its connection. Its pointer has to be cleared, or the open below would
    // use a destroyed object instead of raising.
    db_.reset();
    EXPECT_EQ(query_.Connection(), nullptr);
    EXPECT_EQ(CatchSQLiteError([&] { query_.Open(); }).Message(), u"Database is not connected");
}

} // namespace
