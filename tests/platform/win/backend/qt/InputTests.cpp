// Qt's input on a presenter window becomes the window system's messages.

#include <functional>

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include "PresenterFixture.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"

namespace {

// Each test feeds Qt events to the form's QWindow and reads back, from the recorded messages,
// which HWND got what. Mouse input finds its target by the point it carries, key input by the
// focus set with SetFocus, so key tests have to set the focus first.
class InputTest : public PresenterTest {
protected:
    // The child spans 200 x 100 from client point (50, 60) of the form, so its own point (7, 9) is
    // (57, 69) in the form. The record is cleared last so that messages from creating and showing
    // the windows don't count in a test.
    void SetUp() override {
        PresenterTest::SetUp();
        form_ = Show(WS_OVERLAPPEDWINDOW, RECT{100, 100, 500, 400});
        child_ = Create(WS_CHILD | WS_VISIBLE, RECT{50, 60, 250, 160}, form_);
        SettleDesktop();
        ASSERT_NE(QtWindow(form_), nullptr);
        ClearRecord();
    }
    QWindow* FormWindow() { return QtWindow(form_); }
    std::vector<TRecord> Keys() { return Recorded({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR}); }
    // sendEvent delivers synchronously and leaves the event with the caller, so events on the
    // stack are fine. Settling afterwards lets messages that were only posted arrive before the
    // test looks at the record.
    void Send(QEvent& event) {
        QCoreApplication::sendEvent(FormWindow(), &event);
        SettleDesktop();
    }

