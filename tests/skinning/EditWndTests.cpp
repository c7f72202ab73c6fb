// The edit wrapper on the edit-like windows it skins: a single-line "EDIT", a
// multi-line one with both bars, a "LISTBOX" (raw windows, their procedure
// replaced) and a framework edit that publishes a FocusColor (its WindowProc
// replaced). The border comes from the cached image and the window's own
// procedure never paints its frame while skinned; the owner takes the
// section's colours at the first paint and has its own back, exactly, on
// release, together with its procedure and its unskinned pixels.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PixelProbes.h"
#include "WrapperRelease.h"
#include "ScrollWndFixture.h"
#include "RecordingProc.h"
#include "SkinningFixture.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Forms.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/LayerState.h"
#include "skinning/wrappers/EditWnd.h"
#include "skinning/wrappers/WrapperBase.h"
#include "skins/SkinManager.h"

namespace editwndtest {

using skinningtest::BitmapPixel;
using skinningtest::TMessageLog;
using skinningtest::TRecordingProc;
using skinningtest::SectionColours;

// A framework edit with a published FocusColor, noting every message its own
// WindowProc sees.
class TFocusColorEdit : public TEdit, public TMessageLog {
    RTL_CLASS(TFocusColorEdit, TEdit);

public:
    // The log sits in the control's WindowProc, in front of WndProc. A wrapper that replaces this
    // WindowProc later comes in front of the log in turn, so a message the wrapper swallows is
    // missing from it.
    explicit TFocusColorEdit(TComponent* owner) : TEdit(owner) {
        SetWindowProc([this](TMessage& m) {
            messages.push_back(m);
            WndProc(m);
        });
    }
    // The handler captures this and appends to the log of the second base class, which is
    // destroyed before TEdit. Cleared here, it can't write to the dead list when TEdit's own
    // destruction sends messages.
    ~TFocusColorEdit() override { SetWindowProc({}); }
    TColor FocusColor() const { return focusColor_; }
    void SetFocusColor(TColor value) { focusColor_ = value; }

private:
    TColor focusColor_ = clWindow;
};

// Publishing makes the property reachable by its name through the class information, so code that
// knows just a TEdit can still read and replace the colour.
RTL_PUBLISHED(TFocusColorEdit, c) {
    c.Property("FocusColor", &TFocusColorEdit::FocusColor, &TFocusColorEdit::SetFocusColor).OfType(TColorTypeInfo());
}

// A framework edit that publishes UseXPThemes: it keeps its visual style.
class TThemedEdit : public TEdit {
    RTL_CLASS(TThemedEdit, TEdit);

public:
    using TEdit::TEdit;
    // The answer is fixed and the setter drops its value, so nothing a wrapper writes here can
    // change whether the control keeps its theme.
    bool UseXPThemes() const { return true; }
    void SetUseXPThemes(bool) {}
};

RTL_PUBLISHED(TThemedEdit, c) { c.Property("UseXPThemes", &TThemedEdit::UseXPThemes, &TThemedEdit::SetUseXPThemes); }

// The visual-style calls made while a stand-in theme library is "loaded":
// the window and whether its styles were switched off (" ", " ").
std::vector<std::pair<HWND, bool>> themeCalls;
// Takes the place of the theme library's function. A pair counts as switched off when both strings
// are exactly one blank; a null string or other text is noted as false. The answer 0 is S_OK.
HRESULT RecordSetWindowTheme(HWND window, LPCWSTR appName, LPCWSTR classList) {
    themeCalls.emplace_back(window, appName && classList && std::u16string_view(appName) == u" " &&
                                        std::u16string_view(classList) == u" ");
    return 0;
}

// The first three values double as indexes into the fixture's spies_ (Edit 0, Memo 1, List 2), so
// their order must match the order in which SetUp creates the spies. FocusEdit has no spy there
// and must stay last.
enum class TKind { Edit, Memo, List, FocusEdit };

const char* KindName(TKind kind) {
    switch (kind) {
    case TKind::Edit: return "Edit";
    case TKind::Memo: return "Memo";
    case TKind::List: return "ListBox";
    case TKind::FocusEdit: return "FocusColorEdit";
    }
    return "";
}

// The owner's colours before wrapping: none of them a skin colour.
constexpr TColor kOwnColor = 0x123456, kOwnFontColor = 0x654321, kOwnFocusColor = 0x0F1E2D;

using skinningtest::Shown;

// The frame's strips, as wide as the client edge, show the cached border
// image, which has the window's size.
void ExpectFrameFromCache(HWND window, TacEditWnd* wrapper) {
    // The pixels come row by row, so pixel (x, y) is at y * w + x. That holds while the cache is
    // as wide as the window, which the size assertions below establish before the loop indexes
    // anything. A failed assertion leaves this helper, not the calling test.
    const std::vector<TColor> shown = Shown(window);
    TBitmap* cache = wrapper->SkinData->FCacheBmp;
    ASSERT_NE(cache, nullptr);
    const int w = cache->Width(), h = cache->Height();
    RECT r{};
    GetWindowRect(window, &r);
    ASSERT_EQ(w, r.right - r.left);
    ASSERT_EQ(h, r.bottom - r.top);
    const int border = wrapper->ClientRect().Top;
    ASSERT_EQ(border, 2) << "the client edge";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With a border of 2, a window of 140 x 24 is compared in rows 0, 1, 22 and 23 and in
            // columns 0, 1, 138 and 139; the inside belongs to the client area and is skipped.
            if (x < border || y < border || x >= w - border || y >= h - border) {
                ASSERT_EQ(shown[size_t(y * w + x)], BitmapPixel(cache, x, y)) << x << "," << y;
            }
        }
}

