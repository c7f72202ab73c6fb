// The dialog wrapper on raw standard dialogs: it takes the system menu out of
// the window's style and gives it back, measures the frame as the window
// system laid it out, tells the caption buttons' rules by style and state,
// finishes some messages itself and passes the others to the dialog's own
// procedure exactly once, answers the skin commands its children ask,
// answers WM_CTLCOLORDLG with one brush of the skin's global colour, and
// acts on caption double clicks. Never sends the end of its window round to
// itself once it is off the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DialogWndFixture.h"
#include "PixelProbes.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/dialogs/DialogSystemMenu.h"
#include "skins/SkinManager.h"

namespace dialogwndtest {

using skinningtest::kCaptioned;
using skinningtest::kDialogBounds;
using skinningtest::kModalFrame;
using skinningtest::kSizeable;
using skinningtest::TRecordingProc;

// In client coordinates, 90 wide and 25 high. Left differs from top and width from height, so
// swapped axes would show.
constexpr TRect kChildBounds{20, 30, 110, 55};

// Adds to the shared fixture one measurement taken from the window system alone, so that the
// wrapper's own offsets can be checked against something it did not calculate.
class DialogWnd : public skinningtest::TDialogWndTest {
protected:
    // The client area's corner relative to the window's: client (0, 0) is mapped to the screen and
    // the window's corner subtracted. With the window at x 100 and the client area starting at
    // 103, X is 3.
    static TPoint ClientOrigin(HWND dialog) {
        RECT window{};
        GetWindowRect(dialog, &window);
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        return {origin.x - window.left, origin.y - window.top};
    }
};

TEST_F(DialogWnd, TheSystemMenuStyleLeavesTheWindowWhileWrappedAndComesBack) {
    // One style has WS_SYSMENU and the other does not. A braced list in a range-for needs elements
    // of one type, hence the cast.
    for (const DWORD style : {kCaptioned | kModalFrame, DWORD(WS_POPUP | WS_CAPTION)}) {
        SCOPED_TRACE(style);
        TWrapped d = Make(style);
        // The wrapper's copy keeps the full style, including the bit the window itself has lost.
        EXPECT_EQ(d.wrapper->dwStyle, style);
        EXPECT_EQ(DWORD(GetWindowLongW(d.dialog, GWL_STYLE)) & WS_SYSMENU, 0u);

        // The dialog must outlive the wrapper here, because its style is read once more below. The
        // wrapper is freed and must not be used after this.
        Release(d.wrapper);
        // The second style expects 0: a system menu bit that was never there must not appear on
        // release.
        EXPECT_EQ(DWORD(GetWindowLongW(d.dialog, GWL_STYLE)) & WS_SYSMENU, style & WS_SYSMENU);
    }
}

TEST_F(DialogWnd, GeometryFollowsTheFrameTheWindowSystemGaveTheDialog) {
    // In the third case the border style is bsSizeable although the frame is the dialog one, and
    // its maximize box adds nothing to the title width because the style has no WS_SYSMENU.
    struct TCase {
        const char* name;
        DWORD style, exStyle;
        TFormBorderStyle borderStyle;
        bool caption;
        int frameMetric;  // -1: no frame
        std::vector<int> buttons;  // hit codes of the caption buttons that count in the title width
    } cases[] = {
        {"plain dialog frame", kCaptioned | kModalFrame, 0, bsDialog, true, SM_CXDLGFRAME, {HTCLOSE}},
        {"sizeable with every button", kSizeable, WS_EX_CONTEXTHELP, bsSizeable, true, SM_CXFRAME,
         {HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTHELP}},
        {"boxes without a system menu", WS_POPUP | WS_CAPTION | WS_MAXIMIZEBOX, 0, bsSizeable, true, SM_CXDLGFRAME,
         {}},
        {"no caption, no frame", WS_POPUP, 0, bsNone, false, -1, {}},
    };
    const TsSkinData& skin = *Manager().SkinData;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWrapped d = Make(c.style, c.exStyle);
        TacDialogWnd& w = *d.wrapper;
        // The metrics are asked of the running system rather than written down, so the test holds
        // under any theme or scaling.
        const int frame = c.frameMetric < 0 ? 0 : GetSystemMetrics(c.frameMetric);
        const int caption = c.caption ? GetSystemMetrics(SM_CYCAPTION) : 0;
        EXPECT_EQ(w.BorderStyle, c.borderStyle);
        EXPECT_EQ(w.CaptionHeight(true), caption);
        EXPECT_EQ(w.BorderHeight(), frame);
        // The header is the caption plus the top frame: a caption of 19 and a frame of 3 would
        // give 22.
        EXPECT_EQ(w.HeaderHeight(), caption + frame);
        EXPECT_EQ(w.ShadowSize(), TRect{});
        const TPoint client = ClientOrigin(d.dialog);
        EXPECT_EQ(w.OffsetX(), client.X);
        EXPECT_EQ(w.OffsetY(), client.Y);
        // Both offsets travel in one result, x in the low word and y in the high word: 3 and 22
        // would come back as 0x00160003.
        EXPECT_EQ(SendSkinCommandToWnd(d.dialog, SkinCmdGetClientOffset),
                  LRESULT(MAKELONG(WORD(w.OffsetX()), WORD(w.OffsetY()))));

        const TRect icon = w.IconRect();
        EXPECT_EQ(icon.Left, frame + skin.BILeftMargin);
        // Centred in the whole header, frame included, with integer division: frame 3, caption 19
        // and an icon 16 high give (3 + 19 - 16) / 2 = 3.
        EXPECT_EQ(icon.Top, (frame + caption - GetSystemMetrics(SM_CYSMICON)) / 2);
        EXPECT_EQ(icon.Width(), GetSystemMetrics(SM_CXSMICON));
        EXPECT_EQ(icon.Height(), GetSystemMetrics(SM_CYSMICON));

        int buttons = 0;
        // ButtonOfHT gives null for a code that is not a caption button, so the lists may hold
        // only the four button codes. An empty list leaves the sum at 0.
        for (const int hit : c.buttons) buttons += w.SysButtonWidth(*w.ButtonOfHT(hit));
        EXPECT_EQ(w.TitleBtnsWidth(), buttons);

        // A point on the screen as the caption logic reads it.
        RECT window{};
        GetWindowRect(d.dialog, &window);
        // The result is relative to the window's corner, not the client area's. The unequal 7 and
        // 5 tell the axes apart.
        EXPECT_EQ(w.CursorToPoint(window.left + 7, window.top + 5), (TPoint{7, 5}));
    }
}

