// The tree's keys through the desktop's raw input: navigation with its Shift
// and Ctrl rules, Home and End over columns, Tab through cells, Space on check
// boxes, Ctrl+A, the keypad operators, OnKeyAction, the dialog codes, F1 and
// the menu key.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TreeInputFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "treeview/ViewTreeHeader.h"

namespace {

// One key press with its setup and its check. The modifiers are held while the key is pressed.
struct TKeyCase {
    const char* name;
    std::function<void(TInputTree&)> arrange;
    UINT key;
    std::vector<UINT> modifiers;
    std::function<void(TInputTree&)> check;
};

// Each case gets a restored desktop and a tree of its own, so neither focus, selection nor scroll
// position carries over from the case before.
void RunKeyCases(const std::vector<TKeyCase>& cases) {
    for (const TKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreKnownDesktop();
        TInputTree t;
        c.arrange(t);
        TInputTree::Press(c.key, c.modifiers);
        c.check(t);
    }
}

// Row 1 with two children, the first with one child of its own.
void AddChildrenToRowOne(TInputTree& t) {
    // The order matters to the cases: "child 1" is the firstChild and holds the grandchild, "child
    // 2" is the lastChild. Row 1 stays collapsed until a case expands it.
    PViewNode child = t.AddChild(t.Row(1), u"child 1");
    t.AddChild(child, u"grandchild");
    t.AddChild(t.Row(1), u"child 2");
}

// Three columns of 60 pixels, the tree focused on row 5 in column 1.
void AddThreeColumns(TInputTree& t) {
    for (const char16_t* caption : {u"名称", u"大小", u"时长"})
        t.tree->Header()->Columns()->AddColumn(caption, 60);
    // The middle column is focused, so there is a column to move to on either side.
    t.tree->SetFocusedNode(t.Row(5));
    t.tree->FocusColumn(1);
}

// Records where the menu would open instead of opening it, so the test neither waits in a menu
// loop nor has to close one.
class TKeyPopupMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    std::vector<TPoint> shownAt;
    void Popup(int x, int y) override { shownAt.push_back(TPoint{x, y}); }
};

} // namespace

