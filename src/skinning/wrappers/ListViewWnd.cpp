// The list-view wrapper: the list's colours, thumb drags by whole items and
// the skinned header of report view (ListViewWnd.h).

#include "skinning/wrappers/ListViewWnd.h"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/WinGeometry.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/text/Text.h"
#include "platform/win/window/FindWindow.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonData.h"
#include "skins/Bitmap32Blend.h"
#include "skins/CacheInfo.h"
#include "skins/MaskPainter.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"

namespace {

// Written into the skin data's COC in the constructor's argument list, so the edit wrapper finds
// it set when it starts.
constexpr int kListViewDataKind = 10;
// A header caption is read into this many characters; a longer one is cut.
constexpr int kListHeaderTextChars = 128;
constexpr UINT kListHeaderTextFlags = DT_END_ELLIPSIS | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER;
// Not -1, as HoverColIndex is -1 when no item is hot: ColumnSkinPaint compares the two, and -1
// here would paint the empty room as hot.
constexpr int kListEmptyColumn = -2;
// The ANSI insertion, watched in acWndProc beside LVM_INSERTITEMW so that either refreshes the
// scroll bars.
constexpr UINT kListInsertItemA = 0x1007;

LRESULT ListViewHeaderProc(void* context, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return static_cast<TacListViewWnd*>(context)->HeaderWndProc(hwnd, msg, wParam, lParam);
}

// GetClassNameW gives 0 on failure, so a handle that is no longer a window is simply not a header.
bool IsListHeaderClass(HWND wnd) {
    char16_t name[96] = {};
    const int n = GetClassNameW(wnd, name, 96);
    return n > 0 && std::u16string_view(name, size_t(n)) == u"SysHeader32";
}

// Null for a raw window or an owner of another type. Callers then ask the window itself or take
// default colours.
TCustomListView* OwnerListView(const TsCommonData* data) {
    return data ? dynamic_cast<TCustomListView*>(data->FOwnerControl) : nullptr;
}

// The glyph frame of a mask: one state image, without its mask row.
TSize ListGlyphFrame(const TsMaskData& mask) {
    // The max calls keep a count of 0 from dividing by zero. A mask of 60 x 40 with ImageCount 3
    // and MaskType 1 gives a frame of 20 x 20.
    return TSize{mask.R.Width() / std::max(1, int(mask.ImageCount)), mask.R.Height() / std::max(1, mask.MaskType + 1)};
}

// The canvas gets a font of its own made like the window's: the canvas frees what it is given.
void GiveCanvasListFont(TCanvas* canvas, HWND list) {
    const HFONT font = HFONT(SendMessageW(list, WM_GETFONT, 0, 0));
    // WM_GETFONT answers 0 for a window that uses the system font; the canvas then keeps the font
    // it has.
    if (!font) return;
    LOGFONTW description{};
    if (GetObjectW(ToGdiObject(font), sizeof description, &description) != int(sizeof description)) return;
    if (const HFONT copy = CreateFontIndirectW(&description)) canvas->Font()->SetHandle(copy);
}

} // namespace

// The order of the bases matters: TacListColours reads the list's colours before TacEditWnd's
// constructor runs. The fields of this class get their defaults only after both, so the header is
// hooked in the body.
TacListViewWnd::TacListViewWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                               const String& SkinSection, bool Repaint)
    : TacListColours(AHandle),
      TacEditWnd(AHandle, (ASkinData ? (ASkinData->COC = kListViewDataKind, ASkinData) : nullptr), ASkinManager,
                 SkinSection, Repaint) {
    if (!AHandle) return;
    HoverColIndex = -1;
    FPressedColumn = -1;
    // Made before the search for a header, as HookHeader does nothing without it. A header created
    // later comes through WM_PARENTNOTIFY.
    FhHeaderProc = MakeObjectInstance(&ListViewHeaderProc, this);
    if (const HWND header = FindWindowExW(AHandle, nullptr, u"SysHeader32", nullptr); header && !FhWndHeader)
        HookHeader(header);
}

TacListViewWnd::~TacListViewWnd() {
    // Released here and not left to a base destructor: by then virtual calls no longer reach this
    // class's RestoreStdParams, and the list would keep the skin's colours.
    ReleaseWithOwnRestore();
    // Has no effect if the release has already unhooked the header. It must come before the
    // instance is freed, or the header would call into freed memory.
    UnhookHeader();
    if (FhHeaderProc) FreeObjectInstance(FhHeaderProc);
    FhHeaderProc = nullptr;
}

