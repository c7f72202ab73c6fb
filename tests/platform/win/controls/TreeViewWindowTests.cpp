/*
 * Drives small trees with window messages, clicks, keys and pointer moves, and checks them from
 * three sides: what the TVM_ messages answer, which notifications reached the parent, and which
 * colours show on the composed desktop. Build makes the common tree and forgets its setup notes;
 * tests about callbacks or scrolling make their own rows. Input and changes that need painting are
 * followed by RunUntilIdle or UpdateWindow before pixels are read. Several tables are chains,
 * where each step starts from the state the one before it left, so their order matters.
 */
#include "TreeViewFixture.h"

#include <functional>
#include <vector>

#include "platform/win/controls/Controls.h"
#include "platform/win/gdi/Gdi.h"

namespace {

class TreeViewWindow : public TreeViewTest {
protected:
    // Fruit (Apple, Cherry), Vegetables (Bean); Fruit expanded, nothing selected.
    void Build(DWORD style = 0) {
        tree = Tree(style);
        fruit = Insert(tree, TVI_ROOT, u"Fruit", TVI_LAST, 1);
        veg = Insert(tree, TVI_ROOT, u"Vegetables", TVI_LAST, 2);
        // Cherry goes in first and Apple is then put in front of it with TVI_FIRST, so the
        // children read Apple, Cherry although they were created the other way round.
        cherry = Insert(tree, fruit, u"Cherry");
        apple = Insert(tree, fruit, u"Apple", TVI_FIRST);
        // Vegetables stays collapsed, which makes Bean the hidden item that several tests rely on.
        bean = Insert(tree, veg, u"Bean");
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(fruit));
        RunUntilIdle();
        notes.clear();
    }
    void ClickAt(int x, int y, bool twice = false) {
        // Sets this click apart from any earlier one, so that only twice makes a double click.
        Advance(1000);
        Click(tree, x, y);
        if (twice) Click(tree, x, y);
        RunUntilIdle();
    }

    // The longest run of Color along one line of R: an underline spans the text.
    static int LongestRun(HWND hwnd, const RECT& r, COLORREF color) {
        int longest = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left, run = 0; x < r.right; ++x) {
                // Any other colour resets the run, and each line starts from 0. A line with one
                // match, a gap and three matches gives 3; a rectangle without the colour gives 0.
                run = ScreenPixel(hwnd, x, y) == color ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        return longest;
    }

    HWND tree = nullptr;
    HTREEITEM fruit{}, veg{}, apple{}, cherry{}, bean{};
};

TEST_F(TreeViewWindow, ItemsKeepTheirPlaceAndAreFoundByRelation) {
    Build();
    // Sorted among Apple and Cherry, Banana lands between them. Avocado is then placed right
    // behind Apple, so the children become Apple, Avocado, Banana, Cherry.
    const HTREEITEM sorted = Insert(tree, fruit, u"Banana", TVI_SORT);
    const HTREEITEM afterApple = Insert(tree, fruit, u"Avocado", apple);
    // A null start is valid for the codes that begin at the top or ask for the caret, and a null
    // result means that there is no such relation. The visible codes walk the rows as shown,
    // across levels: after Cherry comes Vegetables, its parent's sibling.
    struct {
        UINT code;
        HTREEITEM from;
        HTREEITEM expected;
    } const cases[] = {
        {TVGN_ROOT, nullptr, fruit},          {TVGN_CHILD, nullptr, fruit},
        {TVGN_NEXT, fruit, veg},              {TVGN_PREVIOUS, veg, fruit},
        {TVGN_PREVIOUS, fruit, nullptr},      {TVGN_CHILD, fruit, apple},
        {TVGN_NEXT, apple, afterApple},       {TVGN_NEXT, afterApple, sorted},
        {TVGN_NEXT, sorted, cherry},          {TVGN_PARENT, cherry, fruit},
        {TVGN_PARENT, fruit, nullptr},        {TVGN_FIRSTVISIBLE, nullptr, fruit},
        {TVGN_NEXTVISIBLE, cherry, veg},      {TVGN_NEXTVISIBLE, veg, nullptr}, // Bean is collapsed away
        {TVGN_PREVIOUSVISIBLE, veg, cherry},  {TVGN_CARET, nullptr, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Next(tree, c.code, c.from), c.expected) << "code " << c.code << " from " << Text(tree, c.from);
    // Hidden items count too: two roots, four children of Fruit, and Bean.
    EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 7);
}