TEST(Keyboard, NavigationMovesTheFocusAndTheSelectionByTheShiftAndCtrlRules) {
    // Row 1 is both focused and selected, as the Shift cases extend a range that starts there.
    const auto focusFirstSelected = [](TInputTree& t) {
        t.SetOption(toMultiSelect, true);
        t.tree->SetFocusedNode(t.Row(1));
        t.tree->SetNodeSelected(t.Row(1), true);
    };
    const auto focusAt = [](int row) { return [row](TInputTree& t) { t.tree->SetFocusedNode(t.Row(row)); }; };
    const auto focused = [](int row) {
        return [row](TInputTree& t) { EXPECT_EQ(t.tree->FocusedNode(), t.Row(row)); };
    };
    const auto scrolledAt = [](int row, int offsetY) {
        return [row, offsetY](TInputTree& t) {
            t.tree->SetFocusedNode(t.Row(row));
            t.tree->ScrollToOffsetY(offsetY);
        };
    };
    // The tree has 30 rows of 18 pixels and shows ten at a time. A page moves the focus by nine
    // rows, from 1 to 10 or from 20 to 11, so the row that was at one edge stays in view at the
    // other.
    RunKeyCases({
        {"Shift+Down from one selected node selects both, the anchor staying on the first", focusFirstSelected,
         VK_DOWN, {VK_SHIFT},
         [](TInputTree& t) {
             // The focus moves to the new end of the range while the anchor stays at row 1, which
             // lets the next Shift key grow or shrink the range from there.
             EXPECT_EQ(t.tree->FocusedNode(), t.Row(2));
             EXPECT_EQ(t.Selection(), (std::vector<PViewNode>{t.Row(1), t.Row(2)}));
             EXPECT_EQ(t.tree->RangeAnchor(), t.Row(1));
         }},
        {"Shift+Down then back up unselects the row left", [focusFirstSelected](TInputTree& t) {
             focusFirstSelected(t);
             // This press belongs to the setup and selects rows 1 and 2. The Shift+Up under test
             // then shrinks the range back to the anchor.
             TInputTree::Press(VK_DOWN, {VK_SHIFT});
         }, VK_UP, {VK_SHIFT},
         [](TInputTree& t) { EXPECT_EQ(t.Selection(), std::vector<PViewNode>{t.Row(1)}); }},
        {"Down alone leaves only the new node selected", focusFirstSelected, VK_DOWN, {},
         [](TInputTree& t) {
             // Without Shift the old selection is dropped and the anchor moves along, so a later
             // range starts at row 2.
             EXPECT_EQ(t.Selection(), std::vector<PViewNode>{t.Row(2)});
             EXPECT_EQ(t.tree->RangeAnchor(), t.Row(2));
         }},
        {"Page Down from the first row focuses the tenth", focusAt(1), VK_NEXT, {}, focused(10)},
        {"Page Up from row 20 focuses row 11", focusAt(20), VK_PRIOR, {}, focused(11)},
        {"Page Down with nothing focused focuses the last visible node", [](TInputTree&) {}, VK_NEXT, {}, focused(30)},
        {"Page Up with nothing focused focuses the first", [](TInputTree&) {}, VK_PRIOR, {}, focused(1)},
        {"Ctrl+Up scrolls one row up and keeps the focus", scrolledAt(15, -90), VK_UP, {VK_CONTROL},
         [](TInputTree& t) {
             // The offset is negative when scrolled down, so one row up is -90 + 18 = -72, and one
             // row down in the next case is -90 - 18 = -108.
             EXPECT_EQ(t.tree->OffsetY(), -72);
             EXPECT_EQ(t.tree->FocusedNode(), t.Row(15));
         }},
        {"Ctrl+Down scrolls one row down", scrolledAt(15, -90), VK_DOWN, {VK_CONTROL},
         [](TInputTree& t) { EXPECT_EQ(t.tree->OffsetY(), -108); }},
        {"Ctrl+Page Down scrolls one client height", scrolledAt(1, 0), VK_NEXT, {VK_CONTROL},
         [](TInputTree& t) {
             // One client height of 180 pixels is scrolled. Row 1 leaves the view but keeps the
             // focus.
             EXPECT_EQ(t.tree->OffsetY(), -180);
             EXPECT_EQ(t.tree->FocusedNode(), t.Row(1));
         }},
        {"Up with nothing focused focuses the last row", [](TInputTree&) {}, VK_UP, {}, focused(30)},
        {"Left collapses an expanded node", [](TInputTree& t) {
             AddChildrenToRowOne(t);
             t.tree->SetExpanded(t.Row(1), true);
             t.tree->SetFocusedNode(t.Row(1));
         }, VK_LEFT, {}, [](TInputTree& t) {
             EXPECT_FALSE(t.tree->Expanded(t.Row(1)));
             EXPECT_EQ(t.tree->FocusedNode(), t.Row(1));
         }},
        {"Left on a child goes to the parent", [](TInputTree& t) {
             AddChildrenToRowOne(t);
             t.tree->SetExpanded(t.Row(1), true);
             t.tree->SetFocusedNode(t.Row(1)->lastChild);
         }, VK_LEFT, {}, focused(1)},
        {"Right expands a collapsed node", [](TInputTree& t) {
             AddChildrenToRowOne(t);
             t.tree->SetFocusedNode(t.Row(1));
         }, VK_RIGHT, {}, [](TInputTree& t) {
             EXPECT_TRUE(t.tree->Expanded(t.Row(1)));
             EXPECT_EQ(t.tree->FocusedNode(), t.Row(1));
         }},
        {"Right on an expanded node goes to its first child", [](TInputTree& t) {
             AddChildrenToRowOne(t);
             t.tree->SetExpanded(t.Row(1), true);
             t.tree->SetFocusedNode(t.Row(1));
         }, VK_RIGHT, {}, [](TInputTree& t) { EXPECT_EQ(t.tree->FocusedNode(), t.Row(1)->firstChild); }},
        {"Backspace goes to the parent", [](TInputTree& t) {
             AddChildrenToRowOne(t);
             t.tree->SetExpanded(t.Row(1), true);
             // The focus starts two levels down, so the check can tell a step to the parent from a
             // jump to the top level.
             t.tree->SetFocusedNode(t.Row(1)->firstChild->firstChild);
         }, VK_BACK, {}, [](TInputTree& t) { EXPECT_EQ(t.tree->FocusedNode(), t.Row(1)->firstChild); }},
    });
}