TEST_F(DialogWnd, ButtonMasksMeasureThemselvesAndAnInvalidOneCountsAs21) {
    TWrapped d = Make(kCaptioned);
    TacDialogWnd& w = *d.wrapper;
    const int index = Manager().GetMaskIndex(u"GLOBALINFO", u"BICONCLOSE");
    // Stops the test here on a bad index, since the next line uses it on the mask array unchecked.
    ASSERT_TRUE(Manager().IsValidImgIndex(index));
    const TsMaskData& mask = Manager().ma[size_t(index)];
    // A button that belongs to no wrapper, so only its ImageIndex can decide the width.
    TsCaptionButton button;
    button.ImageIndex = index;
    // A mask with a bitmap of its own is divided by its image count, so 90 pixels with 3 images
    // make a button 30 wide. One without a bitmap is measured by the manager's frame functions.
    EXPECT_EQ(w.SysButtonWidth(button), mask.Bmp ? mask.Bmp->Width() / mask.ImageCount : TsSkinManager::MaskFrameWidth(mask));
    EXPECT_EQ(w.ButtonHeight(index), mask.Bmp ? mask.Bmp->Height() / 2 : TsSkinManager::MaskFrameHeight(mask));
    button.ImageIndex = -1;
    EXPECT_EQ(w.SysButtonWidth(button), 21);
    EXPECT_EQ(w.ButtonHeight(-1), 21);
    // The size of the array is the first index past its end, so with -1 above both sides of the
    // valid range are tried.
    EXPECT_EQ(w.ButtonHeight(int(Manager().ma.size())), 21);
}

TEST_F(DialogWnd, CaptionButtonRulesFollowStyleAndWindowState) {
    struct TCase {
        const char* name;
        DWORD style, exStyle;
        int show;  // 0: left hidden
        bool visibleClose, visibleMax, visibleMin, visibleHelp, visibleRestore;
        bool enabledClose, enabledMax, enabledMin, enabledRestore;
    } cases[] = {
        {"plain dialog frame", kCaptioned | kModalFrame, 0, 0, true, false, false, false, false, true, false, false,
         false},
        {"sizeable", kSizeable, WS_EX_CONTEXTHELP, 0, true, true, true, true, true, true, true, true, false},
        {"zoomed", kSizeable, 0, SW_SHOWMAXIMIZED, true, true, true, false, true, true, false, true, true},
        {"iconic", kSizeable, 0, SW_SHOWMINIMIZED, true, true, true, false, true, true, true, false, true},
        {"boxes without a system menu", WS_POPUP | WS_CAPTION | WS_MAXIMIZEBOX | WS_MINIMIZEBOX, 0, 0, false, true,
         true, false, false, false, true, true, false},
    };
    // Restore shows only in the zoomed and iconic rows. Zooming disables maximize and iconizing
    // disables minimize, yet both buttons stay visible. Without a system menu, close is neither
    // visible nor enabled while the boxes still work.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWrapped d = Make(c.style, c.exStyle);
        // The state changes after wrapping, so the rules must follow the window as it is now, not
        // as it was when the wrapper was made.
        if (c.show) ShowWindow(d.dialog, c.show);
        TacDialogWnd& w = *d.wrapper;
        EXPECT_EQ(w.VisibleClose(), c.visibleClose);
        EXPECT_EQ(w.VisibleMax(), c.visibleMax);
        EXPECT_EQ(w.VisibleMin(), c.visibleMin);
        EXPECT_EQ(w.VisibleHelp(), c.visibleHelp);
        EXPECT_EQ(w.VisibleRestore(), c.visibleRestore);
        EXPECT_EQ(w.EnabledClose(), c.enabledClose);
        EXPECT_EQ(w.EnabledMax(), c.enabledMax);
        EXPECT_EQ(w.EnabledMin(), c.enabledMin);
        EXPECT_EQ(w.EnabledRestore(), c.enabledRestore);
    }
}

