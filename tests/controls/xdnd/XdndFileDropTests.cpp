// A file dragged by another program over the desktop's drag-and-drop protocol
// reaches a file drop target set up as the main window's, on a real X server:
// for each drag a drag source of our own (xdnd-drag-source) runs beside the
// test, and both sides report what they saw.


#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QGuiApplication>

#include "../dragdrop/DropTargetFormFixture.h"
#include "XcbDesktopEnvironment.h"
#include "XdndDragSource.h"
#include "controls/dragdrop/DataFormatMap.h"
#include "platform/win/backend/qt/QtDesktop.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"

namespace {

[[maybe_unused]] testing::Environment* const xcbEnvironment =
    testing::AddGlobalTestEnvironment(new TXcbDesktopEnvironment("controls_xdnd_tests"));

// The drag source run with Arguments; what it printed.
std::string RunDragSource(const std::vector<std::string>& arguments) {
    return RunXdndDragSource(XDND_DRAG_SOURCE, arguments);
}

const std::string kChineseFileUri = "file:///tmp/%E8%A7%86%E9%A2%91%20a.mp4";

struct TXdndDropCase {
    const char* name;
    const char* preferred; // the source's action
    const char* offered;   // the actions it allows
    std::string uri;
    const char* answer; // the action the source is told, nullptr for a refusal
};

void PrintTo(const TXdndDropCase& drop, std::ostream* os) { *os << drop.name; }

const TXdndDropCase kXdndDropCases[] = {
    {"AFileManagerOfferingEveryActionGetsALink", "copy", "copy,move,link", kChineseFileUri, "link"},
    {"APreferredMoveBecomesACopy", "move", "move,copy", kChineseFileUri, "copy"},
    {"AMoveAloneIsRefused", "move", "move", kChineseFileUri, nullptr},
    {"ARemoteFileIsRefused", "copy", "copy,move,link", "smb://server/share/a.mp4", nullptr},
};

class XdndFileDropTest : public TaskListDropTest, public testing::WithParamInterface<TXdndDropCase> {
protected:
    void SetUp() override {
        TaskListDropTest::SetUp();
        ShowTaskListForm();
        target_->OnDrop = [this](TObject*, TShiftState, TPoint, DWORD&) {
            for (int i = 0; i < target_->Files().Count(); ++i) dropped_.push_back(target_->Files()[i]);
            ++drops_;
        };
        SettleDesktop();
    }
    void TearDown() override {
        SettleDesktop();
        TaskListDropTest::TearDown();
    }

    int drops_ = 0;
    std::vector<String> dropped_;
};

TEST_P(XdndFileDropTest, TheSourceHearsTheAnswerAndTheHandlerGetsTheFile) {
    const TXdndDropCase& drop = GetParam();
    const TPoint at = taskList_->ClientToScreen({150, 120});
    const std::string printed =
        RunDragSource({std::to_string(at.X), std::to_string(at.Y), drop.preferred, drop.offered, drop.uri});
    SCOPED_TRACE(printed);
    if (drop.answer) {
        const std::string accepted = std::string("status accepted=1 action=") + drop.answer + "\n";
        EXPECT_EQ(printed, accepted + accepted + "finished success=1 action=" + drop.answer + "\n");
        EXPECT_EQ(drops_, 1);
        EXPECT_EQ(dropped_, std::vector<String>{u"/tmp/视频 a.mp4"});
    } else {
        const std::string refused = "status accepted=0 action=none\n";
        EXPECT_EQ(printed, refused + refused + "finished success=0 action=none\n");
        EXPECT_EQ(drops_, 0);
    }
    EXPECT_EQ(target_->Files().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drags, XdndFileDropTest, testing::ValuesIn(kXdndDropCases),
                         [](const testing::TestParamInfo<TXdndDropCase>& info) { return info.param.name; });

} // namespace
