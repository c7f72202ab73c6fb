/*
 * Builds a form of common controls and puts skinning wrappers over them. The constructor works in
 * a fixed order: controls of the UI library while the form loads, then, once the form shows and
 * has a window, raw window controls as children of that window, and last the wrappers over both
 * kinds. TWrappers keeps the controls, the wrappers and the skin data handed to them, so that
 * Release can detach the wrappers while that data still exists. The destructor calls Release too.
 */
#include "SkinningTabsForm.h"

#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/comctrls/TrackBar.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/ScrollBar.h"
#include "platform/ui/stdctrls/SpeedButton.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/controls/ScrollBarControl.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/SBWnd.h"
#include "skinning/wrappers/SpeedButtonHandler.h"
#include "skinning/wrappers/TabControlWnd.h"
#include "skinning/wrappers/TrackWnd.h"

namespace {

constexpr int kMargin = 20;
constexpr int kTabWidth = 300, kTabHeight = 170;

// Shared by the raw tab controls and the page control, which takes the first three as its sheets'
// captions.
const char16_t* const kTabCaptions[] = {u"常规", u"视频", u"音频", u"字幕"};

// A raw tab control of the form with the four captions, the second selected.
HWND RawTabs(HWND parent, DWORD style, const TRect& r, int count = 4) {
    const HWND tabs = CreateWindowExW(0, u"SysTabControl32", u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                                      r.Left, r.Top, r.Width(), r.Height(), parent, nullptr, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
        // Past the fourth tab the captions repeat with a round number: i = 4 gives the first
        // caption with " 1", i = 9 the second with " 2". The number is a single character, so this
        // works up to i = 39.
        std::u16string caption = kTabCaptions[i % 4];
        if (i >= 4) caption += u" " + std::u16string(1, char16_t(u'0' + i / 4));
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        // pszText is a writable pointer, hence the local copy of the constant caption, which has
        // to live until the message returns.
        item.pszText = caption.data();
        SendMessageW(tabs, TCM_INSERTITEMW, WPARAM(i), LPARAM(&item));
    }
    SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
    return tabs;
}

HWND RawChild(HWND parent, const char16_t* cls, DWORD style, const TRect& r) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, r.Left, r.Top, r.Width(), r.Height(), parent,
                           nullptr, nullptr, nullptr);
}

// A 16 x 16 glyph: a coloured square with a white diagonal inside a frame
// of the bottom-left pixel's colour, which a glyph leaves transparent.
void PaintGlyph(TBitmap& glyph, TColor colour) {
    glyph.SetPixelFormat(pf24bit);
    glyph.SetSize(16, 16);
    // The whole square gets the key colour first; the next fill covers pixels 1 to 14 only, as
    // FillRect leaves out the right and bottom edges. That leaves a one-pixel frame, with the
    // bottom-left pixel in it.
    glyph.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
    glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
    glyph.Canvas()->Brush()->SetColor(colour);
    glyph.Canvas()->FillRect(TRect{1, 1, 15, 15});
    for (int i = 2; i < 14; ++i) glyph.Canvas()->SetPixel(i, i, TColor(0xFFFFFF));
}

} // namespace

// The skin data and speed button handlers are owned here; the controls are plain pointers, created
// with the form as their owner. The wrappers in Windowed are plain pointers too and have to go
// through DetachWnd. SpeedHandlers stands after SpeedData, so it is destroyed first and no handler
// outlives the data it points to.
struct TSkinningTabsForm::TWrappers {
    std::vector<TacMainWnd*> Windowed;
    std::unique_ptr<TsCommonData> PagesData, BarData;
    std::vector<HWND> Tabs;
    TPageControl* Pages = nullptr;
    std::vector<HWND> Tracks;
    HWND RawBar = nullptr;
    TScrollBar* Bar = nullptr;
    std::vector<TSpeedButton*> SpeedButtons;
    std::vector<std::unique_ptr<TsCommonData>> SpeedData;
    std::vector<std::unique_ptr<TacSpeedButtonHandler>> SpeedHandlers;
};