TEST_F(DialogWnd, AClassWithoutCloseDisablesTheCloseButton) {
    TWrapped d = Make(kCaptioned);
    // The class style is shared by every window of the class, so the old value is kept to be put
    // back.
    const ULONG_PTR classStyle = GetClassLongPtrW(d.dialog, GCL_STYLE);
    SetClassLongPtrW(d.dialog, GCL_STYLE, LONG_PTR(classStyle | CS_NOCLOSE));
    EXPECT_TRUE(d.wrapper->VisibleClose());
    // The button stays visible and is only disabled. The same wrapper answers differently before
    // and after the change, so the class style cannot have been remembered from wrapping.
    EXPECT_FALSE(d.wrapper->EnabledClose());
    // Reached even when a check above fails, because those are EXPECTs. An ASSERT there would
    // leave the class changed for later dialogs.
    SetClassLongPtrW(d.dialog, GCL_STYLE, LONG_PTR(classStyle));
    EXPECT_TRUE(d.wrapper->EnabledClose());
}

TEST_F(DialogWnd, EachCaptionButtonIsFoundByItsHitCode) {
    TWrapped d = Make(kCaptioned);
    TacDialogWnd& w = *d.wrapper;
    // Addresses are compared, so the answer must be the wrapper's own button and not an equal
    // copy.
    EXPECT_EQ(w.ButtonOfHT(HTMINBUTTON), &w.ButtonMin);
    EXPECT_EQ(w.ButtonOfHT(HTMAXBUTTON), &w.ButtonMax);
    EXPECT_EQ(w.ButtonOfHT(HTCLOSE), &w.ButtonClose);
    EXPECT_EQ(w.ButtonOfHT(HTHELP), &w.ButtonHelp);
    // Callers must be ready for null, which stands for every code without a button, 0 included.
    for (const int other : {0, HTCAPTION, HTSYSMENU, HTCLIENT}) EXPECT_EQ(w.ButtonOfHT(other), nullptr) << other;
}

TEST_F(DialogWnd, SomeMessagesEndAtTheWrapperAndTheOthersReachTheDialogOnce) {
    struct TCase {
        const char* name;
        UINT msg;
        WPARAM wParam;
        int reaching;  // how often the dialog's own procedure sees it
    } cases[] = {
        {"dialog code", WM_GETDLGCODE, 0, 0},
        {"right press on the caption", WM_NCRBUTTONDOWN, HTCAPTION, 0},
        {"right press on the system menu", WM_NCRBUTTONDOWN, HTSYSMENU, 0},
        {"right press elsewhere", WM_NCRBUTTONDOWN, HTBORDER, 1},
        {"right release elsewhere", WM_NCRBUTTONUP, HTBORDER, 0},
        {"double click elsewhere", WM_NCLBUTTONDBLCLK, HTBORDER, 0},
        {"control colour", WM_CTLCOLORDLG, 0, 0},
        {"paint while forbidden", WM_PAINT, 0, 0},
        {"visibility change", CM_VISIBLECHANGED, 0, 1},
        {"focus", WM_SETFOCUS, 0, 1},
        {"controls added", kDialogControlsMessage, 0, 1},
        {"controls refreshed", kDialogRefreshMessage, 0, 1},
        {"system command", WM_SYSCOMMAND, SC_RESTORE, 1},
    };
    // One dialog serves all the rows, so no row may close it or leave it in a state that changes
    // the answers of later ones.
    TWrapped d = Make(kCaptioned, 0, true);
    // The paint row expects 0 only while painting is forbidden, so the test ends here if that does
    // not hold.
    ASSERT_TRUE(d.wrapper->FWMPaintForbidden);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        d.original->messages.clear();
        SendMessageW(d.dialog, c.msg, c.wParam, 0);
        // Only the message sent is counted; others that it sets off may reach the log without
        // spoiling the row.
        EXPECT_EQ(d.original->Count(c.msg), c.reaching);
    }
}

// The message is sent by hand, so the active state must come from its wParam and not from which
// window the system has active.
TEST_F(DialogWnd, ActivationIsTakenFromTheMessageWhileVisible) {
    TWrapped d = Make(kCaptioned, 0, true);
    SendMessageW(d.dialog, WM_NCACTIVATE, FALSE, 0);
    EXPECT_FALSE(d.wrapper->FormActive());
    SendMessageW(d.dialog, WM_NCACTIVATE, TRUE, 0);
    EXPECT_TRUE(d.wrapper->FormActive());
    // Both messages also go on to the dialog. Make empties the log after showing, so activation
    // caused by showing is not among the two.
    EXPECT_EQ(d.original->Count(WM_NCACTIVATE), 2);
}

