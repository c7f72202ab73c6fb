/*
 * Tests a combo box in its drop-down list, editable and simple styles, through desktop input and
 * window messages. MakeCombo builds a focused combo with three items on a shown form and counts
 * OnChange in changes_; Press sends a whole key stroke and lets the application handle it. Two
 * tests change the style of a live combo, which gives it a new window, and check that items,
 * objects and index come through. The others follow opening the list, completion while typing,
 * input method text and the simple style's permanent list.
 */
#include <vector>

#include "../ControlFixture.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/window/FindWindow.h"

namespace {

// Has no content of its own; the test compares addresses only, to see that an item keeps its
// object.
class ComboBoxObject : public TObject {};

class ComboBoxTest : public FormTest {
protected:
    TComboBox* MakeCombo(TComboBoxStyle style) {
        form_ = ShownForm(TRect(100, 100, 500, 400));
        auto* combo = new TComboBox(form_);
        // The style is set before the parent, so the combo starts out in it; the items are added
        // afterwards. The focus at the end is what lets the tests type without clicking first.
        combo->SetStyle(style);
        combo->SetBounds(10, 10, 150, 21);
        combo->SetParent(form_);
        for (const char16_t* item : {u"Apple", u"Banana", u"Cherry"}) combo->Items()->Add(item);
        combo->OnChange = [this](TObject*) { ++changes_; };
        combo->SetFocus();
        Application().ProcessMessages();
        return combo;
    }
    static void Press(UINT vk, const String& text = String()) {
        DesktopKey(vk, true, text);
        DesktopKey(vk, false);
        Application().ProcessMessages();
    }

    TForm* form_ = nullptr;
    int changes_ = 0;
};

TEST_F(ComboBoxTest, ItemsWithObjectsAndTheIndexSurviveANewWindow) {
    TComboBox* combo = MakeCombo(csDropDownList);
    ComboBoxObject first, second;
    combo->Items()->SetObjects(0, &first);
    combo->Items()->AddObject(u"视频", &second);
    combo->SetItemIndex(3);
    const HWND before = combo->Handle();
    // Both styles are drop-down lists without an edit, so only the window changes; the handle
    // compared next proves that it did.
    combo->SetStyle(csOwnerDrawFixed);
    EXPECT_NE(combo->Handle(), before);
    ASSERT_EQ(combo->Items()->Count(), 4);
    EXPECT_EQ(combo->Items()->Objects(0), &first);
    EXPECT_EQ(combo->Items()->Objects(3), &second);
    EXPECT_EQ(combo->Items()->Strings(3), u"视频");
    EXPECT_EQ(combo->ItemIndex(), 3);
    EXPECT_EQ(combo->Text(), u"视频");
}

// A sorted combo may hold the same text twice; a new window keeps both.
TEST_F(ComboBoxTest, ASortedComboKeepsEqualItemsAcrossANewWindow) {
    TComboBox* combo = MakeCombo(csDropDownList);
    combo->SetSorted(true);
    // Sorted, the items are Apple, Banana, Banana, Cherry, which puts the equal ones at 1 and 2.
    combo->Items()->Add(u"Banana");
    ASSERT_EQ(combo->Items()->Count(), 4);
    combo->SetStyle(csOwnerDrawFixed);
    ASSERT_EQ(combo->Items()->Count(), 4);
    EXPECT_EQ(combo->Items()->Strings(1), u"Banana");
    EXPECT_EQ(combo->Items()->Strings(2), u"Banana");
}

TEST_F(ComboBoxTest, ChoosingFromTheOpenListGivesOneChangeAndTheEvents) {
    TComboBox* combo = MakeCombo(csDropDownList);
    combo->SetDropDownCount(2);
    std::vector<const char*> events;
    combo->OnDropDown = [&](TObject*) { events.push_back("dropdown"); };
    combo->OnCloseUp = [&](TObject*) { events.push_back("closeup"); };
    // Alt is held around the Down key because Alt+Down opens the list, where Down alone would move
    // the selection.
    DesktopKey(VK_MENU, true);
    Press(VK_DOWN);
    DesktopKey(VK_MENU, false);
    ASSERT_TRUE(combo->DroppedDown());
    RECT list{};
    SendMessageW(combo->Handle(), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
    const int rowHeight = int(SendMessageW(combo->Handle(), CB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(list.bottom - list.top, 2 * rowHeight + 2) << "DropDownCount rows high";
    // The list has a border of one pixel, so this is the middle of the second row: with rows 16
    // high, 1 + 16 + 8 = 25 below the top. That row is item 1.
    const POINT row{list.left + 5, list.top + 1 + rowHeight + rowHeight / 2};
    DesktopMouseMove(row);
    DesktopMouseButton(TDesktopButton::Left, true, row);
    DesktopMouseButton(TDesktopButton::Left, false, row);
    Application().ProcessMessages();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(events, (std::vector<const char*>{"dropdown", "closeup"}));
}

TEST_F(ComboBoxTest, TypingCompletesFromTheItemsWithTheRestSelected) {
    TComboBox* combo = MakeCombo(csDropDown);
    Press('C', u"C");
    Press('H', u"h");
    EXPECT_EQ(combo->Text(), u"Cherry");
    // After "C" the rest of the word is selected, so "h" replaces it and completion adds "erry"
    // again: 2 typed characters, 4 selected.
    EXPECT_EQ(combo->SelStart(), 2);
    EXPECT_EQ(combo->SelLength(), 4);
    EXPECT_EQ(combo->ItemIndex(), 2);
    Press(VK_BACK, u"\b");
    EXPECT_EQ(combo->Text(), u"Ch") << "deleting does not complete again";
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetAutoComplete(false);
    Press('e', u"e");
    EXPECT_EQ(combo->Text(), u"Che");
    // C, h, Backspace and e; completing the text adds no change of its own.
    EXPECT_EQ(changes_, 4) << "one OnChange per edit";
}

TEST_F(ComboBoxTest, CommittedInputMethodTextReachesTheEditOfADropDownCombo) {
    TComboBox* combo = MakeCombo(csDropDown);
    combo->SetAutoComplete(false);
    DesktopImeCommit(u"视频");
    Application().ProcessMessages();
    EXPECT_EQ(combo->Text(), u"视频");
    // Both characters arrive in one commit and count as one change.
    EXPECT_EQ(changes_, 1);
}

TEST_F(ComboBoxTest, ASimpleComboIsAnEditOverItsAlwaysShownList) {
    TComboBox* combo = MakeCombo(csSimple);
    combo->SetBounds(10, 10, 150, 100);
    EXPECT_EQ(combo->Height(), 100) << "the list takes the height below the edit";
    // The low two bits hold the kind of combo, and CBS_DROPDOWNLIST (3) contains the bit of
    // CBS_SIMPLE (1), so both are compared.
    EXPECT_EQ(GetWindowLongPtrW(combo->Handle(), GWL_STYLE) & 3, LONG_PTR(CBS_SIMPLE));
    const HWND edit = combo->EditHandle();
    ASSERT_NE(edit, nullptr);
    char16_t name[16] = {};
    GetClassNameW(edit, name, 16);
    EXPECT_EQ(String(name), u"EDIT");
    const HWND list = FindWindowExW(combo->Handle(), nullptr, u"ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_FALSE(combo->DroppedDown());

    Press(VK_DOWN);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(combo->Text(), u"Apple");
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    // Choosing the item left its whole text selected, so the replacement leaves just "Pear".
    combo->SetSelText(u"Pear");
    EXPECT_EQ(combo->Text(), u"Pear") << "the text is the edit's";
    EXPECT_GE(changes_, 1);
}

} // namespace
