// The painting of a skinned standard dialog: the frame and title band from
// the skin's dialog sections, the title icon, the caption text and its room,
// the caption buttons, the window region, and the client background that the
// dialog's children see. Dialogs here are raw "#32770" windows wrapped as the
// provider wraps them; what reaches the screen is probed on the desktop, the
// rest in the cached image.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "DialogWndFixture.h"
#include "PixelProbes.h"
#include "RawDialog.h"
#include "RecordingProc.h"
#include "SkinningFixture.h"
#include "SolidIcon.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/text/TextTypes.h"
#include "platform/win/toplevel/TopLevel.h"
#include "skinning/common/CommonData.h"
#include "skinning/dialogs/DialogWnd.h"
#include "skinning/forms/FormGeometry.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinData.h"
#include "skins/SkinUtils.h"

namespace dialogpainttest {

using skinningtest::BitmapPixel;
using skinningtest::SolidIcon;
using skinningtest::WindowPixel;

using skinningtest::kDialogBounds;
constexpr DWORD kCaptioned = skinningtest::kCaptioned | skinningtest::kModalFrame;
constexpr TColor kIconColour = 0x2A6BC4;

// A window that keeps its own region: it answers the region query.
LRESULT OwnRegionProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kOwnRegionQuery && wParam == kOwnRegionAnswer) return LRESULT(kOwnRegionAnswer);
    return DefDialogWindowProc(window, msg, wParam, lParam);
}

// The columns of a row whose pixel has the colour.
struct TSpan {
    int first = -1, last = -1;
    bool Empty() const { return first < 0; }
};

TSpan SpanOf(TBitmap* image, int row, TColor colour, int from = 0, int to = -1) {
    TSpan span;
    if (to < 0) to = image->Width();
    for (int x = from; x < to; ++x)
        if (BitmapPixel(image, x, row) == colour) {
            if (span.first < 0) span.first = x;
            span.last = x;
        }
    return span;
}

// Any pixel of the rectangle has the colour.
bool AnyPixelOf(TBitmap* image, const TRect& r, TColor colour) {
    for (int y = r.Top; y < r.Bottom; ++y)
        if (!SpanOf(image, y, colour, r.Left, r.Right).Empty()) return true;
    return false;
}

