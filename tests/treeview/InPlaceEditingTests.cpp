// In-place editing: who may edit, the gestures that start an edit, the keys
// and focus changes that end it, where the editor sits, and how the edit link
// and its editor live and die.

#include <gtest/gtest.h>

#include <functional>

#include "EditFixture.h"
#include "platform/win/controls/ControlConstants.h"
#include "treeview/TreeErrors.h"

TEST(InPlaceEditing, BeginNodeEditNeedsAnEditableEnabledWritableTreeAndTheOwnersConsent) {
    // One expected value serves three checks: what BeginNodeEdit returns, whether an edit runs,
    // and whether the tree holds an edit link. They must agree, so a refused edit may leave no
    // link behind.
    struct Case {
        const char* name;
        std::function<void(TEditTree&)> arrange;
        bool edits;
    };
    // The first row changes nothing and is the only one that edits, which shows that the fixture's
    // tree is editable as built. Each other row upsets one condition, so a failing row names the
    // condition that was ignored.
    const Case cases[] = {
        {"an editable tree", [](TEditTree&) {}, true},
        {"without toEditable", [](TEditTree& t) { t.SetMiscOption(toEditable, false); }, false},
        {"with toReadOnly", [](TEditTree& t) { t.SetMiscOption(toReadOnly, true); }, false},
        {"a disabled tree", [](TEditTree& t) { t.tree->SetEnabled(false); }, false},
        {"a disabled node", [](TEditTree& t) { t.tree->SetNodeDisabled(t.rows[1], true); }, false},
        {"the owner refuses",
         [](TEditTree& t) {
             // The refusal travels back through the reference parameter. Nothing else about the
             // tree is changed, so the false result can only come from the owner's answer.
             t.tree->OnEditing = [](TBaseViewTree*, PViewNode, TColumnIndex, bool& allowed) { allowed = false; };
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditTree t;
        c.arrange(t);
        EXPECT_EQ(t.tree->BeginNodeEdit(t.rows[1], kNoColumn), c.edits);
        EXPECT_EQ(t.tree->EditRunning(), c.edits);
        EXPECT_EQ(t.tree->EditLink() != nullptr, c.edits);
        // The editor exists only in the case that edits, so asking for it must stay behind this
        // condition. Its text is taken from the node.
        if (c.edits) { EXPECT_EQ(t.Editor()->Text(), String(u"row 1")); }
    }
    TEditTree t;
    // Column 0 becomes valid only once the header has a column. A tree without columns is edited
    // through kNoColumn, as in the cases above.
    EXPECT_THROW(t.tree->BeginNodeEdit(t.rows[1], 0), EAssertionFailed); // no header columns
}

TEST(InPlaceEditing, ASecondClickADoubleClickOrF2StartsTheEdit) {
    {
        SCOPED_TRACE("second click on the focused, selected label");
        TEditTree t;
        // The first click only focuses and selects row 1. It must not arm an edit, or selecting a
        // row would open an editor.
        t.Click(TEditTree::kLabelX, t.RowY(1));
        EXPECT_FALSE(t.tree->TreeStates().Contains(tsEditPending));
        t.Click(TEditTree::kLabelX, t.RowY(1));
        EXPECT_TRUE(t.tree->TreeStates().Contains(tsEditPending));
        // The two steps bracket the delay: after 499 the edit is still pending, and the last 1
        // brings the total to 500 and starts it.
        t.Elapse(499);
        EXPECT_FALSE(t.tree->EditRunning());
        t.Elapse(1);
        EXPECT_TRUE(t.tree->EditRunning());
        // The pending state has to go when the edit starts, as the two states exclude each other
        // here.
        EXPECT_FALSE(t.tree->TreeStates().Contains(tsEditPending));
        EXPECT_EQ(GetFocus(), t.Editor()->Handle());
    }
    {
        SCOPED_TRACE("without toEditOnClick the second click edits nothing");
        TEditTree t;
        t.SetMiscOption(toEditOnClick, false);
        t.Click(TEditTree::kLabelX, t.RowY(1));
        t.Click(TEditTree::kLabelX, t.RowY(1));
        // Waiting 1000, twice the 500 that starts an edit above, shows that the edit is not merely
        // late.
        t.Elapse(1000);
        EXPECT_FALSE(t.tree->EditRunning());
    }
    {
        SCOPED_TRACE("a click elsewhere drops the pending edit");
        TEditTree t;
        t.Click(TEditTree::kLabelX, t.RowY(1));
        t.Click(TEditTree::kLabelX, t.RowY(1));
        // The third click lands on row 2. It drops what the second click armed for row 1, and
        // being the first click on row 2 it arms nothing itself.
        t.Click(TEditTree::kLabelX, t.RowY(2));
        t.Elapse(1000);
        EXPECT_FALSE(t.tree->EditRunning());
    }
    {
        SCOPED_TRACE("double click with toEditOnDblClick");
        TEditTree t;
        t.SetMiscOption(toEditOnDblClick, true);
        t.SetMiscOption(toToggleOnDblClick, false); // else a double click on the label toggles instead
        t.DoubleClick(TEditTree::kLabelX, t.RowY(2));
        t.Elapse(500);
        ASSERT_TRUE(t.tree->EditRunning());
        EXPECT_EQ(t.Editor()->Text(), String(u"row 2"));
    }
    {
        SCOPED_TRACE("double click without toEditOnDblClick");
        TEditTree t;
        // Toggling is off here too, so this tree differs from the one in the block before only in
        // toEditOnDblClick.
        t.SetMiscOption(toToggleOnDblClick, false);
        t.DoubleClick(TEditTree::kLabelX, t.RowY(2));
        t.Elapse(1000);
        EXPECT_FALSE(t.tree->EditRunning());
    }
    {
        SCOPED_TRACE("F2 on the focused node, at once");
        TEditTree t;
        t.tree->FocusNode(t.rows[3], false);
        TEditTree::Key(VK_F2);
        // No time is let pass between the key and this check, so F2 has to bypass the delay that
        // clicks go through.
        EXPECT_TRUE(t.tree->EditRunning());
        EXPECT_EQ(t.Editor()->Text(), String(u"row 3"));
        // The key must be used up by the edit and not also be taken as type-ahead text.
        EXPECT_EQ(t.tree->SearchBuffer(), String());
    }
}

TEST(InPlaceEditing, SortingAddingClearingFocusingAndClickingEndOrCancelARunningEdit) {
    struct Case {
        const char* name;
        std::function<void(TEditTree&)> act;
        // The fixture's log as one string. A commit that changes the text gives "new" with the
        // text and then "edited", in that order; a cancel gives "cancelled" alone.
        const char* log;
    };
    const Case cases[] = {
        {"sorting commits", [](TEditTree& t) { t.tree->SortChildren(t.tree->RootNode(), kNoColumn, sdDescending); },
         "new row 1x, edited"},
        {"moving the focus commits", [](TEditTree& t) { t.tree->FocusNode(t.rows[3], false); },
         "new row 1x, edited"},
        {"a click on another row commits", [](TEditTree& t) { t.Click(TEditTree::kLabelX, t.RowY(3)); },
         "new row 1x, edited"},
        {"adding a node cancels", [](TEditTree& t) { t.tree->AddChildNode(nullptr); }, "cancelled"},
        {"clearing the tree cancels", [](TEditTree& t) { t.tree->ClearTree(); }, "cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditTree t;
        t.SetStringOption(toAutoAcceptEditChange, false); // the focus loss alone would cancel
        ASSERT_TRUE(t.Edit(1));
        // The editor opens with its text selected, so End comes first to drop the selection. The
        // "x" is then appended and gives "row 1x" instead of replacing the text.
        TEditTree::Key(VK_END);
        TEditTree::Type("x");
        c.act(t);
        RunUntilIdle();
        // With auto accept off, losing the focus would log "cancelled". The committing rows
        // therefore pass only if the action itself takes the text before the focus leaves the
        // editor.
        EXPECT_EQ(t.Log(), c.log);
        EXPECT_FALSE(t.tree->EditRunning());
        // Both endings must also let go of the link, not just stop the edit.
        EXPECT_EQ(t.tree->EditLink(), nullptr);
    }
}

TEST(InPlaceEditing, EnterTakesTheTextEscapeDropsItAndAMultiLineNodeNeedsCtrlEnter) {
    struct Case {
        const char* name;
        bool multiline;
        const char* typed;
        // Each entry is a key with the modifiers held down while it is pressed, so Ctrl+Enter is
        // VK_RETURN with VK_CONTROL in its list.
        std::vector<std::pair<UINT, std::vector<UINT>>> keys;
        const char* log;
        // This also tells whether the edit has ended: the loop expects EditRunning to be the
        // opposite. Ending an edit from the keyboard has to hand the focus back to the tree.
        bool treeFocused;
    };
    // Enter without a change logs "edited" but no "new", so OnNewText is called only for a changed
    // text. Plain Enter in the multi-line node logs nothing at all, since the edit neither commits
    // nor cancels and keeps the focus.
    const Case cases[] = {
        {"Enter after typing", false, "ab", {{VK_RETURN, {}}}, "new ab, edited", true},
        {"Enter without a change", false, "", {{VK_RETURN, {}}}, "edited", true},
        {"Escape", false, "ab", {{VK_ESCAPE, {}}}, "cancelled", true},
        {"Enter in a multi-line node", true, "ab", {{VK_RETURN, {}}}, "", false},
        {"Ctrl+Enter in a multi-line node", true, "ab", {{VK_RETURN, {VK_CONTROL}}}, "new ab, edited", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditTree t;
        // The state is set before the edit begins, so the node is already multi-line when its
        // editor is made.
        if (c.multiline) t.rows[1]->states.Include(nsMultiline);
        TVTEdit* editor = t.Edit(1);
        ASSERT_TRUE(editor);
        EXPECT_EQ(GetFocus(), editor->Handle());
        TEditTree::Type(c.typed); // replaces the selected text
        for (const auto& [vk, modifiers] : c.keys) TEditTree::Key(vk, modifiers);
        EXPECT_EQ(t.Log(), c.log);
        EXPECT_EQ(GetFocus() == t.tree->Handle(), c.treeFocused);
        EXPECT_EQ(t.tree->EditRunning(), !c.treeFocused);
    }
}

TEST(InPlaceEditing, ASingleLineEditorTurnsUpAndDownIntoLeftAndRightAndSwallowsTabAndEscapeCharacters) {
    TEditTree t;
    TVTEdit* editor = t.Edit(1); // "row 1", all selected
    // Home puts the caret at 0. Two Downs then act as two Rights and reach 2, and one Up acts as
    // Left and goes back to 1.
    TEditTree::Key(VK_HOME);
    TEditTree::Key(VK_DOWN);
    TEditTree::Key(VK_DOWN);
    EXPECT_EQ(editor->SelStart(), 2);
    TEditTree::Key(VK_UP);
    EXPECT_EQ(editor->SelStart(), 1);
    // The characters are sent straight to the editor, without the key presses that normally come
    // before them. An Escape key press would cancel the edit, and here only the handling of the
    // character is wanted.
    editor->Perform(WM_CHAR, VK_TAB, 0);
    editor->Perform(WM_CHAR, VK_ESCAPE, 0);
    EXPECT_EQ(editor->Text(), String(u"row 1"));
    EXPECT_TRUE(t.tree->EditRunning());
}

TEST(InPlaceEditing, LosingTheFocusTakesTheTextOnlyWithAutoAccept) {
    for (bool autoAccept : {true, false}) {
        SCOPED_TRACE(autoAccept ? "toAutoAcceptEditChange" : "without toAutoAcceptEditChange");
        TEditTree t;
        t.SetStringOption(toAutoAcceptEditChange, autoAccept);
        ASSERT_TRUE(t.Edit(2));
        // The typed letter replaces the selected "row 2", which is why the accepted text is just
        // "z".
        TEditTree::Type("z");
        // The focus moves without any key or click, so the loss of focus alone decides how the
        // edit ends.
        t.tree->SetFocus();
        RunUntilIdle();
        EXPECT_EQ(t.Log(), autoAccept ? "new z, edited" : "cancelled");
        EXPECT_FALSE(t.tree->EditRunning());
    }
}

TEST(InPlaceEditing, TheEditorCoversTheTextAtLeastThirtyPixelsWideAndInsideTheClient) {
    {
        SCOPED_TRACE("over the text, the formatting rectangle inset by the margins");
        TEditTree t;
        TVTEdit* editor = t.Edit(1);
        const TRect text = t.tree->DisplayRect(t.rows[1], kNoColumn, true, true, true);
        EXPECT_EQ(editor->BoundsRect(), text);
        RECT format{};
        // EM_GETRECT gives the rectangle the edit control lays its text out in, in the control's
        // own client coordinates. It is therefore compared with the editor's ClientRect and not
        // with its bounds in the tree.
        SendMessageW(editor->Handle(), EM_GETRECT, 0, LPARAM(&format));
        const TRect client = editor->ClientRect();
        // The inset is the text margin less 2 on either side. A margin of 4, for instance, would
        // give 2 pixels left and 2 right.
        EXPECT_EQ(format.left, client.Left + t.tree->TextMargin() - 2);
        EXPECT_EQ(format.right, client.Right - (t.tree->TextMargin() - 2));
    }
    struct Case {
        const char* name;
        TAlignment alignment;
        const char* text;
        int columnWidth;
    };
    // The 26 characters of the long text take 26 * 8 = 208 pixels in the test face. The 400 pixel
    // column has room for them, so it is the client that has to limit the editor.
    const Case cases[] = {
        {"a short left-aligned text grows right", TAlignment::taLeftJustify, "a", 150},
        {"a short right-aligned text grows left", TAlignment::taRightJustify, "a", 150},
        {"a long text stops at the client's edge", TAlignment::taLeftJustify, "a long long long long text", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditTree t;
        t.tree->Header()->Columns()->AddColumn(u"名称", c.columnWidth)->SetAlignment(c.alignment);
        t.texts[t.rows[1]] = String::FromUtf8(c.text);
        // The node was set up with its old text, so it is initialised again before the edit and
        // the rectangles below are measured for the new one.
        t.tree->ReinitializeNode(t.rows[1], false);
        t.tree->BeginNodeEdit(t.rows[1], 0);
        RunUntilIdle();
        const TRect text = t.tree->DisplayRect(t.rows[1], 0, true, true, true);
        const TRect bounds = t.Editor()->BoundsRect();
        // One 8-pixel character and its margins are narrower than 30, so the minimum width decides
        // for the short texts.
        EXPECT_GE(bounds.Width(), 30);
        EXPECT_LE(bounds.Right, t.tree->ClientWidth());
        // The edge the text is aligned to stays put and the extra width goes to the other side. A
        // right-aligned editor growing right would leave its text.
        if (c.alignment == TAlignment::taRightJustify) EXPECT_EQ(bounds.Right, text.Right);
        else EXPECT_EQ(bounds.Left, text.Left);
    }
}

TEST(InPlaceEditing, TheEditorFollowsItsCellWhenAColumnOrTheRowChangesSize) {
    struct Case {
        const char* name;
        std::function<void(TEditTree&)> change;
    };
    const Case cases[] = {
        {"the column before it widens", [](TEditTree& t) { t.tree->Header()->Columns()->Items(0)->SetWidth(70); }},
        {"the row grows", [](TEditTree& t) { t.tree->ChangeNodeHeight(t.rows[1], 30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditTree t;
        t.tree->Header()->Columns()->AddColumn(u"大小", 40);
        t.tree->Header()->Columns()->AddColumn(u"名称", 120);
        // Column 1 is edited, so widening column 0 from 40 to 70 moves the cell without resizing
        // it, while the row case changes its height.
        t.tree->BeginNodeEdit(t.rows[1], 1);
        RunUntilIdle();
        const TRect before = t.Editor()->BoundsRect();
        c.change(t);
        RunUntilIdle();
        // The cell is measured after the change. The comparison with the old bounds below then
        // makes sure that the editor really moved.
        const TRect text = t.tree->DisplayRect(t.rows[1], 1, true, true, true);
        EXPECT_NE(t.Editor()->BoundsRect(), before);
        EXPECT_EQ(t.Editor()->BoundsRect().Left, text.Left);
        EXPECT_EQ(t.Editor()->BoundsRect().Bottom, text.Bottom);
    }
}

TEST(InPlaceEditing, ASingleLineEditorFollowsTheTypedTextUnlessItSpansTheColumn) {
    for (bool gridExtensions : {false, true}) {
        SCOPED_TRACE(gridExtensions ? "toGridExtensions" : "plain");
        TEditTree t;
        t.tree->Header()->Columns()->AddColumn(u"名称", 180);
        t.SetMiscOption(toGridExtensions, gridExtensions);
        t.tree->BeginNodeEdit(t.rows[1], 0);
        RunUntilIdle();
        TVTEdit* editor = t.Editor();
        int left = 0, right = 0;
        t.tree->Header()->Columns()->ColumnBounds(0, left, right);
        const TRect start = editor->BoundsRect();
        // With grid extensions the editor reaches the column's right bound from the start,
        // whatever the length of its text.
        if (gridExtensions) { EXPECT_EQ(start.Right, right); }
        TEditTree::Key(VK_END);
        TEditTree::Type("abcd");
        const TRect longer = editor->BoundsRect();
        EXPECT_EQ(longer.Left, start.Left);
        if (gridExtensions) {
            // An editor that already spans the column has nothing to follow, so the whole
            // rectangle must stay equal and the shrinking steps below do not apply.
            EXPECT_EQ(longer, start);
            continue;
        }
        EXPECT_EQ(longer.Width(), 8 * 9 + 2 * t.tree->TextMargin()); // "row 1abcd" in the 8-pixel test face
        int rowPaints = 0;
        // The handler is attached only after the typing, so the count holds paints caused by the
        // shrinking and none from the widening.
        t.tree->OnAfterItemPaint = [&](TBaseViewTree*, TCanvas*, PViewNode node, TRect) {
            rowPaints += node == t.rows[1];
        };
        // Backspace removes the "d", one 8-pixel character, and the editor gives back exactly that
        // width.
        DesktopPress(VK_BACK, u"\b");
        RunUntilIdle();
        EXPECT_EQ(editor->BoundsRect().Width(), longer.Width() - 8);
        EXPECT_GT(rowPaints, 0); // what the wider editor covered is painted again
    }
}

namespace {

// The colour the desktop shows at a client point of Window.
COLORREF ShownColor(HWND window, int x, int y) {
    // The pixel is read from the screen and not from the window's own device context, so it shows
    // whatever lies on top there, such as a child editor or the caret.
    POINT p{x, y};
    ClientToScreen(window, &p);
    const HDC screen = GetDC(nullptr);
    const COLORREF color = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return color;
}

// Whether the caret is drawn in Window: hiding it changes the pixel it covers.
bool CaretDrawn(HWND window) {
    POINT caret{};
    GetCaretPos(&caret);
    const COLORREF shown = ShownColor(window, caret.x, caret.y + 1);
    // HideCaret calls add up, so the one ShowCaret below must match this one or the caret would
    // stay hidden for the rest of the test.
    HideCaret(window);
    const bool drawn = ShownColor(window, caret.x, caret.y + 1) != shown;
    ShowCaret(window);
    return drawn;
}

} // namespace

TEST(InPlaceEditing, WhatANarrowerEditorUncoversShowsTheTreeAgainAndTheCaretStaysDrawn) {
    for (TAlignment alignment : {TAlignment::taLeftJustify, TAlignment::taRightJustify}) {
        const bool right = alignment == TAlignment::taRightJustify;
        SCOPED_TRACE(right ? "right-aligned" : "left-aligned");
        TEditTree t;
        t.tree->Header()->Columns()->AddColumn(u"名称", 180)->SetAlignment(alignment);
        t.tree->BeginNodeEdit(t.rows[1], 0);
        RunUntilIdle();
        TVTEdit* editor = t.Editor();
        TEditTree::Key(VK_END);
        TEditTree::Type("abcd");
        // The bounds are kept while "abcd" is still there, as the strip to examine is the
        // difference between them and the bounds after Backspace.
        const TRect wide = editor->BoundsRect();
        EXPECT_TRUE(CaretDrawn(editor->Handle()));
        DesktopPress(VK_BACK, u"\b");
        RunUntilIdle();
        const TRect narrow = editor->BoundsRect();
        // The strip the editor gave up, beyond the row's own shorter text.
        const int left = right ? wide.Left : narrow.Right, stripRight = right ? narrow.Left : wide.Right;
        // One deleted character is 8 pixels. The strip lies right of a left-aligned editor and
        // left of a right-aligned one, and this check keeps the loops below from passing on an
        // empty strip.
        ASSERT_EQ(stripRight - left, 8);
        // Every pixel of the strip must have the tree's plain background colour. The assertion
        // ends the test at the first wrong pixel, so a stale strip does not report hundreds of
        // failures.
        for (int y = wide.Top; y < wide.Bottom; ++y)
            for (int x = left; x < stripRight; ++x)
                ASSERT_EQ(ShownColor(t.tree->Handle(), x, y), ColorToRGB(t.tree->Color())) << x << ", " << y;
        EXPECT_TRUE(CaretDrawn(editor->Handle()));
    }
}

TEST(InPlaceEditing, TextTypedAtTheEndShowsFromItsStartInTheWidenedEditor) {
    TEditTree t;
    TVTEdit* editor = t.Edit(1);
    TEditTree::Key(VK_END);
    TEditTree::Type("abcd");
    RECT format{};
    SendMessageW(editor->Handle(), EM_GETRECT, 0, LPARAM(&format));
    // EM_POSFROMCHAR returns the x of character 0 in the low word. The cast to short keeps the
    // sign, since a text scrolled to the left would have its start at a negative x.
    EXPECT_EQ(short(LOWORD(SendMessageW(editor->Handle(), EM_POSFROMCHAR, 0, 0))), format.left);
}

TEST(InPlaceEditing, AKeyThatKeepsTheEditorsWidthKeepsItsPlaceAndFormattingRectangle) {
    struct Case {
        const char* name;
        const char* text;
        bool atClientEdge; // else at the narrowest width
    };
    const Case cases[] = {
        {"at the narrowest width", "a", false},
        {"at the client's edge", "a long long long long text", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditTree t;
        t.texts[t.rows[1]] = String::FromUtf8(c.text);
        TVTEdit* editor = t.Edit(1);
        TEditTree::Key(VK_END);
        // Taken after End and before the key, so that only the typed "b" lies between the two
        // measurements.
        const TRect before = editor->BoundsRect();
        if (c.atClientEdge) EXPECT_EQ(before.Right, t.tree->ClientWidth());
        else EXPECT_EQ(before.Width(), 30);
        RECT formatBefore{};
        SendMessageW(editor->Handle(), EM_GETRECT, 0, LPARAM(&formatBefore));
        TEditTree::Type("b");
        // The text must have changed, otherwise unchanged bounds would prove nothing.
        EXPECT_EQ(editor->Text(), String::FromUtf8(c.text) + u"b");
        EXPECT_EQ(editor->BoundsRect(), before);
        RECT format{};
        SendMessageW(editor->Handle(), EM_GETRECT, 0, LPARAM(&format));
        // RECT has no equality operator, so both rectangles are turned into TRect for the
        // comparison.
        EXPECT_EQ((TRect{format.left, format.top, format.right, format.bottom}),
                  (TRect{formatBefore.left, formatBefore.top, formatBefore.right, formatBefore.bottom}));
        EXPECT_TRUE(CaretDrawn(editor->Handle()));
    }
}

TEST(InPlaceEditing, ANilEditLinkRaisesAndANewTextFailureLeavesTheEditUsable) {
    {
        TEditTree t;
        // The handler leaves the link as it was passed in, which is nil, and so stands for an
        // owner that forgot to create one.
        t.tree->OnCreateEditor = [](TBaseViewTree*, PViewNode, TColumnIndex, TIntfPtr<IVTEditLink>&) {};
        // A try block is used instead of EXPECT_THROW because the help context and message of the
        // error are examined too.
        try {
            t.tree->BeginNodeEdit(t.rows[1], kNoColumn);
            ADD_FAILURE() << "no error";
        } catch (const EViewTreeError& error) {
            EXPECT_EQ(error.HelpContext(), 2000);
            EXPECT_EQ(error.Message(), String(u"Edit link must not be nil."));
        }
        EXPECT_FALSE(t.tree->EditRunning());
    }
    TEditTree t;
    // The handler reads this flag by reference, so the same handler first refuses the text and
    // later takes it.
    bool fail = true;
    t.tree->OnNewText = [&](TBaseViewTree*, PViewNode, TColumnIndex, const String& text) {
        if (fail) throw Exception(u"refused");
        t.log.push_back("new " + text.ToUtf8());
    };
    ASSERT_TRUE(t.Edit(1));
    TEditTree::Type("q");
    // The owner's exception passes out through CommitNodeEdit, yet the edit goes on with "q" still
    // in the editor, so the second commit needs no new typing.
    EXPECT_THROW(t.tree->CommitNodeEdit(), Exception);
    EXPECT_TRUE(t.tree->EditRunning());
    fail = false;
    EXPECT_TRUE(t.tree->CommitNodeEdit());
    // The refused attempt must leave nothing in the log, neither "edited" nor "cancelled".
    EXPECT_EQ(t.Log(), "new q, edited");
}

TEST(InPlaceEditing, TheEditorGoesAfterTheMessageThatEndedItAndWithTheTree) {
    {
        TEditTree t;
        TVTEdit* editor = t.Edit(1);
        // The window handle is kept because the editor object must not be used once the edit has
        // ended; IsWindow can still be asked about the handle.
        const HWND window = editor->Handle();
        DesktopKey(VK_RETURN, true); // ends the edit from inside the editor's own key handler
        RunUntilIdle();
        EXPECT_FALSE(IsWindow(window));
        // The key goes up after its editor is gone, so the release must find its way without the
        // destroyed window.
        DesktopKey(VK_RETURN, false);
        RunUntilIdle();
    }
    for (bool autoAccept : {true, false}) {
        SCOPED_TRACE(autoAccept ? "destroyed with auto accept" : "destroyed without");
        TEditTree t;
        t.SetStringOption(toAutoAcceptEditChange, autoAccept);
        ASSERT_TRUE(t.Edit(1));
        TEditTree::Type("w");
        delete t.tree; // with the editor focused
        t.tree = nullptr;
        RunUntilIdle();
        // Destroying the tree cancels in both cases. Even with auto accept the typed "w" is not
        // handed to the owner of a tree that is going away.
        EXPECT_EQ(t.Log(), "cancelled");
        t.tree = new TViewStringTree(t.form.get()); // for the fixture's own end
    }
}

TEST(InPlaceEditing, ChineseTextCommittedByTheInputMethodReachesOnNewText) {
    TEditTree t;
    ASSERT_TRUE(t.Edit(1));
    // The committed text replaces the selected "row 1" as typed characters do. The edit itself
    // still waits for Enter.
    DesktopImeCommit(u"视频");
    RunUntilIdle();
    TEditTree::Key(VK_RETURN);
    EXPECT_EQ(t.Log(), "new 视频, edited");
    EXPECT_EQ(t.texts[t.rows[1]], String(u"视频"));
}