    HWND form_ = nullptr, child_ = nullptr;
};

TEST_F(InputTest, AClickReachesTheChildUnderThePointWithItsClientCoordinates) {
    // The event goes to the form's window at the point QtPoint makes of the child's (7, 9). The
    // test then wants the same (7, 9) back in lParam, so an offset lost on either way shows up.
    QTest::mouseClick(FormWindow(), Qt::LeftButton, Qt::NoModifier, QtPoint(child_, 7, 9));
    SettleDesktop();
    const auto clicks = Recorded({WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(clicks.size(), 2u);
    for (const TRecord& r : clicks) {
        EXPECT_EQ(r.hwnd, child_);
        EXPECT_EQ(r.lParam, MAKELPARAM(7, 9));
    }
    EXPECT_EQ(clicks[0].message, UINT(WM_LBUTTONDOWN));
}

TEST_F(InputTest, QtsDoubleClicksAreIgnoredAndTheWindowSystemMakesItsOwn) {
    const HWND plain = child_;
    // Win32 sends WM_LBUTTONDBLCLK just to windows whose class asks for it, hence the second child
    // of another class. It starts at x = 260, clear of the first one, which ends at 250.
    const HWND doubleClicking = Create(WS_CHILD | WS_VISIBLE, RECT{260, 60, 360, 160}, form_, 0, kDoubleClickClass);
    SettleDesktop();
    QTest::mouseDClick(FormWindow(), Qt::LeftButton, Qt::NoModifier, QtPoint(plain, 5, 5));
    QTest::mouseDClick(FormWindow(), Qt::LeftButton, Qt::NoModifier, QtPoint(doubleClicking, 5, 5));
    SettleDesktop();
    // One double click holds two presses. The plain child sees both as WM_LBUTTONDOWN; for the
    // other the second press turns into WM_LBUTTONDBLCLK. If Qt's own double-click event were
    // translated as well, a third entry would appear in these lists.
    EXPECT_EQ(MessagesOf(plain, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
    EXPECT_EQ(MessagesOf(doubleClicking, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
}

TEST_F(InputTest, WheelAnglesAreWheelDeltasToTheRightIsPositive) {
    const QPoint local = QtPoint(child_, 5, 5);
    // A wheel event carries both a local and a global position; mapping one from the other keeps
    // them in agreement.
    const QPointF global = FormWindow()->mapToGlobal(QPointF(local));
    // The pixel delta stays null, so the angle alone decides. A wheel notch is 120: this is two
    // notches down, which Win32 also writes as -240.
    QWheelEvent vertical(local, global, QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    Send(vertical);
    // Qt's horizontal sign is the opposite of WM_MOUSEHWHEEL's, where positive means right, so
    // -120 here has to arrive as +120.
    QWheelEvent horizontal(local, global, QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    Send(horizontal);
    std::vector<TRecord> wheels;
    for (const TRecord& r : Recorded({WM_MOUSEWHEEL, WM_MOUSEHWHEEL}))
        if (r.hwnd == child_) wheels.push_back(r); // not what the default handling passes on
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0].message, UINT(WM_MOUSEWHEEL));
    // The delta is the high word of wParam, which HIWORD gives unsigned. The cast to SHORT
    // restores the sign: 0xFF10 becomes -240.
    EXPECT_EQ(SHORT(HIWORD(wheels[0].wParam)), -240);
    EXPECT_EQ(wheels[1].message, UINT(WM_MOUSEHWHEEL));
    EXPECT_EQ(SHORT(HIWORD(wheels[1].wParam)), 120);
}

TEST_F(InputTest, KeysBecomeVirtualKeysWithScanCodesExtendedBitsAndCharacters) {
    SetFocus(child_);
    ClearRecord();
    // Three kinds of key follow: an arrow with an extended scan code, a keypad key without one,
    // and a key known by its text alone. The last is only pressed, never released, which makes
    // three WM_KEYDOWN in all.
    QTest::keyClick(FormWindow(), Qt::Key_Down);
    QTest::keyClick(FormWindow(), Qt::Key_Plus, Qt::KeypadModifier);
    QTest::sendKeyEvent(QTest::Press, FormWindow(), Qt::Key_Eacute, QString::fromUtf8("é"), Qt::NoModifier);
    SettleDesktop();
    const auto downs = Recorded({WM_KEYDOWN});
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].hwnd, child_);
    EXPECT_EQ(downs[0].wParam, WPARAM(VK_DOWN));
    // Bit 24 of lParam is the extended flag and bits 16 to 23 hold the scan code. The arrow's
    // 0xE050 is therefore split: 0x50 goes into the byte and the 0xE0 prefix becomes the flag.
    EXPECT_TRUE(downs[0].lParam & (1 << 24));
    EXPECT_EQ((downs[0].lParam >> 16) & 0xFF, 0x50);
    EXPECT_EQ(downs[1].wParam, WPARAM(VK_ADD));
    EXPECT_FALSE(downs[1].lParam & (1 << 24));
    // VK_PACKET is the virtual key Win32 uses for text that no key stands for. The character
    // itself comes in the WM_CHAR checked below.
    EXPECT_EQ(downs[2].wParam, WPARAM(VK_PACKET));
    const auto chars = Recorded({WM_CHAR});
    // The keypad plus may type a character too, so the number of WM_CHAR is left open and just the
    // last one has to be é, U+00E9.
    ASSERT_FALSE(chars.empty());
    EXPECT_EQ(chars.back().wParam, WPARAM(0xE9));
}

TEST_F(InputTest, AKeypadNavigationKeyHasNoExtendedBit) {
    SetFocus(child_);
    ClearRecord();
    // The modifier is all that differs from the arrow key of the test above. The virtual key stays
    // VK_DOWN, so the missing extended bit is what tells a program that the keypad was used.
    QTest::keyClick(FormWindow(), Qt::Key_Down, Qt::KeypadModifier);
    SettleDesktop();
    const auto downs = Recorded({WM_KEYDOWN});
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].wParam, WPARAM(VK_DOWN));
    EXPECT_FALSE(downs[0].lParam & (1 << 24));
}

TEST_F(InputTest, DesktopAutoRepeatSetsTheRepeatBitsAndItsReleasesAreDropped) {
    SetFocus(child_);
    ClearRecord();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // The trailing true marks an event as auto-repeat. A held key reaches Qt as pairs of release
    // and press, and the four events are sent below in that order.
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a", true);
    QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a", true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    for (QKeyEvent* event : {&press, &repeatRelease, &repeatPress, &release}) Send(*event);
    const auto keys = Recorded({WM_KEYDOWN, WM_KEYUP});
    // Four events give three messages: down, down again, up. Passing on the repeated release would
    // add a WM_KEYUP in the middle, and a program would take the held key for two separate
    // strokes.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].message, UINT(WM_KEYDOWN));
    EXPECT_FALSE(keys[0].lParam & (1 << 30));
    EXPECT_EQ(keys[1].message, UINT(WM_KEYDOWN));
    // Bit 30 is the previous key state: clear on the first press, set on the repeat because the
    // key was already down.
    EXPECT_TRUE(keys[1].lParam & (1 << 30));
    EXPECT_EQ(keys[1].wParam, WPARAM('A'));
    EXPECT_EQ(keys[2].message, UINT(WM_KEYUP));
    // Both the first press and the repeat type their "a".
    EXPECT_EQ(Recorded({WM_CHAR}).size(), 2u);
}

TEST_F(InputTest, AltGrIsNotAltSoWhatItTypesArrivesAsPlainCharacters) {
    SetFocus(child_);
    ClearRecord();
    // The whole stroke is sent: AltGr down, E down with its text, E up, AltGr up. E carries
    // GroupSwitchModifier and not AltModifier.
    QKeyEvent altGr(QEvent::KeyPress, Qt::Key_AltGr, Qt::GroupSwitchModifier);
    QKeyEvent euro(QEvent::KeyPress, Qt::Key_E, Qt::GroupSwitchModifier, QString::fromUtf8("€"));
    QKeyEvent euroUp(QEvent::KeyRelease, Qt::Key_E, Qt::GroupSwitchModifier);
    QKeyEvent altGrUp(QEvent::KeyRelease, Qt::Key_AltGr, Qt::NoModifier);
    for (QKeyEvent* event : {&altGr, &euro, &euroUp, &altGrUp}) Send(*event);
    // If AltGr counted as VK_MENU, E would come as WM_SYSKEYDOWN and its text as WM_SYSCHAR, which
    // programs treat as a menu shortcut.
    EXPECT_TRUE(Recorded({WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR}).empty());
    const auto chars = Recorded({WM_CHAR});
    // Exactly one character: the euro sign, U+20AC, with no plain "e" beside it.
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wParam, WPARAM(0x20AC));
    EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);
}

// A modifier whose release went elsewhere (Alt+F4 hands the press of F4 and
// maybe Alt's release to the window manager, and closes the window that had
// the keyboard) is let go when an event says the desktop no longer holds it;
// one an event says is held stays down.
TEST_F(InputTest, AModifierTheNextEventSaysIsUpIsReleased) {
    // The input is kept as a function so that it runs inside the loop, after Alt has gone down,
    // and not while the table is built.
    struct TCase {
        const char* name;
        std::function<void()> send;
        UINT expected; // the message the event becomes, with Alt released
    };
    SetFocus(child_);
    const QPoint at = QtPoint(child_, 11, 13);
    for (const TCase& c : {TCase{"a click", [&] { QTest::mouseClick(FormWindow(), Qt::LeftButton, Qt::NoModifier, at); },
                                 WM_LBUTTONDOWN},
                           TCase{"an arrow key", [&] { QTest::keyClick(FormWindow(), Qt::Key_Down); }, WM_KEYDOWN}}) {
        SCOPED_TRACE(c.name);
        // Alt goes down here and no release follows. The input sent next carries Qt::NoModifier,
        // and that is all that says Alt is up.
        DesktopKey(VK_MENU, true);
        SettleDesktop();
        ClearRecord();
        c.send();
        SettleDesktop();
        // Both calls set the sign bit while a key is down, so a value of 0 or more means it is up.
        // GetAsyncKeyState tells the state at this moment, GetKeyState the one that goes with the
        // messages this thread has taken, and Alt has to be up in both.
        EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
        EXPECT_GE(GetKeyState(VK_MENU), 0);
        // WM_SYSKEYDOWN is asked for too, so that an arrow key handled while Alt still counted as
        // held would come last here and fail the comparison.
        const auto taken = Recorded({c.expected, WM_SYSKEYDOWN});
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.back().message, c.expected);
    }
    // The opposite case: the click carries ControlModifier, so a Control key already down has to
    // stay down. It is released by hand at the end of the test.
    DesktopKey(VK_CONTROL, true);
    QTest::mouseClick(FormWindow(), Qt::LeftButton, Qt::ControlModifier, at);
    SettleDesktop();
    EXPECT_LT(GetKeyState(VK_CONTROL), 0) << "held as the click says";
    DesktopKey(VK_CONTROL, false);
}

