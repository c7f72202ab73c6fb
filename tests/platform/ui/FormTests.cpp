/*
 * Drives forms through their properties and then asks the window API for styles, rectangles, icons
 * and opacity, so the form's own record and the state of its window are held against each other.
 * Several tests change the border style midway, because that replaces the window and whatever the
 * old one carried has to be set again on the new one. The placement tests install a two-monitor
 * desktop before showing a form, since the expected positions are worked out from it. The last
 * tests cover MDI frames and documents, including a document shown without a frame.
 */
#include "ControlFixture.h"

#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/WinGeometry.h"
#include "platform/win/User.h"
#include "platform/win/icons/Icons.h"

namespace {

// The desktop as the form tests want it; the one before comes back after.
class FormPlacementTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // Starts from the current metrics and replaces the monitors alone, so the other values
        // stay as they were.
        TDesktopMetrics desktop = DesktopMetrics();
        // A panel on the left of the primary monitor: its work area starts at x = 40.
        desktop.Monitors = {{RECT{0, 0, 1280, 800}, RECT{40, 0, 1280, 770}, true, {}},
                            {RECT{1280, 0, 2560, 1024}, RECT{1280, 0, 2560, 1024}, false, {}}};
        SetDesktopMetrics(desktop);
    }
    // Asks the window for its screen rectangle instead of the form for its bounds, so a form that
    // merely records a position without moving its window fails.
    TRect WindowRect(TForm* form) {
        RECT r;
        GetWindowRect(form->Handle(), &r);
        return ToTRect(r);
    }

    // A member, so it is constructed before SetUp installs the test's monitors and destroyed after
    // the test body has run.
    TDesktopMetricsScope desktopScope_;
};

TEST_F(FormTest, BorderStylesAndIconsBecomeTheWindowsStyles) {
    struct TCase {
        TFormBorderStyle border;
        DWORD present, absent, exPresent;
    };
    // Each row names the bits that must be set, those that must be clear, and the extended bits
    // that must be set. A bit in neither style list is left open, as WS_MINIMIZEBOX is for
    // bsToolWindow, and a zero in the last column checks nothing.
    const TCase cases[] = {
        {bsSizeable, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_POPUP, 0},
        {bsSingle, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_THICKFRAME | WS_MAXIMIZEBOX, 0},
        {bsDialog, WS_CAPTION | WS_SYSMENU, WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_EX_DLGMODALFRAME},
        {bsToolWindow, WS_CAPTION | WS_SYSMENU, WS_THICKFRAME | WS_MAXIMIZEBOX, WS_EX_TOOLWINDOW},
        {bsSizeToolWin, WS_CAPTION | WS_THICKFRAME, WS_MAXIMIZEBOX, WS_EX_TOOLWINDOW},
        {bsNone, WS_POPUP, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.border)));
        TForm* form = Application().CreateForm<TForm>();
        form->SetBorderStyle(c.border);
        form->Show();
        const DWORD style = DWORD(GetWindowLongW(form->Handle(), GWL_STYLE));
        const DWORD exStyle = DWORD(GetWindowLongW(form->Handle(), GWL_EXSTYLE));
        // Compared with the whole mask, not with zero: WS_CAPTION is itself two bits, and a window
        // with just one of them has no caption.
        EXPECT_EQ(style & c.present, c.present);
        EXPECT_EQ(style & c.absent, 0u);
        EXPECT_EQ(exStyle & c.exPresent, c.exPresent);
        delete form;
    }
}

