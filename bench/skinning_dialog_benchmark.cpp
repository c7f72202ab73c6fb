// What taking over a standard dialog costs, with the skinning skin loaded by
// a default manager (its dialog hook installed) on the offscreen desktop: a
// "#32770" dialog of 40 raw child windows (labels, push buttons, check boxes,
// radio buttons, group boxes, edits, list boxes) is created, shown and
// painted whole (frame, client and every child), then destroyed untimed.
//   skinned  the hook skins the dialog: provider, dialog wrapper, 40 child
//            wrappers and the first skinned paint;
//   plain    the same dialog while the manager's rules leave standard
//            dialogs alone (goal: skinned at most 2 times plain).
// Figures are medians of rounds timed in turns; the last line gives the ratio.

#include <cstdio>
#include <filesystem>
#include <initializer_list>

#include "BenchTiming.h"
#include "SkinningBenchSkin.h"
#include "platform/win/Constants.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/controls/DialogClass.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/Windows.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"
#include "skins/WindowSkinningServices.h"

namespace {

constexpr int kRounds = 21;
constexpr int kColumns = 4, kRows = 10;
constexpr int kCellWidth = 150, kCellHeight = 30;

struct TChildKind {
    const char16_t* cls;
    DWORD style;
    const char16_t* text;
};

// Ten rows of four: every row the same mix of the standard classes.
constexpr TChildKind kChildKinds[kColumns] = {
    {u"STATIC", SS_LEFT, u"源文件 名称:"},
    {u"BUTTON", BS_PUSHBUTTON, u"浏览..."},
    {u"BUTTON", BS_AUTOCHECKBOX, u"保留 字幕"},
    {u"EDIT", WS_BORDER | ES_AUTOHSCROLL, u"C:\\视频\\假期 2026.mkv"},
};

// A hidden dialog with its 40 children; the hook sees it as it is made.
HWND MakeDialog() {
    const HWND dialog = CreateDialogWindow(WS_EX_DLGMODALFRAME, u"转换 设置", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                           TRect{20, 20, 20 + kColumns * kCellWidth + 40, 20 + kRows * kCellHeight + 80},
                                           nullptr, nullptr, nullptr);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            TChildKind kind = kChildKinds[column];
            // Every third row trades the check box for a radio button and the
            // label for a group box, and the fifth row's edit for a list box.
            if (row % 3 == 2 && column == 2) kind = {u"BUTTON", BS_AUTORADIOBUTTON, u"单声道"};
            if (row % 3 == 2 && column == 0) kind = {u"BUTTON", BS_GROUPBOX, u"音频"};
            if (row == 4 && column == 3) kind = {u"LISTBOX", WS_BORDER | WS_VSCROLL, u""};
            CreateWindowExW(0, kind.cls, kind.text, WS_CHILD | WS_VISIBLE | kind.style, 10 + column * kCellWidth,
                            10 + row * kCellHeight, kCellWidth - 8, kCellHeight - 6, dialog, nullptr, nullptr, nullptr);
        }
    return dialog;
}

void ShowAndPaint(HWND dialog) {
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

bool Skinned(HWND dialog) { return IsSkinnedWnd(dialog); }

} // namespace

int main() {
    TOffscreenDesktop desktop({{"screen", QRect(0, 0, 1280, 1024)}});
    skinningtest::StartSkinningUnits();
    TsSkinManager manager(nullptr);
    const std::filesystem::path folder = LoadSkinningBenchSkin(manager, "skinning-dialog");
    if (folder.empty()) return 1;
    StillSkinningBenchManager(manager);
    const TacSkinningRules withDialogs = manager.SkinningRules();
    TacSkinningRules withoutDialogs = withDialogs;
    withoutDialogs.Exclude(srStdDialogs);

    HWND dialog = nullptr;
    const auto drop = [&] {
        if (dialog) DestroyWindow(dialog);
        dialog = nullptr;
    };
    const TTimedRun skinned{[&] {
                                drop();
                                manager.SetSkinningRules(withDialogs);
                            },
                            [&] { ShowAndPaint(dialog = MakeDialog()); }};
    const TTimedRun plain{[&] {
                              drop();
                              manager.SetSkinningRules(withoutDialogs);
                          },
                          [&] { ShowAndPaint(dialog = MakeDialog()); }};

    // Both kinds once, to see that the rules decide.
    skinned.prepare();
    skinned.run();
    const bool skinnedTaken = Skinned(dialog);
    plain.prepare();
    plain.run();
    const bool plainTaken = Skinned(dialog);
    drop();
    if (!skinnedTaken || plainTaken) {
        std::fprintf(stderr, "the hook did not decide as the rules say (skinned %d, plain %d)\n", skinnedTaken,
                     plainTaken);
        return 1;
    }

    const TPairedTimes times = PairedMedians(kRounds, skinned, plain);
    drop();
    std::printf("dialog of %d children: skinned %10.1f us, plain %10.1f us\n", kColumns * kRows, times.first * 1e6,
                times.second * 1e6);
    std::fflush(stdout);
    std::printf("ratio: take-over %.2f (goal 2)\n", times.ratio);
    return 0;
}
