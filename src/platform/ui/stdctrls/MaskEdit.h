#pragma once
// TCustomMaskEdit, TMaskEdit: an edit with an optional input mask
// (EditMask.h) that remembers the text it held when editing began: Reset (or
// Escape, once the text was changed) brings it back, and leaving the edit
// validates what was typed. An empty EditMask masks nothing; EditText is
// then the text.
//
// With a mask the window shows EditText: every place of the mask, a blank
// where nothing was typed. The caret stands on one input place, shown
// selected; a typed character that the place takes (in the case the mask
// asks for) overwrites it and the caret moves on past the literals; one it
// refuses beeps, unless it is the literal that ends the field, which moves
// the caret past that literal. Backspace and Delete blank places instead of
// removing them; Left, Right, Home and End move between input places; a
// paste types its characters; Enter validates. Text is EditText as the mask
// gives it (EditMask.h), and writing Text formats the value into EditText.

#include "platform/rtl/Exceptions.h"
#include "platform/ui/stdctrls/EditMask.h"
#include "platform/ui/stdctrls/Edits.h"

// A masked edit's value is incomplete.
RTL_DECLARE_EXCEPTION(EDBEditError, Exception);

class TCustomMaskEdit : public TCustomEdit {
    RTL_CLASS(TCustomMaskEdit, TCustomEdit);
    UI_MESSAGES(TCustomMaskEdit, TCustomEdit);

public:
    explicit TCustomMaskEdit(TComponent* owner);

    const String& EditMask() const noexcept { return editMask_; }
    // Keeps the characters typed so far, in the places of the new mask.
    void SetEditMask(const String& value);
    bool IsMasked() const noexcept { return !editMask_.empty(); }
    // The text as the window shows it, with the mask's literals and blanks.
    String EditText() { return TCustomEdit::Text(); }
    void SetEditText(const String& value);
    // The value: EditText without the blanks, and without the literals when
    // the mask keeps them out (without a mask: the text).
    String Text();
    void SetText(const String& value);
    // Back to the text held when editing began, when it was changed since.
    virtual void Reset();
    // A changed, incomplete value moves the caret to the first empty required
    // place and raises EDBEditError; nothing to check without a mask.
    virtual void ValidateEdit();

protected:
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    // Sounds the default beep for a refused character or value.
    virtual void SignalInputError();

private:
    void CMEnter(TMessage& m);
    void CMExit(TMessage& m);
    void CMWantSpecialKey(TMessage& m);
    void WMLButtonUp(TMessage& m);
    void WMPaste(TMessage& m);
    void WMCut(TMessage& m);
    void WMClear(TMessage& m);

    // Selects the character at Place with the caret before it (at the end: no selection).
    void SetCursor(int place);
    // An empty selection becomes the character at the caret.
    void CheckCursor();
    void MoveKey(uint16_t key);
    // Blanks the selection, or for Backspace the input place before the caret.
    void DeleteKey(uint16_t key);
    void TypeChar(char16_t c);
    // Replaces the window text's [Start, End) with Text as one undo step.
    void ReplaceRange(int start, int end, const String& text);

    String editMask_;
    TEditMask mask_;
    String oldValue_;
    // Focus taken back by a failed validation: the text held on entering stays.
    bool reEntering_ = false;
};

class TMaskEdit : public TCustomMaskEdit {
    RTL_CLASS(TMaskEdit, TCustomMaskEdit);

public:
    using TCustomMaskEdit::TCustomMaskEdit;
};
