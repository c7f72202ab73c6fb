// The list-view wrapper on a raw "SysListView32" and on a framework list
// view: the list takes the section's colours and has its own back exactly on
// release; in report view the header's columns are painted from
// "COLHEADER" (hot, pressed, sorted, aligned, in the header's order) with the
// room after the last as an empty column; the header is taken over when it is
// created later; thumb drags move the list by whole items.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "WrapperRelease.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Forms.h"
#include "platform/ui/comctrls/ListView.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/ListViewWnd.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"

namespace listviewwndtest {

using skinningtest::SectionColours;
using skinningtest::Shown;

// A framework list view noting the LVM_SCROLL its own WindowProc sees.
class TScrollNotingListView : public TListView {
public:
    explicit TScrollNotingListView(TComponent* owner) : TListView(owner) {
        SetWindowProc([this](TMessage& m) {
            if (m.Msg == LVM_SCROLL) scrolls.emplace_back(int(m.WParam), int(m.LParam));
            WndProc(m);
        });
    }
    ~TScrollNotingListView() override { SetWindowProc({}); }
    std::vector<std::pair<int, int>> scrolls;
};

// The list's colours before wrapping: none of them a skin colour.
constexpr COLORREF kOwnBk = RGB(1, 2, 3), kOwnTextBk = RGB(4, 5, 6), kOwnText = RGB(7, 8, 9);

class ListViewWnd : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(20, 20, 860, 300);
        framework_ = new TScrollNotingListView(form_.get());
        framework_->SetParent(form_.get());
        framework_->SetBounds(10, 150, 300, 120);
        for (const char16_t* caption : {u"名称", u"Size"}) {
            TListColumn* column = framework_->Columns()->Add();
            column->SetCaption(caption);
            column->SetWidth(90);
        }
        for (int i = 0; i < 40; ++i) framework_->Items()->Add()->SetCaption(u"项目");
        form_->Show();
        raw_ = CreateWindowExW(WS_EX_CLIENTEDGE, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 10, 820,
                               130, form_->Handle(), nullptr, nullptr, nullptr);
        const std::pair<const char16_t*, int> columns[] = {{u"名称", 120}, {u"Size", 80}, {u"类型", 100}};
        for (int i = 0; i < 3; ++i) {
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = const_cast<LPWSTR>(columns[i].first);
            column.cx = columns[i].second;
            SendMessageW(raw_, LVM_INSERTCOLUMNW, WPARAM(i), LPARAM(&column));
        }
        for (int i = 0; i < 30; ++i) {
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = const_cast<LPWSTR>(u"Item");
            SendMessageW(raw_, LVM_INSERTITEMW, 0, LPARAM(&item));
        }
        SendMessageW(raw_, LVM_SETBKCOLOR, 0, LPARAM(kOwnBk));
        SendMessageW(raw_, LVM_SETTEXTBKCOLOR, 0, LPARAM(kOwnTextBk));
        SendMessageW(raw_, LVM_SETTEXTCOLOR, 0, LPARAM(kOwnText));
    }
    void TearDown() override {
        for (TacListViewWnd*& w : wrappers_) Release(w);
        form_.reset();
        data_.reset();
        TSkinningTest::TearDown();
    }

    static HWND HeaderOf(HWND list) { return HWND(SendMessageW(list, LVM_GETHEADER, 0, 0)); }
    TacListViewWnd* WrapRaw() {
        wrappers_.push_back(new TacListViewWnd(raw_, nullptr, &Manager(), u"EDIT"));
        return wrappers_.back();
    }
    TacListViewWnd* WrapFramework() {
        data_ = std::make_unique<TsCommonData>(framework_, true);
        data_->SetSkinSection(u"EDIT");
        wrappers_.push_back(new TacListViewWnd(framework_->Handle(), data_.get(), &Manager(), u"EDIT"));
        return wrappers_.back();
    }
    void Release(TacListViewWnd*& wrapper) { skinningtest::ReleaseWrapper(wrappers_, wrapper); }

    // What the header shows, painted again first.
    static std::vector<TColor> ShownHeader(HWND header) {
        RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return Shown(header);
    }
    static int HeaderWidth(HWND header) {
        RECT r{};
        GetClientRect(header, &r);
        return r.right;
    }
    static int HeaderHeight(HWND header) {
        RECT r{};
        GetClientRect(header, &r);
        return r.bottom;
    }
    static RECT ItemRect(HWND header, int index) {
        RECT r{};
        SendMessageW(header, HDM_GETITEMRECT, WPARAM(index), LPARAM(&r));
        return r;
    }
    static void SetFormat(HWND header, int index, int format, const std::u16string* text = nullptr) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        item.fmt = format;
        if (text) {
            item.mask |= HDI_TEXT;
            item.pszText = const_cast<LPWSTR>(text->c_str());
        }
        SendMessageW(header, HDM_SETITEMW, WPARAM(index), LPARAM(&item));
    }
    // The colour at the column's left edge, clear of corners and of its caption.
    static TColor ColumnFace(const std::vector<TColor>& shown, int width, const RECT& column, int height) {
        return shown[size_t(height / 2 * width + column.left + 2)];
    }
    // The columns [from, to) of the header's row Y whose colour is not Face.
    static std::vector<int> Ink(const std::vector<TColor>& shown, int width, int y, int from, int to, TColor face) {
        std::vector<int> xs;
        for (int x = from; x < to; ++x)
            if (shown[size_t(y * width + x)] != face) xs.push_back(x);
        return xs;
    }

    // Item Index of the header painted alone into a bitmap of its size.
    struct TPainted {
        int width = 0, height = 0;
        std::vector<TColor> pixels;
        TColor At(int x, int y) const { return pixels[size_t(y * width + x)]; }
    };
    static TPainted Painted(TacListViewWnd* wrapper, HWND header, int index) {
        const RECT r = ItemRect(header, index);
        TPainted painted{int(r.right - r.left), int(r.bottom - r.top), {}};
        skinningtest::TMemoryDC memory(painted.width, painted.height);
        wrapper->ColumnSkinPaint(TRect{0, 0, painted.width, painted.height}, index, memory.Handle());
        for (int y = 0; y < painted.height; ++y)
            for (int x = 0; x < painted.width; ++x) painted.pixels.push_back(TColor(GetPixel(memory.Handle(), x, y)));
        return painted;
    }
    // The places (x, y) where the item's caption shows: where it differs from
    // the item painted without one.
    static std::vector<std::pair<int, int>> CaptionInk(TacListViewWnd* wrapper, HWND header, int index) {
        char16_t text[300] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 300;
        SendMessageW(header, HDM_GETITEMW, WPARAM(index), LPARAM(&item));
        const TPainted with = Painted(wrapper, header, index);
        HDITEMW none{};
        none.mask = HDI_TEXT;
        none.pszText = const_cast<LPWSTR>(u"");
        SendMessageW(header, HDM_SETITEMW, WPARAM(index), LPARAM(&none));
        const TPainted without = Painted(wrapper, header, index);
        SendMessageW(header, HDM_SETITEMW, WPARAM(index), LPARAM(&item));
        std::vector<std::pair<int, int>> ink;
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x)
                if (with.At(x, y) != without.At(x, y)) ink.emplace_back(x, y);
        return ink;
    }

    std::unique_ptr<TForm> form_;
    TScrollNotingListView* framework_ = nullptr;
    HWND raw_ = nullptr;
    std::unique_ptr<TsCommonData> data_;
    std::vector<TacListViewWnd*> wrappers_;
};

