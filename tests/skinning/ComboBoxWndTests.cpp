// The combo box wrapper on the combo boxes of the three styles (raw
// "COMBOBOX" windows under a spy procedure) and on a TComboBox: the border
// and the drop button from the skin, the button by the reading order and none
// on a simple combo, the list wrapped once at its first colour request and
// coloured with one brush, the list's tracking state, the field of a drop-down
// list, the hot state, the skin's removal and an exact release.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PixelProbes.h"
#include "RecordingProc.h"
#include "SkinningFixture.h"
#include "WrapperRelease.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/input/Input.h"
#include "platform/win/window/FindWindow.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/ComboBoxWnd.h"
#include "skins/SkinManager.h"

namespace comboboxwndtest {

using skinningtest::BitmapPixel;
using skinningtest::SectionColours;
using skinningtest::Shown;
using skinningtest::TRecordingProc;

// The tests put combo boxes on a form, wrap them in a TacComboBoxWnd and check handles, brushes
// and pixels against the test skin. A combo's list gets its own wrapper when it first asks the
// combo for its colour, so many tests open and paint the list before they look at ListSW. Raw
// combos have a recording procedure below the wrapper, which sees the messages that pass through.
// Wrappers are released before the recording procedures and the form, in the reverse order of
// their installation. The last test covers the variant that wraps a child list box of a plain
// control.
constexpr TColor kOwnColor = 0x123456, kOwnFontColor = 0x654321;

struct TStyleCase {
    const char* name;
    DWORD style;
};
const TStyleCase kStyles[] = {
    {"simple", CBS_SIMPLE}, {"drop-down", CBS_DROPDOWN}, {"drop-down list", CBS_DROPDOWNLIST}};

class ComboBoxWnd : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(20, 20, 360, 300);
        form_->Show();
    }
    // The wrappers sit on top of the spies in the procedure chain and have to leave first. The
    // spies then give the combos their own procedures back while the form still holds the windows.
    void TearDown() override {
        for (TacComboBoxWnd*& w : wrappers_) skinningtest::ReleaseWrapper(wrappers_, w);
        spies_.clear();
        form_.reset();
        data_.reset();
        TSkinningTest::TearDown();
    }

    // A raw combo with Count items under a spy procedure.
    HWND Raw(DWORD style, int count = 3, DWORD exStyle = 0, int height = 160) {
        // For the drop-down styles the height covers the opened list as well, so 160 is not the
        // height of the visible field.
        const HWND combo = CreateWindowExW(exStyle, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 150,
                                           height, form_->Handle(), nullptr, nullptr, nullptr);
        EXPECT_NE(combo, nullptr);
        for (int i = 0; i < count; ++i) {
            // The letters repeat after 26 items: item 0 and item 26 both end in A.
            const std::u16string item = u"项目 " + std::u16string(1, char16_t(u'A' + i % 26));
            SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(item.c_str()));
        }
        // Installed after the items were added, so none of that traffic is recorded. The spy of
        // the newest combo is always spies_.back().
        spies_.push_back(std::make_unique<TRecordingProc>(combo));
        return combo;
    }
    TComboBox* Framework(TComboBoxStyle style) {
        auto* combo = new TComboBox(form_.get());
        combo->SetStyle(style);
        combo->SetParent(form_.get());
        combo->SetBounds(180, 10, 150, 21);
        for (const char16_t* item : {u"一", u"二", u"三"}) combo->Items()->Add(item);
        // Colours that the control was given explicitly. The release test checks that they return
        // after the skin's colours have replaced them.
        combo->SetColor(kOwnColor);
        combo->Font()->SetColor(kOwnFontColor);
        return combo;
    }
    TacComboBoxWnd* Wrap(HWND combo, TControl* owner = nullptr) {
        TsCommonData* data = nullptr;
        if (owner) {
            // There is room for one data object, and a new one destroys the one before. An earlier
            // framework wrapper that uses it must therefore be released before the next is made.
            data_ = std::make_unique<TsCommonData>(owner, true);
            data_->SetSkinSection(u"COMBOBOX");
            data = data_.get();
        }
        auto* wrapper = new TacComboBoxWnd(combo, data, &Manager(), u"COMBOBOX");
        wrappers_.push_back(wrapper);
        return wrapper;
    }
    void Release(TacComboBoxWnd*& wrapper) { skinningtest::ReleaseWrapper(wrappers_, wrapper); }

    // The combo's list: a simple combo's child, else the popup shown while dropped.
    static HWND ListOf(HWND combo) {
        // The list of a simple combo is a child window and is found directly. The list of the
        // other styles is a popup outside the combo's children, so it is looked for on the screen
        // instead.
        if (const HWND child = FindWindowExW(combo, nullptr, u"ComboLBox", nullptr)) return child;
        RECT r{};
        SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&r));
        // The earlier state is remembered so that a closed list is closed again and an open one
        // stays open, which lets ShowList call this on a list it has just opened.
        const bool dropped = SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
        if (!dropped) SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&r));
        // The middle of the list's rectangle is surely inside the list, whether it opened above or
        // below the combo. This works just while the list is shown, which is why it is opened
        // first.
        const HWND list = WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        if (!dropped) SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        return list;
    }
    // The list shown (dropped, or repainted for a simple combo) and painted.
    static void ShowList(HWND combo) {
        // Has no effect on a simple combo, whose list is always visible; for that style the forced
        // redraw below does the work.
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        const HWND list = ListOf(combo);
        // Erasing and painting at once makes the list ask its combo for a colour before the
        // function returns, and that request is what creates the list's wrapper. RDW_FRAME
        // includes the border and the scroll bars.
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    }
    static void CloseList(HWND combo) { SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0); }
    // Sends the same request that the list sends while painting. The returned brush belongs to the
    // wrapper and must not be deleted by the caller.
    static HBRUSH AskListColour(HWND combo, HWND list) {
        const HDC dc = GetDC(list);
        const HBRUSH brush = HBRUSH(SendMessageW(combo, WM_CTLCOLORLISTBOX, WPARAM(dc), LPARAM(list)));
        ReleaseDC(list, dc);
        return brush;
    }

    std::unique_ptr<TForm> form_;
    std::vector<std::unique_ptr<TRecordingProc>> spies_;
    std::unique_ptr<TsCommonData> data_;
    // Wrappers still alive at the end are released from here, so a test that stops at an assertion
    // leaves no procedure behind.
    std::vector<TacComboBoxWnd*> wrappers_;
};

