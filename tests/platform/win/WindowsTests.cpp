/*
 * Checks the window functions from creation to destruction: message order, handles, classes,
 * subclassing, styles, the window tree, coordinates, Z-order, show states, hit testing, threads
 * and activation. Many tests clear the fixture's record, make one call and compare the messages
 * recorded since then with an expected sequence; others check return values, the last error or the
 * resulting rectangles. Handlers set through Answer stand in for an application's window procedure
 * that refuses or adjusts something. The subclassing tests replace the recording procedure, so
 * there an empty record shows that a message never got as far as it.
 */
#include <algorithm>
#include <thread>

#include "WindowFixture.h"

namespace {

using Windows = WindowTest;

TEST_F(Windows, CreationSendsItsMessagesInOrderAndTellsTheParent) {
    const HWND top = Create(WS_OVERLAPPED, {10, 20, 410, 320});
    ASSERT_TRUE(top);
    EXPECT_EQ(MessagesOf(top), (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE,
                                                  WM_MOVE}));
    ClearRecord();
    const HWND child = Create(kChild, {5, 6, 105, 56}, top, 0, kClass, 42);
    // WM_GETMINMAXINFO is in the filter only to show that the child is not sent it, as the
    // expected list below lacks it. WM_SHOWWINDOW comes last and is there because kChild includes
    // WS_VISIBLE.
    const std::vector<UINT> childMessages = MessagesOf(child, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                                                               WM_SHOWWINDOW, WM_GETMINMAXINFO});
    EXPECT_EQ(childMessages, (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    const auto notify = Recorded({WM_PARENTNOTIFY});
    ASSERT_EQ(notify.size(), 1u);
    EXPECT_EQ(notify[0].hwnd, top);
    // The low word names the event and the high word carries the child's id, the 42 passed to
    // Create.
    EXPECT_EQ(notify[0].wParam, MAKEWPARAM(WM_CREATE, 42));
    EXPECT_EQ(HWND(notify[0].lParam), child);
    // The size comes from the edges: 105 - 5 = 100 wide and 56 - 6 = 50 high. The position is
    // relative to the parent's client area.
    EXPECT_EQ(Recorded({WM_SIZE}).back().lParam, MAKELPARAM(100, 50));
    EXPECT_EQ(Recorded({WM_MOVE}).back().lParam, MAKELPARAM(5, 6));

    ClearRecord();
    const HWND quiet = Create(kChild, {0, 0, 10, 10}, top, WS_EX_NOPARENTNOTIFY);
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(Recorded({WM_PARENTNOTIFY}).empty());
}

TEST_F(Windows, CreationFailsAndLeavesNoWindowWhenTheProcedureRefuses) {
    // Creation is refused by FALSE from WM_NCCREATE but by -1 from WM_CREATE.
    for (const auto& [message, answer] : {std::pair<UINT, LRESULT>{WM_NCCREATE, FALSE}, {WM_CREATE, -1}}) {
        SCOPED_TRACE(message);
        ClearRecord();
        // The handler is stored under the null window because the new window's handle is not known
        // before these messages arrive.
        Answer(nullptr, message, [answer](WPARAM, LPARAM) { return std::optional<LRESULT>(answer); });
        EXPECT_EQ(Create(WS_POPUP, {0, 0, 10, 10}), nullptr);
        // Taken off before the next round; otherwise the refusal of WM_NCCREATE would end creation
        // before WM_CREATE is sent.
        Answer(nullptr, message, nullptr);
        ASSERT_FALSE(Recorded().empty());
        // Create returned null, so the record is the only place to learn the handle of the
        // half-made window. It must be dead by now, yet have been sent its one WM_NCDESTROY.
        const HWND made = Recorded().front().hwnd;
        EXPECT_FALSE(IsWindow(made));
        EXPECT_EQ(MessagesOf(made, {WM_NCDESTROY}).size(), 1u);
    }
}

// Class names are read into fixed buffers (of 96 and 128 units where windows
// are told apart by class): the name is cut to fit, always terminated, and
// nothing past the buffer is touched.
TEST_F(Windows, GetClassNameCutsTheNameToTheBufferAndTerminatesIt) {
    struct TCase {
        int nameLength;
        int maxCount;
        int copied;
    };
    // The count includes the terminator: 96 units hold at most 95 characters, 1 unit holds the
    // terminator alone, and a count of 0 or below copies nothing.
    const TCase cases[] = {
        {10, 96, 10},  {95, 96, 95},   {96, 96, 95},   {97, 96, 95},    {200, 96, 95},   {127, 128, 127},
        {128, 128, 127}, {200, 128, 127}, {10, 1, 0},  {10, 2, 1},      {10, 0, 0},      {10, -5, 0},
    };
    constexpr WCHAR kUntouched = u'~';
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nameLength << " units into " << c.maxCount);
        String name;
        for (int i = 0; i < c.nameLength; ++i) name += char16_t(u'A' + i % 26);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = name.c_str();
        ASSERT_NE(RegisterClassExW(&wc), 0);
        const HWND w = Create(WS_POPUP, {0, 0, 10, 10}, nullptr, 0, name.c_str());
        ASSERT_TRUE(w);
        // Larger than the biggest count (128) and the longest name (200), so a copy that ignored
        // the count would still land inside the vector, where the check below sees it.
        std::vector<WCHAR> buffer(300, kUntouched);
        EXPECT_EQ(GetClassNameW(w, buffer.data(), c.maxCount), c.copied);
        EXPECT_EQ(String(buffer.data(), size_t(c.copied)), name.substr(0, size_t(c.copied)));
        if (c.maxCount > 0) { EXPECT_EQ(buffer[size_t(c.copied)], u'\0') << "terminated"; }
        // A negative count is clamped to 0, so for 0 and -5 the whole buffer, first unit included,
        // must still hold the fill.
        const size_t end = size_t(std::max(c.maxCount, 0));
        EXPECT_TRUE(std::all_of(buffer.begin() + end, buffer.end(), [](WCHAR ch) { return ch == kUntouched; }))
            << "nothing written past the buffer";
        EXPECT_EQ(GetClassNameW(w, nullptr, c.maxCount), 0);
        // The window has to go before its class can be unregistered, and the class has to go
        // because later cases build the same name again, as with the five cases of length 10.
        DestroyWindow(w);
        ASSERT_TRUE(UnregisterClassW(name.c_str(), nullptr));
    }
}

