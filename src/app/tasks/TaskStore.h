#pragma once
// The task store: every statement the shell runs on "av.cfg", through the
// data module's one query and one table. Main thread only; the query is not
// re-entrant.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/String.h"

class TAVTask;
class TConversionSettings;
class TConvertedNode;
class TConvertingNode;
class TNodeObject;

// What the store holds of a task's row.
enum class TStoredTaskRow { Unfinished, Finished, Missing };

// A transaction of the store that holds its write lock from the start (a
// store another program keeps locked for longer than WaitMs raises here):
// what runs meanwhile is written at once by Commit, or not at all when the
// transaction is left without it. One at a time.
class TStoreTransaction {
public:
    explicit TStoreTransaction(int waitMs);
    ~TStoreTransaction();
    TStoreTransaction(const TStoreTransaction&) = delete;
    TStoreTransaction& operator=(const TStoreTransaction&) = delete;
    void Commit();

private:
    bool open_ = true;
};

class TPersistentManager {
public:
    TPersistentManager() = delete;

    // The row's log becomes NULL.
    static void ClearTaskLog(TAVTask* task);
    // The row's log becomes the task's log lines; kept as a finish is (below).
    static void SaveTaskLog(TAVTask* task);
    // The row's log; empty when it has none or the row is gone.
    static String StoredLog(int id);
    // The row's settings text; none when the row is gone.
    static std::optional<String> StoredSettings(int id);
    // The category, its tasks' rows and nothing else; the default category 1 is refused (assertion).
    static void DeleteCategory(TConvertedNode* category);
    // Each category and every task row filed under it, in one transaction:
    // on a failure nothing is deleted and the failure is raised again.
    static void DeleteCategories(const std::vector<int>& ids);
    static void ExecSQL(const String& text);
    // The row goes, and with it the writes to it that wait.
    static void DeleteTaskRecord(TAVTask* task);
    // Whether a row other than ExceptID's names Target as its output file;
    // answered by the index on the rows' targets (OpenTaskDatabase).
    static bool NamesTarget(const String& target, int exceptID);
    // Files the task as finished under its category (1 when that category
    // is gone, or none was chosen), with the settings (with the converter's
    // duration and, when not known yet, the source's size), the date (the
    // task's too: Finished, the run's end when known, else now) and the log;
    // the task's category becomes the one it is filed under. When another
    // program keeps the database locked, or its disk is full, the record is
    // kept and written once it allows (TKeptWrites).
    static void SaveFinishedTask(TAVTask* task, std::optional<TDateTime> finished = std::nullopt);
    // The row's settings become the task's; kept as a finish is.
    static void SaveTaskSettings(TAVTask* task);
    static TStoredTaskRow StoredTaskRow(int id);
    // The unfinished rows, as failed tasks appended to the root's list (those
    // another copy runs show as running: TAVTask::Status).
    static void LoadConvertingTasks(TConvertingNode* root);
    static String SettingsToXml(TAVTask* task);
    // Reads a row's settings text; a text that does not parse or holds a value
    // that does not convert raises.
    static void SettingsFromXml(const String& xml, TConversionSettings* settings);
    // The categories whose parent is ParentID, in row order.
    static std::vector<std::unique_ptr<TConvertedNode>> LoadCategories(int parentID);
    // Frees the category's tasks, then loads its finished rows, newest first:
    // their IDs and dates only, each task reading its settings from its row
    // when first needed (TAVTask). The finished tasks whose records wait
    // (TKeptWrites) come first, from what waits to be written.
    static void LoadConvertedTasks(TConvertedNode* category);
    // Stores a category under the object of its own node's parent and sets its ID.
    static void InsertCategory(TConvertedNode* category);
    // Stores tasks about to be started, each with its own settings, and sets
    // their IDs (one statement a row; the rows already stored are not read),
    // passing over those of rows that wait (KeepTaskRow).
    static void InsertTasks(std::span<TAVTask* const> tasks);
    static void InsertTask(TAVTask* task) { InsertTasks({&task, 1}); }
    // Stores a task about to be started on a store whose disk is full: it
    // takes the ID the store gives next (past those of rows that wait), and
    // its row waits as a kept write (TKeptWrites), the task's later writes
    // behind it, until there is room.
    static void KeepTaskRow(TAVTask* task);
    static void UpdateCategory(TConvertedNode* category);
};