// The pixels are stored row by row, so (10, 2) in a window 150 wide is element 310. The area must
// lie inside the image, as the index is not checked.
bool AnyOf(const std::vector<TColor>& pixels, int width, const TRect& area, const std::vector<TColor>& colours) {
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            if (std::find(colours.begin(), colours.end(), pixels[size_t(y * width + x)]) != colours.end()) return true;
    return false;
}

enum class TButtonSide { Right, Left, None };

TEST_F(ComboBoxWnd, TheButtonFollowsTheReadingOrderAndASimpleComboHasNone) {
    using enum TButtonSide;
    const struct {
        const char* name;
        DWORD style, exStyle;
        TButtonSide button;
    } cases[] = {
        {"drop-down list", CBS_DROPDOWNLIST, 0, Right},
        {"drop-down", CBS_DROPDOWN, 0, Right},
        {"drop-down list right to left", CBS_DROPDOWNLIST, WS_EX_RTLREADING, Left},
        {"drop-down right to left", CBS_DROPDOWN, WS_EX_RTLREADING, Left},
        {"simple", CBS_SIMPLE, 0, None},
    };
    // Two sets of colours tell the button apart: its border comes from its own section, its glyph
    // from the section of the combo.
    const std::vector<TColor> button = SectionColours("COMBOBTN").Border;
    const std::vector<TColor> glyph = SectionColours("COMBOBOX").Glyph;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND combo = Raw(c.style, 3, c.exStyle, 100);
        TacComboBoxWnd* wrapper = Wrap(combo);
        // The rectangle is in window coordinates with the border included, so it can be used
        // directly on the pixels of the whole window.
        const TRect r = wrapper->ButtonRect();
        RECT window{};
        GetWindowRect(combo, &window);
        const int width = window.right - window.left, height = window.bottom - window.top;
        const std::vector<TColor> shown = Shown(combo);
        const TRect whole{0, 0, width, height};
        switch (c.button) {
        case TButtonSide::Right:
            // The button stops 2 pixels short of the window's edge and is as wide as a system
            // scroll bar; with right-to-left reading the same holds from the left edge.
            EXPECT_EQ(r.Right, width - 2);
            EXPECT_EQ(r.Width(), GetSystemMetrics(SM_CXVSCROLL));
            break;
        case TButtonSide::Left:
            EXPECT_EQ(r.Left, 2);
            EXPECT_EQ(r.Width(), GetSystemMetrics(SM_CXVSCROLL));
            break;
        case TButtonSide::None:
            // A simple combo still has a rectangle, but an empty one. The absence of the button's
            // colours is checked over the whole window, since there is no place to look at.
            EXPECT_EQ(r.Width(), 0);
            EXPECT_FALSE(AnyOf(shown, width, whole, button)) << "no button painted";
            EXPECT_FALSE(AnyOf(shown, width, whole, glyph));
            break;
        }
        if (c.button != TButtonSide::None) {
            EXPECT_TRUE(AnyOf(shown, width, r, button)) << "the combo button's border";
            EXPECT_TRUE(AnyOf(shown, width, r, glyph)) << "the combo glyph";
            // The area beside the button over the full height: everything left of a right button,
            // or everything right of a left one.
            const TRect outside = c.button == TButtonSide::Right ? TRect{0, 0, r.Left, height}
                                                                        : TRect{r.Right, 0, width, height};
            EXPECT_FALSE(AnyOf(shown, width, outside, button)) << "only in the button's place";
        }
        // The border strips show the cached image of the section.
        TBitmap* cache = wrapper->SkinData->FCacheBmp;
        ASSERT_NE(cache, nullptr);
        // The middle of the top edge is taken because it is border in each style, far from the
        // corners and the button.
        const int mid = width / 2;
        EXPECT_EQ(shown[size_t(mid)], BitmapPixel(cache, mid, 0)) << "top edge";
        // A simple combo's field is painted in the active state.
        EXPECT_EQ(shown[size_t(mid)], SectionColours("COMBOBOX").Border[c.button == TButtonSide::None ? 1 : 0]);
        Release(wrapper);
        DestroyWindow(combo);
    }
}