TEST(Keyboard, HomeEndAndShiftedPageKeysReachTheEdgesOfNodesAndColumns) {
    const auto grid = [](TInputTree& t) {
        AddThreeColumns(t);
        t.SetOption(toGridExtensions, true);
    };
    RunKeyCases({
        {"Home focuses the first node, the column stays", AddThreeColumns, VK_HOME, {},
         [](TInputTree& t) {
             EXPECT_EQ(t.tree->FocusedNode(), t.Row(1));
             EXPECT_EQ(t.tree->FocusedColumn(), 1);
         }},
        {"End focuses the last node", AddThreeColumns, VK_END, {},
         [](TInputTree& t) { EXPECT_EQ(t.tree->FocusedNode(), t.Row(30)); }},
        {"Ctrl+End without grid extensions scrolls to the end and keeps the focus", AddThreeColumns, VK_END,
         {VK_CONTROL}, [](TInputTree& t) {
             EXPECT_EQ(t.tree->FocusedNode(), t.Row(5));
             // The smallest offset there is: the client height less the height of all rows. With a
             // range of 540 and a client of 180 it would be -360.
             EXPECT_EQ(t.tree->OffsetY(), t.tree->ClientHeight() - t.tree->RangeY());
         }},
        {"Shift+Page Down moves the focused column a page right", AddThreeColumns, VK_NEXT, {VK_SHIFT},
         [](TInputTree& t) {
             // With Shift the page keys work across the columns, so the row must stay at 5.
             EXPECT_EQ(t.tree->FocusedColumn(), 2);
             EXPECT_EQ(t.tree->FocusedNode(), t.Row(5));
         }},
        {"Shift+Page Up moves it a page left", AddThreeColumns, VK_PRIOR, {VK_SHIFT},
         [](TInputTree& t) { EXPECT_EQ(t.tree->FocusedColumn(), 0); }},
        {"grid: Home moves only to the first column", grid, VK_HOME, {},
         [](TInputTree& t) {
             EXPECT_EQ(t.tree->FocusedNode(), t.Row(5));
             EXPECT_EQ(t.tree->FocusedColumn(), 0);
         }},
        {"grid: Ctrl+End moves to the last node and column", grid, VK_END, {VK_CONTROL},
         [](TInputTree& t) {
             EXPECT_EQ(t.tree->FocusedNode(), t.Row(30));
             EXPECT_EQ(t.tree->FocusedColumn(), 2);
         }},
        {"grid: End skips a last column the focus event refuses", [grid](TInputTree& t) {
             grid(t);
             // Only column 2 is refused. End tries it first and then steps back to column 1.
             t.tree->OnFocusChanging = [](TBaseViewTree*, PViewNode, PViewNode, TColumnIndex, TColumnIndex newColumn,
                                          bool& allowed) { allowed = newColumn != 2; };
         }, VK_END, {}, [](TInputTree& t) { EXPECT_EQ(t.tree->FocusedColumn(), 1); }},
        {"grid: no column may take the focus, the key does nothing", [grid](TInputTree& t) {
             grid(t);
             // Every move is refused, so the search for a column that takes the focus must give up
             // and leave both row and column alone.
             t.tree->OnFocusChanging = [](TBaseViewTree*, PViewNode, PViewNode, TColumnIndex, TColumnIndex,
                                          bool& allowed) { allowed = false; };
         }, VK_HOME, {VK_CONTROL}, [](TInputTree& t) {
             EXPECT_EQ(t.tree->FocusedNode(), t.Row(5));
             EXPECT_EQ(t.tree->FocusedColumn(), 1);
         }},
    });
}

