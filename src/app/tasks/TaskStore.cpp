/*
 * Turns tasks and categories into rows of the store and back, building each statement on the data
 * module's shared query, so preparing one ends the reading of the one before. A task's row starts
 * with Converting=1 and its settings as XML; finishing it sets 0 with the date, category and log,
 * and the two loaders pick rows by that flag. Writes made for a running task go through KeptWrites
 * as closures that own their values, since they may run later than the call. Loading finished
 * tasks therefore merges the finishes that still wait with the stored rows.
 */
#include "app/tasks/TaskStore.h"

#include <algorithm>

#include "app/program/DataModule.h"
#include "app/tasks/KeptWrites.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskDatabase.h"
#include "app/tasks/Tasks.h"
#include "engine/AVConverter.h"
#include "engine/ConversionSettings.h"
#include "platform/data/FieldValue.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "support/sqlite/SQLiteError.h"
#include "support/xml/XmlDomPersistent.h"

namespace {

TdmGlobal& Module() {
    TdmGlobal* module = dmGlobal();
    RTL_ASSERT(module, "No data module");
    return *module;
}

// Closes the query and puts Text into it; the text must have ParamCount "?" marks.
TASQLite3Query& PrepareStatement(const String& text, int paramCount) {
    // Closing comes first because the last user may have left its statement open. The reference
    // returned is the shared query, so a caller must be done with it before anything else prepares
    // a statement.
    TASQLite3Query& query = Module().qryConfig();
    query.Close();
    query.SetSQL(text);
    RTL_ASSERT(query.Params().Count() == paramCount, "Wrong parameter count");
    return query;
}

void RunStatement(const String& text) { PrepareStatement(text, 0).Open(); }

// Starts with a space so that it can follow a table name or a SET list directly: ID 7 gives "
// where ID=7". The ID is an integer, so it needs no quoting or parameter.
String RowCondition(int id) { return u" where ID=" + IntToStr(id); }

// A task's row under its ID: the store's next one, past the rows that wait to be written (KeepTaskRow).
constexpr const char16_t* kInsertTask = u"insert into Conversions(ID, Converting, ConvertSettings) values(?, 1, ?)";

// The ID the store's autoincrement gives next.
int NextTaskId() {
    // The larger of the two numbers counts, so the ID of a deleted last row is not given again: a
    // sequence of 12 with 9 as the highest row gives 13. An answer that is no number counts as 0,
    // so a store without tasks starts at 1.
    TASQLite3DB& db = Module().dbConfig();
    return std::max(StrToIntDef(db.QueryValue(u"select seq from sqlite_sequence where name='Conversions'"), 0),
                    StrToIntDef(db.QueryValue(u"select max(ID) from Conversions"), 0)) + 1;
}

// A task's target alone, published as its settings publish it: written
// without the settings' other objects, it is the element a row holds.
class TStoredTarget : public TPersistent {
    RTL_CLASS(TStoredTarget, TPersistent);

public:
    const String& TargetFile() const noexcept { return targetFile_; }
    void SetTargetFile(const String& value) { targetFile_ = value; }

private:
    String targetFile_;
};

// The property name becomes the XML element's name, which StoredTargetElement searches for and the
// settings' own element must match.
RTL_PUBLISHED(TStoredTarget, c) { c.Property("TargetFile", &TStoredTarget::TargetFile, &TStoredTarget::SetTargetFile); }

// The element of Target as a row's stored settings hold it.
String StoredTargetElement(const String& target) {
    // Going through the same writer as the settings gives the name the same escaping, so the
    // result can be compared with a row's text as it stands.
    static constexpr std::u16string_view kOpen = u"<TargetFile>", kClose = u"</TargetFile>";
    TStoredTarget stored;
    stored.SetTargetFile(target);
    const String xml = TXmlDomWriter::SaveToString(&stored);
    const size_t from = xml.find(kOpen), to = xml.find(kClose);
    RTL_ASSERT(from != String::npos && to != String::npos, "The stored settings hold no target");
    // The length takes in the closing tag: with the opening tag at 10 and the closing one at 35,
    // 35 + 13 - 10 = 38 characters are cut.
    return xml.substr(from, to + kClose.size() - from);
}

// A row's settings field as a task keeps it until it reads it: its bytes as
// they are (a name in them need not be UTF-8).
TStoredTask StoredTaskOfField(const Variant& settings) { return {ValueToBytes(settings)}; }

} // namespace