// Report view: every column and the room after the last show "COLHEADER"'s
// normal state; the column under the mouse its hot state and the pressed one
// its pressed state, the others normal.
TEST_F(ListViewWnd, HeaderColumnsShowTheColumnSectionInTheirStates) {
    const auto& colHeader = SectionColours("COLHEADER");
    ASSERT_EQ(colHeader.Border.size(), 3u);
    struct TCase {
        const char* what;
        bool framework;
    } const cases[] = {{"raw list view", false}, {"framework list view", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TacListViewWnd* wrapper = c.framework ? WrapFramework() : WrapRaw();
        const HWND list = wrapper->CtrlHandle, header = HeaderOf(list);
        ASSERT_EQ(wrapper->FhWndHeader, header);
        const int width = HeaderWidth(header), height = HeaderHeight(header);
        const int columns = int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        std::vector<TColor> shown = ShownHeader(header);
        for (int i = 0; i < columns; ++i)
            EXPECT_EQ(ColumnFace(shown, width, ItemRect(header, i), height), colHeader.Border[0]) << "column " << i;
        const int last = ItemRect(header, columns - 1).right;
        ASSERT_LT(last + 10, width);
        EXPECT_EQ(shown[size_t(height / 2 * width + last + 2)], colHeader.Border[0]) << "the empty column";
        EXPECT_EQ(wrapper->ListLineHeight, height);

        // The mouse over column 1.
        const RECT second = ItemRect(header, 1);
        POINT pt{second.left + 5, height / 2};
        ClientToScreen(header, &pt);
        SendMessageW(header, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
        EXPECT_EQ(wrapper->HoverColIndex, 1);
        shown = ShownHeader(header);
        EXPECT_EQ(ColumnFace(shown, width, second, height), colHeader.Border[1]) << "hot";
        EXPECT_EQ(ColumnFace(shown, width, ItemRect(header, 0), height), colHeader.Border[0]);

        // Pressed on column 0: pressed, and the hot one normal.
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, height / 2));
        EXPECT_EQ(wrapper->FPressedColumn, 0);
        shown = ShownHeader(header);
        EXPECT_EQ(ColumnFace(shown, width, ItemRect(header, 0), height), colHeader.Border[2]) << "pressed";
        EXPECT_EQ(ColumnFace(shown, width, second, height), colHeader.Border[0]);
        SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(10, height / 2));
        EXPECT_EQ(wrapper->FPressedColumn, -1);

        // The mouse over the list body: nothing hot any more.
        SendMessageW(list, WM_NCHITTEST, 0, 0);
        EXPECT_EQ(wrapper->HoverColIndex, -1);
        Release(wrapper);
    }
}

