/*
 * Drives drag and drop through the simulated desktop and checks the order of events, the pointer
 * capture, the cursor and the drag image. The fixture puts a source panel, a windowed target and a
 * window-less target on a form; their handlers append to a shared list of steps, while the
 * windowed target also lists the drag messages its window hears. A test presses on the source,
 * whose OnMouseDown begins the drag, then moves, releases or cancels, and compares the lists. The
 * input helpers process pending messages before they return, so the lists are complete when
 * compared.
 */
#include "ControlFixture.h"

#include <functional>
#include <string>

#include "platform/ui/Drag.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/paint/Composite.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"

namespace {

using TSteps = std::vector<std::string>;

// Builds the text of a step, so At("move", 30, 12) gives "move 30,12"; the expected lists are
// compared with it literally.
std::string At(const char* what, int x, int y) { return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y); }

const char* DragMessageName(TDragMessage message) {
    // Indexed by the enum's value, so the order of the names has to follow that of TDragMessage.
    static const char* const names[] = {"enter", "leave", "move", "drop", "cancel", "find"};
    return names[int(message)];
}

// Shows nothing: notes what the drag asks of the image, in screen coordinates.
class TImageDouble final : public IDragImages {
public:
    bool BeginDrag(HWND window, int x, int y) override {
        EXPECT_EQ(window, GetDesktopWindow());
        dragging_ = true;
        steps.push_back(At("begin", x, y));
        return true;
    }
    bool DragMove(int x, int y) override {
        // A move is valid just between BeginDrag and EndDrag, so a drag that moves an image it has
        // not begun fails here.
        EXPECT_TRUE(dragging_);
        steps.push_back(At("move", x, y));
        return true;
    }
    bool EndDrag() override {
        dragging_ = false;
        steps.push_back("end");
        return true;
    }
    void HideDragImage() override { steps.push_back("hide"); }
    void ShowDragImage() override { steps.push_back("show"); }
    bool Dragging() const override { return dragging_; }

    TSteps steps;

private:
    bool dragging_ = false;
};

// A panel that drags the image double.
class TImagePanel : public TTestPanel {
public:
    using TTestPanel::TTestPanel;
    IDragImages* GetDragImages() override { return &images; }
    TImageDouble images;
};

// A panel noting the drag messages its window hears, the cancel too.
class TDropPanel : public TTestPanel {
public:
    explicit TDropPanel(TComponent* owner) : TTestPanel(owner) {
        // Takes the place of the procedure TTestPanel installed, so this panel's log stays empty.
        // The search for a target is left out, which keeps the list to enter, move, leave, drop
        // and cancel.
        SetWindowProc([this](TMessage& m) {
            if (m.Msg == CM_DRAG && TCMDrag(m).DragMessage() != dmFindTarget)
                messages.push_back(DragMessageName(TCMDrag(m).DragMessage()));
            WndProc(m);
        });
    }
    TSteps messages;
};