TEST(Keyboard, TabWalksTheFocusableColumnsThenTheNextNode) {
    TInputTree t;
    AddThreeColumns(t);
    t.SetOption(toExtendedFocus, true);
    t.tree->SetWantTabs(true);
    // Column 2 is taken out of the walk. From row 5, column 1, the first Tab must therefore skip
    // it and go on to row 6, column 0.
    t.tree->Header()->Columns()->Items(2)->SetOptions(t.tree->Header()->Columns()->Items(2)->Options() -
                                                      TVTColumnOptions{coAllowFocus});
    std::vector<std::pair<PViewNode, TColumnIndex>> cells;
    for (int i = 0; i < 3; ++i) {
        TInputTree::Press(VK_TAB);
        // The cell is noted after each press, so a wrong step shows up where it happens and not
        // only in the final position.
        cells.emplace_back(t.tree->FocusedNode(), t.tree->FocusedColumn());
    }
    // Going back from row 7, column 0 has to pass over column 2 of row 6 as well and stop at
    // column 1.
    TInputTree::Press(VK_TAB, {VK_SHIFT});
    cells.emplace_back(t.tree->FocusedNode(), t.tree->FocusedColumn());
    const std::vector<std::pair<PViewNode, TColumnIndex>> expected{
        {t.Row(6), 0}, {t.Row(6), 1}, {t.Row(7), 0}, {t.Row(6), 1}};
    EXPECT_EQ(cells, expected);
}

TEST(Keyboard, SpaceShowsThePressedCheckAtKeyDownAndAppliesItAtKeyUp) {
    TInputTree t;
    t.SetOption(toCheckSupport, true);
    t.tree->SetCheckType(t.Row(1), ctCheckBox);
    t.tree->SetFocusedNode(t.Row(1));
    int checkedEvents = 0;
    t.tree->OnChecked = [&](TBaseViewTree*, PViewNode) { ++checkedEvents; };

    // Only the key-down half is sent, so the state between press and release can be looked at.
    DesktopKey(VK_SPACE, true, u" ");
    RunUntilIdle();
    EXPECT_EQ(t.Row(1)->checkState, csUncheckedPressed);
    // The pending state ties the release to this press. The check state shows the pressed look,
    // but OnChecked has not been called yet.
    EXPECT_TRUE(t.tree->TreeStates().Contains(tsKeyCheckPending));
    EXPECT_EQ(checkedEvents, 0);
    DesktopKey(VK_SPACE, false);
    RunUntilIdle();
    EXPECT_EQ(t.Row(1)->checkState, csCheckedNormal);
    EXPECT_EQ(checkedEvents, 1);

    // Another key between press and release cancels the toggle.
    DesktopKey(VK_SPACE, true, u" ");
    RunUntilIdle();
    // The box is checked by now, so the pressed look is that of a checked box.
    EXPECT_EQ(t.Row(1)->checkState, csCheckedPressed);
    // Even a lone Shift counts as another key. It takes back the pressed look at once, and the
    // release of Space that follows finds nothing pending.
    TInputTree::Press(VK_SHIFT);
    EXPECT_EQ(t.Row(1)->checkState, csCheckedNormal);
    DesktopKey(VK_SPACE, false);
    RunUntilIdle();
    EXPECT_EQ(t.Row(1)->checkState, csCheckedNormal);
    // Still the 1 from the first toggle, so the cancelled press raised no event.
    EXPECT_EQ(checkedEvents, 1);
    EXPECT_FALSE(t.tree->TreeStates().Contains(tsKeyCheckPending));
}

TEST(Keyboard, CtrlASelectsEveryVisibleNode) {
    TInputTree t(5);
    t.SetOption(toMultiSelect, true);
    AddChildrenToRowOne(t); // collapsed: its children are not visible
    TInputTree::Press('A', {VK_CONTROL});
    EXPECT_EQ(t.Selection(), (std::vector<PViewNode>{t.Row(1), t.Row(2), t.Row(3), t.Row(4), t.Row(5)}));
}