// Adds what an input method needs to the form and child: a focused child that takes characters and
// has a caret at a known place.
class InputMethodTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // The form gives no such answer, and with the focus there the query test gets ImEnabled as
        // false. DLGC_WANTCHARS is how the child says that it takes text.
        Answer(child_, WM_GETDLGCODE, [](WPARAM, LPARAM) { return std::optional<LRESULT>(DLGC_WANTCHARS); });
        SetFocus(child_);
        // The thread's input context keeps its composition window across windows.
        const COMPOSITIONFORM placedByCaret{CFS_DEFAULT, POINT{}, RECT{}};
        // CFS_DEFAULT hands the placement back to the caret. With a CFS_POINT of (5, 6) left over
        // from another test, the query would answer (55, 66) and not the caret's place.
        ImmSetCompositionWindow(ImmGetContext(child_), &placedByCaret);
        CreateCaret(child_, nullptr, 2, 16);
        SetCaretPos(30, 40);
        SettleDesktop();
        ClearRecord();
    }
    // Asks as Qt's platform input context does: the receiver writes its answer into the event,
    // which is read once sendEvent returns. A query left unanswered gives an invalid QVariant,
    // which reads as false or as an empty rectangle.
    QVariant Query(Qt::InputMethodQuery query) {
        QInputMethodQueryEvent event(query);
        QCoreApplication::sendEvent(FormWindow(), &event);
        return event.value(query);
    }
};