TEST_F(Windows, DestructionGoesOwnedFirstThenDestroyTopDownAndNcDestroyBottomUp) {
    const HWND top = Create(kPopup, {0, 0, 200, 200});
    const HWND a = Create(kChild, {0, 0, 50, 50}, top);
    const HWND a1 = Create(kChild, {0, 0, 10, 10}, a);
    const HWND b = Create(kChild, {60, 0, 110, 50}, top);
    // A popup created with a parent is owned by it and is not one of its children, so it goes
    // through destruction separately from the tree.
    const HWND owned = Create(kPopup, {300, 0, 350, 50}, top);
    ASSERT_EQ(GetWindow(owned, GW_OWNER), top);
    ClearRecord();
    ASSERT_TRUE(DestroyWindow(top));

    std::vector<std::pair<HWND, UINT>> order;
    for (const TRecord& r : Recorded({WM_DESTROY, WM_NCDESTROY})) order.emplace_back(r.hwnd, r.message);
    // Gives the place of a message in the sequence. A missing entry would give the size of the
    // list and so count as coming last, which is why the total is checked first: five windows with
    // two messages each make 10.
    const auto at = [&](HWND h, UINT m) {
        return std::find(order.begin(), order.end(), std::pair{h, m}) - order.begin();
    };
    EXPECT_EQ(order.size(), 10u);
    // The owned window is completely gone before its owner hears WM_DESTROY. No order is asked for
    // between the siblings a and b.
    EXPECT_LT(at(owned, WM_NCDESTROY), at(top, WM_DESTROY));
    EXPECT_LT(at(top, WM_DESTROY), at(a, WM_DESTROY));
    EXPECT_LT(at(a, WM_DESTROY), at(a1, WM_DESTROY));
    EXPECT_LT(at(a1, WM_DESTROY), at(a1, WM_NCDESTROY));
    EXPECT_LT(at(b, WM_DESTROY), at(b, WM_NCDESTROY));
    EXPECT_LT(at(a1, WM_NCDESTROY), at(a, WM_NCDESTROY));
    EXPECT_LT(at(a, WM_NCDESTROY), at(top, WM_NCDESTROY));
    EXPECT_LT(at(b, WM_NCDESTROY), at(top, WM_NCDESTROY));
    for (HWND h : {top, a, a1, b, owned}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(Windows, AStaleHandleFailsLikeADeadOneEvenWhenItsSlotIsReused) {
    const HWND first = Create(kPopup, {0, 0, 10, 10});
    ASSERT_TRUE(DestroyWindow(first));
    std::vector<HWND> later;
    // Every second window is destroyed at once, so handles are freed and given out again while the
    // other 300 windows stay alive. None of the 600 may equal the dead handle.
    for (int i = 0; i < 600; ++i) {
        later.push_back(Create(WS_POPUP, {0, 0, 10, 10}));
        if (i % 2) DestroyWindow(later.back());
    }
    for (HWND h : later) EXPECT_NE(h, first);
    // GetWindowLongPtrW may return 0 for a valid window too, so the failure is told by the last
    // error, which has to be cleared first.
    SetLastError(0);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(GetWindowLongPtrW(first, GWL_STYLE), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SendMessageW(first, WM_USER, 1, 2), 0);
    EXPECT_FALSE(PostMessageW(first, WM_USER, 1, 2));
    EXPECT_FALSE(DestroyWindow(first));
    EXPECT_FALSE(SetWindowPos(first, nullptr, 0, 0, 1, 1, SWP_NOZORDER));
}

TEST_F(Windows, ClassesRegisterOnceByNameInAnyCaseAndStayWhileWindowsUseThem) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"testwindow";
    SetLastError(0);
    EXPECT_EQ(RegisterClassExW(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    const HWND w = Create(WS_POPUP, {0, 0, 10, 10}, nullptr, 0, u"TESTWINDOW");
    ASSERT_TRUE(w);
    // Eight units hold seven characters and the terminator, so "TestWindow" is cut to "TestWin".
    // The case is that of the registration, not of the "TESTWINDOW" used to create the window.
    WCHAR name[8];
    EXPECT_EQ(GetClassNameW(w, name, 8), 7);
    EXPECT_EQ(String(name), u"TestWin");
    // Refused while w exists; the same call succeeds below once w is destroyed.
    EXPECT_FALSE(UnregisterClassW(kClass, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(w);

    // A class whose procedure is not the default one is registered again.
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExW(nullptr, kClass, &info));
    EXPECT_EQ(info.lpfnWndProc, &WindowTest::RecordingProc);
    ASSERT_TRUE(UnregisterClassW(kClass, nullptr));
    EXPECT_FALSE(GetClassInfoExW(nullptr, kClass, &info));
    // Takes over the fixture's class name with another procedure. The class is left registered
    // here, and TearDown unregisters it by that name.
    wc.lpszClassName = kClass;
    EXPECT_NE(RegisterClassExW(&wc), 0);
    ASSERT_TRUE(GetClassInfoExW(nullptr, kClass, &info));
    EXPECT_EQ(info.lpfnWndProc, &DefWindowProcW);
    EXPECT_FALSE(Create(WS_POPUP, {0, 0, 1, 1}, nullptr, 0, u"NoSuchClass"));
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(Windows, ANumberedClassNameTakesItsNumberAsAtom) {
    struct TCase {
        const char16_t* name;
        ATOM atom; // 0: one of the registered atoms
    };
    // Only '#' with a decimal number from 1 to 49151 (0xBFFF) picks its own atom. Zero, 49152 and
    // above, a letter, a missing number or a missing '#' make an ordinary name, whose atom is
    // 0xC000 or higher.
    for (const TCase& c : {TCase{u"#123", 123}, TCase{u"#49151", 0xBFFF}, TCase{u"#49152", 0}, TCase{u"#0", 0},
                           TCase{u"#12a", 0}, TCase{u"#", 0}, TCase{u"#1234567", 0}, TCase{u"123", 0}}) {
        SCOPED_TRACE(String(c.name).ToUtf8());
        WNDCLASSW wc{};
        wc.lpfnWndProc = &DefWindowProcW;
        wc.lpszClassName = c.name;
        const ATOM atom = RegisterClassW(&wc);
        if (c.atom) {
            EXPECT_EQ(atom, c.atom);
            WNDCLASSW found{};
            // Looking the class up by the bare number must find it and give back the name in its
            // '#' form.
            EXPECT_EQ(GetClassInfoW(nullptr, MAKEINTATOM(c.atom), &found), c.atom);
            EXPECT_EQ(String(found.lpszClassName), String(c.name));
        } else {
            EXPECT_GE(atom, 0xC000);
        }
        EXPECT_TRUE(UnregisterClassW(c.name, nullptr));
    }
    // Another spelling of a number in use is the same class.
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"#77";
    ASSERT_EQ(RegisterClassW(&wc), 77);
    // The text differs from u"#77", but both read as 77, so the second registration meets the
    // first.
    wc.lpszClassName = u"#077";
    SetLastError(0);
    EXPECT_EQ(RegisterClassW(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    EXPECT_TRUE(UnregisterClassW(u"#77", nullptr));
}

// Subclassing as the component framework does it: each layer keeps the
// procedure it replaced and restores it only while it is still the current one.
class TSubclass {
public:
    // The callback reads previous_ when a message arrives, not when it is made, so it is enough to
    // fill it in after the instance exists. It holds this object's address and the log by
    // reference: the object must stay where it is, and both must live as long as the callback can
    // be called.
    TSubclass(HWND hwnd, std::vector<String>& log, String name) : hwnd_(hwnd), log_(log), name_(std::move(name)) {
        instance_ = MakeObjectInstance([this](HWND h, UINT m, WPARAM w, LPARAM l) {
            if (m == WM_SETTEXT) log_.push_back(name_);
            return CallWindowProcW(previous_, h, m, w, l);
        });
        previous_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, LONG_PTR(instance_)));
    }
    // Restores only while current, else stays in the chain passing messages on.
    bool Restore() {
        // If a newer layer is installed above this one, writing previous_ back would cut that
        // layer out of the chain.
        if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC)) != instance_) return false;
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, LONG_PTR(previous_));
        return true;
    }
    // Does not touch the window's procedure. Without a successful Restore before it, the window or
    // a newer layer still refers to the instance.
    void Free() { FreeObjectInstance(instance_); }
    WNDPROC Instance() const { return instance_; }

private:
    HWND hwnd_;
    std::vector<String>& log_;
    String name_;
    WNDPROC instance_ = nullptr;
    WNDPROC previous_ = nullptr;
};

TEST_F(Windows, SubclassesChainAndRestoreOnlyWhileCurrent) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    std::vector<String> log;
    auto a = std::make_unique<TSubclass>(w, log, u"A");
    auto b = std::make_unique<TSubclass>(w, log, u"B");
    EXPECT_NE(a->Instance(), b->Instance());
    EXPECT_FALSE(a->Restore()); // B is current: A passes messages through

    ClearRecord();
    ASSERT_TRUE(SetWindowTextW(w, u"once"));
    // A message runs from the newest layer to the oldest and ends in the recording procedure: B,
    // then A, then the record, which must hold it exactly once.
    EXPECT_EQ(log, (std::vector<String>{u"B", u"A"}));
    EXPECT_EQ(MessagesOf(w, {WM_SETTEXT}).size(), 1u);
    WCHAR text[8];
    EXPECT_EQ(GetWindowTextW(w, text, 8), 4);

    // Layers come off in the reverse order of installing. B puts A's instance back, which makes A
    // current, and A then puts back the recording procedure.
    EXPECT_TRUE(b->Restore());
    EXPECT_TRUE(a->Restore());
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_WNDPROC)), &WindowTest::RecordingProc);
    a->Free();
    b->Free();
}