// The list's handle, its wrapper and the brush are remembered from the first opening and must be
// the same in all five.
TEST_F(ComboBoxWnd, TheListIsWrappedOnceAtItsFirstColourRequestAndColouredWithOneBrush) {
    const auto& edit = SectionColours("EDIT");
    // A border colour of the skin's own, told apart from the list's unskinned frame.
    const TColor kBorderColour = 0x3070B0;
    ASSERT_NE(Manager().SkinData, nullptr);
    const TColor savedBorder = Manager().SkinData->BorderColor;
    // The skin data is shared with the manager, so the changed border colour applies to whatever
    // is painted until it is put back at the end of the test.
    Manager().SkinData->BorderColor = kBorderColour;
    for (const TStyleCase& c : kStyles) {
        SCOPED_TRACE(c.name);
        // Twenty items do not fit into the list, so it needs the vertical bar that is checked
        // further down.
        const HWND combo = Raw(c.style, 20);
        // Looked up before the combo is wrapped, because finding a popup list opens it, and an
        // opening under the wrapper could already wrap the list.
        const HWND list = ListOf(combo);
        TacComboBoxWnd* wrapper = Wrap(combo);
        EXPECT_EQ(wrapper->FListHandle, nullptr) << "nothing before the list asks";
        EXPECT_EQ(GetWndWrapper(list), nullptr);
        TacComboListWnd* listWrapper = nullptr;
        HBRUSH brush = nullptr;
        for (int drop = 0; drop < 5; ++drop) {
            ShowList(combo);
            ASSERT_NE(wrapper->ListSW, nullptr);
            // The first opening supplies the references that the later rounds are compared with.
            if (drop == 0) {
                listWrapper = wrapper->ListSW;
                brush = AskListColour(combo, list);
            }
            EXPECT_EQ(wrapper->FListHandle, list);
            EXPECT_EQ(wrapper->ListSW, listWrapper) << "wrapped only once, drop " << drop;
            EXPECT_EQ(GetWndWrapper(list), listWrapper);
            EXPECT_EQ(AskListColour(combo, list), brush) << "the same brush, drop " << drop;
            CloseList(combo);
        }
        EXPECT_EQ(listWrapper->SimplyBox, c.style == CBS_SIMPLE);
        LOGBRUSH logBrush{};
        // GetObject fails for a deleted handle, so this also shows that the brush is still alive
        // after five openings.
        ASSERT_NE(GetObjectW(HGDIOBJ(brush), sizeof logBrush, &logBrush), 0);
        EXPECT_EQ(TColor(logBrush.lbColor), edit.Color) << "the list section's colour";
        EXPECT_EQ(listWrapper->Color, edit.Color);

        // The list shows the colour, framed in the skin's border colour, with skinned bars.
        ShowList(combo);
        EXPECT_TRUE(listWrapper->sBarVert != nullptr);
        RECT r{};
        GetWindowRect(list, &r);
        const std::vector<TColor> shown = Shown(list);
        const int w = r.right - r.left, h = r.bottom - r.top;
        // The top row is elements 0 to w - 1, and the bottom row starts at (h - 1) * w. Two
        // columns are read in both rows.
        for (const int x : {w / 3, w / 2}) {
            EXPECT_EQ(shown[size_t(x)], kBorderColour) << "the one-pixel frame, top";
            EXPECT_EQ(shown[size_t((h - 1) * w + x)], kBorderColour) << "bottom";
        }
        EXPECT_EQ(shown[size_t(h / 2 * w)], kBorderColour) << "left";
        RECT item{};
        SendMessageW(list, LB_GETITEMRECT, 1, LPARAM(&item));
        // Near the right end of the second item and in its last row, the pixel lies beyond the
        // short text and shows the background.
        POINT inside{item.right - 3, item.bottom - 1};
        // The item's rectangle is in client coordinates, while the pixels start at the window's
        // corner with the frame included. Going through screen coordinates accounts for the frame.
        ClientToScreen(list, &inside);
        EXPECT_EQ(shown[size_t((inside.y - r.top) * w + inside.x - r.left)], edit.Color) << "the background";
        CloseList(combo);

        // Released, the brush is gone with the list's wrapper.
        Release(wrapper);
        EXPECT_EQ(GetWndWrapper(list), nullptr);
        // GetObjectType gives 0 for a handle that no longer names an object.
        EXPECT_EQ(GetObjectType(HGDIOBJ(brush)), 0u) << "freed with the wrapper";
        DestroyWindow(combo);
    }
    Manager().SkinData->BorderColor = savedBorder;
}