TEST_F(TreeViewWindow, DeletingABranchNotifiesEachItemAndForgetsTheirHandles) {
    Build();
    ASSERT_TRUE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(fruit)));
    std::vector<HTREEITEM> deleted;
    // Only the deletions are compared, so other notes sent along the way don't matter. The item
    // that goes is reported as the old one.
    for (const TTreeViewNote& n : notes)
        if (n.code == TVN_DELETEITEMW) deleted.push_back(n.oldItem);
    // Children go before their parent, and the last child first.
    EXPECT_EQ(deleted, (std::vector<HTREEITEM>{cherry, apple, fruit}));
    EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 2);
    // The handle is stale on purpose. The tree has to recognise that it no longer names an item,
    // both when asked for its text and when it is given as a parent for a new one.
    EXPECT_EQ(Text(tree, apple), u"<none>");
    EXPECT_EQ(Insert(tree, apple, u"Orphan"), nullptr);
    EXPECT_EQ(Next(tree, TVGN_ROOT), veg);
}

TEST_F(TreeViewWindow, SelectingAsksFirstAndARefusalKeepsTheSelection) {
    Build();
    ASSERT_TRUE(SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(apple)));
    EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_SELCHANGINGW, TVN_SELCHANGEDW}));
    // Nothing was selected before, so there is no old item to report.
    EXPECT_EQ(notes[1].oldItem, nullptr);
    EXPECT_EQ(notes[1].newItem, apple);
    refused = {TVN_SELCHANGINGW};
    notes.clear();
    // The veto stops the change before anything moves: the message answers false, no
    // TVN_SELCHANGEDW follows, and the caret stays on Apple.
    EXPECT_FALSE(SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(cherry)));
    EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_SELCHANGINGW}));
    EXPECT_EQ(Next(tree, TVGN_CARET), apple);
    // The fields are mask, item, state and state mask. Only the bit named in the mask is asked
    // for, so the answer can be compared as a whole.
    TVITEMW state{TVIF_STATE, apple, 0, TVIS_SELECTED};
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(state.state, TVIS_SELECTED);
}

TEST_F(TreeViewWindow, SelectingAHiddenItemExpandsItsBranch) {
    Build();
    // Bean has no row while Vegetables is collapsed, so selecting it has to open its parent first.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(bean));
    EXPECT_TRUE(Expanded(tree, veg));
    EXPECT_EQ(Next(tree, TVGN_NEXTVISIBLE, veg), bean);
}

TEST_F(TreeViewWindow, ExpansionCanBeRefusedAndCollapsingMovesTheSelectionUp) {
    Build();
    refused = {TVN_ITEMEXPANDINGW};
    EXPECT_FALSE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(veg)));
    EXPECT_FALSE(Expanded(tree, veg));
    // The veto must be lifted or the toggle below would be refused as well, and the note of the
    // refused attempt would spoil the exact list.
    refused.clear();
    notes.clear();
    EXPECT_TRUE(SendMessageW(tree, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(veg)));
    EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}));
    // The parent is told what the toggle comes to. The branch was collapsed, so the action is
    // TVE_EXPAND and not TVE_TOGGLE.
    EXPECT_EQ(notes[0].action, TVE_EXPAND);
    EXPECT_FALSE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(bean))) << "no children";

    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(cherry));
    // Cherry would be selected without a row to show it, so the selection moves to the branch
    // being collapsed.
    SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(fruit));
    EXPECT_EQ(Next(tree, TVGN_CARET), fruit);
}

