// The task store on a database the data module created.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include <sys/resource.h>

#include "ScopedEnvironment.h"
#include "StoreNoticeText.h"
#include "TaskFixture.h"
#include "app/program/StoreLockNotice.h"
#include "app/tasks/KeptWrites.h"
#include "app/tasks/TaskBatch.h"
#include "app/tasks/TaskDatabase.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "engine/AVProfileList.h"
#include "engine/AVProfiles.h"
#include "engine/AVUtils.h"
#include "engine/BuiltinProfiles.h"
#include "engine/TestMedia.h"
#include "engine/OutputNames.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/Utf8Lossless.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/stdctrls/Label.h"
#include "support/sqlite/SQLiteError.h"
#include "support/utils/ChildProcess.h"
#include "support/xml/XmlDomPersistent.h"

namespace {

// A second program that holds the task database under an exclusive lock: it
// says "locked", keeps the lock until the test lets it go and says "released".
TChildProcess HoldingTheTaskDatabase() {
    return TChildProcess(DATABASE_HOLDER, {ExpandFileName(TaskDatabaseFileName()).ToUtf8()});
}

// While it lasts, files grow to Bytes at most, as on a disk with no room past them.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) : signal_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &before_);
        const rlimit limit{bytes, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*signal_)(int);
};

class TaskStore : public testing::Test {
protected:
    // Serves the window's messages until the kept writes are written (or a
    // deadline that only ends a test that would hang has passed).
    void WaitUntilKeptWritesAreWritten() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!shell_.module.KeptWrites().Empty() && std::chrono::steady_clock::now() < deadline) {
            Application().ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    int Count(const String& sql) { return StrToInt(shell_.module.dbConfig().QueryValue(u"select count(*) " + sql)); }

    // A conversion row filed under Category, finished or not.
    void AddConversionRow(int categoryId, bool converting, const String& date = u"2025-03-07 09:05:02") {
        TPersistentManager::ExecSQL(Format(
            "insert into Conversions(CategoryID, Converting, ConvertSettings, ConvertedDate, Log) values(%d, %d, "
            "'<data/>', '%s', 'line')",
            {categoryId, converting ? 1 : 0, date}));
    }

    // A task of settings filed under Category that has not been started.
    std::unique_ptr<TConvertingTask> MakeTask(int categoryId, const String& source = u"/clips/a.avi") {
        TConversionSettings settings;
        settings.SourceFiles()->Add(source);
        settings.SetTargetFile(u"/out/a.mp4");
        settings.SetCategoryId(categoryId);
        auto task = std::make_unique<TConvertingTask>(&settings, &shell_.taskList);
        task->SetCategoryId(categoryId);
        return task;
    }

    TShellTasks shell_;
};

TEST_F(TaskStore, AFreshDataFolderGetsTheDatabaseWithTheDefaultCategory) {
    TASQLite3DB& db = shell_.module.dbConfig();
    EXPECT_TRUE(std::filesystem::exists(shell_.folders.Folder() / "Config" / "av.cfg"));
    EXPECT_EQ(db.QueryValue(u"select Category from Categories where ID=1"), String(u"\u9ed8\u8ba4\u5206\u7c7b"));
    EXPECT_EQ(db.QueryValue(u"select Path from Categories where ID=1"), DefaultOutputFolder());
    EXPECT_EQ(db.QueryValue(u"select Parent from Categories where ID=1"), String(u"-1"));
    EXPECT_EQ(Count(u"from Conversions"), 0);
}

TEST_F(TaskStore, TheDefaultCategoryIsNeverDeleted) {
    EXPECT_THROW(TPersistentManager::DeleteCategories({1}), EAssertionFailed);
    EXPECT_EQ(Count(u"from Categories"), 1);
}

// Three categories of a subtree go with every task filed under them; a
// failure in the third delete leaves everything as it was.
TEST_F(TaskStore, ACategoryTreeIsDeletedInOneTransaction) {
    for (const bool failInTheThird : {true, false}) {
        SCOPED_TRACE(failInTheThird ? "failing" : "deleting");
        TConvertedNode* top = shell_.AddCategory(u"top");
        TConvertedNode* first = shell_.AddCategory(u"first", top);
        TConvertedNode* second = shell_.AddCategory(u"second", top);
        for (const TConvertedNode* category : {top, first, second}) {
            AddConversionRow(category->ID(), false);
            AddConversionRow(category->ID(), false);
        }
        AddConversionRow(1, false);
        if (failInTheThird)
            TPersistentManager::ExecSQL(
                Format("create trigger FailingDelete before delete on Categories when old.ID=%d "
                       "begin select raise(abort, 'injected failure'); end",
                       {second->ID()}));
        const int categories = Count(u"from Categories");
        const int conversions = Count(u"from Conversions");
        if (failInTheThird) {
            EXPECT_THROW(DeleteCategoryTree(top), Exception);
            EXPECT_EQ(Count(u"from Categories"), categories);
            EXPECT_EQ(Count(u"from Conversions"), conversions);
            TPersistentManager::ExecSQL(u"drop trigger FailingDelete");
        } else {
            DeleteCategoryTree(top);
            EXPECT_EQ(Count(u"from Categories"), categories - 3);
            EXPECT_EQ(Count(u"from Conversions"), conversions - 6);
            EXPECT_EQ(Count(Format("from Conversions where CategoryID in (%d, %d, %d)",
                                   {top->ID(), first->ID(), second->ID()})),
                      0);
        }
        shell_.explorer.RemoveNode(top->OwnNode());
    }
}

TEST_F(TaskStore, InsertTaskReadsBackTheRowsID) {
    auto a = MakeTask(1);
    auto b = MakeTask(1);
    TPersistentManager::InsertTask(a.get());
    TPersistentManager::InsertTask(b.get());
    EXPECT_GT(a->ID(), 0);
    EXPECT_EQ(b->ID(), a->ID() + 1);
    EXPECT_EQ(Count(Format("from Conversions where Converting=1 and ID=%d", {b->ID()})), 1);
}

// Another process holds the database locked while a task finishes: the
// finish does not wait for the lock (the window would stand still), it is
// kept, and filed once the lock is released.
TEST_F(TaskStore, AFinishDuringTheLockOfAnotherProcessIsKeptAndFiledOnceItGoes) {
    auto task = MakeTask(1);
    TPersistentManager::InsertTask(task.get());
    TChildProcess holder = HoldingTheTaskDatabase();
    ASSERT_EQ(holder.ReadLine(), "locked");
    TPersistentManager::SaveFinishedTask(task.get());
    EXPECT_FALSE(shell_.module.KeptWrites().Empty());
    EXPECT_EQ(holder.Finish(), 0);
    WaitUntilKeptWritesAreWritten();
    EXPECT_EQ(Count(Format("from Conversions where Converting=0 and ID=%d", {task->ID()})), 1);
    EXPECT_TRUE(shell_.boxes.Boxes.empty());
}

// A finished task whose record waits for the store is listed in its category
// meanwhile, before the rows filed there, as it finished; once the record is
// written the row lists it, once; deleted meanwhile, it is listed no more.
TEST_F(TaskStore, AFinishedTaskWhoseRecordWaitsIsListedInItsCategory) {
    TConvertedNode* category = shell_.AddCategory(u"waits");
    AddConversionRow(category->ID(), false);
    auto task = MakeTask(category->ID(), u"/clips/waiting.avi");
    TPersistentManager::InsertTask(task.get());
    task->Log()->Add(u"converted");
    TChildProcess holder = HoldingTheTaskDatabase();
    ASSERT_EQ(holder.ReadLine(), "locked");
    TPersistentManager::SaveFinishedTask(task.get());
    ASSERT_FALSE(shell_.module.KeptWrites().Empty());

    shell_.Show(category);
    ASSERT_EQ(category->Tasks().size(), 2u);
    TAVTask& listed = *category->Tasks().front();
    EXPECT_EQ(listed.ID(), task->ID());
    EXPECT_EQ(listed.Status(), stFinished);
    EXPECT_EQ(listed.Settings()->SourceFiles()->Strings(0), String(u"/clips/waiting.avi"));
    EXPECT_EQ(listed.Log()->Text(), task->Log()->Text());
    EXPECT_EQ(shell_.taskList.RootNodeCount(), 2u);

    EXPECT_EQ(holder.Finish(), 0);
    WaitUntilKeptWritesAreWritten();
    shell_.Show(category);
    ASSERT_EQ(category->Tasks().size(), 2u) << "listed once, from its row";
    EXPECT_EQ(category->Tasks().front()->ID(), task->ID());

    auto deleted = MakeTask(category->ID(), u"/clips/deleted.avi");
    TPersistentManager::InsertTask(deleted.get());
    TChildProcess again = HoldingTheTaskDatabase();
    ASSERT_EQ(again.ReadLine(), "locked");
    TPersistentManager::SaveFinishedTask(deleted.get());
    shell_.Show(category);
    ASSERT_EQ(category->Tasks().size(), 3u);
    EXPECT_EQ(again.Finish(), 0);
    category->Tasks().front()->DeleteTask(false, false);
    shell_.Show(category);
    EXPECT_EQ(category->Tasks().size(), 2u);
}

// A batch that waits tries again and again, each time saying what waits: the
// notice changes in place. Hidden and shown again at each try, it was placed
// anew by the window manager each time (at the screen's corner under openbox)
// and a drag of its title bar never lasted.
TEST_F(TaskStore, TheNoticeStaysUpWhileAWaitingBatchTriesAgain) {
    TKeptWrites& kept = shell_.module.KeptWrites();
    const ESQLiteError full(u"database or disk is full", SQLITE_FULL);
    const int batch = 0; // who waits, to the kept writes
    kept.Waiting(&batch, u"等待添加：批量任务的 3 个文件", full);
    TCustomForm* notice = nullptr;
    for (int i = 0; i < Screen().FormCount(); ++i)
        if (Screen().Forms(i)->Name() == kStoreWaitNoticeName) notice = Screen().Forms(i);
    ASSERT_TRUE(notice);
    int hidden = 0;
    notice->OnHide = [&hidden](TObject*) { ++hidden; };
    for (const char16_t* what : {u"等待添加：批量任务的 3 个文件", u"等待添加：批量任务的 2 个文件"}) {
        kept.Waiting(&batch, what, full);
        EXPECT_EQ(hidden, 0) << String(what).ToUtf8();
        EXPECT_NE(Pos(what, StoreNotice()), 0) << StoreNotice().ToUtf8();
    }
    kept.EndWaiting(&batch);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(StoreNotice(), String());
    notice->OnHide = nullptr;
}