TEST_F(FormTest, BorderIconsAndStayOnTopChangeOnTheLivingWindow) {
    TForm* form = ShownForm({10, 10, 300, 200});
    HWND window = form->Handle();
    form->SetBorderIcons({biSystemMenu});
    EXPECT_EQ(form->Handle(), window) << "no new window for new icons";
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    // The icons are changed by rewriting the style of a shown window, and the rewrite must not
    // lose the visible bit.
    EXPECT_NE(GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE, 0);
    form->SetFormStyle(fsStayOnTop);
    EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    form->SetFormStyle(fsNormal);
    EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    // A new border style needs a new window; the form keeps its bounds and caption.
    form->SetCaption(u"转换");
    form->SetBorderStyle(bsDialog);
    EXPECT_NE(GetWindowLongW(form->Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
    EXPECT_EQ(form->Caption(), String(u"转换"));
    EXPECT_EQ(form->BoundsRect(), (TRect{10, 10, 300, 200}));
}

TEST_F(FormPlacementTest, CentredFormsLandOnTheWorkAreaOrOverTheirForm) {
    // This form is both the main form and the owner of each form below, which is why
    // poMainFormCenter and poOwnerFormCenter expect the same rectangle.
    TForm* main = ShownForm({300, 200, 900, 600});
    struct TCase {
        TPosition position;
        TRect expected;
    };
    // For a 300 x 200 form, the screen case gives left 40 + (1240 - 300) / 2 = 510 and top (770 -
    // 200) / 2 = 285. The main form's centre is (600, 400), so centring on it gives 600 - 150 =
    // 450 and 400 - 100 = 300. poDesigned keeps the 5, 6 set below.
    const TCase cases[] = {
        // The primary work area is 40..1280 x 0..770.
        {poScreenCenter, {510, 285, 810, 485}},
        {poMainFormCenter, {450, 300, 750, 500}},
        {poOwnerFormCenter, {450, 300, 750, 500}},
        {poDesigned, {5, 6, 305, 206}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.position)));
        auto* form = new TForm(main);
        form->SetPosition(c.position);
        form->SetBounds(5, 6, 300, 200);
        form->Show();
        PumpMessages();
        EXPECT_EQ(WindowRect(form), c.expected);
        delete form;
    }
}

TEST_F(FormPlacementTest, ACentredFormStaysInsideTheWorkArea) {
    // The main form hangs over the left edge: the dialog centred on it is pulled in.
    TForm* main = ShownForm({-200, 100, 200, 400});
    auto* form = new TForm(main);
    form->SetPosition(poMainFormCenter);
    form->SetBounds(0, 0, 300, 200);
    form->Show();
    PumpMessages();
    // The main form's centre is (0, 250), which would put the dialog at x = -150, y = 150. Its
    // left edge moves to the work area's 40, not to the monitor's 0; the top already fits and
    // stays.
    EXPECT_EQ(WindowRect(form), (TRect{40, 150, 340, 350}));
}

TEST_F(FormTest, AFrameHoldsControlsAndFollowsItsParentsFontAndColour) {
    TForm* form = ShownForm({0, 0, 400, 300});
    form->SetColor(clWindow);
    form->Font()->SetSize(12);
    auto* frame = new TFrame(form);
    frame->SetAlign(alTop);
    frame->SetHeight(120);
    frame->SetParent(form);
    auto* child = new TTestPanel(form);
    child->SetAlign(alClient);
    child->SetParent(frame);
    PumpMessages();
    EXPECT_TRUE(frame->ControlStyle().Contains(csAcceptsControls));
    EXPECT_EQ(frame->BoundsRect(), (TRect{0, 0, 400, 120}));
    // The child's bounds are relative to the frame it fills, so they equal the frame's own, which
    // starts at the form's corner.
    EXPECT_EQ(child->BoundsRect(), (TRect{0, 0, 400, 120}));
    EXPECT_EQ(frame->Color(), clWindow);
    EXPECT_EQ(child->Font()->Size(), 12);
    // The child sits two levels down, so a later change of the form's font has to pass through the
    // frame to reach it.
    form->Font()->SetSize(10);
    EXPECT_EQ(child->Font()->Size(), 10);
    EXPECT_TRUE(IsChild(form->Handle(), child->Handle()));
}

TEST_F(FormTest, WindowStateFollowsTheWindowAndReachesIt) {
    TForm* form = ShownForm({20, 20, 300, 200});
    form->SetWindowState(wsMaximized);
    EXPECT_TRUE(IsZoomed(form->Handle()));
    EXPECT_EQ(form->WindowState(), wsMaximized);
    // Goes round the form, so WindowState has to learn of the change from the window.
    ShowWindow(form->Handle(), SW_MINIMIZE);
    EXPECT_EQ(form->WindowState(), wsMinimized);
    // A window minimized while maximized is normally restored to maximized, so both states are
    // checked to be gone.
    form->SetWindowState(wsNormal);
    EXPECT_FALSE(IsIconic(form->Handle()));
    EXPECT_FALSE(IsZoomed(form->Handle()));
}