TEST_F(InputMethodTest, PreeditAndCommitBecomeCompositionMessagesAndCharacters) {
    // The cursor attribute puts the cursor at 3, behind "shi"; its length of 1 means it is
    // visible.
    QInputMethodEvent preedit(QString("shi"), {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 3, 1)});
    Send(preedit);
    // No WM_IME_ENDCOMPOSITION yet: the composition stays open until a commit or an empty preedit.
    EXPECT_EQ(MessagesOf(child_, {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}),
              (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION}));
    const HIMC context = ImmGetContext(child_);
    char16_t composition[8]{};
    // The length is in bytes without a terminator: 3 UTF-16 units make 6. The zeroed buffer
    // supplies the terminator for the comparison below.
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, composition, sizeof composition), 6);
    EXPECT_EQ(std::u16string(composition), u"shi");
    // A cursor position comes as the return value itself, so no buffer is passed.
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0), 3);
    ClearRecord();

    QInputMethodEvent commit;
    // The event's preedit is empty and it has a commit string, so it ends the composition and
    // types its text in one go.
    commit.setCommitString(QString::fromUtf8("视频"));
    Send(commit);
    const auto composition_ = Recorded({WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION});
    ASSERT_EQ(composition_.size(), 2u);
    // The flags have to be GCS_RESULTSTR alone: the message brings the result and no longer any
    // composition text. The end message may only follow it.
    EXPECT_EQ(composition_[0].lParam, LPARAM(GCS_RESULTSTR));
    EXPECT_EQ(composition_[1].message, UINT(WM_IME_ENDCOMPOSITION));
    const auto chars = Recorded({WM_CHAR});
    // One WM_CHAR for each UTF-16 unit: U+89C6 and U+9891.
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wParam, WPARAM(0x89C6));
    EXPECT_EQ(chars[1].wParam, WPARAM(0x9891));
    ImmReleaseContext(child_, context);
}