TStoreTransaction::TStoreTransaction(int waitMs) {
    TASQLite3DB& db = Module().dbConfig();
    RTL_ASSERT(!db.InTransaction(), "A store transaction is open already");
    // The longer wait covers only the start of the transaction and ends with the constructor. If
    // the start raises, the object was never built, so no destructor runs and no rollback is
    // tried.
    const TScopedBusyTimeout wait(db, waitMs);
    db.StartTransaction(u"IMMEDIATE");
}

// Rolls back unless Commit got to its end. Exceptions are swallowed because this may run while
// another one unwinds the stack, where a second would end the program.
TStoreTransaction::~TStoreTransaction() {
    if (!open_) return;
    try {
        Module().qryConfig().Close();
        Module().dbConfig().RollbackTransaction();
    } catch (...) {
    }
}

void TStoreTransaction::Commit() {
    Module().qryConfig().Close();
    Module().dbConfig().CommitTransaction();
    // Cleared only after the commit succeeded; a commit that raises leaves the rollback to the
    // destructor.
    open_ = false;
}

void TPersistentManager::ClearTaskLog(TAVTask* task) {
    RunStatement(u"update conversions set Log=NULL" + RowCondition(task->ID()));
}

void TPersistentManager::SaveTaskLog(TAVTask* task) {
    // The ID and the text are copied into the closure, so a write that waits needs neither the
    // task nor its log, and stores the lines as they were at this call.
    Module().KeptWrites().Run(task->ID(), [id = task->ID(), log = task->Log()->Text()] {
        TASQLite3Query& query = PrepareStatement(u"update conversions set Log=?" + RowCondition(id), 1);
        query.Params()[0].SetAsString(log);
        query.Open();
    });
}

String TPersistentManager::StoredLog(int id) {
    return Module().dbConfig().QueryValue(u"select Log from Conversions" + RowCondition(id));
}

std::optional<String> TPersistentManager::StoredSettings(int id) {
    TASQLite3DB& db = Module().dbConfig();
    // Counting first tells a missing row from one whose settings are empty or NULL, which the
    // value alone would not.
    if (db.QueryValue(u"select count(*) from Conversions" + RowCondition(id)) == u"0") return std::nullopt;
    return db.QueryValue(u"select ConvertSettings from Conversions" + RowCondition(id));
}

void TPersistentManager::DeleteCategory(TConvertedNode* category) { DeleteCategories({category->ID()}); }

void TPersistentManager::DeleteCategories(const std::vector<int>& ids) {
    // Every ID is checked before the transaction starts, so a refused list leaves nothing to undo.
    for (const int id : ids) RTL_ASSERT(id != 1, "The default category cannot be deleted");
    TASQLite3DB& db = Module().dbConfig();
    db.StartTransaction();
    try {
        // Only the given IDs are matched and Parent is not looked at, so subcategories to be
        // deleted must be in the list themselves.
        for (const int id : ids) {
            RunStatement(u"delete from categories" + RowCondition(id));
            RunStatement(u"delete from conversions where CategoryID=" + IntToStr(id));
        }
        // The last delete's statement is closed first, since SQLite can refuse to commit while a
        // writing statement is still in progress.
        Module().qryConfig().Close();
        db.CommitTransaction();
    } catch (...) {
        Module().qryConfig().Close();
        db.RollbackTransaction();
        throw;
    }
}

void TPersistentManager::ExecSQL(const String& text) {
    TASQLite3Query& query = Module().qryConfig();
    query.Close();
    query.SetSQL(text);
    query.Open();
}

void TPersistentManager::DeleteTaskRecord(TAVTask* task) {
    // The row goes first: if the delete raises, the writes that wait for the task are still kept.
    RunStatement(u"delete from conversions" + RowCondition(task->ID()));
    Module().KeptWrites().Forget(task->ID());
}

bool TPersistentManager::NamesTarget(const String& target, int exceptID) {
    if (Trim(target).IsEmpty() || !Module().TaskStoreOpen()) return false;
    // The condition uses the very expression the index is built on; SQLite uses an index on an
    // expression only when the query's expression matches it.
    TASQLite3Query& query =
        PrepareStatement(u"select ID from Conversions where " + kTargetElementOfRow + u"=? and ID<>? limit 1", 2);
    query.Params()[0].SetAsString(StoredTargetElement(target));
    query.Params()[1].SetAsInteger(exceptID);
    query.Open();
    const bool named = !query.Eof();
    // With "limit 1" a row may still be current here; closing ends the read instead of leaving it
    // open until the next statement.
    query.Close();
    return named;
}

