// Deleting selected tasks from the main window's task list with the Delete key.

#include <gtest/gtest.h>

#include <filesystem>

#include "InputSteps.h"
#include "MainWindowFixture.h"
#include "app/mainwindow/DeleteForm.h"
#include "platform/rtl/Files.h"
#include "platform/ui/IdleSteps.h"
#include "platform/ui/Screen.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/desktop/Desktop.h"

namespace {

bool FileOnDisk(const String& file) { return std::filesystem::exists(file.ToUtf8()); }

// With a running and a failed task selected: "是" stops the running one and
// deletes the failed one with the files the boxes choose; "否" changes nothing.
TEST_F(MainWindowRunTest, TheDeleteKeyAsksThenStopsTheRunningTaskAndDeletesTheFailedOne) {
    Start();
    // The boxes count only together with "是": the last row ticks both and still expects nothing to
    // be deleted.
    const struct {
        const char* name;
        bool yes, deleteSource, deleteTarget;
    } cases[] = {{"both files", true, true, true},
                 {"the source", true, true, false},
                 {"the converted file", true, false, true},
                 {"no file", true, false, false},
                 {"no", false, true, true}};
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The round number gives each case its own file, since copy_file fails on an existing
        // target and some cases leave their source behind. Working on a copy also keeps clip_ for
        // the next round.
        const String source = Folder(("failed " + std::to_string(++round) + ".nut").c_str());
        std::filesystem::copy_file(clip_.ToUtf8(), source.ToUtf8());
        const auto settings = Settings(source);
        TAVTask* failed = AddTask(Root(), settings.get(), &noSlots_);
        failed->Stop();
        ASSERT_TRUE(Ended(failed));
        // The ID and the target path are read now, because after "是" the task may no longer be
        // used.
        const int failedId = failed->ID();
        const String target = failed->Settings()->TargetFile();
        // The task is stopped while it waits on noSlots_, so the converted file is written by hand
        // for the target box to act on.
        WriteWholeFile(target.ToUtf8(), "converted");
        StampAsWritten(*failed->Settings(), target);
        TAVTask* running = AddLongTask(u"running " + IntToStr(round));
        ASSERT_TRUE(Converting(running));

        // SelectOnly comes first, as it would drop the other row; the failed task is then added to
        // the selection.
        SelectOnly(running);
        TaskList().SetNodeSelected(failed->OwnNode(), true);
        TaskList().SetFocus();
        bool asked = false;
        {
            // The step is set up before the key is sent, because SendMessageW returns only once
            // the key is handled, and the dialog must be answered within that call.
            const TIdleSteps steps({[&] {
                auto* dialog = dynamic_cast<TFormDelete*>(Screen().ActiveForm());
                ASSERT_NE(dialog, nullptr) << "the confirmation is not up";
                // A failed ASSERT leaves only this lambda, and a step that never runs checks
                // nothing, so the flag tells the test body that the dialog really came up.
                asked = true;
                EXPECT_EQ(dialog->Caption(), String(u"确认删除？"));
                EXPECT_EQ(dialog->lblQuestion->Caption(), String(u"删除所选？"));
                EXPECT_EQ(dialog->chkSource->Caption(), String(u"删除源文件"));
                // The starting ticks are checked before the case sets its own: source off,
                // converted file on.
                EXPECT_FALSE(dialog->chkSource->Checked());
                EXPECT_EQ(dialog->chkTarget->Caption(), String(u"删除已转换文件"));
                EXPECT_TRUE(dialog->chkTarget->Checked());
                EXPECT_EQ(dialog->btnYes->Caption(), String(u"是"));
                EXPECT_EQ(dialog->btnNo->Caption(), String(u"否"));
                dialog->chkSource->SetChecked(c.deleteSource);
                dialog->chkTarget->SetChecked(c.deleteTarget);
                ClickControl(c.yes ? dialog->btnYes : dialog->btnNo);
            }});
            SendMessageW(TaskList().Handle(), WM_KEYDOWN, VK_DELETE, 0);
        }
        EXPECT_TRUE(asked);

        // Only addresses are compared, so a deleted task is never dereferenced.
        const bool failedKept = std::any_of(Root()->Tasks().begin(), Root()->Tasks().end(),
                                            [failed](const auto& task) { return task.get() == failed; });
        EXPECT_EQ(failedKept, !c.yes);
        EXPECT_EQ(running->Status(), c.yes ? stStopped : stRunning);
        // For "the source", yes and deleteSource are true and deleteTarget is false, so the source
        // must be gone and the target still there.
        EXPECT_EQ(FileOnDisk(source), !(c.yes && c.deleteSource));
        EXPECT_EQ(FileOnDisk(target), !(c.yes && c.deleteTarget));
        EXPECT_EQ(Column(Format("select count(*) from Conversions where ID=%d", {failedId})), String(c.yes ? u"0" : u"1"));
        // The stopped or still running task is ended and removed, so the next round starts with an
        // empty list.
        StopAll();
        while (!Root()->Tasks().empty()) Root()->Tasks().back()->DeleteTask(false, false);
    }
}

// A task that waits for its slot has converted nothing: "是" removes it at
// once (its run stopped), its row and the source as the box chooses.
TEST_F(MainWindowRunTest, TheDeleteKeyRemovesAWaitingTaskAtOnce) {
    Start();
    for (const bool deleteSource : {false, true}) {
        SCOPED_TRACE(deleteSource);
        const String source = Folder(deleteSource ? "waiting deleted.nut" : "waiting kept.nut");
        std::filesystem::copy_file(clip_.ToUtf8(), source.ToUtf8());
        const auto settings = Settings(source);
        TAVTask* waiting = AddTask(Root(), settings.get(), &noSlots_);
        // The case holds only for a task that has not begun, so this is checked before the key is
        // sent.
        ASSERT_EQ(waiting->Status(), stWaiting);
        const int id = waiting->ID();
        SelectOnly(waiting);
        TaskList().SetFocus();
        {
            const TIdleSteps steps({[&] {
                auto* dialog = dynamic_cast<TFormDelete*>(Screen().ActiveForm());
                ASSERT_NE(dialog, nullptr) << "the confirmation is not up";
                dialog->chkSource->SetChecked(deleteSource);
                ClickControl(dialog->btnYes);
            }});
            SendMessageW(TaskList().Handle(), WM_KEYDOWN, VK_DELETE, 0);
        }
        // The removal may finish after the key message returns, so messages are pumped until the
        // list is empty; the row, store and file checks below rely on that.
        EXPECT_TRUE(PumpUntil([&] { return Root()->Tasks().empty(); })) << "the row stayed";
        EXPECT_EQ(TaskList().RootNodeCount(), 0u);
        EXPECT_EQ(Column(Format("select count(*) from Conversions where ID=%d", {id})), String(u"0"));
        EXPECT_EQ(FileOnDisk(source), !deleteSource);
        EXPECT_TRUE(boxes_.Boxes.empty());
    }
}

} // namespace