TEST_F(TreeViewWindow, ClicksSelectRowsAndToggleBranches) {
    // Roots get a button only with both styles; TVS_HASBUTTONS alone leaves them no column for it.
    Build(TVS_HASBUTTONS | TVS_LINESATROOT);
    const RECT appleLabel = ItemRect(tree, apple, true);
    ClickAt(appleLabel.left + 3, appleLabel.top + 3);
    EXPECT_EQ(SelectedText(tree), u"Apple");
    // The order counts: the click brings the focus, then the selection is asked about and changed,
    // and NM_CLICK comes last. The third note, index 2, is therefore the finished change, marked
    // as made by the mouse.
    EXPECT_EQ(Codes(), (std::vector<UINT>{NM_SETFOCUS, TVN_SELCHANGINGW, TVN_SELCHANGEDW, NM_CLICK}));
    EXPECT_EQ(notes[2].action, TVC_BYMOUSE);

    // The button of Vegetables lies in the indentation left of its image.
    const RECT vegRow = ItemRect(tree, veg, false);
    const int indent = int(SendMessageW(tree, TVM_GETINDENT, 0, 0));
    // Half an indentation in is the middle of the first column, where a root has its button. The
    // hit test confirms that spot before the click relies on it.
    TVHITTESTINFO hit{{indent / 2, vegRow.top + 3}};
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))), veg);
    EXPECT_EQ(hit.flags, TVHT_ONITEMBUTTON);
    ClickAt(indent / 2, vegRow.top + 3);
    EXPECT_TRUE(Expanded(tree, veg));
    // A click on the button opens the branch but leaves the selection alone.
    EXPECT_EQ(SelectedText(tree), u"Apple");

    // A double click on a label toggles its branch.
    const RECT fruitLabel = ItemRect(tree, fruit, true);
    notes.clear();
    // Build left Fruit expanded, so the toggle collapses it. The selection moves to Fruit as well,
    // and the finished collapse is the last thing reported.
    ClickAt(fruitLabel.left + 3, fruitLabel.top + 3, true);
    EXPECT_FALSE(Expanded(tree, fruit));
    EXPECT_EQ(SelectedText(tree), u"Fruit");
    EXPECT_EQ(Codes().back(), TVN_ITEMEXPANDEDW);
}

TEST_F(TreeViewWindow, KeysMoveTheSelectionAndExpand) {
    Build();
    // Key presses go to the window with the focus, so the tree must have it before the first step.
    SetFocus(tree);
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(fruit));
    // Left goes from a child to its parent, and on an expanded parent collapses it, so the next
    // Down skips the hidden children and reaches Vegetables. Right first expands and then, pressed
    // again, enters the branch. Letters select an item whose text starts with them.
    struct {
        UINT vk;
        const char16_t* text;
        const char16_t* selected;
    } const steps[] = {
        {VK_DOWN, nullptr, u"Apple"},  {VK_DOWN, nullptr, u"Cherry"},     {VK_LEFT, nullptr, u"Fruit"},
        {VK_LEFT, nullptr, u"Fruit"},  // collapses
        {VK_DOWN, nullptr, u"Vegetables"}, {VK_RIGHT, nullptr, u"Vegetables"}, // expands
        {VK_RIGHT, nullptr, u"Bean"},  {VK_HOME, nullptr, u"Fruit"},      {VK_END, nullptr, u"Bean"},
        {'V', u"v", u"Vegetables"},    {'F', u"f", u"Fruit"},
    };
    for (const auto& s : steps) {
        // Keys without a character pass an empty string. The letters need theirs, since the search
        // by typing works on text.
        DesktopPress(s.vk, s.text ? String(s.text) : String());
        RunUntilIdle();
        EXPECT_EQ(SelectedText(tree), s.selected) << "after key " << s.vk;
    }
    // The states left by the earlier Left and Right: neither Home, End nor the letters opened or
    // closed a branch.
    EXPECT_FALSE(Expanded(tree, fruit));
    EXPECT_TRUE(Expanded(tree, veg));
    EXPECT_NE(std::find(Codes().begin(), Codes().end(), TVN_KEYDOWN), Codes().end());
}