using skinningtest::TMemoryDC;

// A form showing the four windows; the raw ones under a spy procedure.
class EditWnd : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(20, 20, 330, 250);
        // The form owns the control, so the pointer is never deleted here and is dead once form_
        // is reset.
        focusEdit_ = new TFocusColorEdit(form_.get());
        focusEdit_->SetParent(form_.get());
        focusEdit_->SetBounds(170, 130, 140, 24);
        // The three colours set from here on are what the wrapper has to save and give back. They
        // must be in place before the first wrapper is made.
        focusEdit_->SetColor(kOwnColor);
        focusEdit_->Font()->SetColor(kOwnFontColor);
        focusEdit_->SetFocusColor(kOwnFocusColor);
        form_->Show();
        edit_ = Raw(u"EDIT", u"单行文字", ES_AUTOHSCROLL, 10, 10, 140, 24);
        std::u16string lines;
        // Thirty lines, each far wider than 140 pixels, give the window something to scroll both
        // ways; the digit of the line number starts again after 9.
        for (int i = 0; i < 30; ++i) lines += u"第" + std::u16string(1, char16_t(u'0' + i % 10)) + u"行 a long line of text\r\n";
        memo_ = Raw(u"EDIT", lines.c_str(), ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL, 170,
                    10, 140, 100);
        list_ = Raw(u"LISTBOX", u"", WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 10, 130, 140, 90);
        for (int i = 0; i < 20; ++i) SendMessageW(list_, LB_ADDSTRING, 0, LPARAM(u"项目"));
        // The spies go on before any wrapper does, so a wrapper finds the spy as the window's
        // procedure and the spy sees just what the wrapper passes on. The list follows the order
        // of TKind.
        for (const HWND w : {edit_, memo_, list_}) spies_.push_back(std::make_unique<TRecordingProc>(w));
        // The framework edit, first on the form, took the focus; it starts without.
        SetFocus(edit_);
    }
    // The wrappers go first, while their windows and skin data still exist. The form then takes
    // its child windows with it, and the spies are freed after the windows whose messages they
    // receive.
    void TearDown() override {
        for (TacEditWnd*& w : wrappers_) Release(w);
        form_.reset();
        spies_.clear();
        data_.reset();
        TSkinningTest::TearDown();
    }

    HWND Raw(const char16_t* cls, const char16_t* text, DWORD style, int x, int y, int w, int h) {
        // The client edge gives each raw window the two-pixel frame that ExpectFrameFromCache
        // requires. The windows are children of the form, so they are destroyed with it.
        const HWND window = CreateWindowExW(WS_EX_CLIENTEDGE, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                            form_->Handle(), nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        return window;
    }
    HWND Window(TKind kind) const {
        switch (kind) {
        case TKind::Edit: return edit_;
        case TKind::Memo: return memo_;
        case TKind::List: return list_;
        case TKind::FocusEdit: return focusEdit_->Handle();
        }
        return nullptr;
    }
    TMessageLog& Spy(TKind kind) {
        // The framework edit is its own log; a raw window's log is found by its kind's number.
        if (kind == TKind::FocusEdit) return *focusEdit_;
        return *spies_[size_t(kind)];
    }
    // The framework edit's skin data, shared with its wrapper.
    TsCommonData* Data() {
        // Made at the first request and kept by the fixture, so that successive wrappers of the
        // framework edit share one object, with its section set before a wrapper sees it.
        if (!data_) {
            data_ = std::make_unique<TsCommonData>(focusEdit_, true);
            data_->SetSkinSection(u"EDIT");
        }
        return data_.get();
    }
    TacEditWnd* Wrap(TKind kind, const String& section = u"EDIT", bool repaint = true) {
        // A raw window passes no skin data, while the framework edit passes the fixture's. The
        // wrapper is noted in wrappers_, so TearDown releases it if the test doesn't.
        auto* wrapper = new TacEditWnd(Window(kind), kind == TKind::FocusEdit ? Data() : nullptr, &Manager(), section,
                                       repaint);
        wrappers_.push_back(wrapper);
        return wrapper;
    }
    // Takes the caller's pointer by reference and hands it on together with the list, so both can
    // be brought up to date when the wrapper goes.
    void Release(TacEditWnd*& wrapper) {
        skinningtest::ReleaseWrapper(wrappers_, wrapper);
    }

    std::unique_ptr<TForm> form_;
    TFocusColorEdit* focusEdit_ = nullptr;
    HWND edit_ = nullptr, memo_ = nullptr, list_ = nullptr;
    std::vector<std::unique_ptr<TRecordingProc>> spies_;
    std::unique_ptr<TsCommonData> data_;
    std::vector<TacEditWnd*> wrappers_;
};

