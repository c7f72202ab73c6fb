// What the user does to documents beyond the client's messages: Ctrl+F6 and
// Ctrl+F4 through a loop that lets the client translate them, a double click
// on a caption, and the maximized document's title in the frame's caption.

#include "MdiFixture.h"

#include "platform/win/paint/Surface.h"

namespace {

// Sends desktop keys and clicks, window messages and menu commands to an MDI frame and checks
// which document ends up active, on top, maximized or closed, and what title the frame shows.
// MakeFrame has to run first, because Pump hands each message to client_ before dispatching it.
// PressWithControl queues a whole key chord and then pumps it, while DoubleClickCaption needs no
// key translation and just runs until idle. The table-driven tests keep one frame for all their
// rows, so each row starts from the z-order, titles and window states the row before left behind,
// and reordering rows changes what they must expect.
class MdiDocumentCommands : public MdiTest {
protected:
    // Takes the queued messages one by one as a program's loop does: the client's keys first.
    void Pump() {
        MSG m{};
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            // A message the client has translated is finished with; dispatching it as well would
            // also give the document the Ctrl+F6 or Ctrl+F4 key.
            if (TranslateMDISysAccel(client_, &m)) continue;
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        RunUntilIdle();
    }
    // Presses and releases nest, Ctrl outermost and Shift inside it, so both modifiers are down
    // around the key itself. Pumping starts after Ctrl has been released, so the result depends on
    // the key state as of each message taken from the queue, not on the keys held at that moment.
    void PressWithControl(UINT vk, bool shift = false) {
        DesktopKey(VK_CONTROL, true);
        if (shift) DesktopKey(VK_SHIFT, true);
        DesktopKey(vk, true);
        DesktopKey(vk, false);
        if (shift) DesktopKey(VK_SHIFT, false);
        DesktopKey(VK_CONTROL, false);
        Pump();
    }
    // A double click on the caption of the document's window rectangle (screen).
    void DoubleClickCaption(HWND document) {
        RECT r{};
        GetWindowRect(document, &r);
        // Half a caption height below the sizing border is the middle of the caption, and 40
        // pixels in from the left keeps clear of the window menu's icon, where a double click
        // would close the document.
        const POINT pt{r.left + 40, r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
        Advance(1000);
        for (int i = 0; i < 2; ++i) {
            DesktopMouseButton(TDesktopButton::Left, true, pt);
            DesktopMouseButton(TDesktopButton::Left, false, pt);
        }
        RunUntilIdle();
    }
};

TEST_F(MdiDocumentCommands, ControlF6GoesToTheNextDocumentAndControlF4ClosesTheActiveOne) {
    MakeFrame();
    const HWND a = NewDocument(u"甲"), b = NewDocument(u"乙"), c = NewDocument(u"丙");
    RunUntilIdle();
    ASSERT_EQ(Active(), c);
    const struct {
        const char* what;
        UINT vk;
        bool shift;
        HWND active;
    } steps[] = {
        {"Ctrl+F6", VK_F6, false, b},
        {"Ctrl+F6 again", VK_F6, false, a},
        {"Ctrl+Shift+F6 back", VK_F6, true, b},
    };
    // The z-order starts as c, b, a. Ctrl+F6 sends the active one to the bottom: b, a, c, then a,
    // c, b. With Shift the bottom one comes up instead, giving b, a, c, so b is the one Ctrl+F4
    // closes below.
    for (const auto& s : steps) {
        PressWithControl(s.vk, s.shift);
        EXPECT_EQ(Active(), s.active) << s.what;
    }
    PressWithControl(VK_F4);
    EXPECT_FALSE(IsWindow(b)) << "Ctrl+F4 closed the active document";
    EXPECT_TRUE(IsWindow(a) && IsWindow(c));
    EXPECT_NE(Active(), nullptr);

    // F6 and F4 alone are the documents' own keys.
    const HWND before = Active();
    // Without Ctrl the client leaves these keys alone and they are dispatched to the document,
    // which must neither lose activation nor close.
    DesktopPress(VK_F6);
    DesktopPress(VK_F4);
    Pump();
    EXPECT_EQ(Active(), before);
    EXPECT_TRUE(IsWindow(before));
}

TEST_F(MdiDocumentCommands, ADoubleClickOnACaptionMaximizesOrRestores) {
    MakeFrame();
    const HWND first = NewDocument(u"甲", {10, 10, 210, 160});
    const HWND fixed = NewDocument(u"乙", {230, 10, 430, 160}, WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    RunUntilIdle();
    DoubleClickCaption(first);
    EXPECT_TRUE(IsZoomed(first));
    // Back to normal size before minimizing: a window minimized while maximized returns to
    // maximized, and the IsZoomed check after the second double click would fail.
    SendMessageW(client_, WM_MDIRESTORE, WPARAM(first), 0);
    ShowWindow(first, SW_MINIMIZE);
    RunUntilIdle();
    DoubleClickCaption(first);
    EXPECT_FALSE(IsIconic(first)) << "the minimized document is restored";
    EXPECT_FALSE(IsZoomed(first));

    // Without the maximize box nothing happens.
    DestroyWindow(fixed);
    RunUntilIdle();
    const HWND boxless = NewDocument(u"丙", {230, 10, 430, 160});
    // The box is removed after creation because a client without MDIS_ALLCHILDSTYLES gives every
    // document one, whatever style was asked for.
    SetWindowLongW(boxless, GWL_STYLE, GetWindowLongW(boxless, GWL_STYLE) & ~LONG(WS_MAXIMIZEBOX));
    DoubleClickCaption(boxless);
    EXPECT_FALSE(IsZoomed(boxless));
}

// However a document is activated, it comes above the others and its caption
// alone is drawn active: each one activated before hears it is not.
TEST_F(MdiDocumentCommands, TheDocumentActivatedComesToTheTopWithTheOnlyActiveCaption) {
    MakeFrame();
    const HWND a = NewDocument(u"甲", {0, 0, 200, 150});
    const HWND b = NewDocument(u"乙", {150, 40, 350, 190});
    const HWND c = NewDocument(u"丙", {300, 80, 500, 230});
    RunUntilIdle();
    // Offsets count from the window's top left corner, read at the moment of the click. The input
    // is left for the Pump in the loop below.
    const auto clickAt = [](HWND document, POINT offset) {
        RECT r{};
        GetWindowRect(document, &r);
        const POINT pt{r.left + offset.x, r.top + offset.y};
        DesktopMouseButton(TDesktopButton::Left, true, pt);
        DesktopMouseButton(TDesktopButton::Left, false, pt);
    };
    const int captionY = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    struct TWay {
        const char* name;
        HWND document;
        std::function<void()> activate;
    };
    // Order matters here. The caption click on c lands at x 340, which b's rectangle (150 to 350)
    // also covers; it reaches c because the first row left the z-order a, c, b. Ctrl+F6 then gives
    // a, b, c, and Ctrl+Shift+F6 brings c up from the bottom.
    const TWay ways[] = {
        {"a click in its client area", a, [&] { clickAt(a, {40, 100}); }},
        {"a click on its caption", c, [&] { clickAt(c, {40, captionY}); }},
        {"Ctrl+F6, to the one below", a, [&] { PressWithControl(VK_F6); }},
        {"Ctrl+Shift+F6, to the bottom one", c, [&] { PressWithControl(VK_F6, true); }},
        {"its entry in the window menu", b, [&] { PostMessageW(frame_, WM_COMMAND, GetDlgCtrlID(b), 0); }},
        {"WM_MDIACTIVATE", a, [&] { SendMessageW(client_, WM_MDIACTIVATE, WPARAM(a), 0); }},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.name);
        way.activate();
        Pump();
        EXPECT_EQ(Active(), way.document);
        EXPECT_EQ(ZOrder().front(), way.document);
        for (const HWND document : {a, b, c}) {
            // The notes are not cleared between rows, so the last WM_NCACTIVATE a document got
            // tells how its caption stands now; one that got none counts as inactive.
            std::optional<WPARAM> caption;
            for (const TNote& n : Notes(WM_NCACTIVATE))
                if (n.hwnd == document) caption = n.wParam;
            EXPECT_EQ(caption.value_or(FALSE) != FALSE, document == way.document) << TextOf(document);
        }
        // What shows is what all drawn again from scratch shows.
        const std::vector<uint32_t> shown = WindowSurface(frame_)->pixels;
        RedrawWindow(frame_, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        EXPECT_TRUE(shown == WindowSurface(frame_)->pixels) << "drawn as before the activation";
    }
}

TEST_F(MdiDocumentCommands, TheMaximizedDocumentsTitleFollowsTheFramesInBrackets) {
    MakeFrame();
    const HWND a = NewDocument(u"甲"), b = NewDocument(u"乙");
    RunUntilIdle();
    EXPECT_EQ(TextOf(frame_), u"框架");
    const struct {
        const char* what;
        std::function<void()> change;
        const char16_t* caption;
    } steps[] = {
        {"maximized", [&] { SendMessageW(client_, WM_MDIMAXIMIZE, WPARAM(b), 0); }, u"框架 - [乙]"},
        {"retitled", [&] { SetWindowTextW(b, u"乙二"); }, u"框架 - [乙二]"},
        {"the frame retitled", [&] { SetWindowTextW(frame_, u"转换器"); }, u"转换器 - [乙二]"},
        {"the next one, maximized in turn", [&] { SendMessageW(client_, WM_MDINEXT, 0, 0); }, u"转换器 - [甲]"},
        {"restored", [&] { SendMessageW(client_, WM_MDIRESTORE, WPARAM(a), 0); }, u"转换器"},
        {"maximized and closed", [&] {
             // Closing a while it is maximized passes both activation and the maximized state to
             // b, so the frame shows b's changed title in brackets instead of going back to its
             // bare one.
             SendMessageW(client_, WM_MDIMAXIMIZE, WPARAM(a), 0);
             SendMessageW(client_, WM_MDIDESTROY, WPARAM(a), 0);
         }, u"转换器 - [乙二]"},
        {"the last one closed", [&] { SendMessageW(client_, WM_MDIDESTROY, WPARAM(b), 0); }, u"转换器"},
    };
    for (const auto& s : steps) {
        s.change();
        RunUntilIdle();
        EXPECT_EQ(TextOf(frame_), s.caption) << s.what;
    }
}

} // namespace
