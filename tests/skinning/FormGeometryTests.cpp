// The frame measurements of skinned forms: the system frame and caption by
// window style and border style, the extended border of the skin behind a
// border form (a stand-in of the border window), the icon size, edge
// snapping and the work area a form is kept in.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/system/SystemMetrics.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/forms/TitleOptions.h"
#include "skins/LayeredWindowsScope.h"
#include "skins/SkinProviderDouble.h"

namespace formgeometrytest {

// A border window serving a window whose caption heights the test gives
// (with and without the skin's title).
class TServingBorder : public TBorderFormDouble {
public:
    HWND OwnerHandle() override { return owner; }
    int CaptionHeight(bool checkSkin) override { return checkSkin ? skinCaption : systemCaption; }

    HWND owner = nullptr;
    int skinCaption = 0, systemCaption = 0;
};

class FrameMetrics : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        skinData_ = std::make_unique<TacCommonDataCore>();
        border.SkinData = skinData_.get();
    }
    void TearDown() override {
        forms_.clear();
        TSkinningTest::TearDown();
    }
    // A form of that border style with its window made.
    TForm* MakeForm(TFormBorderStyle style) {
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBorderStyle(style);
        form->SetBounds(30, 30, 300, 200);
        form->HandleNeeded();
        return form;
    }
    TsSkinData& Skin() { return *Manager().SkinData; }

    TServingBorder border;

private:
    std::unique_ptr<TacCommonDataCore> skinData_;
    std::vector<std::unique_ptr<TForm>> forms_;
};

// The system frame follows the window's style; a border form with a skin
// border takes its place only when the skin is asked for, and a skin border
// of 0 leaves the system frame.
TEST_F(FrameMetrics, FrameWidthBySystemStyleAndSkinBorder) {
    const int sizing = GetSystemMetrics(SM_CXFRAME), fixed = GetSystemMetrics(SM_CXDLGFRAME);
    ASSERT_NE(sizing, fixed);
    struct TCase {
        const char* name;
        TFormBorderStyle style;
        bool withBorderForm;
        int skinBorder;
        bool checkSkin;
        int width, height;
    };
    const TCase cases[] = {
        {"sizeable", bsSizeable, false, 0, true, sizing, sizing},
        {"single", bsSingle, false, 0, true, fixed, fixed},
        {"dialog", bsDialog, false, 0, true, fixed, fixed},
        {"none", bsNone, false, 0, true, 0, 0},
        {"skin border", bsSizeable, true, 7, true, 7, 0},
        {"skin border on a borderless window", bsNone, true, 7, true, 7, 0},
        {"skin border not asked for", bsSizeable, true, 7, false, sizing, 0},
        {"skin border of 0", bsSingle, true, 0, true, fixed, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND window = MakeForm(c.style)->Handle();
        Skin().ExBorderWidth = int16_t(c.skinBorder);
        TacBorderFormCore* borderForm = c.withBorderForm ? &border : nullptr;
        EXPECT_EQ(FormFrameWidth(window, borderForm, c.checkSkin), c.width);
        EXPECT_EQ(FormFrameHeight(window, borderForm, c.checkSkin), c.height);
        EXPECT_EQ(IsSizeableWindow(window), c.style == bsSizeable);
    }
}

// The border form's title height and border width are the skin's; nothing
// without a border form or without skin data behind it.
TEST_F(FrameMetrics, BorderFormSizesComeFromTheSkinBehindIt) {
    Skin().ExTitleHeight = 30;
    Skin().ExBorderWidth = 6;
    EXPECT_EQ(BorderFormTitleHeight(&border), 30);
    EXPECT_EQ(BorderFormBorderWidth(&border), 6);
    EXPECT_EQ(BorderFormTitleHeight(nullptr), 0);
    EXPECT_EQ(BorderFormBorderWidth(nullptr), 0);
    border.SkinData = nullptr;
    EXPECT_EQ(BorderFormTitleHeight(&border), 0);
    EXPECT_EQ(BorderFormBorderWidth(&border), 0);
}

// The deltas: how much the border form's caption and border exceed the
// owner window's own, measured on the owner's window.
TEST_F(FrameMetrics, DeltasOfTheBorderFormOverItsOwner) {
    const int sizing = GetSystemMetrics(SM_CXFRAME);
    border.owner = MakeForm(bsSizeable)->Handle();
    border.skinCaption = 30;
    border.systemCaption = 19;
    Skin().ExBorderWidth = 9;
    EXPECT_EQ(ExTitleDelta(&border), 30 - 19 - sizing);
    EXPECT_EQ(ExBorderDelta(&border), 9 - sizing);
    Skin().ExBorderWidth = 0;
    EXPECT_EQ(ExBorderDelta(&border), 0) << "a skin border of 0 is the system frame";
    EXPECT_EQ(ExTitleDelta(nullptr), 0);
    EXPECT_EQ(ExBorderDelta(nullptr), 0);
}

// Tool windows have the small caption until minimized; everything else,
// and no form, the normal one.
TEST_F(FrameMetrics, SystemCaptionBySizeAndState) {
    const int normal = GetSystemMetrics(SM_CYCAPTION), small = GetSystemMetrics(SM_CYSMCAPTION);
    ASSERT_NE(normal, small);
    struct TCase {
        TFormBorderStyle style;
        bool minimized;
        int caption;
    };
    const TCase cases[] = {
        {bsToolWindow, false, small}, {bsSizeToolWin, false, small}, {bsToolWindow, true, normal},
        {bsSizeToolWin, true, normal}, {bsSizeable, false, normal}, {bsDialog, false, normal},
        {bsSingle, true, normal},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.style) << (c.minimized ? " minimized" : ""));
        TForm* form = MakeForm(c.style);
        if (c.minimized) ShowWindow(form->Handle(), SW_SHOWMINNOACTIVE);
        ASSERT_EQ(form->WindowState() == wsMinimized, c.minimized);
        EXPECT_EQ(SysCaptionHeight(form), c.caption);
    }
    EXPECT_EQ(SysCaptionHeight(nullptr), normal);
}