TEST(Keyboard, KeypadOperatorsExpandCollapseAndFitColumns) {
    const auto focusedRowOne = [](TInputTree& t) {
        AddChildrenToRowOne(t);
        // Row 2 gets the same depth as row 1, so the cases can tell a key that acts on the focused
        // subtree from one that acts on the whole tree.
        t.AddChild(t.AddChild(t.Row(2), u"other"), u"deep");
        t.tree->SetFocusedNode(t.Row(1));
    };
    // Writes the state of four nodes as signs, in the order row 1, its first child, row 2, its
    // first child. "++--" means that all of row 1's branch is open and row 2's is closed.
    const auto expanded = [](TInputTree& t) {
        std::string result;
        for (PViewNode node : {t.Row(1), t.Row(1)->firstChild, t.Row(2), t.Row(2)->firstChild})
            result += t.tree->Expanded(node) ? '+' : '-';
        return result;
    };
    const auto expectExpanded = [expanded](const char* pattern) {
        return [expanded, pattern](TInputTree& t) { EXPECT_EQ(expanded(t), pattern); };
    };
    // The collapsing keys start from "++++", so each minus in their patterns was made by the key.
    const auto allExpanded = [focusedRowOne](TInputTree& t) {
        focusedRowOne(t);
        t.tree->ExpandAll();
    };
    // Collapsing the focused node gives "-+++", since its child keeps its own expanded state.
    // Collapsing the subtree gives "--++", as the child is closed too.
    RunKeyCases({
        {"keypad * expands the focused subtree", focusedRowOne, VK_MULTIPLY, {}, expectExpanded("++--")},
        {"keypad + expands the focused node", focusedRowOne, VK_ADD, {}, expectExpanded("+---")},
        {"Shift+= types + and expands it too", focusedRowOne, VK_OEM_PLUS, {VK_SHIFT}, expectExpanded("+---")},
        {"Ctrl+Shift+plus expands everything", focusedRowOne, VK_OEM_PLUS, {VK_CONTROL, VK_SHIFT},
         expectExpanded("++++")},
        {"keypad - collapses the focused node", allExpanded, VK_SUBTRACT, {}, expectExpanded("-+++")},
        {"keypad / collapses the focused subtree", allExpanded, VK_DIVIDE, {}, expectExpanded("--++")},
        {"the main keyboard's minus collapses it too", allExpanded, VK_OEM_MINUS, {}, expectExpanded("-+++")},
        {"Ctrl+Shift+minus collapses everything", allExpanded, VK_SUBTRACT, {VK_CONTROL, VK_SHIFT},
         expectExpanded("----")},
    });

    TInputTree t;
    t.tree->Header()->Columns()->AddColumn(u"名称", 150);
    TInputTree::Press(VK_ADD, {VK_CONTROL});
    const int fitted = t.tree->Header()->Columns()->Items(0)->Width();
    EXPECT_LT(fitted, 150);
    // The fitted column must still hold the longest row names: the text starts at 26, and six
    // characters such as "row 30" take 6 * 8 = 48, so the width has to exceed 74.
    EXPECT_GT(fitted, 26 + 6 * 8);
    TInputTree::Press(VK_SUBTRACT, {VK_CONTROL});
    // Ctrl and minus bring back the width the column had before it was fitted.
    EXPECT_EQ(t.tree->Header()->Columns()->Items(0)->Width(), 150);
}

TEST(Keyboard, OnKeyActionSeesEveryKeyFirstAndMayStopTheDefault) {
    TInputTree t;
    t.SetOption(toMultiSelect, true);
    t.tree->SetFocusedNode(t.Row(3));
    t.tree->SetNodeSelected(t.Row(3), true);
    std::vector<uint16_t> seen;
    bool allow = true;
    t.tree->OnKeyAction = [&](TBaseViewTree*, uint16_t& key, TShiftState&, bool& doDefault) {
        seen.push_back(key);
        // The handler decides through this reference. Since allow is captured by reference too,
        // the test can switch from letting keys through to stopping them without a new handler.
        doDefault = allow;
    };
    // Delete with the default allowed: only the type-ahead search is armed.
    TInputTree::Press(VK_DELETE);
    EXPECT_EQ(seen, std::vector<uint16_t>{VK_DELETE});
    EXPECT_TRUE(t.tree->TreeStates().Contains(tsIncrementalSearchPending));
    EXPECT_EQ(t.tree->FocusedNode(), t.Row(3));
    EXPECT_EQ(t.Selection(), std::vector<PViewNode>{t.Row(3)});

    allow = false;
    // Each of these keys would move the focus from row 3 if its default action ran.
    for (UINT key : {UINT(VK_DOWN), UINT(VK_NEXT), UINT(VK_END)}) TInputTree::Press(key);
    // Ctrl arrives as a key of its own before the A, so this one press adds two entries to seen.
    TInputTree::Press('A', {VK_CONTROL});
    EXPECT_EQ(t.tree->FocusedNode(), t.Row(3));
    EXPECT_EQ(t.Selection(), std::vector<PViewNode>{t.Row(3)});
    EXPECT_EQ(seen.size(), 6u); // Delete, Down, Page Down, End, Ctrl, A
}