class EditWndKinds : public EditWnd, public ::testing::WithParamInterface<TKind> {};

// The generator's text becomes the end of each test's name. GoogleTest wants these unique and made
// of letters, digits or underscores, which a new kind's name has to respect as well.
INSTANTIATE_TEST_SUITE_P(EditLikeWindows, EditWndKinds,
                         ::testing::Values(TKind::Edit, TKind::Memo, TKind::List, TKind::FocusEdit),
                         [](const auto& info) { return std::string(KindName(info.param)); });

TEST_P(EditWndKinds, TheFrameIsPaintedFromTheCachedBorderAndNeverByTheWindow) {
    const TKind kind = GetParam();
    const HWND window = Window(kind);
    TacEditWnd* wrapper = Wrap(kind);
    // Wrapping may itself have sent messages; the log starts empty so that the count below covers
    // just the two frame paints that follow.
    Spy(kind).messages.clear();
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    // A wParam of 1 stands for the whole frame instead of a clipping region.
    SendMessageW(window, WM_NCPAINT, 1, 0);
    EXPECT_EQ(Spy(kind).Count(WM_NCPAINT), 0) << "visible and skinned";

    ExpectFrameFromCache(window, wrapper);
    EXPECT_EQ(skinningtest::WindowPixel(window, 40, 0), TColor(SectionColours("EDIT").Border[0])) << "the normal border";

    // Sized, the border is rendered again at the new size.
    RECT r{};
    GetWindowRect(window, &r);
    // An edit of 140 x 24 becomes 120 x 20. The second check compares the cache's size with the
    // window's, so an image kept from the old size would fail it.
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left - 20, r.bottom - r.top - 4,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ExpectFrameFromCache(window, wrapper);

    // Hidden, the window paints its frame itself.
    ShowWindow(window, SW_HIDE);
    // Cleared after hiding, so the count of one is the message sent next and nothing that hiding
    // caused.
    Spy(kind).messages.clear();
    SendMessageW(window, WM_NCPAINT, 1, 0);
    EXPECT_EQ(Spy(kind).Count(WM_NCPAINT), 1);
    ShowWindow(window, SW_SHOW);
}

TEST_P(EditWndKinds, ReleasedTheWindowHasItsProcedureAndItsPixelsBack) {
    const TKind kind = GetParam();
    const HWND window = Window(kind);
    const std::vector<TColor> before = Shown(window);
    // Read before wrapping: for a raw window this is the spy's procedure, not the window class's.
    // A wrapper that put back the class's procedure would fail the comparison at the end.
    const WNDPROC procedure = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
    TacEditWnd* wrapper = Wrap(kind);
    EXPECT_EQ(GetWndWrapper(window), wrapper);
    // Without a visible difference here, finding the old pixels after the release would prove
    // nothing.
    EXPECT_NE(Shown(window), before) << "skinned";
    Release(wrapper);
    EXPECT_EQ(GetWndWrapper(window), nullptr);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC)), procedure);
    EXPECT_EQ(Shown(window), before);
}

