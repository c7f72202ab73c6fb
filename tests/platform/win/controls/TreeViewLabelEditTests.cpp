// Editing a tree item's label in place: the edit over the label, how the
// user and the parent open and end it, and what becomes of the text.

#include "TreeViewFixture.h"

#include <functional>
#include <vector>

#include "platform/win/controls/Controls.h"
#include "platform/win/system/SystemMetrics.h"

namespace {

// The handles belong to the tree built last. A test that loops over cases destroys that tree
// before it calls Build again.
class TreeViewLabelEdit : public TreeViewTest {
protected:
    // Fruit (Apple, Cherry), Vegetables; Fruit expanded, nothing selected.
    void Build(DWORD style = TVS_EDITLABELS) {
        tree = Tree(style);
        fruit = Insert(tree, TVI_ROOT, u"Fruit");
        veg = Insert(tree, TVI_ROOT, u"Vegetables");
        apple = Insert(tree, fruit, u"Apple");
        cherry = Insert(tree, fruit, u"Cherry");
        // Expanding comes after the children are in, since an item without children can't be
        // expanded.
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(fruit));
        RunUntilIdle();
        // Drops the notes of the setup. The label-edit records are left alone, so tests that build
        // repeatedly clear those themselves.
        notes.clear();
    }
    // Gives what TVM_EDITLABELW answered, null when the parent refused. Pending work has run by
    // the time it returns.
    HWND EditLabel(HTREEITEM item) {
        const auto edit = reinterpret_cast<HWND>(SendMessageW(tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item)));
        RunUntilIdle();
        return edit;
    }
    HWND EditControl() const { return reinterpret_cast<HWND>(SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0)); }
    // VK_PACKET carries a character instead of a physical key, so the text doesn't depend on a
    // keyboard layout. Each UTF-16 unit is its own press and release.
    static void Type(const std::u16string& text) {
        for (const char16_t ch : text) {
            DesktopKey(VK_PACKET, true, String(1, ch));
            DesktopKey(VK_PACKET, false);
            RunUntilIdle();
        }
    }
    void ClickLabel(HTREEITEM item, bool twice = false) {
        const RECT label = ItemRect(tree, item, true);
        // The pause keeps this click from pairing with an earlier one as a double click. With
        // twice set, the second click follows with no pause and does pair.
        Advance(1000);
        Click(tree, label.left + 4, label.top + 3);
        if (twice) Click(tree, label.left + 4, label.top + 3);
        RunUntilIdle();
    }
    // Lets the double-click time pass.
    void Wait() {
        // One past the limit, so a timer set for exactly the double-click time has expired.
        Advance(GetDoubleClickTime() + 1);
        RunUntilIdle();
    }
    std::vector<UINT> EditCodes() const {
        std::vector<UINT> codes;
        for (const TLabelEditNote& n : labelEdits) codes.push_back(n.code);
        return codes;
    }

    HWND tree = nullptr;
    HTREEITEM fruit{}, veg{}, apple{}, cherry{};
};

TEST_F(TreeViewLabelEdit, TheEditOpensOverTheSelectedLabelWithItsTextInTheTreesColours) {
    Build();
    // Both colours are set before the edit opens, and they are unusual enough that a match is
    // unlikely to come from the system's defaults.
    constexpr COLORREF kBack = RGB(20, 90, 40), kText = RGB(250, 240, 100);
    SendMessageW(tree, TVM_SETBKCOLOR, 0, LPARAM(kBack));
    SendMessageW(tree, TVM_SETTEXTCOLOR, 0, LPARAM(kText));
    EXPECT_EQ(EditControl(), nullptr);

    const HWND edit = EditLabel(cherry);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(EditControl(), edit);
    EXPECT_EQ(ClassOf(edit), u"EDIT");
    EXPECT_EQ(GetParent(edit), tree);
    EXPECT_EQ(TextOf(edit), u"Cherry");
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(SelectedText(tree), u"Cherry") << "editing selects the item";
    ASSERT_EQ(labelEdits.size(), 1u);
    EXPECT_EQ(labelEdits[0].code, TVN_BEGINLABELEDITW);
    EXPECT_EQ(labelEdits[0].item, cherry);
    EXPECT_EQ(labelEdits[0].text, u"Cherry");
    EXPECT_EQ(labelEdits[0].edit, edit) << "the parent reaches the edit while asked";

    // Over the label: it starts where the label does, on the item's row.
    const RECT label = ItemRect(tree, cherry, true);
    RECT placed{};
    GetWindowRect(edit, &placed);
    const POINT origin = ScreenPoint(tree, 0, 0);
    // The tree has no border, so subtracting the screen position of its client origin turns the
    // edit's window rectangle into the coordinates ItemRect uses.
    EXPECT_EQ(placed.left - origin.x, label.left + 1);
    EXPECT_EQ(placed.top - origin.y, label.top);
    EXPECT_EQ(placed.bottom - placed.top, label.bottom - label.top);
    EXPECT_GE(placed.right - origin.x, label.right);
    // The edit's background beyond its text is the tree's.
    RECT client{};
    GetClientRect(edit, &client);
    // Three pixels in from the right edge, at half height, lies past the end of the short text.
    EXPECT_EQ(ScreenPixel(edit, client.right - 3, client.bottom / 2), kBack);
}