TEST(Keyboard, DialogCodeWantsArrowsAndCharactersAndTabWithWantTabs) {
    TInputTree t(1);
    // The answer to WM_GETDLGCODE tells a dialog which keys the control wants for itself. Without
    // DLGC_WANTTAB, Tab stays with the dialog and moves to the next control.
    EXPECT_EQ(SendMessageW(t.tree->Handle(), WM_GETDLGCODE, 0, 0), LRESULT(DLGC_WANTARROWS | DLGC_WANTCHARS));
    t.tree->SetWantTabs(true);
    EXPECT_EQ(SendMessageW(t.tree->Handle(), WM_GETDLGCODE, 0, 0),
              LRESULT(DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB));
}

TEST(Keyboard, F1AsksTheNodesThenTheControlsForAHelpContext) {
    struct Case {
        const char* name;
        // A context of 0 means that there is none, and the search goes on to the next in line:
        // nodes, then the tree, then the form.
        int nodeContext, treeContext, formContext, expected;
    };
    const Case cases[] = {
        {"an ancestor's context", 77, 5, 6, 77},
        {"the tree's own context", 0, 5, 6, 5},
        {"the parent form's context", 0, 0, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreKnownDesktop();
        TInputTree t;
        AddChildrenToRowOne(t);
        t.tree->SetExpanded(t.Row(1), true);
        t.tree->SetFocusedNode(t.Row(1)->firstChild);
        t.tree->SetHelpContext(c.treeContext);
        t.form->SetHelpContext(c.formContext);
        std::vector<PViewNode> asked;
        t.tree->OnGetHelpContext = [&](TBaseViewTree*, PViewNode node, TColumnIndex, int& context) {
            asked.push_back(node);
            // Only row 1 answers, never the focused child, so the value 77 is found only if the
            // search climbs to the parent.
            if (node == t.Row(1)) context = c.nodeContext;
        };
        // Cleared for each case, so the value checked below was set by this key press.
        Application().SetHelpContext(0);
        TInputTree::Press(VK_F1);
        // The focused node is asked before its parent. The list ends at row 1, so the tree's inner
        // root node is not asked.
        EXPECT_EQ(asked, (std::vector<PViewNode>{t.Row(1)->firstChild, t.Row(1)}));
        EXPECT_EQ(Application().HelpContext(), c.expected);
    }
}

TEST(Keyboard, TheMenuKeyShowsTheFocusedNodesMenuAtTheMiddleOfItsText) {
    TInputTree t;
    TKeyPopupMenu menu(t.form.get());
    std::vector<PViewNode> asked;
    t.tree->OnGetPopupMenu = [&](TBaseViewTree*, PViewNode node, TColumnIndex, TPoint, bool&, TPopupMenu*& popup) {
        asked.push_back(node);
        // The menu is handed over through the reference; the tree then shows it and names itself
        // as the popup component.
        popup = &menu;
    };
    TInputTree::Press(VK_APPS);
    EXPECT_TRUE(menu.shownAt.empty()); // nothing focused

    t.tree->SetFocusedNode(t.Row(3));
    TInputTree::Press(VK_APPS);
    // The first press added nothing, so there is one entry. Its x is 26 + 40 / 2 = 46, the middle
    // of the text, and its y is 45, halfway between 36 and 54.
    ASSERT_EQ(menu.shownAt.size(), 1u);
    // "row 3" is five 8-pixel characters from x 26; row 3 spans y 36 .. 54.
    EXPECT_EQ(menu.shownAt[0], t.tree->ClientToScreen(TPoint{26 + 5 * 8 / 2, 45}));
    EXPECT_EQ(menu.PopupComponent(), t.tree);
    // A single entry shows that the press with nothing focused did not ask for a menu at all.
    EXPECT_EQ(asked, std::vector<PViewNode>{t.Row(3)});
}