TEST_F(DialogWnd, TheMouseOverAnEnabledDialogClearsTheActiveControl) {
    TWrapped d = Make(kCaptioned, 0, true);
    // The dialog itself is made the active control, so that the move has something to clear.
    Manager().SetActiveControl(d.dialog);
    SendMessageW(d.dialog, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
    EXPECT_EQ(Manager().ActiveControl(), nullptr);
    EXPECT_EQ(d.original->Count(WM_MOUSEMOVE), 1);
}

// A procedure over the wrapper that notes, as each frame painting arrives,
// whether the cached image and the region were marked to be made again.
class TFramePaintSpy {
public:
    // The flags as they stood when one frame painting arrived, copied because handling the message
    // may change them.
    struct TSeen {
        bool image, region;
    };
    TFramePaintSpy(HWND window, TacDialogWnd* wrapper) : window_(window) {
        // Must be read before the new procedure is installed: the lambda passes every message on
        // through previous_, and reading it afterwards would make the spy call itself.
        previous_ = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
        // The lambda holds this and the wrapper as plain pointers, so the spy must stay where it
        // is and go before the wrapper does.
        instance_ = MakeObjectInstance([this, wrapper](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
            // Noted before the message is passed on, while the wrapper has not yet handled it.
            if (msg == WM_NCPAINT) seen.push_back({wrapper->SkinData->BGChanged, wrapper->RgnChanged});
            return CallWindowProcW(previous_, hwnd, msg, wParam, lParam);
        });
        SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(instance_));
    }
    ~TFramePaintSpy() {
        // The old procedure goes back first; freeing the instance while the window still points to
        // it would send the next message into freed memory. Anything subclassed over the spy would
        // be cut off, so it must be taken off earlier.
        SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(previous_));
        FreeObjectInstance(instance_);
    }
    // True if at least one painting arrived with exactly this pair of flags. Other paintings with
    // other flags do not matter.
    bool Saw(bool image, bool region) const {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const TSeen& s) { return s.image == image && s.region == region; });
    }
    std::vector<TSeen> seen;

private:
    HWND window_;
    WNDPROC previous_ = nullptr, instance_ = nullptr;
};