// --- Colours -------------------------------------------------------------------------------

void TacListColours::ReadListColours(HWND List) {
    if (!List) return;
    StdBkColor = COLORREF(SendMessageW(List, LVM_GETBKCOLOR, 0, 0));
    StdTextBkColor = COLORREF(SendMessageW(List, LVM_GETTEXTBKCOLOR, 0, 0));
    StdTextColor = COLORREF(SendMessageW(List, LVM_GETTEXTCOLOR, 0, 0));
}

// A call made while the edit wrapper is still being constructed does not reach this override; the
// read in TacListColours' constructor covers that case.
void TacListViewWnd::SaveStdParams() {
    TacEditWnd::SaveStdParams();
    ReadListColours(CtrlHandle);
}

void TacListViewWnd::RestoreStdParams() {
    if (IsWindow(CtrlHandle)) {
        SendMessageW(CtrlHandle, LVM_SETBKCOLOR, 0, LPARAM(StdBkColor));
        SendMessageW(CtrlHandle, LVM_SETTEXTBKCOLOR, 0, LPARAM(StdTextBkColor));
        SendMessageW(CtrlHandle, LVM_SETTEXTCOLOR, 0, LPARAM(StdTextColor));
    }
    // Kept in a local because UnhookHeader clears the field, and the header must still be
    // invalidated to draw itself in its own look.
    const HWND header = FhWndHeader;
    UnhookHeader();
    if (header && IsWindow(header)) InvalidateRect(header, nullptr, TRUE);
    TacEditWnd::RestoreStdParams();
}

void TacListViewWnd::SetSkinParams() {
    TacEditWnd::SetSkinParams();
    if (Destroyed || !SkinData || !IsWindow(CtrlHandle)) return;
    // SetSkinParams runs at each WM_PAINT of the skinned list, so a colour is sent only when the
    // list's current one differs.
    const auto set = [this](UINT get, UINT setMsg, COLORREF colour) {
        if (COLORREF(SendMessageW(CtrlHandle, get, 0, 0)) != colour) SendMessageW(CtrlHandle, setMsg, 0, LPARAM(colour));
    };
    // Dialog mode takes the system's window colours and needs no manager or valid skin index, so
    // it is settled before those are checked.
    if (DlgMode) {
        set(LVM_GETBKCOLOR, LVM_SETBKCOLOR, ColorToRGB(clWindow));
        set(LVM_GETTEXTBKCOLOR, LVM_SETTEXTBKCOLOR, ColorToRGB(clWindow));
        set(LVM_GETTEXTCOLOR, LVM_SETTEXTCOLOR, ColorToRGB(clWindowText));
        return;
    }
    TsSkinManager* manager = Manager();
    if (!manager || !manager->IsValidSkinIndex(SkinData->SkinIndex)) return;
    const TsGeneralData& section = manager->gd[size_t(SkinData->SkinIndex)];
    set(LVM_GETBKCOLOR, LVM_SETBKCOLOR, ColorToRGB(section.Color));
    set(LVM_GETTEXTBKCOLOR, LVM_SETTEXTBKCOLOR, ColorToRGB(section.Color));
    set(LVM_GETTEXTCOLOR, LVM_SETTEXTCOLOR, ColorToRGB(section.Props[0].FontColor.Color));
}

// --- Queries -------------------------------------------------------------------------------

TViewStyle TacListViewWnd::ViewStyle() const {
    // A framework list view answers for itself; a raw window is asked by message, and a view
    // without a case of its own, such as tiles, counts as vsList.
    if (const TCustomListView* owner = OwnerListView(SkinData)) return owner->ViewStyle();
    switch (SendMessageW(CtrlHandle, LVM_GETVIEW, 0, 0)) {
    case LV_VIEW_ICON: return vsIcon;
    case LV_VIEW_DETAILS: return vsReport;
    case LV_VIEW_SMALLICON: return vsSmallIcon;
    default: return vsList;
    }
}