// The pressed column's caption is drawn one pixel right and down of where it
// stands unpressed.
TEST_F(ListViewWnd, APressedCaptionMovesByOnePixelEachWay) {
    TacListViewWnd* wrapper = WrapRaw();
    const HWND header = HeaderOf(raw_);
    const auto normal = CaptionInk(wrapper, header, 0);
    wrapper->FPressedColumn = 0;
    const auto pressed = CaptionInk(wrapper, header, 0);
    ASSERT_FALSE(normal.empty());
    std::vector<std::pair<int, int>> moved;
    for (const auto& [x, y] : normal) moved.emplace_back(x + 1, y + 1);
    EXPECT_EQ(pressed, moved);
}

// Captions left, right and centred: the text starts after the margin of 4,
// or ends 4 + 5 before the edge, or sits in the middle with the 5 after it.
TEST_F(ListViewWnd, CaptionsFollowTheirAlignment) {
    TacListViewWnd* wrapper = WrapRaw();
    const HWND header = HeaderOf(raw_);
    const RECT column = ItemRect(header, 2);
    const int w = column.right - column.left;
    const std::u16string text = u"ABC";
    struct TCase {
        const char* what;
        int format;
    } const cases[] = {{"left", HDF_LEFT}, {"right", HDF_RIGHT}, {"centred", HDF_CENTER}};
    std::vector<std::pair<int, int>> spans;
    for (const TCase& c : cases) {
        SetFormat(header, 2, HDF_STRING | c.format, &text);
        const auto ink = CaptionInk(wrapper, header, 2);
        ASSERT_FALSE(ink.empty()) << c.what;
        int first = w, last = 0;
        for (const auto& [x, y] : ink) {
            first = std::min(first, x);
            last = std::max(last, x);
        }
        spans.emplace_back(first, last);
    }
    EXPECT_NEAR(spans[0].first, 4, 2) << "left";
    EXPECT_NEAR(spans[1].second, w - 4 - 5 - 1, 2) << "right";
    EXPECT_NEAR(spans[2].first + spans[2].second, w - 5 - 1, 3) << "centred";
    EXPECT_EQ(spans[0].second - spans[0].first, spans[1].second - spans[1].first) << "the same text";
}

