// The modal wizard on a real X server (Qt's xcb platform, no window
// manager): while it shows, the root window has ink inside the three
// buttons at the places the layout computes and the header divider in the
// page's rows 43 and 44; Enter typed through the server then reaches the
// Finish button (Next is disabled), so ShowModal answers 1.

#include <QGuiApplication>

#include "../WizardFixture.h"
#include "XServerAccess.h"
#include "XcbDesktopEnvironment.h"
#include "platform/ui/IdleSteps.h"
#include "platform/win/backend/qt/QtPresenter.h"

namespace {

[[maybe_unused]] testing::Environment* const xcbWizardEnvironment =
    testing::AddGlobalTestEnvironment(new TXcbDesktopEnvironment("controls_xwizard_tests"));

uint32_t RootColor(TColor color) {
    const COLORREF rgb = ColorToRGB(color);
    return uint32_t(GetRValue(rgb)) << 16 | uint32_t(GetGValue(rgb)) << 8 | GetBValue(rgb);
}

class XcWizardX11Test : public XcWizardFormTest {
protected:
    // The control's client rectangle as the root window shows it.
    std::vector<uint32_t> RootPixelsOf(TControl* control, TRect rect) {
        const TPoint topLeft = control->ClientToScreen({rect.Left, rect.Top});
        return XRootPixels(topLeft.X, topLeft.Y, topLeft.X + rect.Width(), topLeft.Y + rect.Height());
    }
};

TEST_F(XcWizardX11Test, TheBarAndDividerShowOnTheRootWindowAndEnterThroughTheServerPressesFinish) {
    BuildConversionWizard();
    using enum TXcWizardButtonKind;
    pgSettings->SetButtonEnabled(bkNext, false);
    pgSettings->SetButtonEnabled(bkFinish, true);
    bool finished = false;
    pgSettings->OnFinishButtonClick = [&](TObject*, bool&) { finished = true; };
    const uint32_t face = RootColor(clBtnFace);
    TIdleSteps steps({
        [&] { form->SetActiveControl(sourceEdit); },
        [&] {
            // The steps run when the loop is idle, so the form is painted; the server has it once in sync.
            QGuiApplication::sync();
            for (TXcWizardButtonKind kind : {bkNext, bkFinish, bkCancel}) {
                TButton* button = ButtonControl(kind);
                ASSERT_EQ(button->Top(), kWizardHeight - 42 + 10);
                const std::vector<uint32_t> pixels = RootPixelsOf(button, button->ClientRect());
                ASSERT_FALSE(pixels.empty());
                EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [&](uint32_t p) { return p != face; }))
                    << "ink in button " << int(kind);
            }
            const int middle = pgSettings->Width() / 2;
            EXPECT_EQ(RootPixelsOf(pgSettings, {middle, 43, middle + 1, 45}),
                      (std::vector<uint32_t>{RootColor(clBtnShadow), RootColor(clBtnHighlight)}));
            XTypeReturn(InstalledQtPresenter()->WindowOf(form->Handle())->winId());
            QGuiApplication::sync();
        },
        // Idle turns in which Qt reads the key from the server.
        [] { QGuiApplication::sync(); },
        [] { QGuiApplication::sync(); },
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(finished);
}

} // namespace
