#pragma once
// A single-line edit with a button glued to its right edge. The button (or
// the click key, Alt+Down) opens a drop-down window under the edit (a
// TXcPopupWindow a subclass supplies as DropDown), or, in the file and
// folder edits, runs a dialog. The inner edit window is multi-line so that
// its formatting rectangle leaves room for the button host, a child window
// the text never covers.
//
// Close-up: whatever ends the popup (button, Enter, Escape, a release in or
// outside it, focus moving away, cancel mode) reads the popup's value, hides
// it, and takes the value only when accepted. While the value is taken the
// popup still counts as shown, so the text change goes to DropDownChanged
// and not to OnChange.

#include <memory>

#include "controls/XcDataSourceIntf.h"
#include "controls/XcExMask.h"
#include "controls/XcPopupWindow.h"
#include "controls/XcSpeedButton.h"
#include "platform/ui/ControlActionLink.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ShortCuts.h"
#include "platform/win/shell/AutoComplete.h"

enum class TComboPopupAlign { cpaRight, cpaLeft };
using enum TComboPopupAlign;
RTL_ENUM(TComboPopupAlign, cpaRight, cpaLeft);

enum class TXcImageKind { ikCustom, ikDefault, ikDropDown, ikEllipsis };
using enum TXcImageKind;
RTL_ENUM(TXcImageKind, ikCustom, ikDefault, ikDropDown, ikEllipsis);

enum class TXcAutoCompleteOption {
    acoAutoSuggest,
    acoAutoAppend,
    acoSearch,
    acoFilterPrefixes,
    acoUseTab,
    acoUpDownKeyDropsList,
    acoRTLReading
};
using enum TXcAutoCompleteOption;
RTL_ENUM(TXcAutoCompleteOption, acoAutoSuggest, acoAutoAppend, acoSearch, acoFilterPrefixes, acoUseTab,
         acoUpDownKeyDropsList, acoRTLReading);
using TXcAutoCompleteOptions = TSet<TXcAutoCompleteOption>;
// The shell's flags of the options: 1, 2, 4 ... summed.
DWORD AutoCompleteFlags(TXcAutoCompleteOptions options);

// Private messages posted to the edit: the popup closed (WParam: accepted),
// and the caret goes to the character under a client point (LParam).
constexpr UINT WM_XCPOPUPCLOSED = WM_USER + 0x0B01;
constexpr UINT WM_XCCARETTOPOINT = WM_USER + 0x0B02;

class TXcCustomComboEdit;

// Moves a field's text into the edit on a record change and back on update;
// an edit without a valid field is emptied and made read-only.
class TXcCustomComboEditDataConnector : public TXcFieldDataConnector {
    RTL_CLASS(TXcCustomComboEditDataConnector, TXcFieldDataConnector);

public:
    explicit TXcCustomComboEditDataConnector(TXcCustomComboEdit* edit) : edit_(edit) {}
    TXcCustomComboEdit* Edit() const noexcept { return edit_; }

protected:
    void CurrentRecordChanged() override;
    void WriteBack() override;

private:
    TXcCustomComboEdit* edit_;
};

// The shared standard-glyph list goes (at unit shutdown).
void FreeComboEditGlyphs();

// The glued button.
class TXcEditButton : public TXcImageSpeedButton {
    RTL_CLASS(TXcEditButton, TXcImageSpeedButton);

public:
    explicit TXcEditButton(TComponent* owner);
    // Closing a shown popup with the button accepts with this flag.
    bool Standard() const noexcept { return standard_; }
    void SetStandard(bool value) noexcept { standard_ = value; }
    // The themed drop-down look (themes are off: the glyph is drawn).
    bool DrawsDropDown() const noexcept { return drawsDropDown_; }
    void SetDrawsDropDown(bool value) { SetAndRepaint(drawsDropDown_, value); }

protected:
    void WndProc(TMessage& message) override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override;

private:
    TXcCustomComboEdit* Edit() const;
    bool standard_ = true;
    bool drawsDropDown_ = false;
    bool swallowClick_ = false;
};

class TXcCustomComboEdit : public TXcExCustomMaskEdit {
    RTL_CLASS(TXcCustomComboEdit, TXcExCustomMaskEdit);

public:
    static constexpr TShortCut kDefaultClickKey = 0x8028; // Alt+Down
    static constexpr int kDefaultButtonWidth = 21;

    explicit TXcCustomComboEdit(TComponent* owner);
    ~TXcCustomComboEdit() override;

    void Loaded() override;