int TacListViewWnd::HeaderCount() const {
    return FhWndHeader ? int(SendMessageW(FhWndHeader, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// The order array is asked with or without HDS_DRAGDROP: a header reordered
// by HDM_SETORDERARRAY lays its items out by it either way.
int TacListViewWnd::OrderToIndex(int Place) const {
    if (!FhWndHeader) return Place;
    // Places run from left to right, items keep their index when dragged: with the order array {2,
    // 0, 1}, Place 0 gives item 2.
    return int(SendMessageW(FhWndHeader, HDM_ORDERTOINDEX, WPARAM(Place), 0));
}

TRect TacListViewWnd::GetHeaderColumnRect(int Place) const {
    // Stays empty when there is no header or the message fails, and PaintHeader skips empty
    // columns. The coordinates are the header's client ones.
    RECT r{};
    if (FhWndHeader) SendMessageW(FhWndHeader, HDM_GETITEMRECT, WPARAM(OrderToIndex(Place)), LPARAM(&r));
    return TRect{r.left, r.top, r.right, r.bottom};
}

void TacListViewWnd::RepaintHeader() const {
    if (FhWndHeader) RedrawWindow(FhWndHeader, nullptr, nullptr, RDW_INVALIDATE);
}

// --- The header ----------------------------------------------------------------------------

void TacListViewWnd::HookHeader(HWND Header) {
    if (!FhHeaderProc || !Header) return;
    // The window and its previous procedure are stored before the new one is set: HeaderWndProc
    // needs both to pass on the first message it gets.
    FhWndHeader = Header;
    FhDefHeaderProc = WNDPROC(GetWindowLongPtrW(Header, GWLP_WNDPROC));
    SetWindowLongPtrW(Header, GWLP_WNDPROC, LONG_PTR(FhHeaderProc));
    RepaintHeader();
}

// A procedure put over ours since keeps the header: ours then forwards.
void TacListViewWnd::UnhookHeader() {
    if (FhWndHeader && IsWindow(FhWndHeader) &&
        WNDPROC(GetWindowLongPtrW(FhWndHeader, GWLP_WNDPROC)) == FhHeaderProc)
        SetWindowLongPtrW(FhWndHeader, GWLP_WNDPROC, LONG_PTR(FhDefHeaderProc));
    // Cleared even when the procedure could not be put back; the header methods take null as "no
    // header" and do nothing.
    FhWndHeader = nullptr;
}

LRESULT TacListViewWnd::HeaderWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    // Read once on entry, since the fields can change while a message is being passed on, as when
    // the header is unhooked or destroyed.
    const WNDPROC previous = Wnd == FhWndHeader ? FhDefHeaderProc : nullptr;
    const auto passOn = [&] {
        return previous ? CallWindowProcW(previous, Wnd, Msg, WParam, LParam) : DefWindowProcW(Wnd, Msg, WParam, LParam);
    };
    if (Wnd != FhWndHeader) return passOn();
    // The header's going clears the hook in every view: nothing may reach it afterwards.
    if (Msg == WM_NCDESTROY) {
        // Passed on first, so that the header's own procedure still gets its last message; the
        // fields are cleared after it.
        const LRESULT result = passOn();
        FhWndHeader = nullptr;
        FhDefHeaderProc = nullptr;
        return result;
    }
    if (ViewStyle() != vsReport) return passOn();
    // An exception must not leave a window procedure and run through the system's code, so it is
    // reported here and the message answered with 0.
    try {
        switch (Msg) {
        case WM_PAINT:
            PaintHeader(HDC(WParam));
            return 0;
        // Claims the background as erased: PaintHeader covers the columns and the room after them,
        // and erasing first would flicker.
        case WM_ERASEBKGND: return 1;
        case WM_WINDOWPOSCHANGING:
            if (IsWindowVisible(CtrlHandle)) SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
            return passOn();
        // Hit tests come with the mouse's movement, so hot tracking is done here and needs no
        // message of its own.
        case WM_NCHITTEST: {
            const LRESULT result = passOn();
            POINT pt{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
            // The hit test's point is in screen coordinates, the column rectangles are in the
            // header's client coordinates.
            ScreenToClient(Wnd, &pt);
            int item = -1;
            for (int place = 0, n = HeaderCount(); place < n; ++place) {
                const TRect r = GetHeaderColumnRect(place);
                if (r.Contains(ToTPoint(pt))) {
                    // The item's index is kept, not its place, because ColumnSkinPaint compares
                    // item indexes.
                    item = OrderToIndex(place);
                    break;
                }
            }
            // Repainted only when the hot item changes, not at each movement inside one column.
            if (item != HoverColIndex) {
                HoverColIndex = item;
                RepaintHeader();
            }
            return result;
        }
        case WM_LBUTTONUP:
            // Cleared before the header handles the release, so that a repaint during it no longer
            // shows the column pressed.
            FPressedColumn = -1;
            return passOn();
        case WM_LBUTTONDOWN: {
            const LRESULT result = passOn();
            FFlag = true;
            HDHITTESTINFO hit{{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)}, 0, -1};
            SendMessageW(Wnd, HDM_HITTEST, 0, LPARAM(&hit));
            // A press on a divider starts a resize and presses no column. A press inside item 3
            // gives 3; one on its divider gives -1, as does one beside the items.
            FPressedColumn = hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN) ? -1 : hit.iItem;
            RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE);
            return result;
        }
        default: return passOn();
        }
    } catch (const std::exception& error) {
        Application().HandleException(error);
        return 0;
    }
}