void TPersistentManager::SaveFinishedTask(TAVTask* task, std::optional<TDateTime> finished) {
    // Must come before SettingsToXml below, or the stored settings would lack the run's figures.
    task->KeepRunFigures();
    // The update files the row under category 1 when the task's is gone. The
    // read tells the task so; a rollback journal refuses it beside another
    // program's write lock, and the task keeps its category until the next load.
    int categoryId = task->CategoryId();
    try {
        if (Module().dbConfig().QueryValue(u"select ID from Categories where ID=" + IntToStr(categoryId)).IsEmpty())
            categoryId = 1;
    } catch (const ESQLiteError&) {
    }
    // The row's date is the task's too: a list showing the task now shows it.
    task->SetDate(finished.value_or(Now()));
    const String settings = SettingsToXml(task), log = task->Log()->Text();
    // The closure takes the task's own category, not the checked one, and the statement looks it
    // up again when it runs, as the category may be deleted while the write waits. The checked one
    // goes into TWaitingFinish, by which LoadConvertedTasks lists the task until then.
    Module().KeptWrites().Run(task->ID(), [id = task->ID(), settings, date = task->Date(),
                               taskCategory = task->CategoryId(), log] {
        TASQLite3Query& query = PrepareStatement(
            u"update conversions set Converting=0, ConvertSettings=?, ConvertedDate=?, "
            u"CategoryId=coalesce((select ID from Categories where ID=?), 1), Log=?" +
                RowCondition(id),
            4);
        query.Params()[0].SetAsString(settings);
        query.Params()[1].SetAsDateTime(date);
        query.Params()[2].SetAsInteger(taskCategory);
        query.Params()[3].SetAsString(log);
        query.Open();
    }, TWaitingFinish{categoryId, task->Date(), settings, log});
    // Changed last, because the closure above reads the task's former category; if Run raises, the
    // task keeps it.
    task->SetCategoryId(categoryId);
}

void TPersistentManager::SaveTaskSettings(TAVTask* task) {
    // The settings become text now, so later changes to the task do not reach a write that waits.
    // Damaged settings fail the assertion in SettingsToXml before anything is handed over.
    Module().KeptWrites().Run(task->ID(), [id = task->ID(), settings = SettingsToXml(task)] {
        TASQLite3Query& query = PrepareStatement(u"update conversions set ConvertSettings=?" + RowCondition(id), 1);
        query.Params()[0].SetAsString(settings);
        query.Open();
    });
}

TStoredTaskRow TPersistentManager::StoredTaskRow(int id) {
    const String converting = Module().dbConfig().QueryValue(u"select Converting from Conversions" + RowCondition(id));
    // An empty answer is taken as no row; any value other than 0 counts as unfinished.
    if (converting.IsEmpty()) return TStoredTaskRow::Missing;
    return converting == u"0" ? TStoredTaskRow::Finished : TStoredTaskRow::Unfinished;
}

void TPersistentManager::LoadConvertingTasks(TConvertingNode* root) {
    // A database that did not open at the start holds nothing to list; the start's box said why.
    if (!Module().TaskStoreOpen()) return;
    PrepareStatement(u"select ID, ConvertSettings from Conversions where Converting=1", 0)
        .ReadRows([root](std::vector<Variant>& row) {
            auto task = std::make_unique<TConvertingTask>(StoredTaskOfField(row[1]), root->TaskListTree());
            task->SetID(static_cast<int>(ValueToInt64(row[0])));
            // The select does not read the row's CategoryID, so the category has to come from the
            // settings.
            task->FileUnderSettingsCategory();
            task->SetStatus(stError);
            root->AppendTask(std::move(task));
        });
}

String TPersistentManager::SettingsToXml(TAVTask* task) {
    // Empty settings in place of damaged ones must never replace the stored text.
    RTL_ASSERT(task->SettingsError().IsEmpty(), "The task's stored settings are damaged");
    return TXmlDomWriter::SaveToString(task->Settings());
}

void TPersistentManager::SettingsFromXml(const String& xml, TConversionSettings* settings) {
    TXmlDomReader::LoadFromWholeString(settings, xml);
}