TEST_P(EditWndKinds, APaintWhoseClipBoxIsEmptyIsSwallowed) {
    const TKind kind = GetParam();
    const HWND window = Window(kind);
    TacEditWnd* wrapper = Wrap(kind);
    // Finishes any paint still pending, so that the only WM_PAINT counted below is the one sent
    // with the test's own DC.
    UpdateWindow(window);
    TMemoryDC memory(40, 20);
    const HDC dc = memory.Handle();
    struct TCase {
        const char* name;
        bool emptyClip;
        bool printing;  // the DC is the one being printed
        bool reaches;
    } cases[] = {
        {"empty clip box", true, false, false},
        {"clip box with room", false, false, true},
        {"empty clip box of the print DC", true, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The clip set in one case must not last into the next: the second case needs the full 40
        // x 20 again after the first one has emptied it.
        const int saved = SaveDC(dc);
        // A rectangle from 5 to 5 has no width or height, so its intersection with any clip is
        // empty.
        if (c.emptyClip) IntersectClipRect(dc, 5, 5, 5, 5);
        // Marks this DC as the one being printed, which makes the wrapper let the paint through
        // although its clip box is empty.
        if (c.printing) wrapper->SkinData->BeginPrint(dc);
        Spy(kind).messages.clear();
        SendMessageW(window, WM_PAINT, WPARAM(dc), 0);
        EXPECT_EQ(Spy(kind).Count(WM_PAINT), c.reaches ? 1 : 0);
        wrapper->SkinData->EndPrint();
        RestoreDC(dc, saved);
    }
}

TEST_F(EditWnd, AnEmptySectionGivesEdit) {
    TacEditWnd* wrapper = Wrap(TKind::Edit, String());
    EXPECT_EQ(wrapper->SkinData->SkinSection(), String(u"EDIT"));
    EXPECT_EQ(wrapper->SkinData->SkinIndex, Section("EDIT"));
    // The start value differs from the expected index, so a command that nobody answers fails the
    // comparison.
    int32_t index = -5;
    SendSkinCommandToWnd(edit_, SkinCmdGetSkinIndex, LPARAM(&index));
    EXPECT_EQ(index, Section("EDIT"));
}

TEST_F(EditWnd, TheOwnerTakesTheSectionsColoursAtTheFirstPaintAndGetsItsOwnBackExactly) {
    // With repaint off, wrapping causes no paint of its own, so the checks below see the owner as
    // it was before the first one.
    TacEditWnd* wrapper = Wrap(TKind::FocusEdit, u"EDIT", false);
    EXPECT_EQ(focusEdit_->Color(), kOwnColor) << "nothing before a paint";
    EXPECT_EQ(focusEdit_->Font()->Color(), kOwnFontColor);
    EXPECT_EQ(focusEdit_->FocusColor(), kOwnFocusColor);

    // Paints at once instead of waiting for the message loop; the colours checked next are set
    // during this paint.
    RedrawWindow(focusEdit_->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    const auto& edit = SectionColours("EDIT");
    EXPECT_EQ(focusEdit_->Color(), edit.Color);
    EXPECT_EQ(focusEdit_->FocusColor(), edit.Color);
    EXPECT_EQ(focusEdit_->Font()->Color(), edit.FontColor);
    EXPECT_EQ(wrapper->Color, edit.Color);
    EXPECT_FALSE(wrapper->ParamsChanged) << "applied again at every paint";

    Release(wrapper);
    EXPECT_EQ(focusEdit_->Color(), kOwnColor);
    EXPECT_EQ(focusEdit_->Font()->Color(), kOwnFontColor);
    EXPECT_EQ(focusEdit_->FocusColor(), kOwnFocusColor);
}

TEST_F(EditWnd, AWrapperFreedWhileOnItsWindowGivesTheColoursBackToo) {
    TacEditWnd* wrapper = Wrap(TKind::FocusEdit);
    UpdateWindow(focusEdit_->Handle());
    ASSERT_EQ(focusEdit_->Color(), SectionColours("EDIT").Color);
    // Taken out of the list first, because TearDown would otherwise release a wrapper that is
    // already deleted.
    std::erase(wrappers_, wrapper);
    // Deleted without being detached first: the destructor alone has to free the window and
    // restore the three colours.
    delete wrapper;
    EXPECT_EQ(GetWndWrapper(focusEdit_->Handle()), nullptr);
    EXPECT_EQ(focusEdit_->Color(), kOwnColor);
    EXPECT_EQ(focusEdit_->Font()->Color(), kOwnFontColor);
    EXPECT_EQ(focusEdit_->FocusColor(), kOwnFocusColor);
}

TEST_F(EditWnd, FocusAndTheMouseAboveShowTheHotBorder) {
    TacEditWnd* wrapper = Wrap(TKind::FocusEdit);
    const HWND window = focusEdit_->Handle();
    const auto& edit = SectionColours("EDIT");
    // The hot border is read as Border[1] below, so a section with a single border colour has to
    // stop the test here.
    ASSERT_GT(edit.Border.size(), 1u);
    const auto topEdge = [&] {
        RECT r{};
        GetWindowRect(window, &r);
        // The middle of the top row, x = 70 for a width of 140, keeps clear of the corners, where
        // the image may differ.
        return skinningtest::WindowPixel(window, (r.right - r.left) / 2, 0);
    };
    EXPECT_EQ(topEdge(), edit.Border[0]);

    focusEdit_->SetFocus();
    ASSERT_EQ(GetFocus(), window);
    EXPECT_TRUE(wrapper->SkinData->Focused());
    EXPECT_EQ(topEdge(), edit.Border[1]);
    // The border has already changed with the focus, but the owner takes its colours during a
    // paint, so one is forced here.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(focusEdit_->Color(), edit.HotColor) << "focused, the owner shows the hot colour";
    EXPECT_EQ(focusEdit_->FocusColor(), edit.HotColor);

    SetFocus(edit_);
    EXPECT_FALSE(wrapper->SkinData->Focused());
    EXPECT_EQ(topEdge(), edit.Border[0]);

    // The control's own skin handling marks the mouse above and asks for the frame.
    wrapper->SkinData->FMouseAbove = true;
    // Marks the cached image as stale, so the frame paint that follows renders the border again
    // for the new mouse state.
    wrapper->SkinData->BGChanged = true;
    SendMessageW(window, WM_NCPAINT, 1, 0);
    EXPECT_EQ(topEdge(), edit.Border[1]);
    wrapper->SkinData->FMouseAbove = false;
}

TEST_F(EditWnd, AnEmptyOwnerListBoxAnswersMinusOneForItsTopIndex) {
    auto* list = new TListBox(form_.get());
    list->SetParent(form_.get());
    list->SetBounds(10, 10, 100, 60);
    // This data lives on the test's stack and its wrapper isn't in wrappers_, so the wrapper has
    // to be detached by hand before the test ends.
    TsCommonData data(list, true);
    data.SetSkinSection(u"EDIT");
    TacEditWnd* wrapper = new TacEditWnd(list->Handle(), &data, &Manager(), u"EDIT");
    // The window's own answer for an empty list is 0, as the raw list box shows further down; the
    // -1 comes from the wrapper, which has an owner whose items it can ask about.
    EXPECT_EQ(SendMessageW(list->Handle(), LB_GETTOPINDEX, 0, 0), -1);
    list->Items()->Add(u"一");
    EXPECT_EQ(SendMessageW(list->Handle(), LB_GETTOPINDEX, 0, 0), 0);
    TacMainWnd* base = wrapper;
    DetachWnd(list->Handle(), true, false, base);

    // A raw list box has no owner to ask.
    TacEditWnd* raw = Wrap(TKind::List);
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(list_, LB_GETTOPINDEX, 0, 0), 0);
    Release(raw);
}

TEST_F(EditWnd, WithTheBarOnTheLeftScrollingFreezesRedrawingAndInvalidatesAfterwards) {
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "bar on the left" : "bar on the right");
        SetWindowLongW(memo_, GWL_EXSTYLE, WS_EX_CLIENTEDGE | (left ? WS_EX_LEFTSCROLLBAR : 0));
        // A changed style bit alone doesn't move the bar. SWP_FRAMECHANGED makes the window
        // compute its frame again, so the bar is on its new side before the wrapper is made.
        SetWindowPos(memo_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
        TacEditWnd* wrapper = Wrap(TKind::Memo);
        UpdateWindow(memo_);
        TRect bar;
        GetVertBarRect(*wrapper, memo_, bar);
        RECT window{};
        GetWindowRect(memo_, &window);
        // The bar on the left starts right after the client edge, two pixels from the window's
        // left side.
        ASSERT_EQ(bar.Left == window.left + 2, left) << "the skinned bar's side";
        // The second arrow, pressed and released.
        const int x = bar.Left + bar.Width() / 2, y = bar.Bottom - 3;
        // Confirms that the computed point, three pixels above the bar's bottom, hits the bar
        // before it is used for the press.
        ASSERT_EQ(SendMessageW(memo_, WM_NCHITTEST, 0, scrollwndtest::ScreenLParam(x, y)), HTVSCROLL);
        TMessageLog& spy = Spy(TKind::Memo);
        spy.messages.clear();
        SendMessageW(memo_, WM_NCLBUTTONDOWN, HTVSCROLL, scrollwndtest::ScreenLParam(x, y));
        RECT update{};
        // Read between press and release, so it shows what the press alone invalidated.
        const bool invalid = GetUpdateRect(memo_, &update, FALSE) != FALSE;
        SendMessageW(memo_, WM_LBUTTONUP, 0, scrollwndtest::ClientLParam(memo_, x, y));

        // Redraw switched off (0) and on (1) around each scroll message.
        std::vector<int> seen;
        // The log becomes one sequence: 0 and 1 for redraw off and on, L for a line down, E for
        // the end of scrolling. The expected 0, L, 1, 0, E, 1 says that each scroll message has
        // its own pair of switches, not one pair around both.
        for (const TMessage& m : spy.messages) {
            if (m.Msg == WM_SETREDRAW) seen.push_back(int(m.WParam));
            if (m.Msg == WM_VSCROLL) seen.push_back(LOWORD(m.WParam) == SB_LINEDOWN ? 'L' : LOWORD(m.WParam) == SB_ENDSCROLL ? 'E' : '?');
        }
        if (left) {
            EXPECT_EQ(seen, (std::vector<int>{0, 'L', 1, 0, 'E', 1}));
            EXPECT_TRUE(invalid);
            RECT client{};
            GetClientRect(memo_, &client);
            EXPECT_EQ(update.right - update.left, client.right) << "the whole window";
            EXPECT_EQ(update.bottom - update.top, client.bottom);
        } else {
            EXPECT_EQ(seen, (std::vector<int>{'L', 'E'}));
        }
        // Press and release together scroll by exactly one line; the bar's side makes no
        // difference.
        EXPECT_EQ(SendMessageW(memo_, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
        Release(wrapper);
        // Sent after the release and straight to the window, this returns the text to its first
        // line. The next round needs that for its expected first visible line of 1.
        SendMessageW(memo_, WM_VSCROLL, SB_TOP, 0);
    }
}

TEST_F(EditWnd, PrintingAWrappedEditGivesWhatTheScreenShows) {
    // Scrolled by a page first, so the comparison also covers text and bars away from their
    // starting position.
    SendMessageW(memo_, WM_VSCROLL, SB_PAGEDOWN, 0);
    TacEditWnd* wrapper = Wrap(TKind::Memo);
    ASSERT_TRUE(wrapper->sBarVert->fScrollVisible && wrapper->sBarHorz->fScrollVisible) << "both bars, the corner between";
    const std::vector<TColor> shown = Shown(memo_);
    RECT r{};
    GetWindowRect(memo_, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    TMemoryDC print(w, h);
    SendMessageW(memo_, WM_PRINT, WPARAM(print.Handle()), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor printed = skinningtest::DcPixel(print.Handle(), x, y);
            // Differences are counted in full but just the first five are reported: eight wrong
            // pixels give five messages and a count of 8. The increment comes after &&, so
            // matching pixels don't count.
            if (printed != shown[size_t(y * w + x)] && differing++ < 5)
                ADD_FAILURE() << "printed " << std::hex << printed << ", shown " << shown[size_t(y * w + x)] << std::dec
                              << " at " << x << "," << y;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(EditWnd, AWindowWithoutOwnerTakesTheSectionsColourOrTheWindowsInADialog) {
    for (const bool dialog : {false, true}) {
        SCOPED_TRACE(dialog ? "wrapped in a dialog" : "wrapped alone");
        // The wrapper copies this global into its DlgMode when it is made. The global is therefore
        // set just around the construction and cleared again before other windows can see it.
        DialogMode = dialog;
        TacEditWnd* wrapper = Wrap(TKind::Edit);
        DialogMode = false;
        EXPECT_EQ(wrapper->DlgMode, dialog);
        RedrawWindow(edit_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(wrapper->Color, dialog ? clWindow : SectionColours("EDIT").Color);
        EXPECT_EQ(wrapper->FrameColor, int32_t(Manager().SkinData->BorderColor));
        Release(wrapper);
    }
}

TEST_F(EditWnd, TheBackgroundAnswerIsTheSectionsOrTheOwnersOwnColour) {
    TacEditWnd* wrapper = Wrap(TKind::FocusEdit);
    UpdateWindow(focusEdit_->Handle());
    for (const bool custom : {false, true}) {
        SCOPED_TRACE(custom ? "custom colour" : "skin colour");
        wrapper->SkinData->SetCustomColor(custom);
        // Set in both rounds on purpose: the skin round still expects the section's colour, which
        // shows that the answer isn't simply read from this field.
        wrapper->Color = kOwnColor;
        TacBackgroundInfo info;
        info.R = TRect{0, 0, 10, 10};
        // The address of info travels in the LPARAM and the command is answered before the call
        // returns, so a local variable is enough.
        SendSkinCommandToWnd(focusEdit_->Handle(), SkinCmdGetBackground, LPARAM(&info));
        EXPECT_EQ(info.BgType, kBgTypeColor);
        EXPECT_EQ(info.Color, custom ? kOwnColor : SectionColours("EDIT").Color);
    }
    wrapper->SkinData->SetCustomColor(false);
}

TEST_F(EditWnd, ARefreshByItsManagerGivesTheOwnerTheNewSkinsColours) {
    TacEditWnd* wrapper = Wrap(TKind::FocusEdit);
    UpdateWindow(focusEdit_->Handle());
    // Makes sure the first skin's colours have reached the owner, so the checks after the refresh
    // concern a real change from one skin to another.
    ASSERT_EQ(focusEdit_->Color(), SectionColours("EDIT").Color);
    ActivateVariant();
    SendSkinCommandToWnd(focusEdit_->Handle(), SkinCmdRefresh, LPARAM(&Manager()));
    EXPECT_EQ(focusEdit_->Color(), Colours("EDIT").Color);
    EXPECT_EQ(focusEdit_->FocusColor(), Colours("EDIT").Color);
    EXPECT_EQ(focusEdit_->Font()->Color(), Colours("EDIT").FontColor);
    EXPECT_EQ(wrapper->Color, Colours("EDIT").Color);
    Release(wrapper);
    // Two skins have been applied by now. If the refresh saved the owner's colours again, the
    // first skin's would come back here instead of the owner's.
    EXPECT_EQ(focusEdit_->Color(), kOwnColor) << "the colours from before any skin";
}

TEST_F(EditWnd, VisualStylesGoOffExceptForDialogsListViewsAndControlsThatKeepTheirThemes) {
    const HMODULE savedLibrary = ThemeLibrary;
    const TSetWindowThemeProc savedProc = SetWindowThemeProc;
    // An invented handle that isn't null makes the library count as loaded. It must never reach
    // the system, so the real handle and function are put back at the end of the test.
    ThemeLibrary = HMODULE(uintptr_t(0x1000));
    SetWindowThemeProc = &RecordSetWindowTheme;
    auto* themed = new TThemedEdit(form_.get());
    themed->SetParent(form_.get());
    themed->SetBounds(10, 60, 100, 24);
    TsCommonData themedData(themed, true), listViewData(nullptr, true);
    listViewData.COC = 10;
    const struct {
        const char* name;
        HWND window;
        TsCommonData* data;
        const char16_t* section;
        bool stylesOff;
    } cases[] = {
        {"edit", edit_, nullptr, u"EDIT", true},
        {"dialog section", edit_, nullptr, u"DIALOG", false},
        {"list view", edit_, &listViewData, u"EDIT", false},
        {"control that keeps its theme", themed->Handle(), &themedData, u"EDIT", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the list holds just the calls made while this wrapper is
        // constructed; those of an earlier release are dropped.
        themeCalls.clear();
        TacMainWnd* wrapper = new TacEditWnd(c.window, c.data, &Manager(), c.section);
        // One call for this window with both strings blank, or no call at all; a call with other
        // strings would fail either way.
        EXPECT_EQ(themeCalls, (c.stylesOff ? std::vector<std::pair<HWND, bool>>{{c.window, true}}
                                           : std::vector<std::pair<HWND, bool>>{}));
        // Three of the cases wrap the same edit, so each wrapper has to leave the window before
        // the next one is made.
        DetachWnd(c.window, true, false, wrapper);
    }
    ThemeLibrary = savedLibrary;
    SetWindowThemeProc = savedProc;
}

TEST_F(EditWnd, TheBaseWrapperKeepsTheFrameInStepAndPassesTheRestOn) {
    TacBaseWnd* wrapper = new TacBaseWnd(list_, nullptr, &Manager(), u"EDIT");
    TMessageLog& spy = Spy(TKind::List);
    constexpr UINT kReflectedKeyDown = 0x2100;
    const struct {
        const char* name;
        UINT msg;
        WPARAM wParam;
        int reaches;        // times the message reaches the window
        bool framePainted;  // a WM_NCPAINT follows
        bool cacheStale;    // BGChanged set
    } cases[] = {
        {"reflected key-down", kReflectedKeyDown, VK_DOWN, 0, false, false},
        {"cursor", WM_SETCURSOR, WPARAM(list_), 1, false, false},
        {"end of a move", WM_EXITSIZEMOVE, 0, 1, false, true},
        {"enabled", WM_ENABLE, 1, 1, true, false},
        {"probe", WM_USER + 47, 0, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the flag and the log start clean for each message, because one case sets the flag
        // and another adds a frame paint.
        wrapper->SkinData->BGChanged = false;
        spy.messages.clear();
        SendMessageW(list_, c.msg, c.wParam, 0);
        EXPECT_EQ(spy.Count(c.msg), c.reaches);
        EXPECT_EQ(spy.Count(WM_NCPAINT), c.framePainted ? 1 : 0);
        EXPECT_EQ(wrapper->SkinData->BGChanged, c.cacheStale);
    }
    TacMainWnd* base = wrapper;
    DetachWnd(list_, true, false, base);
}

TEST_F(EditWnd, WhileAnAnimationPlaysOrTheDataUpdatesPaintingIsSkippedNotQueued) {
    TacEditWnd* wrapper = Wrap(TKind::Edit);
    UpdateWindow(edit_);
    TMemoryDC memory(40, 20);
    TMessageLog& spy = Spy(TKind::Edit);
    const struct {
        const char* name;
        bool animation, updating;
        LRESULT eraseAnswer;
    } cases[] = {
        {"animation", true, false, 1},
        {"updating", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationInProgress = c.animation;
        wrapper->SkinData->SetUpdating(c.updating);
        spy.messages.clear();
        InvalidateRect(edit_, nullptr, TRUE);
        // Sent directly, so the wrapper handles the paint at once. It has to empty the update
        // region although nothing is drawn, since Windows keeps asking for a paint as long as the
        // region isn't empty.
        SendMessageW(edit_, WM_PAINT, 0, 0);
        EXPECT_FALSE(GetUpdateRect(edit_, nullptr, FALSE)) << "validated";
        // The two states answer differently: 1 tells the sender that the background is erased, 0
        // that it isn't. Neither hands the message on to the window.
        EXPECT_EQ(SendMessageW(edit_, WM_ERASEBKGND, WPARAM(memory.Handle()), 0), c.eraseAnswer);
        EXPECT_EQ(spy.Count(WM_PAINT), 0);
        EXPECT_EQ(spy.Count(WM_ERASEBKGND), 0);
        // The animation flag is global and would silence every later wrapper, so it is cleared
        // within the round.
        AnimationInProgress = false;
        wrapper->SkinData->SetUpdating(false);
    }
    spy.messages.clear();
    // The skipped paints left nothing pending, so a fresh invalidation is needed; exactly one
    // paint then reaches the window.
    InvalidateRect(edit_, nullptr, TRUE);
    UpdateWindow(edit_);
    EXPECT_EQ(spy.Count(WM_PAINT), 1) << "the next paint paints";
}

TEST_F(EditWnd, TheBarsReadTheWindowsStateAgainWhenItsContentChanges) {
    const std::u16string lines = u"新\r\n新\r\n新\r\n新\r\n新\r\n";
    const struct {
        const char* name;
        TKind kind;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {"item added", TKind::List, LB_ADDSTRING, 0, LPARAM(u"新项目")},
        {"item inserted", TKind::List, LB_INSERTSTRING, 0, LPARAM(u"新项目")},
        {"text replaced", TKind::Memo, EM_REPLACESEL, 0, LPARAM(lines.c_str())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TacEditWnd* wrapper = Wrap(c.kind);
        const HWND window = Window(c.kind);
        // The maximum as the wrapper's bar knows it before the message, to be compared with what
        // the window itself reports afterwards.
        const int before = wrapper->sBarVert->ScrollInfo.nMax;
        SendMessageW(window, c.msg, c.wParam, c.lParam);
        const SCROLLINFO now = scrollwndtest::BarInfo(window, SB_VERT);
        // The window's range must really have grown; otherwise a bar that was never read again
        // would pass the next check with its old value.
        ASSERT_GT(now.nMax, before);
        EXPECT_EQ(wrapper->sBarVert->ScrollInfo.nMax, now.nMax);
        // Two cases use the same list box, so it is unwrapped before the next round wraps it
        // again.
        Release(wrapper);
    }
}

} // namespace editwndtest