TEST_F(TreeViewWindow, CallbacksAreAskedOfTheParent) {
    tree = Tree(0);
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    // All three fields are given as callbacks, so the tree has no values of its own for them and
    // must send TVN_GETDISPINFOW when they are wanted.
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_CHILDREN;
    insert.item.pszText = LPSTR_TEXTCALLBACKW;
    insert.item.iImage = I_IMAGECALLBACK;
    insert.item.cChildren = I_CHILDRENCALLBACK;
    const auto item =
        reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    dispInfo = [](NMTVDISPINFOW& info) {
        // Five units are copied: four characters and the terminator. Only the fields named in the
        // mask are wanted, hence the test before each one.
        if (info.item.mask & TVIF_TEXT) std::copy_n(u"从父窗口", 5, info.item.pszText);
        if (info.item.mask & TVIF_IMAGE) info.item.iImage = 3;
        if (info.item.mask & TVIF_CHILDREN) info.item.cChildren = 1;
    };
    // Filled with x so that a missing terminator would show. Three units leave room for two
    // characters and the zero, so the four-character text is cut to its first two.
    char16_t buffer[3] = {u'x', u'x', u'x'};
    TVITEMW fields{TVIF_TEXT | TVIF_IMAGE | TVIF_CHILDREN, item};
    fields.pszText = buffer;
    fields.cchTextMax = 3;
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&fields)));
    EXPECT_EQ(String(buffer), u"从父") << "cut to the buffer";
    // With no buffer given, the text isn't copied and cchTextMax comes back as its length, 4,
    // without the terminator.
    TVITEMW length{};
    length.mask = TVIF_TEXT;
    length.hItem = item;
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&length)));
    EXPECT_EQ(length.cchTextMax, 4) << "the length for a null buffer";
    EXPECT_EQ(fields.iImage, 3);
    EXPECT_EQ(fields.cChildren, 1);
    // Children the parent announces can be expanded before any exist.
    EXPECT_TRUE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item)));
}

TEST_F(TreeViewWindow, PaintsVisibleRowsWithTheSelectionHighlighted) {
    // The style makes a difference only once the focus has gone. Without it the selection wouldn't
    // be drawn in an unfocused tree.
    Build(TVS_SHOWSELALWAYS);
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(cherry));
    SetFocus(tree);
    RunUntilIdle();
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const RECT cherryLabel = ItemRect(tree, cherry, true);
    // Also kept for the end of the test, where Vegetables must move up to this very row.
    const RECT appleRow = ItemRect(tree, apple, false);
    EXPECT_TRUE(RectHasColor(tree, cherryLabel, highlight));
    // The whole row is searched, not just the label, so a highlight spilling over from the
    // neighbouring row would be caught.
    EXPECT_FALSE(RectHasColor(tree, appleRow, highlight));
    EXPECT_TRUE(RectHasColor(tree, ItemRect(tree, apple, true), GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_GT(cherryLabel.left, ItemRect(tree, fruit, true).left) << "children are indented";
    // Unfocused, TVS_SHOWSELALWAYS keeps the selection in the face colour.
    SetFocus(parent);
    RunUntilIdle();
    EXPECT_TRUE(RectHasColor(tree, ItemRect(tree, cherry, true), GetSysColor(COLOR_BTNFACE)));
    // A collapsed branch gives its rows to the items below.
    SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(fruit));
    RunUntilIdle();
    // Apple's was the first row under Fruit. With both children hidden, the next root takes it.
    EXPECT_EQ(ItemRect(tree, veg, false).top, appleRow.top);
    // TVM_GETITEMRECT fails for an item without a row, and ItemRect then gives zeros.
    EXPECT_EQ(ItemRect(tree, apple, false).bottom, 0) << "a hidden item has no rectangle";
}

TEST_F(TreeViewWindow, LinesAndButtonsAreDrawnWhenAsked) {
    struct {
        DWORD style;
        bool fruitMarks; // the indentation of a root with children
        bool appleMarks; // the indentation of a leaf child
    } const cases[] = {
        {0, false, false},
        {TVS_HASBUTTONS, false, false}, // no button column for roots
        {TVS_HASBUTTONS | TVS_LINESATROOT, true, false},
        {TVS_HASLINES | TVS_LINESATROOT, true, true},
    };
    for (const auto& c : cases) {
        Build(c.style);
        RunUntilIdle();
        // Lines and buttons both draw in this colour, and it is looked for only left of the
        // labels, so the text can't be mistaken for them.
        const COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
        const RECT fruitLabel = ItemRect(tree, fruit, true), appleLabel = ItemRect(tree, apple, true);
        EXPECT_EQ(RectHasColor(tree, {0, fruitLabel.top, fruitLabel.left, fruitLabel.bottom}, gray), c.fruitMarks)
            << "style " << c.style;
        // Apple has no children and so no button, but a line still leads to it. That is why the
        // last two styles differ here and not for Fruit.
        EXPECT_EQ(RectHasColor(tree, {0, appleLabel.top, appleLabel.left, appleLabel.bottom}, gray), c.appleMarks)
            << "style " << c.style;
        // Build makes a new tree for each style. Left alive, the old one would stay in the same
        // place on the parent.
        DestroyWindow(tree);
    }
}