// At the end the box that counts the records not written is the last word:
// the store's notice, on top of every window, has gone before it shows.
TEST_F(TaskStore, TheNoticeGoesBeforeTheBoxThatCountsTheRecordsNotWritten) {
    auto task = MakeTask(1);
    TPersistentManager::InsertTask(task.get());
    TChildProcess holder = HoldingTheTaskDatabase();
    ASSERT_EQ(holder.ReadLine(), "locked");
    TPersistentManager::SaveFinishedTask(task.get());
    ASSERT_NE(StoreNotice(), String());
    std::optional<String> noticeWithTheBox;
    shell_.boxes.OnShow = [&](const TRecordingMessageBoxes::TBox&) { noticeWithTheBox = StoreNotice(); };
    shell_.module.KeptWrites().Finish();
    shell_.boxes.OnShow = nullptr;
    ASSERT_EQ(shell_.boxes.Boxes.size(), 1u);
    EXPECT_TRUE(shell_.boxes.Boxes[0].Text.starts_with(u"任务数据库仍无法写入，1 个任务的记录未能写入："))
        << shell_.boxes.Boxes[0].Text.ToUtf8();
    EXPECT_EQ(noticeWithTheBox.value_or(u"(no box)").ToUtf8(), "");
    EXPECT_EQ(holder.Finish(), 0);
}

// An addition that waits for the store is kept in the reserve for the next
// start, which the question before the end says; one larger than the reserve
// on a full disk (no room past it) cannot be, and both that question and the
// box at the end name it given up.
TEST_F(TaskStore, TheEndSaysWhichWaitingAdditionsAreKeptAndWhichGivenUp) {
    TKeptWrites& kept = shell_.module.KeptWrites();
    std::vector<TKeptFileFault> faults;
    ASSERT_TRUE(kept.TakeLeftAdditions(faults).empty());
    const String database = ExpandFileName(TaskDatabaseFileName());
    const ESQLiteError full(u"database or disk is full", SQLITE_FULL);
    const struct {
        const char* what;
        size_t settingsBytes;
        const char16_t* question; // its line on the additions
        const char16_t* box;
    } cases[] = {
        {"within the reserve", 1000, u"等待添加的任务已保留，下次启动时自动添加。", nullptr},
        {"past the reserve", 2 << 20, u"等待添加的任务无法保留到下次启动，退出即放弃。",
         u"\n未能保留到下次启动，已放弃：\n等待添加：批量任务的 40 个文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shell_.boxes.Boxes.clear();
        const int batch = 0; // who waits, to the kept writes
        int addition;
        {
            // The disk holds no byte past the reserve.
            const TFileSizeLimit noRoom(1 << 20);
            addition = kept.Adding(TKeptAddition{false, String(c.settingsBytes, u'x'), std::nullopt});
            kept.Waiting(&batch, u"等待添加：批量任务的 40 个文件", full);
        }
        const String waiting = u"任务数据库所在的磁盘已满：" + database +
                               u"\ndatabase or disk is full\n等待添加：批量任务的 40 个文件";
        EXPECT_EQ(kept.QuitQuestion(), waiting + u"\n" + c.question + u"\n仍要退出吗？");
        kept.LeaveWaiting(&batch);
        kept.Finish();
        kept.Added(addition);
        if (!c.box) {
            EXPECT_TRUE(shell_.boxes.Boxes.empty());
            continue;
        }
        ASSERT_EQ(shell_.boxes.Boxes.size(), 1u);
        EXPECT_EQ(shell_.boxes.Boxes[0].Text,
                  u"任务数据库仍无法写入：" + database + u"\ndatabase or disk is full" + c.box);
    }
}

// Finishes whose records wait are listed newest first by their dates, which
// a finish filed after a restart takes from its run, not in the order they came.
TEST_F(TaskStore, FinishesWhoseRecordsWaitAreListedNewestFirst) {
    TConvertedNode* category = shell_.AddCategory(u"waiting");
    const int years[] = {2025, 2024, 2026};
    std::vector<std::unique_ptr<TConvertingTask>> tasks;
    for (size_t i = 0; i < std::size(years); ++i) {
        tasks.push_back(MakeTask(category->ID()));
        TPersistentManager::InsertTask(tasks.back().get());
    }
    TChildProcess holder = HoldingTheTaskDatabase();
    ASSERT_EQ(holder.ReadLine(), "locked");
    for (size_t i = 0; i < std::size(years); ++i)
        TPersistentManager::SaveFinishedTask(tasks[i].get(), EncodeDate(years[i], 3, 7));
    ASSERT_FALSE(shell_.module.KeptWrites().Empty());
    shell_.Show(category);
    std::vector<int> listed;
    for (const auto& task : category->Tasks()) {
        int year, month, day;
        DecodeDate(task->Date(), year, month, day);
        listed.push_back(year);
    }
    EXPECT_EQ(listed, (std::vector<int>{2026, 2025, 2024}));
    EXPECT_EQ(holder.Finish(), 0);
}

// Writes made together reach the store in one transaction: another
// connection sees none of them until the last is made, then all; with the
// store locked they are kept, in order, and written once it lets go.
TEST_F(TaskStore, WritesMadeTogetherAreCommittedAsOne) {
    std::vector<std::unique_ptr<TConvertingTask>> tasks;
    for (int i = 0; i < 3; ++i) {
        tasks.push_back(MakeTask(1));
        TPersistentManager::InsertTask(tasks.back().get());
    }
    TASQLite3DB other;
    other.SetDatabase(ExpandFileName(TaskDatabaseFileName()));
    other.SetConnected(true);
    const auto logged = [&] {
        return StrToInt(other.QueryValue(u"select count(*) from Conversions where Log like 'a line%'"));
    };
    shell_.module.KeptWrites().Together([&] {
        for (const auto& task : tasks) {
            task->Log()->Add(u"a line");
            TPersistentManager::SaveTaskLog(task.get());
            shell_.module.KeptWrites().Together([&] { TPersistentManager::SaveTaskSettings(task.get()); });
            EXPECT_EQ(logged(), 0);
        }
    });
    EXPECT_EQ(logged(), 3);

    TChildProcess holder = HoldingTheTaskDatabase();
    ASSERT_EQ(holder.ReadLine(), "locked");
    shell_.module.KeptWrites().Together([&] {
        for (const auto& task : tasks) TPersistentManager::SaveFinishedTask(task.get());
    });
    EXPECT_FALSE(shell_.module.KeptWrites().Empty());
    EXPECT_EQ(holder.Finish(), 0);
    WaitUntilKeptWritesAreWritten();
    EXPECT_EQ(Count(u"from Conversions where Converting=0"), 3);
    EXPECT_TRUE(shell_.boxes.Boxes.empty());
}

// Another process holds the database locked while tasks log and finish:
// their records are kept in order, one notice (no box) says which file is
// locked and what waits, and they are written once the lock goes.
TEST_F(TaskStore, FinishesALongLockRefusesAreKeptAndWrittenOnceItGoes) {
    auto first = MakeTask(1);
    auto second = MakeTask(1);
    TPersistentManager::InsertTask(first.get());
    TPersistentManager::InsertTask(second.get());
    const String database = ExpandFileName(TaskDatabaseFileName());
    TChildProcess holder = HoldingTheTaskDatabase();
    ASSERT_EQ(holder.ReadLine(), "locked");
    first->Log()->Add(u"a line");
    TPersistentManager::SaveTaskLog(first.get());
    second->Log()->Add(u"logged only");
    TPersistentManager::SaveTaskLog(second.get());
    TPersistentManager::SaveFinishedTask(first.get());
    TPersistentManager::SaveFinishedTask(second.get());
    EXPECT_TRUE(shell_.boxes.Boxes.empty());
    EXPECT_EQ(StoreNotice(), u"任务数据库被另一个程序锁定：" + database +
                                 u"\ndatabase is locked\n等待写入：2 个任务的记录\n能够写入时即自动写入。");
    EXPECT_EQ(Count(u"from Conversions where Converting=1"), 2);
    EXPECT_EQ(holder.Finish(), 0);
    WaitUntilKeptWritesAreWritten();
    EXPECT_EQ(Count(u"from Conversions where Converting=0"), 2);
    EXPECT_EQ(Count(u"from Conversions where Log like 'logged only%'"), 1);
    EXPECT_TRUE(shell_.boxes.Boxes.empty());
    EXPECT_EQ(StoreNotice(), String());
}

// Under a rollback journal another process's lock refuses reads as well: a
// finish is kept all the same, the notice tells that its record is kept and
// will be written, and it is written once the lock goes.
TEST_F(TaskStore, UnderARollbackJournalAFinishIsKeptAndTheUserToldSo) {
    TASQLite3DB& db = shell_.module.dbConfig();
    ASSERT_EQ(LowerCase(db.QueryValue(u"pragma journal_mode=delete")), String(u"delete"));
    db.SetBusyTimeout(200);
    auto task = MakeTask(1);
    TPersistentManager::InsertTask(task.get());
    const String database = ExpandFileName(TaskDatabaseFileName());
    TChildProcess holder = HoldingTheTaskDatabase();
    ASSERT_EQ(holder.ReadLine(), "locked");
    EXPECT_NO_THROW(TPersistentManager::SaveFinishedTask(task.get()));
    EXPECT_TRUE(shell_.boxes.Boxes.empty());
    const String text = StoreNotice();
    EXPECT_TRUE(text.starts_with(u"任务数据库被另一个程序锁定：" + database + u"\n")) << text.ToUtf8();
    EXPECT_TRUE(text.ends_with(u"\n能够写入时即自动写入。")) << text.ToUtf8();
    EXPECT_EQ(holder.Finish(), 0);
    WaitUntilKeptWritesAreWritten();
    EXPECT_EQ(Count(Format("from Conversions where Converting=0 and CategoryID=1 and ID=%d", {task->ID()})), 1);
}

// A task the store refuses (another process holds the database past the busy
// timeout) is neither listed nor started, and the user is told which file and
// why; once the lock goes, the next one is stored and started.
TEST_F(TaskStore, ATaskTheStoreRefusesIsNeitherListedNorStarted) {
    shell_.module.dbConfig().SetBusyTimeout(200);
    const String folder = String((shell_.folders.Folder() / "out").string());
    const auto settings = shell_.Mp4Settings(u"/clips/a.avi", folder);
    TSemaphore noSlots{0, 1, String()};
    const String database = ExpandFileName(TaskDatabaseFileName());
    TChildProcess holder = HoldingTheTaskDatabase();
    ASSERT_EQ(holder.ReadLine(), "locked");
    EXPECT_EQ(AddTask(shell_.root, settings.get(), &noSlots), nullptr);
    EXPECT_TRUE(shell_.root->Tasks().empty());
    ASSERT_EQ(shell_.boxes.Boxes.size(), 1u);
    const String& text = shell_.boxes.Boxes[0].Text;
    EXPECT_TRUE(text.starts_with(u"任务数据库无法写入：" + database + u"\ndatabase is locked")) << text.ToUtf8();
    EXPECT_TRUE(text.ends_with(u"\n任务未开始。")) << text.ToUtf8();
    EXPECT_EQ(holder.Finish(), 0);

    TAVTask* task = AddTask(shell_.root, settings.get(), &noSlots);
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->Busy());
    EXPECT_EQ(Count(Format("from Conversions where Converting=1 and ID=%d", {task->ID()})), 1);
    TConversionSettings stored;
    TPersistentManager::SettingsFromXml(
        shell_.module.dbConfig().QueryValue(Format("select ConvertSettings from Conversions where ID=%d", {task->ID()})),
        &stored);
    EXPECT_EQ(stored.TargetFile(), task->Settings()->TargetFile()) << "the row holds the path the start chose";
    EXPECT_EQ(stored.TargetFile(), folder + u"/a.mp4");
    task->Stop();
    shell_.root->ClearTasks();
}