TSkinningTabsForm::TSkinningTabsForm(TsSkinManager* manager) : wrappers_(std::make_unique<TWrappers>()) {
        form_ = Application().CreateForm<TForm>();
    form_->BeginLoading();
    form_->SetCaption(u"窗口皮肤：页签、页面、滑块、滚动条与快速按钮");
    form_->SetBounds(10, 10, 1000, 600);

    // The page control: tabs on top, three pages.
    auto* pages = new TPageControl(form_);
    pages->SetBounds(kMargin, kMargin, kTabWidth, kTabHeight);
    pages->SetParent(form_);
    for (int i = 0; i < 3; ++i) {
        auto* sheet = new TTabSheet(form_);
        sheet->SetPageControl(pages);
        sheet->SetCaption(kTabCaptions[i]);
    }
    pages->SetActivePageIndex(0);
    wrappers_->Pages = pages;

    // Speed buttons: up, down in a group, disabled, flat; each with a glyph.
    const struct {
        const char16_t* caption;
        TColor colour;
        bool down, enabled, flat;
    } speeds[] = {{u"打开", 0x2060D0, false, true, false},
                  {u"按下", 0x30A040, true, true, false},
                  {u"禁用", 0xC04080, false, false, false},
                  {u"平面", 0x3090C0, false, true, true}};
    for (int i = 0; i < 4; ++i) {
        auto* button = new TSpeedButton(form_);
        // The buttons stand in a column at x = 650 with tops at 440, 474, 508 and 542, which
        // leaves 4 pixels between them.
        button->SetBounds(2 * kMargin + 2 * kTabWidth + 10, 440 + i * 34, 100, 30);
        button->SetCaption(speeds[i].caption);
        TBitmap glyph;
        PaintGlyph(glyph, speeds[i].colour);
        button->SetGlyph(&glyph);
        // A speed button stays down only as a member of a group, so the one shown pressed gets
        // group 1, and gets it before SetDown.
        button->SetGroupIndex(speeds[i].down ? 1 : 0);
        button->SetDown(speeds[i].down);
        button->SetEnabled(speeds[i].enabled);
        button->SetFlat(speeds[i].flat);
        button->SetParent(form_);
        wrappers_->SpeedButtons.push_back(button);
    }

    // A TScrollBar, vertical, a page of 20 on 0..99.
    auto* bar = new TScrollBar(form_);
    bar->SetKind(TScrollBarKind::sbVertical);
    bar->SetBounds(2 * kMargin + 2 * kTabWidth + 130, 420, 17, 150);
    // Position 30, then the lowest and highest value.
    bar->SetParams(30, 0, 99);
    bar->SetPageSize(20);
    bar->SetParent(form_);
    wrappers_->Bar = bar;
    form_->EndLoading();
    form_->Show();

    // The raw controls below need a real parent window, so they are made only now.
    const HWND parent = form_->Handle();
    // Three columns, at x = 20, 340 and 660; the second row of tab controls starts at y = 210.
    const int second = 2 * kMargin + kTabWidth, third = 3 * kMargin + 2 * kTabWidth;
    const int row2 = 2 * kMargin + kTabHeight;
    std::vector<HWND>& tabs = wrappers_->Tabs;
    tabs.push_back(RawTabs(parent, TCS_BOTTOM, TRect{second, kMargin, second + kTabWidth, kMargin + kTabHeight}));
    tabs.push_back(RawTabs(parent, TCS_VERTICAL, TRect{kMargin, row2, kMargin + kTabWidth, row2 + kTabHeight}));
    // TCS_RIGHT and TCS_BOTTOM are the same bit; TCS_VERTICAL beside it makes it mean the right
    // side.
    tabs.push_back(
        RawTabs(parent, TCS_VERTICAL | TCS_RIGHT, TRect{second, row2, second + kTabWidth, row2 + kTabHeight}));
    // The two button styles share one cell of the grid: this one takes y = 20 to 90, the flat one
    // 105 to 175.
    tabs.push_back(RawTabs(parent, TCS_BUTTONS, TRect{third, kMargin, third + kTabWidth, kMargin + 70}));
    tabs.push_back(RawTabs(parent, TCS_FLATBUTTONS, TRect{third, kMargin + 85, third + kTabWidth, kMargin + 155}));
    // Ten tabs, so that they do not fit into one row of 300 pixels.
    tabs.push_back(RawTabs(parent, TCS_MULTILINE, TRect{third, row2, third + kTabWidth, row2 + kTabHeight}, 10));

    // Track bars: ticks below, above, on both sides, and a vertical one.
    const int tracksTop = 2 * row2 - kMargin;
    const DWORD trackStyles[] = {TBS_AUTOTICKS, TBS_AUTOTICKS | TBS_TOP, TBS_AUTOTICKS | TBS_BOTH};
    for (int i = 0; i < 3; ++i) {
        const HWND track = RawChild(parent, u"msctls_trackbar32", trackStyles[i],
                                    TRect{kMargin, tracksTop + i * 50, kMargin + kTabWidth, tracksTop + i * 50 + 45});
        SendMessageW(track, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
        // Positions 3, 5 and 7 of 10, so the thumbs stand apart.
        SendMessageW(track, TBM_SETPOS, TRUE, 3 + 2 * i);
        wrappers_->Tracks.push_back(track);
    }
    const HWND vertical = RawChild(parent, u"msctls_trackbar32", TBS_AUTOTICKS | TBS_VERT | TBS_BOTH,
                                   TRect{second, tracksTop, second + 50, tracksTop + 145});
    SendMessageW(vertical, TBM_SETRANGE, TRUE, MAKELPARAM(0, 20));
    SendMessageW(vertical, TBM_SETPOS, TRUE, 5);
    wrappers_->Tracks.push_back(vertical);

    // A raw horizontal scroll bar, a page of 10 on 0..99 at 45.
    wrappers_->RawBar = RawChild(parent, u"SCROLLBAR", SBS_HORZ,
                                 TRect{second + 70, tracksTop + 10, second + kTabWidth, tracksTop + 27});
    // nMin stays 0 from the initialiser. With a page of 10 the highest position is 99 - 10 + 1 =
    // 90, so 45 puts the thumb in the middle.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 45;
    SendMessageW(wrappers_->RawBar, SBM_SETSCROLLINFO, TRUE, LPARAM(&info));

    // The wrappers, each with skin data of its own; the page control's is
    // the control's, so that its pages are wrapped as sheets.
    std::vector<TacMainWnd*>& windowed = wrappers_->Windowed;
    // Held in TWrappers because the wrapper gets only a bare pointer to it.
    wrappers_->PagesData = std::make_unique<TsCommonData>(pages, true);
    windowed.push_back(new TacPageControlWnd(pages->Handle(), wrappers_->PagesData.get(), manager));
    for (const HWND tab : tabs) windowed.push_back(new TacTabControlWnd(tab, nullptr, manager));
    for (const HWND track : wrappers_->Tracks) windowed.push_back(new TacTrackWnd(track, nullptr, manager));
    auto* rawBar = new TacSBWnd(wrappers_->RawBar, nullptr, manager);
    rawBar->InitScrollData();
    windowed.push_back(rawBar);
    wrappers_->BarData = std::make_unique<TsCommonData>(bar, true);
    auto* barWrapper = new TacSBWnd(bar->Handle(), wrappers_->BarData.get(), manager, u"CHECKBOX");
    // Set before InitScrollData, so the control is already known when the scroll data is set up.
    barWrapper->Control = bar;
    barWrapper->InitScrollData();
    windowed.push_back(barWrapper);
    for (TSpeedButton* button : wrappers_->SpeedButtons) {
        // The bare pointer stays good while SpeedData grows, since the vector moves the
        // unique_ptrs and not the data behind them.
        TsCommonData* data = wrappers_->SpeedData.emplace_back(std::make_unique<TsCommonData>(button, true)).get();
        wrappers_->SpeedHandlers.push_back(std::make_unique<TacSpeedButtonHandler>(button, data, manager));
    }
}

// Release runs while wrappers_ is still whole; the skin data goes afterwards, with the member. The
// form is not deleted here.
TSkinningTabsForm::~TSkinningTabsForm() { Release(); }

// Wrappers and handlers go first; the skin data they were given stays until the object is
// destroyed. Emptying the lists lets the destructor call this again after an explicit call without
// detaching a wrapper twice.
void TSkinningTabsForm::Release() {
    for (TacMainWnd*& wrapper : wrappers_->Windowed) DetachWnd(wrapper->CtrlHandle, true, false, wrapper);
    wrappers_->Windowed.clear();
    wrappers_->SpeedHandlers.clear();
    ClearPageWndList();
}
