// A title bar item's hint: when it shows, where, and when it fades in.

#include <gtest/gtest.h>

#include "TitleBarFixture.h"
#include "ToolTipEffects.h"
#include "platform/ui/Application.h"
#include "platform/ui/Hints.h"
#include "platform/win/desktop/Desktop.h"
#include "skinning/forms/FormGeometry.h"

namespace titleitemhinttest {

class TitleItemHint : public titlebartest::TTitleBarTest {};

// Only an item that shows hints and has one shows it; below and right of the
// pointer, 4 pixels taller than its text, above every window, once.
TEST_F(TitleItemHint, ShowsBesideThePointerWhenAsked) {
    TacTitleBarItem* item = AddItem(bsButton, 22);
    item->SetHint(u"输出设置");
    ShowItemHint(item);
    EXPECT_EQ(item->HintWnd, nullptr) << "ShowHint is off";
    item->SetShowHint(true);
    item->SetHint(u"");
    ShowItemHint(item);
    EXPECT_EQ(item->HintWnd, nullptr) << "no hint";

    item->SetHint(u"输出设置");
    const TRect area = FormWorkArea(&Form());
    SetCursorPos(area.Left + 100, area.Top + 100);
    ShowItemHint(item);
    ASSERT_NE(item->HintWnd, nullptr);
    const HWND hint = item->HintWnd->Handle();
    THintWindow measure(nullptr);
    const TRect text = measure.CalcHintRect(800, item->Hint(), nullptr);
    RECT r{};
    GetWindowRect(hint, &r);
    EXPECT_EQ(r.left, area.Left + 108);
    EXPECT_EQ(r.top, area.Top + 116);
    EXPECT_EQ(r.right - r.left, text.Width());
    EXPECT_EQ(r.bottom - r.top, text.Height() + 4);
    EXPECT_TRUE(IsWindowVisible(hint));
    EXPECT_TRUE(GetWindowLongW(hint, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(item->HintWnd->ParentWindow(), Application().Handle());

    const THintWindow* shown = item->HintWnd;
    ShowItemHint(item);
    EXPECT_EQ(item->HintWnd, shown) << "a shown hint stays";
    HideItemHint(item);
    EXPECT_EQ(item->HintWnd, nullptr);
    EXPECT_FALSE(IsWindow(hint));
    HideItemHint(item);
}

// Near the work area's right and bottom edges the hint is pushed back inside.
TEST_F(TitleItemHint, StaysInsideTheWorkArea) {
    TacTitleBarItem* item = AddItem(bsButton, 22);
    item->SetShowHint(true);
    item->SetHint(u"转换完成后关闭窗口");
    const TRect area = FormWorkArea(&Form());
    SetCursorPos(area.Right - 3, area.Bottom - 3);
    ShowItemHint(item);
    ASSERT_NE(item->HintWnd, nullptr);
    RECT r{};
    GetWindowRect(item->HintWnd->Handle(), &r);
    EXPECT_EQ(r.right, area.Right);
    EXPECT_EQ(r.bottom, area.Bottom + 4) << "the 4 pixels come after the move";
    HideItemHint(item);
}

// A hint under 100 characters fades in over 200 ms when the desktop's tool
// tips fade; a longer one, or any without those settings, shows at once.
TEST_F(TitleItemHint, ShortHintsFadeInWhenToolTipsFade) {
    TacTitleBarItem* item = AddItem(bsButton, 22);
    item->SetShowHint(true);
    skinningtest::ExpectShortHintsFadeIn(
        Clock(),
        [&](const String& text) {
            item->SetHint(text);
            ShowItemHint(item);
            return item->HintWnd ? item->HintWnd->Handle() : nullptr;
        },
        [&] { HideItemHint(item); });
}

// An item freed with its hint shown takes the hint window along.
TEST_F(TitleItemHint, GoesWithTheItem) {
    TacTitleBarItem* item = AddItem(bsButton, 22);
    item->SetShowHint(true);
    item->SetHint(u"帮助");
    ShowItemHint(item);
    ASSERT_NE(item->HintWnd, nullptr);
    const HWND hint = item->HintWnd->Handle();
    delete item;
    EXPECT_FALSE(IsWindow(hint));
}

} // namespace titleitemhinttest
