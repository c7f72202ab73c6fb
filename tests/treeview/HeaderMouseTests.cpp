// The header's pointer handling by scripted messages: where a dragged column
// lands, the hover timer, the context menu, the splitter cursor, a double
// click fitting a column, and the frame recalculated when the header shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TreePaintFixture.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/win/Constants.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/input/Input.h"
#include "platform/win/message/Messages.h"
#include "treeview/TreeGlobals.h"
#include "treeview/ViewTreeHeader.h"

namespace {

// Counts the frame calculations the tree's window receives.
class TFrameCountingTree : public TViewStringTree {
public:
    using TViewStringTree::TViewStringTree;
    int frameCalculations = 0;

protected:
    void WndProc(TMessage& message) override {
        // Counted ahead of the base call, which still handles the message, so the tree's frame is
        // calculated just as it is without the counter.
        if (message.Msg == WM_NCCALCSIZE) ++frameCalculations;
        TViewStringTree::WndProc(message);
    }
};

// Records where it would pop up and for whom.
class TRecordingPopupMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    std::vector<TPoint> shownAt;
    // Doesn't call the base, so no menu opens and the test runs on without anyone having to
    // dismiss one.
    void Popup(int x, int y) override { shownAt.push_back(TPoint{x, y}); }
};

// Three columns of 60 pixels under a shown header, on a form with room above the tree.
template <class Tree = TViewStringTree>
struct THeaderMouseTree : TPaintedTree<Tree> {
    TVTHeader* header;
    TViewTreeColumns* columns;
    // The columns cover x 0 to 60, 60 to 120 and 120 to 180, the numbers the tests below aim at.
    // Members of the base are reached through this-> because the base depends on the template
    // parameter.
    THeaderMouseTree() : TPaintedTree<Tree>(0) {
        this->form->SetTop(100);
        this->form->Show();
        header = this->tree->Header();
        columns = header->Columns();
        for (const char16_t* caption : {u"名称", u"大小", u"时长"}) columns->AddColumn(caption, 60);
        header->SetOptions(header->Options() + TVTHeaderOptions{hoVisible});
    }
    // Non-client messages carry screen coordinates, x in the low word and y in the high one. The
    // casts keep the low 16 bits, so a negative coordinate on a screen left of or above the
    // primary one survives the packing.
    LPARAM Screen(int x, int y) const {
        const TPoint p = this->tree->ClientToScreen(TPoint{x, y});
        return LPARAM(MAKELONG(uint16_t(p.X), uint16_t(p.Y)));
    }
    // The header lies above the client area, so a point on it has a negative y: -8 is packed as
    // 0xFFF8 and reads back as -8 when the word is taken as signed.
    static LPARAM Client(int x, int y) { return LPARAM(MAKELONG(uint16_t(x), uint16_t(y))); }
    // The pointer's position as the next message carries it (client coordinates).
    void PointerAt(int x, int y) const {
        const TPoint p = this->tree->ClientToScreen(TPoint{x, y});
        SetCursorPos(p.X, p.Y);
        // Moving the cursor doesn't change the position the thread last took from a message. A
        // posted message is stamped with the cursor's place, so posting this probe and taking it
        // out again brings that position up to date. The filter names just the probe, which leaves
        // other posted messages in the queue.
        constexpr UINT kPointerProbe = WM_USER + 0x3A1;
        PostMessageW(this->tree->Handle(), kPointerProbe, 0, 0);
        MSG msg{};
        PeekMessageW(&msg, this->tree->Handle(), kPointerProbe, kPointerProbe, PM_REMOVE);
    }
};

} // namespace