TEST_F(TreeViewWindow, TheCaretIsScrolledIntoSightAndTheScrollBarFollows) {
    tree = Tree(WS_VSCROLL);
    std::vector<HTREEITEM> items;
    // Thirty rows are far more than 100 pixels can show, and the character at the end tells them
    // apart.
    for (int i = 0; i < 30; ++i) {
        const String text = u"row " + String(1, char16_t(u'A' + i));
        items.push_back(Insert(tree, TVI_ROOT, text.c_str()));
    }
    const RECT row = ItemRect(tree, items[0], false);
    RECT client{};
    GetClientRect(tree, &client);
    // Whole rows only, as the division drops a partial one. If a row were 16 pixels high, the 100
    // pixel client would hold 6.
    const int inView = client.bottom / (row.bottom - row.top);
    EXPECT_EQ(SendMessageW(tree, TVM_GETVISIBLECOUNT, 0, 0), inView);
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(items[20]));
    // The tree scrolls no further than needed, so row 20 becomes the last whole row in view. With
    // 6 rows in view the first is row 15, and the bottom of row 20 lies at 6 * 16 = 96.
    EXPECT_EQ(Next(tree, TVGN_FIRSTVISIBLE), items[20 - inView + 1]);
    EXPECT_EQ(ItemRect(tree, items[20], false).bottom, inView * (row.bottom - row.top));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS | SIF_RANGE;
    GetScrollInfo(tree, SB_VERT, &info);
    EXPECT_EQ(info.nPos, 20 - inView + 1);
    // The range counts rows from 0, so 30 rows end at 29, and the position is the index of the
    // first row in view.
    EXPECT_EQ(info.nMax, 29);
    // Scrolling moves the view and not the caret, which is still on row 20 when Page Down is
    // pressed below.
    SendMessageW(tree, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(Next(tree, TVGN_FIRSTVISIBLE), items[0]);
    SetFocus(tree);
    DesktopPress(VK_NEXT);
    RunUntilIdle();
    // Page Down moves by one row less than a page: with 6 rows in view, from 20 to 25.
    EXPECT_EQ(Next(tree, TVGN_CARET), items[20 + inView - 1]);
}

// The scroll range follows the rows through changes to shown and hidden branches.
TEST_F(TreeViewWindow, TheScrollRangeFollowsTheRowsWhateverChangesBranches) {
    // Only 30 pixels high, so the larger row counts in the steps don't fit the view.
    tree = Tree(WS_VSCROLL, {10, 10, 210, 40});
    const HTREEITEM a = Insert(tree, TVI_ROOT, u"A");
    Insert(tree, TVI_ROOT, u"B");
    const HTREEITEM a1 = Insert(tree, a, u"A1");
    Insert(tree, a, u"A2");
    Insert(tree, a1, u"A1a");
    Insert(tree, a1, u"A1b");
    auto expand = [&](HTREEITEM item, UINT code) {
        SendMessageW(tree, TVM_EXPAND, code, reinterpret_cast<LPARAM>(item));
    };
    // Sets the state bit through TVM_SETITEMW and so goes round TVM_EXPAND. The scroll range has
    // to follow on this path as well.
    auto setExpanded = [&](HTREEITEM item) {
        TVITEMW fields{};
        fields.mask = TVIF_STATE;
        fields.hItem = item;
        fields.state = fields.stateMask = TVIS_EXPANDED;
        SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&fields));
    };
    // Each step builds on the last. Opening A1 inside the closed A shows nothing new, but opening
    // A then gives A, A1, A1a, A1b, A2, B: 6 rows. A1c makes 7, closing A1 leaves 4, and A1d goes
    // in unseen. Opened again, A1 has four children and the count is 8; deleting A leaves B.
    const struct {
        const char* step;
        std::function<void()> change;
        int rows;
    } steps[] = {
        {"two roots", [] {}, 2},
        {"a hidden branch expands", [&] { expand(a1, TVE_EXPAND); }, 2},
        {"its parent expands", [&] { expand(a, TVE_EXPAND); }, 6},
        {"an item comes into a shown branch", [&] { Insert(tree, a1, u"A1c"); }, 7},
        {"a shown branch collapses", [&] { expand(a1, TVE_COLLAPSE); }, 4},
        {"an item comes into a hidden branch", [&] { Insert(tree, a1, u"A1d"); }, 4},
        {"the expanded state is set directly", [&] { setExpanded(a1); }, 8},
        {"a shown item goes with its branch", [&] { SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a)); }, 1},
    };
    for (const auto& s : steps) {
        s.change();
        int walked = 0;
        // Counts the rows by walking them, independently of the scroll bar, so that the two can be
        // held against each other.
        for (HTREEITEM i = Next(tree, TVGN_ROOT); i; i = Next(tree, TVGN_NEXTVISIBLE, i)) ++walked;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE;
        GetScrollInfo(tree, SB_VERT, &info);
        EXPECT_EQ(walked, s.rows) << s.step;
        // The maximum is the index of the last row: 6 rows give 5, and a single row gives 0.
        EXPECT_EQ(info.nMax, std::max(s.rows - 1, 0)) << s.step;
    }
}