void TacListViewWnd::PaintHeader(HDC DC) {
    if (ViewStyle() != vsReport || !FhWndHeader) return;
    PAINTSTRUCT ps{};
    // BeginPaint and EndPaint validate the update region, without which WM_PAINT would keep
    // coming. The drawing does not use ps.hdc, so a call outside WM_PAINT, as on a skin refresh,
    // is not clipped to an empty region.
    BeginPaint(FhWndHeader, &ps);
    {
        const TWrapperDC dc(FhWndHeader, DC);
        RECT client{};
        GetClientRect(FhWndHeader, &client);
        const int count = HeaderCount();
        int right = 0;
        for (int place = 0; place < count; ++place) {
            const TRect r = GetHeaderColumnRect(place);
            right = std::max(right, int(r.Right));
            if (r.Width() <= 0 || r.Height() <= 0) continue;
            ListLineHeight = r.Height();
            ColumnSkinPaint(r, OrderToIndex(place), dc.Handle());
        }
        if (count == 0) ListLineHeight = GetHeaderColumnRect(0).Height();
        // With columns at 0-100 and 100-250 in a client width of 400, the empty column covers
        // 250-400. Nothing is painted when the columns reach the edge.
        if (right < client.right)
            ColumnSkinPaint(TRect{right, 0, client.right, client.bottom}, kListEmptyColumn, dc.Handle());
    }
    EndPaint(FhWndHeader, &ps);
}