// A form with a source panel, a windowed target panel beside it and a
// window-less target below them. The targets accept unless told otherwise
// and note what they hear as steps at their client points.
class DragTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        form = ShownForm({100, 100, 500, 400});
        source = new TImagePanel(form);
        source->SetBounds(0, 0, 150, 100);
        source->SetParent(form);
        panel = new TDropPanel(form);
        panel->SetBounds(200, 0, 150, 100);
        panel->SetParent(form);
        graphic = new TTestGraphic(form);
        graphic->SetBounds(20, 150, 60, 30);
        graphic->SetParent(form);
        // Both targets share these handlers, so a test reads the same steps whether or not the
        // target has a window.
        for (TControl* target : {static_cast<TControl*>(panel), static_cast<TControl*>(graphic)}) {
            target->OnDragOver = [this](TObject* sender, TObject* from, int x, int y, TDragState state, bool& accept) {
                static const char* const names[] = {"enter", "leave", "move"};
                steps.push_back(At(names[int(state)], x, y));
                EXPECT_EQ(from, dragged) << "the framework's drag object stands for the control";
                // A target can turn the offer down but not turn a refusal into acceptance; while
                // refusing is null, accept passes through unchanged.
                accept = accept && !(sender == refusing);
            };
            target->OnDragDrop = [this](TObject*, TObject* from, int x, int y) {
                steps.push_back(At("drop", x, y));
                EXPECT_EQ(from, dragged);
            };
        }
        dragged = source;
        // Not immediate: Dragging() is true right after the press, but no target is asked until
        // the pointer has moved far enough.
        source->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { source->BeginDrag(false); };
        source->OnEndDrag = [this](TObject*, TObject* target, int x, int y) {
            steps.push_back(At(!target ? "end on none" : target == panel ? "end on panel" : "end on graphic", x, y));
        };
        PumpMessages();
    }

    // Takes a point in the control's client coordinates, and returns after the handlers of the
    // move have run.
    void MoveTo(TControl* control, int x, int y) {
        const TPoint pt = control->ClientToScreen({x, y});
        DesktopMouseMove({pt.X, pt.Y});
        Application().ProcessMessages();
    }
    void Button(TControl* control, int x, int y, bool down) {
        const TPoint pt = control->ClientToScreen({x, y});
        DesktopMouseButton(TDesktopButton::Left, down, {pt.X, pt.Y});
        Application().ProcessMessages();
    }
    void Key(UINT vk) {
        DesktopKey(vk, true);
        DesktopKey(vk, false);
        Application().ProcessMessages();
    }
    // Presses on the source; its OnMouseDown begins the drag.
    void PressOnSource() {
        // The pointer goes to the point first, so the press and the drag's threshold both start
        // from 20,20.
        MoveTo(source, 20, 20);
        Button(source, 20, 20, true);
    }
    struct TEnd {
        const char* name;
        std::function<void()> end;
    };
    // The ways a drag is cancelled whatever the target says.
    std::vector<TEnd> CancellingEnds() {
        // The steps run later, from inside a test, so GetCapture() and source are read at that
        // moment: the cancel goes to the window that holds the pointer during the drag.
        return {{"escape", [this] { Key(VK_ESCAPE); }},
                {"capture taken away", [] { SendMessageW(GetCapture(), WM_CANCELMODE, 0, 0); }},
                {"EndDrag(false)", [this] { source->EndDrag(false); }}};
    }

    TForm* form = nullptr;
    TImagePanel* source = nullptr;
    TDropPanel* panel = nullptr;
    TTestGraphic* graphic = nullptr;
    // The target whose OnDragOver says no; null means that both accept.
    TControl* refusing = nullptr;
    // The control the targets expect as the drag's source.
    TControl* dragged = nullptr;
    TSteps steps;
};