// --- Without a window -------------------------------------------------------------------------

TEST(FormGeometryFunctions, TitleIconSizeByCaptionHeight) {
    struct TCase {
        int caption, size;
    };
    const TCase cases[] = {{-101, 16}, {-100, 1}, {0, 1}, {8, 1}, {9, 8}, {16, 8}, {17, 16}, {40, 16}};
    for (const TCase& c : cases) EXPECT_EQ(TitleIconSizeFor(c.caption), c.size) << c.caption;
}

// The far end (position + size) lands on the edge only when strictly
// closer than the distance, from either side.
TEST(FormGeometryFunctions, SnapToEdgeOnlyWithinTheDistance) {
    struct TCase {
        int position, edge, distance, size, snapped;
    };
    const TCase cases[] = {
        {791, 1000, 10, 200, 800},  // 9 short of the edge
        {790, 1000, 10, 200, 790},  // 10 short: stays
        {809, 1000, 10, 200, 800},  // 9 past the edge
        {810, 1000, 10, 200, 810},  // 10 past: stays
        {5, 0, 10, 0, 0},           // a left edge: size 0
        {-7, 0, 10, 0, 0},
        {12, -4, 10, -4, 12},       // a negative size (a shadow), 20 away
        {3, -4, 10, -4, 0},
    };
    for (const TCase& c : cases) {
        int position = c.position;
        SnapToEdge(position, c.edge, c.distance, c.size);
        EXPECT_EQ(position, c.snapped) << c.position << " to " << c.edge;
    }
}

// --- Work area ------------------------------------------------------------------------------------

class WorkArea : public FrameMetrics {};