TEST_F(DialogWnd, SizeTextAndEnablingMarkTheImageStaleAndRepaintTheFrame) {
    struct TCase {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(HWND dialog);
        UINT msg;
        bool region;  // the region is made again too
    } cases[] = {
        {"size", [](HWND dialog) { SetWindowPos(dialog, nullptr, 0, 0, 360, 280, SWP_NOMOVE | SWP_NOZORDER); },
         WM_SIZE, true},
        {"text", [](HWND dialog) { SetWindowTextW(dialog, u"新的标题"); }, WM_SETTEXT, false},
        {"enabling", [](HWND dialog) { EnableWindow(dialog, FALSE); }, WM_ENABLE, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWrapped d = Make(kSizeable, 0, true);
        // Both flags are cleared after showing, so that any mark the spy sees was made by the
        // change itself.
        d.wrapper->SkinData->BGChanged = false;
        d.wrapper->RgnChanged = false;
        {
            // Lives only to the end of this block, so it is off the window before tear-down
            // deletes the wrapper it watches.
            TFramePaintSpy spy(d.dialog, d.wrapper);
            c.change(d.dialog);
            // The region flag has to match as well: a new size marks it, while a new text or
            // enabled state must leave it alone.
            EXPECT_TRUE(spy.Saw(true, c.region)) << "no frame painting of a stale image";
        }
        EXPECT_EQ(d.original->Count(c.msg), 1);
    }
}

// The counterpart for a dialog never shown: with no frame on the screen to repaint, the messages
// must still be passed on, and not twice.
TEST_F(DialogWnd, ChangesOfAHiddenDialogGoOnToItsOwnProcedureOnce) {
    TWrapped d = Make(kCaptioned);
    SetWindowTextW(d.dialog, u"隐藏");
    EnableWindow(d.dialog, FALSE);
    EXPECT_EQ(d.original->Count(WM_SETTEXT), 1);
    EXPECT_EQ(d.original->Count(WM_ENABLE), 1);
    // Shows that the text was really stored, not merely seen by the log.
    EXPECT_EQ(GetWndText(d.dialog), u"隐藏");
}

TEST_F(DialogWnd, ChildrenAskTheDialogForColourBackgroundAndMoveRepaint) {
    struct TCase {
        const char* section;
        LRESULT needsMoveRepaint;
        uint8_t bgType;
    } cases[] = {{"DIALOG", 0, kBgTypeColor}, {"GRADIENT", 1, kBgTypeImage}, {"TEXTURED", 1, kBgTypeImage}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.section);
        const HWND dialog = skinningtest::MakeRawDialog(kCaptioned, 0, kDialogBounds);
        // Built by hand instead of through Make because the skin section is given to the
        // constructor. The fixture does not know this pair, so the test frees both itself.
        auto* wrapper = new TacDialogWnd(dialog, nullptr, &Manager(), String(c.section), false);
        wrapper->InitParams();
        // Sent after InitParams and naming the manager the wrapper was built with; a skin loaded
        // under another manager is ignored.
        SendSkinCommandToWnd(dialog, SkinCmdSkinLoaded, LPARAM(&Manager()));

        EXPECT_EQ(SendSkinCommandToWnd(dialog, SkinCmdNeedsMoveRepaint), c.needsMoveRepaint);
        EXPECT_EQ(TColor(SendSkinCommandToWnd(dialog, SkinCmdGetColor)),
                  GetCtrlColor(*wrapper->SkinData, 0, dialog));
        // Compared as a string, since comparing the two char pointers would compare addresses. For
        // this section the answer must also be the plain colour of the section.
        if (std::string(c.section) == "DIALOG") {
            EXPECT_EQ(TColor(SendSkinCommandToWnd(dialog, SkinCmdGetColor)), Colours("DIALOG").Color);
        }

        // A child at its place in the client area asks what lies under it.
        TacBackgroundInfo info;
        // X and Y are the child's place in the dialog's client area, while R is in the child's own
        // coordinates and starts at 0.
        info.X = kChildBounds.Left;
        info.Y = kChildBounds.Top;
        info.R = {0, 0, kChildBounds.Width(), kChildBounds.Height()};
        SendSkinCommandToWnd(dialog, SkinCmdGetBackground, LPARAM(&info));
        EXPECT_EQ(info.BgType, c.bgType);
        if (c.bgType == kBgTypeImage) {
            EXPECT_EQ(info.Bmp, wrapper->SkinData->FCacheBmp);
            // The record is rewritten from client to window coordinates, as the image covers the
            // frame and caption too. With offsets 3 and 22, the place (20, 30) becomes (23, 52).
            EXPECT_EQ(info.X, kChildBounds.Left + wrapper->OffsetX()) << "its place in the whole window's image";
            EXPECT_EQ(info.Y, kChildBounds.Top + wrapper->OffsetY());
        } else {
            EXPECT_EQ(info.Color, Colours("DIALOG").Color);
        }
        EXPECT_EQ(SendSkinCommandToWnd(dialog, SkinCmdGetBackground, 0), 0) << "no record, no answer";

        // The wrapper goes before its window, in the same order as the fixture's tear-down.
        delete wrapper;
        DestroyWindow(dialog);
    }
}

TEST_F(DialogWnd, AChildAskingForTheBackgroundDrawnGetsTheCachedImageAtItsPlace) {
    TWrapped d = Make(kCaptioned);
    TacDialogWnd& w = *d.wrapper;
    // A cached image whose pixels tell their places stands for the painted dialog.
    TBitmap* image = w.SkinData->FCacheBmp;
    RECT window{};
    GetWindowRect(d.dialog, &window);
    // The size of the whole window, frame included, because the wrapper looks places up in window
    // coordinates.
    image->SetSize(window.right - window.left, window.bottom - window.top);
    // x goes in the red byte and y in the green, with a fixed blue: (23, 52) gives 0x403417.
    // Places are distinct only below 256 on each axis, which suffices here, as the furthest pixel
    // compared is (109, 54) plus the offsets.
    const auto placed = [](int x, int y) { return TColor(x | y << 8 | 0x40 << 16); };
    for (int y = 0; y < image->Height(); ++y) {
        uint8_t* row = image->ScanLine(y);
        for (int x = 0; x < image->Width(); ++x) {
            const TColor c = placed(x, y);
            // A pixel is four bytes in the order blue, green, red, alpha, whereas TColor has red
            // in its lowest byte, so the bytes go in reversed.
            row[x * 4] = uint8_t(c >> 16), row[x * 4 + 1] = uint8_t(c >> 8), row[x * 4 + 2] = uint8_t(c);
            row[x * 4 + 3] = 0xFF;
        }
    }
    w.SkinData->SetSkinSection(u"GRADIENT");
    // Cleared last, after the size and section have changed, so that the image filled above counts
    // as current and is not painted over.
    w.SkinData->BGChanged = false;

    skinningtest::TMemoryDC target(kChildBounds.Width(), kChildBounds.Height());
    TacBackgroundInfo info;
    info.X = kChildBounds.Left;
    info.Y = kChildBounds.Top;
    info.R = {0, 0, kChildBounds.Width(), kChildBounds.Height()};
    // Asks the dialog to draw the background into the given DC; without it the answer only names
    // the image and the place in it.
    info.PleaseDraw = 1;
    info.DC = target.Handle();
    SendSkinCommandToWnd(d.dialog, SkinCmdGetBackground, LPARAM(&info));
    EXPECT_EQ(info.BgType, kBgTypeImage);
    // Opposite corners, (0, 0) and (89, 24), so that both a wrong offset and a copy that stops
    // short would show.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kChildBounds.Width() - 1, kChildBounds.Height() - 1}})
        EXPECT_EQ(skinningtest::DcPixel(target.Handle(), x, y),
                  placed(kChildBounds.Left + w.OffsetX() + x, kChildBounds.Top + w.OffsetY() + y))
            << x << "," << y;
}