TEST_F(DragTest, ADropRunsEnterMoveAndDropAtTheTargetsPoint) {
    struct TCase {
        const char* name;
        TControl* target;
        const char* end;
    };
    const TCase cases[] = {{"windowed target", panel, "end on panel"}, {"window-less target", graphic, "end on graphic"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TControl* target = c.target;
        steps.clear();
        PressOnSource();
        ASSERT_TRUE(source->Dragging());
        EXPECT_NE(GetCapture(), nullptr);
        EXPECT_NE(GetCapture(), source->Handle()) << "the drag holds the pointer, not the control";
        MoveTo(target, 30, 12);
        MoveTo(target, 35, 14);
        Button(target, 35, 14, false);
        // The first move over a target gives both enter and move at 30,12, the second just a move.
        // The release reports leave before drop, both at 35,14, and the source hears of the end
        // last.
        EXPECT_EQ(steps, (TSteps{"enter 30,12", "move 30,12", "move 35,14", "leave 35,14", "drop 35,14",
                                 At(c.end, 35, 14)}));
        EXPECT_FALSE(source->Dragging());
        EXPECT_EQ(GetCapture(), nullptr);
    }
    // The list is not cleared between the rounds, yet holds one drag: the second one goes to the
    // window-less target and does not touch the panel.
    EXPECT_EQ(panel->messages, (TSteps{"enter", "move", "move", "leave", "drop"}));
}

// A dock drag over a dock site: the site's window hears the drag, its
// OnDragOver does not (a site takes every control). Cancelled, the control
// stays where it was and OnEndDock names no target.
TEST_F(DragTest, ACancelledDockDragLeavesTheControlWhereItWas) {
    source->SetDragKind(dkDock);
    panel->SetDockSite(true);
    source->OnEndDock = [this](TObject*, TObject* target, int x, int y) {
        steps.push_back(At(target ? "dock end on something" : "dock end on none", x, y));
    };
    for (const TEnd& c : CancellingEnds()) {
        SCOPED_TRACE(c.name);
        steps.clear();
        panel->messages.clear();
        PressOnSource();
        MoveTo(panel, 30, 12);
        ASSERT_TRUE(source->Dragging());
        c.end();
        // A cancelled drag ends without a target and at 0,0, not at the last pointer position. The
        // panel's enter, move and leave appear in its window's list below but not here.
        EXPECT_EQ(steps, (TSteps{"dock end on none 0,0"}));
        EXPECT_EQ(panel->messages, (TSteps{"enter", "move", "leave", "cancel"}));
        EXPECT_FALSE(source->Dragging());
        EXPECT_EQ(source->Parent(), form);
        EXPECT_EQ(source->BoundsRect(), TRect(0, 0, 150, 100));
        Button(panel, 30, 12, false);
        EXPECT_EQ(source->Parent(), form) << "the release after the cancel docks nothing";
    }
}

TEST_F(DragTest, EscapeARefusingTargetOrALostCaptureCancelWithoutADrop) {
    std::vector<TEnd> cases = CancellingEnds();
    // The panel accepts enter and move and begins to refuse just before the release. The one
    // question still to come is the leave, so it is the answer to the leave that turns the drop
    // into a cancel.
    cases.push_back({"release over a refusing target", [this] {
                         refusing = panel;
                         Button(panel, 30, 12, false);
                     }});
    for (const TEnd& c : cases) {
        SCOPED_TRACE(c.name);
        steps.clear();
        panel->messages.clear();
        // Set back for each round, because a refusal left over from another one would change the
        // answers to enter and move.
        refusing = nullptr;
        PressOnSource();
        MoveTo(panel, 30, 12);
        c.end();
        EXPECT_EQ(steps, (TSteps{"enter 30,12", "move 30,12", "leave 30,12", "end on none 0,0"}));
        EXPECT_EQ(panel->messages, (TSteps{"enter", "move", "leave", "cancel"}));
        EXPECT_FALSE(source->Dragging());
        EXPECT_EQ(GetCapture(), nullptr);
        // Over after the cancel: the release reaches the windows again.
        Button(panel, 30, 12, false);
        // Still the four steps from before: the release finds no drag to drop or to end a second
        // time.
        EXPECT_EQ(steps.size(), 4u);
    }
}

TEST_F(DragTest, TheCursorShowsWhetherTheTargetAccepts) {
    const HCURSOR drag = LoadCursorW(nullptr, IDC_HAND), noDrop = LoadCursorW(nullptr, IDC_NO),
                  multi = LoadCursorW(nullptr, IDC_CROSS);
    // Three different handles stand for dragging, refusing and multi-dragging, so the checks below
    // can tell the cursors apart.
    Screen().SetCursors(crDrag, drag);
    Screen().SetCursors(crMultiDrag, multi);
    ASSERT_EQ(Screen().Cursors(crNoDrop), noDrop);
    PressOnSource();
    // Taken after the press but before the drag has moved, as the cursor that must be back once
    // the drag is cancelled.
    const HCURSOR before = DesktopCursor();

    MoveTo(panel, 30, 12);
    EXPECT_EQ(DesktopCursor(), drag) << "over an accepting target";
    refusing = panel;
    // One pixel further is enough for another drag move, which asks the panel again now that it
    // refuses.
    MoveTo(panel, 31, 12);
    EXPECT_EQ(DesktopCursor(), noDrop) << "over a refusing target";
    MoveTo(form, 300, 250);
    EXPECT_EQ(DesktopCursor(), noDrop) << "over a control without OnDragOver";
    MoveTo(graphic, 5, 5);
    EXPECT_EQ(DesktopCursor(), drag) << "over an accepting window-less target";
    // The form starts at 100,100, so the screen point 5,5 lies outside it.
    DesktopMouseMove({5, 5});
    Application().ProcessMessages();
    EXPECT_EQ(DesktopCursor(), noDrop) << "outside the program's windows";
    // Changed in the middle of the drag; the next move picks the new cursor up.
    source->SetDragCursor(crMultiDrag);
    MoveTo(graphic, 6, 6);
    EXPECT_EQ(DesktopCursor(), multi) << "the dragged control's DragCursor";

    Key(VK_ESCAPE);
    EXPECT_EQ(DesktopCursor(), before);
}

TEST_F(DragTest, TheImageFollowsThePointerWhereTargetsCanShowIt) {
    // The panel may show the image and the graphic, left as it is, may not; the test moves between
    // the two.
    panel->SetControlStyle(panel->ControlStyle() + TControlStyle{csDisplayDragImage});
    PressOnSource();
    EXPECT_TRUE(source->images.steps.empty()) << "nothing shows before the threshold";
    const TPoint p1 = panel->ClientToScreen({30, 12}), p2 = panel->ClientToScreen({40, 20}),
                 outside{5, 5}, p3 = panel->ClientToScreen({41, 21});
    MoveTo(panel, 30, 12);
    MoveTo(panel, 40, 20);
    MoveTo(graphic, 5, 5); // a target without csDisplayDragImage
    DesktopMouseMove({outside.X, outside.Y});
    Application().ProcessMessages();
    MoveTo(panel, 41, 21);
    Button(panel, 41, 21, false);
    // The first move begins the image at p1 without a separate move step, and the second moves it
    // to p2. The graphic ends it. Outside the program's windows it begins again at 5,5, then moves
    // on to p3 over the panel, and the release ends it for good.
    EXPECT_EQ(source->images.steps,
              (TSteps{At("begin", p1.X, p1.Y), At("move", p2.X, p2.Y), "end", At("begin", outside.X, outside.Y),
                      At("move", p3.X, p3.Y), "end"}));
    EXPECT_FALSE(source->images.Dragging());

    // Cancelled, the image goes as well.
    source->images.steps.clear();
    PressOnSource();
    MoveTo(panel, 30, 12);
    Key(VK_ESCAPE);
    EXPECT_EQ(source->images.steps, (TSteps{At("begin", p1.X, p1.Y), "end"}));
}

TEST_F(DragTest, ADragWaitsForItsThresholdUnlessImmediate) {
    // Replaces the fixture's handler to give a threshold of 10 pixels, counted from the press at
    // 20,20.
    source->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { source->BeginDrag(false, 10); };
    PressOnSource();
    // The pointer stays on the source: no target is asked before the drag moves.
    source->OnDragOver = [this](TObject*, TObject*, int x, int y, TDragState, bool&) {
        steps.push_back(At("source", x, y));
    };
    // Nine pixels on both axes is still too little, although the straight distance is more than
    // 12: the axes are measured separately.
    MoveTo(source, 29, 29);
    EXPECT_TRUE(steps.empty());
    // Ten pixels across and one down starts the drag, so reaching the threshold on one axis is
    // enough.
    MoveTo(source, 30, 21);
    // The two equal steps are the enter and the move, both made by the pointer message that
    // started the drag.
    EXPECT_EQ(steps, (TSteps{"source 30,21", "source 30,21"}));
    Key(VK_ESCAPE);

    // DragMode dmAutomatic: the press starts the drag at once, and the
    // control's own press handling does not run.
    steps.clear();
    bool pressed = false;
    source->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { pressed = true; };
    source->SetDragMode(dmAutomatic);
    PressOnSource();
    EXPECT_TRUE(source->Dragging());
    EXPECT_FALSE(pressed);
    // The enter and the move come with the press itself, at the pressed point, with no mouse move
    // in between.
    EXPECT_EQ(steps, (TSteps{"source 20,20", "source 20,20"}));
    MoveTo(panel, 30, 12);
    Button(panel, 30, 12, false);
    // The source is left at the last point it saw.
    EXPECT_EQ(steps, (TSteps{"source 20,20", "source 20,20", "source 20,20", "enter 30,12", "move 30,12",
                             "leave 30,12", "drop 30,12", "end on panel 30,12"}));

    // Waiting for the threshold instead, and a form is not dragged.
    steps.clear();
    // The setting is shared by the whole program, so it is put back right after the press. The
    // drag already begun keeps waiting, as the empty steps show.
    Mouse().SetDragImmediate(false);
    PressOnSource();
    Mouse().SetDragImmediate(true);
    EXPECT_TRUE(source->Dragging());
    EXPECT_TRUE(steps.empty());
    Key(VK_ESCAPE);
    // The error comes from BeginDrag itself, before any pointer input.
    EXPECT_THROW(form->BeginDrag(true), EInvalidOperation);
}

TEST_F(DragTest, AUserDragObjectIsTheSourceAndHearsTheEnd) {
    struct TUserObject : TDragControlObject {
        using TDragControlObject::TDragControlObject;
        void Finished(TObject* target, int x, int y, bool accepted) override {
            // Noted before the inherited method runs, which goes on to report the end to the
            // source's OnEndDrag.
            finished = At(accepted ? "accepted" : "refused", x, y);
            TDragControlObject::Finished(target, x, y, accepted);
        }
        std::string finished;
    };
    // Lives on the test's stack: the drag uses it without owning it, and the release below ends
    // the drag before it goes out of scope.
    TUserObject object(source);
    source->OnStartDrag = [&](TObject*, TDragObject*& dragObject) { dragObject = &object; };
    TObject* seen = nullptr;
    // The fixture's handlers expect the control as the source and would fail here, where the drag
    // object itself is passed. Leaving accept alone means that the panel accepts.
    panel->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool&) {};
    panel->OnDragDrop = [&](TObject*, TObject* from, int, int) { seen = from; };
    PressOnSource();
    MoveTo(panel, 30, 12);
    EXPECT_EQ(object.DragTarget(), panel);
    EXPECT_EQ(object.DragTargetPos(), (TPoint{30, 12}));
    Button(panel, 30, 12, false);
    EXPECT_EQ(seen, &object);
    EXPECT_EQ(object.finished, "accepted 30,12");
    // The control's own OnEndDrag still runs when a user object stands in for the framework's.
    EXPECT_EQ(steps.back(), "end on panel 30,12");
}