// A sorted column shows the top (ascending) or bottom (descending) button's
// glyph six pixels right of its caption.
TEST_F(ListViewWnd, SortedColumnsShowTheirGlyphSixPixelsRightOfTheCaption) {
    TacListViewWnd* wrapper = WrapRaw();
    const HWND header = HeaderOf(raw_);
    SetFormat(header, 0, HDF_STRING);
    int textRight = -1;
    for (const auto& [x, y] : CaptionInk(wrapper, header, 0)) textRight = std::max(textRight, x);
    ASSERT_GT(textRight, 4);
    struct TCase {
        const char* what;
        int format;
        const char* glyph;
        const char* other;
    } const cases[] = {{"ascending", HDF_SORTUP, "SCROLLBTNTOP", "SCROLLBTNBOTTOM"},
                       {"descending", HDF_SORTDOWN, "SCROLLBTNBOTTOM", "SCROLLBTNTOP"}};
    for (const TCase& c : cases) {
        SetFormat(header, 0, HDF_STRING | c.format);
        const TPainted painted = Painted(wrapper, header, 0);
        const auto firstX = [&](TColor colour) {
            int found = -1;
            for (int y = 0; y < painted.height; ++y)
                for (int x = 0; x < painted.width; ++x)
                    if (painted.At(x, y) == colour && (found < 0 || x < found)) found = x;
            return found;
        };
        const int glyphLeft = firstX(SectionColours(c.glyph).Glyph[0]);
        ASSERT_GE(glyphLeft, 0) << c.what;
        EXPECT_GE(glyphLeft, textRight + 1 + 6) << c.what;
        EXPECT_LE(glyphLeft, textRight + 1 + 6 + 2) << c.what;
        EXPECT_EQ(firstX(SectionColours(c.other).Glyph[0]), -1) << c.what << ": not the other glyph";
    }
}

// A caption longer than 128 characters is cut there: 200 characters show as 128.
TEST_F(ListViewWnd, CaptionsAreCutAt128Characters) {
    TacListViewWnd* wrapper = WrapRaw();
    const HWND header = HeaderOf(raw_);
    HDITEMW wide{};
    wide.mask = HDI_WIDTH;
    wide.cxy = 1200; // room for 150 characters
    SendMessageW(header, HDM_SETITEMW, 0, LPARAM(&wide));
    const auto ink = [&](size_t length) {
        const std::u16string text(length, u'l');
        SetFormat(header, 0, HDF_STRING, &text);
        return CaptionInk(wrapper, header, 0);
    };
    const auto at128 = ink(128);
    EXPECT_NE(ink(127), at128);
    EXPECT_EQ(ink(200), at128);
}

// With the columns reordered (by drag and drop or by message), the painted
// order follows the header's order array: the pressed item is painted where
// it is shown.
TEST_F(ListViewWnd, PaintingFollowsTheHeadersOrder) {
    TacListViewWnd* wrapper = WrapRaw();
    const HWND header = HeaderOf(raw_);
    const int order[] = {2, 0, 1};
    ASSERT_TRUE(SendMessageW(header, HDM_SETORDERARRAY, 3, LPARAM(order)));
    EXPECT_EQ(wrapper->GetHeaderColumnRect(0).Left, 0);
    EXPECT_EQ(wrapper->GetHeaderColumnRect(0).Right, 100) << "item 2 first";
    const int width = HeaderWidth(header), height = HeaderHeight(header);
    const auto& colHeader = SectionColours("COLHEADER");
    wrapper->FPressedColumn = 2;
    std::vector<TColor> shown = ShownHeader(header);
    EXPECT_EQ(shown[size_t(height / 2 * width + 2)], colHeader.Border[2]) << "item 2, pressed, at the left";
    EXPECT_EQ(shown[size_t(height / 2 * width + 102)], colHeader.Border[0]) << "item 0 after it";
    // Hovering the left place names the item shown there.
    wrapper->FPressedColumn = -1;
    POINT pt{5, height / 2};
    ClientToScreen(header, &pt);
    SendMessageW(header, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ(wrapper->HoverColIndex, 2);
}

// The header is taken over from the notice of its creation when the wrapper
// has none; a second notice gives the hooked one back.
TEST_F(ListViewWnd, HeadersCreatedLaterAreHookedAndASecondNoticeUnhooks) {
    TacListViewWnd* wrapper = WrapRaw();
    const HWND own = HeaderOf(raw_);
    ASSERT_EQ(wrapper->FhWndHeader, own);
    ASSERT_EQ(WNDPROC(GetWindowLongPtrW(own, GWLP_WNDPROC)), wrapper->FhHeaderProc);
    DestroyWindow(own);
    EXPECT_EQ(wrapper->FhWndHeader, nullptr) << "its going clears the hook";

    const auto makeHeader = [&] {
        return CreateWindowExW(0, u"SysHeader32", u"", WS_CHILD, 0, 0, 100, 20, raw_, nullptr, nullptr, nullptr);
    };
    const HWND later = makeHeader();
    const WNDPROC headerProc = WNDPROC(GetClassLongPtrW(later, GCLP_WNDPROC));
    EXPECT_EQ(wrapper->FhWndHeader, later);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(later, GWLP_WNDPROC)), wrapper->FhHeaderProc);
    const HWND second = makeHeader();
    EXPECT_EQ(wrapper->FhWndHeader, nullptr);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(later, GWLP_WNDPROC)), headerProc) << "given back";
    EXPECT_NE(WNDPROC(GetWindowLongPtrW(second, GWLP_WNDPROC)), wrapper->FhHeaderProc);
    DestroyWindow(second);
    DestroyWindow(later);
}