TEST_F(Windows, AnInstanceFreedWhileInstalledLivesUntilItsWindowGoesAndForwardsToTheDefault) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    std::vector<String> log;
    auto a = std::make_unique<TSubclass>(w, log, u"A");
    const WNDPROC instance = a->Instance();
    // Freed without Restore, so the window still names this instance as its procedure and goes on
    // sending messages to it.
    a->Free();
    a.reset(); // what the instance captured is gone
    ClearRecord();
    EXPECT_TRUE(SetWindowTextW(w, u"still"));
    // An entry would mean that the freed callback still ran, on an object that no longer exists.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(MessagesOf(w).empty()); // the default procedure answered, not the original
    WCHAR text[8];
    EXPECT_EQ(GetWindowTextW(w, text, 8), 5);
    // Freeing leaves the stored procedure value unchanged; only what it does has changed.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_WNDPROC)), instance);
    EXPECT_TRUE(DestroyWindow(w));
}

TEST_F(Windows, AnInstanceFreedUnderAnotherSubclassForwardsToTheDefault) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    std::vector<String> log;
    auto a = std::make_unique<TSubclass>(w, log, u"A");
    auto b = std::make_unique<TSubclass>(w, log, u"B");
    // A is now in the middle: B still holds A's instance as the procedure to call next. The text
    // goes through B, then the freed instance, then straight to the default procedure, so the log
    // has only B and the record stays empty.
    a->Free();
    a.reset();
    ClearRecord();
    EXPECT_TRUE(SetWindowTextW(w, u"text"));
    EXPECT_EQ(log, std::vector<String>{u"B"});
    EXPECT_TRUE(MessagesOf(w).empty());
    EXPECT_TRUE(DestroyWindow(w));
    // Freed only after the window is gone, so no message can come through it any more.
    b->Free();
}

