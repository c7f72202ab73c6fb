/*
 * Keeps the raw value in editText_ in step with the display format, bounds, text colour, typing,
 * focus and a bound data field. Setters such as SetZeroEmpty and SetTrimDecimals store their field
 * and push editText_ through WriteEditText again, but hold back while a form loads; Loaded then
 * makes one write for them all. Typing runs through KeyDown, KeyPress and Change, where AcceptsKey
 * screens the character and editText_ follows the window. Paste and loss of focus send the whole
 * text through WriteEditText. The font and the critical points report changes by handlers set in
 * the constructor, and the data connector carries the value to and from its field.
 */
#include "controls/XcValidateEdit.h"

#include "controls/XcSCLUtils.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Font.h"
#include "platform/win/Constants.h"
#include "platform/win/input/KeyTable.h"
#include "platform/win/message/Messages.h"

namespace {

constexpr char16_t kXcDigits[] = u"0123456789";
// Both cases are listed because checkChars_ is matched character by character. For dfAlphabetic
// and dfAlphaNumeric AcceptsKey does not consult this list but tests for letters of any script.
constexpr char16_t kXcLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool IsXcTextFormat(TXcValidateEditDisplayFormat format) {
    switch (format) {
    case dfAlphabetic:
    case dfAlphaNumeric:
    case dfCheckChars:
    case dfCustom:
    case dfNonCheckChars:
    case dfNone:
    case dfIdentifier: return true;
    default: return false;
    }
}

bool IsXcFloatFormat(TXcValidateEditDisplayFormat format) {
    switch (format) {
    case dfCurrency:
    case dfFloat:
    case dfFloatGeneral:
    case dfPercent:
    case dfDecimal:
    case dfFloatFixed: return true;
    default: return false;
    }
}

bool IsXcRadixFormat(TXcValidateEditDisplayFormat format) {
    return format == dfBinary || format == dfHex || format == dfOctal;
}

} // namespace

TXcCustomValidateEdit::TXcCustomValidateEdit(TComponent* owner)
    : TXcCustomEdit(owner), criticalPoints_(std::make_unique<TXcValidateEditCriticalPoints>()),
      normalColor_(Font()->Color()) {
    SetAlignment(taRightJustify);
    SetAutoSize(true);
    // The keypad's decimal key yields the character of the keyboard layout, which can differ from
    // the locale's separator: a "." on the keypad with "," as separator turns the translation in
    // AcceptsKey on. Zero means the key has no character.
    const auto keypadDecimal = char16_t(MapVirtualKeyW(VK_DECIMAL, MAPVK_VK_TO_CHAR));
    translateKeypadDecimal_ = keypadDecimal != 0 && keypadDecimal != FormatSettings().DecimalSeparator;
    criticalPoints_->OnChange = [this](TObject*) { Recolor(); };
    HookFont();
}

TXcCustomValidateEdit::~TXcCustomValidateEdit() {
    // Both handlers capture this, so they must be gone before the base class is torn down, when a
    // font change would otherwise call into a destroyed object.
    Font()->OnChange = previousFontChange_;
    criticalPoints_->OnChange = nullptr;
}

// The font's colour, whenever it changes, is the colour of a value that crosses no point.
void TXcCustomValidateEdit::HookFont() {
    previousFontChange_ = Font()->OnChange;
    // The earlier handler is chained, not replaced, so whoever listened to the font before still
    // hears of each change.
    Font()->OnChange = [this](TObject* sender) {
        normalColor_ = Font()->Color();
        if (previousFontChange_) previousFontChange_(sender);
    };
}

std::unique_ptr<TXcFieldDataConnector> TXcCustomValidateEdit::NewDataConnector() {
    return std::make_unique<TXcValidateEditDataConnector>(this);
}

void TXcCustomValidateEdit::Loaded() {
    // The base goes first. Setters called while loading skipped their writes, so the write below
    // is what applies format and bounds to the streamed text.
    TXcCustomEdit::Loaded();
    // The streamed raw text coming into the window is no edit of the record.
    DataConnector()->WhileInactive([&] { WriteEditText(editText_); });
}