// Outside report view the header paints itself.
// Outside report view the list hides its header, and what the header paints
// (asked to, into a bitmap) is its own face; back in report view it shows the skin's.
TEST_F(ListViewWnd, OutsideReportViewTheHeaderPaintsItself) {
    const HWND header = HeaderOf(framework_->Handle());
    framework_->SetViewStyle(vsList);
    TacListViewWnd* wrapper = WrapFramework();
    EXPECT_EQ(wrapper->ViewStyle(), vsList);
    EXPECT_FALSE(IsWindowVisible(header));
    const int width = HeaderWidth(header), height = HeaderHeight(header);
    const int right = int(ItemRect(header, 1).right) + 10; // right of the columns
    skinningtest::TMemoryDC memory(width, height);
    SendMessageW(header, WM_PRINTCLIENT, WPARAM(memory.Handle()), PRF_CLIENT);
    EXPECT_EQ(skinningtest::DcPixel(memory.Handle(), right, height / 2), TColor(GetSysColor(COLOR_BTNFACE)))
        << "its own face";
    framework_->SetViewStyle(vsReport);
    EXPECT_TRUE(IsWindowVisible(header));
    UpdateWindow(framework_->Handle()); // the list's own repaint after the change, before the header's
    // Laid out again: as wide as the list's client, which the bars of list view changed.
    const size_t at = size_t(HeaderHeight(header) / 2 * HeaderWidth(header) + right);
    EXPECT_EQ(ShownHeader(header)[at], SectionColours("COLHEADER").Color) << "the skin's";
}

// In every view the items stand on the section's background, their captions
// in its text colour; dragged sideways in list view, the thumb moves the list
// by whole columns.
TEST_F(ListViewWnd, EveryViewShowsItsItemsInTheSectionsColours) {
    const auto& edit = SectionColours("EDIT");
    const LONG report = GetWindowLongW(raw_, GWL_STYLE);
    // Narrow enough for list view's columns to scroll.
    SetWindowPos(raw_, nullptr, 0, 0, 150, 130, SWP_NOMOVE | SWP_NOZORDER);
    RECT frame{};
    GetWindowRect(raw_, &frame);
    POINT origin{0, 0};
    ClientToScreen(raw_, &origin);
    origin = POINT{origin.x - frame.left, origin.y - frame.top};
    for (const DWORD view : {DWORD(LVS_ICON), DWORD(LVS_SMALLICON), DWORD(LVS_LIST)}) {
        SCOPED_TRACE(view);
        SetWindowLongW(raw_, GWL_STYLE, (report & ~LONG(LVS_TYPEMASK)) | LONG(view));
        TacListViewWnd* wrapper = WrapRaw();
        RECT place{LVIR_BOUNDS, 0, 0, 0}, label{LVIR_LABEL, 0, 0, 0};
        SendMessageW(raw_, LVM_GETITEMRECT, 0, LPARAM(&place));
        SendMessageW(raw_, LVM_GETITEMRECT, 0, LPARAM(&label));
        const std::vector<TColor> shown = Shown(raw_);
        const int rowLength = frame.right - frame.left;
        auto at = [&](int x, int y) { return shown[size_t((origin.y + y) * rowLength + origin.x + x)]; };
        EXPECT_EQ(at(place.right - 1, place.bottom - 1), edit.Color) << "beside the caption";
        bool text = false;
        for (int y = label.top; y < label.bottom; ++y)
            for (int x = label.left; x < label.right; ++x) text = text || at(x, y) == edit.FontColor;
        EXPECT_TRUE(text) << "the caption";
        if (view == LVS_LIST) {
            ASSERT_NE(wrapper->sBarHorz, nullptr);
            wrapper->sBarHorz->ScrollInfo.nPos = 0;
            SendMessageW(raw_, WM_HSCROLL, SB_THUMBTRACK, 2);
            RECT moved{LVIR_BOUNDS, 0, 0, 0};
            SendMessageW(raw_, LVM_GETITEMRECT, 0, LPARAM(&moved));
            EXPECT_EQ(moved.left, -2 * (place.right - place.left));
        }
        Release(wrapper);
    }
    SetWindowLongW(raw_, GWL_STYLE, report);
}