TEST_F(Windows, AnInstanceFreedWhileItRunsFinishesItsCall) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    WNDPROC instance = nullptr;
    auto token = std::make_shared<int>(7);
    int seen = 0;
    // The token is copied into the callback, giving it a share of its own. The rest is captured by
    // reference, which lets the body see the value of instance that is assigned only after this
    // call returns.
    instance = MakeObjectInstance([&, token](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m != WM_USER) return DefWindowProcW(h, m, wp, lp);
        FreeObjectInstance(instance);
        seen = *token; // the callable and what it captured are still there
        return 5;
    });
    SetWindowLongPtrW(w, GWLP_WNDPROC, LONG_PTR(instance));
    std::weak_ptr<int> alive = token;
    // Leaves the callback's copy as the only owner, so the weak pointer tells whether the callback
    // still exists.
    token.reset();
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 5);
    EXPECT_EQ(seen, 7);
    // The callback was kept until its call had returned 5 and was destroyed right after that, not
    // at some later clean-up.
    EXPECT_TRUE(alive.expired());
    // The window still has the freed instance, which now forwards to the default procedure, and
    // that answers WM_USER with 0.
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 0);
}

TEST_F(Windows, AContextInstanceCallsItsFunctionWithItsContextUntilFreed) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    struct TCalls {
        HWND window = nullptr;
        int count = 0;
    } calls;
    const auto proc = [](void* context, HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m != WM_USER) return DefWindowProcW(h, m, wp, lp);
        auto* c = static_cast<TCalls*>(context);
        c->window = h;
        return ++c->count + 40;
    };
    // The plus turns the lambda, which captures nothing, into a plain function pointer to pass
    // along with the context.
    const WNDPROC instance = MakeObjectInstance(+proc, &calls);
    const WNDPROC other = MakeObjectInstance(+proc, &calls);
    EXPECT_NE(instance, other) << "each instance is a procedure of its own";
    // Freeing one instance must not disturb the other, although both share the function and the
    // context.
    FreeObjectInstance(other);
    SetWindowLongPtrW(w, GWLP_WNDPROC, LONG_PTR(instance));
    // The first call raises count to 1 and returns 1 + 40 = 41; the direct call below uses the
    // same context and returns 42. The send after freeing adds nothing, so count stays at 2.
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 41);
    EXPECT_EQ(CallWindowProcW(instance, w, WM_USER, 0, 0), 42);
    EXPECT_EQ(calls.window, w);
    FreeObjectInstance(instance);
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 0) << "freed while installed, it forwards to the default";
    EXPECT_EQ(calls.count, 2);
    EXPECT_TRUE(DestroyWindow(w));
}

