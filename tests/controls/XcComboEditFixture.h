/*
 * Lets a test work a combo edit by key or button and read the outcome from public fields. The edit
 * gives its popup to the base class and passes the popup's closing on to PopupClosed; the value
 * asked for or preset on the way ends up in the popup's fields. Key helpers pump the application's
 * messages, while ClickButton goes straight to the button.
 */
#pragma once
// Combo edits under test: a popup that records what the edit asks of it,
// an edit that owns one, and a form to put them on.

#include <gtest/gtest.h>

#include "controls/XcComboEdit.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/win/dataxfer/TextClipboard.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/window/Windows.h"

class TXcTestPopup : public TXcPopupWindow {
public:
    explicit TXcTestPopup(TComponent* owner) : TXcPopupWindow(owner) { SetBounds(0, 0, 150, 100); }
    Variant ReportValue() override {
        ++reports;
        return value;
    }
    void PresetValue(const Variant& v) override { preset = v; }

    Variant value{String(u"chosen")};
    Variant preset;
    int reports = 0;
};

class TXcTestComboEdit : public TXcCustomComboEdit {
public:
    explicit TXcTestComboEdit(TComponent* owner) : TXcCustomComboEdit(owner), popup(new TXcTestPopup(this)) {
        SetDropDown(popup);
        // Without this link the edit would not hear that its popup closed, or whether the choice
        // was accepted.
        popup->OnCloseUp = [this](TObject* sender, bool accept) { PopupClosed(sender, accept); };
    }
    using TXcCustomComboEdit::ButtonHostBounds;

    TXcTestPopup* popup;
    int dropDownChanges = 0;
    int textChanges = 0;

protected:
    void DropDownChanged() override { ++dropDownChanges; }
    void HandleTextChanged() override {
        // Counts first and then runs the base handling, so the edit still reacts to its text as
        // usual.
        ++textChanges;
        TXcCustomComboEdit::HandleTextChanged();
    }
};

class TXcComboTestClipboard final : public ITextClipboard {
public:
    std::optional<String> GetText() override { return text; }
    void SetText(const String& value) override { text = value; }
    // Empty means that the clipboard holds no text, which differs from holding an empty string.
    std::optional<String> text;
};

class XcComboEditTest : public FormTest {
protected:
    template <class T = TXcTestComboEdit>
    T* NewEdit(TForm* on, int left = 10, int top = 10) {
        auto* edit = new T(on);
        edit->SetBounds(left, top, 100, edit->Height());
        edit->SetParent(on);
        return edit;
    }
    static TRect WindowRect(TWinControl* control) {
        RECT r{};
        GetWindowRect(control->Handle(), &r);
        return {r.left, r.top, r.right, r.bottom};
    }
    // A key from the desktop, through the application's key handling.
    static void Press(UINT vk, const String& text = String()) {
        DesktopPress(vk, text);
        Application().ProcessMessages();
    }
    static void PressWith(UINT modifier, UINT vk) {
        DesktopPressWith(modifier, vk);
        Application().ProcessMessages();
    }
    static void ClickButton(TXcCustomComboEdit* edit) {
        TControl* button = edit->EditButton();
        button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    }

    // Members are initialised in this order, so the units and the desktop metrics are in place
    // before the form is shown.
    TStartedUiUnits units_;
    TDesktopMetricsScope desktopScope_;
    TForm* form = ShownForm({100, 100, 500, 400});
};