// A click on the skinned bar of a dropped list leaves the mouse with the
// drop-down's tracking, so the list stays open; a simple combo's list lets
// the capture go.
TEST_F(ComboBoxWnd, AReleaseOnTheListsBarKeepsTheCaptureOnlyForADroppedList) {
    const struct {
        const char* name;
        DWORD style;
        bool keepsCapture;
    } cases[] = {{"drop-down list", CBS_DROPDOWNLIST, true}, {"simple", CBS_SIMPLE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND combo = Raw(c.style, 20);
        TacComboBoxWnd* wrapper = Wrap(combo);
        ShowList(combo);
        const HWND list = ListOf(combo);
        ASSERT_NE(wrapper->ListSW, nullptr);
        ASSERT_NE(wrapper->ListSW->sBarVert, nullptr) << "twenty items scroll";
        // Taken while the list is open. For a dropped list this is the window that tracks the
        // mouse, and it must still hold the capture after the click.
        const HWND before = GetCapture();
        RECT r{};
        GetWindowRect(list, &r);
        // A point 9 pixels in from the bottom right corner, where the bar's down arrow lies.
        const POINT downArrow{r.right - 9, r.bottom - 9};
        // Another window over the arrow would receive the click, so the target is checked before
        // the mouse is used.
        ASSERT_EQ(WindowFromPoint(downArrow), list);
        const int top = int(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
        DesktopMouseButton(TDesktopButton::Left, true, downArrow);
        // The input arrives through the message queue and has to be worked off before the capture
        // or the top item can be read. The same applies after the button is let go.
        RunUntilIdle();
        if (!c.keepsCapture) {
            EXPECT_EQ(GetCapture(), list) << "the press captures";
        }
        DesktopMouseButton(TDesktopButton::Left, false, downArrow);
        RunUntilIdle();
        // Shows that the click really was handled by the bar. A click that went nowhere would
        // leave the capture alone as well.
        EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), top) << "the arrow scrolled the list";
        if (c.keepsCapture) {
            // The dropped list's tracking holds the mouse throughout.
            EXPECT_NE(before, nullptr);
            EXPECT_EQ(GetCapture(), before);
            EXPECT_NE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 0) << "still dropped";
        } else {
            EXPECT_EQ(GetCapture(), nullptr);
        }
        CloseList(combo);
        // No capture may be left over for the next case, which reads the capture before its own
        // click.
        ReleaseCapture();
        Release(wrapper);
        DestroyWindow(combo);
    }
}

