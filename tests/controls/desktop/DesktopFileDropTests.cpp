// Files dragged or copied in a file manager reach a file drop target set up
// as the main window's: through the desktop's drag events and clipboard, the
// platform's bridge, the data formats and the drop target's handlers.

#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>

#include "../dragdrop/DropTargetFormFixture.h"
#include "controls/dragdrop/DataFormatMap.h"
#include "platform/win/backend/qt/PresenterWindow.h"
#include "platform/win/backend/qt/QtPresenter.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"

namespace {

// One offscreen desktop with a single 1280 by 800 screen serves the whole test program: it is
// built before the first test and torn down after the last. Tests therefore share its clipboard
// and drag state and must leave both empty.
class TOffscreenDesktopEnvironment : public testing::Environment {
public:
    void SetUp() override {
        desktop_ = std::make_unique<TOffscreenDesktop>(std::vector<TOffscreenScreen>{{"Primary", QRect(0, 0, 1280, 800)}});
    }
    void TearDown() override { desktop_.reset(); }

private:
    std::unique_ptr<TOffscreenDesktop> desktop_;
};

// The variable exists so that registration runs during static initialization, before the tests
// start. The test framework takes ownership of the environment and deletes it, so nothing here
// may.
[[maybe_unused]] testing::Environment* const desktopEnvironment =
    testing::AddGlobalTestEnvironment(new TOffscreenDesktopEnvironment);

// File names travel as percent-encoded UTF-8 and each line of a uri-list ends in CR LF. Here %20
// is the space, and the first test expects the decoded path.
const QByteArray kOneFile = "file:///tmp/%E8%A7%86%E9%A2%91%20a.mp4\r\n";
const QByteArray kTwoFiles = "file:///tmp/a.mkv\r\nfile:///tmp/b.mkv\r\n";
constexpr Qt::DropActions kEveryAction = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

struct TDesktopAnswer {
    bool accepted;
    Qt::DropAction action;
};

// Sends Qt drag events straight to the form's window and records what the drop handler sees, so a
// test can compare the answer given to the source with the moment the handler ran.
class DesktopFileDropTest : public TaskListDropTest {
protected:
    void SetUp() override {
        TaskListDropTest::SetUp();
        ShowTaskListForm();
        // The sibling lies on the same form but is never handed to target_ here, so a drag over it
        // crosses a part of the window without a drop target of its own.
        sibling_ = new TTestPanel(form_);
        sibling_->SetBounds(10, 10, 100, 100);
        sibling_->SetParent(form_);
        target_->OnDrop = [this](TObject*, TShiftState, TPoint, DWORD&) {
            ++drops_;
            // The flag is copied before messages are pumped, so it tells whether the source
            // already had its answer when the handler began.
            sourceFinishedAtDrop_ = sourceFinished_;
            if (target_->Files().Count() > 0) dropped_ = target_->Files()[0];
            PumpMessages(); // the new-conversion wizard's modal loop
        };
        PumpMessages();
        SettleDesktop();
    }
    void TearDown() override {
        // Ends a drag that a test left open, while the form and its window still exist; the base
        // class teardown comes last.
        InstalledQtPresenter()->Drops().Leave();
        SettleDesktop();
        TaskListDropTest::TearDown();
    }

    // Qt events carry positions relative to the window, so the client point goes to screen
    // coordinates and the window's corner is subtracted: screen point (130, 120) in a window at
    // (100, 50) gives (30, 70).
    QPoint WindowPoint(TWinControl* control, int x, int y) {
        const TPoint screen = control->ClientToScreen({x, y});
        RECT top{};
        GetWindowRect(form_->Handle(), &top);
        return QPoint(screen.X - top.left, screen.Y - top.top);
    }
    QWindow* DesktopWindow() { return InstalledQtPresenter()->WindowOf(form_->Handle()); }