// A scroll step moves the pixels already drawn and paints the row it uncovers.
TEST_F(TreeViewWindow, ScrollingByALineMovesTheDrawnRows) {
    // The tree doesn't get the focus here, so the style is what keeps the selected row painted.
    // Its face colour serves as a marker that can be followed through the scroll.
    tree = Tree(WS_VSCROLL | TVS_SHOWSELALWAYS);
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 30; ++i) items.push_back(Insert(tree, TVI_ROOT, (u"row " + String(1, char16_t(u'A' + i))).c_str()));
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(items[3]));
    RunUntilIdle();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const RECT before = ItemRect(tree, items[3], true);
    // Checked first, since finding the marker after the scroll means little if it wasn't drawn
    // before.
    ASSERT_TRUE(RectHasColor(tree, before, face));
    SendMessageW(tree, WM_VSCROLL, SB_LINEDOWN, 0);
    // Paints the uncovered part at once, so the pixels read below are the finished ones.
    UpdateWindow(tree);
    const RECT after = ItemRect(tree, items[3], true);
    // One line down lifts each row by its own height: with rows of 16 pixels, row 3 goes from 48
    // to 32.
    EXPECT_EQ(after.top, before.top - (before.bottom - before.top));
    EXPECT_TRUE(RectHasColor(tree, after, face));
    // Row 4 now stands where the marked row was. Face colour left there would mean that old pixels
    // weren't replaced.
    EXPECT_FALSE(RectHasColor(tree, ItemRect(tree, items[4], false), face));
    const int inView = int(SendMessageW(tree, TVM_GETVISIBLECOUNT, 0, 0));
    // Rows 0 to inView - 1 were whole before the scroll. Now row 1 is on top, so the row with
    // index inView is the one that has come in at the bottom.
    EXPECT_TRUE(RectHasColor(tree, ItemRect(tree, items[size_t(inView)], true), GetSysColor(COLOR_WINDOWTEXT)))
        << "the uncovered row is painted";
}