TEST_F(DragTest, ControlsFreedDuringTheDragAreForgotten) {
    // The target goes while the pointer is over it.
    PressOnSource();
    MoveTo(graphic, 5, 5);
    // The graphic is the current target here, so the drag has to drop its pointer to it before the
    // next move, which would otherwise send a leave to a freed control.
    delete graphic;
    graphic = nullptr;
    MoveTo(form, 300, 250);
    Button(form, 300, 250, false);
    EXPECT_EQ(steps.back(), "end on none 0,0");
    EXPECT_EQ(GetCapture(), nullptr);

    // The dragged control goes: the drag ends and gives the pointer back.
    steps.clear();
    PressOnSource();
    MoveTo(panel, 30, 12);
    delete source;
    source = nullptr;
    EXPECT_EQ(GetCapture(), nullptr);
    MoveTo(panel, 31, 12);
    Button(panel, 31, 12, false);
    // With the source gone there is no end step, and the panel gets no leave either; the later
    // move and release are plain mouse input and add nothing.
    EXPECT_EQ(steps, (TSteps{"enter 30,12", "move 30,12"}));
}

TEST_F(DragTest, AnExceptionOfATargetCancelsTheDrag) {
    std::vector<std::string> errors;
    Application().OnException = [&](TObject*, const std::exception& error) { errors.push_back(error.what()); };
    graphic->OnDragOver = [](TObject*, TObject*, int, int, TDragState state, bool&) {
        // The enter goes through and the move fails, so the exception comes while the graphic is
        // already the target.
        if (state == dsDragMove) throw EInvalidOperation(u"over");
    };
    PressOnSource();
    MoveTo(graphic, 5, 5);
    // One entry: the drag is cancelled at the first failure and does not ask the target again.
    EXPECT_EQ(errors, (std::vector<std::string>{"over"}));
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(GetCapture(), nullptr);
    // The graphic's replaced handler notes nothing, so the single step comes from the source's
    // OnEndDrag.
    EXPECT_EQ(steps, (TSteps{"end on none 0,0"}));
    // The handler writes to a local list, while the application lives on until TearDown.
    Application().OnException = nullptr;
}