void TacListViewWnd::ColumnSkinPaint(const TRect& ControlRect, int cIndex, HDC DC) {
    const int width = ControlRect.Width(), height = ControlRect.Height();
    if (width <= 0 || height <= 0) return;
    TsSkinManager* manager = Manager();
    if (!columnBmp_) {
        columnBmp_ = std::make_unique<TBitmap>();
        columnBmp_->SetPixelFormat(pf32bit);
    }
    if (columnBmp_->Width() != width || columnBmp_->Height() != height) columnBmp_->SetSize(width, height);
    TBitmap& bmp = *columnBmp_;
    // 0 is normal, 1 hot, 2 pressed. A pressed column suppresses the hot one: with item 2 pressed
    // and the mouse over item 3, item 2 gets 2 and item 3 gets 0.
    const int state = FPressedColumn != -1 ? (cIndex == FPressedColumn ? 2 : 0) : (cIndex == HoverColIndex ? 1 : 0);
    TCustomListView* owner = OwnerListView(SkinData);
    const TColor fill = owner ? owner->Color() : clWindow;
    const int section = PaintSkinItemByName(&bmp, u"COLHEADER", u"BUTTON", nullptr, fill, TRect{0, 0, width, height},
                                            manager, state);
    TCanvas* canvas = bmp.Canvas();
    // Set before TextWidth is called below, so that the caption is measured in the font it is
    // drawn with.
    GiveCanvasListFont(canvas, CtrlHandle);
    TRect textRect{4, 1, width - 4, height - 1};
    canvas->Brush()->SetStyle(bsClear);

    if (cIndex >= 0 && FhWndHeader) {
        // One more than the limit for the terminator, and zeroed so that a failed HDM_GETITEMW
        // leaves an empty caption.
        char16_t text[kListHeaderTextChars + 1] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE | HDI_ORDER;
        item.pszText = text;
        item.cchTextMax = kListHeaderTextChars + 1;
        SendMessageW(FhWndHeader, HDM_GETITEMW, WPARAM(cIndex), LPARAM(&item));
        const String caption(text);

        int imageOffset = 0, imageIndex = -1;
        TCustomImageList* images = owner ? owner->SmallImages() : nullptr;
        if (images && (item.fmt & (HDF_IMAGE | HDF_OWNERDRAW))) {
            // The image's width and a gap of 4: images 16 wide move the caption 20 to the right.
            imageOffset = images->Width() + 4;
            imageIndex = item.iImage;
        }
        int mask = -1;
        if (manager && (item.fmt & HDF_SORTDOWN)) mask = manager->GetMaskIndex(u"SCROLLBTNBOTTOM", u"GLYPHMASK");
        else if (manager && (item.fmt & HDF_SORTUP)) mask = manager->GetMaskIndex(u"SCROLLBTNTOP", u"GLYPHMASK");
        // An index of -1, or one the manager does not accept, means no arrow and no room kept for
        // it; ma is indexed only after this check.
        const bool arrow = manager && manager->IsValidImgIndex(mask);
        const TSize frame = arrow ? ListGlyphFrame(manager->ma[size_t(mask)]) : TSize{0, 0};
        const int arrowWidth = arrow ? frame.cx + 6 : 0;

        const int extent = canvas->TextWidth(caption);
        const int textWidth = extent + 5;
        int left = textRect.Left + imageOffset;
        switch (item.fmt & 0xFF & HDF_JUSTIFYMASK) {
        // In a column 100 wide the text area ends at 96; a caption of 40 takes 45, so without an
        // arrow it starts at 51. The max keeps a long caption from running over the image.
        case HDF_RIGHT: left = std::max(left, int(textRect.Right) - arrowWidth - textWidth); break;
        case HDF_CENTER:
            // Centred in what the image and arrow leave: width 100, text 45, image room 20 and no
            // arrow give 4 + (92 - 45 - 20) / 2 + 20 = 37.
            left = textRect.Left + (textRect.Width() - textWidth - arrowWidth - imageOffset) / 2 + imageOffset;
            break;
        default: break;
        }
        TRect drawn{left, textRect.Top, std::min(left + textWidth, int(textRect.Right) - arrowWidth), textRect.Bottom};
        if (arrow) {
            // The arrow follows the caption, or the cut when it is too long. In a column 100 wide
            // with a glyph of 9, a caption of 40 at 4 puts it at 50; one of 200 is cut at 81, so
            // the arrow takes 87-96, the end of the text area.
            const int x = std::min(left + extent, int(drawn.Right)) + 6;
            const int y = (height - frame.cy) / 2;
            const TCacheInfo own{&bmp, 0, 0, kKeyColor, true};
            PaintMaskGlyph(&bmp, TPoint{x, y}, state, own, manager->ma[size_t(mask)], 1);
        }
        // The pressed caption moves by one pixel each way. This comes after the arrow is placed,
        // so the arrow keeps its position.
        if (state == 2) drawn = TRect{drawn.Left + 1, drawn.Top + 1, drawn.Right + 1, drawn.Bottom + 1};
        WriteSectionText(canvas, caption, true, manager, state != 0, section, kListHeaderTextFlags, drawn);
        // Only an owner supplies images, so owner is not null here.
        if (images && imageIndex >= 0) {
            const int y = (height - images->Height()) / 2 + (state == 2 ? 1 : 0);
            images->Draw(canvas, left - imageOffset, y, imageIndex, owner->Enabled());
        }
    }
    const TWrapperDC target(FhWndHeader, DC);
    // The finished column goes to the header in one copy, so its background is never seen without
    // the caption.
    BitBlt(target.Handle(), ControlRect.Left, ControlRect.Top, width, height, canvas->Handle(), 0, 0, SRCCOPY);
}

// --- The list's messages -------------------------------------------------------------------

void TacListViewWnd::ThumbTrack(TMessage& Message, bool Vertical) {
    // The high word of WParam holds only 16 bits, too few for a position such as 70000; a nonzero
    // LParam is therefore preferred.
    const int position = Message.LParam ? int(Message.LParam) : int(HIWORD(Message.WParam));
    TacScrollTracking& tracking = ScrollTracking();
    TacScrollBar* bar = Vertical ? sBarVert.get() : sBarHorz.get();
    int last = bar ? bar->ScrollInfo.nPos : 0;
    // During a drag in this list the last tracked position is the one to measure from, not the
    // position stored in the bar.
    if (tracking.HotWnd == CtrlHandle && tracking.LastTrackPos >= 0) last = tracking.LastTrackPos;
    if (Vertical && position == last) return;
    int delta = position - last;
    const TViewStyle view = ViewStyle();
    // LVM_GETITEMRECT reads the wanted part from left before filling the rectangle. For an empty
    // list it fails, the sizes stay 0 and the list does not move.
    RECT item{LVIR_BOUNDS, 0, 0, 0};
    if ((Vertical && view == vsReport) || (!Vertical && view == vsList)) {
        SendMessageW(CtrlHandle, LVM_GETITEMRECT, 0, LPARAM(&item));
        // Positions count items here, so the difference is turned into pixels: from 10 to 13 with
        // rows 17 high gives 3 * 17 = 51.
        delta *= Vertical ? item.bottom - item.top : item.right - item.left;
    }
    SendMessageW(CtrlHandle, LVM_SCROLL, Vertical ? 0 : WPARAM(delta), Vertical ? LPARAM(delta) : 0);
}

