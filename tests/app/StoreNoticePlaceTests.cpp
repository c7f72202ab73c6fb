// The store's notice, on top of the program's windows, and the windows the
// user works in: a wizard and a message box.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "app/program/StoreLockNotice.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/win/Constants.h"
#include "platform/win/controls/MessageBox.h"
#include "platform/win/input/Input.h"
#include "platform/win/window/Windows.h"

namespace {

const String kNoticeText = u"任务数据库所在的磁盘已满：/home/user/.local/share/ostrel-converter/Config/av.cfg\n"
                           u"database or disk is full\n等待写入：1 个任务的记录\n能够写入时即自动写入。";

TRect Bounds(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {r.left, r.top, r.right, r.bottom};
}

bool Overlap(const TRect& a, const TRect& b) {
    return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) && std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

std::string Shown(const TRect& r) {
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom) + ")";
}

// A wizard's size, in the middle of the screen as the wizards come.
std::unique_ptr<TForm> ShownWizard() {
    auto wizard = std::make_unique<TForm>(nullptr);
    wizard->BeginLoading();
    wizard->SetCaption(u"新建转换任务");
    wizard->SetBorderStyle(bsDialog);
    wizard->SetPosition(poScreenCenter);
    wizard->SetClientWidth(560);
    wizard->SetClientHeight(440);
    wizard->EndLoading();
    wizard->Show();
    return wizard;
}

// A wizard up when the notice comes: the notice lies clear of it, so that
// clicks meant for its fields (保存路径) reach them.
TEST(StoreNoticePlace, ANoticeThatComesOverAWizardLiesClearOfIt) {
    const std::unique_ptr<TForm> wizard = ShownWizard();
    const std::unique_ptr<TForm> notice = MakeStoreWaitNotice();
    ShowStoreWaitNotice(*notice, kNoticeText);
    const TRect noticeAt = Bounds(notice->Handle()), wizardAt = Bounds(wizard->Handle());
    EXPECT_FALSE(Overlap(noticeAt, wizardAt)) << Shown(noticeAt) << " over " << Shown(wizardAt);
    notice->Hide();
    wizard->Hide();
}

// A message box that comes while the notice is up: the notice moves clear
// of it while it waits for its answer, so that the box's text is read.
TEST(StoreNoticePlace, TheNoticeMovesClearOfAMessageBoxThatComesUnderIt) {
    const std::unique_ptr<TForm> notice = MakeStoreWaitNotice();
    ShowStoreWaitNotice(*notice, kNoticeText);
    std::optional<std::pair<TRect, TRect>> seen;
    TTimer look(nullptr);
    // Past the notice's own look at the windows under it.
    look.SetInterval(800);
    look.SetOnTimer([&](TObject*) {
        look.SetEnabled(false);
        const HWND box = GetActiveWindow();
        seen = {Bounds(notice->Handle()), Bounds(box)};
        PostMessageW(box, WM_CLOSE, 0, 0);
    });
    MessageBoxW(nullptr, u"设置无法保存：/home/user/.local/share/ostrel-converter/Registry/HKEY_CURRENT_USER.hive",
                u"Error", MB_ICONERROR);
    ASSERT_TRUE(seen);
    EXPECT_FALSE(Overlap(seen->first, seen->second)) << Shown(seen->first) << " over " << Shown(seen->second);
    notice->Hide();
}

} // namespace
