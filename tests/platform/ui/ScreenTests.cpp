/*
 * Tests the screen and mouse objects on a desktop whose monitors, pointer position and drag
 * distance the tests set themselves. ScreenTest registers a window class whose procedure reports
 * to the running fixture through a static pointer, so the cursor tests can see what the window was
 * asked. ScreenMonitors adds a fixed layout of two monitors, in place before its TScreen is made.
 * ScreenForms needs no windows: it counts change events while placeholder addresses stand for
 * forms and controls. The alignment test at the end uses a bare TScreen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DibFixture.h"
#include "GeometryPrinters.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/WinGeometry.h"
#include "platform/win/User.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/text/Text.h"

namespace {

// Screen tests on the window system: a manual clock, a window class showing
// the I-beam whose procedure records WM_SETCURSOR (and can answer WM_NCHITTEST
// with a fixed code), the desktop given back as it was, and a check that no
// drawing object is left behind.
class ScreenTest : public GdiObjectsTest {
protected:
    static constexpr const char16_t* kClass = u"ScreenTestWindow";

    void SetUp() override {
        GdiObjectsTest::SetUp();
        clock_ = std::make_unique<TManualClock>(1'000'000);
        // Set before any window exists, so that the procedure can already reach the fixture when
        // the first message arrives.
        current_ = this;
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &Proc;
        // The I-beam differs from the screen's default arrow, so a test can tell whether the
        // window or the screen chose the cursor.
        wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
        wc.lpszClassName = kClass;
        ASSERT_NE(RegisterClassExW(&wc), 0);
    }
    // The order matters. Windows go before their class, which cannot be unregistered while one
    // exists, and the queue is drained while the clock and `current_` are still in place. The base
    // runs last, so it sees the state after everything here is released. A window that a test
    // already destroyed only makes DestroyWindow fail.
    void TearDown() override {
        for (HWND hwnd : windows_) DestroyWindow(hwnd);
        RunUntilIdle();
        SetCapture(nullptr);
        UnregisterClassW(kClass, nullptr);
        current_ = nullptr;
        clock_.reset();
        GdiObjectsTest::TearDown();
    }

    // Takes edges and hands CreateWindowExW a size, so {100, 100, 300, 300} becomes a 200 x 200
    // window. The handle is recorded for TearDown, so tests need not destroy it.
    HWND CreatePopup(RECT r, DWORD style = WS_POPUP | WS_VISIBLE) {
        const HWND hwnd = CreateWindowExW(0, kClass, u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                          nullptr, nullptr, nullptr, nullptr);
        windows_.push_back(hwnd);
        return hwnd;
    }
    void MovePointer(POINT pt) {
        DesktopMouseMove(pt);
        // Lets the window handle the move, and with it the choice of cursor, before the caller
        // looks at the result.
        RunUntilIdle();
    }

    int hitCode = 0; // what the windows answer to WM_NCHITTEST; 0: the default
    std::vector<LPARAM> setCursorRequests;

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // One code serves every window of the class. As 0 means the default answer, HTNOWHERE,
        // which is also 0, cannot be forced this way.
        if (current_ && message == WM_NCHITTEST && current_->hitCode) return current_->hitCode;
        // Only recorded, not answered: DefWindowProcW still handles the request and sets the class
        // cursor or the frame's arrow.
        if (current_ && message == WM_SETCURSOR) current_->setCursorRequests.push_back(lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    // A window procedure gets no fixture argument, hence the static pointer. It is null outside a
    // test, and messages then get the default handling.
    static inline ScreenTest* current_ = nullptr;
    std::unique_ptr<TManualClock> clock_;
    // Ends with the fixture object, after TearDown has run, so the layouts set by tests last until
    // then.
    TDesktopMetricsScope desktopScope_;
    std::vector<HWND> windows_;
};

// With a null instance LoadCursorW answers the shared system cursor, the same handle on each call,
// which is why the tests can compare handles.
HCURSOR Standard(LPCWSTR name) { return LoadCursorW(nullptr, name); }

// A cursor of our own (not shared): 16 x 16, all transparent.
HCURSOR MakeCursor() {
    // Without a color bitmap the mask holds two halves one above the other, so a cursor 16 rows
    // high needs 32 rows.
    const HBITMAP mask = CreateBitmap(16, 32, 1, 1, nullptr);
    ICONINFO info{FALSE, 0, 0, mask, nullptr};
    const HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copy of the bitmap. Without this delete the mask would be
    // left behind as a drawing object.
    DeleteObject(ToGdiObject(mask));
    return reinterpret_cast<HCURSOR>(icon);
}

// Copying fails for a destroyed handle, so the copy serves as a probe and is freed at once.
bool Alive(HCURSOR cursor) {
    const HICON copy = CopyIcon(reinterpret_cast<HICON>(cursor));
    if (copy) DestroyIcon(copy);
    return copy != nullptr;
}

// --- Cursors -----------------------------------------------------------------------

TEST_F(ScreenTest, EachBuiltInCursorNumberAnswersItsStandardCursor) {
    struct TCase {
        TCursor cursor;
        LPCWSTR shape; // null: no cursor
    } const cases[] = {{crDefault, IDC_ARROW},     {crNone, nullptr},          {crArrow, IDC_ARROW},
                       {crCross, IDC_CROSS},       {crIBeam, IDC_IBEAM},       {crSize, IDC_SIZEALL},
                       {crSizeNESW, IDC_SIZENESW}, {crSizeNS, IDC_SIZENS},     {crSizeNWSE, IDC_SIZENWSE},
                       {crSizeWE, IDC_SIZEWE},     {crUpArrow, IDC_UPARROW},   {crHourGlass, IDC_WAIT},
                       {crDrag, IDC_ARROW},        {crNoDrop, IDC_NO},         {crHSplit, IDC_SIZEWE},
                       {crVSplit, IDC_SIZENS},     {crMultiDrag, IDC_ARROW},   {crSQLWait, IDC_WAIT},
                       {crNo, IDC_NO},             {crAppStart, IDC_APPSTARTING}, {crHelp, IDC_HELP},
                       {crHandPoint, IDC_HAND},    {crSizeAll, IDC_SIZEALL}};
    TScreen screen;
    for (const TCase& c : cases) {
        const HCURSOR expected = c.shape ? Standard(c.shape) : nullptr;
        EXPECT_EQ(screen.Cursors(c.cursor), expected) << "cursor " << c.cursor;
        // crDefault is left out because setting it hands the choice to the window under the
        // pointer instead of showing its own arrow. crNone has no shape to compare.
        if (!c.shape || c.cursor == crDefault) continue;
        screen.SetCursor(c.cursor);
        EXPECT_EQ(GetCursor(), expected) << "shown for cursor " << c.cursor;
        EXPECT_EQ(screen.Cursor(), c.cursor);
    }
    EXPECT_EQ(crSize, crSizeAll);
}

TEST_F(ScreenTest, NumbersWithoutACursorAnswerTheDefaultCursorAndProgramsAddTheirOwn) {
    TScreen screen;
    // Neither 62 nor -5 has an entry yet, so both fall back to the cursor held under crDefault.
    EXPECT_EQ(screen.Cursors(62), Standard(IDC_ARROW));
    EXPECT_EQ(screen.Cursors(-5), Standard(IDC_ARROW));

    screen.SetCursors(62, screen.Cursors(crHandPoint));
    screen.SetCursors(368, screen.Cursors(crMultiDrag));
    EXPECT_EQ(screen.Cursors(62), Standard(IDC_HAND));
    screen.SetCursor(62);
    EXPECT_EQ(GetCursor(), Standard(IDC_HAND));

    // Replacing the crDefault entry changes the fallback itself: 63, which has no entry, now
    // answers the cross. crNone stays null, because its null is a real answer and not a missing
    // entry. Setting null under crDefault brings the arrow back.
    screen.SetCursors(crDefault, Standard(IDC_CROSS));
    EXPECT_EQ(screen.Cursors(63), Standard(IDC_CROSS));
    EXPECT_EQ(screen.Cursors(crNone), nullptr);
    screen.SetCursors(crDefault, nullptr);
    EXPECT_EQ(screen.Cursors(63), Standard(IDC_ARROW));
}

TEST_F(ScreenTest, TheScreenDestroysACursorOnceNoNumberHoldsIt) {
    const HCURSOR shared = MakeCursor();
    const HCURSOR kept = MakeCursor();
    {
        TScreen screen;
        screen.SetCursors(370, shared);
        screen.SetCursors(371, shared);
        screen.SetCursors(400, kept);
        // Two numbers hold `kept` until the screen ends, so the screen has to free it once and not
        // once per number.
        screen.SetCursors(401, kept);
        // `shared` is held by 370 and 371. Replacing 370 leaves one holder; replacing 371 below
        // leaves none, and only then is the cursor destroyed.
        screen.SetCursors(370, Standard(IDC_ARROW));
        EXPECT_TRUE(Alive(shared)) << "371 still holds it";
        screen.SetCursor(371);
        ASSERT_EQ(GetCursor(), shared);
        // The cursor being replaced is the one on show, so the screen must also put the new shape
        // up instead of leaving a destroyed handle in place.
        screen.SetCursors(371, Standard(IDC_HAND));
        EXPECT_FALSE(Alive(shared));
        EXPECT_EQ(GetCursor(), Standard(IDC_HAND)) << "the screen cursor shows its new shape";
        EXPECT_TRUE(Alive(kept));
    }
    EXPECT_FALSE(Alive(kept)) << "freed once with the screen";
}

TEST_F(ScreenTest, AScreenCursorShowsAtOnceAndBackAtDefaultTheWindowUnderThePointerChooses) {
    const HWND w = CreatePopup({100, 100, 300, 300});
    MovePointer({150, 150});
    ASSERT_EQ(GetCursor(), Standard(IDC_IBEAM));
    TScreen screen;
    // Moving the pointer has already made the window choose a cursor, so those requests are
    // dropped before counting.
    setCursorRequests.clear();

    screen.SetCursor(crHourGlass);
    EXPECT_EQ(GetCursor(), Standard(IDC_WAIT));
    EXPECT_EQ(DesktopCursor(), Standard(IDC_WAIT));
    // A screen cursor is put up directly, without asking the window under the pointer.
    EXPECT_TRUE(setCursorRequests.empty());
    screen.SetCursor(crNone);
    EXPECT_EQ(GetCursor(), nullptr);

    screen.SetCursor(crDefault);
    EXPECT_EQ(GetCursor(), Standard(IDC_IBEAM));
    // The low word is the hit code the window gave and the high word the mouse message, as for a
    // real pointer move. The window's default handling then sets the I-beam.
    EXPECT_EQ(setCursorRequests, (std::vector<LPARAM>{MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)}));
    screen.SetCursor(crDefault);
    EXPECT_EQ(setCursorRequests.size(), 1u) << "no change, no request";

    // Over the frame the window says what lies there, and the frame shows the arrow.
    hitCode = HTCAPTION;
    // The hourglass in between is needed: the cursor is already crDefault, and setting it again
    // would send no request.
    screen.SetCursor(crHourGlass);
    screen.SetCursor(crDefault);
    EXPECT_EQ(GetCursor(), Standard(IDC_ARROW));
    EXPECT_EQ(setCursorRequests.back(), MAKELPARAM(HTCAPTION, WM_MOUSEMOVE));

    // Over no window of ours the cursor stays as it is.
    hitCode = 0;
    // The pointer is now over no window of the test, so returning to crDefault has nobody to ask
    // and the hourglass remains.
    DestroyWindow(w);
    screen.SetCursor(crHourGlass);
    screen.SetCursor(crDefault);
    EXPECT_EQ(GetCursor(), Standard(IDC_WAIT));
}

// --- Monitors and sizes -------------------------------------------------------------

// A primary 1920 x 1080 monitor with a 40-pixel panel at its bottom, and a
// second one left of it and higher up (negative origin) with a panel at its
// top. The second comes first in the desktop's list.
class ScreenMonitors : public ScreenTest {
protected:
    // Right and bottom edges are exclusive, so the monitors touch at x = 0: column -1 is on the
    // second and column 0 on the primary. The second measures 1280 x 1024, as 824 + 200 = 1024.
    static constexpr RECT kPrimary{0, 0, 1920, 1080};
    static constexpr RECT kPrimaryWork{0, 0, 1920, 1040};
    static constexpr RECT kSecond{-1280, -200, 0, 824};
    static constexpr RECT kSecondWork{-1280, -170, 0, 824};

    void SetUp() override {
        ScreenTest::SetUp();
        TDesktopMetrics desktop;
        desktop.Monitors = {TMonitorLayout{kSecond, kSecondWork, false, u"\\\\.\\DISPLAY2"},
                            TMonitorLayout{kPrimary, kPrimaryWork, true, u"\\\\.\\DISPLAY1"}};
        SetDesktopMetrics(desktop);
        // Made after the layout is set. The second monitor has index 0 here, so code that takes
        // the first entry for the primary fails.
        screen = std::make_unique<TScreen>();
        ASSERT_EQ(screen->MonitorCount(), 2);
        second = screen->Monitors(0);
        primary = screen->Monitors(1);
    }
    void TearDown() override {
        // The screen goes before the base's TearDown, so whatever it holds is released before the
        // fixture's closing checks.
        screen.reset();
        ScreenTest::TearDown();
    }

    std::unique_ptr<TScreen> screen;
    TMonitor* primary = nullptr;
    TMonitor* second = nullptr;
};

TEST_F(ScreenMonitors, EachMonitorAnswersItsBoundsWorkAreaAndWhetherItIsPrimary) {
    struct TCase {
        TMonitor* monitor;
        int num;
        RECT bounds, work;
        bool primary;
    } const cases[] = {{second, 0, kSecond, kSecondWork, false}, {primary, 1, kPrimary, kPrimaryWork, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.num);
        EXPECT_EQ(c.monitor->MonitorNum(), c.num);
        // The top left corner lies inside its own monitor, and MONITOR_DEFAULTTONULL keeps a miss
        // from being answered with a neighbor.
        EXPECT_EQ(c.monitor->Handle(), MonitorFromPoint(POINT{c.bounds.left, c.bounds.top}, MONITOR_DEFAULTTONULL));
        EXPECT_EQ(c.monitor->BoundsRect(), ToTRect(c.bounds));
        EXPECT_EQ(c.monitor->WorkareaRect(), ToTRect(c.work));
        EXPECT_EQ(c.monitor->Left(), c.bounds.left);
        EXPECT_EQ(c.monitor->Top(), c.bounds.top);
        EXPECT_EQ(c.monitor->Width(), c.bounds.right - c.bounds.left);
        EXPECT_EQ(c.monitor->Height(), c.bounds.bottom - c.bounds.top);
        EXPECT_EQ(c.monitor->Primary(), c.primary);
    }
    // Two monitors make 0 and 1 the valid indexes, so these are the first values past each end.
    EXPECT_THROW(screen->Monitors(2), EListError);
    EXPECT_THROW(screen->Monitors(-1), EListError);
}

TEST_F(ScreenMonitors, ScreenDesktopAndWorkAreaSizes) {
    // Width and Height cover the primary monitor only; the desktop values below span both.
    EXPECT_EQ(screen->Width(), 1920);
    EXPECT_EQ(screen->Height(), 1080);
    EXPECT_EQ(screen->DesktopRect(), (TRect{-1280, -200, 1920, 1080}));
    // TRect only carries four values here; the last two are sizes, not edges: 1920 + 1280 = 3200
    // and 1080 + 200 = 1280.
    EXPECT_EQ((TRect{screen->DesktopLeft(), screen->DesktopTop(), screen->DesktopWidth(), screen->DesktopHeight()}),
              (TRect{-1280, -200, 3200, 1280}));
    EXPECT_EQ(screen->WorkAreaRect(), ToTRect(kPrimaryWork));
    EXPECT_EQ(
        (TRect{screen->WorkAreaLeft(), screen->WorkAreaTop(), screen->WorkAreaWidth(), screen->WorkAreaHeight()}),
        (TRect{0, 0, 1920, 1040}));
    EXPECT_EQ(screen->PixelsPerInch(), 96);
}

TEST_F(ScreenMonitors, PointsRectanglesAndWindowsFindTheirMonitorOrTheDefaultAsked) {
    // Below the second monitor and left of the primary: nearer the second.
    const TPoint gap{-500, 900};
    // The gap point is about 76 pixels below the second monitor but 500 left of the primary. This
    // rectangle ends 1620 pixels left of the second and 2900 left of the primary, so the second is
    // nearest for both.
    const TRect farLeft{-3000, 0, -2900, 100};
    // Mostly on the primary.
    const TRect across{-100, 0, 300, 100};
    const HWND onSecond = CreatePopup({-600, -100, -400, 100});
    // Covers 100 x 100 pixels of the second monitor and 300 x 100 of the primary; the larger share
    // decides.
    const HWND acrossWindow = CreatePopup({-100, 500, 300, 600});
    const HWND offScreen = CreatePopup({-3000, 0, -2900, 100});
    struct TCase {
        const char* name;
        TMonitorDefaultTo fallback;
        TMonitor* point;
        TMonitor* rect;
        TMonitor* window;
    } const cases[] = {{"nearest", mdNearest, second, second, second},
                       {"null", mdNull, nullptr, nullptr, nullptr},
                       {"primary", mdPrimary, primary, primary, primary}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(screen->MonitorFromPoint(gap, c.fallback), c.point);
        EXPECT_EQ(screen->MonitorFromRect(farLeft, c.fallback), c.rect);
        EXPECT_EQ(screen->MonitorFromWindow(offScreen, c.fallback), c.window);
        // From here on everything touches a monitor, so the answer must be the same in each round
        // whatever the fallback. The two points are corner pixels: top right of the second monitor
        // and bottom left of the primary.
        EXPECT_EQ(screen->MonitorFromPoint({-1, -200}, c.fallback), second);
        EXPECT_EQ(screen->MonitorFromPoint({0, 1079}, c.fallback), primary);
        EXPECT_EQ(screen->MonitorFromRect(across, c.fallback), primary);
        EXPECT_EQ(screen->MonitorFromWindow(onSecond, c.fallback), second);
        EXPECT_EQ(screen->MonitorFromWindow(acrossWindow, c.fallback), primary);
    }
}

TEST_F(ScreenMonitors, TheMonitorsFollowTheDesktop) {
    TDesktopMetrics desktop;
    desktop.Monitors = {TMonitorLayout{kSecond, kSecondWork, false, u"\\\\.\\DISPLAY2"},
                        TMonitorLayout{kPrimary, kPrimaryWork, true, u"\\\\.\\DISPLAY1"},
                        TMonitorLayout{{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}, false, u"\\\\.\\DISPLAY3"}};
    // The screen already exists, so it has to pick up the new layout without being made again.
    SetDesktopMetrics(desktop);
    ASSERT_EQ(screen->MonitorCount(), 3);
    EXPECT_EQ(screen->Monitors(0), second) << "a monitor the desktop keeps keeps its object";
    EXPECT_EQ(screen->Monitors(1), primary);
    EXPECT_EQ(screen->Monitors(2)->BoundsRect(), (TRect{1920, 0, 3200, 1024}));
    EXPECT_EQ(screen->MonitorFromPoint({2000, 10}, mdNull), screen->Monitors(2));
    // The third monitor moves the right edge from 1920 to 3200. The bottom stays 1080, since the
    // new one ends at 1024.
    EXPECT_EQ(screen->DesktopRect(), (TRect{-1280, -200, 3200, 1080}));

    desktop.Monitors = {TMonitorLayout{{0, 0, 1280, 1024}, {0, 0, 1280, 1000}, true, u"\\\\.\\DISPLAY1"}};
    SetDesktopMetrics(desktop);
    ASSERT_EQ(screen->MonitorCount(), 1);
    // Read anew from the list: from here on the test uses neither `second` nor the earlier
    // `primary` pointer. The number is now 0 instead of 1, so it follows the place in the list.
    TMonitor* only = screen->Monitors(0);
    EXPECT_EQ(only->BoundsRect(), (TRect{0, 0, 1280, 1024}));
    EXPECT_TRUE(only->Primary());
    EXPECT_EQ(only->MonitorNum(), 0);
    EXPECT_EQ(screen->MonitorFromPoint({-500, 900}, mdNearest), only);
    EXPECT_EQ(screen->Width(), 1280);
    EXPECT_EQ(screen->WorkAreaRect(), (TRect{0, 0, 1280, 1000}));
}

// --- Fonts --------------------------------------------------------------------------

TEST_F(ScreenTest, HintIconAndMenuFontsAreTheSystemsOwn) {
    NONCLIENTMETRICSW metrics{};
    // The call reads the structure's size from this field, so it must be set beforehand.
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    LOGFONTW iconTitle{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0));
    TScreen screen;
    struct TCase {
        const char* name;
        TFont* font;
        const LOGFONTW& system;
    } const cases[] = {{"hint", screen.HintFont(), metrics.lfStatusFont},
                       {"icon", screen.IconFont(), iconTitle},
                       {"menu", screen.MenuFont(), metrics.lfMenuFont}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.font->Name(), String(c.system.lfFaceName));
        EXPECT_EQ(c.font->Height(), c.system.lfHeight);
        // The system gives a numeric weight and the font only a bold flag; semibold and heavier
        // count as bold.
        EXPECT_EQ(c.font->Style().Contains(fsBold), c.system.lfWeight >= FW_SEMIBOLD);
    }
    EXPECT_EQ(screen.HintFont()->Color(), clInfoText);
    EXPECT_EQ(screen.MenuFont()->Color(), clWindowText);
}

// --- Forms --------------------------------------------------------------------------

// No form class exists here: forms are stand-in addresses the screen never uses.
class ScreenForms : public ::testing::Test {
protected:
    void SetUp() override {
        screen.OnActiveFormChange = [this](TObject* sender) {
            EXPECT_EQ(sender, &screen);
            ++formChanges;
        };
        screen.OnActiveControlChange = [this](TObject* sender) {
            EXPECT_EQ(sender, &screen);
            ++controlChanges;
        };
    }
    // Indexes 0 to 9 serve forms, and Control starts at slot 10, so a form and a control cannot
    // share an address. The results are only compared and must not be dereferenced.
    static TCustomForm* Form(int n) { return reinterpret_cast<TCustomForm*>(&slots_[n]); }
    static TWinControl* Control(int n) { return reinterpret_cast<TWinControl*>(&slots_[10 + n]); }

    TScreen screen;
    int formChanges = 0;
    int controlChanges = 0;

private:
    static inline int slots_[20];
};

TEST_F(ScreenForms, FormsListInTheOrderTheyCameAndLeaveWhenRemoved) {
    EXPECT_EQ(screen.FormCount(), 0);
    // Form 1 is added twice but listed once, which is why the count is 3 and the order 0, 1, 2.
    for (int n : {0, 1, 2, 1}) screen.AddForm(Form(n));
    ASSERT_EQ(screen.FormCount(), 3);
    ASSERT_EQ(screen.CustomFormCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(screen.Forms(i), Form(i));
        EXPECT_EQ(screen.CustomForms(i), Form(i));
    }
    EXPECT_THROW(screen.Forms(3), EListError);

    screen.RemoveForm(Form(1));
    // Form 7 was not added, so removing it changes nothing. Taking out form 1 moved form 2 from
    // index 2 to index 1.
    screen.RemoveForm(Form(7));
    ASSERT_EQ(screen.FormCount(), 2);
    EXPECT_EQ(screen.Forms(1), Form(2));
    // No form was made active, and adding or removing alone raises no event.
    EXPECT_EQ(formChanges + controlChanges, 0);
}

TEST_F(ScreenForms, ActiveFormAndControlRaiseTheirEventsOncePerRealChange) {
    screen.AddForm(Form(0));
    screen.AddForm(Form(1));
    screen.SetActiveForm(Form(0));
    screen.SetActiveForm(Form(0));
    screen.SetActiveControl(Control(0));
    screen.SetActiveControl(Control(0));
    EXPECT_EQ(screen.ActiveForm(), Form(0));
    EXPECT_EQ(screen.ActiveCustomForm(), Form(0));
    EXPECT_EQ(screen.ActiveControl(), Control(0));
    EXPECT_EQ(formChanges, 1);
    EXPECT_EQ(controlChanges, 1);

    screen.SetActiveForm(Form(1));
    screen.SetActiveControl(Control(1));
    EXPECT_EQ(formChanges, 2);
    EXPECT_EQ(controlChanges, 2);

    // Removing another form leaves the active ones.
    screen.RemoveForm(Form(0));
    EXPECT_EQ(screen.ActiveForm(), Form(1));
    EXPECT_EQ(screen.ActiveControl(), Control(1));
    EXPECT_EQ(formChanges, 2);

    // Removing the active form clears the active control too, and each event is raised once, from
    // 2 to 3.
    screen.RemoveForm(Form(1));
    EXPECT_EQ(screen.ActiveForm(), nullptr);
    EXPECT_EQ(screen.ActiveCustomForm(), nullptr);
    EXPECT_EQ(screen.ActiveControl(), nullptr);
    EXPECT_EQ(formChanges, 3);
    EXPECT_EQ(controlChanges, 3);
    EXPECT_EQ(screen.FormCount(), 0);
}

// --- The program's screen and mouse -------------------------------------------------

TEST_F(ScreenTest, TheScreenUnitMakesTheProgramsScreenAndFreesIt) {
    TUnitRegistry units;
    RegisterUiUnits(units);
    units.Initialize();
    TScreen& first = Screen();
    EXPECT_EQ(&Screen(), &first);
    first.SetCursors(500, Standard(IDC_CROSS));
    // This frees the screen, so `first` must not be used afterwards.
    units.Finalize();
    // The cursor entry shows that the screen is new: 500 has lost its cross. Comparing addresses
    // would prove nothing, since a new object may get the old one's place.
    EXPECT_EQ(Screen().Cursors(500), Standard(IDC_ARROW)) << "a new screen after the old one was freed";
    // This screen was made after Finalize, so the test frees it itself.
    FreeScreen();
}

TEST_F(ScreenTest, TheMouseAnswersCaptureCursorPositionAndTheSystemsSettings) {
    const HWND w = CreatePopup({0, 0, 100, 100});
    EXPECT_EQ(&Mouse(), &Mouse());
    // A separate object, so the drag threshold set at the end does not stay in the program's
    // shared mouse.
    TMouse mouse;
    EXPECT_TRUE(mouse.MousePresent());
    mouse.SetCapture(w);
    EXPECT_EQ(GetCapture(), w);
    EXPECT_EQ(mouse.Capture(), w);
    mouse.SetCapture(nullptr);
    EXPECT_EQ(GetCapture(), nullptr);

    mouse.SetCursorPos({40, 50});
    RunUntilIdle();
    EXPECT_EQ(mouse.CursorPos(), (TPoint{40, 50}));

    UINT lines = 0;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(mouse.WheelScrollLines(), int(lines));

    EXPECT_EQ(mouse.DragThreshold(), GetSystemMetrics(SM_CXDRAG));
    TDesktopMetrics desktop = DesktopMetrics();
    desktop.DragDistance = 9;
    SetDesktopMetrics(desktop);
    EXPECT_EQ(mouse.DragThreshold(), 9) << "follows the desktop until the program sets its own";
    mouse.SetDragThreshold(6);
    // The desktop still says 9, so the program's own value takes precedence once set.
    EXPECT_EQ(mouse.DragThreshold(), 6);
}

} // namespace

namespace {

// The form-alignment brackets nest; enabling more often than disabling
// leaves the level at 0 rather than below it.
TEST(ScreenAlignment, DisableAndEnableNestAndNeverGoBelowZero) {
    TScreen screen;
    EXPECT_EQ(screen.AlignLevel(), 0);
    screen.DisableAlign();
    screen.DisableAlign();
    EXPECT_EQ(screen.AlignLevel(), 2);
    screen.EnableAlign();
    EXPECT_EQ(screen.AlignLevel(), 1);
    screen.EnableAlign();
    // One enable more than there were disables; the level stays at 0.
    screen.EnableAlign();
    EXPECT_EQ(screen.AlignLevel(), 0);
    screen.DisableAlign();
    // Shows that the surplus enable left no debt: had the level dropped to -1, this would read 0.
    EXPECT_EQ(screen.AlignLevel(), 1);
}

} // namespace