std::vector<std::unique_ptr<TConvertedNode>> TPersistentManager::LoadCategories(int parentID) {
    if (!Module().TaskStoreOpen()) return {};
    // Reads one level only; the top level has parent -1, as InsertCategory writes it.
    TASQLite3Query& query = PrepareStatement(u"select * from Categories where Parent=" + IntToStr(parentID), 0);
    query.Open();
    std::vector<std::unique_ptr<TConvertedNode>> categories;
    for (query.First(); !query.Eof(); query.Next()) {
        auto& category = categories.emplace_back(std::make_unique<TConvertedNode>());
        category->SetID(query.FieldByName(u"ID").AsInteger());
        category->SetCategory(query.FieldByName(u"Category").AsString());
        category->SetPath(query.FieldByName(u"Path").AsString());
    }
    return categories;
}

void TPersistentManager::LoadConvertedTasks(TConvertedNode* category) {
    category->ClearTasks();
    // Newest first, before the filed rows: a finish waits behind every earlier write.
    for (const auto& [id, finish] : Module().KeptWrites().WaitingFinishes(category->ID())) {
        auto task = std::make_unique<TConvertingTask>(TStoredTask{finish.settings.ToUtf8()}, category->TaskListTree());
        // Before the ID: the row's log is the one of its unfinished run.
        task->Log()->SetText(finish.log);
        task->SetID(id);
        task->SetDate(finish.date);
        task->SetCategoryId(category->ID());
        task->SetStatus(stFinished);
        task->SetIsConverted(true);
        category->AppendTask(std::move(task));
    }
    // A task whose first finish still waits has Converting=1 in its row, so this select does not
    // list it a second time.
    PrepareStatement(Format("select ID, ConvertedDate from Conversions where Converting=0 and CategoryId=%d order by "
                            "ConvertedDate desc",
                            {category->ID()}),
                     0)
        .ReadRows([category](std::vector<Variant>& row) {
            auto task = std::make_unique<TConvertingTask>(TStoredTask{}, category->TaskListTree());
            task->SetID(static_cast<int>(ValueToInt64(row[0])));
            task->SetDate(ValueToDateTime(row[1]));
            task->SetCategoryId(category->ID());
            task->SetStatus(stFinished);
            task->SetIsConverted(true);
            category->AppendTask(std::move(task));
        });
}

void TPersistentManager::InsertCategory(TConvertedNode* category) {
    // The cast gives null for no parent as well as for one that is not a category; both are stored
    // as -1.
    const auto* parent = dynamic_cast<TConvertedNode*>(ParentObject(category));
    TASQLite3Query& query = PrepareStatement(u"insert into categories(Category, Path, Parent) values(?, ?, ?)", 3);
    query.Params()[0].SetAsString(category->Category());
    query.Params()[1].SetAsString(category->Path());
    query.Params()[2].SetAsInteger(parent ? parent->ID() : -1);
    query.Open();
    // Has to be read before the connection inserts anything else, which would replace the number.
    category->SetID(static_cast<int>(Module().dbConfig().LastInsertRowId()));
}

void TPersistentManager::InsertTasks(std::span<TAVTask* const> tasks) {
    // Read once for the whole batch, so the numbers hold only while no other connection inserts; a
    // TStoreTransaction around the call ensures that. With 8 next and 9 kept by a waiting row,
    // three tasks get 8, 10 and 11.
    int id = NextTaskId();
    for (TAVTask* task : tasks) {
        while (Module().KeptWrites().Keeps(id)) ++id;
        TASQLite3Query& query = PrepareStatement(kInsertTask, 2);
        query.Params()[0].SetAsInteger(id);
        query.Params()[1].SetAsString(SettingsToXml(task));
        query.Open();
        task->SetID(id++);
    }
    Module().qryConfig().Close();
}

void TPersistentManager::KeepTaskRow(TAVTask* task) {
    int id = NextTaskId();
    while (Module().KeptWrites().Keeps(id)) ++id;
    // Set before the row is written, so that the task's later writes are filed under the same ID
    // and follow the insert.
    task->SetID(id);
    Module().KeptWrites().Run(id, [id, settings = SettingsToXml(task)] {
        TASQLite3Query& query = PrepareStatement(kInsertTask, 2);
        query.Params()[0].SetAsInteger(id);
        query.Params()[1].SetAsString(settings);
        query.Open();
        Module().qryConfig().Close();
    });
}

void TPersistentManager::UpdateCategory(TConvertedNode* category) {
    // The parent is not written, so a category moved under another one keeps its stored place.
    TASQLite3Query& query = PrepareStatement(u"update categories set category=?, path=?" + RowCondition(category->ID()), 2);
    query.Params()[0].SetAsString(category->Category());
    query.Params()[1].SetAsString(category->Path());
    query.Open();
}