TEST_F(Windows, StyleChangesAreAnnouncedAndMayBeAdjusted) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    // lParam points to the caller's STYLESTRUCT, so a bit added to styleNew here, before the style
    // is stored, becomes part of the window's style. The caller asks for two styles and the window
    // ends up with three.
    Answer(w, WM_STYLECHANGING, [](WPARAM which, LPARAM lParam) {
        if (which == WPARAM(GWL_STYLE)) reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= WS_BORDER;
        return std::optional<LRESULT>(0);
    });
    ClearRecord();
    // The result is the style from before the call, without the bits added by the handler.
    const LONG_PTR old = SetWindowLongPtrW(w, GWL_STYLE, WS_POPUP | WS_CLIPCHILDREN);
    EXPECT_EQ(DWORD(old), WS_POPUP);
    EXPECT_EQ(DWORD(GetWindowLongPtrW(w, GWL_STYLE)), WS_POPUP | WS_CLIPCHILDREN | WS_BORDER);
    const auto changed = Recorded({WM_STYLECHANGED});
    ASSERT_EQ(changed.size(), 1u);
    const auto* change = reinterpret_cast<const STYLESTRUCT*>(changed[0].lParam);
    (void)change; // points into the call; checked through the stored style
    EXPECT_EQ(MessagesOf(w, {WM_STYLECHANGING, WM_STYLECHANGED}),
              (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));

    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 99), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 99);
    // Offset 8 is the last one that fits: an eight-byte value there ends at byte 16, while one at
    // offset 9 would end at 17.
    EXPECT_EQ(SetWindowLongPtrW(w, 8, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, 8), 0x1234);
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(w, 9), 0); // past the 16 extra bytes
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_EQ(GetWindowLongW(w, GWLP_WNDPROC), 0); // a pointer does not fit
}

TEST_F(Windows, TextIsCopiedTruncatedAndTerminated) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    ASSERT_TRUE(SetWindowTextW(w, u"Converting"));
    EXPECT_EQ(GetWindowTextLengthW(w), 10);
    // Filled with letters so that the terminator must come from the call. Four units hold "Con"
    // and the terminator.
    WCHAR buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetWindowTextW(w, buffer, 4), 3);
    EXPECT_EQ(String(buffer), u"Con");
    // Calls CreateWindowExW directly because the fixture's Create passes an empty text. The length
    // is counted in UTF-16 units, one for each of these characters.
    const HWND named = CreateWindowExW(0, kClass, u"视频", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetWindowTextLengthW(named), 2);
}

TEST_F(Windows, TheTreeAnswersParentsOwnersSiblingsAndDescendants) {
    const HWND top = Create(kPopup, {0, 0, 300, 300});
    const HWND a = Create(kChild, {0, 0, 100, 100}, top, 0, kClass, 1);
    const HWND b = Create(kChild, {100, 0, 200, 100}, top, 0, kClass, 2);
    const HWND a1 = Create(kChild, {10, 10, 20, 20}, a, 0, kClass, 3);
    const HWND popup = Create(kPopup, {0, 0, 10, 10}, a1);

    EXPECT_EQ(GetParent(a1), a);
    EXPECT_EQ(GetParent(top), nullptr);
    EXPECT_EQ(GetParent(popup), top); // the owner: the root of the given window
    EXPECT_EQ(GetAncestor(a1, GA_ROOT), top);
    // GetParent answers null for a top-level window, while GA_PARENT names the desktop.
    EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), top);
    EXPECT_TRUE(IsChild(top, a1));
    EXPECT_FALSE(IsChild(top, popup));
    // Newer siblings lie on top.
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
    EXPECT_EQ(GetDlgItem(top, 2), b);
    EXPECT_EQ(GetDlgCtrlID(a1), 3);

    std::vector<HWND> seen;
    struct TWalk {
        std::vector<HWND>* seen;
        HWND destroy;
    } walk{&seen, a1};
    EnumChildWindows(
        top,
        [](HWND h, LPARAM p) {
            auto& w = *reinterpret_cast<TWalk*>(p);
            w.seen->push_back(h);
            // At b nothing happens, since a1's parent is a. At a the test matches and a1 is
            // destroyed just before the walk would go down to it, so the list must end with a.
            if (h == GetParent(w.destroy)) DestroyWindow(w.destroy); // removed before it is reached
            return TRUE;
        },
        LPARAM(&walk));
    EXPECT_EQ(seen, (std::vector<HWND>{b, a}));

    // SetParent returns the former parent, here top.
    EXPECT_EQ(SetParent(b, a), top);
    EXPECT_EQ(GetParent(b), a);
    EXPECT_EQ(GetWindow(a, GW_CHILD), b);
    // b has just become a child of a, so this would close a loop in the tree.
    EXPECT_EQ(SetParent(a, b), nullptr); // not into its own descendant
}