// Thumb drags move the list by whole items: in report view one step is one
// row, the same position nothing; in list view a horizontal step is one item's
// width. The skinned bar is told to pass the whole position.
TEST_F(ListViewWnd, ThumbDragsScrollByWholeItems) {
    TacListViewWnd* wrapper = WrapFramework();
    const HWND list = framework_->Handle();
    RECT item{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 0, LPARAM(&item));
    const int row = item.bottom - item.top;
    ASSERT_GT(row, 0);
    // An item's width in list view is its place's, a column of the list.
    framework_->SetViewStyle(vsList);
    RECT place{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 0, LPARAM(&place));
    const int listWidth = place.right - place.left;
    framework_->SetViewStyle(vsReport);
    EXPECT_EQ(SendSkinCommandToWnd(list, SkinCmdBeforeScroll, MAKELPARAM(SB_THUMBTRACK, WM_VSCROLL)), 1);
    struct TCase {
        const char* what;
        TViewStyle view;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<std::pair<int, int>> scrolls;
    } const cases[] = {
        {"report, down by 3", vsReport, WM_VSCROLL, SB_THUMBTRACK, 3, {{0, 3 * row}}},
        {"report, the position in the high word", vsReport, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 2), 0, {{0, 2 * row}}},
        {"report, the same position", vsReport, WM_VSCROLL, SB_THUMBTRACK, 0, {}},
        {"report, sideways by pixels", vsReport, WM_HSCROLL, SB_THUMBTRACK, 7, {{7, 0}}},
        {"list, sideways by items", vsList, WM_HSCROLL, SB_THUMBTRACK, 2, {{2 * listWidth, 0}}},
    };
    ASSERT_TRUE(wrapper->sBarVert && wrapper->sBarHorz);
    for (const TCase& c : cases) {
        framework_->SetViewStyle(c.view);
        wrapper->sBarVert->ScrollInfo.nPos = 0;
        wrapper->sBarHorz->ScrollInfo.nPos = 0;
        framework_->scrolls.clear();
        SendMessageW(list, c.message, c.wParam, c.lParam);
        EXPECT_EQ(framework_->scrolls, c.scrolls) << c.what;
    }
}

