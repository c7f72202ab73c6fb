#pragma once
// An edit that takes only the characters of its display format. It keeps the
// raw value (EditText) apart from the text it shows, which it renders with a
// prefix, a suffix, decimal places, currency or percent; numeric formats keep
// the value inside optional bounds and colour it past critical points. Value
// reads and writes it as a Variant of the format's type.
//
// The central write is WriteEditText: the text loses its decoration and every
// character its format refuses, a two-digit year gets its century, the bounds
// are enforced, the value is shown, and OnValueChanged fires when the raw
// text differs from that of the last write. Escape brings that text back;
// leaving the edit writes what was typed.

#include <cstdint>
#include <memory>

#include "controls/XcEdit.h"
#include "controls/XcValidateEditCriticalPoints.h"

enum class TXcValidateEditDisplayFormat {
    dfAlphabetic,
    dfAlphaNumeric,
    dfBinary,
    dfCheckChars,
    dfCurrency,
    dfCustom,
    dfFloat,
    dfFloatGeneral,
    dfHex,
    dfInteger,
    dfNonCheckChars,
    dfNone,
    dfOctal,
    dfPercent,
    dfScientific,
    dfYear,
    dfDecimal,
    dfIdentifier,
    dfFloatFixed
};
using enum TXcValidateEditDisplayFormat;
RTL_ENUM(TXcValidateEditDisplayFormat, dfAlphabetic, dfAlphaNumeric, dfBinary, dfCheckChars, dfCurrency, dfCustom,
         dfFloat, dfFloatGeneral, dfHex, dfInteger, dfNonCheckChars, dfNone, dfOctal, dfPercent, dfScientific, dfYear,
         dfDecimal, dfIdentifier, dfFloatFixed);

// Bounds and critical points apply to these.
bool IsXcNumericFormat(TXcValidateEditDisplayFormat format) noexcept;
// ZeroEmpty applies to these: the numeric formats but dfHex.
bool IsXcZeroTestableFormat(TXcValidateEditDisplayFormat format) noexcept;

using TXcCustomTextValidateEvent =
    std::function<void(TObject* sender, char16_t key, const String& text, int pos, bool& isValid)>;
using TXcCustomIsValidEvent = std::function<void(TObject* sender, bool& isValid)>;
using TXcCustomDecimalRoundingEvent =
    std::function<void(TObject* sender, double& decimalRoundedValue, double value)>;

class TXcCustomValidateEdit;

// A field's value in the edit; a null field shows NullValue when that is not Null.
class TXcValidateEditDataConnector : public TXcFieldDataConnector {
    RTL_CLASS(TXcValidateEditDataConnector, TXcFieldDataConnector);

public:
    explicit TXcValidateEditDataConnector(TXcCustomValidateEdit* edit) : edit_(edit) {}

    // From another validate-edit connector: its NullValue too.
    void Assign(TPersistent* source) override;
    const Variant& NullValue() const noexcept { return nullValue_; }
    // A different value reads the record again.
    void SetNullValue(const Variant& value);

protected:
    void CurrentRecordChanged() override;
    void WriteBack() override;

private:
    bool IsNullValueStored() const noexcept { return !VarIsEmpty(nullValue_); }

    TXcCustomValidateEdit* edit_;
    Variant nullValue_;
};

class TXcCustomValidateEdit : public TXcCustomEdit {
    RTL_CLASS(TXcCustomValidateEdit, TXcCustomEdit);

public:
    explicit TXcCustomValidateEdit(TComponent* owner);
    ~TXcCustomValidateEdit() override;

    void Loaded() override;
    // From another validate edit: CriticalPoints, DisplayFormat, DecimalPlaces,
    // MinValue, MaxValue, HasMinValue, HasMaxValue, ZeroEmpty and AllowEmpty.
    void Assign(TPersistent* source) override;