void TXcCustomValidateEdit::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TXcCustomValidateEdit*>(source);
    if (!other) return TXcCustomEdit::Assign(source);
    criticalPoints_->Assign(other->criticalPoints_.get());
    // The format precedes DecimalPlaces, which SetDecimalPlaces ignores in a format that takes
    // none. MinValue before MaxValue ends with the source's pair: from 0 and 0, a minimum of 5
    // drags the maximum to 5, then the maximum becomes 10.
    SetDisplayFormat(other->displayFormat_);
    SetDecimalPlaces(other->decimalPlaces_);
    SetMinValue(other->minValue_);
    SetMaxValue(other->maxValue_);
    SetHasMinValue(other->hasMinValue_);
    SetHasMaxValue(other->hasMaxValue_);
    SetZeroEmpty(other->zeroEmpty_);
    SetAllowEmpty(other->allowEmpty_);
}

// --- The display format ------------------------------------------------------------------------

void TXcCustomValidateEdit::SetDisplayFormat(TXcValidateEditDisplayFormat value) {
    if (value == displayFormat_) return;
    const TXcValidateEditDisplayFormat old = displayFormat_;
    displayFormat_ = value;
    const String separator(1, FormatSettings().DecimalSeparator);
    switch (value) {
    case dfAlphabetic: checkChars_ = kXcLetters; break;
    case dfAlphaNumeric: checkChars_ = String(kXcLetters) + kXcDigits; break;
    case dfBinary: checkChars_ = u"01"; break;
    case dfCheckChars:
    // The user's own characters stay in force in these two formats.
    case dfNonCheckChars: break;
    case dfCustom: checkChars_.clear(); break;
    case dfNone:
        // CheckChars may have been streamed already, and clearing it here would lose it.
        if (!Loading()) checkChars_.clear();
        break;
    case dfHex: checkChars_ = String(kXcDigits) + u"ABCDEFabcdef"; break;
    case dfInteger:
    case dfYear: checkChars_ = kXcDigits; break;
    case dfOctal: checkChars_ = u"01234567"; break;
    case dfScientific: checkChars_ = String(kXcDigits) + u"Ee" + separator; break;
    case dfIdentifier: checkChars_ = String(kXcLetters) + kXcDigits + u"_"; break;
    default: checkChars_ = kXcDigits + separator;
    }
    if (autoAlignment_) SetAlignment(IsXcTextFormat(value) ? taLeftJustify : taRightJustify);
    // A currency format with no places set takes the locale's count, such as 2. While loading, a 0
    // is left alone, since it may be the stored setting.
    if (value == dfCurrency && decimalPlaces_ == 0 && !Loading()) decimalPlaces_ = FormatSettings().CurrencyDecimals;
    if (value == dfYear)
        SetMaxLength(4);
    else if (old == dfYear)
        SetMaxLength(0);
    // Comes last because the rewrite is judged by the new displayFormat_ and checkChars_; the old
    // format is passed along to tell in which base the digits were written.
    ConvertRawValue(old);
}

// The raw value carried over from the old format into the new one.
void TXcCustomValidateEdit::ConvertRawValue(TXcValidateEditDisplayFormat from) {
    const TXcValidateEditDisplayFormat to = displayFormat_;
    if (from == dfBinary && IsXcNumericFormat(to)) return SetAsInteger(BaseDigitsToInt64(editText_, 2));
    if (IsXcFloatFormat(from) && IsXcRadixFormat(to)) return SetAsFloat(TextToFloatLocaleDef(editText_, u' ', 0));
    if (from == dfHex && IsXcNumericFormat(to)) return SetAsInteger(BaseDigitsToInt64(editText_, 16));
    if ((from == dfInteger || from == dfYear) && IsXcRadixFormat(to)) return SetAsInteger(StrToInt64Def(editText_, 0));
    if (from == dfOctal && IsXcNumericFormat(to)) return SetAsInteger(BaseDigitsToInt64(editText_, 8));
    if (!Loading()) WriteEditText(editText_);
}

// --- Other properties --------------------------------------------------------------------------