TPoint Centre(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

class DialogPaint : public skinningtest::TSkinningTest {
protected:
    void TearDown() override {
        for (TacDialogWnd* wrapper : wrappers_) delete wrapper;
        for (const HWND dialog : dialogs_) DestroyWindow(dialog);
        for (const HICON icon : icons_) DestroyIcon(icon);
        wrappers_.clear();
        dialogs_.clear();
        icons_.clear();
        TSkinningTest::TearDown();
    }

    // A hidden raw dialog given Icon, wrapped, shown without activation, told
    // it is active and painted.
    TacDialogWnd* Show(HWND dialog, HICON icon = nullptr, WPARAM iconKind = ICON_SMALL) {
        dialogs_.push_back(dialog);
        if (icon) SendMessageW(dialog, WM_SETICON, iconKind, LPARAM(icon));
        TacDialogWnd* wrapper = skinningtest::WrapRawDialog(dialog, &Manager());
        wrappers_.push_back(wrapper);
        ShowWindow(dialog, SW_SHOWNOACTIVATE);
        SetActive(wrapper, true);
        return wrapper;
    }
    TacDialogWnd* ShowDialog(DWORD style, DWORD exStyle = 0, const String& caption = u"对话框 标题",
                             const TRect& bounds = kDialogBounds) {
        return Show(skinningtest::MakeRawDialog(style, exStyle, bounds, caption));
    }
    static void SetActive(TacDialogWnd* wrapper, bool active) {
        SendMessageW(wrapper->CtrlHandle, WM_NCACTIVATE, active ? TRUE : FALSE, 0);
        Repaint(wrapper);
    }
    static void Repaint(TacDialogWnd* wrapper) {
        RedrawWindow(wrapper->CtrlHandle, nullptr, nullptr,
                     RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    static TBitmap* Image(TacDialogWnd* wrapper) { return wrapper->SkinData->FCacheBmp; }
    // A section's background colour in the state of an active dialog.
    TColor ActiveColour(const char* section) {
        return Gd(section).States > 1 ? Colours(section).HotColor : Colours(section).Color;
    }
    static int HeaderBottom(TacDialogWnd* wrapper) { return wrapper->HeaderHeight(); }
    // The caption text's room: from after the icon to the buttons' left less 6.
    int RoomLeft(TacDialogWnd* wrapper) {
        return FormFrameWidth(wrapper->CtrlHandle, nullptr, true) +
               (wrapper->TitleIcon ? GetSystemMetrics(SM_CXSMICON) : 0) + Manager().SkinData->BILeftMargin + 4;
    }
    static int RoomRight(TacDialogWnd* wrapper) {
        return wrapper->WndSize.cx - wrapper->TitleBtnsWidth() - 6;
    }
    // The middle row of the caption text.
    static int TextRow(TacDialogWnd* wrapper) { return (2 + HeaderBottom(wrapper)) / 2; }

    HICON Icon(TColor colour) {
        icons_.push_back(SolidIcon(colour));
        return icons_.back();
    }

private:
    std::vector<TacDialogWnd*> wrappers_;
    std::vector<HWND> dialogs_;
    std::vector<HICON> icons_;
};

// --- Frame and title ---------------------------------------------------------------------------

// The frame shows DIALOG's border and the band DIALOGTITLE's, in the state of
// the activity; a skin without DIALOGTITLE paints the band with FORMTITLE.
TEST_F(DialogPaint, FrameAndTitleBandComeFromTheDialogSectionsInTheActivitysState) {
    struct TCase {
        const char* name;
        bool dialogTitle;
        const char* title;
    };
    for (const TCase& c : {TCase{"DIALOGTITLE", true, "DIALOGTITLE"}, TCase{"no DIALOGTITLE", false, "FORMTITLE"}}) {
        SCOPED_TRACE(c.name);
        if (!c.dialogTitle)
            LoadEditedSkin("NoDialogTitle", [](skintest::TTestSkin& skin) {
                skinningtest::RenameSection(skin, "DIALOGTITLE");
            });
        TacDialogWnd* wrapper = ShowDialog(kCaptioned);
        EXPECT_EQ(wrapper->TitleSection, String(u"") + (c.dialogTitle ? u"DIALOGTITLE" : u"FORMTITLE"));
        const int cx = wrapper->WndSize.cx, cy = wrapper->WndSize.cy;
        for (const bool active : {true, false}) {
            SCOPED_TRACE(active ? "active" : "inactive");
            SetActive(wrapper, active);
            const int state = active ? 1 : 0;
            const HWND dialog = wrapper->CtrlHandle;
            EXPECT_EQ(WindowPixel(dialog, 1, cy / 2), Colours("DIALOG").Border[state]) << "left side";
            EXPECT_EQ(WindowPixel(dialog, cx - 2, cy / 2), Colours("DIALOG").Border[state]) << "right side";
            EXPECT_EQ(WindowPixel(dialog, cx / 2, cy - 2), Colours("DIALOG").Border[state]) << "bottom";
            EXPECT_EQ(WindowPixel(dialog, cx / 2, 1), Colours(c.title).Border[state]) << "the band's top";
            const TColor inside = active ? ActiveColour(c.title) : Colours(c.title).Color;
            EXPECT_EQ(WindowPixel(dialog, cx / 2, HeaderBottom(wrapper) / 2), inside) << "the band's inside";
        }
        DestroyWindow(wrapper->CtrlHandle);
    }
}

// The dialog's small icon, else its big one, stands at the icon's place at
// the small-icon size, and the text's room starts after it; without an icon
// the place shows the title band.
TEST_F(DialogPaint, TheTitleIconIsTheDialogsSmallOrBigIcon) {
    struct TCase {
        const char* name;
        bool icon;
        WPARAM kind;
    };
    for (const TCase& c : {TCase{"small", true, ICON_SMALL}, TCase{"big", true, ICON_BIG}, TCase{"none", false, 0}}) {
        SCOPED_TRACE(c.name);
        TacDialogWnd* wrapper =
            Show(skinningtest::MakeRawDialog(kCaptioned, 0, kDialogBounds), c.icon ? Icon(kIconColour) : nullptr,
                 c.kind);
        const TRect place = wrapper->IconRect();
        ASSERT_EQ(place.Width(), GetSystemMetrics(SM_CXSMICON));
        if (c.icon) {
            for (const TPoint p :
                 {TPoint{place.Left, place.Top}, Centre(place), TPoint{place.Right - 1, place.Bottom - 1}})
                EXPECT_EQ(WindowPixel(wrapper->CtrlHandle, p.X, p.Y), kIconColour) << p.X << ", " << p.Y;
            ASSERT_NE(wrapper->TitleGlyph, nullptr);
            EXPECT_EQ(BitmapPixel(wrapper->TitleGlyph, 8, 8), kIconColour);
        } else {
            EXPECT_EQ(WindowPixel(wrapper->CtrlHandle, place.Left, TextRow(wrapper)), ActiveColour("CAPTION"))
                << "the caption's plate takes the place";
            EXPECT_EQ(wrapper->TitleGlyph, nullptr);
        }
        const TSpan plate = SpanOf(Image(wrapper), TextRow(wrapper), ActiveColour("CAPTION"));
        EXPECT_EQ(plate.first, RoomLeft(wrapper) - 4);
        DestroyWindow(wrapper->CtrlHandle);
    }
}

// --- The caption text ----------------------------------------------------------------------------

// The columns of the middle row that Caption covers, drawn in the caption
// font into a room Width wide with Format.
std::vector<int> DrawnColumns(const String& caption, int width, UINT format) {
    const auto scratch = CreateBmp32(width, 40);
    TCanvas* canvas = scratch->Canvas();
    FillRect32(scratch.get(), TRect{0, 0, width, 40}, clWhite, 255);
    canvas->Font()->SetHandle(CreateCaptionFont());
    canvas->Font()->SetHeight(GetCaptionFontHeight());
    canvas->Font()->SetCharset(DEFAULT_CHARSET);
    canvas->Font()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsClear);
    TRect room{0, 0, width, 40};
    DrawTextOnDC(CanvasTextDC(canvas), caption, room, format);
    std::vector<int> columns;
    for (int x = 0; x < width; ++x)
        if (BitmapPixel(scratch.get(), x, 20) != clWhite) columns.push_back(x);
    return columns;
}

// The columns of the image's text row in the colour, counted from Left.
std::vector<int> ColumnsOf(TBitmap* image, int row, TColor colour, int left, int right) {
    std::vector<int> columns;
    for (int x = left; x < right; ++x)
        if (BitmapPixel(image, x, row) == colour) columns.push_back(x - left);
    return columns;
}

// The CAPTION plate under the text marks where the text is: at the room's
// start, or at its end with right-to-left reading (under the buttons where
// the room reaches them). Without a system menu there are no buttons and the
// room reaches the right edge less 6.
TEST_F(DialogPaint, CaptionTextSitsByReadingOrder) {
    struct TCase {
        const char* name;
        DWORD style, exStyle;
        bool atStart;
    };
    const TCase cases[] = {
        {"left to right", kCaptioned, 0, true},
        {"right-to-left reading", kCaptioned, WS_EX_RTLREADING, false},
        {"right-to-left layout", kCaptioned, WS_EX_LAYOUTRTL, false},
        {"left to right, no system menu", kCaptioned & ~WS_SYSMENU, 0, true},
        {"right-to-left, no system menu", kCaptioned & ~WS_SYSMENU, WS_EX_RTLREADING, false},
    };
    const TColor plate = ActiveColour("CAPTION"), text = Colours("CAPTION").HotFontColor;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TacDialogWnd* wrapper = ShowDialog(c.style, c.exStyle, u"标题 W");
        TBitmap* image = Image(wrapper);
        const int left = RoomLeft(wrapper), right = RoomRight(wrapper);
        const bool buttons = (c.style & WS_SYSMENU) != 0;
        EXPECT_EQ(right, wrapper->WndSize.cx - 6 - (buttons ? skinningtest::kTitleGlyphWidth : 0));
        const TSpan span = SpanOf(image, TextRow(wrapper), plate);
        ASSERT_FALSE(span.Empty()) << "the plate is painted";
        // The text lies on the plate in CAPTION's font colour.
        const TSpan written = SpanOf(image, TextRow(wrapper), text);
        ASSERT_FALSE(written.Empty());
        EXPECT_GT(written.first, span.first);
        if (c.atStart) {
            EXPECT_EQ(span.first, left - 4);
            EXPECT_LT(span.last, (left + right) / 2);
        } else {
            EXPECT_GT(span.first, (left + right) / 2);
            const int limit = buttons ? wrapper->ButtonClose.Rect.Left : wrapper->WndSize.cx;
            EXPECT_EQ(std::max(span.last, written.last), std::min(right + 3, limit - 1)) << "to the room's end";
        }
        DestroyWindow(wrapper->CtrlHandle);
    }
}

// A text wider than its room ends in an ellipsis within the room, with and
// without buttons; a room that is empty draws no text and no plate.
TEST_F(DialogPaint, ALongCaptionIsCutWithAnEllipsis) {
    const String caption = String(size_t(60), u'标');
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    const TColor text = Colours("CAPTION").HotFontColor;
    for (const DWORD style : {kCaptioned, kCaptioned & ~WS_SYSMENU}) {
        SCOPED_TRACE(style & WS_SYSMENU ? "buttons" : "no buttons");
        TacDialogWnd* wrapper = ShowDialog(style, 0, caption);
        const int left = RoomLeft(wrapper), right = RoomRight(wrapper);
        const std::vector<int> cut = DrawnColumns(caption, right - left, format | DT_END_ELLIPSIS);
        ASSERT_NE(cut, DrawnColumns(caption, right - left, format)) << "an ellipsis shows";
        const int limit = style & WS_SYSMENU ? wrapper->ButtonClose.Rect.Left : right;
        std::vector<int> expected;
        for (const int x : cut)
            if (x + left < limit) expected.push_back(x);
        EXPECT_EQ(ColumnsOf(Image(wrapper), TextRow(wrapper), text, left, limit), expected);
        DestroyWindow(wrapper->CtrlHandle);
    }
    TacDialogWnd* narrow = ShowDialog(kCaptioned, 0, u"WWWW", TRect{120, 90, 156, 200});
    ASSERT_LE(RoomRight(narrow), RoomLeft(narrow));
    EXPECT_FALSE(AnyPixelOf(Image(narrow), TRect{0, 0, narrow->WndSize.cx, HeaderBottom(narrow)},
                            ActiveColour("CAPTION")));
}

// --- The caption buttons ------------------------------------------------------------------------

// Buttons only with a system menu, placed from the right edge leftward
// (close, maximize, minimize, help) with the skin's spacing for the large
// set; each in its glyph's normal image, dimmed when disabled.
TEST_F(DialogPaint, CaptionButtonsStandRightToLeftOnlyWithASystemMenu) {
    const TsSkinData& skin = *Manager().SkinData;
    struct TCase {
        const char* name;
        DWORD style, exStyle;
        std::vector<const char*> glyphs;  // close, maximize, minimize, help as shown
        bool spaced;
    };
    const DWORD all = kCaptioned | WS_MAXIMIZEBOX | WS_MINIMIZEBOX;
    const TCase cases[] = {
        {"dialog frame", all, WS_EX_CONTEXTHELP, {"SICONCLOSE", "SICONMAX", "SICONMIN", "SICONHELP"}, false},
        {"sizing frame", all | WS_THICKFRAME, WS_EX_CONTEXTHELP, {"BICONCLOSE", "BICONMAX", "BICONMIN", "BICONHELP"},
         true},
        {"sizing frame, close alone", kCaptioned | WS_THICKFRAME, 0, {"BICLOSEALONE"}, true},
        {"no system menu", all & ~WS_SYSMENU, WS_EX_CONTEXTHELP, {}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TacDialogWnd* wrapper = ShowDialog(c.style, c.exStyle);
        TBitmap* image = Image(wrapper);
        const HWND dialog = wrapper->CtrlHandle;
        TsCaptionButton* buttons[] = {&wrapper->ButtonClose, &wrapper->ButtonMax, &wrapper->ButtonMin,
                                      &wrapper->ButtonHelp};
        int right = wrapper->WndSize.cx - skin.BIRightMargin - FormFrameWidth(dialog, nullptr, true);
        for (size_t i = 0; i < c.glyphs.size(); ++i) {
            SCOPED_TRACE(c.glyphs[i]);
            const TRect& r = buttons[i]->Rect;
            EXPECT_EQ(r.Right, right);
            EXPECT_EQ(r.Width(), skinningtest::kTitleGlyphWidth);
            right = r.Left - (c.spaced ? skin.BISpacing : 0);
            const TColor normal = skinningtest::TitleGlyphColours(c.glyphs[i])[0];
            const TPoint centre = Centre(r);
            const bool enabled = buttons[i] != &wrapper->ButtonMax || wrapper->EnabledMax();
            if (enabled) EXPECT_EQ(WindowPixel(dialog, centre.X, centre.Y), normal);
            else EXPECT_NE(WindowPixel(dialog, centre.X, centre.Y), normal) << "dimmed";
        }
        if (c.glyphs.empty()) {
            EXPECT_EQ(wrapper->TitleBtnsWidth(), 0);
            const int row = wrapper->IconRect().Top + 4;
            for (const char* key : {"SICONCLOSE", "SICONMAX", "SICONMIN", "SICONHELP"})
                EXPECT_TRUE(SpanOf(image, row, skinningtest::TitleGlyphColours(key)[0]).Empty()) << key;
        }
        DestroyWindow(dialog);
    }
}

// A zoomed dialog's maximize button shows the restore glyph.
TEST_F(DialogPaint, AZoomedDialogShowsTheRestoreGlyph) {
    TacDialogWnd* wrapper = ShowDialog(kCaptioned | WS_MAXIMIZEBOX | WS_THICKFRAME);
    ShowWindow(wrapper->CtrlHandle, SW_MAXIMIZE);
    SetActive(wrapper, true);
    ASSERT_TRUE(IsZoomed(wrapper->CtrlHandle));
    const TPoint centre = Centre(wrapper->ButtonMax.Rect);
    EXPECT_EQ(BitmapPixel(Image(wrapper), centre.X, centre.Y), skinningtest::TitleGlyphColours("BICONNORM")[0]);
}

// The masks a border style takes: the large set (aligned as the skin says)
// for the single and sizing styles, the small set (centred) for the others,
// and the large set for them too when the skin has no small close glyph.
TEST_F(DialogPaint, BorderStylesTakeTheLargeSetWhenTheSkinHasNoSmallCloseGlyph) {
    struct TCase {
        TFormBorderStyle style;
        bool smallSet;  // when the skin has the small close glyph
    };
    const TCase cases[] = {{bsSingle, false}, {bsSizeable, false}, {bsDialog, true}, {bsToolWindow, true},
                           {bsSizeToolWin, true}};
    for (const bool smallClose : {true, false}) {
        SCOPED_TRACE(smallClose ? "with SICONCLOSE" : "without SICONCLOSE");
        if (!smallClose)
            LoadEditedSkin("NoSmallClose", [](skintest::TTestSkin& skin) {
                skinningtest::RemoveSectionKey(skin, "GLOBALINFO", "SICONCLOSE");
            });
        TacDialogWnd* wrapper = ShowDialog(kCaptioned | WS_MAXIMIZEBOX);
        for (const TCase& c : cases) {
            SCOPED_TRACE(int(c.style));
            wrapper->BorderStyle = c.style;
            wrapper->UpdateIconsIndexes();
            const bool small = c.smallSet && smallClose;
            EXPECT_EQ(wrapper->ButtonClose.ImageIndex,
                      Manager().GetMaskIndex(u"GLOBALINFO", small ? u"SICONCLOSE" : u"BICONCLOSE"));
            EXPECT_EQ(wrapper->ButtonMax.ImageIndex,
                      Manager().GetMaskIndex(u"GLOBALINFO", small ? u"SICONMAX" : u"BICONMAX"));
            EXPECT_EQ(wrapper->ButtonClose.HaveAlignment, !small);
            EXPECT_EQ(wrapper->ButtonMax.HaveAlignment, !small);
        }
        DestroyWindow(wrapper->CtrlHandle);
    }
}

// With the skin's top alignment the large set's buttons stand at the top of
// the band; the small set and the help button stay centred in it.
TEST_F(DialogPaint, TopAlignedButtonsStandAtTheBandsTop) {
    LoadEditedSkin("NoSmallClose", [](skintest::TTestSkin& skin) {
        skinningtest::RemoveSectionKey(skin, "GLOBALINFO", "SICONCLOSE");
    });
    Manager().SkinData->BIVAlign = 1;
    TacDialogWnd* wrapper = ShowDialog(kCaptioned, WS_EX_CONTEXTHELP);
    const int centred = (wrapper->HeaderHeight() - skinningtest::kTitleGlyphHeight) / 2;
    ASSERT_NE(centred, 0);
    EXPECT_EQ(wrapper->ButtonClose.Rect.Top, 0) << "large set, aligned";
    EXPECT_EQ(wrapper->ButtonHelp.Rect.Top, centred) << "help stays centred";
    const TPoint close = Centre(wrapper->ButtonClose.Rect);
    EXPECT_EQ(WindowPixel(wrapper->CtrlHandle, close.X, close.Y), skinningtest::TitleGlyphColours("BICLOSEALONE")[0]);
}

// --- The region ---------------------------------------------------------------------------------

// The region leaves out the key-coloured corners of the frame's border and
// the title's; a window that answers the region query keeps its own, and a
// frameless popup gets none.
TEST_F(DialogPaint, TheRegionLeavesOutTheKeyColouredCorners) {
    const int k = skinningtest::kKeyCorner;
    {
        SCOPED_TRACE("framed");
        TacDialogWnd* wrapper = ShowDialog(kCaptioned);
        const int cx = wrapper->WndSize.cx, cy = wrapper->WndSize.cy;
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(GetWindowRgn(wrapper->CtrlHandle, region), RGN_ERROR);
        for (const TPoint p : {TPoint{0, 0}, TPoint{k - 1, k - 1}, TPoint{cx - 1, 0}, TPoint{cx - k, k - 1},
                               TPoint{0, cy - 1}, TPoint{k - 1, cy - k}, TPoint{cx - 1, cy - 1}})
            EXPECT_FALSE(PtInRegion(region, p.X, p.Y)) << p.X << ", " << p.Y;
        for (const TPoint p : {TPoint{k, 0}, TPoint{0, k}, TPoint{cx - k - 1, 0}, TPoint{cx - 1, cy - k - 1},
                               TPoint{cx / 2, cy / 2}})
            EXPECT_TRUE(PtInRegion(region, p.X, p.Y)) << p.X << ", " << p.Y;
        DeleteObject(HGDIOBJ(region));
        EXPECT_FALSE(wrapper->RgnChanged);
        EXPECT_FALSE(DialogRgnSetting);
    }
    {
        SCOPED_TRACE("own region");
        const HWND dialog =
            CreateDialogWindow(0, u"对话框", kCaptioned, kDialogBounds, nullptr, &OwnRegionProc, nullptr);
        SetWindowRgn(dialog, CreateRectRgn(0, 0, 50, 40), FALSE);
        Show(dialog);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(GetWindowRgn(dialog, region), RGN_ERROR);
        RECT box{};
        GetRgnBox(region, &box);
        EXPECT_EQ(box.right, 50);
        EXPECT_EQ(box.bottom, 40);
        DeleteObject(HGDIOBJ(region));
    }
    {
        SCOPED_TRACE("frameless popup");
        TacDialogWnd* wrapper = ShowDialog(WS_POPUP | WS_BORDER);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetWindowRgn(wrapper->CtrlHandle, region), RGN_ERROR);
        DeleteObject(HGDIOBJ(region));
    }
}

// A rebuilt image marks the region changed; when the region made again is the
// one the window has, it is not set again, which would repaint the whole
// window once more: every repaint erases and paints the frame once.
TEST_F(DialogPaint, AnUnchangedRegionIsNotSetAgain) {
    TacDialogWnd* wrapper = ShowDialog(kCaptioned);
    skinningtest::TRecordingProc log(wrapper->CtrlHandle);
    for (int round = 1; round <= 3; ++round) {
        wrapper->SkinData->BGChanged = true;
        Repaint(wrapper);
        EXPECT_EQ(log.Count(WM_NCPAINT), round);
        EXPECT_EQ(log.Count(WM_ERASEBKGND), round);
    }
    EXPECT_FALSE(DialogRgnSetting);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(wrapper->CtrlHandle, region), RGN_ERROR);
    EXPECT_FALSE(PtInRegion(region, 0, 0)) << "the corner stays cut";
    DeleteObject(HGDIOBJ(region));
}