    // False: typing and pasting are refused while the button works.
    bool DirectInput() const noexcept { return directInput_; }
    void SetDirectInput(bool value);
    // The edit's own read-only flag (the window is read-only also without DirectInput).
    bool ReadOnly() const noexcept { return readOnly_; }
    virtual void SetReadOnly(bool value);
    TShortCut ClickKey() const noexcept { return clickKey_; }
    void SetClickKey(TShortCut value) noexcept { clickKey_ = value; }
    bool AlwaysEnableButton() const noexcept { return alwaysEnableButton_; }
    void SetAlwaysEnableButton(bool value) noexcept { alwaysEnableButton_ = value; }
    bool AlwaysShowPopup() const noexcept { return alwaysShowPopup_; }
    void SetAlwaysShowPopup(bool value) noexcept { alwaysShowPopup_ = value; }
    TComboPopupAlign DropDownAlign() const noexcept { return dropDownAlign_; }
    void SetDropDownAlign(TComboPopupAlign value) noexcept { dropDownAlign_ = value; }
    // -1: none. Typing in one edit of a group clears the others of the same owner.
    int GroupIndex() const noexcept { return groupIndex_; }
    void SetGroupIndex(int value);
    TColor DisabledColor() const noexcept { return disabledColor_; }
    virtual void SetDisabledColor(TColor value);
    TColor DisabledTextColor() const noexcept { return disabledTextColor_; }
    virtual void SetDisabledTextColor(TColor value);
    void SetClipboardCommands(TXcClipboardCommands value) override;

    TXcImageKind ImageKind() const noexcept { return imageKind_; }
    void SetImageKind(TXcImageKind value);
    void ChangeImageKind(TXcImageKind value) { SetImageKind(value); }
    TCustomImageList* Images() const;
    void SetImages(TCustomImageList* value);
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value);
    int NumGlyphs() const;
    void SetNumGlyphs(int value);
    TBitmap* Glyph() const;
    // Switches to ikCustom.
    void SetGlyph(TBitmap* value);
    // The button's width while shown, else the remembered one. 0 and 1 hide it.
    int ButtonWidth() const;
    void SetButtonWidth(int value);
    bool ShowButton() const;
    void SetShowButton(bool value);
    String ButtonHint() const;
    void SetButtonHint(const String& value);
    bool ButtonFlat() const;
    void SetButtonFlat(bool value);
    bool Flat() const noexcept { return !Ctl3D(); }
    void SetFlat(bool value) { SetCtl3D(!value); }
    bool ParentFlat() const noexcept { return ParentCtl3D(); }
    void SetParentFlat(bool value) { SetParentCtl3D(value); }

    TStrings* AutoCompleteItems() const noexcept { return autoCompleteItems_.get(); }
    void SetAutoCompleteItems(TStrings* value) { autoCompleteItems_->Assign(value); }
    TXcAutoCompleteOptions AutoCompleteOptions() const noexcept { return autoCompleteOptions_; }
    void SetAutoCompleteOptions(TXcAutoCompleteOptions value);
    // The shell's auto-complete object, when one could be made.
    IAutoComplete* AutoComplete() const noexcept { return autoComplete_.get(); }

    TWinControl* DropDown() const noexcept { return dropDown_; }
    void SetDropDown(TWinControl* value);
    bool DropDownShown() const noexcept { return dropDownShown_; }
    bool PopupVisible() const;
    bool HasFocus() const noexcept { return hasFocus_; }
    TWinControl* ButtonHost() const noexcept { return buttonHost_; }
    TXcEditButton* EditButton() const noexcept { return button_; }
    TXcFieldDataConnector* DataConnector() const noexcept { return dataConnector_.get(); }

    virtual void OpenDropDown(bool disableEdit);
    // Hides the popup, then takes its value when Accept (or resets the text).
    virtual void PopupClosed(TObject* sender, bool accept);
    // PopupClosed later, through a posted message.
    virtual void PostPopupClosed(bool accept);
    // The button's routine: OnButtonClick, then close the popup accepting or open it.
    void DoButtonClick();

    // Paints Text as an edit's disabled (or copied) text; false when the
    // caller's own painting should run. The canvas made here goes into Canvas.
    static bool PaintEditText(TCustomEdit* edit, const String& text, TAlignment alignment, TMessage& paint,
                              std::unique_ptr<TCanvas>& canvas, bool standardPaint, TColor disabledTextColor,
                              bool popupVisible);

    TNotifyEvent OnButtonClick;
    TNotifyEvent OnPopupShow;
    TNotifyEvent OnPopupHide;
    TNotifyEvent OnEnabledChange;
    // The edit's own key-down event (the inherited one is used inside).
    TKeyEvent OnKeyDown;