TEST_F(InputMethodTest, AnEmptyPreeditEndsTheComposition) {
    QInputMethodEvent preedit(QString("shi"), {});
    Send(preedit);
    // No preedit and no commit string either: the user gave up. The composition has to close
    // without typing the "shi" it held, hence no WM_CHAR below.
    QInputMethodEvent cancel(QString(), {});
    Send(cancel);
    EXPECT_EQ(MessagesOf(child_, {WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION}),
              (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION}));
    EXPECT_TRUE(Recorded({WM_CHAR}).empty());
}

TEST_F(InputMethodTest, TheQueryAnswersTheCaretInWindowCoordinatesAndWhetherTheFocusTakesText) {
    // The child's client origin is (50, 60) in the form; the caret is at (30, 40) in it.
    EXPECT_EQ(Query(Qt::ImCursorRectangle).toRect(), QRect(80, 100, 2, 16));
    EXPECT_TRUE(Query(Qt::ImEnabled).toBool());

    // A place set by the program wins over the caret, which is still at (30, 40): (5, 6) in the
    // child is (55, 66) in the form. Just the corner is compared, as CFS_POINT gives no size.
    COMPOSITIONFORM form{CFS_POINT, POINT{5, 6}, RECT{}};
    const HIMC context = ImmGetContext(child_);
    ImmSetCompositionWindow(context, &form);
    EXPECT_EQ(Query(Qt::ImCursorRectangle).toRect().topLeft(), QPoint(55, 66));

    // A window without an input context takes no input method text, even though it still answers
    // DLGC_WANTCHARS.
    ImmAssociateContext(child_, nullptr);
    EXPECT_FALSE(Query(Qt::ImEnabled).toBool());
    // The context is put back first, so that the last check depends on the focus alone.
    ImmAssociateContext(child_, context);
    SetFocus(form_); // answers no WM_GETDLGCODE of its own
    EXPECT_FALSE(Query(Qt::ImEnabled).toBool());
}

TEST_F(InputMethodTest, CaretMovesUpdateTheInputMethod) {
    int updates = 0;
    const QMetaObject::Connection connection =
        QObject::connect(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged, [&] { ++updates; });
    // One pixel is enough, and the signal has to come within the call, as nothing settles before
    // the count is read.
    SetCaretPos(31, 40);
    EXPECT_EQ(updates, 1);
    // The input method object belongs to the application and outlives the test, while the lambda
    // writes to a local variable; the connection must not survive this scope.
    QObject::disconnect(connection);
}