// The list takes the section's background, text background and text colour
// through its messages and has its own three back exactly on release, with
// its header's procedure and its unskinned pixels.
TEST_F(ListViewWnd, ColoursTheHeaderAndThePixelsComeBackExactlyOnRelease) {
    const HWND header = HeaderOf(raw_);
    const WNDPROC headerProc = WNDPROC(GetWindowLongPtrW(header, GWLP_WNDPROC));
    const std::vector<TColor> before = Shown(raw_);
    TacListViewWnd* wrapper = WrapRaw();
    RedrawWindow(raw_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    const auto& edit = SectionColours("EDIT");
    EXPECT_EQ(COLORREF(SendMessageW(raw_, LVM_GETBKCOLOR, 0, 0)), ColorToRGB(edit.Color));
    EXPECT_EQ(COLORREF(SendMessageW(raw_, LVM_GETTEXTBKCOLOR, 0, 0)), ColorToRGB(edit.Color));
    EXPECT_EQ(COLORREF(SendMessageW(raw_, LVM_GETTEXTCOLOR, 0, 0)), ColorToRGB(edit.FontColor));
    EXPECT_NE(Shown(raw_), before);
    Release(wrapper);
    EXPECT_EQ(COLORREF(SendMessageW(raw_, LVM_GETBKCOLOR, 0, 0)), kOwnBk);
    EXPECT_EQ(COLORREF(SendMessageW(raw_, LVM_GETTEXTBKCOLOR, 0, 0)), kOwnTextBk);
    EXPECT_EQ(COLORREF(SendMessageW(raw_, LVM_GETTEXTCOLOR, 0, 0)), kOwnText);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(header, GWLP_WNDPROC)), headerProc);
    EXPECT_EQ(Shown(raw_), before);

    // A framework list view keeps its system colours as such.
    framework_->SetColor(clWindow);
    framework_->Font()->SetColor(clWindowText);
    TacListViewWnd* owned = WrapFramework();
    RedrawWindow(framework_->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(COLORREF(SendMessageW(framework_->Handle(), LVM_GETBKCOLOR, 0, 0)), ColorToRGB(edit.Color));
    Release(owned);
    EXPECT_EQ(framework_->Color(), clWindow);
    EXPECT_EQ(framework_->Font()->Color(), clWindowText);
    EXPECT_EQ(COLORREF(SendMessageW(framework_->Handle(), LVM_GETBKCOLOR, 0, 0)), ColorToRGB(clWindow));
    EXPECT_EQ(COLORREF(SendMessageW(framework_->Handle(), LVM_GETTEXTCOLOR, 0, 0)), ColorToRGB(clWindowText));
}

// A skin without "COLHEADER" paints the columns from "BUTTON".
TEST_F(ListViewWnd, WithoutTheColumnSectionColumnsShowTheButtonSection) {
    TacListViewWnd* wrapper = WrapRaw();
    skintest::TTestSkin skin = skinningtest::MakeSkinningSkin();
    skin.Settings.Name = "NoColumnHeader";
    const size_t at = skin.Options.find("[COLHEADER]");
    ASSERT_NE(at, std::string::npos);
    skin.Options.replace(at, 11, "[COLHEADEX]");
    skintest::WriteSkinFolder(skin, Folder());
    Manager().SetSkinName(u"NoColumnHeader");
    ASSERT_TRUE(Manager().Active());
    ASSERT_LT(Manager().GetSkinIndex(u"COLHEADER"), 0);
    const HWND header = HeaderOf(raw_);
    const TPainted painted = Painted(wrapper, header, 1);
    EXPECT_EQ(painted.At(2, painted.height / 2), SectionColours("BUTTON").Border[0]);
    EXPECT_NE(SectionColours("BUTTON").Border[0], SectionColours("COLHEADER").Border[0]);
}

// The printed image of a list view in report view has the skinned header
// over its client; outside report view the header is not printed by the wrapper.
TEST_F(ListViewWnd, PrintingPaintsTheHeaderIntoThePrintedClient) {
    const auto& colHeader = SectionColours("COLHEADER");
    struct TCase {
        const char* what;
        TViewStyle view;
        bool skinned;
    } const cases[] = {{"report view", vsReport, true}, {"list view", vsList, false}};
    TacListViewWnd* wrapper = WrapFramework();
    const HWND list = framework_->Handle(), header = HeaderOf(list);
    RECT window{};
    GetWindowRect(list, &window);
    const int w = window.right - window.left, h = window.bottom - window.top;
    POINT client{0, 0};
    ClientToScreen(list, &client);
    const int x = client.x - window.left + 2, y = client.y - window.top + HeaderHeight(header) / 2;
    for (const TCase& c : cases) {
        framework_->SetViewStyle(c.view);
        skinningtest::TMemoryDC memory(w, h, TColor(0x010203));
        SendMessageW(list, WM_PRINT, WPARAM(memory.Handle()), PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
        EXPECT_EQ(TColor(GetPixel(memory.Handle(), x, y)) == colHeader.Border[0], c.skinned) << c.what;
    }
    EXPECT_EQ(wrapper->ViewStyle(), vsList);
    framework_->SetViewStyle(vsReport);
}

} // namespace listviewwndtest