// A stay-on-top form may cover its whole monitor, panels included; other
// forms keep to the work area; each on the monitor it lies on.
TEST_F(WorkArea, WholeMonitorForStayOnTopFormsElseTheWorkArea) {
    TDesktopMetricsScope desktop;
    TDesktopMetrics metrics;
    metrics.Monitors = {
        {RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true, u"first"},
        {RECT{1920, 0, 3200, 1024}, RECT{1920, 30, 3200, 1024}, false, u"second"},
    };
    SetDesktopMetrics(metrics);
    struct TCase {
        const char* name;
        int left;
        TFormStyle style;
        TRect area;
    };
    const TCase cases[] = {
        {"stay on top, second monitor", 2000, fsStayOnTop, TRect{1920, 0, 3200, 1024}},
        {"normal, second monitor", 2000, fsNormal, TRect{1920, 30, 3200, 1024}},
        {"stay on top, first monitor", 100, fsStayOnTop, TRect{0, 0, 1920, 1080}},
        {"normal, first monitor", 100, fsNormal, TRect{0, 0, 1920, 1040}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TForm* form = MakeForm(bsSizeable);
        form->SetFormStyle(c.style);
        form->SetBounds(c.left, 100, 400, 300);
        EXPECT_EQ(FormWorkArea(form), c.area);
    }
}



// --- The provider's metrics -----------------------------------------------------------------

// The border window of a provider, answering for its owner as the real one does.
class TProviderBorder : public TBorderFormDouble {
public:
    HWND OwnerHandle() override {
        return provider && provider->Form->HandleAllocated() ? provider->Form->Handle() : nullptr;
    }
    int CaptionHeight(bool checkSkin) override { return provider ? provider->CaptionHeight(checkSkin) : 0; }

    TsSkinProvider* provider = nullptr;
};

// A form with its window and a run-time provider that prepares nothing by
// itself: the tests set what its preparation would have (system menu,
// caption-button glyphs, border form) and call the metrics directly.
class ProviderGeometry : public skinningtest::TSkinningTest {
protected:
    void TearDown() override {
        if (provider_) provider_->BorderForm = nullptr; // the stand-in is not the provider's to free
        form_.reset();
        TSkinningTest::TearDown();
    }
    TsSkinProvider& MakeProvider(TFormBorderStyle style, int width = 300, int height = 200) {
        if (provider_) provider_->BorderForm = nullptr;
        form_.reset();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBorderStyle(style);
        form_->SetBounds(50, 50, width, height);
        form_->HandleNeeded();
        provider_ = TsSkinProvider::CreateRT(form_.get());
        return *provider_;
    }
    TForm& Form() { return *form_; }
    TsSkinProvider& Provider() { return *provider_; }
    void AttachBorderForm() {
        border_.provider = provider_;
        border_.SkinData = provider_->FCommonData;
        provider_->BorderForm = &border_;
    }
    // What preparing the form gives the caption: its system menu, whose
    // WS_SYSMENU the provider took, and the close button's glyph.
    void PrepareCaption(bool bigButtons) {
        TsSkinProvider& provider = Provider();
        if (!provider.SystemMenu) provider.SystemMenu = new TsSystemMenu(&provider);
        provider.HaveSysMenu = true;
        provider.BigButtons = bigButtons;
        provider.ButtonClose.ImageIndex = Manager().ConstData.MaskCloseBtn;
        provider.ButtonClose.HaveAlignment = provider.ButtonMax.HaveAlignment = provider.ButtonMin.HaveAlignment =
            provider.ButtonHelp.HaveAlignment = true;
        provider.UserBtnIndex =
            Manager().GetMaskIndex(Manager().ConstData.IndexGLobalInfo, u"GLOBALINFO", u"TITLEBUTTON");
    }
    // A main menu of Count items with captions of that length.
    void GiveMenu(int count, int captionLength = 6) {
        auto* menu = new TMainMenu(form_.get());
        for (int i = 0; i < count; ++i) {
            auto* item = new TMenuItem(menu);
            item->SetCaption(String(size_t(captionLength), u'W'));
            menu->Items()->Add(item);
        }
        form_->SetMenu(menu);
    }
    void Maximize() { ShowWindow(form_->Handle(), SW_SHOWMAXIMIZED); }
    void Minimize() { ShowWindow(form_->Handle(), SW_SHOWMINNOACTIVE); }
    TsSkinData& Skin() { return *Manager().SkinData; }
    TRect WindowRect() {
        RECT r{};
        GetWindowRect(form_->Handle(), &r);
        return TRect{r.left, r.top, r.right, r.bottom};
    }
    TRect ClientRect() {
        RECT r{};
        GetClientRect(form_->Handle(), &r);
        return TRect{r.left, r.top, r.right, r.bottom};
    }

private:
    std::unique_ptr<TForm> form_;
    TsSkinProvider* provider_ = nullptr;
    TProviderBorder border_;
};

// The caption by border style and state: none without a caption unless
// minimized, the small one for tool windows until minimized, the skin's
// title with a border form when the skin is asked for.
TEST_F(ProviderGeometry, CaptionHeightByStyleStateAndBorderForm) {
    const int normal = GetSystemMetrics(SM_CYCAPTION), small = GetSystemMetrics(SM_CYSMCAPTION);
    struct TCase {
        const char* name;
        TFormBorderStyle style;
        bool minimized, borderForm;
        int skinTitle;
        int withSkin, withoutSkin;
    };
    const TCase cases[] = {
        {"sizeable", bsSizeable, false, false, 0, normal, normal},
        {"tool window", bsToolWindow, false, false, 0, small, small},
        {"sizeable tool window", bsSizeToolWin, false, false, 0, small, small},
        {"minimized tool window", bsToolWindow, true, false, 0, normal, normal},
        {"no border", bsNone, false, false, 0, 0, 0},
        {"skin title", bsSizeable, false, true, 30, 30, normal},
        {"skin title of 0", bsSingle, false, true, 0, normal, normal},
        {"skin title on a tool window", bsToolWindow, false, true, 24, 24, small},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider& provider = MakeProvider(c.style);
        if (c.borderForm) AttachBorderForm();
        Skin().ExTitleHeight = int16_t(c.skinTitle);
        if (c.minimized) Minimize();
        EXPECT_EQ(provider.CaptionHeight(true), c.withSkin);
        EXPECT_EQ(provider.CaptionHeight(false), c.withoutSkin);
    }
}

// A maximized form with a border form whose skin has a higher maximized
// title than the system caption + 4 gets at least the system caption + 4
// (the window procedure sets FSysExHeight when ExTitleExcess is positive);
// without a separate maximized height the skin's title stays.
TEST_F(ProviderGeometry, MaximizedTitleOfTheBorderForm) {
    const int system = GetSystemMetrics(SM_CYCAPTION);
    struct TCase {
        int title, maxHeight;
        int excess, caption;
    };
    const TCase cases[] = {
        {system + 1, system + 11, 7, system + 4},     // the maximized title asks for more: system + 4 wins
        {system + 1, 0, 0, system + 1},               // no maximized height: the title is too low to count
        {system + 9, system + 11, 7, system + 9},     // the title itself is higher than system + 4
        {system + 1, system + 4, 0, system + 1},      // exactly system + 4 does not exceed it
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "title " << c.title << ", maximized " << c.maxHeight);
        TsSkinProvider& provider = MakeProvider(bsSizeable);
        AttachBorderForm();
        Maximize();
        Skin().ExTitleHeight = int16_t(c.title);
        Skin().ExMaxHeight = int16_t(c.maxHeight);
        EXPECT_EQ(provider.ExMaxTitleHeight(), c.maxHeight ? c.maxHeight : c.title);
        EXPECT_EQ(provider.ExTitleExcess(), c.excess);
        provider.FSysExHeight = provider.ExTitleExcess() > 0;
        EXPECT_EQ(provider.CaptionHeight(true), c.caption);
    }
}