void TXcCustomValidateEdit::SetCheckChars(const String& value) {
    // While loading the value is taken in any format, as DisplayFormat may not have been read yet.
    if (!Loading()) {
        const bool takesChars =
            displayFormat_ == dfCheckChars || displayFormat_ == dfNonCheckChars || displayFormat_ == dfNone;
        if (value == checkChars_ || !takesChars) return;
    }
    checkChars_ = value;
    // Characters the new set refuses are dropped from the value already held.
    WriteEditText(FilterText(editText_));
}

bool TXcCustomValidateEdit::IsCheckCharsStored() const {
    return displayFormat_ == dfCheckChars || displayFormat_ == dfNonCheckChars || displayFormat_ == dfNone;
}

void TXcCustomValidateEdit::SetDecimalPlaces(uint32_t value) {
    const bool takesPlaces = displayFormat_ == dfCurrency || displayFormat_ == dfFloat ||
                             displayFormat_ == dfFloatGeneral || displayFormat_ == dfPercent ||
                             displayFormat_ == dfScientific || displayFormat_ == dfFloatFixed;
    if (!Loading() && !takesPlaces) return;
    decimalPlaces_ = value;
    if (!Loading()) WriteEditText(editText_);
}

void TXcCustomValidateEdit::SetDisplayPrefix(const String& value) {
    displayPrefix_ = value;
    RenderShownText();
}

void TXcCustomValidateEdit::SetDisplaySuffix(const String& value) {
    displaySuffix_ = value;
    RenderShownText();
}

void TXcCustomValidateEdit::SetTrimDecimals(bool value) {
    if (value == trimDecimals_) return;
    trimDecimals_ = value;
    if (!Loading()) WriteEditText(editText_);
}

void TXcCustomValidateEdit::SetZeroEmpty(bool value) {
    if (value == zeroEmpty_) return;
    zeroEmpty_ = value;
    if (!Loading()) WriteEditText(editText_);
}

void TXcCustomValidateEdit::SetHasMaxValue(bool value) {
    if (value == hasMaxValue_) return;
    hasMaxValue_ = value;
    if (!Loading()) EnforceMaxValue();
}

void TXcCustomValidateEdit::SetHasMinValue(bool value) {
    if (value == hasMinValue_) return;
    hasMinValue_ = value;
    if (!Loading()) EnforceMinValue();
}

void TXcCustomValidateEdit::SetMaxValue(double value) {
    if (value == maxValue_) return;
    maxValue_ = value;
    // The bounds never cross: with 5 to 10, a new maximum of 3 pulls the minimum down to 3.
    // SetMinValue does the same upwards.
    if (maxValue_ < minValue_) minValue_ = maxValue_;
    if (!Loading()) EnforceMaxValue();
}

void TXcCustomValidateEdit::SetMinValue(double value) {
    if (value == minValue_) return;
    minValue_ = value;
    if (minValue_ > maxValue_) maxValue_ = minValue_;
    if (!Loading()) EnforceMinValue();
}

// --- Critical points ---------------------------------------------------------------------------

void TXcCustomValidateEdit::Recolor() {
    if (!ComponentState().Contains(csDesigning) && !Loading()) {
        // Setting the colour fires the font's OnChange. With the edit's own hook in place, the
        // critical colour would be recorded as normalColor_ and stay after the value returned to
        // normal. The earlier handler stands in meanwhile, so it still hears the change, and the
        // hook is put back even when an exception passes.
        const TNotifyEvent hook = std::exchange(Font()->OnChange, previousFontChange_);
        try {
            Font()->SetColor(criticalPoints_->ColorOf(AsFloat(), normalColor_));
        } catch (...) {
            Font()->OnChange = hook;
            throw;
        }
        Font()->OnChange = hook;
    }
    Invalidate();
}

bool TXcCustomValidateEdit::CheckValidity() {
    bool valid = criticalPoints_->Admits(AsFloat());
    if (OnIsValid) OnIsValid(this, valid);
    return valid;
}

// --- Typing and the focus ----------------------------------------------------------------------

void TXcCustomValidateEdit::SetTextValue(const String& value) {
    // While busy_ is set the text goes to the base as it is; at other times an assigned text is a
    // new raw value and takes the full write.
    if (busy_)
        TXcCustomEdit::SetTextValue(value);
    else
        WriteEditText(value);
}