TEST_F(InputTest, TheCursorFollowsThePointerAndWhileAPopupHoldsCaptureItGrabsThePointer) {
    // The pointer is put over the form first, as the cursor shape is then looked for on the form's
    // window.
    QTest::mouseMove(FormWindow(), QtPoint(child_, 5, 5));
    SettleDesktop();
    SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
    EXPECT_EQ(FormWindow()->cursor().shape(), Qt::IBeamCursor);

    const HWND popup = Show(WS_POPUP | WS_BORDER, RECT{600, 100, 700, 300}, WS_EX_TOOLWINDOW, form_, 0, SW_SHOWNA);
    // From here on the cursor and the clicks belong to the popup, although the pointer was last
    // over the form.
    SetCapture(popup);
    EXPECT_EQ(Presenter().MouseGrabWindow(), QtWindow(popup));
    SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
    EXPECT_EQ(QtWindow(popup)->cursor().shape(), Qt::SizeHorCursor);
    // A click outside the popup reaches it.
    ClearRecord();
    // Sent to the form's window at a point in the child, yet the capture has to turn both messages
    // over to the popup.
    QTest::mouseClick(FormWindow(), Qt::LeftButton, Qt::NoModifier, QtPoint(child_, 5, 5));
    SettleDesktop();
    EXPECT_EQ(MessagesOf(popup, {WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    ReleaseCapture();
    EXPECT_EQ(Presenter().MouseGrabWindow(), nullptr);
}

// A control in a form holds the capture while its list is dropped down (or
// its menu bar's popup is open): the pointer is grabbed for it, so that a
// click in another program's window reaches it too, and losing the
// activation to another program ends it.
TEST_F(InputTest, AFormsCaptureGrabsThePointerUntilAnotherProgramTakesTheFocus) {
    // The form must be active first: what ends the capture below is the loss of that activation.
    FormWindow()->requestActivate();
    SettleDesktop();
    SetCapture(child_);
    // The child holds the capture, but the grab is made by the QWindow of the form around it.
    EXPECT_EQ(Presenter().MouseGrabWindow(), FormWindow());
    ClearRecord();

    // The presenter did not make this window, so in the same process it can play the part of a
    // foreign one.
    QWindow foreign; // another program's window
    foreign.setGeometry(1000, 500, 100, 100);
    foreign.show();
    foreign.requestActivate();
    SettleDesktop();
    EXPECT_EQ(GetCapture(), nullptr);
    // The child has to be told once that its capture is gone, so that it can close its list.
    EXPECT_EQ(MessagesOf(child_, {WM_CAPTURECHANGED}), std::vector<UINT>{WM_CAPTURECHANGED});
    EXPECT_EQ(Presenter().MouseGrabWindow(), nullptr);
}

// A dialog's button lets the pointer go before its click closes the dialog,
// and a dialog hidden or destroyed while it still holds the capture takes its
// grab along: nothing is left to swallow the next click in its owner.
TEST_F(InputTest, NoGrabOutlivesADialogClosedByItsButtonOrWhileHoldingTheCapture) {
    enum class End { ByItsButton, HiddenHoldingTheCapture, DestroyedHoldingTheCapture };
    for (End end : {End::ByItsButton, End::HiddenHoldingTheCapture, End::DestroyedHoldingTheCapture}) {
        SCOPED_TRACE(int(end));
        const HWND dialog = Show(WS_POPUP | WS_CAPTION | WS_SYSMENU, RECT{150, 150, 450, 350}, 0, form_);
        // A real BUTTON takes the capture on the press, releases it on the release and then sends
        // WM_COMMAND to the dialog. The first case depends on this order.
        const HWND ok = CreateWindowExW(0, u"BUTTON", u"确定", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 100, 100, 80, 30,
                                        dialog, nullptr, nullptr, nullptr);
        SettleDesktop();
        if (end == End::ByItsButton) {
            // Starts as a window that is not null, so that the check below also fails if
            // WM_COMMAND never comes.
            QWindow* grabAtClick = FormWindow();
            Answer(dialog, WM_COMMAND, [&](WPARAM, LPARAM) -> std::optional<LRESULT> {
                grabAtClick = Presenter().MouseGrabWindow();
                ShowWindow(dialog, SW_HIDE);
                return 0;
            });
            QTest::mouseClick(QtWindow(dialog), Qt::LeftButton, Qt::NoModifier, QtPoint(ok, 10, 10));
            SettleDesktop();
            EXPECT_EQ(grabAtClick, nullptr);
        } else {
            // As with a form, the button has the capture and the dialog's window has the grab.
            SetCapture(ok);
            ASSERT_EQ(Presenter().MouseGrabWindow(), QtWindow(dialog));
            if (end == End::HiddenHoldingTheCapture) ShowWindow(dialog, SW_HIDE);
            else DestroyWindow(dialog);
            SettleDesktop();
        }
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(Presenter().MouseGrabWindow(), nullptr);
        // The pointer comes back over the form (it was last over the dialog) and clicks there.
        QTest::mouseMove(FormWindow(), QtPoint(child_, 8, 8));
        SettleDesktop();
        ClearRecord();
        QTest::mouseClick(FormWindow(), Qt::LeftButton, Qt::NoModifier, QtPoint(child_, 8, 8));
        SettleDesktop();
        // A grab left behind would take this click away from the child and leave the list empty.
        EXPECT_EQ(MessagesOf(child_, {WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
        // The two hidden dialogs still exist and go here, so the next round starts without them;
        // the third has been destroyed already.
        if (IsWindow(dialog)) DestroyWindow(dialog);
    }
}

TEST_F(InputTest, AnImageCursorShowsItsPictureWithItsHotSpot) {
    QTest::mouseMove(FormWindow(), QtPoint(child_, 20, 30));
    SettleDesktop();
    // Without a colour bitmap the mask holds both halves one above the other, so 16 x 32 makes a
    // cursor of 16 x 16. AND 0 with XOR 0 is opaque black, the 0xFF000000 expected below.
    const HBITMAP mask = CreateBitmap(16, 32, 1, 1, nullptr); // AND rows 0, XOR rows 0: all black
    // FALSE makes it a cursor, for which the hot spot (3, 7) counts.
    ICONINFO info{FALSE, 3, 7, mask, nullptr};
    const HCURSOR cursor = reinterpret_cast<HCURSOR>(CreateIconIndirect(&info));
    // CreateIconIndirect copies the bitmaps, so the mask can go at once.
    DeleteObject(ToGdiObject(mask));
    SetCursor(cursor);
    EXPECT_EQ(FormWindow()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(FormWindow()->cursor().hotSpot(), QPoint(3, 7));
    const QImage picture = FormWindow()->cursor().pixmap().toImage();
    EXPECT_EQ(picture.size(), QSize(16, 16));
    EXPECT_EQ(picture.pixel(0, 0), 0xFF000000u);
    // Another cursor is set before the image cursor is destroyed, because a cursor in use must not
    // be destroyed.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(FormWindow()->cursor().shape(), Qt::ArrowCursor);
    DestroyCursor(cursor);
}

TEST_F(InputTest, KeysReachTheFocusInsideAPopupOwnedByTheFocusedForm) {
    const HWND popup = Show(WS_POPUP | WS_BORDER, RECT{600, 100, 700, 300}, WS_EX_TOOLWINDOW, form_, 0, SW_SHOWNA);
    const HWND tree = Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 80, 80}, popup);
    // The focus lies in the popup, while Qt goes on giving its keys to the form's window. The
    // message has to follow the focus and not the QWindow that got the event.
    SetFocus(tree);
    SettleDesktop();
    ClearRecord();
    // The desktop's keyboard focus stays on the form's window.
    QTest::keyClick(FormWindow(), Qt::Key_Down);
    SettleDesktop();
    EXPECT_EQ(MessagesOf(tree, {WM_KEYDOWN}), (std::vector<UINT>{WM_KEYDOWN}));
    EXPECT_EQ(GetFocus(), tree);
}

} // namespace

namespace {

// Offscreen Qt refuses startSystemMove, so a caption press runs the window
// system's own move loop once the pointer moves past the drag distance.
TEST_F(PresenterTest, AnUndecoratedWindowDraggedByItsCaptionStripFollowsThePointer) {
    const HWND popup = Show(WS_POPUP, RECT{300, 200, 600, 400});
    ASSERT_NE(QtWindow(popup), nullptr);
    // The popup has no caption of its own; this answer turns its top 20 rows into one. lParam
    // holds screen coordinates, whose words are signed because a monitor can lie left of or above
    // the primary one.
    Answer(popup, WM_NCHITTEST, [popup](WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        POINT pt{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))};
        ScreenToClient(popup, &pt);
        return pt.y < 20 ? HTCAPTION : HTCLIENT;
    });
    // (100, 10) is inside the strip, as 10 < 20. The end point is 30 to the right and 10 down, so
    // the window should go from (300, 200) to (330, 210) and keep its size of 300 x 200.
    const QPoint start = QtPoint(popup, 100, 10), end = start + QPoint(30, 10);
    ClearRecord();
    QTest::mousePress(QtWindow(popup), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(QtWindow(popup), end);
    QTest::mouseRelease(QtWindow(popup), Qt::LeftButton, Qt::NoModifier, end);
    SettleDesktop();

    RECT r{};
    GetWindowRect(popup, &r);
    EXPECT_EQ(r, (RECT{330, 210, 630, 410}));
    // The Qt window has to end up at the same place as the HWND.
    EXPECT_EQ(QtWindow(popup)->geometry(), QRect(330, 210, 300, 200));
    EXPECT_EQ(MessagesOf(popup, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}),
              (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
}

} // namespace