// With TVS_TRACKSELECT the item under the pointer is hot: its text underlined in the hot-light colour.
TEST_F(TreeViewWindow, TrackSelectMakesTheItemUnderThePointerHotUntilThePointerLeaves) {
    Build(TVS_TRACKSELECT);
    const COLORREF hotColor = GetSysColor(COLOR_HOTLIGHT);
    auto hot = [&](HTREEITEM item) {
        const RECT label = ItemRect(tree, item, true);
        // Letters in the hot colour give only short runs, while an underline runs on. Half the
        // label is enough, as the label may be wider than its text.
        return LongestRun(tree, label, hotColor) >= (label.right - label.left) / 2;
    };
    auto moveTo = [&](POINT pt) {
        DesktopMouseMove(ScreenPoint(tree, pt.x, pt.y));
        RunUntilIdle();
    };
    auto middle = [&](HTREEITEM item) {
        const RECT r = ItemRect(tree, item, true);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    const RECT appleLabel = ItemRect(tree, apple, true);
    // Points are relative to the tree. The tree is 200 wide, so x = 250 falls beside it but still
    // on the parent, while the point right of Apple's label stays on Apple's row: the label makes
    // an item hot, not the row.
    const struct {
        const char* where;
        POINT pt;
        HTREEITEM hotItem;
    } moves[] = {
        {"on Apple's label", middle(apple), apple},
        {"on Cherry's label", middle(cherry), cherry},
        {"right of Apple's label", {appleLabel.right + 20, middle(apple).y}, nullptr},
        {"back on Apple", middle(apple), apple},
        {"on the parent beside the tree", {250, 20}, nullptr},
        {"on Cherry again", middle(cherry), cherry},
    };
    for (const auto& m : moves) {
        moveTo(m.pt);
        for (HTREEITEM item : {apple, cherry})
            EXPECT_EQ(hot(item), item == m.hotItem) << m.where << ": " << Text(tree, item).ToUtf8();
        // The pointer doesn't visit Fruit, so it must stay plain throughout.
        EXPECT_FALSE(hot(fruit)) << m.where;
    }
    // The last move left Cherry hot. With the pointer gone from the windows no further move
    // arrives to cool it, so the leaving itself has to.
    DesktopMouseLeave(POINT{2000, 2000});
    RunUntilIdle();
    EXPECT_FALSE(hot(cherry)) << "the pointer left our windows";

    // Without the style nothing is hot.
    const HWND plain = Tree(0, {10, 120, 210, 220}, 6);
    const HTREEITEM only = Insert(plain, TVI_ROOT, u"Only");
    RunUntilIdle();
    const RECT label = ItemRect(plain, only, true);
    DesktopMouseMove(ScreenPoint(plain, (label.left + label.right) / 2, (label.top + label.bottom) / 2));
    RunUntilIdle();
    // Zero is stricter than the half-width test above: not one pixel of the label may have the hot
    // colour.
    EXPECT_EQ(LongestRun(plain, label, hotColor), 0);
}

TEST_F(TreeViewWindow, ItemsChangeAndSortByText) {
    Build();
    TVITEMW fields{};
    fields.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    fields.hItem = cherry;
    fields.pszText = const_cast<char16_t*>(u"Apricot");
    fields.lParam = 99;
    fields.state = TVIS_BOLD;
    // Only the bits in the mask are changed, so setting bold leaves the other states alone.
    fields.stateMask = TVIS_BOLD;
    ASSERT_TRUE(SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&fields)));
    TVITEMW read{};
    read.mask = TVIF_PARAM | TVIF_STATE;
    read.hItem = cherry;
    // Two bits are asked for and only bold is expected back, which also shows that the change
    // didn't select the item.
    read.stateMask = TVIS_BOLD | TVIS_SELECTED;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read.lParam, 99);
    EXPECT_EQ(read.state, TVIS_BOLD);
    // Put in front, in lower case, so that the sort has something to move.
    Insert(tree, fruit, u"apple pie", TVI_FIRST);
    ASSERT_TRUE(SendMessageW(tree, TVM_SORTCHILDREN, FALSE, reinterpret_cast<LPARAM>(fruit)));
    std::vector<String> order;
    for (HTREEITEM i = Next(tree, TVGN_CHILD, fruit); i; i = Next(tree, TVGN_NEXT, i)) order.push_back(Text(tree, i));
    // Case doesn't decide the order: by character code "apple pie" would come last, since 'a'
    // follows 'A'. Apricot is the renamed Cherry, so the sort goes by the current text.
    EXPECT_EQ(order, (std::vector<String>{u"Apple", u"apple pie", u"Apricot"}));
}

