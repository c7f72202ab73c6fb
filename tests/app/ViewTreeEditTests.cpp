// The category picker over the task store, worked by keys and clicks.

#include <gtest/gtest.h>

#include <functional>

#include "TaskFixture.h"
#include "app/mainwindow/CategoryExplorerPane.h"
#include "app/tasks/TaskStore.h"
#include "app/wizards/CategoryPicker.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/system/SystemMetrics.h"

namespace {

class ViewTreeEditTest : public FormTest {
protected:
    // A stored category under Parent; its ID.
    int StoreCategory(const String& name, int parent) {
        // The path is derived from the name, so it differs from the "/out" a test gives the picker
        // beforehand and shows whether a category was taken over.
        TPersistentManager::ExecSQL(Format("insert into Categories(Category, Path, Parent) values('%s', '/tmp/%s', %d)",
                                           {name, name, parent}));
        // The highest ID is the row just inserted, as long as IDs grow and nothing else inserts in
        // between.
        return StrToInt(shell_.module.dbConfig().QueryValue(u"select max(ID) from Categories"));
    }
    TViewTreeEdit* NewPicker() {
        auto* picker = new TViewTreeEdit(form_);
        picker->SetBounds(10, 10, 160, picker->Height());
        picker->SetParent(form_);
        return picker;
    }
    static void Press(UINT vk, const String& text = String()) {
        DesktopPress(vk, text);
        // Handles what the key left in the queue, so that a caller can check the result at once.
        Application().ProcessMessages();
    }
    static int FocusedId(TViewTreeEdit* picker) {
        const TConvertedNode* category = picker->Popup()->FocusedCategory();
        // 0 stands for no focused category, which is what the cases without a default category
        // expect on opening.
        return category ? category->ID() : 0;
    }
    // A click on the category's row in the open popup.
    static void ClickCategory(TViewTreeEdit* picker, int id) {
        TViewStringTree* tree = picker->Popup()->Explorer()->vstExplorer;
        // Only rows the tree reports as visible are tried; a category without such a row ends in
        // the failure below.
        for (PViewNode node = tree->FirstVisibleNode(); node; node = tree->NextVisibleNode(node)) {
            const auto* category = dynamic_cast<TConvertedNode*>(NodeObject(tree, node));
            if (!category || category->ID() != id) continue;
            const TRect row = tree->DisplayRect(node, kNoColumn, true);
            // Five pixels inside the row's left edge and half-way down: Top 20 and Bottom 38 give
            // 29. The click needs screen coordinates, hence the conversion.
            const TPoint p = tree->ClientToScreen({row.Left + 5, (row.Top + row.Bottom) / 2});
            DesktopClick({p.X, p.Y});
            Application().ProcessMessages();
            // Leaves the loop at once, since the click may have closed the list and its nodes must
            // not be walked further.
            return;
        }
        ADD_FAILURE() << "no row of category " << id;
    }