// The wrapper keeps one brush for the latest colour. The last step returns to green and still
// expects a new brush, since the first green one was freed when blue was asked for.
TEST_F(ComboBoxWnd, TheListBrushIsMadeAgainOnlyWhenTheColourChanges) {
    TacComboBoxWnd* wrapper = Wrap(Raw(CBS_DROPDOWNLIST));
    const struct {
        TColor colour;
        bool same;  // as the brush before
    } steps[] = {{0x00FF00, false}, {0x00FF00, true}, {0x0000FF, false}, {0x0000FF, true}, {0x00FF00, false}};
    HBRUSH before = nullptr;
    for (const auto& step : steps) {
        const HBRUSH brush = wrapper->ListBrush(step.colour);
        // There is no earlier brush in the first step, so a handle that is not null already counts
        // as different.
        EXPECT_EQ(brush == before, step.same) << std::hex << step.colour;
        if (before && !step.same) {
            EXPECT_EQ(GetObjectType(HGDIOBJ(before)), 0u) << "the old one freed";
        }
        LOGBRUSH logBrush{};
        ASSERT_NE(GetObjectW(HGDIOBJ(brush), sizeof logBrush, &logBrush), 0);
        EXPECT_EQ(TColor(logBrush.lbColor), step.colour);
        before = brush;
    }
}

TEST_F(ComboBoxWnd, OpeningAndClosingToggleTheListsTrackingState) {
    const HWND combo = Raw(CBS_DROPDOWNLIST);
    TacComboBoxWnd* wrapper = Wrap(combo);
    // The list's wrapper exists only after the list has been painted once, so the test opens and
    // closes it before the rounds that are counted.
    ShowList(combo);
    ASSERT_NE(wrapper->ListSW, nullptr);
    TacComboListWnd* list = wrapper->ListSW;
    CloseList(combo);
    EXPECT_FALSE(list->Showed);
    for (int round = 0; round < 2; ++round) {
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        EXPECT_TRUE(list->Showed) << round;
        // Cleared by hand while the list is open, so that the value found after closing can come
        // only from the closing.
        list->SkinData->BGChanged = false;
        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        EXPECT_FALSE(list->Showed) << round;
        EXPECT_TRUE(list->SkinData->BGChanged) << "drawn afresh at the next opening";
    }
}