// --- The cached image and the client area ---------------------------------------------------------

// The client area shows the image's client part, which the children get as
// their background (the image, at the client's offset in it); painting it
// tells the children to repaint, and their own rectangles are left to them.
// A gradient section makes the image's rows differ.
TEST_F(DialogPaint, ClientBackgroundComesFromTheCachedImage) {
    const HWND dialog = skinningtest::MakeRawDialog(kCaptioned, 0, kDialogBounds);
    const HWND child = skinningtest::AddRawChild(dialog, u"EDIT", u"", 0, TRect{20, 20, 80, 60});
    skinningtest::TRecordingProc childLog(child);
    TacDialogWnd* wrapper = Show(dialog);
    wrapper->SkinData->SetSkinSection(u"GRADIENT");
    childLog.messages.clear();
    SetActive(wrapper, true);
    EXPECT_TRUE(std::any_of(childLog.messages.begin(), childLog.messages.end(), [](const TMessage& m) {
        return m.Msg == SkinMessage && HIWORD(m.WParam) == SkinCmdRepaint;
    })) << "the client's painting reached the child";

    TacBackgroundInfo info;
    info.X = 5;
    info.Y = 6;
    SendSkinCommandToWnd(dialog, SkinCmdGetBackground, LPARAM(&info));
    EXPECT_EQ(info.BgType, kBgTypeImage);
    EXPECT_EQ(info.Bmp, Image(wrapper));
    const int x = wrapper->OffsetX(), y = wrapper->OffsetY();
    EXPECT_EQ(info.X, 5 + x);
    EXPECT_EQ(info.Y, 6 + y);

    TBitmap* image = Image(wrapper);
    ASSERT_NE(BitmapPixel(image, x + 100, y + 100), BitmapPixel(image, x + 100, 100)) << "the gradient's rows differ";
    for (const int row : {0, 100, 150})
        EXPECT_EQ(WindowPixel(dialog, x + 100, y + row), BitmapPixel(image, x + 100, y + row)) << row;
    EXPECT_NE(WindowPixel(dialog, x + 40, y + 40), BitmapPixel(image, x + 40, y + 40)) << "the child's rectangle";
}