TEST_F(Windows, PointsMapBetweenNestedWindowsAndTheScreen) {
    const HWND top = Create(kPopup, {100, 50, 500, 450});
    const HWND child = Create(kChild, {10, 20, 110, 120}, top);
    const HWND grandchild = Create(kChild, {5, 5, 25, 25}, child);
    RECT r;
    ASSERT_TRUE(GetWindowRect(grandchild, &r));
    // The offsets add up along the chain: 100 + 10 + 5 = 115 and 50 + 20 + 5 = 75, plus 20 for
    // each side. These windows have no frame, so client and window origins are the same.
    EXPECT_EQ(r, (RECT{115, 75, 135, 95}));
    ASSERT_TRUE(GetClientRect(grandchild, &r));
    EXPECT_EQ(r, (RECT{0, 0, 20, 20}));
    POINT pt{1, 2};
    ClientToScreen(grandchild, &pt);
    EXPECT_EQ(pt, (POINT{116, 77}));
    ScreenToClient(top, &pt);
    // The screen point (116, 77) less the origin of top, (100, 50).
    EXPECT_EQ(pt, (POINT{16, 27}));
    POINT pts[2] = {{0, 0}, {-20, -30}};
    // The result packs the shift, x in the low word and y in the high one. Here it is 15 and 25,
    // which takes (-20, -30) to (-5, -5). The casts to SHORT below keep the sign a negative shift
    // would have.
    const int offsets = MapWindowPoints(grandchild, top, pts, 2);
    EXPECT_EQ(pts[1], (POINT{-5, -5}));
    EXPECT_EQ(SHORT(LOWORD(offsets)), 15);
    EXPECT_EQ(SHORT(HIWORD(offsets)), 25);
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &r));
    EXPECT_EQ(r, (RECT{0, 0, 1920, 1080}));
    ASSERT_TRUE(GetClientRect(GetDesktopWindow(), &r));
    EXPECT_EQ(r, (RECT{0, 0, 1920, 1080}));
}

TEST_F(Windows, SetWindowPosAppliesWhatWindowPosChangingSaysAndReportsMoveAndSize) {
    const HWND top = Create(kPopup, {0, 0, 300, 300});
    const HWND w = Create(kChild, {0, 0, 50, 50}, top);
    Answer(w, WM_WINDOWPOSCHANGING, [](WPARAM, LPARAM lParam) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // Changing the structure in place changes the outcome: the requested width of 200 becomes
        // 80, so the right edge lands at 10 + 80 = 90, while the height of 60 goes through as
        // asked.
        pos->cx = std::min(pos->cx, 80);
        return std::optional<LRESULT>(0);
    });
    ClearRecord();
    ASSERT_TRUE(SetWindowPos(w, nullptr, 10, 20, 200, 60, SWP_NOZORDER | SWP_NOACTIVATE));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r, (RECT{10, 20, 90, 80}));
    EXPECT_EQ(MessagesOf(w, {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    EXPECT_EQ(Recorded({WM_SIZE}).back().lParam, MAKELPARAM(80, 60));

    ClearRecord();
    ASSERT_TRUE(MoveWindow(w, 10, 20, 80, 60, TRUE)); // nothing changes: no move, no size
    EXPECT_TRUE(MessagesOf(w, {WM_MOVE, WM_SIZE}).empty());
}

TEST_F(Windows, ZOrderFollowsSetWindowPosAndTopmostWindowsStayAbove) {
    const HWND a = Create(kPopup, {0, 0, 10, 10}, nullptr, 0);
    const HWND topmost = Create(kPopup, {0, 0, 10, 10}, nullptr, WS_EX_TOPMOST);
    const HWND b = Create(kPopup, {0, 0, 10, 10});
    // b was created last, but a new ordinary window goes below the topmost ones.
    EXPECT_EQ(GetTopWindow(nullptr), topmost);
    // HWND_TOP lifts a over b only within the ordinary windows, so it ends up directly under
    // topmost.
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), a);
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    // Makes b topmost and puts it at the head of that group, above the older topmost window.
    // HWND_NOTOPMOST below sends it back under that window.
    SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopWindow(nullptr), b);
    EXPECT_TRUE(GetWindowLongPtrW(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopWindow(nullptr), topmost);
}