// The text is cut to the smaller of its length and the limit: 5000 characters with a limit of 4095
// give 4095, and with a limit of 10000 give 5000. An index without an item gives an empty text.
TEST_F(ComboBoxWnd, ASelectedItemLongerThanTheDrawnLimitIsAskedItsLengthFirstAndCut) {
    const HWND combo = Raw(CBS_DROPDOWNLIST, 0);
    const std::u16string longText(5000, u'字');
    SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(u"短"));
    SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(longText.c_str()));
    SendMessageW(combo, CB_SETCURSEL, 1, 0);

    const struct {
        int index;
        size_t limit, expected;
    } cases[] = {{1, 4095, 4095}, {1, 5000, 5000}, {1, 10000, 5000}, {0, 4095, 1}, {7, 4095, 0}};
    for (const auto& c : cases) {
        const String text = ComboItemText(combo, c.index, c.limit);
        EXPECT_EQ(text.size(), c.expected) << c.index << " " << c.limit;
        if (c.index == 1) {
            // Compared with the start of the long text, so the cut takes characters from the end
            // and leaves the rest unchanged.
            EXPECT_EQ(text, String(longText.substr(0, c.expected)));
        }
    }

    TacComboBoxWnd* wrapper = Wrap(combo);
    TRecordingProc& spy = *spies_.back();
    // Emptied after the wrapping, so the requests counted below come from the redraw alone.
    spy.messages.clear();
    RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    std::vector<UINT> asked;
    for (const TMessage& m : spy.messages)
        if ((m.Msg == CB_GETLBTEXTLEN || m.Msg == CB_GETLBTEXT) && m.WParam == 1) asked.push_back(m.Msg);
    ASSERT_GE(asked.size(), 2u) << "the field's text is asked while painting";
    EXPECT_EQ(asked[0], UINT(CB_GETLBTEXTLEN)) << "the length before the text";
    // The requests must come in pairs. Elements 0, 2, 4 are lengths and the element after each of
    // them is the text that was asked for.
    for (size_t i = 0; i + 1 < asked.size(); i += 2) {
        EXPECT_EQ(asked[i], UINT(CB_GETLBTEXTLEN));
        EXPECT_EQ(asked[i + 1], UINT(CB_GETLBTEXT));
    }
    (void)wrapper;
}