void TXcCustomValidateEdit::Change() {
    // Only the raw text follows each keystroke. Bounds wait for the write on leaving the edit, so
    // a half-typed number is not corrected under the user's hands.
    if (!busy_ && !QuietTextWrite()) editText_ = StripDecoration(Text());
    TXcCustomEdit::Change();
}

void TXcCustomValidateEdit::KeyDown(uint16_t& key, TShiftState shift) {
    // KeyPress gets only a character; this is how AcceptsKey can tell the keypad's decimal key
    // from the same character typed elsewhere. KeyUp clears it again.
    lastKey_ = key;
    if (key == VK_ESCAPE) {
        key = 0;
        WriteEditText(previousEditText_);
        TCustomEdit::SetSelStart(0);
        TCustomEdit::SetSelLength(int(editText_.size()));
    }
    TXcCustomEdit::KeyDown(key, shift);
}

void TXcCustomValidateEdit::KeyUp(uint16_t& key, TShiftState shift) {
    lastKey_ = 0;
    TXcCustomEdit::KeyUp(key, shift);
}

void TXcCustomValidateEdit::KeyPress(char16_t& key) {
    // Control characters below 32, such as Backspace and Ctrl+C, skip the test. AcceptsKey may
    // replace the key, and the base then receives the replacement.
    if (key >= 32 && !AcceptsKey(key, StripDecoration(Text()), SelStart() + 1)) {
        key = 0;
        return;
    }
    TXcCustomEdit::KeyPress(key);
}

void TXcCustomValidateEdit::WndProc(TMessage& message) {
    TXcCustomEdit::WndProc(message);
    // Pasted text does not come through KeyPress, so the base pastes first and the whole result is
    // filtered afterwards.
    if (message.Msg == WM_PASTE && !ReadOnly()) WriteEditText(FilterText(StripDecoration(Text())));
}

void TXcCustomValidateEdit::HandleSetFocus(HWND losing) {
    RenderShownText();
    TXcCustomEdit::HandleSetFocus(losing);
}

void TXcCustomValidateEdit::HandleKillFocus(HWND receiving) {
    // Written before the base handles the loss of focus, so that it finds the checked value.
    if (!ComponentState().Contains(csDestroying)) WriteEditText(StripDecoration(Text()));
    TXcCustomEdit::HandleKillFocus(receiving);
}

// --- The data connector ------------------------------------------------------------------------

void TXcValidateEditDataConnector::Assign(TPersistent* source) {
    TXcFieldDataConnector::Assign(source);
    if (auto* other = dynamic_cast<TXcValidateEditDataConnector*>(source)) nullValue_ = other->nullValue_;
}

void TXcValidateEditDataConnector::SetNullValue(const Variant& value) {
    // The types are compared as well, since values of different types, such as 1 and 1.0, can be
    // equal and still be different settings.
    if (value.VarType() == nullValue_.VarType() && value == nullValue_) return;
    nullValue_ = value;
    RevertChanges();
}

// Without a field the edit is emptied and left open for typing. With one, a null record shows
// NullValue, or nothing when that is Null.
void TXcValidateEditDataConnector::CurrentRecordChanged() {
    if (!Field().IsValid()) {
        edit_->SetText(u"");
        edit_->SetReadOnly(false);
        return;
    }
    edit_->SetReadOnly(!Field().CanModify());
    if (!Field().IsNull())
        edit_->SetValue(Field().Value());
    else if (!VarIsNull(nullValue_))
        edit_->SetValue(nullValue_);
    else
        edit_->SetText(u"");
}

void TXcValidateEditDataConnector::WriteBack() {
    if (!Field().IsValid() || !Field().CanModify()) return;
    const Variant value = edit_->Value();
    // The mirror of CurrentRecordChanged: an empty edit stores NullValue. When that is Null too,
    // the field is left untouched and the edit shows the record again.
    if (!VarIsNull(value))
        Field().SetValue(value);
    else if (!VarIsNull(nullValue_))
        Field().SetValue(nullValue_);
    else
        CurrentRecordChanged();
}