// Without a border form the header and the client offsets are what the
// window system leaves between the window and its client area, less the
// frame (here none: a window with a caption is framed by the desktop, outside
// its rectangle), the menu line and the form's own border included; a border
// form puts the client below its own title, menu line and border, inside the
// shadow.
TEST_F(ProviderGeometry, HeaderAndClientOffsets) {
    const int frame = GetSystemMetrics(SM_CXFRAME), menu = GetSystemMetrics(SM_CYMENU);
    TsSkinProvider& plain = MakeProvider(bsNone);
    GiveMenu(2);
    Form().SetBorderWidth(3);
    const TRect window = WindowRect(), client = ClientRect();
    ASSERT_EQ(window.Height() - client.Height(), menu + 2 * 3) << "the platform's layout";
    ASSERT_EQ(window.Width() - client.Width(), 2 * 3);
    EXPECT_EQ(plain.CaptionHeight(true), 0);
    EXPECT_EQ(plain.HeaderHeight(), menu + 2 * 3);
    EXPECT_EQ(plain.OffsetX(), 3);
    EXPECT_EQ(plain.OffsetY(), menu + 2 * 3);
    EXPECT_EQ(plain.CaptionWidth(), 300);
    EXPECT_EQ(plain.ShadowSize(), TRect{});

    TsSkinProvider& provider = MakeProvider(bsSizeable);
    GiveMenu(2);
    AttachBorderForm();
    Skin().ExTitleHeight = 30;
    Skin().ExBorderWidth = 7;
    Manager().FormShadowSize = TRect{10, 8, 12, 14};
    EXPECT_EQ(provider.ShadowSize(), (TRect{10, 8, 12, 14}));
    EXPECT_EQ(provider.HeaderHeight(), 30);
    EXPECT_EQ(provider.OffsetX(), 7 + 10);
    EXPECT_EQ(provider.OffsetY(), 30 + 1 * (menu - 1) + 8 + 1);
    EXPECT_EQ(provider.CaptionWidth(), 300 + 10 + 12 + 2 * (7 - frame));
}

// A window without caption has no header; one whose client area reaches
// over its frame (a minimized window keeps its normal client size) gets 0,
// never less, before the frame of the minimized caption is added.
TEST_F(ProviderGeometry, HeaderOfWindowsWithoutCaptionOrRoom) {
    TsSkinProvider& provider = MakeProvider(bsNone);
    EXPECT_EQ(provider.HeaderHeight(), 0);
    EXPECT_EQ(provider.OffsetY(), 0);
    TsSkinProvider& minimized = MakeProvider(bsSizeable);
    Minimize();
    const TRect window = WindowRect(), client = ClientRect();
    const int frame = GetSystemMetrics(SM_CXFRAME);
    const int raw = window.Height() - client.Height() - frame;
    EXPECT_EQ(minimized.HeaderHeight(), std::max(raw, 0) + frame);
}