TEST_F(TreeViewLabelEdit, TheEditingEndsAsTheKeysTheFocusAndTheParentSay) {
    // The text changes only when some was reported and the parent took it: a refused Enter reports
    // "Apricot" but leaves "Apple", while a cancelled edit reports no text at all. The closures
    // read the tree and its items when called, so they act on the tree that the loop has just
    // built.
    struct {
        const char* name;
        bool accept;
        std::function<void()> end;
        const char16_t* reported; // the text TVN_ENDLABELEDITW carries
        const char16_t* label;    // the item's text afterwards
    } const cases[] = {
        {"Enter, taken by the parent", true, [] { DesktopPress(VK_RETURN); }, u"Apricot", u"Apricot"},
        {"Enter, refused by the parent", false, [] { DesktopPress(VK_RETURN); }, u"Apricot", u"Apple"},
        {"Escape", true, [] { DesktopPress(VK_ESCAPE); }, u"<null>", u"Apple"},
        {"a click on the tree", true, [this] { ClickLabel(veg); }, u"Apricot", u"Apricot"},
        {"scrolling", true, [this] { SendMessageW(tree, WM_VSCROLL, SB_LINEDOWN, 0); }, u"Apricot", u"Apricot"},
        {"ending now", true, [this] { SendMessageW(tree, TVM_ENDEDITLABELNOW, FALSE, 0); }, u"Apricot",
         u"Apricot"},
        {"ending now, cancelled", true, [this] { SendMessageW(tree, TVM_ENDEDITLABELNOW, TRUE, 0); },
         u"<null>", u"Apple"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        // Rows enough to scroll by one.
        for (int i = 0; i < 8; ++i) Insert(tree, TVI_ROOT, u"More");
        // Set ahead of the ending, because the answerer reads it while TVN_ENDLABELEDITW is being
        // sent.
        acceptLabels = c.accept;
        const HWND edit = EditLabel(apple);
        ASSERT_NE(edit, nullptr);
        Type(u"Apricot");
        EXPECT_EQ(TextOf(edit), u"Apricot") << "typing replaces the selected text";
        // Forgets the beginning, so that the single record expected below has to be the end.
        labelEdits.clear();
        c.end();
        RunUntilIdle();
        // Exactly one: the edit also loses the focus and is destroyed as it closes, and neither
        // may report the end a second time.
        ASSERT_EQ(labelEdits.size(), 1u);
        EXPECT_EQ(labelEdits[0].code, TVN_ENDLABELEDITW);
        EXPECT_EQ(labelEdits[0].item, apple);
        EXPECT_EQ(labelEdits[0].text, c.reported);
        EXPECT_EQ(Text(tree, apple), c.label);
        EXPECT_FALSE(IsWindow(edit));
        EXPECT_EQ(EditControl(), nullptr);
        EXPECT_EQ(GetFocus(), tree);
        // Build overwrites the handle, so this tree must go first. The records are cleared
        // afterwards to leave nothing for the next case.
        DestroyWindow(tree);
        labelEdits.clear();
    }
}

TEST_F(TreeViewLabelEdit, DeletingTheEditedItemCancelsAndTheParentMayRefuseToBegin) {
    Build();
    const HWND edit = EditLabel(apple);
    ASSERT_NE(edit, nullptr);
    labelEdits.clear();
    // The edit is still open on this item. Its end must be reported, as a cancellation, and its
    // window destroyed before the message returns, since no pending work is run before the checks.
    SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(apple));
    ASSERT_EQ(labelEdits.size(), 1u);
    EXPECT_EQ(labelEdits[0].text, u"<null>");
    EXPECT_FALSE(IsWindow(edit));

    labelEdits.clear();
    // Works because the beginning of an edit falls through to the general answer of the fixture,
    // where 1 refuses it.
    refused.insert(TVN_BEGINLABELEDITW);
    EXPECT_EQ(EditLabel(cherry), nullptr);
    ASSERT_EQ(EditCodes(), (std::vector<UINT>{TVN_BEGINLABELEDITW}));
    // The edit exists before the parent is asked, so a refusal has a window to destroy and not
    // just a request to drop.
    EXPECT_NE(labelEdits[0].edit, nullptr);
    EXPECT_FALSE(IsWindow(labelEdits[0].edit)) << "the refused edit is gone";
    EXPECT_EQ(EditControl(), nullptr);
    EXPECT_EQ(GetWindow(tree, GW_CHILD), nullptr);
}

TEST_F(TreeViewLabelEdit, ASecondSlowClickOnTheSelectedLabelStartsEditing) {
    // Each case starts with the label already selected by one click. Only another single click on
    // that same label, left alone until the double-click time is up, opens the edit.
    struct {
        const char* name;
        DWORD style;
        std::function<void()> clicks;
        bool edits;
    } const cases[] = {
        {"a second slow click", TVS_EDITLABELS, [this] { ClickLabel(apple); }, true},
        {"a double click", TVS_EDITLABELS, [this] { ClickLabel(apple, true); }, false},
        {"a click on another label", TVS_EDITLABELS, [this] { ClickLabel(cherry); }, false},
        {"a key before the time is up", TVS_EDITLABELS,
         [this] {
             // This click alone would lead to an edit. The key that follows must call the pending
             // one off.
             ClickLabel(apple);
             DesktopPress(VK_DOWN);
         },
         false},
        {"a tree without the style", 0, [this] { ClickLabel(apple); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.style);
        // Selecting must not itself start the wait, or an edit could open here after the pause in
        // the next click.
        ClickLabel(apple); // selects
        c.clicks();
        EXPECT_EQ(EditControl(), nullptr) << "not before the double-click time is up";
        Wait();
        const HWND edit = EditControl();
        // Compared in both directions: a missing edit fails the first case and an unwanted one
        // fails the others.
        EXPECT_EQ(edit != nullptr, c.edits);
        if (edit) {
            EXPECT_EQ(TextOf(edit), u"Apple");
            EXPECT_EQ(GetFocus(), edit);
        }
        DestroyWindow(tree);
        labelEdits.clear();
    }
}

} // namespace
