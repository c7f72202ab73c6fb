// The store's notice, on top of the program's windows, and the windows the
// user works in: a wizard and a message box.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "app/program/NoticePlace.h"
#include "app/program/StoreLockNotice.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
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

// A wizard's size, in the middle of the screen as the wizards come; or at Bounds.
std::unique_ptr<TForm> ShownWizard(const std::optional<TRect>& bounds = std::nullopt) {
    auto wizard = std::make_unique<TForm>(nullptr);
    wizard->BeginLoading();
    wizard->SetCaption(u"新建转换任务");
    wizard->SetBorderStyle(bsDialog);
    if (bounds) {
        wizard->SetBounds(bounds->Left, bounds->Top, bounds->Width(), bounds->Height());
    } else {
        wizard->SetPosition(poScreenCenter);
        wizard->SetClientWidth(560);
        wizard->SetClientHeight(440);
    }
    wizard->EndLoading();
    wizard->Show();
    return wizard;
}

// Where the notice and a message box lie once the notice has had a look at
// the box that came while it was up.
std::pair<TRect, TRect> NoticeAndMessageBox(TForm& notice) {
    std::optional<std::pair<TRect, TRect>> seen;
    TTimer look(nullptr);
    // Past the notice's own look at the windows under it.
    look.SetInterval(800);
    look.SetOnTimer([&](TObject*) {
        look.SetEnabled(false);
        const HWND box = GetActiveWindow();
        seen = {Bounds(notice.Handle()), Bounds(box)};
        PostMessageW(box, WM_CLOSE, 0, 0);
    });
    MessageBoxW(nullptr, u"设置无法保存：/home/user/.local/share/ostrel-converter/Registry/HKEY_CURRENT_USER.hive",
                u"Error", MB_ICONERROR);
    EXPECT_TRUE(seen);
    return seen.value_or(std::pair<TRect, TRect>{});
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
    const auto [noticeAt, boxAt] = NoticeAndMessageBox(*notice);
    EXPECT_FALSE(Overlap(noticeAt, boxAt)) << Shown(noticeAt) << " over " << Shown(boxAt);
    notice->Hide();
}

// No room clear of the windows the user works in: the notice covers a wizard
// rather than the message box the program waits on, though that covers more.
TEST(StoreNoticePlace, WithNoRoomClearTheNoticeCoversAWizardRatherThanAMessageBox) {
    const std::unique_ptr<TForm> notice = MakeStoreWaitNotice();
    ShowStoreWaitNotice(*notice, kNoticeText);
    const TRect area = notice->Monitor()->WorkareaRect();
    const int middle = (area.Top + area.Bottom) / 2;
    // The box comes in the middle, in the strip they leave, too narrow beside it for the notice.
    const TRect strip{area.Left, middle - 100, area.Right, middle + 100};
    const std::unique_ptr<TForm> above = ShownWizard(TRect{area.Left, area.Top, area.Right, strip.Top});
    const std::unique_ptr<TForm> below = ShownWizard(TRect{area.Left, strip.Bottom, area.Right, area.Bottom});
    const auto [noticeAt, boxAt] = NoticeAndMessageBox(*notice);
    EXPECT_TRUE(boxAt.Top >= strip.Top && boxAt.Bottom <= strip.Bottom) << Shown(boxAt);
    EXPECT_FALSE(Overlap(noticeAt, boxAt)) << Shown(noticeAt) << " over " << Shown(boxAt);
    notice->Hide();
}

// Where the notice goes among the windows worked in: a place clear of them
// all; else none over a modal box, at the cost of covering more of the others.
TEST(StoreNoticePlace, ThePlaceChosenCoversTheLeastAndNoModalBox) {
    const TRect area{0, 0, 1000, 700};
    const struct {
        const char* name;
        TRect bounds;
        std::vector<TWindowWorkedIn> others;
        TRect expected;
    } cases[] = {
        {"clear where it is", {100, 100, 400, 200}, {{{500, 300, 900, 600}}}, {100, 100, 400, 200}},
        {"over a wizard: the first corner clear of it", {350, 300, 650, 400}, {{{220, 130, 780, 570}}},
         {692, 592, 992, 692}},
        {"no room clear: the place covering the least", {350, 300, 650, 400}, {{{0, 0, 1000, 620}}},
         {350, 600, 650, 700}},
        // Beside the third window it covers less, but of the modal box.
        {"no room clear: the least covering of the places clear of the modal box",
         {350, 250, 650, 350},
         {{{0, 0, 1000, 600}}, {{0, 620, 200, 700}, true}, {{320, 600, 1000, 700}}},
         {208, 600, 508, 700}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRect place = NoticePlace(c.bounds, c.others, area);
        EXPECT_EQ(Shown(place), Shown(c.expected));
    }
}

} // namespace