TEST_F(Windows, ShowWindowChangesStateSizeKindsAndPlacement) {
    const HWND w = Create(WS_OVERLAPPEDWINDOW, {100, 100, 500, 400});
    ClearRecord();
    // ShowWindow returns whether the window was visible before the call, not whether it worked.
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNORMAL));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(MessagesOf(w, {WM_SHOWWINDOW}).size(), 1u);

    struct TCase {
        int command;
        bool iconic, zoomed;
        WPARAM sizeKind;
    };
    // The cases depend on their order: each command starts from the state left by the one before,
    // and SW_RESTORE has to undo both maximizing and minimizing.
    for (const TCase c : {TCase{SW_SHOWMAXIMIZED, false, true, SIZE_MAXIMIZED},
                          TCase{SW_RESTORE, false, false, SIZE_RESTORED},
                          TCase{SW_MINIMIZE, true, false, SIZE_MINIMIZED},
                          TCase{SW_RESTORE, false, false, SIZE_RESTORED}}) {
        SCOPED_TRACE(c.command);
        ClearRecord();
        ShowWindow(w, c.command);
        EXPECT_EQ(bool(IsIconic(w)), c.iconic);
        EXPECT_EQ(bool(IsZoomed(w)), c.zoomed);
        ASSERT_FALSE(Recorded({WM_SIZE}).empty());
        EXPECT_EQ(Recorded({WM_SIZE}).back().wParam, c.sizeKind);
    }
    RECT r;
    GetWindowRect(w, &r);
    // After all those changes the window must be back at the rectangle it was created with.
    EXPECT_EQ(r, (RECT{100, 100, 500, 400}));

    ShowWindow(w, SW_SHOWMAXIMIZED);
    WINDOWPLACEMENT placement{};
    EXPECT_FALSE(GetWindowPlacement(w, &placement)); // the length must be set
    placement.length = sizeof placement;
    // Three UINTs (12), two POINTs (16) and a RECT (16) make 44 bytes.
    ASSERT_EQ(sizeof placement, 44u);
    ASSERT_TRUE(GetWindowPlacement(w, &placement));
    EXPECT_EQ(placement.showCmd, UINT(SW_SHOWMAXIMIZED));
    // While maximized, the placement still reports the rectangle to restore to, not the one now on
    // the screen.
    EXPECT_EQ(placement.rcNormalPosition, (RECT{100, 100, 500, 400}));

    ShowWindow(w, SW_RESTORE);
    placement.showCmd = SW_SHOWNORMAL;
    // Without this flag ptMinPosition would not be applied, and the minimized window's left edge
    // would not have to be 5.
    placement.flags = WPF_SETMINPOSITION;
    placement.ptMinPosition = {5, 6};
    placement.rcNormalPosition = {10, 20, 810, 620};
    ASSERT_TRUE(SetWindowPlacement(w, &placement));
    GetWindowRect(w, &r);
    EXPECT_EQ(r, (RECT{10, 20, 810, 620}));
    ShowWindow(w, SW_SHOWMINNOACTIVE);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 5);
    WINDOWPLACEMENT back{};
    back.length = sizeof back;
    ASSERT_TRUE(GetWindowPlacement(w, &back));
    EXPECT_EQ(back.showCmd, UINT(SW_SHOWMINIMIZED));
    EXPECT_EQ(back.flags & WPF_SETMINPOSITION, WPF_SETMINPOSITION);
    EXPECT_EQ(back.rcNormalPosition, (RECT{10, 20, 810, 620}));

    ClearRecord();
    // A minimized window still counts as visible, so the first hide returns TRUE. The second finds
    // it hidden, returns FALSE and sends no further WM_SHOWWINDOW.
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_FALSE(ShowWindow(w, SW_HIDE));
    EXPECT_EQ(MessagesOf(w, {WM_SHOWWINDOW}).size(), 1u);
}

TEST_F(Windows, WindowFromPointFindsTheDeepestWindowAndPassesThroughTransparentOnes) {
    const HWND top = Create(kPopup, {100, 100, 400, 400});
    const HWND below = Create(kChild, {0, 0, 200, 200}, top);
    const HWND above = Create(kChild, {50, 50, 150, 150}, top);
    const HWND inner = Create(kChild, {10, 10, 20, 20}, above);
    // In screen coordinates below covers 100 to 300 on both axes, above 150 to 250 and inner 160
    // to 170. So 165 hits inner, 155 only above, 120 only below, 350 only top, and 50 lies outside
    // them all.
    EXPECT_EQ(WindowFromPoint(POINT{165, 165}), inner);
    EXPECT_EQ(WindowFromPoint(POINT{155, 155}), above);
    EXPECT_EQ(WindowFromPoint(POINT{120, 120}), below);
    EXPECT_EQ(WindowFromPoint(POINT{350, 350}), top);
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), nullptr);
    Answer(above, WM_NCHITTEST, [](WPARAM, LPARAM) { return std::optional<LRESULT>(HTTRANSPARENT); });
    EXPECT_EQ(WindowFromPoint(POINT{155, 155}), below);
    EnableWindow(below, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{155, 155}), top); // a disabled child passes the point to its parent
    // Takes client coordinates, so (55, 55) is the same spot as (155, 155) on the screen. It finds
    // above although that window answers HTTRANSPARENT, so the hit-test answer plays no part here.
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT{55, 55}, CWP_ALL), above);
    // Only below lies at this point and it is skipped as disabled, which leaves the parent itself.
    // A point outside the parent gives null instead.
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT{10, 10}, CWP_SKIPDISABLED), top);
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT{-1, 10}, CWP_ALL), nullptr);
}

