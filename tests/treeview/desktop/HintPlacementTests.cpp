// Where the trees' hint window shows on a desktop whose only screen, and so
// its work area, starts at (40, 0): a hint pushed past any of the four edges
// is moved back inside, touching that edge.

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Forms.h"
#include "platform/win/User.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/desktop/Desktop.h"
#include "treeview/ViewTreeHintWindow.h"

namespace {

// Places one hint window at a series of positions and checks that it ends up inside the work area.
// A test environment builds a desktop with a single screen from x 40 to 680 and y 0 to 480 before
// the test runs. For each case the hint is measured, activated at the wished position and read
// back through GetWindowRect. Because the left edge is not 0, code that clamps to the origin would
// fail.
const QRect kShiftedScreen(40, 0, 640, 480);

class TShiftedDesktopEnvironment : public testing::Environment {
public:
    void SetUp() override {
        desktop_ = std::make_unique<TOffscreenDesktop>(std::vector<TOffscreenScreen>{{"Primary", kShiftedScreen}});
    }
    // Destroyed here, before static objects go at program exit.
    void TearDown() override { desktop_.reset(); }

private:
    std::unique_ptr<TOffscreenDesktop> desktop_;
};

// Registered during static initialisation, before the tests run; GoogleTest owns the object and
// deletes it.
[[maybe_unused]] testing::Environment* const shiftedDesktop =
    testing::AddGlobalTestEnvironment(new TShiftedDesktopEnvironment);

} // namespace

TEST(TreeHintPlacement, AHintNearEachEdgeOfAWorkAreaAt40StaysInsideIt) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    auto* tree = new TViewStringTree(&form);
    tree->SetParent(&form);
    form.Show();
    SettleDesktop();
    const TRect area{40, 0, 680, 480};
    POINT pointer{300, 200};
    SetCursorPos(pointer.x, pointer.y);

    struct Case {
        const char* name;
        TPoint topLeft;
        TPoint expected;
    };
    TViewTreeHintWindow window(nullptr);
    TVTHintData data;
    data.Tree = tree;
    data.DefaultHint = u"任务列表的提示";
    // The measured size shapes both the requested and the expected rectangles, so the test does
    // not depend on font metrics.
    const TRect size = window.CalcHintRect(400, data.DefaultHint, &data);
    ASSERT_GT(size.Width(), 0);
    // With a width of 100, a hint asked for at 670 would end at 770, so it moves left to 580 and
    // touches 680.
    const Case cases[] = {
        {"left of the work area", {10, 100}, {40, 100}},
        {"right of it", {670, 100}, {680 - size.Width(), 100}},
        {"above it", {200, -15}, {200, 0}},
        {"below it", {200, 470}, {200, 480 - size.Height()}},
        {"inside it", {200, 100}, {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.ActivateHint(TRect{c.topLeft.X, c.topLeft.Y, c.topLeft.X + size.Width(), c.topLeft.Y + size.Height()},
                            data.DefaultHint);
        SettleDesktop();
        RECT shown{};
        GetWindowRect(window.Handle(), &shown);
        EXPECT_EQ((TPoint{shown.left, shown.top}), c.expected);
        EXPECT_TRUE(shown.left >= area.Left && shown.top >= area.Top && shown.right <= area.Right &&
                    shown.bottom <= area.Bottom);
        ShowWindow(window.Handle(), SW_HIDE);
        window.CalcHintRect(400, data.DefaultHint, &data); // hiding forgot the hint
    }
    form.Hide();
}