// A drop-down's text stands in an edit window of its own, so its field in the cached image stays
// plain even with the focus. In a drop-down list the combo draws the text itself and has to show
// the selection.
TEST_F(ComboBoxWnd, OnlyAFocusedDropDownListHighlightsItsField) {
    const TColor highlight = TColor(GetSysColor(COLOR_HIGHLIGHT));
    const struct {
        const char* name;
        DWORD style;
        bool focused, highlighted;
    } cases[] = {
        {"focused drop-down list", CBS_DROPDOWNLIST, true, true},
        {"drop-down list without the focus", CBS_DROPDOWNLIST, false, false},
        {"focused drop-down", CBS_DROPDOWN, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND combo = Raw(c.style);
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        TacComboBoxWnd* wrapper = Wrap(combo);
        // Giving the focus to the form makes sure that the combo does not have it, whatever the
        // case before left behind.
        SetFocus(c.focused ? combo : form_->Handle());
        RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        TBitmap* cache = wrapper->SkinData->FCacheBmp;
        ASSERT_NE(cache, nullptr);
        // Inside the text rectangle, right of the text and left of the focus frame.
        const int x = wrapper->ButtonRect().Left - 3, y = cache->Height() / 2;
        EXPECT_EQ(BitmapPixel(cache, x, y) == highlight, c.highlighted);
        Release(wrapper);
        DestroyWindow(combo);
    }
}

TEST_F(ComboBoxWnd, MovingFromTheComboOntoItsButtonKeepsTheHotState) {
    TComboBox* combo = Framework(csDropDown);
    TacComboBoxWnd* wrapper = Wrap(combo->Handle(), combo);
    const HWND window = combo->Handle();
    RECT r{};
    GetWindowRect(window, &r);
    const TRect button = wrapper->ButtonRect();
    // The real cursor is moved and not just a message sent, because the same CM_MOUSELEAVE has two
    // outcomes in this test, depending on where the cursor is.
    SetCursorPos(r.left + 10, r.top + 5);
    SendMessageW(window, CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(wrapper->SkinData->FMouseAbove);
    const struct {
        const char* where;
        POINT cursor;
        bool hot;
    } moves[] = {
        {"onto the button", {r.left + button.Left + 2, r.top + button.Top + 2}, true},
        {"away from the combo", {r.right + 40, r.bottom + 40}, false},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.where);
        SetCursorPos(move.cursor.x, move.cursor.y);
        SendMessageW(window, CM_MOUSELEAVE, 0, 0);
        EXPECT_EQ(wrapper->SkinData->FMouseAbove, move.hot);
    }
}

TEST_F(ComboBoxWnd, RemovingTheSkinGivesTheListItsBorderBackAndUnwrapsIt) {
    for (const TStyleCase& c : kStyles) {
        SCOPED_TRACE(c.name);
        const HWND combo = Raw(c.style);
        TacComboBoxWnd* wrapper = Wrap(combo);
        ShowList(combo);
        CloseList(combo);
        // Read before the skin is removed, because the wrapper sets its own copy of the handle to
        // null then.
        const HWND list = wrapper->FListHandle;
        ASSERT_NE(list, nullptr);
        // The border is taken away and a sizing frame added, so both style checks below fail
        // unless the removal changes the style itself.
        SetWindowLongPtrW(list, GWL_STYLE, (GetWindowLongPtrW(list, GWL_STYLE) & ~LONG_PTR(WS_BORDER)) | WS_THICKFRAME);
        SendSkinCommandToWnd(combo, SkinCmdSkinRemoved, LPARAM(&Manager()));
        const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
        EXPECT_TRUE(style & WS_BORDER);
        EXPECT_FALSE(style & WS_THICKFRAME);
        // The list is unwrapped while the combo's wrapper lives on; that one is released
        // separately at the end of the case.
        EXPECT_EQ(wrapper->ListSW, nullptr);
        EXPECT_EQ(wrapper->FListHandle, nullptr);
        EXPECT_EQ(GetWndWrapper(list), nullptr);
        Release(wrapper);
        DestroyWindow(combo);
    }
}

// Everything that the wrapping may change is recorded first: two procedures, the list's style and
// the combo's pixels. The list is opened in between, because without an opening it would never
// have been wrapped and its checks would pass idly.
TEST_F(ComboBoxWnd, ReleasedTheComboAndItsListHaveProceduresColoursAndPixelsBack) {
    struct TCase {
        const char* name;
        DWORD style;             // raw combo
        TComboBoxStyle framework;
        bool raw;
    } cases[] = {
        {"raw simple", CBS_SIMPLE, csDropDown, true},
        {"raw drop-down", CBS_DROPDOWN, csDropDown, true},
        {"raw drop-down list", CBS_DROPDOWNLIST, csDropDown, true},
        {"TComboBox drop-down", 0, csDropDown, false},
        {"TComboBox drop-down list", 0, csDropDownList, false},
        {"TComboBox simple", 0, csSimple, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TComboBox* framework = c.raw ? nullptr : Framework(c.framework);
        // A simple combo shows its list inside its own window, and the 21 pixels set by Framework
        // leave no room for it.
        if (framework && c.framework == csSimple) framework->SetBounds(180, 10, 150, 120);
        const HWND combo = c.raw ? Raw(c.style) : framework->Handle();
        // Found before the wrapping, so the procedure and style read below are the list's own.
        const HWND list = ListOf(combo);
        const WNDPROC comboProc = WNDPROC(GetWindowLongPtrW(combo, GWLP_WNDPROC));
        const WNDPROC listProc = WNDPROC(GetWindowLongPtrW(list, GWLP_WNDPROC));
        const LONG_PTR listStyle = GetWindowLongPtrW(list, GWL_STYLE);
        const std::vector<TColor> before = Shown(combo);

        TacComboBoxWnd* wrapper = Wrap(combo, framework);
        ShowList(combo);
        CloseList(combo);
        ASSERT_EQ(GetWndWrapper(list), wrapper->ListSW);
        EXPECT_NE(Shown(combo), before) << "skinned";
        if (framework) {
            // While wrapped, the control itself carries the section's colour, which is why its own
            // colour has to be stored and given back at the release.
            EXPECT_EQ(framework->Color(), SectionColours("COMBOBOX").Color);
        }
        Release(wrapper);
        EXPECT_EQ(WNDPROC(GetWindowLongPtrW(combo, GWLP_WNDPROC)), comboProc);
        EXPECT_EQ(WNDPROC(GetWindowLongPtrW(list, GWLP_WNDPROC)), listProc);
        EXPECT_EQ(GetWndWrapper(list), nullptr);
        // The whole style is compared and not just the border bits, so a bit left behind by the
        // list's wrapper would show.
        EXPECT_EQ(GetWindowLongPtrW(list, GWL_STYLE), listStyle);
        if (framework) {
            EXPECT_EQ(framework->Color(), kOwnColor);
            EXPECT_EQ(framework->Font()->Color(), kOwnFontColor);
        }
        EXPECT_EQ(Shown(combo), before);
        if (framework)
            delete framework;
        else
            DestroyWindow(combo);
        data_.reset();
    }
}

// A control holding a child list box, as the "WW" combo classes do.
class TListHolder : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
};

TEST_F(ComboBoxWnd, TheChildListVariantWrapsTheControlsListBox) {
    auto* holder = new TListHolder(form_.get());
    holder->SetParent(form_.get());
    holder->SetBounds(10, 10, 160, 140);
    // A local object that the wrapper points to. This wrapper is not in wrappers_ either, so the
    // test has to detach it before it returns.
    TsCommonData data(holder, true);
    data.SetSkinSection(u"COMBOBOX");
    auto* wrapper = new TacWWComboBoxWnd(holder, &data, &Manager(), u"COMBOBOX");
    EXPECT_TRUE(wrapper->FShowButton) << "not a combo box with a style of its own";
    // The holder has no child yet, so there is nothing to wrap; the list box is taken up when the
    // holder hears of it.
    EXPECT_EQ(wrapper->ListBox, nullptr);

    auto* list = new TListBox(holder);
    list->SetParent(holder);
    list->SetBounds(0, 24, 160, 110);
    for (int i = 0; i < 20; ++i) list->Items()->Add(u"行");
    // Creates the list's window now, so that a valid handle can be put into the notification.
    list->HandleNeeded();
    // This is the message a parent gets when a child window has been created, with the event in
    // the low word and the child's handle in LParam. The wrapper finds the TListBox from that
    // handle.
    SendMessageW(holder->Handle(), WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, 0), LPARAM(list->Handle()));
    EXPECT_EQ(wrapper->ListBox, list);
    ASSERT_NE(wrapper->ListBoxSW, nullptr);
    EXPECT_EQ(GetWndWrapper(list->Handle()), wrapper->ListBoxSW);
    EXPECT_EQ(wrapper->ListBoxSkinData->SkinSection(), String(u"EDIT"));
    EXPECT_EQ(wrapper->ListSW, nullptr) << "no drop-down list wrapper";

    TacMainWnd* base = wrapper;
    // Detaching the holder's wrapper also has to unwrap the child list, which is still alive and
    // is checked next.
    DetachWnd(holder->Handle(), true, false, base);
    EXPECT_EQ(GetWndWrapper(list->Handle()), nullptr);
}

} // namespace comboboxwndtest