// A panel whose drag shows a red square from its image list.
class TPictureSource : public TTestPanel {
public:
    explicit TPictureSource(TComponent* owner) : TTestPanel(owner), images(nullptr) {
        images.SetWidth(16);
        images.SetHeight(16);
        TBitmap square;
        square.SetSize(16, 16);
        square.Canvas()->Brush()->SetColor(clRed);
        square.Canvas()->FillRect({0, 0, 16, 16});
        images.Add(&square, nullptr);
        // Picture 0 with its hot spot at 0,0: the square's top left corner sits at the pointer,
        // and the red covers the 16 pixels to the right and below.
        images.SetDragImage(0, 0, 0);
    }
    IDragImages* GetDragImages() override { return &images; }
    TDragImageList images;
};

TEST_F(DragTest, AnImageListsPictureFollowsThePointerAndIsGoneAfterwards) {
    auto* pictured = new TPictureSource(form);
    pictured->SetBounds(0, 250, 100, 40);
    pictured->SetParent(form);
    // The targets' handlers compare the source they are given with dragged, so it has to name this
    // panel instead of the fixture's source.
    dragged = pictured;
    pictured->OnMouseDown = [pictured](TObject*, TMouseButton, TShiftState, int, int) { pictured->BeginDrag(false); };
    // The desktop's pixel a little right of and below the pointer.
    auto shownNear = [](TControl* control, int x, int y) {
        const TPoint p = control->ClientToScreen({x + 4, y + 4});
        // The mask drops the top byte, leaving red in the high byte of 0xRRGGBB, unlike a
        // COLORREF, where red is the low one.
        return ComposeDesktop(RECT{p.X, p.Y, p.X + 1, p.Y + 1}).Pixel(p.X, p.Y) & 0xFFFFFFu;
    };
    const uint32_t red = 0xFF0000u;
    panel->SetControlStyle(panel->ControlStyle() + TControlStyle{csDisplayDragImage});
    MoveTo(pictured, 10, 10);
    Button(pictured, 10, 10, true);
    MoveTo(panel, 30, 30);
    EXPECT_EQ(shownNear(panel, 30, 30), red);
    MoveTo(panel, 60, 50);
    EXPECT_EQ(shownNear(panel, 60, 50), red);
    // The square now covers 60 to 75 across and 50 to 65 down, so the point read here, 34,34, is
    // well outside it and shows what the panel painted.
    EXPECT_NE(shownNear(panel, 30, 30), red) << "nothing is left where it was";
    Button(panel, 60, 50, false);
    EXPECT_NE(shownNear(panel, 60, 50), red);
    EXPECT_FALSE(pictured->images.Dragging());
}

} // namespace
