/*
 * Works a combo edit entirely from the keyboard when its popup contains a list that takes the
 * focus. A key in the list ends in CloseDropDown, whose OnCloseUp the edit's constructor has wired
 * to PopupClosed; the text offered comes from ReportValue. The popup raises the edit's OnChange
 * itself after accepting, so the test counts those calls apart from text changes. It cancels once
 * and then accepts once on the same edit, and the second half relies on the text the first left
 * alone.
 */
#include <gtest/gtest.h>

#include "controls/XcComboEditFixture.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "platform/win/input/Input.h"

namespace {

// A picker shaped like the category picker: its popup holds a list that
// takes the focus when shown; Enter in the list accepts and raises the
// edit's OnChange, Escape cancels; the edit answers arrows and tab only.
class TXcTestListPopup : public TXcPopupWindow {
public:
    explicit TXcTestListPopup(TComponent* owner) : TXcPopupWindow(owner), list(new TListBox(this)) {
        SetBounds(0, 0, 120, 80);
        list->SetParent(this);
        list->SetAlign(alClient);
        for (const char16_t* item : {u"first", u"second", u"third"}) list->Items()->Add(item);
        list->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
            if (key == VK_RETURN) Accept();
            if (key == VK_ESCAPE) CloseDropDown(false);
        };
    }
    // Counts its calls so the test can tell that a cancelled close reads the value too. With no
    // row selected it reports an empty string.
    Variant ReportValue() override {
        ++reports;
        return list->ItemIndex() < 0 ? Variant(String()) : Variant(list->Items()->Strings(list->ItemIndex()));
    }
    // A value missing from the list gives IndexOf -1, which is raised to 0, so the popup opens on
    // a real row and arrow keys have a starting point.
    void PresetValue(const Variant& value) override {
        list->SetItemIndex(std::max(0, list->Items()->IndexOf(VarToStr(value))));
    }
    void ShowAt(TPoint point) override {
        TXcPopupWindow::ShowAt(point);
        if (list->CanFocus()) list->SetFocus();
    }

    TListBox* list;
    int reports = 0;

private:
    void Accept() {
        // Closing comes first so that an OnChange handler already finds the popup gone and the new
        // text in the edit.
        CloseDropDown(true);
        auto* edit = static_cast<TXcCustomComboEdit*>(Editor());
        if (edit->OnChange) edit->OnChange(this);
    }
};

class TXcTestPickerEdit : public TXcCustomComboEdit {
public:
    explicit TXcTestPickerEdit(TComponent* owner) : TXcCustomComboEdit(owner), popup(new TXcTestListPopup(this)) {
        SetImageKind(ikDropDown);
        SetDirectInput(false);
        SetDropDown(popup);
        popup->OnCloseUp = [this](TObject* sender, bool accept) { PopupClosed(sender, accept); };
    }
    TXcTestListPopup* popup;

protected:
    void HandleGetDlgCode(TDialogCodeFlags& codes) override { codes = {dcWantArrows, dcWantTab}; }
};

TEST_F(XcComboEditTest, APickerWhosePopupListTakesTheFocusWorksByKeyboard) {
    auto* edit = NewEdit<TXcTestPickerEdit>(form);
    EXPECT_EQ(edit->Perform(WM_GETDLGCODE), LRESULT(DLGC_WANTARROWS | DLGC_WANTTAB));
    EXPECT_EQ(edit->ButtonWidth(), GetSystemMetrics(SM_CXVSCROLL)) << "the drop-down kind's width";
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetText(u"first");
    // Setting the text above may itself raise OnChange, so the count starts again from here.
    changes = 0;
    edit->SetFocus();

    PressWith(VK_MENU, VK_DOWN);
    ASSERT_TRUE(edit->PopupVisible());
    EXPECT_EQ(GetFocus(), edit->popup->list->Handle()) << "the list takes the keys";
    EXPECT_EQ(edit->popup->list->ItemIndex(), 0) << "the popup starts at the edit's value";
    Press(VK_DOWN);
    Press(VK_ESCAPE, u"\x1b");
    EXPECT_FALSE(edit->PopupVisible());
    EXPECT_EQ(edit->Text(), String(u"first")) << "cancelled";
    EXPECT_EQ(edit->popup->reports, 1) << "the cancelled popup was read as well";

    PressWith(VK_MENU, VK_DOWN);
    ASSERT_TRUE(edit->PopupVisible());
    // Reopening presets the list from "first" again, so one Down goes from row 0 to 1, with
    // nothing left of the cancelled move.
    Press(VK_DOWN);
    EXPECT_EQ(edit->popup->list->ItemIndex(), 1);
    Press(VK_RETURN, u"\r");
    EXPECT_FALSE(edit->PopupVisible());
    EXPECT_EQ(edit->Text(), String(u"second"));
    EXPECT_EQ(changes, 1) << "raised by the popup, not by the text change";
    EXPECT_EQ(GetFocus(), edit->Handle()) << "the focus comes back to the edit";
}

} // namespace