    // Members are built in this order and destroyed in reverse, so the units, the desktop metrics
    // and the task store are in place before the form is shown.
    TStartedUiUnits units_;
    TDesktopMetricsScope desktopScope_;
    TShellTasks shell_;
    TForm* form_ = ShownForm({100, 100, 600, 500});
};

TEST_F(ViewTreeEditTest, OnlyAnAcceptedCategoryChangesThePicker) {
    // Stored under category 1, it is the row next to it: Down from 1 reaches it, and Up from it
    // returns to 1.
    const int films = StoreCategory(u"电影", 1);
    const int music = StoreCategory(u"音乐", -1);
    const struct {
        const char* name;
        bool withoutDefault;
        int id;
        const char16_t* text;
        // The category focused when the list opens: the picker's own, else category 1, else none
        // (0).
        int openedOn;
        // Must leave the list closed, which is checked right after it for each case.
        std::function<void(TViewTreeEdit*)> act;
        int expectedId;
        const char16_t* expectedText;
        const char16_t* expectedPath;
    } cases[] = {
        {"an empty picker, Escape", false, 0, u"", 1, [](TViewTreeEdit*) { Press(VK_ESCAPE, u"\x1b"); }, 0, u"",
         u"/out"},
        // The arrow keys move and leave the list open: Enter chooses, Escape keeps what was.
        {"an empty picker, Down then Enter", false, 0, u"", 1,
         [films](TViewTreeEdit* picker) {
             Press(VK_DOWN);
             EXPECT_TRUE(picker->PopupVisible());
             EXPECT_EQ(FocusedId(picker), films);
             Press(VK_RETURN, u"\r");
         },
         films, u"电影", u"/tmp/电影"},
        {"a chosen category, Up then Escape", false, films, u"电影", films,
         [](TViewTreeEdit* picker) {
             Press(VK_UP);
             EXPECT_TRUE(picker->PopupVisible());
             EXPECT_EQ(FocusedId(picker), 1);
             Press(VK_ESCAPE, u"\x1b");
         },
         films, u"电影", u"/out"},
        {"a chosen category, Enter", false, films, u"电影", films,
         [](TViewTreeEdit*) { Press(VK_RETURN, u"\r"); }, films, u"电影", u"/tmp/电影"},
        {"a chosen category, a click outside", false, films, u"电影", films,
         [this](TViewTreeEdit*) {
             // Clear of the picker and its list, which end at x = 170 (10 + 160), and above the
             // buttons, which start at y = 400.
             const TPoint p = form_->ClientToScreen({400, 300});
             DesktopClick({p.X, p.Y});
             Application().ProcessMessages();
         },
         films, u"电影", u"/out"},
        {"an empty picker, a click on a category", false, 0, u"", 1,
         [music](TViewTreeEdit* picker) { ClickCategory(picker, music); }, music, u"音乐", u"/tmp/音乐"},
        {"a chosen category, a click on it", false, films, u"电影", films,
         [films](TViewTreeEdit* picker) { ClickCategory(picker, films); }, films, u"电影", u"/tmp/电影"},
        {"no default category, Enter", true, 0, u"", 0, [](TViewTreeEdit*) { Press(VK_RETURN, u"\r"); }, 0, u"",
         u"/out"},
        {"no default category, Escape", true, 0, u"", 0, [](TViewTreeEdit*) { Press(VK_ESCAPE, u"\x1b"); }, 0, u"",
         u"/out"},
    };
    // The form's dialog keys, which the drop-down's keys must not reach.
    std::vector<String> formButtons;
    for (const auto& [name, isDefault] : {std::pair{u"default", true}, std::pair{u"cancel", false}}) {
        auto* button = new TButton(form_);
        button->SetBounds(isDefault ? 300 : 380, 400, 70, 24);
        if (isDefault) button->SetDefault(true);
        else button->SetCancel(true);
        // The name is captured by value because the handler runs after the loop's list is gone.
        button->OnClick = [&formButtons, name](TObject*) { formButtons.push_back(name); };
        button->SetParent(form_);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row stays deleted for the cases that follow, so the cases without a default category
        // come last in the table.
        if (c.withoutDefault) TPersistentManager::ExecSQL(u"delete from Categories where ID=1");
        TViewTreeEdit* picker = NewPicker();
        picker->SetCategoryId(c.id);
        picker->SetText(c.text);
        picker->SetCategoryPath(u"/out");
        formButtons.clear();
        std::vector<TObject*> changes;
        // Attached after the picker is set up, so that only changes made through the list are
        // recorded.
        picker->OnChange = [&](TObject* sender) { changes.push_back(sender); };
        picker->SetFocus();
        Application().ProcessMessages();

        // Alt+Down opens the list from the keyboard.
        DesktopPressWith(VK_MENU, VK_DOWN);
        Application().ProcessMessages();
        ASSERT_TRUE(picker->PopupVisible());
        EXPECT_EQ(picker->Popup()->Width(), picker->Width());
        EXPECT_EQ(FocusedId(picker), c.openedOn);
        c.act(picker);

        EXPECT_FALSE(picker->PopupVisible());
        EXPECT_EQ(picker->Text(), String(c.expectedText));
        EXPECT_EQ(picker->CategoryId(), c.expectedId);
        EXPECT_EQ(picker->CategoryPath(), String(c.expectedPath));
        // Accepting the category already set counts as a choice too: the ID stays the same, but
        // the path goes from "/out" to the category's own. Each choice must report exactly one
        // change, sent by the popup; a dismissed list reports none.
        const bool chosen = c.expectedId != c.id || String(c.expectedPath) != u"/out";
        EXPECT_EQ(changes, chosen ? std::vector<TObject*>{picker->Popup()} : std::vector<TObject*>{});
        EXPECT_EQ(formButtons, std::vector<String>{});
        // The handler refers to this pass's list of changes, so the picker goes before that list
        // does; the next case starts with a new picker.
        delete picker;
    }
}

TEST_F(ViewTreeEditTest, ThePickerTakesTheArrowsOnlyLeavingTabToTheFormAndNoTyping) {
    TViewTreeEdit* picker = NewPicker();
    // An exact comparison, so a further flag such as DLGC_WANTTAB, which would keep Tab from
    // moving the focus, fails the test.
    EXPECT_EQ(picker->Perform(WM_GETDLGCODE), LRESULT(DLGC_WANTARROWS));
    picker->SetFocus();
    // The key comes with its character, as real typing does, and the text must still stay empty.
    Press('A', u"a");
    EXPECT_EQ(picker->Text(), String());
}

} // namespace