// The new task of the wizard waits for a store another program holds locked,
// with the notice and without a box, and is stored and started once the lock goes.
TEST_F(TaskStore, ANewTaskWaitsForALockedStoreAndIsAddedOnceTheLockGoes) {
    shell_.module.dbConfig().SetBusyTimeout(200);
    const String folder = String((shell_.folders.Folder() / "out").string());
    auto settings = shell_.Mp4Settings(u"/clips/a.avi", folder);
    settings->SetTargetFile(folder + u"/a.mp4");
    settings->SetTargetFolder(String());
    TSemaphore noSlots{0, 1, String()};
    TChildProcess holder = HoldingTheTaskDatabase();
    ASSERT_EQ(holder.ReadLine(), "locked");
    AddTaskWhenStored(shell_.root, std::move(settings), &noSlots);
    EXPECT_TRUE(shell_.root->Tasks().empty());
    EXPECT_TRUE(AddingBatch(shell_.root));
    EXPECT_TRUE(shell_.boxes.Boxes.empty());
    EXPECT_TRUE(ContainsText(StoreNotice(), u"等待添加：1 个新任务")) << StoreNotice().ToUtf8();
    EXPECT_EQ(holder.Finish(), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (AddingBatch(shell_.root) && std::chrono::steady_clock::now() < deadline) Application().HandleMessage();
    ASSERT_EQ(shell_.root->Tasks().size(), 1u);
    TAVTask& task = *shell_.root->Tasks().front();
    EXPECT_TRUE(task.Busy());
    EXPECT_EQ(task.Settings()->TargetFile(), folder + u"/a.mp4");
    EXPECT_EQ(Count(Format("from Conversions where Converting=1 and ID=%d", {task.ID()})), 1);
    EXPECT_TRUE(shell_.boxes.Boxes.empty());
    task.Stop();
}

// The new task of the wizard on a store whose disk is full (here: the store
// may not grow) is listed and started at once, without a box; its row waits
// with the notice, under an ID no row stored meanwhile takes, and is written
// once there is room.
TEST_F(TaskStore, ANewTaskOnAFullStoreStartsAtOnceAndItsRowIsWrittenOnceThereIsRoom) {
    const String folder = String((shell_.folders.Folder() / "out").string());
    auto settings = shell_.Mp4Settings(u"/clips/a.avi", folder);
    TSemaphore noSlots{0, 1, String()};
    TASQLite3DB& db = shell_.module.dbConfig();
    db.QueryValue(u"pragma max_page_count=" + db.QueryValue(u"pragma page_count"));
    // Rows of no category fill what room the pages have left.
    for (const int bytes : {2000, 200, 20}) try {
            for (int row = 0; row < 1000; ++row)
                TPersistentManager::ExecSQL(Format(
                    "insert into Conversions(CategoryID, Converting, ConvertSettings) values(-1, 0, randomblob(%d))",
                    {bytes}));
        } catch (const ESQLiteError& error) {
            ASSERT_EQ(error.ErrorCode() & 0xFF, SQLITE_FULL) << error.Message().ToUtf8();
        }
    AddTaskWhenStored(shell_.root, std::move(settings), &noSlots);
    EXPECT_FALSE(AddingBatch(shell_.root));
    ASSERT_EQ(shell_.root->Tasks().size(), 1u);
    TAVTask& task = *shell_.root->Tasks().front();
    EXPECT_TRUE(task.Busy());
    EXPECT_TRUE(shell_.boxes.Boxes.empty());
    EXPECT_TRUE(ContainsText(StoreNotice(), u"等待写入：1 个任务的记录")) << StoreNotice().ToUtf8();
    EXPECT_EQ(Count(u"from Conversions where ID>=" + IntToStr(task.ID())), 0);

    // Room again: a task stored before the row is written takes another ID.
    db.QueryValue(u"pragma max_page_count=1000000");
    auto next = MakeTask(1);
    TPersistentManager::InsertTask(next.get());
    EXPECT_NE(next->ID(), task.ID());
    WaitUntilKeptWritesAreWritten();
    EXPECT_EQ(Count(Format("from Conversions where Converting=1 and ID in (%d, %d)", {task.ID(), next->ID()})), 2);
    EXPECT_EQ(StoreNotice(), String());
    EXPECT_TRUE(shell_.boxes.Boxes.empty());
    task.Stop();
}

// A finished task is filed under its category while that exists, else under 1.
TEST_F(TaskStore, AFinishedTaskIsFiledUnderItsCategoryOrTheDefaultOne) {
    TConvertedNode* kept = shell_.AddCategory(u"kept");
    const struct {
        int categoryId;
        int filedUnder;
    } cases[] = {{kept->ID(), kept->ID()}, {kept->ID() + 100, 1}};
    for (const auto& c : cases) {
        auto task = MakeTask(c.categoryId);
        TPersistentManager::InsertTask(task.get());
        task->Log()->Add(u"done");
        TPersistentManager::SaveFinishedTask(task.get());
        EXPECT_EQ(shell_.module.dbConfig().QueryValue(Format("select CategoryID from Conversions where ID=%d",
                                                             {task->ID()})),
                  IntToStr(c.filedUnder));
        EXPECT_EQ(Count(Format("from Conversions where Converting=0 and ConvertedDate is not null and ID=%d",
                               {task->ID()})),
                  1);
    }
}

TEST_F(TaskStore, UnfinishedRowsComeBackFailedWithTheirLog) {
    auto task = MakeTask(1);
    TPersistentManager::InsertTask(task.get());
    task->Log()->Add(u"first line");
    task->Log()->Add(u"second line");
    TPersistentManager::SaveTaskLog(task.get());
    shell_.Show(shell_.root);
    ASSERT_EQ(shell_.root->Tasks().size(), 1u);
    TAVTask* restored = shell_.root->Tasks()[0].get();
    EXPECT_EQ(restored->ID(), task->ID());
    EXPECT_EQ(restored->Status(), stError);
    EXPECT_EQ(restored->Log()->Text(), task->Log()->Text());
    EXPECT_EQ(restored->Category(), shell_.root);
    EXPECT_EQ(restored->Settings()->SourceFiles()->Strings(0), String(u"/clips/a.avi"));

    TPersistentManager::ClearTaskLog(restored);
    EXPECT_EQ(Count(Format("from Conversions where Log is null and ID=%d", {task->ID()})), 1);
}

// A file named in bytes that are no UTF-8 (as a drop or the file dialog gives
// it), with a CR or a control character, or with characters beyond the BMP:
// its row gives the names back as they went in, so the list, finished or not,
// finds the files and shows their sizes.
TEST_F(TaskStore, NamesThatAreNoUtf8ComeBackFromTheirRowAndTheirFilesAreFound) {
    TConvertedNode* category = shell_.AddCategory(u"kept");
    const struct {
        const char* what;
        bool finished;
        std::string name;
    } cases[] = {
        {"finished, in its category", true, "caf\xE9\xFF"},
        {"unfinished, in the current run", false, "\xB2\xE2\xCA\xD4"},
        {"finished, with a CR and a control character", true, "cr\rname\x1B"},
        {"finished, with characters beyond the BMP", true, "\U0001F4AC\U00020080\U0010FC80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = (shell_.folders.Folder() / (c.name + ".avi")).string();
        const std::string target = (shell_.folders.Folder() / (c.name + ".mp4")).string();
        WriteWholeFile(source, std::string(5000, 'x'));
        WriteWholeFile(target, std::string(3000, 'x'));
        TConversionSettings settings;
        settings.SourceFiles()->Add(FromUtf8Lossless(source));
        settings.SetTargetFile(FromUtf8Lossless(target));
        settings.SetDuration(3);
        settings.SetCategoryId(category->ID());
        TConvertingTask task(&settings, &shell_.taskList);
        task.SetCategoryId(category->ID());
        TPersistentManager::InsertTask(&task);
        if (c.finished) {
            TPersistentManager::SaveFinishedTask(&task);
            WaitUntilKeptWritesAreWritten();
        }
        TNodeObject* shown = c.finished ? static_cast<TNodeObject*>(category) : shell_.root;
        shell_.Show(shown);
        const auto& tasks = shown->Tasks();
        const auto listed = std::find_if(tasks.begin(), tasks.end(), [&](const auto& t) { return t->ID() == task.ID(); });
        ASSERT_NE(listed, tasks.end());
        TAVTask& restored = **listed;
        EXPECT_EQ(restored.Settings()->SourceFiles()->Strings(0).ToUtf8(), source);
        EXPECT_EQ(restored.Settings()->TargetFile().ToUtf8(), target);
        restored.ReadFileSizes();
        EXPECT_EQ(restored.GetCellText(1), u"4KB");
        EXPECT_EQ(restored.GetCellText(3), u"2KB");
    }
}

// A task of the current run whose row another copy has since filed as
// finished or deleted leaves the list when it is started or deleted here, with
// a box that tells it; its files and its row stay as the other copy left them.
TEST_F(TaskStore, ARowAnotherCopyEndedLeavesTheListAndStaysAsThatCopyLeftIt) {
    const String source = String((shell_.folders.Folder() / "a.avi").string());
    const String target = String((shell_.folders.Folder() / "a.mp4").string());
    WriteWholeFile(source.ToUtf8(), "source");
    WriteWholeFile(target.ToUtf8(), "converted by the other copy");
    TSemaphore slots{2, 2, String()};
    shell_.Show(shell_.root);
    const struct {
        const char* name;
        const char* otherCopy; // the statement of the other copy, on the row
        bool start;            // else deleted, with both files
        String box;
        int rowsLeft;
    } cases[] = {
        {"finished there, started here", "update Conversions set Converting=0", true, u"该任务已由另一个程序转换完成：", 1},
        {"finished there, deleted here", "update Conversions set Converting=0", false, u"该任务已由另一个程序转换完成：", 1},
        {"deleted there, started here", "delete from Conversions", true, u"该任务已被另一个程序删除：", 0},
        {"deleted there, deleted here", "delete from Conversions", false, u"该任务已被另一个程序删除：", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = MakeTask(1, source);
        made->Settings()->SetTargetFile(target);
        TPersistentManager::InsertTask(made.get());
        const int id = made->ID();
        TAVTask* task = shell_.root->AppendTask(std::move(made));
        AddNodeObject(&shell_.taskList, task, nullptr);
        task->SetStatus(stError);
        TPersistentManager::ExecSQL(Format("%s where ID=%d", {String(c.otherCopy), id}));
        shell_.boxes.Boxes.clear();
        if (c.start) task->Start(&slots);
        else task->DeleteTask(true, true);
        EXPECT_TRUE(shell_.root->Tasks().empty());
        EXPECT_EQ(shell_.taskList.RootNodeCount(), 0u);
        ASSERT_EQ(shell_.boxes.Boxes.size(), 1u);
        EXPECT_EQ(shell_.boxes.Boxes[0].Text, c.box + target);
        EXPECT_EQ(Count(Format("from Conversions where ID=%d", {id})), c.rowsLeft);
        EXPECT_EQ(ReadWholeFile(source.ToUtf8()), "source");
        EXPECT_EQ(ReadWholeFile(target.ToUtf8()), "converted by the other copy");
    }
}

// A task restored from an earlier run is filed under the category its
// settings name, not under the one it last had in memory.
TEST_F(TaskStore, ARestoredTaskIsFiledUnderTheCategoryItsSettingsName) {
    TConvertedNode* named = shell_.AddCategory(u"named");
    auto task = MakeTask(named->ID());
    task->SetCategoryId(1);
    TPersistentManager::InsertTask(task.get());
    shell_.Show(shell_.root);
    ASSERT_EQ(shell_.root->Tasks().size(), 1u);
    TAVTask* restored = shell_.root->Tasks()[0].get();
    EXPECT_EQ(restored->CategoryId(), named->ID());
    TPersistentManager::SaveFinishedTask(restored);
    EXPECT_EQ(shell_.module.dbConfig().QueryValue(Format("select CategoryID from Conversions where ID=%d", {task->ID()})),
              IntToStr(named->ID()));
}

TEST_F(TaskStore, FinishedRowsAreListedNewestFirst) {
    TConvertedNode* category = shell_.AddCategory(u"dated");
    for (const char16_t* date : {u"2025-03-07 09:05:02", u"2026-01-01 00:00:00", u"2024-12-31 23:59:59"})
        AddConversionRow(category->ID(), false, date);
    AddConversionRow(category->ID(), true);
    shell_.Show(category);
    ASSERT_EQ(category->Tasks().size(), 3u);
    std::vector<int> years;
    for (const auto& task : category->Tasks()) {
        int year, month, day;
        DecodeDate(task->Date(), year, month, day);
        years.push_back(year);
        EXPECT_EQ(task->Status(), stFinished);
        EXPECT_TRUE(task->IsConverted());
    }
    EXPECT_EQ(years, (std::vector<int>{2026, 2025, 2024}));
}

// Opening a category keeps none of its rows in the shared query (their texts
// would stay held until the next statement); a task reads its log from its row
// when first asked for.
TEST_F(TaskStore, OpeningACategoryLeavesNoRowsHeldAndATaskReadsItsLogWhenAsked) {
    TConvertedNode* category = shell_.AddCategory(u"held");
    AddConversionRow(category->ID(), false);
    AddConversionRow(category->ID(), false);
    shell_.Show(category);
    EXPECT_EQ(shell_.module.qryConfig().RecordCount(), 0);
    ASSERT_EQ(category->Tasks().size(), 2u);
    for (const auto& task : category->Tasks()) {
        EXPECT_EQ(task->Log()->Count(), 1);
        EXPECT_EQ(task->Log()->Strings(0), String(u"line"));
    }
}

// Opening a category reads its rows' IDs and dates only: a task reads its
// settings from its row when first needed (its row shown), as the row is then;
// a row gone meanwhile leaves the task with the reason, naming the database.
TEST_F(TaskStore, ACategorysTaskReadsItsSettingsFromItsRowWhenFirstNeeded) {
    TConvertedNode* category = shell_.AddCategory(u"lean");
    TPersistentManager::InsertTask(MakeTask(category->ID(), u"/clips/first.avi").get());
    TPersistentManager::ExecSQL(Format("update Conversions set Converting=0, CategoryID=%d", {category->ID()}));
    const String later = TPersistentManager::SettingsToXml(MakeTask(category->ID(), u"/clips/later.avi").get());
    const struct {
        const char* what;
        std::function<void(int id)> afterOpening;
        String source;
        String error;
    } cases[] = {
        {"the row as it is when read",
         [&](int id) {
             TASQLite3Query& query = shell_.module.qryConfig();
             query.Close();
             query.SetSQL(u"update Conversions set ConvertSettings=? where ID=?");
             query.Params()[0].SetAsString(later);
             query.Params()[1].SetAsInteger(id);
             query.Open();
             query.Close();
         },
         u"/clips/later.avi", String()},
        {"the row gone", [](int id) { TPersistentManager::ExecSQL(Format("delete from Conversions where ID=%d", {id})); },
         String(), u"任务记录已不在任务数据库中：" + ExpandFileName(TaskDatabaseFileName())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shell_.Show(category);
        ASSERT_EQ(category->Tasks().size(), 1u);
        TAVTask& task = *category->Tasks()[0];
        c.afterOpening(task.ID());
        const TStrings& sources = *task.Settings()->SourceFiles();
        EXPECT_EQ(sources.Count() > 0 ? sources.Strings(0) : String(), c.source);
        EXPECT_EQ(task.SettingsError(), c.error);
    }
}

// A row whose settings cannot be read is listed, finished or not, with the
// reason in its first column and its log; starting it is refused, and neither
// its settings nor its log are ever written over.
TEST_F(TaskStore, ARowWithDamagedSettingsIsListedRefusedAndKeptAsStored) {
    const String good = TPersistentManager::SettingsToXml(MakeTask(1).get());
    const struct {
        const char* what;
        String xml;
    } cases[] = {
        {"cut text", good.substr(0, good.size() / 2)},
        {"value that does not convert",
         u"<data PropFormat=\"node\"><TConversionSettings><CategoryId>x</CategoryId></TConversionSettings></data>"},
        {"no text", u""},
    };
    TConvertedNode* category = shell_.AddCategory(u"damaged");
    TASQLite3Query& query = shell_.module.qryConfig();
    // The ID of each row: the readable one first, then one per case.
    std::map<bool, std::vector<int>> rows;
    const auto addRow = [&](bool converting, const String& settings) {
        query.Close();
        query.SetSQL(u"insert into Conversions(CategoryID, Converting, ConvertSettings, ConvertedDate, Log) "
                     u"values(?, ?, ?, '2025-03-07 09:05:02', 'kept line')");
        query.Params()[0].SetAsInteger(category->ID());
        query.Params()[1].SetAsInteger(converting ? 1 : 0);
        query.Params()[2].SetAsString(settings);
        query.Open();
        query.Close();
        rows[converting].push_back(static_cast<int>(shell_.module.dbConfig().LastInsertRowId()));
    };
    for (const bool converting : {false, true}) {
        addRow(converting, good);
        for (const auto& c : cases) addRow(converting, c.xml);
    }
    const auto storedRows = [&] {
        return shell_.module.dbConfig().QueryValue(
            u"select group_concat(ID || ':' || Converting || ':' || ifnull(ConvertSettings, '') || ':' || "
            u"ifnull(Log, ''), '|') from Conversions");
    };
    const String stored = storedRows();

    shell_.Show(category);
    shell_.Show(shell_.root);
    for (TNodeObject* list : {static_cast<TNodeObject*>(category), static_cast<TNodeObject*>(shell_.root)}) {
        ASSERT_EQ(list->Tasks().size(), std::size(cases) + 1);
        const auto taskOfRow = [&](int id) -> TAVTask& {
            const auto& tasks = list->Tasks();
            return **std::find_if(tasks.begin(), tasks.end(), [id](const auto& task) { return task->ID() == id; });
        };
        const std::vector<int>& ids = rows[list == shell_.root];
        TAVTask& readable = taskOfRow(ids[0]);
        EXPECT_TRUE(readable.SettingsError().IsEmpty());
        EXPECT_EQ(readable.Settings()->SourceFiles()->Strings(0), String(u"/clips/a.avi"));
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].what);
            TAVTask& task = taskOfRow(ids[i + 1]);
            EXPECT_TRUE(task.SettingsError().starts_with(u"\u4efb\u52a1\u8bbe\u7f6e\u5df2\u635f\u574f\uff1a"))
                << task.SettingsError().ToUtf8();
            EXPECT_EQ(task.GetCellText(0), String(u"\uff08\u8bbe\u7f6e\u5df2\u635f\u574f\uff09"));
            EXPECT_EQ(task.Log()->Count(), 2);
            EXPECT_EQ(task.Log()->Strings(0), String(u"kept line"));
            EXPECT_EQ(task.Log()->Strings(1), task.SettingsError());
            EXPECT_THROW(TPersistentManager::SettingsToXml(&task), EAssertionFailed);
            shell_.boxes.Boxes.clear();
            task.Start(nullptr);
            EXPECT_FALSE(task.Busy());
            EXPECT_EQ(task.Status(), list == category ? stFinished : stError);
            ASSERT_EQ(shell_.boxes.Boxes.size(), 1u);
            EXPECT_NE(shell_.boxes.Boxes[0].Text.find(task.SettingsError()), String::npos)
                << shell_.boxes.Boxes[0].Text.ToUtf8();
        }
    }
    shell_.taskList.SetRootNodeCount(0);
    category->ClearTasks();
    shell_.root->ClearTasks();
    EXPECT_EQ(storedRows(), stored);
}

// A row names the target its settings hold, whatever characters the name has.
TEST_F(TaskStore, ARowNamesTheTargetItsSettingsHold) {
    const String targets[] = {u"/out/a.mp4", u"/out/a&b <\"1\"> 'c'.mp4", u"/out/视频 一\n二.mp4"};
    std::vector<int> ids;
    for (const String& target : targets) {
        auto task = MakeTask(1, u"/片段/视频.avi");
        task->Settings()->SetTargetFile(target);
        TPersistentManager::InsertTask(task.get());
        ids.push_back(task->ID());
    }
    for (size_t i = 0; i < std::size(targets); ++i) {
        SCOPED_TRACE(targets[i].ToUtf8());
        EXPECT_TRUE(TPersistentManager::NamesTarget(targets[i], 0));
        EXPECT_FALSE(TPersistentManager::NamesTarget(targets[i], ids[i])) << "its own row only";
        EXPECT_FALSE(TPersistentManager::NamesTarget(targets[i] + u".mp4", 0));
        EXPECT_FALSE(TPersistentManager::NamesTarget(ChangeFileExt(targets[i], String()), 0));
    }
    EXPECT_FALSE(TPersistentManager::NamesTarget(String(), 0));
}

// The opened store has the index that finds the rows naming a target (a file
// made from the schema has none): a task's start looks its names up by it, and
// reads no row's settings.
TEST_F(TaskStore, TheOpenedStoreHasTheIndexOfTheRowsTargets) {
    EXPECT_EQ(Count(u"from sqlite_master where type='index' and name='ConversionTargets'"), 1);
}

// "删除已转换文件" removes a file only when no other task's row names it; the
// partial file of a run the program did not live to end goes with its task.
TEST_F(TaskStore, DeletingATaskRemovesOnlyTheFilesNoOtherTaskNames) {
    const String folder = String((shell_.folders.Folder() / "out").string()) + u"/";
    ForceDirectories(folder);
    const String shared = folder + u"shared.mp4", own = folder + u"own.mp4";
    for (const String& file : {shared, own, PartialOutputName(own)})
        std::ofstream(file.ToUtf8()) << "converted";
    const auto add = [&](const String& target) {
        auto task = MakeTask(1);
        task->Settings()->SetTargetFile(target);
        StampAsWritten(*task->Settings(), target);
        TPersistentManager::InsertTask(task.get());
        return shell_.root->AppendTask(std::move(task));
    };
    TAVTask* first = add(shared);
    TAVTask* second = add(shared);
    TAVTask* failed = add(own);
    first->DeleteTask(false, true);
    EXPECT_TRUE(FileExists(shared)) << "the second task's row names it";
    failed->DeleteTask(false, false);
    EXPECT_TRUE(FileExists(own)) << "kept as asked";
    EXPECT_FALSE(FileExists(PartialOutputName(own)));
    second->DeleteTask(false, true);
    EXPECT_FALSE(FileExists(shared));
    EXPECT_EQ(Count(u"from Conversions"), 0);
}

// "删除已转换文件" removes only the file the task's run wrote: a file at its
// name that no run of the task wrote, or that took the name after the run,
// stays.
TEST_F(TaskStore, DeletingATaskLeavesAFileItDidNotWrite) {
    const String target = String((shell_.folders.Folder() / "out.mp4").string());
    const struct {
        const char* name;
        bool written;       // the task's run wrote the file and kept its stamp
        const char* after;  // what another program wrote at the name since, if anything
        bool removed;
    } cases[] = {
        {"written by the run", true, nullptr, true},
        {"no run wrote it", false, nullptr, false},
        {"replaced after the run", true, "the user's own file, longer than the converted one", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWholeFile(target.ToUtf8(), "converted");
        auto made = MakeTask(1);
        made->Settings()->SetTargetFile(target);
        if (c.written) StampAsWritten(*made->Settings(), target);
        if (c.after) WriteWholeFile(target.ToUtf8(), c.after);
        TPersistentManager::InsertTask(made.get());
        TAVTask* task = shell_.root->AppendTask(std::move(made));
        task->DeleteTask(false, true);
        EXPECT_TRUE(shell_.root->Tasks().empty());
        EXPECT_EQ(FileExists(target), !c.removed);
    }
}

// The store's commits never checkpoint the write-ahead log themselves (a
// checkpoint syncs the disk, and in a commit it held the window still): a
// thread of the store's does, once the log is long.
TEST_F(TaskStore, TheLogIsCopiedIntoTheFileByTheStoresThreadNotByACommit) {
    TASQLite3DB& db = shell_.module.dbConfig();
    ASSERT_EQ(LowerCase(db.QueryValue(u"pragma journal_mode")), String(u"wal"));
    EXPECT_EQ(db.QueryValue(u"pragma wal_autocheckpoint"), String(u"0")) << "SQLite's own checkpoint in each commit";
    const std::filesystem::path file = shell_.folders.Folder() / "Config" / "av.cfg";
    const auto startSize = std::filesystem::file_size(file);
    // Rows of a page or more each, 100 to a commit: past SQLite's 1000 pages of log.
    constexpr int kRows = 1500;
    for (int done = 0; done < kRows; done += 100) {
        TStoreTransaction transaction(kCommitWaitMs);
        for (int i = 0; i < 100; ++i)
            TPersistentManager::ExecSQL(
                u"insert into Conversions(Converting, ConvertSettings) values(0, randomblob(4000))");
        transaction.Commit();
    }
    // The thread's pace is the machine's: the deadline only ends a test that would hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::filesystem::file_size(file) < startSize + 1000 * 4000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(std::filesystem::file_size(file), startSize + 1000 * 4000);
    EXPECT_EQ(Count(u"from Conversions"), kRows);
}

// A task's stored settings hold every value, also those every settings object
// starts with; a row that leaves them out (as rows were written for a while)
// reads the same.
TEST_F(TaskStore, ARowWithOrWithoutTheStartingValuesReadsTheSameSettings) {
    TConversionSettings settings;
    settings.SourceFiles()->Add(u"/clips/a.avi");
    settings.SetTargetFile(u"/out/a.mp4");
    settings.SetCategoryId(3);
    settings.ConvertOptions()->AudioOptions()->SetBitrate(128000);
    settings.ConvertOptions()->VideoOptions()->SetFrameWidth(320);
    settings.ConvertOptions()->VideoOptions()->SetFrameHeight(240);
    const String kept = TXmlDomWriter::SaveToString(&settings);
    String lean = kept;
    for (const char16_t* name : {u"SourceType", u"DvdTitle", u"AudioVolume", u"AudioDisable", u"AudioSampleFmt",
                                 u"TopFieldFirst", u"Pass", u"SubtitleDisable"}) {
        const String open = u"<" + String(name) + u">", close = u"</" + String(name) + u">";
        const size_t start = lean.find(open), end = lean.find(close);
        ASSERT_NE(start, String::npos) << open.ToUtf8();
        ASSERT_NE(end, String::npos) << close.ToUtf8();
        lean.erase(start, end + close.size() - start);
    }
    const String written =
        u"<data PropFormat=\"node\"><TConversionSettings><SourceFiles Count=\"1\"><l0>/clips/a.avi</l0></SourceFiles>"
        u"<SourceType>stFile</SourceType><DvdTitle>0</DvdTitle><DvdChapter>0</DvdChapter><DvdThrough>0</DvdThrough>"
        u"<DvdAngle>0</DvdAngle><TargetFile>/out/a.mp4</TargetFile><CategoryId>3</CategoryId><ConvertOptions>"
        u"<LimitFileSize>9223372036854775807</LimitFileSize><AudioOptions><AudioChannels>0</AudioChannels>"
        u"<AudioSampleRate>0</AudioSampleRate><AudioVolume>256</AudioVolume><AudioSyncMethod>0</AudioSyncMethod>"
        u"<AudioDisable>0</AudioDisable><AudioSampleFmt>sfAuto</AudioSampleFmt><AudioStreamCopy>0</AudioStreamCopy>"
        u"<AudioCodecTag>0</AudioCodecTag><AudioQScale>-99999</AudioQScale>"
        u"<AudioDriftThreshold>0.1</AudioDriftThreshold>"
        u"<Bitrate>128000</Bitrate><MaxFrames>9223372036854775807</MaxFrames></AudioOptions><SubtitleOptions>"
        u"<SubtitleDisable>0</SubtitleDisable><SubtitleCodecTag>0</SubtitleCodecTag></SubtitleOptions><VideoOptions>"
        u"<FrameWidth>320</FrameWidth><FrameHeight>240</FrameHeight><VideoDisable>0</VideoDisable>"
        u"<VideoStreamCopy>0</VideoStreamCopy><VideoCodecTag>0</VideoCodecTag><IntraOnly>0</IntraOnly>"
        u"<TopFieldFirst>-1</TopFieldFirst><ForceFPS>0</ForceFPS><FrameRate><num>0</num><den>0</den></FrameRate>"
        u"<InputFrameRate><num>0</num><den>0</den></InputFrameRate><MeThreshold>0</MeThreshold>"
        u"<Deinterlace>0</Deinterlace><Pass>0</Pass><MaxFrames>2147483647</MaxFrames><Bitrate>0</Bitrate>"
        u"<ForceKeyFrames Count=\"0\"/></VideoOptions><MuxerOptions><MuxPreload>0.5</MuxPreload></MuxerOptions>"
        u"<MetaData Count=\"0\"/><CodecOptions Count=\"0\"/><InputFormats Count=\"0\"/>"
        u"<RecordingTime>9223372036854775807</RecordingTime><StreamMaps Count=\"0\"/></ConvertOptions>"
        u"</TConversionSettings></data>";
    for (const String& row : {written, lean, kept}) {
        TConversionSettings read;
        TPersistentManager::SettingsFromXml(row, &read);
        EXPECT_EQ(TXmlDomWriter::SaveToString(&read), kept) << row.ToUtf8();
    }
}

std::filesystem::path TaskDatabasePath(const TShellFolders& folders) { return folders.Folder() / "Config" / "av.cfg"; }

// The finished row of task ID, as its category's list shows it, shows what the
// run did: the source's length (Duration), the size of Output and, as its
// date, when Output was last written.
void ExpectListedAsTheRunWent(TShellTasks& shell, int id, const String& duration, const String& output) {
    auto* category = new TConvertedNode;
    category->SetID(StrToInt(shell.module.dbConfig().QueryValue(Format("select CategoryID from Conversions where ID=%d", {id}))));
    AddNodeObject(&shell.explorer, category, nullptr);
    shell.Show(category);
    const auto listed = std::find_if(category->Tasks().begin(), category->Tasks().end(),
                                     [id](const auto& task) { return task->ID() == id; });
    ASSERT_NE(listed, category->Tasks().end()) << "no finished row " << id;
    TAVTask& task = **listed;
    task.ReadFileSizes();
    TDateTime written;
    ASSERT_TRUE(FileAge(output, written));
    EXPECT_EQ(task.GetCellText(5).ToUtf8(), duration.ToUtf8());
    EXPECT_EQ(task.GetCellText(3).ToUtf8(), Format("%dKB", {FileSize(output) / 1024}).ToUtf8());
    EXPECT_EQ(task.GetCellText(6).ToUtf8(), DateTimeToStr(written).ToUtf8());
}

// A conversion that completes while the store takes no write (another program
// holds it, as a full disk refuses it) until the program ends, its records
// lost, is filed as finished after a restart by the mark its output carries:
// neither shown failed nor converted again, its row showing the run's length
// and sizes. The box at the end counts the tasks whose records were lost, not
// their writes.
TEST(TaskStoreRestart, ACompletedRunWhoseRecordsWereLostIsFiledFinishedByItsOutputsMark) {
    std::filesystem::path data;
    String target;
    int id = 0;
    {
        TShellTasks first;
        data = first.folders.Folder();
        const String clip = String((data / "clip.nut").string()), output = String((data / "out").string());
        WriteTestMedia(clip, {VideoTrack(64, 48), AudioTrack(1)}, 10);
        std::filesystem::create_directories(output.ToUtf8());
        const auto settings = first.Mp4Settings(clip, output);
        TSemaphore slot(0, 1, String());
        TAVTask* task = AddTask(first.root, settings.get(), &slot);
        ASSERT_NE(task, nullptr);
        id = task->ID();
        target = task->Settings()->TargetFile();
        TChildProcess holder = HoldingTheTaskDatabase();
        ASSERT_EQ(holder.ReadLine(), "locked");
        slot.Release();
        ASSERT_TRUE(PumpUntil([&] { return first.root->Tasks().empty(); }));
        ASSERT_FALSE(first.module.KeptWrites().Empty());
        first.module.KeptWrites().Finish();
        ASSERT_EQ(first.boxes.Boxes.size(), 1u);
        const String& box = first.boxes.Boxes[0].Text;
        EXPECT_TRUE(box.starts_with(u"任务数据库仍无法写入，1 个任务的记录未能写入：")) << box.ToUtf8();
        EXPECT_EQ(holder.Finish(), 0);
    }
    ASSERT_TRUE(std::filesystem::exists(target.ToUtf8()));
    const auto written = std::filesystem::file_size(target.ToUtf8());

    TShellTasks second(&data);
    second.Show(second.root);
    EXPECT_TRUE(second.root->Tasks().empty()) << "the task is no longer shown unfinished";
    TASQLite3DB& db = second.module.dbConfig();
    EXPECT_EQ(db.QueryValue(Format("select Converting from Conversions where ID=%d", {id})), String(u"0"));
    const String log = db.QueryValue(Format("select Log from Conversions where ID=%d", {id}));
    EXPECT_GT(Pos(u"转换已完成：" + target, log), 0) << log.ToUtf8();
    EXPECT_EQ(std::filesystem::file_size(target.ToUtf8()), written);
    EXPECT_FALSE(std::filesystem::exists(ChangeFileExt(target, u"_1.mp4").ToUtf8()));
    ExpectListedAsTheRunWent(second, id, u"0:0:1", target);
}

// A run whose records never reached the store and whose output carries no
// mark (its file system keeps no extended attributes) is told by reading its
// output: one lasting the whole source is filed finished after a restart,
// showing the source's length and dated by the output; one a stop cut short, one another row names and one that carries another
// run's mark are not this run's finish.
TEST(TaskStoreRestart, AnUnmarkedOutputIsFiledFinishedWhenItLastsTheWholeSource) {
    const struct {
        const char* what;
        int frames; // of the file at the run's output name
        bool namedByAnotherRow;
        bool markedByAnotherRun;
        bool filed;
    } cases[] = {
        {"the whole source", 20, false, false, true},
        {"half of it: a stop", 10, false, false, false},
        {"the whole source, another row's output", 20, true, false, false},
        {"the whole source, another run's mark", 20, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TShellTasks shell;
        const std::filesystem::path data = shell.folders.Folder();
        const String clip = String((data / "clip.nut").string()), folder = String((data / "out").string());
        const String output = folder + u"/clip.mkv";
        WriteTestMedia(clip, {VideoTrack(64, 48), AudioTrack(1)}, 20);
        std::filesystem::create_directories(folder.ToUtf8());
        WriteTestMedia(output, {VideoTrack(64, 48)}, c.frames);
        // Written a month before the restart, which is no finish time.
        std::filesystem::last_write_time(output.ToUtf8(),
                                         std::filesystem::last_write_time(output.ToUtf8()) - std::chrono::hours(24 * 30));
        if (c.markedByAnotherRun) {
            ASSERT_TRUE(MarkOutput(output, u"7 /elsewhere/av.cfg", *OutputStampOf(output)));
        }
        if (c.namedByAnotherRow) {
            TConversionSettings other;
            other.SetTargetFile(output);
            TConvertingTask finished(&other, nullptr);
            TPersistentManager::InsertTask(&finished);
            TPersistentManager::ExecSQL(Format("update Conversions set Converting=0 where ID=%d", {finished.ID()}));
        }
        const auto settings = shell.Mp4Settings(clip, folder);
        settings->SetTargetFile(u".mkv");
        settings->SetLastRun(lrRunning);
        TConvertingTask task(settings.get(), nullptr);
        TPersistentManager::InsertTask(&task);
        const int id = task.ID();

        shell.Show(shell.root);
        TASQLite3DB& db = shell.module.dbConfig();
        EXPECT_EQ(db.QueryValue(Format("select Converting from Conversions where ID=%d", {id})),
                  String(c.filed ? u"0" : u"1"));
        EXPECT_EQ(shell.root->Tasks().empty(), c.filed);
        const String log = db.QueryValue(Format("select Log from Conversions where ID=%d", {id}));
        EXPECT_EQ(Pos(u"转换已完成：" + output, log) > 0, c.filed) << log.ToUtf8();
        if (c.filed) ExpectListedAsTheRunWent(shell, id, u"0:0:2", output);
    }
}

// What the row of a task converting a 6 s clip (60 pictures) records of its
// last run, and what is at its output, is taken up after a restart: a
// recorded stop stays a stop, with its progress, time and log, however whole
// its file reads (its sound running to the end, or short of less than half a
// second); a run cut off while it wrote or waited, or one that failed, is no
// finish either, though an earlier stop's file at its name reads whole. Only
// a run whose end was never recorded, its output a new file, is read as
// finished.
TEST(TaskStoreRestart, OnlyARunWhoseEndWasNeverRecordedIsReadForAFinish) {
    const struct {
        const char* what;
        TAVLastRun lastRun;
        int percent;      // where a stop was recorded
        int pictures;     // of the file at the output's name
        bool wholeSound;  // the file's sound lasts the whole clip
        bool recordedFile; // the row records the file as its last run's
        bool partialLeft;
        bool filed;
        TAVTaskStatus status; // when not filed
    } cases[] = {
        {"stopped at 10 %", lrStopped, 10, 6, false, true, false, false, stStopped},
        {"stopped at 58 %, the sound run ahead", lrStopped, 58, 37, true, true, false, false, stStopped},
        {"stopped at 99 %", lrStopped, 99, 59, false, true, false, false, stStopped},
        {"stopped in the last half second", lrStopped, 94, 56, false, true, false, false, stStopped},
        {"stopped in the last half second, unrecorded file", lrStopped, 94, 56, false, false, false, false, stStopped},
        {"killed while converting over an earlier stop's file", lrRunning, 0, 56, false, true, true, false, stError},
        {"killed while waiting for its slot over an earlier stop's file", lrRunning, 0, 56, false, true, false, false,
         stError},
        {"failed over an earlier stop's file", lrNone, 0, 56, false, true, false, false, stError},
        {"finished, its record lost", lrRunning, 0, 60, false, false, false, true, stFinished},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TShellTasks shell;
        const std::filesystem::path data = shell.folders.Folder();
        const String clip = String((data / "clip.nut").string()), folder = String((data / "out").string());
        const String output = folder + u"/clip.mkv";
        WriteTestMedia(clip, {VideoTrack(64, 48), AudioTrack(1)}, 60);
        std::filesystem::create_directories(folder.ToUtf8());
        TTestTrack sound = AudioTrack(1);
        if (c.wholeSound) sound.length = 6;
        WriteTestMedia(output, {VideoTrack(64, 48), sound}, c.pictures);
        if (c.partialLeft) WriteWholeFile(PartialOutputName(output).ToUtf8(), "cut off");
        const auto settings = shell.Mp4Settings(clip, String());
        settings->SetTargetFile(output);
        settings->SetLastRun(c.lastRun);
        settings->SetStoppedPercent(c.percent);
        settings->SetStoppedSeconds(3);
        if (c.recordedFile) StampAsWritten(*settings, output);
        TConvertingTask task(settings.get(), nullptr);
        TPersistentManager::InsertTask(&task);
        const int id = task.ID();
        const String stopLine = Format("转换已停止：进度 %d%%，用时 %s；已转换的部分保留在：%s",
                                       {c.percent, FormatHMS(3), output});
        if (c.lastRun == lrStopped)
            TPersistentManager::ExecSQL(Format("update Conversions set Log='%s' where ID=%d", {stopLine, id}));

        shell.Show(shell.root);
        TASQLite3DB& db = shell.module.dbConfig();
        const String log = db.QueryValue(Format("select Log from Conversions where ID=%d", {id}));
        EXPECT_EQ(db.QueryValue(Format("select Converting from Conversions where ID=%d", {id})),
                  String(c.filed ? u"0" : u"1"));
        EXPECT_EQ(Pos(u"转换已完成", log) > 0, c.filed) << log.ToUtf8();
        EXPECT_TRUE(std::filesystem::exists(output.ToUtf8()));
        EXPECT_FALSE(std::filesystem::exists(PartialOutputName(output).ToUtf8()));
        EXPECT_EQ(shell.root->Tasks().empty(), c.filed);
        if (shell.root->Tasks().empty()) continue;
        TAVTask& listed = *shell.root->Tasks().front();
        EXPECT_EQ(listed.Status(), c.status);
        if (c.status == stStopped) {
            EXPECT_EQ(listed.GetCellText(6), Format("%d%%", {c.percent}));
            EXPECT_EQ(listed.GetCellText(9), FormatHMS(3));
            EXPECT_EQ(log, stopLine);
        } else if (c.lastRun == lrRunning) {
            EXPECT_GT(Pos(u"转换因程序退出而中断", log), 0) << log.ToUtf8();
        }
    }
}

// A new task and a batch's files that wait for the store when the program
// ends (another program holds it locked, as a full disk refuses it) are
// added by the next start as they were, waiting for their slots: their rows
// stored, nothing in their logs of a run cut off. The start after that adds
// them no more.
TEST(TaskStoreRestart, AdditionsWaitingForTheStoreAtTheEndAreAddedByTheNextStart) {
    std::filesystem::path data;
    String clips[3];
    {
        TShellTasks first;
        data = first.folders.Folder();
        for (int i = 0; i < 3; ++i) clips[i] = String((data / Format("clip %d.nut", {i}).ToUtf8()).string());
        std::vector<TKeptFileFault> faults;
        EXPECT_TRUE(first.module.KeptWrites().TakeLeftAdditions(faults).empty());
        TChildProcess holder = HoldingTheTaskDatabase();
        ASSERT_EQ(holder.ReadLine(), "locked");
        TSemaphore none(0, 1, String());
        AddTaskWhenStored(first.root, first.Mp4Settings(clips[0], String((data / "out").string())), &none);
        auto batch = first.Mp4Settings(String(), String((data / "out").string()));
        batch->SourceFiles()->Clear();
        batch->SourceFiles()->Add(clips[1]);
        batch->SourceFiles()->Add(clips[2]);
        AddBatch(first.root, std::move(batch), &none);
        ASSERT_TRUE(first.root->Tasks().empty());
        EXPECT_NE(Pos(u"等待添加：批量任务的 2 个文件", StoreNotice()), 0) << StoreNotice().ToUtf8();
        EXPECT_EQ(holder.Finish(), 0);
    }
    for (const size_t added : {3u, 0u}) {
        SCOPED_TRACE(added ? "the next start" : "the start after it");
        TSemaphore none(0, 1, String());
        TShellTasks next(&data);
        AddKeptAdditions(next.root, &none);
        const auto& tasks = next.root->Tasks();
        ASSERT_EQ(tasks.size(), added);
        std::set<String> sources;
        for (const auto& task : tasks) {
            sources.insert(task->Settings()->SourceFiles()->Strings(0));
            EXPECT_EQ(task->Status(), stWaiting);
            EXPECT_NE(task->ID(), 0);
            EXPECT_EQ(task->Log()->Count(), 0) << task->Log()->Text().ToUtf8();
        }
        if (added) {
            EXPECT_EQ(sources, (std::set<String>{clips[0], clips[1], clips[2]}));
        }
        EXPECT_TRUE(next.boxes.Boxes.empty());
    }
}

// A restart over more stopped rows than a page of the list shows: the rows
// of the first page show stopped at once, the window need not wait for the
// others, which show stopped once the loop has turned; a task deleted before
// its turn is passed over.
TEST(TaskStoreRestart, StoppedRowsPastTheFirstPageShowStoppedOnceTheLoopHasTurned) {
    constexpr int kRows = 350;
    TShellTasks shell;
    {
        const auto settings = shell.Mp4Settings(u"/nonexistent/clip.avi", String((shell.folders.Folder() / "out").string()));
        settings->SetLastRun(lrStopped);
        TStoreTransaction transaction(kCommitWaitMs);
        for (int i = 0; i < kRows; ++i) {
            TConvertingTask task(settings.get(), nullptr);
            TPersistentManager::InsertTask(&task);
        }
        transaction.Commit();
    }
    shell.Show(shell.root);
    const auto& tasks = shell.root->Tasks();
    ASSERT_EQ(tasks.size(), size_t(kRows));
    EXPECT_EQ(tasks.front()->Status(), stStopped);
    EXPECT_EQ(tasks.back()->Status(), stError) << "not taken up yet";
    tasks.back()->DeleteTask(false, false);
    while (CheckSynchronize()) {
    }
    ASSERT_EQ(tasks.size(), size_t(kRows - 1));
    EXPECT_EQ(std::count_if(tasks.begin(), tasks.end(), [](const auto& task) { return task->Status() == stStopped; }),
              kRows - 1);
    EXPECT_EQ(shell.taskList.RootNodeCount(), unsigned(kRows - 1));
}

// A file in the database's place that cannot be used is reported with its
// name and cause and left as it is; every statement raises, and the window's
// lists load nothing from it.
TEST(TaskDatabase, AnUnusableFileIsReportedEveryStatementRaisesAndTheListsStayEmpty) {
    TShellFolders folders;
    std::filesystem::create_directories(TaskDatabasePath(folders));
    InitConfiguration();
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        ASSERT_EQ(module.LoadErrors().size(), 1u);
        const String& text = module.LoadErrors()[0];
        EXPECT_TRUE(text.starts_with(u"任务数据库无法打开：" + String(TaskDatabasePath(folders).string()) + u"\n"))
            << text.ToUtf8();
        EXPECT_NE(text.find(u"is not a file"), String::npos) << text.ToUtf8();
        EXPECT_THROW(TPersistentManager::ExecSQL(u"select * from Categories"), Exception);
        // The window's lists are empty: the box above already says why.
        TConvertingNode root;
        EXPECT_NO_THROW(TPersistentManager::LoadConvertingTasks(&root));
        EXPECT_TRUE(root.Tasks().empty());
        EXPECT_TRUE(TPersistentManager::LoadCategories(-1).empty());
        EXPECT_FALSE(TPersistentManager::NamesTarget(u"/tmp/out.mp4", 0)) << "the wizards propose a name all the same";
    }
    DoneConfiguration();
    EXPECT_TRUE(std::filesystem::is_directory(TaskDatabasePath(folders)));
}

// A fresh database is made in the write-ahead log's mode, so opening it
// writes and syncs nothing to switch it; a program killed right after it
// opened the fresh database leaves one the next start takes as it is.
TEST(TaskDatabase, AFreshDatabaseIsMadeInTheLogsModeAndAKillRightAfterItsOpenLeavesItWhole) {
    TShellFolders folders;
    const String path(TaskDatabasePath(folders).string());
    CreateTaskDatabase(path);
    const std::string header = ReadWholeFile(TaskDatabasePath(folders)).substr(0, 20);
    ASSERT_EQ(header.size(), 20u);
    EXPECT_EQ(header[18], 2) << "written in the log's mode";
    EXPECT_EQ(header[19], 2) << "read in the log's mode";
    std::filesystem::remove(TaskDatabasePath(folders));

    TChildProcess killed([&](TChildProcess& self) {
        TASQLite3DB db;
        db.SetDatabase(path);
        OpenTaskDatabase(db, path);
        self.Report("opened");
        self.WaitUntilLetGo();
    });
    ASSERT_EQ(killed.ReadLine(), "opened");
    killed.Kill();
    TASQLite3DB db;
    db.SetDatabase(path);
    EXPECT_FALSE(OpenTaskDatabase(db, path));
    EXPECT_EQ(db.QueryValue(u"select Category from Categories where ID=1"), String(u"\u9ed8\u8ba4\u5206\u7c7b"));
}

// The default category is the output folder of a home named in bytes that are
// no UTF-8, stored as they are.
TEST(TaskDatabase, TheDefaultCategoryKeepsTheBytesOfTheHomeFolder) {
    TShellFolders folders;
    const std::string home = (folders.Folder() / "caf\xE9").string();
    const TScopedEnvironment homeInBytes("HOME", home);
    const String path((folders.Folder() / "made.cfg").string());
    CreateTaskDatabase(path);
    TASQLite3DB db;
    db.SetDatabase(path);
    db.SetConnected(true);
    std::string hex;
    for (const unsigned char c : home + "/Conversion") hex += {"0123456789ABCDEF"[c >> 4], "0123456789ABCDEF"[c & 15]};
    EXPECT_EQ(db.QueryValue(u"select hex(Path) from Categories where ID=1"), String(hex));
}

// The bytes of a task database with a row in each table.
std::string TaskDatabaseBytes(const TShellFolders& folders) {
    const std::filesystem::path path = folders.Folder() / "made.cfg";
    CreateTaskDatabase(String(path.string()));
    TASQLite3DB db;
    db.SetDatabase(String(path.string()));
    db.SetConnected(true);
    db.RunStatements(u"insert into Conversions(CategoryID, Converting, Log) values(1, 0, 'a line')");
    db.SetConnected(false);
    std::string bytes = ReadWholeFile(path);
    std::filesystem::remove(path);
    return bytes;
}

// A file that is no task database is kept beside (after any earlier copy, which
// stays), a fresh database with the default category serves, and the user is
// told which file, why, and where it is kept.
TEST(TaskDatabase, AFileThatIsNoTaskDatabaseIsKeptAsideForAFreshOne) {
    const struct {
        const char* what;
        std::string (*bytes)(const TShellFolders& folders);
        const char16_t* cause;
    } cases[] = {
        {"not a database",
         [](const TShellFolders&) {
             std::mt19937 random(7);
             std::string bytes(4096, '\0');
             for (char& c : bytes) c = static_cast<char>(random());
             return bytes;
         },
         u"file is not a database"},
        {"damaged",
         [](const TShellFolders& folders) {
             std::string bytes = TaskDatabaseBytes(folders);
             // The pages after the schema's.
             for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
             return bytes;
         },
         nullptr},
        {"without its tables",
         [](const TShellFolders& folders) {
             const std::filesystem::path path = folders.Folder() / "other.db";
             TASQLite3DB db;
             db.SetDatabase(String(path.string()));
             db.SetConnected(true);
             db.RunStatements(u"create table Notes(Text varchar); insert into Notes values('mine');");
             db.SetConnected(false);
             return ReadWholeFile(path);
         },
         u"no such table: Categories"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TShellFolders folders;
        const std::filesystem::path path = TaskDatabasePath(folders);
        const std::string bytes = c.bytes(folders);
        WriteWholeFile(path, bytes);
        WriteWholeFile(path.string() + ".damaged", "an earlier copy");
        InitConfiguration();
        {
            TdmGlobal module(nullptr);
            module.DataModuleCreate();
            ASSERT_EQ(module.LoadErrors().size(), 1u);
            const String& text = module.LoadErrors()[0];
            EXPECT_TRUE(text.starts_with(u"任务数据库已损坏：" + String(path.string()) + u"\n")) << text.ToUtf8();
            if (c.cause) { EXPECT_NE(text.find(c.cause), String::npos) << text.ToUtf8(); }
            EXPECT_NE(text.find(String(path.string()) + u".damaged.1"), String::npos) << text.ToUtf8();
            EXPECT_EQ(module.dbConfig().QueryValue(u"select Category from Categories where ID=1"),
                      String(u"\u9ed8\u8ba4\u5206\u7c7b"));
            EXPECT_EQ(module.dbConfig().QueryValue(u"select count(*) from Conversions"), String(u"0"));
        }
        DoneConfiguration();
        EXPECT_EQ(ReadWholeFile(path.string() + ".damaged"), "an earlier copy");
        EXPECT_EQ(ReadWholeFile(path.string() + ".damaged.1"), bytes);
    }
}

TEST(TaskDatabase, AnEmptyFileIsMadeFromTheSchema) {
    TShellFolders folders;
    WriteWholeFile(TaskDatabasePath(folders), "");
    InitConfiguration();
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        EXPECT_TRUE(module.LoadErrors().empty());
        EXPECT_EQ(module.dbConfig().QueryValue(u"select Category from Categories where ID=1"),
                  String(u"\u9ed8\u8ba4\u5206\u7c7b"));
    }
    DoneConfiguration();
    EXPECT_FALSE(std::filesystem::exists(TaskDatabasePath(folders).string() + ".damaged"));
}

// A profiles file that does not read whole is moved aside (after any earlier
// copy, which stays) and the built-in profiles serve; the user is told which
// file, why, and where it is kept.
TEST(ProfilesFileOfTheModule, AFileThatDoesNotReadWholeIsMovedAsideAndTheBuiltinProfilesServe) {
    TShellFolders folders;
    const std::filesystem::path path = folders.Folder() / "Config" / "Profiles.ini";
    const std::string cut = "[Profile]\nDescription0=mine\nExtension0=.mkv\nIsVideo0=1\nFrameWi";
    WriteWholeFile(path, cut);
    WriteWholeFile(path.string() + ".damaged", "an earlier copy");
    TAVProfileList builtin(nullptr);
    AddBuiltinProfiles(builtin);
    InitConfiguration();
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        ASSERT_EQ(module.LoadErrors().size(), 1u);
        const String& text = module.LoadErrors()[0];
        EXPECT_TRUE(text.starts_with(u"输出配置文件无法读取：" + String(path.string()) + u"\n")) << text.ToUtf8();
        EXPECT_NE(text.find(u"ProfileCount"), String::npos) << text.ToUtf8();
        EXPECT_NE(text.find(String(path.string()) + u".damaged.1"), String::npos) << text.ToUtf8();
        TAVProfileList& list = *module.profileList();
        ASSERT_EQ(list.Count(), builtin.Count());
        for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Items(i)->Description(), builtin.Items(i)->Description());
    }
    DoneConfiguration();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ReadWholeFile(path.string() + ".damaged"), "an earlier copy");
    EXPECT_EQ(ReadWholeFile(path.string() + ".damaged.1"), cut);
}