void TacListViewWnd::acWndProc(TMessage& Message) {
    if (!SkinData || !SkinData->Skinned()) {
        TacEditWnd::acWndProc(Message);
        return;
    }
    // SkinMessage is tested against 0 too, as WM_NULL is 0 and would otherwise be taken for a skin
    // command.
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        switch (SkinCommandOf(Message.WParam)) {
        case SkinCmdRefresh:
            TacEditWnd::acWndProc(Message);
            // Only a refresh for this wrapper's own manager repaints the header, at once and
            // through the same path as its WM_PAINT.
            if (Message.LParam == LPARAM(Manager()) && FhWndHeader) HeaderWndProc(FhWndHeader, WM_PAINT, 0, 0);
            return;
        case SkinCmdGetSkinIndex:
            if (Message.LParam) *reinterpret_cast<int32_t*>(Message.LParam) = SkinData->SkinIndex;
            return;
        case SkinCmdBeforeScroll:
            Message.Result = 1;
            return;
        default:
            TacEditWnd::acWndProc(Message);
            return;
        }
    }
    switch (Message.Msg) {
    case WM_PAINT:
        // Colours the program has set since the last paint are replaced by the skin's before the
        // list draws.
        SetSkinParams();
        break;
    case WM_NCHITTEST:
        // A hit test on the list means the mouse has left the header, so no column stays hot or
        // pressed. The check avoids a repaint at each further movement.
        if (HoverColIndex != -1 || FPressedColumn != -1) {
            HoverColIndex = FPressedColumn = -1;
            RepaintHeader();
        }
        break;
    case WM_NCPAINT:
        Message.Result = 0;
        break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const bool vertical = Message.Msg == WM_VSCROLL;
        if (LOWORD(Message.WParam) == SB_THUMBTRACK) {
            ThumbTrack(Message, vertical);
            return;
        }
        // The message looks as if it came from the list's own bar.
        if (vertical) Message.LParam = 0;
        // Goes straight to the list's previous procedure, past the edit wrapper's handling.
        Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    default: break;
    }
    TacEditWnd::acWndProc(Message);
    // The message may have ended the wrapper; SkinData and the window are not touched after that.
    if (Destroyed) return;
    switch (Message.Msg) {
    case WM_STYLECHANGED:
    case kListInsertItemA:
    case LVM_INSERTITEMW:
    case LVM_ARRANGE:
        // Insertion, arrangement and style changes can alter the scroll range; while the skin data
        // is being updated the refresh is left out.
        if (!SkinData->UpdatingFlag()) RefreshScrollBars(this, true);
        break;
    case WM_LBUTTONUP:
        ReleaseCapture();
        break;
    case WM_PARENTNOTIFY: {
        const HWND child = HWND(Message.LParam);
        if (LOWORD(Message.WParam) != WM_CREATE || !IsListHeaderClass(child)) break;
        if (FhWndHeader) UnhookHeader();
        else HookHeader(child);
        break;
    }
    case WM_PRINT: {
        if (ViewStyle() != vsReport || !FhWndHeader || !Message.WParam) break;
        const HDC dc = HDC(Message.WParam);
        RECT header{};
        GetWindowRect(FhWndHeader, &header);
        POINT at{header.left, header.top};
        ScreenToClient(CtrlHandle, &at);
        const TRect client = ClientRect();
        RECT clientArea{};
        GetClientRect(CtrlHandle, &clientArea);
        const int saved = SaveDC(dc);
        // Clipped before the origin is moved, because the rectangle is in the window's coordinates
        // and would otherwise shift with the header.
        IntersectClipRect(dc, client.Left, client.Top, client.Left + clientArea.right, client.Top + clientArea.bottom);
        // Moves the header's corner to its place in the window: a client area at (2, 2) and a
        // header scrolled to (-30, 0) give an offset of (-28, 2). RestoreDC undoes this and the
        // clipping.
        OffsetViewportOrgEx(dc, client.Left + at.x, client.Top + at.y, nullptr);
        PaintHeader(dc);
        RestoreDC(dc, saved);
        break;
    }
    default: break;
    }
}