TEST_F(Windows, WindowsOfAnotherThreadAreReachedOnlyByMessages) {
    HWND foreign = nullptr;
    // The thread is joined before anything else runs, because it writes foreign and its window's
    // messages go into the same record as this thread's.
    std::thread([&] { foreign = CreateWindowExW(0, kClass, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr); })
        .join();
    // The thread has ended: its windows went with it.
    EXPECT_FALSE(IsWindow(foreign));
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(foreign, GWL_STYLE), 0);
    EXPECT_EQ(SendMessageW(foreign, WM_USER, 0, 0), 0);
}

TEST_F(Windows, User32AnswersTheEntriesThisLayerImplementsByName) {
    const HMODULE user32 = LoadLibraryW(u"User32.dll");
    ASSERT_TRUE(user32);
    // Comparing addresses shows that a lookup by name leads to the very function that direct calls
    // use. The casts give both sides a common type.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(user32, "SendMessageW")), reinterpret_cast<void*>(&SendMessageW));
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(user32, "ScrollWindowEx")),
              reinterpret_cast<void*>(&ScrollWindowEx));
    // Looked up by name at every fade step.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(user32, "SetLayeredWindowAttributes")),
              reinterpret_cast<void*>(&SetLayeredWindowAttributes));
    // Looked up by the window skinning at start-up to tell a disabled bar.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(user32, "GetScrollBarInfo")),
              reinterpret_cast<void*>(&GetScrollBarInfo));
    FreeLibrary(user32);
}

TEST_F(Windows, MessageOnlyWindowsTakeMessagesButNeitherShowNorEnumerate) {
    const HWND top = Create(kPopup, {0, 0, 10, 10});
    const HWND hidden = Create(0, {0, 0, 0, 0}, HWND_MESSAGE);
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(IsWindow(hidden));
    EXPECT_NE(GetAncestor(hidden, GA_PARENT), GetDesktopWindow());
    std::vector<HWND> tops;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(h);
            return TRUE;
        },
        LPARAM(&tops));
    // Only top is listed, although both windows belong to this thread.
    EXPECT_EQ(tops, std::vector<HWND>{top});
    ASSERT_TRUE(PostMessageW(hidden, WM_USER, 1, 2));
    MSG msg;
    // Would wait forever with nothing queued, hence the ASSERT on the post above. Posted messages
    // are taken before paint messages, so a pending paint of top cannot come first.
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.hwnd, hidden);
    EXPECT_TRUE(DestroyWindow(hidden));
}

TEST_F(Windows, ShowingWithoutActivationLeavesTheActiveWindow) {
    const HWND active = Create(kPopup, {0, 0, 10, 10});
    SetActiveWindow(active);
    struct TCase {
        int command;
        bool activates;
    };
    for (const TCase c : {TCase{SW_SHOWNA, false}, TCase{SW_SHOWNOACTIVATE, false}, TCase{SW_SHOW, true}}) {
        SCOPED_TRACE(c.command);
        const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
        ShowWindow(w, c.command);
        EXPECT_TRUE(IsWindowVisible(w));
        EXPECT_EQ(GetActiveWindow(), c.activates ? w : active);
        DestroyWindow(w);
        // The last case activates w, so the starting state is set again after each round.
        SetActiveWindow(active);
    }
    // Placing a window topmost without activating or redrawing it, as a popup alert does.
    const HWND alert = Create(WS_POPUP, {0, 0, 10, 10}, nullptr, WS_EX_TOOLWINDOW);
    ShowWindow(alert, SW_SHOWNA);
    // Lets the painting caused by showing the alert finish first, so that a WM_PAINT found later
    // could only come from the SetWindowPos call.
    RunUntilIdle();
    ClearRecord();
    SetWindowPos(alert, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
    EXPECT_EQ(GetTopWindow(nullptr), alert);
    EXPECT_EQ(GetActiveWindow(), active);
    // SWP_NOSENDCHANGING keeps this message away, and SWP_NOREDRAW keeps away the paint checked
    // below.
    EXPECT_TRUE(MessagesOf(alert, {WM_WINDOWPOSCHANGING}).empty());
    RunUntilIdle();
    EXPECT_TRUE(MessagesOf(alert, {WM_PAINT}).empty());
}

TEST_F(Windows, TheDesktopMovesResizesAndClosesWindows) {
    const HWND w = Create(kPopup, {0, 0, 100, 100});
    ClearRecord();
    DesktopMoveWindow(w, POINT{30, 40});
    DesktopResizeWindow(w, SIZE{200, 150});
    RECT r;
    GetWindowRect(w, &r);
    // Moving keeps the size and resizing keeps the corner: 30 + 200 = 230 and 40 + 150 = 190.
    EXPECT_EQ(r, (RECT{30, 40, 230, 190}));
    EXPECT_EQ(MessagesOf(w, {WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
    DesktopCloseRequest(w);
    RunUntilIdle();
    // No handler answers here, so the default procedure carries the request on: WM_SYSCOMMAND
    // leads to WM_CLOSE, and that destroys the window.
    EXPECT_EQ(MessagesOf(w, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
              (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(w));
}

} // namespace