// The menu line shows for forms with a menu of items, but not for dialogs
// and MDI children; a menu present needs a visible item.
TEST_F(ProviderGeometry, MenuLineByFormKind) {
    const int menuHeight = GetSystemMetrics(SM_CYMENU) - 1;
    struct TCase {
        const char* name;
        TFormBorderStyle style;
        int items;
        bool itemsVisible;
        bool lineVisible, present;
    };
    const TCase cases[] = {
        {"sizeable with a menu", bsSizeable, 2, true, true, true},
        {"dialog with a menu", bsDialog, 2, true, false, false},
        {"tool window with a menu", bsToolWindow, 2, true, true, true},
        {"hidden items", bsSizeable, 2, false, true, false},
        {"empty menu", bsSizeable, 0, true, false, false},
        {"no menu", bsSizeable, -1, true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider& provider = MakeProvider(c.style);
        if (c.items >= 0) GiveMenu(c.items);
        if (!c.itemsVisible)
            for (int i = 0; i < c.items; ++i) Form().Menu()->Items()->Items(i)->SetVisible(false);
        EXPECT_EQ(provider.MenuLineVisible(), c.lineVisible);
        EXPECT_EQ(provider.MenuHeight(), c.lineVisible ? menuHeight : 0);
        EXPECT_EQ(provider.MenuPresent(), c.present);
    }
}

// A menu bar that wraps into rows: the rows are counted from the first
// item's place down to the client area.
TEST_F(ProviderGeometry, LinesCountOfAWrappedMenuBar) {
    for (const int rows : {1, 2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << rows << " rows");
        TsSkinProvider& provider = MakeProvider(bsSizeable, 300, 300);
        GiveMenu(3 * rows, 8);
        RECT first{}, last{};
        const HMENU bar = Form().Menu()->Handle();
        ASSERT_TRUE(GetMenuItemRect(Form().Handle(), bar, 0, &first));
        ASSERT_TRUE(GetMenuItemRect(Form().Handle(), bar, UINT(3 * rows - 1), &last));
        ASSERT_EQ(last.top - first.top, (rows - 1) * GetSystemMetrics(SM_CYMENU)) << "three items a row at this width";
        EXPECT_EQ(provider.LinesCount(), rows);
    }
}

// The count is kept until it is reset, however the bar flows meanwhile.
TEST_F(ProviderGeometry, LinesCountIsKeptUntilReset) {
    TsSkinProvider& provider = MakeProvider(bsSizeable, 300, 300);
    GiveMenu(9, 8);
    EXPECT_EQ(provider.LinesCount(), 3);
    EXPECT_EQ(provider.FLinesCount, 3);
    // Sized while the skin data updates: a resize otherwise resets the count.
    provider.SkinData()->SetUpdating(true);
    Form().SetBounds(50, 50, 1600, 300);
    provider.SkinData()->SetUpdating(false);
    RECT first{}, last{};
    const HMENU bar = Form().Menu()->Handle();
    ASSERT_TRUE(GetMenuItemRect(Form().Handle(), bar, 0, &first));
    ASSERT_TRUE(GetMenuItemRect(Form().Handle(), bar, 8, &last));
    ASSERT_EQ(last.top, first.top) << "one row now";
    EXPECT_EQ(provider.LinesCount(), 3) << "kept";
    provider.FLinesCount = -1;
    EXPECT_EQ(provider.LinesCount(), 1);
}

// No rows without a menu, for a minimized form, or when the first item has
// no place (an empty menu); none of these is kept.
TEST_F(ProviderGeometry, LinesCountFailsToZero) {
    TsSkinProvider& provider = MakeProvider(bsSizeable);
    EXPECT_EQ(provider.LinesCount(), 0) << "no menu";
    GiveMenu(0);
    EXPECT_EQ(provider.LinesCount(), 0) << "no item";
    EXPECT_EQ(provider.FLinesCount, -1);
    Form().Menu()->Items()->Add(new TMenuItem(Form().Menu()));
    Minimize();
    EXPECT_EQ(provider.LinesCount(), 0) << "minimized";
    ShowWindow(Form().Handle(), SW_RESTORE);
    EXPECT_EQ(provider.LinesCount(), 1);
}

// The top of top-aligned caption items.
TEST_F(ProviderGeometry, TitleTopMarginByBorderFormAndState) {
    struct TCase {
        const char* name;
        bool borderForm, maximized;
        int title, maxHeight;
        int margin;
    };
    const int top = 8;
    const TCase cases[] = {
        {"plain", false, false, 26, 22, 0},
        {"plain maximized", false, true, 26, 22, 6},
        {"border form", true, false, 26, 22, top + 2},
        {"maximized, no maximized height", true, true, 26, 0, top + 4},
        {"maximized, lower maximized title", true, true, 26, 22, top + 4 + 4},
        {"maximized, higher maximized title", true, true, 26, 30, top + 4},
        {"maximized, the same height", true, true, 26, 26, top + 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider& provider = MakeProvider(bsSizeable);
        if (c.borderForm) AttachBorderForm();
        if (c.maximized) Maximize();
        Manager().FormShadowSize = TRect{5, top, 5, 5};
        Skin().BITopMargin = 2;
        Skin().ExTitleHeight = int16_t(c.title);
        Skin().ExMaxHeight = int16_t(c.maxHeight);
        EXPECT_EQ(provider.TitleTopMargin(), c.margin);
    }
}

// Caption buttons take their glyph's frame; an own bitmap is divided among
// its images; an invalid glyph gives 21 (16 for the MDI buttons).
TEST_F(ProviderGeometry, ButtonSizesFromTheirMasks) {
    TsSkinProvider& provider = MakeProvider(bsSizeable);
    const int close = Manager().ConstData.MaskCloseBtn;
    ASSERT_TRUE(Manager().IsValidImgIndex(close));
    TsCaptionButton button;
    button.ImageIndex = close;
    EXPECT_EQ(provider.CaptionButtonWidth(button), skinningtest::kTitleGlyphWidth);
    button.ImageIndex = -1;
    EXPECT_EQ(provider.CaptionButtonWidth(button), 21);
    button.ImageIndex = int(Manager().ma.size());
    EXPECT_EQ(provider.CaptionButtonWidth(button), 21);
    EXPECT_EQ(provider.CaptionButtonHeight(), 21) << "the close button has no glyph yet";
    provider.ButtonClose.ImageIndex = close;
    EXPECT_EQ(provider.CaptionButtonHeight(), skinningtest::kTitleGlyphHeight);

    EXPECT_EQ(provider.MDIButtonWidth(), 16);
    EXPECT_EQ(provider.MDIButtonHeight(), 16);
    provider.MDIClose.ImageIndex = close;
    const TsMaskData& closeMask = Manager().ma[size_t(close)];
    EXPECT_EQ(provider.MDIButtonWidth(), skinningtest::kTitleGlyphWidth);
    EXPECT_EQ(provider.MDIButtonHeight(), closeMask.R.Height() / (closeMask.MaskType + 1));

    // An image with its own bitmap: 4 images of 10 x 12 above their masks.
    auto own = std::make_unique<TBitmap>();
    own->SetSize(40, 24);
    TsMaskData ownMask;
    ownMask.Bmp = own.get();
    ownMask.R = TRect{0, 0, 40, 24};
    ownMask.ImageCount = 4;
    ownMask.MaskType = 1;
    Manager().ma.push_back(ownMask);
    const int ownIndex = int(Manager().ma.size()) - 1;
    button.ImageIndex = ownIndex;
    EXPECT_EQ(provider.CaptionButtonWidth(button), 10);
    provider.MDIClose.ImageIndex = ownIndex;
    EXPECT_EQ(provider.MDIButtonWidth(), 40 / 3) << "an MDI glyph's own bitmap holds three images";
    EXPECT_EQ(provider.MDIButtonHeight(), 24 / 2);
    provider.UserBtnIndex = ownIndex;
    EXPECT_EQ(provider.TitleButtonWidth(nullptr), 10);
    // A mask that claims no images or rows still holds one: no division by zero.
    Manager().ma.back().ImageCount = 0;
    EXPECT_EQ(provider.CaptionButtonWidth(button), 40);
    EXPECT_EQ(provider.TitleButtonWidth(nullptr), 40);
    Manager().ma.back().Bmp = nullptr;
    Manager().ma.back().MaskType = -1;
    EXPECT_EQ(provider.MDIButtonWidth(), 40);
    EXPECT_EQ(provider.MDIButtonHeight(), 24);
    Manager().ma.pop_back();
}

TEST_F(ProviderGeometry, SingleStateMasks) {
    TsSkinProvider& provider = MakeProvider(bsSizeable);
    const int threeStates = Manager().ConstData.MaskCloseBtn;
    const int oneState = Manager().GetMaskIndex(Section("DIVIDER"), u"DIVIDER", u"BORDERSMASK");
    ASSERT_GE(oneState, 0);
    ASSERT_EQ(Manager().ma[size_t(oneState)].ImageCount, 1);
    EXPECT_TRUE(provider.IsSingleStateMask(-1));
    EXPECT_TRUE(provider.IsSingleStateMask(oneState));
    EXPECT_FALSE(provider.IsSingleStateMask(threeStates));
}


// A frame for every border style but none.
TEST_F(ProviderGeometry, HasFrameByBorderStyle) {
    for (const TFormBorderStyle style : {bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin})
        EXPECT_EQ(MakeProvider(style).HasFrame(), style != bsNone) << int(style);
}

// The form's colour: its skin section's (hot while the form is active and
// the section has a hot state) while skinned and not kept custom; else its
// own colour.
TEST_F(ProviderGeometry, FormColorFromTheSkinUnlessCustom) {
    TsSkinProvider& provider = MakeProvider(bsSizeable);
    provider.SkinData()->UpdateIndexes();
    ASSERT_TRUE(provider.SkinData()->Skinned());
    ASSERT_GT(Gd("FORM").States, 1);
    Form().Show();
    const bool active = Form().Active();
    EXPECT_EQ(provider.FormColor(), active ? Colours("FORM").HotColor : Colours("FORM").Color);
    provider.SkinData()->FCustomColor = true;
    Form().SetColor(clYellow);
    EXPECT_EQ(provider.FormColor(), ColorToRGB(clYellow)) << "custom colour";
    provider.SkinData()->FCustomColor = false;
    provider.SkinData()->SkinIndex = -1;
    EXPECT_EQ(provider.FormColor(), ColorToRGB(clYellow)) << "no section";
}

// Extended borders need the manager's, the provider's consent and, under
// the library switch, a form that is not maximized.
TEST_F(ProviderGeometry, ExtendedBordersAllowed) {
    struct TCase {
        const char* name;
        bool managerBorders, providerBorders, switchOn, maximized;
        bool allowed;
    };
    const TCase cases[] = {
        {"all on", true, true, false, false, true},
        {"maximized, switch off", true, true, false, true, true},
        {"maximized, switch on", true, true, true, true, false},
        {"normal, switch on", true, true, true, false, true},
        {"provider refuses", true, false, false, false, false},
        {"manager has none", false, true, false, false, false},
    };
    const TLayeredWindowsScope layered(true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Manager().SetExtendedBorders(c.managerBorders);
        ASSERT_EQ(Manager().ExtendedBorders(), c.managerBorders);
        TsSkinProvider& provider = MakeProvider(bsSizeable);
        provider.FAllowExtBorders = c.providerBorders;
        NoExtBordersWhenMaximized = c.switchOn;
        if (c.maximized) Maximize();
        EXPECT_EQ(provider.ExtBordersAllowed(), c.allowed);
    }
    NoExtBordersWhenMaximized = false;
}

// The size grip shows in the bottom-right corner of sizeable forms that are
// not maximized, its mask's frame inside the frame and the shadow.
TEST_F(ProviderGeometry, GripVisibleAndPlaced) {
    TsSkinProvider& provider = MakeProvider(bsSizeable, 300, 200);
    EXPECT_FALSE(provider.GripVisible()) << "no grip asked for";
    provider.SetGripMode(gmRightBottom);
    EXPECT_TRUE(provider.GripVisible());
    const int grip = Manager().ConstData.GripRightBottom;
    ASSERT_TRUE(Manager().IsValidImgIndex(grip));
    const int frame = GetSystemMetrics(SM_CXFRAME);
    const int side = TsSkinManager::MaskFrameWidth(Manager().ma[size_t(grip)]);
    EXPECT_EQ(provider.GripPosition(grip), (TPoint{300 - side - frame - 1, 200 - side - frame - 1}));
    Maximize();
    EXPECT_FALSE(provider.GripVisible());
    EXPECT_FALSE(MakeProvider(bsSingle).GripVisible()) << "not sizeable";
}

// The frame image must be made again when there is none or its size is not
// the caption width by the form's height.
TEST_F(ProviderGeometry, CacheSizeChanged) {
    TsSkinProvider& provider = MakeProvider(bsSizeable, 300, 200);
    EXPECT_TRUE(provider.CacheSizeChanged());
    auto image = std::make_unique<TBitmap>();
    image->SetSize(300, 200);
    provider.FCommonData->FCacheBmp = image.get();
    EXPECT_FALSE(provider.CacheSizeChanged());
    image->SetSize(300, 201);
    EXPECT_TRUE(provider.CacheSizeChanged());
    provider.FCommonData->FCacheBmp = nullptr;
}

// A top-level form's frame image starts at its window's corner.
TEST_F(ProviderGeometry, FormScreenOriginOfATopLevelForm) {
    TsSkinProvider& provider = MakeProvider(bsSizeable);
    EXPECT_EQ(provider.FormScreenOrigin(), (TPoint{WindowRect().Left, WindowRect().Top}));
}

// --- The caption layout ----------------------------------------------------------------------

class CaptionLayout : public ProviderGeometry {
protected:
    // The skin's caption-item values the layouts below are read with.
    void SetUp() override {
        ProviderGeometry::SetUp();
        Skin().BIRightMargin = 4;
        Skin().BILeftMargin = 3;
        Skin().BISpacing = 2;
        Skin().BIVAlign = 1;
        Skin().BITopMargin = 2;
    }
    // Adds a user title button; Glyph wider than the background when not 0.
    TsTitleButton* AddTitleButton(bool visible = true) {
        auto* button = static_cast<TsTitleButton*>(Provider().TitleButtons()->Add());
        button->SetVisible(visible);
        return button;
    }
    static constexpr int W = skinningtest::kTitleGlyphWidth, H = skinningtest::kTitleGlyphHeight;
};

// System buttons from the right margin leftwards (close, maximize,
// minimize), the skin's spacing between them; aligned to the top when the
// skin says so, else centred on the caption; a dialog's help button keeps
// 6 more pixels away.
TEST_F(CaptionLayout, SystemButtonsRightToLeftTopAlignedOrCentred) {
    const int frame = GetSystemMetrics(SM_CXFRAME), dialogFrame = GetSystemMetrics(SM_CXDLGFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    struct TCase {
        const char* name;
        TFormBorderStyle style;
        TBorderIcons icons;
        int vAlign;
        // Right edges of close, maximize, minimize, help (equal to the left: not laid out).
        int closeRight, maxRight, minRight, helpRight;
        int top;
    };
    const int sizeableRight = 300 - 4 - frame, dialogRight = 300 - 4 - dialogFrame;
    const int centred = (caption / 2 + frame / 2) - H / 2;
    const int dialogCentred = (caption / 2 + dialogFrame / 2) - H / 2;
    const TCase cases[] = {
        {"sizeable, top-aligned", bsSizeable, {biSystemMenu, biMinimize, biMaximize}, 1, sizeableRight,
         sizeableRight - W - 2, sizeableRight - 2 * (W + 2), -1, 0},
        {"sizeable, centred", bsSizeable, {biSystemMenu, biMinimize, biMaximize}, 0, sizeableRight,
         sizeableRight - W - 2, sizeableRight - 2 * (W + 2), -1, centred},
        {"sizeable without maximize", bsSizeable, {biSystemMenu, biMinimize}, 1, sizeableRight, -1,
         sizeableRight - W - 2, -1, 0},
        {"dialog with help", bsDialog, {biSystemMenu, biHelp}, 0, dialogRight, -1, -1, dialogRight - W - 6,
         dialogCentred},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider& provider = MakeProvider(c.style);
        Form().SetBorderIcons(c.icons);
        PrepareCaption(c.style == bsSizeable || c.style == bsSingle);
        Skin().BIVAlign = int16_t(c.vAlign);
        provider.CalcItems();
        const std::pair<TsCaptionButton*, int> buttons[] = {{&provider.ButtonClose, c.closeRight},
                                                            {&provider.ButtonMax, c.maxRight},
                                                            {&provider.ButtonMin, c.minRight},
                                                            {&provider.ButtonHelp, c.helpRight}};
        for (const auto& [button, right] : buttons) {
            if (right < 0) {
                EXPECT_EQ(button->Rect.Width(), 0) << "not laid out";
                continue;
            }
            EXPECT_EQ(button->Rect, (TRect{right - W, c.top, right, c.top + H}));
        }
    }
}

// The maximize button shows the restore glyph on a maximized form, the
// help button the help glyph.
TEST_F(CaptionLayout, GlyphsFollowTheWindowState) {
    TsSkinProvider& provider = MakeProvider(bsSizeable);
    PrepareCaption(true);
    provider.CalcItems();
    EXPECT_EQ(provider.ButtonMax.ImageIndex, Manager().ConstData.MaskMaxBtn);
    EXPECT_EQ(provider.ButtonMin.ImageIndex, Manager().ConstData.MaskMinBtn);
    Maximize();
    provider.CalcItems();
    EXPECT_EQ(provider.ButtonMax.ImageIndex, Manager().ConstData.MaskNormBtn);
    EXPECT_EQ(provider.ButtonMin.ImageIndex, Manager().ConstData.MaskMinBtn);
}

// Without a system menu (HaveSysMenu) no system button is laid out: the
// close button is empty and the user title buttons start 6 pixels left of
// the right margin. Invisible ones are passed over and keep their place;
// each laid-out one gets the hit code of its index and the skin's
// background when it uses the skin.
TEST_F(CaptionLayout, UserTitleButtonsWithoutSystemMenu) {
    const int frame = GetSystemMetrics(SM_CXFRAME);
    TsSkinProvider& provider = MakeProvider(bsSizeable);
    PrepareCaption(true);
    provider.HaveSysMenu = false;
    TsTitleButton* first = AddTitleButton();
    TsTitleButton* hidden = AddTitleButton(false);
    hidden->Data.Rect = TRect{1, 2, 3, 4};
    TsTitleButton* third = AddTitleButton();
    third->SetUseSkinData(false);
    provider.CalcItems();
    EXPECT_EQ(provider.ButtonClose.Rect.Width(), 0);
    const int right = 300 - 4 - frame - 6;
    const int width = provider.TitleButtonWidth(first);
    EXPECT_EQ(width, W) << "the skin's background";
    EXPECT_EQ(first->Data.Rect.Right, right);
    EXPECT_EQ(first->Data.Rect.Left, right - W);
    EXPECT_EQ(first->Data.HitCode, kHitUserButton + 0);
    EXPECT_EQ(first->Data.ImageIndex, provider.UserBtnIndex);
    EXPECT_EQ(hidden->Data.Rect, (TRect{1, 2, 3, 4}));
    EXPECT_EQ(third->Data.Rect.Right, right - W - 2);
    EXPECT_EQ(third->Data.HitCode, kHitUserButton + 2);
    EXPECT_EQ(third->Data.ImageIndex, -1);
    EXPECT_EQ(provider.SysButtonCount(), 0);
    EXPECT_EQ(provider.ButtonsStripWidth(), 4 + 6 + 3 * (W + 2)) << "every title button counts, shown or not";
}

// The skin's spacing lies only between normal-size buttons: a tool window's
// buttons touch.
TEST_F(CaptionLayout, NoSpacingBetweenToolWindowButtons) {
    for (const bool big : {true, false}) {
        SCOPED_TRACE(big ? "normal buttons" : "tool-window buttons");
        TsSkinProvider& provider = MakeProvider(big ? bsSizeable : bsToolWindow);
        Form().SetBorderIcons({biSystemMenu});
        PrepareCaption(big);
        TsTitleButton* first = AddTitleButton();
        TsTitleButton* second = AddTitleButton();
        provider.CalcItems();
        EXPECT_EQ(first->Data.Rect.Left - second->Data.Rect.Right, big ? 2 : 0);
        EXPECT_EQ(provider.ButtonClose.Rect.Left - first->Data.Rect.Right, 6 + (big ? 2 : 0));
    }
}

// A title button as wide as its glyph and 2 more when that is wider than the skin's background.
TEST_F(CaptionLayout, TitleButtonWidthFromGlyphOrBackground) {
    TsSkinProvider& provider = MakeProvider(bsSizeable);
    PrepareCaption(true);
    TsTitleButton* button = AddTitleButton();
    EXPECT_EQ(provider.TitleButtonWidth(button), W);
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetSize(W + 5, 10);
    button->SetGlyph(glyph.get());
    EXPECT_EQ(provider.TitleButtonWidth(button), W + 7);
    provider.UserBtnIndex = -1;
    glyph->SetSize(10, 10);
    button->SetGlyph(glyph.get());
    EXPECT_EQ(provider.TitleButtonWidth(button), 21) << "no background in the skin";
}

// The title icon sits right of the frame and the skin's left margin,
// centred on the caption, sized by the caption height; hidden it is empty.
TEST_F(CaptionLayout, TitleIconPlaceAndSize) {
    const int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    TsSkinProvider& provider = MakeProvider(bsSizeable);
    PrepareCaption(true);
    provider.CalcItems();
    const int size = TitleIconSizeFor(caption);
    const int centre = caption / 2 + frame / 2;
    EXPECT_TRUE(provider.TitleIconVisible());
    EXPECT_EQ(provider.IconRect(), (TRect{frame + 3, centre - size / 2, frame + 3 + size, centre - size / 2 + size}));
    provider.TitleIcon()->SetWidth(20);
    provider.CalcItems();
    EXPECT_EQ(provider.IconRect().Width(), 20);
    provider.TitleIcon()->SetVisible(false);
    provider.CalcItems();
    EXPECT_EQ(provider.IconRect().Width(), 0);
    EXPECT_EQ(provider.IconRect().Left, frame + 3);

    TsSkinProvider& dialog = MakeProvider(bsDialog);
    EXPECT_FALSE(dialog.TitleIconVisible()) << "only single and sizeable forms show the icon";
    EXPECT_EQ(dialog.TitleIconWidth(), 0);
}

// With a border form the caption items are centred in the skin's
// (maximized) title inside the shadow, lowered by the skin's centre offset
// unless a maximized form has its own title height; the header ends below
// the caption inside the shadow.
TEST_F(CaptionLayout, BorderFormCentreLine) {
    struct TCase {
        const char* name;
        bool maximized;
        int title, maxHeight;
        int centre;
    };
    const int top = 8, offset = 3;
    const TCase cases[] = {
        {"normal", false, 30, 22, top + 30 - 22 + 11 + offset},
        {"normal, one title height", false, 30, 0, top + 30 - 30 + 15 + offset},
        {"maximized", true, 30, 22, top + 30 - 22 + 11 + 2},
        {"maximized, one title height", true, 30, 30, top + 30 - 30 + 15 + offset + 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TsSkinProvider& provider = MakeProvider(bsSizeable);
        AttachBorderForm();
        PrepareCaption(true);
        Manager().FormShadowSize = TRect{6, top, 6, 6};
        Skin().ExTitleHeight = int16_t(c.title);
        Skin().ExMaxHeight = int16_t(c.maxHeight);
        Skin().ExCenterOffs = int16_t(offset);
        Skin().ExBorderWidth = 5;
        if (c.maximized) Maximize();
        ASSERT_EQ(provider.CaptionHeight(true), 30);
        provider.CalcItems();
        EXPECT_EQ(provider.VCenter, c.centre);
        EXPECT_EQ(provider.FHeaderHeight, 30 + top);
        EXPECT_EQ(provider.ButtonClose.Rect.Right, provider.CaptionWidth() - 4 - 6 - 5);
        EXPECT_EQ(provider.ButtonClose.Rect.Top, provider.TitleTopMargin()) << "top-aligned";
    }
}

} // namespace formgeometrytest