TEST_F(DialogWnd, UpdatingIsSetAndToldByTheSkinCommands) {
    TWrapped d = Make(kCaptioned);
    TsCommonData& data = *d.wrapper->SkinData;
    EXPECT_TRUE(data.UpdatingFlag()) << "until the first painting";
    data.BGChanged = false;
    // Sent directly because the new value shares wParam with the command, 0 here for off and 1
    // below for on.
    SendMessageW(d.dialog, SkinMessage, MakeWParam(0, SkinCmdSetUpdating), 0);
    EXPECT_FALSE(data.UpdatingFlag());
    EXPECT_EQ(SendSkinCommandToWnd(d.dialog, SkinCmdGetUpdating), 0);
    EXPECT_FALSE(data.BGChanged);
    SendMessageW(d.dialog, SkinMessage, MakeWParam(1, SkinCmdSetUpdating), 0);
    EXPECT_EQ(SendSkinCommandToWnd(d.dialog, SkinCmdGetUpdating), 1);
    // Switching updating on marks the cached image stale, while switching it off above left the
    // mark as it was.
    EXPECT_TRUE(data.BGChanged);
}

TEST_F(DialogWnd, ALoadedSkinReachesTheChildrenAndTheCaptionSection) {
    TWrapped d = Make(kCaptioned);
    const HWND child = skinningtest::AddRawChild(d.dialog, u"BUTTON", u"确定", BS_PUSHBUTTON, kChildBounds);
    // Declared after the dialog is made, so it comes off the child before tear-down destroys the
    // windows.
    TRecordingProc childLog(child);
    // Spoiled on purpose, so that the right index afterwards can only come from a new lookup when
    // the skin is loaded.
    d.wrapper->FCaptionSkinIndex = -1;
    d.wrapper->SkinData->BGChanged = false;

    SendSkinCommandToWnd(d.dialog, SkinCmdSkinLoaded, LPARAM(&Manager()));
    EXPECT_EQ(d.wrapper->FCaptionSkinIndex, Section("CAPTION"));
    EXPECT_TRUE(d.wrapper->SkinData->BGChanged);
    // The next line takes the first entry, so an empty log has to end the test here.
    ASSERT_EQ(childLog.Skin().size(), 1u);
    EXPECT_EQ(SkinCommandOf(childLog.Skin()[0].WParam), SkinCmdSkinLoaded);
    EXPECT_TRUE(d.original->Skin().empty()) << "answered by the wrapper";

    // Another manager's skin is none of the dialog's business.
    SendSkinCommandToWnd(d.dialog, SkinCmdSkinLoaded, 0);
    EXPECT_EQ(childLog.Skin().size(), 1u);
}

TEST_F(DialogWnd, OneBrushOfTheGlobalColourAnswersEveryControlColourQuery) {
    TWrapped d = Make(kCaptioned);
    const auto brushColour = [](HBRUSH brush) {
        LOGBRUSH lb{};
        // GetObjectW returns the number of bytes it filled in, so a handle that is no longer a
        // brush fails here.
        EXPECT_EQ(GetObjectW(ToGdiObject(brush), sizeof lb, &lb), int(sizeof lb));
        return TColor(lb.lbColor);
    };
    const auto ask = [&] { return HBRUSH(SendMessageW(d.dialog, WM_CTLCOLORDLG, 0, LPARAM(d.dialog))); };

    const HBRUSH first = ask();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ask(), first);
    EXPECT_EQ(brushColour(first), ColorToRGB(Manager().GetGlobalColor()));

    // The dialog's own erasing asks for it too, every time.
    skinningtest::TMemoryDC dc(40, 30);
    // Repeated, so that a brush lost or freed after its first use would show in a later round.
    for (int erase = 0; erase < 3; ++erase) {
        // Reset to black so that the colour read below comes from this erasing and not from the
        // one before.
        SetPixel(dc.Handle(), 5, 5, 0);
        // Enters at the log below the wrapper, so the wrapper's own treatment of WM_ERASEBKGND has
        // no part in the result.
        CallWindowProcW(d.original->Instance(), d.dialog, WM_ERASEBKGND, WPARAM(dc.Handle()), 0);
        EXPECT_EQ(skinningtest::DcPixel(dc.Handle(), 5, 5), ColorToRGB(Manager().GetGlobalColor()));
        EXPECT_EQ(ask(), first);
    }

    // Another global colour: a brush of that colour, the old one gone.
    constexpr TColor kOtherGlobal = 0x2A5C8E;
    // Written straight into the manager's data without any message, so the wrapper has to notice
    // the new colour when it is next asked.
    Manager().gd[size_t(Manager().ConstData.IndexGLobalInfo)].Color = kOtherGlobal;
    const HBRUSH second = ask();
    EXPECT_EQ(brushColour(second), kOtherGlobal);
    EXPECT_EQ(ask(), second);
    // The system may give the new brush the handle value of the freed one; then the old handle
    // names a live brush and proves nothing.
    if (second != first) {
        EXPECT_EQ(GetObjectType(ToGdiObject(first)), 0u) << "the old brush is freed";
    }

    Release(d.wrapper);
    // GetObjectType returns 0 for a handle that no longer names an object.
    EXPECT_EQ(GetObjectType(ToGdiObject(second)), 0u) << "freed with the wrapper";
}