// Position 2 covers 120 to 180 with its middle at 150. A drop at 170 lies behind the middle and
// puts column 0 last; a drop at 130 lies before it, and column 0 ends at position 1, between the
// other two.
TEST(HeaderMouse, ADraggedColumnLandsBeforeOrAfterTheTargetsMiddle) {
    struct Case {
        const char* name;
        int dropX, dropY;
        std::string expected;
    };
    const Case cases[] = {
        {"right half of position 2", 170, 5, "dragged 0 from 0, now 2"},
        {"left half of position 2", 130, 5, "dragged 0 from 0, now 1"},
        {"on itself", 30, 5, "out 0"},
        {"outside the tree window", 130, 150, "out 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THeaderMouseTree<> t;
        std::string result;
        // The position is read inside the event, so the expected texts also require that the
        // column has already moved when the event fires, while the old position comes as an
        // argument.
        t.tree->OnHeaderDragged = [&](TVTHeader*, TColumnIndex column, TColumnPosition old) {
            result = "dragged " + std::to_string(column) + " from " + std::to_string(old) + ", now " +
                     std::to_string((*t.columns)[column]->Position());
        };
        t.tree->OnHeaderDraggedOut = [&](TVTHeader*, TColumnIndex column, TPoint) {
            result = "out " + std::to_string(column);
        };
        // The press only arms the drag. The tree is new for each case, since a successful drop
        // changes the column order.
        t.tree->Perform(WM_NCLBUTTONDOWN, HTBORDER, t.Screen(10, -8));
        t.tree->Perform(WM_MOUSEMOVE, 0, t.Client(40, 5)); // past the threshold
        t.tree->Perform(WM_MOUSEMOVE, 0, t.Client(c.dropX, c.dropY));
        t.tree->Perform(WM_LBUTTONUP, 0, t.Client(c.dropX, c.dropY));
        EXPECT_EQ(result, c.expected);
        // Holds for the refused drops too: however the drag ends, no drop target may remain, or
        // later painting would still have one to mark.
        EXPECT_EQ(t.columns->DropTarget(), kNoColumn);
    }
}

TEST(HeaderMouse, NothingDragsBeforeTheThresholdOrWhenTheApplicationRefuses) {
    THeaderMouseTree<> t;
    bool allowed = true;
    // Reads the flag when called, so one handler first refuses and later allows.
    t.tree->OnHeaderDragging = [&](TVTHeader*, TColumnIndex, bool& allow) { allow = allowed; };
    t.tree->Perform(WM_NCLBUTTONDOWN, HTBORDER, t.Screen(10, -8));
    // One pixel from the press at 10 is still a click, not a drag.
    t.tree->Perform(WM_MOUSEMOVE, 0, t.Client(11, -8));
    EXPECT_FALSE(t.header->States().Contains(hsDragging));
    allowed = false;
    t.tree->Perform(WM_MOUSEMOVE, 0, t.Client(90, -8));
    EXPECT_FALSE(t.header->States().Contains(hsDragging));
    // The refusal left the button press in force: the same move, sent again, asks the application
    // once more and now starts the drag without a new press.
    allowed = true;
    t.tree->Perform(WM_MOUSEMOVE, 0, t.Client(90, -8));
    EXPECT_TRUE(t.header->States().Contains(hsDragging));
    t.tree->Perform(WM_KEYDOWN, VK_ESCAPE, 0); // cancels
    EXPECT_FALSE(t.header->States().Contains(hsDragging));
    EXPECT_EQ((*t.columns)[0]->Position(), 0u);
}

TEST(HeaderMouse, TheHoverTimerClearsHoverOnceThePointerLeft) {
    THeaderMouseTree<> t;
    // x 70 lies in column 1, which covers 60 to 120.
    t.tree->Perform(WM_NCMOUSEMOVE, HTBORDER, t.Screen(70, -8));
    EXPECT_EQ(t.columns->HoverIndex(), 1);
    // WM_TIMER carries no coordinates, so the pointer's position has to be set up before the timer
    // message is sent.
    t.PointerAt(70, -8);
    t.tree->Perform(WM_TIMER, kHeaderTimer, 0);
    EXPECT_EQ(t.columns->HoverIndex(), 1); // still over the header
    t.PointerAt(70, 40);
    t.tree->Perform(WM_TIMER, kHeaderTimer, 0);
    EXPECT_EQ(t.columns->HoverIndex(), kNoColumn);
}

TEST(HeaderMouse, ARightClickPopsUpTheHeadersMenuElseTheOneTheTreeGives) {
    THeaderMouseTree<> t;
    TRecordingPopupMenu headerMenu(nullptr), columnMenu(nullptr);
    // A value that is neither a column used here nor the expected answer, so an event that never
    // came shows up as a failure.
    TColumnIndex askedFor = -5;
    t.tree->OnGetPopupMenu = [&](TBaseViewTree*, PViewNode, TColumnIndex column, TPoint, bool&, TPopupMenu*& menu) {
        askedFor = column;
        menu = &columnMenu;
    };
    const TPoint screen = t.tree->ClientToScreen(TPoint{70, -8});
    // The header has no menu of its own yet, so the tree's event is asked, with the column under
    // the pointer.
    t.tree->Perform(WM_NCRBUTTONUP, HTBORDER, t.Screen(70, -8));
    EXPECT_EQ(askedFor, 1);
    EXPECT_EQ(columnMenu.shownAt, (std::vector<TPoint>{screen}));

    t.header->SetPopupMenu(&headerMenu);
    t.tree->Perform(WM_NCRBUTTONUP, HTBORDER, t.Screen(70, -8));
    EXPECT_EQ(headerMenu.shownAt, (std::vector<TPoint>{screen}));
    EXPECT_EQ(headerMenu.PopupComponent(), t.tree);
    // Still the one entry from the first click: a menu set on the header takes precedence over the
    // one from the event.
    EXPECT_EQ(columnMenu.shownAt.size(), 1u);
    // The menus are declared after the tree and so are destroyed before it; the header must let go
    // of the pointer first.
    t.header->SetPopupMenu(nullptr);
}

TEST(HeaderMouse, TheSplitterCursorAndTheOneTheApplicationChooses) {
    struct Case {
        const char* name;
        int x;
        TCursor chosen; // by OnGetHeaderCursor; crNone: not asked to change
        bool consumed;
        TCursor shown;
    };
    const Case cases[] = {
        {"on the splitter", 61, crNone, true, crHeaderSplit},
        {"changed by the application", 61, crHandPoint, true, crHandPoint},
        // The header leaves it to the tree, which shows its own cursor.
        {"inside a column", 30, crNone, true, crDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THeaderMouseTree<> t;
        if (c.chosen != crNone) t.tree->OnGetHeaderCursor = [&](TVTHeader*, TCursor& cursor) { cursor = c.chosen; };
        // Clears the cursor, so that one left by an earlier case can't satisfy the check.
        SetCursor(nullptr);
        // WM_SETCURSOR names the window, the hit code and the mouse message but no point, so the
        // pointer must really be there. x 61 is one pixel past column 0's edge at 60 and still
        // counts as its splitter.
        t.PointerAt(c.x, -8);
        const LRESULT result = t.tree->Perform(WM_SETCURSOR, WPARAM(t.tree->Handle()), MAKELONG(HTBORDER, WM_MOUSEMOVE));
        EXPECT_EQ(result != 0, c.consumed);
        // Screen() is the free function with the cursor table here, not the fixture's member that
        // packs a point.
        if (c.consumed) { EXPECT_EQ(GetCursor(), Screen().Cursors(c.shown)); }
    }
}

// Through the desktop's input the cursor is asked for before the move that
// brought the pointer is taken: it follows the pointer, not the last message.
TEST(HeaderMouse, TheSplitCursorFollowsThePointersMovesOverTheHeader) {
    THeaderMouseTree<> t;
    const auto moveTo = [&](int x, int y) {
        const TPoint p = t.tree->ClientToScreen(TPoint{x, y});
        DesktopMouseMove(POINT{p.X, p.Y});
        RunUntilIdle();
    };
    // Starts in the client area, so that the next move is the one that enters the header.
    moveTo(30, 40);
    moveTo(61, -8);
    EXPECT_EQ(GetCursor(), Screen().Cursors(crHeaderSplit));
    moveTo(30, -8);
    EXPECT_NE(GetCursor(), Screen().Cursors(crHeaderSplit));
}

TEST(HeaderMouse, ADoubleClickOnAColumnSplitterFitsThatColumn) {
    THeaderMouseTree<> t;
    t.header->SetOptions(t.header->Options() + TVTHeaderOptions{hoDblClickResize});
    // Collects each column asked about; the single entry expected below shows that the neighbour
    // sharing the edge at 120 is left alone.
    std::vector<TColumnIndex> fitted;
    t.tree->OnBeforeAutoFitColumn = [&](TVTHeader*, TColumnIndex column, TSmartAutoFitType&, bool&) {
        fitted.push_back(column);
    };
    t.tree->Perform(WM_NCLBUTTONDBLCLK, HTBORDER, t.Screen(121, -8)); // column 1's right edge
    EXPECT_EQ(fitted, (std::vector<TColumnIndex>{1}));
    EXPECT_EQ((*t.columns)[1]->Width(), 10); // an empty tree's content: MinWidth
    EXPECT_EQ((*t.columns)[0]->Width(), 60);
}

TEST(HeaderMouse, ShowingOrHidingTheHeaderRecalculatesTheFrame) {
    THeaderMouseTree<TFrameCountingTree> t;
    // The fixture starts with the header shown, so hiding comes first and both passes are real
    // changes.
    for (bool visible : {false, true}) {
        SCOPED_TRACE(visible);
        // Drops what creating the window or the pass before has counted. The check asks only for
        // more than none, because one change may calculate the frame repeatedly.
        t.tree->frameCalculations = 0;
        auto options = t.header->Options();
        if (visible) options.Include(hoVisible);
        else options.Exclude(hoVisible);
        t.header->SetOptions(options);
        EXPECT_GT(t.tree->frameCalculations, 0);
    }
}