// Profiles.ini: the custom profiles only.
class ProfilesFile : public TaskStore {
protected:
    std::vector<TAVProfile*> CustomProfiles() const {
        std::vector<TAVProfile*> found;
        TAVProfileList& list = *shell_.module.profileList();
        for (int i = 0; i < list.Count(); ++i)
            if (dynamic_cast<TAVCustomAudioProfile*>(list.Items(i))) found.push_back(list.Items(i));
        return found;
    }
};

TEST_F(ProfilesFile, ACountOfZeroLeavesNoCustomProfile) {
    ASSERT_FALSE(CustomProfiles().empty());
    WriteWholeFile(shell_.folders.Folder() / "Config" / "Profiles.ini", "[Profile]\nProfileCount=0\n");
    shell_.module.LoadProfiles();
    EXPECT_TRUE(CustomProfiles().empty());
    EXPECT_GT(shell_.module.profileList()->Count(), 0);
}

TEST_F(ProfilesFile, EveryCustomProfileRoundTripsAndAShorterListLeavesTheHigherKeys) {
    const std::vector<TAVProfile*> builtin = CustomProfiles();
    ASSERT_GE(builtin.size(), 5u);
    std::vector<String> descriptions;
    for (TAVProfile* profile : builtin) descriptions.push_back(profile->Description());
    shell_.module.SaveProfiles();
    shell_.module.LoadProfiles();
    std::vector<String> reloaded;
    for (TAVProfile* profile : CustomProfiles()) reloaded.push_back(profile->Description());
    EXPECT_EQ(reloaded, descriptions);

    // Five written, then three.
    std::vector<TAVProfile*> custom = CustomProfiles();
    for (size_t i = 5; i < custom.size(); ++i) delete custom[i];
    shell_.module.SaveProfiles();
    custom = CustomProfiles();
    delete custom[4];
    delete custom[3];
    shell_.module.SaveProfiles();
    const TMemIniFile ini(ProfilesFileName());
    EXPECT_EQ(ini.ReadInteger(u"Profile", u"ProfileCount", -1), 3);
    EXPECT_EQ(ini.ReadString(u"Profile", u"Description2", String()), descriptions[2]);
    EXPECT_EQ(ini.ReadString(u"Profile", u"Description3", String()), descriptions[3]);
    EXPECT_EQ(ini.ReadString(u"Profile", u"Description4", String()), descriptions[4]);
    shell_.module.LoadProfiles();
    EXPECT_EQ(CustomProfiles().size(), 3u);
}

} // namespace
