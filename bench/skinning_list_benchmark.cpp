// What a skinned report list view costs, with the skinning skin loaded by a
// default manager, on the offscreen desktop:
//   header      one repaint of the header of a 20-column list view wrapped by
//               its skinning wrapper (every column from "COLHEADER" with its
//               caption, and the room right of the last one), beside painting
//               the 20 columns with the skin engine's painters into bitmaps of
//               their size, each with its caption (goal: at most 2 times);
//   thumb step  one step of a thumb drag over a wrapped list of 100,000 items
//               (the wrapper's scroll by one item and the paints that follow),
//               beside the list view's own scroll by one item on an unwrapped
//               twin (goal: well under 2 ms more).
// Figures are medians of rounds timed in turns; the last line gives the ratio.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "SkinningBenchSkin.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"
#include "skinning/wrappers/ListViewWnd.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinsUnits.h"

namespace {

constexpr int kRounds = 21;
constexpr int kColumns = 20, kColumnWidth = 90;
constexpr int kItems = 100000;
constexpr int kHeaderRepaints = 20, kThumbSteps = 40;

std::u16string Numbered(const char16_t* what, int n) {
    const std::string number = std::to_string(n);
    return what + std::u16string(number.begin(), number.end());
}

// A report list view of kColumns columns and Items items on the form.
HWND ReportList(HWND parent, int top, int items) {
    const HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10,
                                      top, 1880, 400, parent, nullptr, nullptr, nullptr);
    for (int i = 0; i < kColumns; ++i) {
        std::u16string caption = Numbered(u"列 ", i + 1);
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.cx = kColumnWidth;
        column.pszText = caption.data();
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(i), LPARAM(&column));
    }
    for (int i = 0; i < items; ++i) {
        std::u16string text = Numbered(u"项目 ", i + 1);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = text.data();
        SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item));
    }
    return list;
}

int ItemHeight(HWND list) {
    RECT item{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 0, LPARAM(&item));
    return int(item.bottom - item.top);
}

} // namespace

int main() {
    TOffscreenDesktop desktop({{"primary", QRect(0, 0, 1920, 1080)}});
    RegisterUiUnits();
    RegisterSkinsUnits();
    InitializeUnits();
    TsSkinManager manager(nullptr);
    const std::filesystem::path folder = LoadSkinningBenchSkin(manager, "skinning-list");
    if (folder.empty()) return 1;

    TForm* form = Application().CreateForm<TForm>();
    form->SetBounds(0, 0, 1900, 900);
    form->Show();
    const HWND wrapped = ReportList(form->Handle(), 10, kItems);
    const HWND plain = ReportList(form->Handle(), 450, kItems);
    TacMainWnd* wrapper = new TacListViewWnd(wrapped, nullptr, &manager, u"EDIT");
    Application().ProcessMessages();
    SettleDesktop();
    RunUntilIdle();

    const HWND header = HWND(SendMessageW(wrapped, LVM_GETHEADER, 0, 0));
    RECT headerRect{};
    GetClientRect(header, &headerRect);
    const int headerHeight = int(headerRect.bottom);
    const TTimedRun headerRepaints{{}, [&] {
                                       for (int i = 0; i < kHeaderRepaints; ++i)
                                           RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                                   }};
    // The columns alone: each section item and caption into a bitmap of the column's size.
    const int section = manager.GetSkinIndex(u"COLHEADER");
    std::vector<String> captions;
    for (int i = 0; i < kColumns; ++i) captions.push_back(String(Numbered(u"列 ", i + 1)));
    TBitmap column;
    column.SetPixelFormat(pf32bit);
    column.SetSize(kColumnWidth, headerHeight);
    const TRect whole{0, 0, kColumnWidth, headerHeight}, text{4, 1, kColumnWidth - 4, headerHeight - 1};
    const TTimedRun painters{{}, [&] {
                                 for (int i = 0; i < kHeaderRepaints; ++i)
                                     for (int c = 0; c < kColumns; ++c) {
                                         PaintSkinItemByName(&column, u"COLHEADER", u"BUTTON", nullptr, clWindow, whole,
                                                             &manager, 0);
                                         column.Canvas()->Brush()->SetStyle(bsClear);
                                         WriteSectionText(column.Canvas(), captions[size_t(c)], true, &manager, false,
                                                          section, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER, text);
                                     }
                             }};
    TPairedTimes headerTimes = PairedMedians(kRounds, headerRepaints, painters);
    headerTimes.first /= kHeaderRepaints, headerTimes.second /= kHeaderRepaints;

    // Thumb steps: the wrapped list told the thumb moved on by one, the twin scrolled by one item itself.
    const int row = ItemHeight(plain);
    const TTimedRun thumbSteps{{}, [&] {
                                   for (int i = 0; i < kThumbSteps; ++i) {
                                       const int at = GetScrollPos(wrapped, SB_VERT);
                                       SendMessageW(wrapped, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, at + 1), 0);
                                       RunUntilIdle();
                                   }
                               }};
    const TTimedRun ownScrolls{{}, [&] {
                                   for (int i = 0; i < kThumbSteps; ++i) {
                                       SendMessageW(plain, LVM_SCROLL, 0, row);
                                       RunUntilIdle();
                                   }
                               }};
    const int before = GetScrollPos(wrapped, SB_VERT);
    TPairedTimes thumbTimes = PairedMedians(kRounds, thumbSteps, ownScrolls);
    thumbTimes.first /= kThumbSteps, thumbTimes.second /= kThumbSteps;
    const int moved = GetScrollPos(wrapped, SB_VERT) - before;

    std::printf("header         wrapped repaint %9.1f us, painters alone %9.1f us (%d columns)\n",
                headerTimes.first * 1e6, headerTimes.second * 1e6, kColumns);
    std::printf("thumb step     wrapped %9.1f us, the list's own scroll %9.1f us, %.1f us more (%d items, %d rows moved)\n",
                thumbTimes.first * 1e6, thumbTimes.second * 1e6, (thumbTimes.first - thumbTimes.second) * 1e6, kItems,
                moved);
    std::fflush(stdout);
    std::printf("ratio: header %.2f (goal 2)\n", headerTimes.ratio);

    DetachWnd(wrapped, true, false, wrapper);
    FinalizeUnits();
    std::filesystem::remove_all(folder);
    return moved > 0 ? 0 : 1;
}