    // Enter and move events take the same constructor arguments, so one template serves both.
    // sendEvent delivers synchronously, which is why the answer can be read from the event at
    // once.
    template <class TEvent>
    TDesktopAnswer Drag(TWinControl* control, int x, int y) {
        TEvent event(WindowPoint(control, x, y), kEveryAction, &offer_, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(DesktopWindow(), &event);
        return {event.isAccepted(), event.dropAction()};
    }
    TDesktopAnswer Drop(TWinControl* control, int x, int y) {
        QDropEvent event(QPointF(WindowPoint(control, x, y)), kEveryAction, &offer_, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(DesktopWindow(), &event);
        // Set only after sendEvent has returned: a handler that ran inside the event would find it
        // still false.
        sourceFinished_ = true;
        return {event.isAccepted(), event.dropAction()};
    }

    TTestPanel* sibling_ = nullptr;
    // The events only point at this data and do not own it, so it has to live as long as the whole
    // drag.
    QMimeData offer_;
    bool sourceFinished_ = false, sourceFinishedAtDrop_ = false;
    int drops_ = 0;
    String dropped_;
};

} // namespace

TEST_F(DesktopFileDropTest, ADroppedFileReachesTheHandlerAsAFullPathAfterTheSourceIsDone) {
    offer_.setData("text/uri-list", kOneFile);
    EXPECT_TRUE((Drag<QDragEnterEvent>(taskList_, 20, 60).accepted));
    const TDesktopAnswer over = Drag<QDragMoveEvent>(taskList_, 22, 60);
    EXPECT_TRUE(over.accepted);
    EXPECT_EQ(over.action, Qt::LinkAction);
    const TDesktopAnswer dropped = Drop(taskList_, 22, 60);
    EXPECT_TRUE(dropped.accepted);
    EXPECT_EQ(dropped.action, Qt::LinkAction);
    EXPECT_EQ(drops_, 0) << "the handler runs after the source has its answer";
    PumpMessages();
    EXPECT_EQ(drops_, 1);
    EXPECT_TRUE(sourceFinishedAtDrop_);
    EXPECT_EQ(dropped_, String(u"/tmp/视频 a.mp4"));
    // The target's list is empty again once the handler has returned, which is why the handler
    // copies the name into dropped_.
    EXPECT_EQ(target_->Files().Count(), 0);
}

TEST_F(DesktopFileDropTest, TwoFilesAreRefused) {
    offer_.setData("text/uri-list", kTwoFiles);
    Drag<QDragEnterEvent>(taskList_, 20, 60);
    EXPECT_FALSE((Drag<QDragMoveEvent>(taskList_, 22, 60).accepted));
    EXPECT_FALSE(Drop(taskList_, 22, 60).accepted);
    PumpMessages();
    EXPECT_EQ(drops_, 0);
}

TEST_F(DesktopFileDropTest, ADragAcrossAnUnregisteredSiblingLeavesAutoScrollOn) {
    offer_.setData("text/uri-list", kOneFile);
    EXPECT_FALSE((Drag<QDragEnterEvent>(sibling_, 5, 5).accepted));
    Drag<QDragMoveEvent>(sibling_, 50, 50);
    // The refusal over the sibling does not end the drag: moving on to the task list is accepted
    // without a new enter event.
    EXPECT_TRUE((Drag<QDragMoveEvent>(taskList_, 20, 60).accepted));
    EXPECT_TRUE(target_->AutoScroll);
    EXPECT_TRUE(target_->ShowImage());
    Drop(taskList_, 20, 60);
    PumpMessages();
    EXPECT_EQ(dropped_, String(u"/tmp/视频 a.mp4"));
}

TEST_F(DesktopFileDropTest, FilesCopiedInAFileManagerPasteAsNames) {
    // The clipboard takes ownership in setMimeData, so the test must not delete this object.
    auto* copied = new QMimeData;
    copied->setData("text/uri-list", kTwoFiles);
    copied->setData("x-special/gnome-copied-files", "cut\nfile:///tmp/a.mkv\nfile:///tmp/b.mkv");
    QGuiApplication::clipboard()->setMimeData(copied);
    SettleDesktop();
    std::vector<String> pasted;
    // Replaces the handler from SetUp, which keeps only the first name, since this test compares
    // both.
    target_->OnDrop = [&](TObject*, TShiftState, TPoint, DWORD&) {
        for (int i = 0; i < target_->Files().Count(); ++i) pasted.push_back(target_->Files()[i]);
    };
    EXPECT_TRUE(target_->CanPasteFromClipboard());
    EXPECT_EQ(target_->PasteFromClipboard(), DROPEFFECT_COPY) << "a cut is pasted as a copy";
    EXPECT_EQ(pasted, (std::vector<String>{u"/tmp/a.mkv", u"/tmp/b.mkv"}));
    // The desktop outlives this test, so the clipboard is emptied for the ones that follow.
    QGuiApplication::clipboard()->clear();
    SettleDesktop();
}