TEST_F(FormTest, TheFormsIconIsItsWindowsIconAlsoAfterANewWindow) {
    TForm* form = ShownForm({10, 10, 300, 200});
    EXPECT_EQ(SendMessageW(form->Handle(), WM_GETICON, ICON_BIG, 0), 0);
    // LoadIconW with a null instance returns a shared system icon that must not be destroyed; the
    // copy gives the form a handle of its own.
    form->Icon()->SetHandle(CopyIcon(LoadIconW(nullptr, IDI_INFORMATION)));
    const LRESULT icon = SendMessageW(form->Handle(), WM_GETICON, ICON_BIG, 0);
    EXPECT_EQ(icon, LRESULT(form->Icon()->Handle()));
    EXPECT_EQ(SendMessageW(form->Handle(), WM_GETICON, ICON_SMALL, 0), icon);
    form->SetBorderStyle(bsDialog); // a new window
    EXPECT_EQ(SendMessageW(form->Handle(), WM_GETICON, ICON_BIG, 0), icon);
    form->Icon()->SetHandle(nullptr);
    EXPECT_EQ(SendMessageW(form->Handle(), WM_GETICON, ICON_BIG, 0), 0);
}

TEST_F(FormTest, AlphaBlendLayersTheWindowWithItsOpacityAlsoAfterANewWindow) {
    TForm* form = Application().CreateForm<TForm>();
    EXPECT_FALSE(form->AlphaBlend());
    EXPECT_EQ(form->AlphaBlendValue(), 255);
    // Both properties must be found by name and still hold their declared defaults, false and 255.
    for (const char* name : {"AlphaBlend", "AlphaBlendValue"}) {
        SCOPED_TRACE(name);
        const TPropInfo* info = GetPropInfo(form, name);
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(IsDefaultOrdValue(form, info));
    }
    // Set before the window exists.
    form->SetAlphaBlendValue(128);
    form->SetAlphaBlend(true);
    EXPECT_FALSE(IsDefaultOrdValue(form, GetPropInfo(form, "AlphaBlendValue")));
    form->SetBoundsRect({10, 10, 300, 200});
    form->Show();
    // Gives the alpha in 0..255, -1 for a window that is not layered, and -2 for a layered one
    // whose attributes can't be read or use anything but alpha. The handle is fetched on each
    // call, so the answer follows the form to a new window.
    const auto opacity = [&]() -> int {
        const HWND window = form->Handle();
        BYTE alpha = 0;
        DWORD flags = 0;
        if (!(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED)) return -1;
        if (!GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) || flags != LWA_ALPHA) return -2;
        return alpha;
    };
    EXPECT_EQ(opacity(), 128);
    form->SetAlphaBlendValue(200); // on the living window
    EXPECT_EQ(opacity(), 200);
    form->SetBorderStyle(bsDialog); // a new window
    EXPECT_EQ(opacity(), 200);
    form->SetAlphaBlend(false);
    EXPECT_EQ(opacity(), -1);
    form->SetAlphaBlendValue(90); // kept for later, the window stays opaque
    EXPECT_EQ(opacity(), -1);
    form->SetAlphaBlend(true);
    EXPECT_EQ(opacity(), 90);

    // A form that never blends leaves a layered window someone else made alone.
    TForm* plain = ShownForm({10, 10, 100, 100});
    SetWindowLongW(plain->Handle(), GWL_EXSTYLE, GetWindowLongW(plain->Handle(), GWL_EXSTYLE) | WS_EX_LAYERED);
    plain->SetAlphaBlendValue(10);
    EXPECT_NE(GetWindowLongW(plain->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    // The call fails until someone sets the attributes of a layered window, so failure here shows
    // that the form stored 10 without applying it.
    EXPECT_FALSE(GetLayeredWindowAttributes(plain->Handle(), nullptr, nullptr, nullptr));
}

TEST_F(FormTest, AnMdiFormHoldsAClientWindowWhoseChildrenAreTheDocumentForms) {
    TForm* frame = Application().CreateForm<TForm>();
    frame->SetFormStyle(fsMDIForm);
    frame->SetBoundsRect({0, 0, 400, 300});
    frame->Show();
    const HWND client = frame->ClientHandle();
    ASSERT_NE(client, nullptr);
    WCHAR name[128]{};
    // The length of the class name, without its terminating null.
    EXPECT_EQ(GetClassNameW(client, name, 128), 9);
    EXPECT_EQ(String(name), String(u"MDICLIENT"));
    EXPECT_EQ(GetParent(client), frame->Handle());
    EXPECT_TRUE(IsWindowVisible(client));
    // Brings the client window's screen rectangle into the frame's client coordinates, mapping the
    // RECT as its two corner points, so the two rectangles can be compared directly.
    const auto clientFills = [&] {
        RECT formClient, r;
        GetClientRect(frame->Handle(), &formClient);
        GetWindowRect(client, &r);
        MapWindowPoints(nullptr, frame->Handle(), reinterpret_cast<POINT*>(&r), 2);
        return r == formClient;
    };
    EXPECT_TRUE(clientFills());
    frame->SetBounds(0, 0, 500, 350);
    EXPECT_TRUE(clientFills());

    TForm* document = Application().CreateForm<TForm>();
    document->SetFormStyle(fsMDIChild);
    document->SetBoundsRect({10, 20, 210, 170});
    document->Show();
    const HWND window = document->Handle();
    EXPECT_EQ(GetParent(window), client);
    EXPECT_EQ(GetAncestor(window, GA_ROOT), frame->Handle());
    EXPECT_NE(GetWindowLongW(window, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & WS_POPUP, 0);
    EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_MDICHILD, 0);
    EXPECT_EQ(document->BoundsRect(), (TRect{10, 20, 210, 170})); // in the client window
    EXPECT_EQ(document->ClientHandle(), nullptr);

    // A new window for the frame: the document follows into its new client window.
    frame->SetBorderStyle(bsSingle);
    ASSERT_NE(frame->ClientHandle(), nullptr);
    EXPECT_FALSE(IsWindow(client));
    ASSERT_TRUE(document->HandleAllocated()) << "a shown document gets its window back";
    EXPECT_EQ(GetParent(document->Handle()), frame->ClientHandle());
    EXPECT_TRUE(IsWindowVisible(document->Handle()));

    // Leaving the style: the client window goes, and so does a document's parent.
    TForm* plain = Application().CreateForm<TForm>();
    plain->Show();
    EXPECT_EQ(plain->ClientHandle(), nullptr);
    // The style changes on a form already shown, so the client window has to appear and go without
    // another Show.
    plain->SetFormStyle(fsMDIForm);
    EXPECT_NE(plain->ClientHandle(), nullptr);
    plain->SetFormStyle(fsNormal);
    EXPECT_EQ(plain->ClientHandle(), nullptr);
    document->SetFormStyle(fsNormal);
    EXPECT_EQ(GetParent(document->Handle()), nullptr);
    EXPECT_EQ(GetWindowLongW(document->Handle(), GWL_STYLE) & WS_CHILD, 0);
}

TEST_F(FormTest, ADocumentFormNeedsAnMdiMainForm) {
    TForm* main = ShownForm({0, 0, 200, 100});
    // Settles the precondition: the main form exists but is not an MDI form, so there is no client
    // window to hold the document.
    ASSERT_EQ(Application().MainForm(), main);
    TForm* document = Application().CreateForm<TForm>();
    document->SetFormStyle(fsMDIChild);
    try {
        document->Show();
        // Reached when Show returns normally, which would otherwise let the test pass without the
        // exception.
        ADD_FAILURE() << "shown without a frame";
    } catch (const EInvalidOperation& error) {
        EXPECT_EQ(String(error.Message()), String(u"Cannot create form. No MDI forms are currently active"));
    }
    // The refused Show must not leave a half-made window behind.
    EXPECT_FALSE(document->HandleAllocated());
}

} // namespace
