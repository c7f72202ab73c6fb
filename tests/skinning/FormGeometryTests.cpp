// The frame measurements of skinned forms: the system frame and caption by
// window style and border style, the extended border of the skin behind a
// border form (a stand-in of the border window), the icon size, edge
// snapping and the work area a form is kept in.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/system/SystemMetrics.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormGeometry.h"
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
        TacBorderForm* borderForm = c.withBorderForm ? &border : nullptr;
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



} // namespace formgeometrytest