protected:
    // Forms of an older layout stored the button's kind as "GlyphKind"; read, never written.
    void DefineProperties(TFiler* filer) override;
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void WndProc(TMessage& message) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void DoEnter() override;
    void DoExit() override;
    void Change() override;
    // The height follows the font, never the children (the popup is one).
    bool CanAutoSize(int&, int&) override { return false; }
    void SetTextValue(const String& value) override;
    void Notification(TComponent* component, TOperation operation) override;
    // The action supplies enabled state, help context, visibility, the button's
    // hint, image index, click key and click handler (never the text).
    void ActionChange(TBasicAction* sender, bool checkDefaults) override;
    std::unique_ptr<TControlActionLink> CreateActionLink() override;

    void HandleEnabledChanged() override;
    void HandleSetFocus(HWND losing) override;
    void HandleKillFocus(HWND receiving) override;
    bool HandleEraseBackground(TCanvas* canvas, LPARAM param) override;
    void HandleBoundsChanged() override;
    void HandleFontChanged() override;

    virtual std::unique_ptr<TXcFieldDataConnector> NewDataConnector();
    virtual void UpdateEditLayout();
    virtual void UpdateButtonBounds() {}
    virtual void GetInternalMargins(int& left, int& right);
    virtual void PreparePopup() {}
    virtual void HideDropDown();
    virtual void ShowDropDown(TPoint origin);
    virtual bool ApproveValue(const Variant&) { return true; }
    virtual Variant FetchPopupValue();
    virtual void TakeValue(const Variant& value);
    virtual void CreateAutoComplete();
    virtual void ReleaseAutoComplete();
    virtual void UpdateAutoComplete();
    virtual TIntfPtr<IEnumString> CompletionSource();
    virtual void NotifyTextChange();
    virtual void DropDownChanged() {}
    virtual void PresetPopupValue(const Variant& value);
    virtual int StandardGlyphIndex() { return -1; }
    // One 14 x 12 list shared by all combo edits.
    virtual TCustomImageList* StandardGlyphImages();
    // The index of a BITMAP resource keyed on fuchsia in that list, added once.
    int StandardResourceGlyph(const String& resourceName);
    virtual void EditButtonPressed();
    virtual void SetEditRect();
    // The window is read-only for ReadOnly or without DirectInput.
    void ApplyWindowReadOnly();
    // Clears the other edits of the group.
    void ClearGroup();
    // Where the button host stands in the client area.
    TRect ButtonHostBounds() const;
    bool CanTakeValue() const { return !readOnly_; }

    // The height of the font's text.
    int TextHeightOfFont();

private:
    bool IsFlatStored() const noexcept { return !ParentFlat(); }
    void RefreshGlyph();
    void PlaceButtonHost();
    void PaintDisabled(TMessage& message);
    void RecreateCaret();
    bool LeftButtonHeldOnEdit() const;

    bool directInput_ = true;
    bool readOnly_ = false;
    TShortCut clickKey_ = kDefaultClickKey;
    bool alwaysEnableButton_ = false;
    bool alwaysShowPopup_ = false;
    TComboPopupAlign dropDownAlign_ = cpaRight;
    int groupIndex_ = -1;
    TColor disabledColor_ = clWindow;
    TColor disabledTextColor_ = clGrayText;
    TXcImageKind imageKind_ = ikCustom;
    int imageIndex_ = -1;
    int numGlyphs_ = 1;
    int hiddenButtonWidth_ = kDefaultButtonWidth;
    int streamedButtonWidth_ = -1;
    std::unique_ptr<TStringList> autoCompleteItems_;
    TXcAutoCompleteOptions autoCompleteOptions_;
    TIntfPtr<IAutoComplete> autoComplete_;
    TWinControl* dropDown_ = nullptr;
    bool dropDownShown_ = false;
    bool hasFocus_ = false;
    TWinControl* buttonHost_ = nullptr;
    TXcEditButton* button_ = nullptr;
    std::unique_ptr<TXcFieldDataConnector> dataConnector_;
    // The setter's own CM_TEXTCHANGED is dropped: WM_SETTEXT notified already.
    bool dropSetterTextChanged_ = false;
    TCustomImageList* customImages_ = nullptr;
    bool comInitialized_ = false;
};

// ButtonHint, ImageIndex and ClickKey follow the action's hint, image index
// and shortcut while they agree; the caption is never linked.
class TXcCustomComboEditActionLink : public TControlActionLink {
public:
    explicit TXcCustomComboEditActionLink(TXcCustomComboEdit* client) : TControlActionLink(client) {}

    bool IsCaptionLinked() const override { return false; }
    bool IsHintLinked() const override;
    bool IsImageIndexLinked() const override;
    bool IsShortCutLinked() const override;
    void SetHint(const String& value) override;
    void SetImageIndex(int value) override;
    void SetShortCut(TShortCut value) override;

private:
    TXcCustomComboEdit* Edit() const { return static_cast<TXcCustomComboEdit*>(Control()); }
};