    TXcValidateEditDisplayFormat DisplayFormat() const noexcept { return displayFormat_; }
    void SetDisplayFormat(TXcValidateEditDisplayFormat value);
    const String& CheckChars() const noexcept { return checkChars_; }
    // Taken only in dfCheckChars, dfNonCheckChars and dfNone (and while loading).
    void SetCheckChars(const String& value);
    uint32_t DecimalPlaces() const noexcept { return decimalPlaces_; }
    void SetDecimalPlaces(uint32_t value);
    const String& DisplayPrefix() const noexcept { return displayPrefix_; }
    void SetDisplayPrefix(const String& value);
    const String& DisplaySuffix() const noexcept { return displaySuffix_; }
    void SetDisplaySuffix(const String& value);
    bool TrimDecimals() const noexcept { return trimDecimals_; }
    void SetTrimDecimals(bool value);
    bool ZeroEmpty() const noexcept { return zeroEmpty_; }
    void SetZeroEmpty(bool value);
    bool AllowEmpty() const noexcept { return allowEmpty_; }
    void SetAllowEmpty(bool value) noexcept { allowEmpty_ = value; }
    bool AutoAlignment() const noexcept { return autoAlignment_; }
    void SetAutoAlignment(bool value) noexcept { autoAlignment_ = value; }
    bool HasMaxValue() const noexcept { return hasMaxValue_; }
    void SetHasMaxValue(bool value);
    bool HasMinValue() const noexcept { return hasMinValue_; }
    void SetHasMinValue(bool value);
    double MaxValue() const noexcept { return maxValue_; }
    void SetMaxValue(double value);
    double MinValue() const noexcept { return minValue_; }
    void SetMinValue(double value);
    TXcValidateEditCriticalPoints* CriticalPoints() const noexcept { return criticalPoints_.get(); }
    void SetCriticalPoints(TXcValidateEditCriticalPoints* value) { criticalPoints_->Assign(value); }
    const String& EditText() const noexcept { return editText_; }
    void SetEditText(const String& value) { WriteEditText(value); }
    Variant Value();
    void SetValue(const Variant& value);
    TXcValidateEditDataConnector* ValidateDataConnector() {
        return static_cast<TXcValidateEditDataConnector*>(DataConnector());
    }

    // The critical points checked hold, then OnIsValid may change the answer.
    virtual bool CheckValidity();

    // The raw text read as a number of the format.
    int64_t AsInt64() const;
    double AsFloat() const;
    // Ten-thousandths.
    int64_t AsCurrencyUnits() const;

    TXcCustomTextValidateEvent OnCustomValidate;
    TNotifyEvent OnValueChanged;
    TXcCustomIsValidEvent OnIsValid;
    TXcCustomDecimalRoundingEvent OnDecimalRounding;

protected:
    std::unique_ptr<TXcFieldDataConnector> NewDataConnector() override;
    void WndProc(TMessage& message) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyUp(uint16_t& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void Change() override;
    void SetTextValue(const String& value) override;
    void HandleSetFocus(HWND losing) override;
    void HandleKillFocus(HWND receiving) override;

    // Whether Key may stand at the 1-based Pos of Before; may change Key (the
    // keypad's decimal key to the separator, "(" to "-" in currency).
    virtual bool AcceptsKey(char16_t& key, const String& before, int pos);
    // The characters of Text AcceptsKey takes, each tried against the ones before it.
    virtual String FilterText(const String& text);

    void WriteEditText(const String& value);
    void RenderShownText();
    // Text without DisplaySuffix, DisplayPrefix and the locale's currency string.
    String StripDecoration(const String& text) const;
    void SetAsInteger(int64_t value);
    void SetAsFloat(double value);
    bool IsCheckCharsStored() const;

private:
    bool AcceptsSign(char16_t key, const String& before, int pos, char16_t sign, int signPos);
    bool AcceptsDecimal(char16_t key, const String& before);
    bool AcceptsCurrency(char16_t& key, const String& before, int pos);
    bool AcceptsScientific(char16_t key, const String& before, int pos);
    void ShowText(String text);
    String FormattedValue(double rounded) const;
    double RoundedValue() const;
    void EnforceMaxValue();
    void EnforceMinValue();
    void EnforceBounds();
    void NoteValueChange();
    void Recolor();
    void ConvertRawValue(TXcValidateEditDisplayFormat from);
    int64_t ClampedInteger(int64_t value) const;
    double Clamped(double value) const;
    void HookFont();

    TXcValidateEditDisplayFormat displayFormat_ = dfInteger;
    String checkChars_ = u"01234567890";
    uint32_t decimalPlaces_ = 0;
    String displayPrefix_;
    String displaySuffix_;
    bool trimDecimals_ = false;
    bool zeroEmpty_ = false;
    bool allowEmpty_ = false;
    bool autoAlignment_ = true;
    bool hasMaxValue_ = false;
    bool hasMinValue_ = false;
    double maxValue_ = 0;
    double minValue_ = 0;
    std::unique_ptr<TXcValidateEditCriticalPoints> criticalPoints_;
    String editText_;
    String previousEditText_;
    bool busy_ = false;
    bool enforcingBounds_ = false;
    uint16_t lastKey_ = 0;
    bool translateKeypadDecimal_ = false;
    TColor normalColor_;
    TNotifyEvent previousFontChange_;
};

class TXcValidateEdit : public TXcCustomValidateEdit {
    RTL_CLASS(TXcValidateEdit, TXcCustomValidateEdit);

public:
    using TXcCustomValidateEdit::TXcCustomValidateEdit;
};