// The image is rebuilt only when marked changed, and not while the dialog is
// dragged translucently; every rebuild keeps the title strip without buttons
// in the present state.
TEST_F(DialogPaint, TheImageIsRebuiltOnlyWhenChangedAndKeepsTheTitleStrip) {
    TacDialogWnd* wrapper = ShowDialog(kCaptioned);
    TBitmap* image = Image(wrapper);
    const TPoint inside{wrapper->WndSize.cx / 2, wrapper->WndSize.cy / 2};
    FillRect32(image, TRect{0, 0, image->Width(), image->Height()}, clLime, 255);
    wrapper->PaintAll();
    EXPECT_EQ(BitmapPixel(image, inside.X, inside.Y), clLime) << "not changed";
    wrapper->FormState = kFormStateBlendMoving;
    wrapper->SkinData->BGChanged = true;
    wrapper->PaintAll();
    EXPECT_EQ(BitmapPixel(image, inside.X, inside.Y), clLime) << "dragged";
    EXPECT_TRUE(wrapper->SkinData->BGChanged);
    wrapper->FormState = 0;
    wrapper->PaintAll();
    EXPECT_EQ(BitmapPixel(image, inside.X, inside.Y), ActiveColour("DIALOG")) << "rebuilt";

    for (const bool active : {false, true}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        SetActive(wrapper, active);
        TBitmap* strip = wrapper->TitleBG;
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->Width(), image->Width());
        EXPECT_EQ(strip->Height(), wrapper->HeaderHeight());
        const TColor title = active ? ActiveColour("DIALOGTITLE") : Colours("DIALOGTITLE").Color;
        const TPoint button = Centre(wrapper->ButtonClose.Rect);
        EXPECT_EQ(BitmapPixel(strip, button.X, button.Y), title) << "no button in the strip";
        EXPECT_NE(BitmapPixel(image, button.X, button.Y), title) << "the button in the image";
    }
}

// A static's owner-drawn item is drawn over the dialog's background.
TEST_F(DialogPaint, OwnerDrawnStaticsDrawTransparently) {
    TacDialogWnd* wrapper = ShowDialog(kCaptioned);
    skinningtest::TMemoryDC dc(10, 10);
    SetBkMode(dc.Handle(), OPAQUE);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_STATIC;
    item.hDC = dc.Handle();
    SendMessageW(wrapper->CtrlHandle, WM_DRAWITEM, 0, LPARAM(&item));
    EXPECT_EQ(GetBkMode(dc.Handle()), TRANSPARENT);
}

} // namespace dialogpainttest

