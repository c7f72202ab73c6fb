/*
 * Sends window and control messages straight to the extended controls and compares the answers,
 * the text, the logged hook calls or the window's pixels with what is expected. The fixture shows
 * a form before a test body runs, so controls have a live parent window. Small subclasses open
 * protected hooks, which lets a test see which hook a message reached and in which order. The
 * frame tests trigger painting by message first and then read single pixels from the window's
 * device context.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/XcExComCtrls.h"
#include "controls/XcExControls.h"
#include "controls/XcExForms.h"
#include "controls/XcExMask.h"
#include "controls/XcExStdCtrls.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/dataxfer/TextClipboard.h"
#include "platform/win/gdi/Gdi.h"

namespace {

// Takes the system clipboard's place while a TTextClipboardScope holds it. Tests write the field
// directly to plant what a paste finds, and read it to see what a copy left.
class TXcExTestClipboard final : public ITextClipboard {
public:
    std::optional<String> GetText() override { return text; }
    void SetText(const String& value) override { text = value; }
    std::optional<String> text;
};

// A windowed extended control that records which hooks ran.
class TXcExRecordingControl : public TXcExCustomControl {
public:
    explicit TXcExRecordingControl(TComponent* owner) : TXcExCustomControl(owner) {
        // The flag is added to the inherited style, not put in its place. It marks the control as
        // a container, which the notification test needs when it parents a child into it.
        SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
        SetBounds(10, 10, 60, 40);
    }
    std::vector<std::string> calls;
    std::function<void(TDialogCodeFlags&)> onGetDlgCode;

protected:
    void HandleGetDlgCode(TDialogCodeFlags& codes) override {
        // Calling an empty std::function throws, so without a test's handler the set of codes
        // stays exactly as it was passed in.
        if (onGetDlgCode) onGetDlgCode(codes);
    }
    void HandleControlListChanging(TControl* control, bool inserting) override {
        // The entry is logged before the inherited call, so anything that call sets off appears
        // later in the list.
        calls.push_back(inserting ? "changing+" : "changing-");
        TXcExCustomControl::HandleControlListChanging(control, inserting);
    }
    void HandleControlListChanged(TControl* control, bool inserting) override {
        calls.push_back(inserting ? "changed+" : "changed-");
        TXcExCustomControl::HandleControlListChanged(control, inserting);
    }
};

// A form whose window procedure a test may wrap.
class TXcExWrappableForm : public TXcExForm {
public:
    using TXcExForm::TXcExForm;
    using TXcExForm::WndProc;
};

// A control whose class implements the queried interface.
class TXcExQueriedControl : public TXcExCustomControl {
public:
    using TXcExCustomControl::TXcExCustomControl;
    // Claims support for the query interface but hands out a null pointer. The query message must
    // therefore take its answer of 1 from the result, not from the pointer.
    bool GetInterface(const TGUID& iid, void** obj) override {
        if (iid == IXcExControlQuery::IID) {
            *obj = nullptr;
            return true;
        }
        return TXcExCustomControl::GetInterface(iid, obj);
    }
};

class XcExControlTest : public FormTest {
protected:
    template <class T>
    T* Child(TWinControl* parent) {
        // The form is passed as owner whatever the parent is, so a control nested in a panel still
        // has the form as its owner.
        auto* control = new T(form);
        control->SetParent(parent);
        return control;
    }

    // Members are built in declaration order, so units_ exists before the initialiser of form
    // calls ShownForm. Keep this order.
    TStartedUiUnits units_;
    TForm* form = ShownForm({100, 100, 400, 300});
};

TEST_F(XcExControlTest, AnEditAllowedOnlyToCopyAnswersTheOtherClipboardCommandsWithOneAndKeepsItsText) {
    TXcExTestClipboard clipboard;
    TTextClipboardScope scope{clipboard};
    clipboard.text = u"pasted";
    auto* edit = Child<TXcExCustomEdit>(form);
    edit->SetText(u"abc");
    edit->SetClipboardCommands({caCopy});
    // Covers each command other than copy, with undo sent under both of its messages.
    for (UINT message : {WM_PASTE, WM_CUT, WM_CLEAR, WM_UNDO, EM_UNDO}) {
        // With the whole text selected, a paste, cut or clear that got through would visibly
        // change it.
        edit->SelectAll();
        EXPECT_EQ(edit->Perform(message), 1) << message;
        EXPECT_EQ(edit->Text(), String(u"abc")) << message;
    }
    edit->SelectAll();
    edit->Perform(WM_COPY);
    EXPECT_EQ(clipboard.text, String(u"abc"));

    edit->SetClipboardCommands({caCopy, caPaste});
    // The copy above left "abc" on the clipboard. Pasting that over "abc" would prove nothing, so
    // different text is planted again.
    clipboard.text = u"pasted";
    edit->SelectAll();
    edit->Perform(WM_PASTE);
    EXPECT_EQ(edit->Text(), String(u"pasted")) << "an allowed command goes through";
}

TEST_F(XcExControlTest, HintColourComesFromTheControlTheParentOrTheApplication) {
    auto* panel = Child<TXcExCustomControl>(form);
    panel->SetHintColor(clRed);
    auto* control = Child<TXcExCustomControl>(panel);
    Application().SetHintColor(clYellow);
    struct Case {
        TColor own;
        // With a red panel and a yellow application, clDefault resolves to the parent's red,
        // clNone skips the parent and gives the application's yellow, and a real colour such as
        // clLime is used as it is.
        TColor shown;
    } const cases[] = {{clDefault, clRed}, {clNone, clYellow}, {clLime, clLime}};
    for (const Case& c : cases) {
        control->SetHintColor(c.own);
        THintInfo info;
        // Blue is expected by none of the cases, so a handler that leaves the structure untouched
        // fails.
        info.HintColor = clBlue;
        EXPECT_EQ(control->Perform(CM_HINTSHOW, 0, LPARAM(&info)), 0);
        EXPECT_EQ(info.HintColor, c.shown) << std::hex << c.own;
    }
}

TEST_F(XcExControlTest, TheHintWindowClassGoesIntoTheHintInformation) {
    auto* control = Child<TXcExCustomControl>(form);
    THintInfo info;
    control->Perform(CM_HINTSHOW, 0, LPARAM(&info));
    // With no class set on the control, the field stays null. The same structure is then sent
    // again, so the later value must come from the second message.
    EXPECT_EQ(info.HintWindowClass, nullptr);
    control->SetHintWindowClass(THintWindow::StaticClass());
    control->Perform(CM_HINTSHOW, 0, LPARAM(&info));
    EXPECT_EQ(info.HintWindowClass, THintWindow::StaticClass());
}

// The inherited handling of CM_MOUSEENTER and CM_MOUSELEAVE tells the parent.
TEST_F(XcExControlTest, MouseEnterFiresBeforeAndMouseLeaveAfterTheInheritedHandling) {
    auto* panel = new TTestPanel(form);
    panel->SetParent(form);
    panel->log.watched = {CM_MOUSEENTER, CM_MOUSELEAVE};
    auto* control = Child<TXcExGraphicControl>(panel);
    // Holds a copy of the messages the parent had received at the moment each event fired, which
    // turns the order of event and inherited handling into comparable data.
    std::vector<std::vector<UINT>> parentSawAtEvent;
    control->OnMouseEnter = [&](TObject* sender) {
        EXPECT_EQ(sender, control);
        // The state is updated before the event in both directions: already true in the enter
        // handler, already false in the leave handler.
        EXPECT_TRUE(control->MouseOver());
        parentSawAtEvent.push_back(panel->log.Messages());
    };
    control->OnMouseLeave = [&](TObject*) {
        EXPECT_FALSE(control->MouseOver());
        parentSawAtEvent.push_back(panel->log.Messages());
    };
    control->Perform(CM_MOUSEENTER);
    control->Perform(CM_MOUSELEAVE);
    // The first snapshot is empty because the enter event runs before the parent is told. The
    // second holds both messages because the leave event runs after the parent has heard of the
    // leave too.
    EXPECT_EQ(parentSawAtEvent,
              (std::vector<std::vector<UINT>>{{}, {CM_MOUSEENTER, CM_MOUSELEAVE}}));
}

TEST_F(XcExControlTest, ParentColourChangeIsReportedAfterTheInheritedHandling) {
    auto* control = Child<TXcExCustomControl>(form);
    control->SetParentColor(true);
    TColor seen = clNone;
    // The colour is read inside the handler, so it is teal only if the inherited handling has
    // already taken the form's new colour over.
    control->OnParentColorChange = [&](TObject*) { seen = control->Color(); };
    form->SetColor(clTeal);
    EXPECT_EQ(seen, clTeal);
}

TEST_F(XcExControlTest, GetDlgCodeKeepsTheWindowsAnswerUnlessTheHandlerDropsNative) {
    auto* plain = Child<TEdit>(form);
    const LRESULT native = plain->Perform(WM_GETDLGCODE);
    // Makes sure the platform gives a dialog code at all for a plain edit.
    ASSERT_NE(native, 0);
    auto* control = Child<TXcExRecordingControl>(form);
    const LRESULT controlNative = control->Perform(WM_GETDLGCODE);

    control->onGetDlgCode = [](TDialogCodeFlags& codes) { EXPECT_TRUE(codes.Contains(dcNative)); };
    EXPECT_EQ(control->Perform(WM_GETDLGCODE), controlNative) << "a handler that leaves the set";
    // While dcNative remains in the set, the other flags have no effect: the added dcWantTab does
    // not show in the answer.
    control->onGetDlgCode = [](TDialogCodeFlags& codes) { codes.Include(dcWantTab); };
    EXPECT_EQ(control->Perform(WM_GETDLGCODE), controlNative) << "native kept: the window's answer stands";
    // Assigning a whole new set removes dcNative, and the answer is then built from the two flags
    // alone.
    control->onGetDlgCode = [](TDialogCodeFlags& codes) { codes = {dcWantTab, dcWantArrows}; };
    EXPECT_EQ(control->Perform(WM_GETDLGCODE), LRESULT(DLGC_WANTTAB | DLGC_WANTARROWS)) << "native dropped";
}

TEST_F(XcExControlTest, DialogCodesConvertBothWaysWithoutNative) {
    const LRESULT all = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_BUTTON | DLGC_HASSETSEL | DLGC_WANTTAB;
    EXPECT_EQ(DialogCodesToFlags(all),
              (TDialogCodeFlags{dcWantAllKeys, dcWantArrows, dcWantChars, dcButton, dcHasSetSel, dcWantTab}));
    // DLGC_STATIC has no matching flag and is dropped, so only the wanted characters remain. In
    // the other direction dcNative has no code bit and is dropped as well.
    EXPECT_EQ(DialogCodesToFlags(DLGC_STATIC | DLGC_WANTCHARS), TDialogCodeFlags{dcWantChars});
    EXPECT_EQ(FlagsToDialogCodes({dcNative, dcButton}), LRESULT(DLGC_BUTTON));
    // The round trip is exact because each of the six codes in this value has a flag. Adding
    // DLGC_STATIC to it would break the equality.
    EXPECT_EQ(FlagsToDialogCodes(DialogCodesToFlags(all)), all);
}

TEST_F(XcExControlTest, TheQueryMessageAnswersOneOnlyForAClassWithTheInterface) {
    auto* plain = Child<TXcExCustomControl>(form);
    auto* queried = Child<TXcExQueriedControl>(form);
    auto* graphic = new TXcExGraphicControl(form);
    graphic->SetParent(form);
    EXPECT_EQ(plain->Perform(CM_XCEXQUERY), 0);
    EXPECT_EQ(graphic->Perform(CM_XCEXQUERY), 0);
    EXPECT_EQ(queried->Perform(CM_XCEXQUERY), 1);
    void* marker = nullptr;
    // The graphic control does support IXcExControl although it answered the query with 0, so the
    // message asks about the other interface only.
    EXPECT_TRUE(graphic->GetInterface(IXcExControl::IID, &marker));
}

TEST_F(XcExControlTest, AFocusedControlWithDotNetHighlightingHasTheBlueRing) {
    auto* control = Child<TXcExCustomEdit>(form);
    control->SetBounds(10, 10, 80, 24);
    control->SetDotNetHighlighting(true);
    control->SetColor(clWhite);
    auto* other = Child<TEdit>(form);
    other->SetBounds(10, 50, 80, 24);
    // Another control takes the focus first, so that the edit starts out unfocused.
    other->SetFocus();
    PumpMessages();
    const auto ring = [&](int x, int y) {
        // A WPARAM of 1 asks for the whole frame to be painted. GetWindowDC counts from the
        // window's corner, not the client area's, so (0, 0) is the outermost frame pixel.
        control->Perform(WM_NCPAINT, 1);
        HDC dc = GetWindowDC(control->Handle());
        const COLORREF pixel = GetPixel(dc, x, y);
        ReleaseDC(control->Handle(), dc);
        return pixel;
    };
    EXPECT_EQ(ring(0, 0), ColorToRGB(kXcUnfocusedFrameColor));
    // Unfocused, the frame is one pixel thick here and (1, 1) already shows the edit's own white.
    // With the focus, that second pixel takes the ring's colour too.
    EXPECT_EQ(ring(1, 1), ColorToRGB(clWhite));
    control->SetFocus();
    PumpMessages();
    EXPECT_EQ(ring(0, 0), ColorToRGB(0x733800));
    // The last pixel of an 80 by 24 window, which shows that the ring reaches the opposite corner.
    EXPECT_EQ(ring(79, 23), ColorToRGB(0x733800));
    EXPECT_EQ(ring(1, 1), ColorToRGB(0x733800));
}

TEST_F(XcExControlTest, EveryWindowedBaseDrawsTheFrameItsPublishedSwitchAsksFor) {
    const auto pixel = [](TWinControl* control, int x, int y) {
        HDC dc = GetWindowDC(control->Handle());
        const COLORREF value = GetPixel(dc, x, y);
        ReleaseDC(control->Handle(), dc);
        return value;
    };
    for (TClass cls : {TXcExCustomControl::StaticClass(), TXcExCustomEdit::StaticClass(),
                       TXcExCustomListBox::StaticClass(), TXcExCustomMaskEdit::StaticClass(),
                       TXcExCustomTreeView::StaticClass(), TXcExTrackBar::StaticClass(), TXcExForm::StaticClass()}) {
        SCOPED_TRACE(cls->ClassName().ToUtf8());
        // Created without an owner, so the unique_ptr alone deletes the control, at the end of
        // each round and before the next class is tried.
        std::unique_ptr<TWinControl> control(dynamic_cast<TWinControl*>(cls->CreateComponent(nullptr)));
        ASSERT_NE(control, nullptr);
        const bool isForm = dynamic_cast<TForm*>(control.get()) != nullptr;
        // A form stays a top-level window; the other classes need a parent before their window can
        // be created.
        if (!isForm) control->SetParent(form);
        control->SetBounds(10, 10, 80, 40);
        control->SetColor(clWhite);
        if (isForm) {
            control->Show(); // a hidden window has no pixels
            form->SetFocus(); // and the active one is focused
            PumpMessages();
        }
        control->HandleNeeded();
        // Setting the switch by its name also proves that each class publishes the property.
        SetOrdProp(control.get(), "DotNetHighlighting", 1);
        control->Perform(WM_NCPAINT, 1);
        EXPECT_EQ(pixel(control.get(), 0, 0), ColorToRGB(kXcUnfocusedFrameColor));
        EXPECT_EQ(pixel(control.get(), 1, 1), ColorToRGB(clWhite));
        // The mouse entering is enough for the focus colour: the control itself has not been given
        // the focus. The ring is again two pixels deep, and (79, 39) is the last pixel of 80 by
        // 40.
        control->Perform(CM_MOUSEENTER, 0, LPARAM(control.get()));
        EXPECT_EQ(pixel(control.get(), 0, 0), ColorToRGB(kXcFocusFrameColor));
        EXPECT_EQ(pixel(control.get(), 79, 39), ColorToRGB(kXcFocusFrameColor));
        EXPECT_EQ(pixel(control.get(), 1, 1), ColorToRGB(kXcFocusFrameColor));
    }
    auto* designed = Child<TXcExCustomControl>(form);
    designed->SetBounds(10, 10, 80, 40);
    designed->SetColor(clWhite);
    // Design mode is on before the switch is set, and the same mouse message must then leave the
    // corner without the focus colour.
    designed->SetDesigning(true);
    SetOrdProp(designed, "DotNetHighlighting", 1);
    designed->Perform(CM_MOUSEENTER, 0, LPARAM(designed));
    EXPECT_NE(pixel(designed, 0, 0), ColorToRGB(kXcFocusFrameColor)) << "no frame while designed";
}

TEST_F(XcExControlTest, ControlListNotificationsReachTheirHooks) {
    auto* container = Child<TXcExRecordingControl>(form);
    // Each message serves one "before" and one "after" hook. CM_CONTROLLISTCHANGE comes before an
    // insertion and after a removal, CM_CONTROLCHANGE before a removal and after an insertion.
    struct Case {
        UINT message;
        bool inserting;
        const char* hook;
    } const cases[] = {
        {CM_CONTROLLISTCHANGE, true, "changing+"},
        {CM_CONTROLCHANGE, false, "changing-"},
        {CM_CONTROLCHANGE, true, "changed+"},
        {CM_CONTROLLISTCHANGE, false, "changed-"},
    };
    // Only its address travels in the messages; it is not parented to the container.
    TTestGraphic probe(nullptr);
    for (const Case& c : cases) {
        container->calls.clear();
        container->Perform(c.message, WPARAM(&probe), LPARAM(c.inserting));
        EXPECT_EQ(container->calls, std::vector<std::string>{c.hook}) << c.message << " " << c.inserting;
    }
    container->calls.clear();
    auto* child = new TTestGraphic(form);
    // A real insertion must run both hooks in order, and the parent must still be set although the
    // hooks are overridden.
    child->SetParent(container);
    EXPECT_EQ(container->calls, (std::vector<std::string>{"changing+", "changed+"}));
    EXPECT_EQ(child->Parent(), container);
}

TEST_F(XcExControlTest, AFormThatBecomesShowingInitialisesItsUiState) {
    auto* extended = Application().CreateForm<TXcExWrappableForm>();
    extended->SetBoundsRect({50, 50, 200, 150});
    EXPECT_EQ(extended->HintColor(), clDefault);
    std::vector<WPARAM> uiStates;
    // Notes the message and then passes it on to the form's own procedure, so the form behaves as
    // usual while it is watched.
    extended->SetWindowProc([&](TMessage& m) {
        if (m.Msg == WM_CHANGEUISTATE) uiStates.push_back(m.WParam);
        extended->WndProc(m);
    });
    extended->Show();
    PumpMessages();
    ASSERT_FALSE(uiStates.empty());
    // The low word is the action and the high word the affected state bits, here none. Only the
    // first message is checked, since others may follow.
    EXPECT_EQ(uiStates.front(), MAKEWPARAM(UIS_INITIALIZE, 0));
    // The wrapper refers to local variables, so it is taken off before they go out of scope.
    extended->SetWindowProc({});
}

} // namespace