TEST_F(TreeViewWindow, BackgroundAndTextColoursAreKeptAnsweredAndPainted) {
    Build(TVS_HASBUTTONS | TVS_LINESATROOT);
    const COLORREF background = RGB(30, 90, 40), text = RGB(250, 240, 10);
    const RECT appleLabel = ItemRect(tree, apple, true);
    const RECT below{0, ItemRect(tree, bean, false).bottom + 2, 150, ItemRect(tree, bean, false).bottom + 6};
    const auto shows = [&](COLORREF back, COLORREF fore) {
        RunUntilIdle();
        EXPECT_TRUE(RectHasColor(tree, below, back)) << "the space below the rows";
        EXPECT_TRUE(RectHasColor(tree, appleLabel, back)) << "a row";
        EXPECT_TRUE(RectHasColor(tree, appleLabel, fore)) << "a text";
        const RECT fruitRow = ItemRect(tree, fruit, false), fruitLabel = ItemRect(tree, fruit, true);
        EXPECT_TRUE(RectHasColor(tree, {0, fruitRow.top, fruitLabel.left, fruitRow.bottom}, fore)) << "the button's mark";
    };
    // All bits set is no real colour. It stands for "use the system's", both as an answer and as a
    // value to set.
    const COLORREF none = COLORREF(-1);
    struct {
        const char* name;
        UINT set, get;
        COLORREF value;
    } const cases[] = {
        {"background", TVM_SETBKCOLOR, TVM_GETBKCOLOR, background},
        {"text", TVM_SETTEXTCOLOR, TVM_GETTEXTCOLOR, text},
    };
    // The background is set before the text, and each setter answers the value it replaces. The
    // text still answers the system's value in its turn, so the two are kept apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(COLORREF(SendMessageW(tree, c.get, 0, 0)), none) << "the system's at first";
        EXPECT_EQ(COLORREF(SendMessageW(tree, c.set, 0, LPARAM(c.value))), none) << "the previous one";
        EXPECT_EQ(COLORREF(SendMessageW(tree, c.get, 0, 0)), c.value);
    }
    shows(background, text);
    // Taking them back to the system's answers the ones set and paints as before.
    EXPECT_EQ(COLORREF(SendMessageW(tree, TVM_SETBKCOLOR, 0, LPARAM(none))), background);
    EXPECT_EQ(COLORREF(SendMessageW(tree, TVM_SETTEXTCOLOR, 0, LPARAM(none))), text);
    shows(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT));
    // The earlier colour must be gone from the row, not merely joined by the system's.
    EXPECT_FALSE(RectHasColor(tree, appleLabel, background));
}

TEST_F(TreeViewWindow, EachPaintIsAnnouncedToTheParentWhoseAnswerMaySkipItOrAskForItsEnd) {
    Build();
    const COLORREF own = RGB(200, 20, 120);
    struct {
        const char* name;
        LRESULT answer;
        std::vector<DWORD> stages;
        bool treePaints;
    } const cases[] = {
        {"default", CDRF_DODEFAULT, {CDDS_PREPAINT}, true},
        {"post-paint asked", CDRF_NOTIFYPOSTPAINT, {CDDS_PREPAINT, CDDS_POSTPAINT}, true},
        {"skipped", CDRF_SKIPDEFAULT, {CDDS_PREPAINT}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RECT announced{};
        HDC dcSeen = nullptr;
        customDraw = [&](const NMCUSTOMDRAW& draw) -> LRESULT {
            // Only the first stage fills. Filling again after the tree has painted would cover its
            // rows and make the second case look skipped.
            if (draw.dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
            announced = draw.rc;
            dcSeen = draw.hdc;
            const HBRUSH brush = CreateSolidBrush(own);
            // Painted before the tree paints, so what happens to it tells the answers apart: the
            // tree's own painting covers it, and CDRF_SKIPDEFAULT leaves it in sight.
            FillRect(draw.hdc, &draw.rc, brush);
            DeleteObject(ToGdiObject(brush));
            return c.answer;
        };
        // Forgets the stages of earlier paints, including those of the case before, so that the
        // list holds just the repaint forced here.
        drawStages.clear();
        InvalidateRect(tree, nullptr, TRUE);
        RunUntilIdle();
        EXPECT_EQ(drawStages, c.stages);
        EXPECT_NE(dcSeen, nullptr);
        EXPECT_GT(announced.right, announced.left) << "the area painted";
        // Both colours are checked, since the fill and the item's text must exclude each other:
        // one shows exactly when the other doesn't.
        EXPECT_EQ(RectHasColor(tree, ItemRect(tree, apple, true), own), !c.treePaints);
        EXPECT_EQ(RectHasColor(tree, ItemRect(tree, apple, true), GetSysColor(COLOR_WINDOWTEXT)), c.treePaints);
    }
    // The fixture answers custom draw before it reaches the general list, so a note here would be
    // some other notification sent while painting.
    EXPECT_TRUE(notes.empty()) << "no tree notes from painting";
}

} // namespace
