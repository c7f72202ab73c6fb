#pragma once
// The single-line edit base of the validate edit. Over the extended edit it
// adds colours for the disabled state, a custom caret, the standard edit
// menu, a pixel limit on the text, a shield on the window text (answering
// WM_GETTEXT, WM_GETTEXTLENGTH, EM_SETPASSWORDCHAR, WM_CUT and WM_COPY with 0
// while the edit's own reads still see the text), a placeholder shown while
// the edit is empty and unfocused, groups of edits that clear each other, a
// hint with the whole text when it does not fit, and clipboard rights that
// make the edit read-only when only copying is left.

#include <memory>

#include "controls/XcCaret.h"
#include "controls/XcDataSourceIntf.h"
#include "controls/XcExStdCtrls.h"
#include "controls/XcMaxPixel.h"

class TXcCustomEdit;

// Moves a field's text into the edit on a record change and back on update.
class TXcCustomEditDataConnector : public TXcFieldDataConnector {
    RTL_CLASS(TXcCustomEditDataConnector, TXcFieldDataConnector);

public:
    explicit TXcCustomEditDataConnector(TXcCustomEdit* edit) : edit_(edit) {}
    TXcCustomEdit* Edit() const noexcept { return edit_; }

protected:
    void CurrentRecordChanged() override;
    void WriteBack() override;

private:
    TXcCustomEdit* edit_;
};

class TXcCustomEdit : public TXcExCustomEdit {
    RTL_CLASS(TXcCustomEdit, TXcExCustomEdit);

public:
    explicit TXcCustomEdit(TComponent* owner);
    ~TXcCustomEdit() override;

    void Loaded() override;

    // Only caCopy (or nothing) left makes the edit read-only; anything more, editable.
    void SetClipboardCommands(TXcClipboardCommands value) override;
    TColor DisabledColor() const noexcept { return disabledColor_; }
    virtual void SetDisabledColor(TColor value);
    TColor DisabledTextColor() const noexcept { return disabledTextColor_; }
    virtual void SetDisabledTextColor(TColor value);
    TXcCaret* Caret() const noexcept { return caret_.get(); }
    void SetCaret(TXcCaret* value) { caret_->Assign(value); }
    // Made by NewDataConnector on first use.
    TXcFieldDataConnector* DataConnector();
    bool Flat() const noexcept { return !Ctl3D(); }
    virtual void SetFlat(bool value) { SetCtl3D(!value); }
    bool ParentFlat() const noexcept { return ParentCtl3D(); }
    void SetParentFlat(bool value) { SetParentCtl3D(value); }
    // The window's password character while it has a window.
    char16_t PasswordChar();
    void SetPasswordChar(char16_t value);
    bool HoverRedraw() const noexcept { return hoverRedraw_; }
    void SetHoverRedraw(bool value) noexcept { hoverRedraw_ = value; }
    const String& PlaceholderText() const noexcept { return placeholderText_; }
    void SetPlaceholderText(const String& value) { placeholderText_ = value; }
    TColor PlaceholderColor() const noexcept { return placeholderColor_; }
    void SetPlaceholderColor(TColor value) noexcept { placeholderColor_ = value; }
    bool PlaceholderShown() const noexcept { return placeholderShown_; }
    bool ShieldWindowText() const noexcept { return shieldWindowText_; }
    void SetShieldWindowText(bool value) noexcept { shieldWindowText_ = value; }
    // A password edit in the desktop's default GUI font at the control font's height.
    bool GuiFontPassword() const noexcept { return guiFontPassword_; }
    void SetGuiFontPassword(bool value);
    bool UseStandardMenu() const noexcept { return useStandardMenu_; }
    void SetUseStandardMenu(bool value) noexcept { useStandardMenu_ = value; }
    // -1: none. Typing in one edit of a group clears the others of the same owner.
    int ClearGroup() const noexcept { return clearGroup_; }
    void SetClearGroup(int value) noexcept { clearGroup_ = value; }
    bool OverflowHint() const noexcept { return overflowHint_; }
    void SetOverflowHint(bool value) noexcept { overflowHint_ = value; }
    TXcMaxPixel* MaxPixel() const noexcept { return maxPixel_.get(); }
    void SetMaxPixel(TXcMaxPixel* value) { maxPixel_->Assign(value); }
    // Held back while the edit is read from a form, applied after loading.
    void SetSelStart(int value);
    void SetSelLength(int value);

    // The edit's own menu, or the shared standard edit menu for it.
    TPopupMenu* ContextMenu();

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void WndProc(TMessage& message) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void DoEnter() override;
    void DoExit() override;
    void Change() override;
    String GetText() override;
    void SetTextValue(const String& value) override;

    void HandleSetFocus(HWND losing) override;
    void HandleKillFocus(HWND receiving) override;
    bool HandleEraseBackground(TCanvas* canvas, LPARAM param) override;
    void HandleEnabledChanged() override;
    void HandleMouseEnter(TControl* control) override;
    void HandleMouseLeave(TControl* control) override;
    bool HandleHintShow(THintInfo& info) override;

    virtual std::unique_ptr<TXcFieldDataConnector> NewDataConnector();
    virtual void ClearGroupEdits();
    virtual void HidePlaceholder();
    virtual void ShowPlaceholder();
    bool Loading() const { return ComponentState().Contains(csLoading); }
    // The window's text, read past the shield.
    String WindowText();
    // A text write that is no change of the user's (the placeholder coming and going).
    bool QuietTextWrite() const noexcept { return quietTextWrite_ > 0; }
    bool IsPasswordCharStored() const { return TCustomEdit::PasswordChar() != 0 && !guiFontPassword_; }

private:
    // Runs Work with Counter raised.
    template <class Work>
    static auto WithCount(int& counter, Work&& work) {
        ++counter;
        struct Restore {
            int& count;
            ~Restore() { --count; }
        } restore{counter};
        return work();
    }
    bool Shields(UINT message) const;
    bool PlaceholderApplies() const;
    void PaintDisabled(TMessage& message);
    void ShowContextMenu(TMessage& message);
    void ApplyMaxPixel(bool caretAfterWrite);
    void ApplyGuiPasswordFont(TMessage& message);
    void RecreateCaret();
    void WriteQuietly(const String& text);

    TColor disabledColor_ = clWindow;
    TColor disabledTextColor_ = clGrayText;
    std::unique_ptr<TXcCaret> caret_;
    std::unique_ptr<TXcFieldDataConnector> dataConnector_;
    std::unique_ptr<TXcMaxPixel> maxPixel_;
    std::unique_ptr<TFont> guiPasswordFont_;
    bool hoverRedraw_ = false;
    String placeholderText_;
    TColor placeholderColor_ = clGrayText;
    bool placeholderShown_ = false;
    TColor fontColor_;
    bool shieldWindowText_ = false;
    int unshielded_ = 0;
    int quietTextWrite_ = 0;
    bool guiFontPassword_ = false;
    bool useStandardMenu_ = true;
    int clearGroup_ = -1;
    bool overflowHint_ = false;
    int streamedSelStart_ = -1;
    int streamedSelLength_ = -1;

};