TEST_F(DialogWnd, CaptionDoubleClicksMaximizeOnlyWithAMaximizeBoxAndCloseOnTheSystemMenu) {
    {
        SCOPED_TRACE("no maximize box");
        TWrapped d = Make(kCaptioned | kModalFrame, 0, true);
        // The frame has no maximize box, so the double click must neither zoom the window nor
        // become a system command, and the wrapper still keeps it from the dialog.
        SendMessageW(d.dialog, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
        EXPECT_FALSE(IsZoomed(d.dialog));
        EXPECT_EQ(d.original->Count(WM_SYSCOMMAND), 0);
        EXPECT_EQ(d.original->Count(WM_NCLBUTTONDBLCLK), 0);
        EXPECT_TRUE(IsWindow(d.dialog));
    }
    {
        SCOPED_TRACE("sizeable with a maximize box");
        TWrapped d = Make(kSizeable, 0, true);
        SendMessageW(d.dialog, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
        EXPECT_TRUE(IsZoomed(d.dialog));
        EXPECT_FALSE(d.wrapper->SystemMenu->ItemMove->Enabled()) << "the menu follows";
        // The same double click on a zoomed dialog restores it, and Move in the system menu is
        // enabled again with it.
        SendMessageW(d.dialog, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
        EXPECT_FALSE(IsZoomed(d.dialog));
        EXPECT_TRUE(d.wrapper->SystemMenu->ItemMove->Enabled());
    }
    {
        SCOPED_TRACE("system menu area");
        TWrapped d = Make(kCaptioned | kModalFrame, 0, true);
        SendMessageW(d.dialog, WM_NCLBUTTONDBLCLK, HTSYSMENU, 0);
        EXPECT_FALSE(IsWindow(d.dialog));
        // The wrapper and the log outlive the window and are freed in tear-down, so both can still
        // be read. Tear-down skips the dialog because IsWindow is false by then.
        EXPECT_TRUE(d.wrapper->Destroyed);
        EXPECT_EQ(d.original->Count(WM_DESTROY), 1);
    }
}

TEST_F(DialogWnd, DestroyingTheDialogPassesTheEndOnOnceAndTakesTheWrapperOff) {
    TWrapped d = Make(kCaptioned, 0, true);
    DestroyWindow(d.dialog);
    EXPECT_TRUE(d.wrapper->Destroyed);
    EXPECT_EQ(d.original->Count(WM_DESTROY), 1);
    // WM_NCDESTROY comes after WM_DESTROY, so the wrapper has to keep passing messages on until
    // the very last one.
    EXPECT_EQ(d.original->Count(WM_NCDESTROY), 1);
}

TEST_F(DialogWnd, AnUnhookedWrapperReachedByTheEndOfItsWindowDoesNotSendItRoundAgain) {
    for (const UINT msg : {WM_DESTROY, WM_NCDESTROY}) {
        SCOPED_TRACE(msg);
        TWrapped d = Make(kCaptioned);
        // A separate pointer of the base type is handed over, so d.wrapper still reaches the
        // object afterwards.
        TacMainWnd* base = d.wrapper;
        DetachWnd(d.dialog, false, false, base);
        ASSERT_TRUE(d.wrapper->Destroyed);
        // With no old procedure left there is nothing below to pass to. Sending the message to the
        // window instead could bring it back to the wrapper without end.
        ASSERT_EQ(d.wrapper->OldProc, nullptr);
        // A depth of 1 is the first entry alone; 2 or more would mean that the message came round
        // again.
        EXPECT_EQ(skinningtest::DeepestReentry(d.dialog, d.wrapper, msg), 1);
    }
}

TEST_F(DialogWnd, ExcludedChildrenAreTheVisibleDirectOnesButGroupBoxesAndTabStopStatics) {
    TWrapped d = Make(kCaptioned, 0, true);
    struct TChild {
        const char16_t* cls;
        DWORD style;
        TRect bounds;
        bool excluded;
    } children[] = {
        {u"BUTTON", BS_PUSHBUTTON, {10, 10, 40, 30}, true},
        {u"STATIC", SS_LEFT, {50, 10, 80, 30}, true},
        {u"STATIC", SS_LEFT | WS_TABSTOP, {90, 10, 120, 30}, false},
        {u"BUTTON", BS_GROUPBOX, {10, 40, 60, 80}, false},
        {u"EDIT", WS_BORDER, {130, 10, 170, 30}, true},
    };
    for (const TChild& c : children) skinningtest::AddRawChild(d.dialog, c.cls, u"", c.style, c.bounds);
    const HWND hidden = skinningtest::AddRawChild(d.dialog, u"BUTTON", u"", BS_PUSHBUTTON, {180, 10, 200, 30});
    ShowWindow(hidden, SW_HIDE);
    // A grandchild lies inside its parent, which alone counts.
    const HWND page = skinningtest::AddRawChild(d.dialog, u"STATIC", u"", SS_LEFT | WS_TABSTOP, {10, 90, 110, 140});
    skinningtest::AddRawChild(page, u"BUTTON", u"", BS_PUSHBUTTON, {5, 5, 50, 30});

    constexpr TColor kPaint = 0x336699;
    constexpr int kOffsetX = 3, kOffsetY = 4;
    // The rectangles are logical ones: a DC whose viewport is moved excludes them where it draws them.
    for (const POINT viewport : {POINT{0, 0}, POINT{7, 5}}) {
        SCOPED_TRACE(viewport.x);
        // A new DC for each pass, since exclusions stay in a DC's clip region and would carry
        // over.
        skinningtest::TMemoryDC dc(260, 200);
        // Set before the exclusion, so that both the excluding and the filling go through the same
        // mapping.
        SetViewportOrgEx(dc.Handle(), viewport.x, viewport.y, nullptr);
        ExcludeChildRects(dc.Handle(), d.dialog, kOffsetX, kOffsetY);
        const HBRUSH brush = CreateSolidBrush(kPaint);
        // Starts below 0 because a viewport moved by (7, 5) puts logical (-7, -5) on the first
        // device pixel.
        const RECT all{-10, -10, 260, 200};
        FillRect(dc.Handle(), &all, brush);
        DeleteObject(ToGdiObject(brush));

        // Takes client coordinates and adds the offsets as the exclusion does: the first button's
        // corner (10, 10) is looked for at (13, 14).
        const auto painted = [&](int x, int y) {
            return skinningtest::DcPixel(dc.Handle(), x + kOffsetX, y + kOffsetY) == kPaint;
        };
        for (const TChild& c : children) {
            EXPECT_EQ(painted(c.bounds.Left + 1, c.bounds.Top + 1), !c.excluded) << c.bounds.Left << "," << c.bounds.Top;
            EXPECT_EQ(painted(c.bounds.Right - 2, c.bounds.Bottom - 2), !c.excluded) << c.bounds.Left << "," << c.bounds.Top;
            // Right and bottom are exclusive, so this is the first point outside: for the first
            // button (38, 28) is still covered and (40, 30) is painted.
            EXPECT_TRUE(painted(c.bounds.Right, c.bounds.Bottom)) << c.bounds.Left << "," << c.bounds.Top;
        }
        EXPECT_TRUE(painted(185, 15)) << "a hidden child";
        EXPECT_TRUE(painted(10 + 5 + 2, 90 + 5 + 2)) << "a grandchild";
        EXPECT_TRUE(painted(2, 2)) << "the dialog's own background";
    }
    // Nothing to exclude leaves a DC without a clip region.
    TWrapped empty = Make(kCaptioned, 0, true);
    skinningtest::TMemoryDC dc(20, 20);
    ExcludeChildRects(dc.Handle(), empty.dialog, 0, 0);
    const HRGN clip = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 0 when the DC has no clip region and 1 when it has one, even an empty
    // one. The region passed in must already exist.
    EXPECT_EQ(GetClipRgn(dc.Handle(), clip), 0);
    DeleteObject(ToGdiObject(clip));
}

TEST_F(DialogWnd, MessagesToTheChildrenReachEachDirectChild) {
    TWrapped d = Make(kCaptioned);
    const HWND a = skinningtest::AddRawChild(d.dialog, u"BUTTON", u"", BS_PUSHBUTTON, {10, 10, 40, 30});
    const HWND b = skinningtest::AddRawChild(d.dialog, u"STATIC", u"", SS_LEFT, {50, 10, 80, 30});
    // Below b and not the dialog, so a walk through all descendants instead of the direct children
    // would show up in its log.
    const HWND grandchild = skinningtest::AddRawChild(b, u"BUTTON", u"", BS_PUSHBUTTON, {1, 1, 10, 10});
    TRecordingProc logA(a), logB(b), logGrandchild(grandchild);
    // In the range left to applications, so no message of the system's own is counted with it.
    constexpr UINT kProbe = WM_APP + 7;
    SendMsgToChildWnds(d.dialog, kProbe, 1, 2);
    EXPECT_EQ(logA.Count(kProbe), 1);
    EXPECT_EQ(logB.Count(kProbe), 1);
    EXPECT_EQ(logGrandchild.Count(kProbe), 0);
}

} // namespace dialogwndtest
