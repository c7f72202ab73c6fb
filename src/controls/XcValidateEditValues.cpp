// The raw text of a validate edit as numbers, the central write, and the
// text shown for the value.

#include <cmath>
#include <string_view>

#include "controls/XcSCLUtils.h"
#include "controls/XcValidateEdit.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ControlMessages.h"
#include "support/utils/ScStrings.h"

namespace {

// The base of a format whose raw text is digits of a base; 0 for the others.
int RadixOf(TXcValidateEditDisplayFormat format) {
    switch (format) {
    case dfBinary: return 2;
    case dfHex: return 16;
    case dfOctal: return 8;
    default: return 0;
    }
}

// Upper-cased text as mantissa "E" exponent, each read leniently.
double ScientificValue(const String& text) {
    // Upper-casing first lets one search find either case of the mark. "1.5e3" splits into 1.5 and
    // 3, which gives 1.5 * 10^3 = 1500.
    const String upper = UpperCase(text);
    const size_t e = upper.find(u'E');
    if (e == String::npos) return TextToFloatLocaleDef(text, u' ', 0);
    String exponent;
    // Further E's are left out of the exponent instead of ending it: "2E1E2" reads as 2 * 10^12.
    for (char16_t c : upper.substr(e + 1))
        if (c != u'E') exponent += c;
    return TextToFloatLocaleDef(upper.substr(0, e), u' ', 0) * std::pow(10.0, TextToFloatLocaleDef(exponent, u' ', 0));
}

// Trailing zeros of the decimals go, and the separator with them when none is left.
String TrimmedDecimals(const String& number, char16_t separator) {
    // Without a separator the zeros belong to the whole number, and trimming would turn "100" into
    // "1".
    if (number.find(separator) == String::npos) return number;
    String trimmed = number;
    while (trimmed.ends_with(u'0')) trimmed.pop_back();
    // "2.500" stops at "2.5", while "2.00" has become "2." by now and loses the separator too.
    if (trimmed.ends_with(separator)) trimmed.pop_back();
    return trimmed;
}

} // namespace

// Formats outside this list count as text: their values are written unclamped and no bounds are
// enforced on them. A new numeric format has to be added here as well as to the switches below.
bool IsXcNumericFormat(TXcValidateEditDisplayFormat format) noexcept {
    switch (format) {
    case dfBinary:
    case dfCurrency:
    case dfFloat:
    case dfFloatGeneral:
    case dfHex:
    case dfInteger:
    case dfOctal:
    case dfPercent:
    case dfScientific:
    case dfYear:
    case dfDecimal:
    case dfFloatFixed: return true;
    default: return false;
    }
}

// Hex is left out, so a hex zero stays on screen even when zeroEmpty_ is set.
bool IsXcZeroTestableFormat(TXcValidateEditDisplayFormat format) noexcept {
    return format != dfHex && IsXcNumericFormat(format);
}

// --- The raw text as numbers -------------------------------------------------------------------

int64_t TXcCustomValidateEdit::AsInt64() const {
    if (const int radix = RadixOf(displayFormat_)) return BaseDigitsToInt64(editText_, radix);
    return StrToInt64Def(editText_, 0);
}

// The bounds and the zero test compare this value. Digits of a base pass through int64_t, so
// beyond 2^53 the double may no longer hold them exactly.
double TXcCustomValidateEdit::AsFloat() const {
    if (const int radix = RadixOf(displayFormat_)) return double(BaseDigitsToInt64(editText_, radix));
    if (displayFormat_ == dfCurrency) return TextToCurrencyDef(editText_, 0);
    if (displayFormat_ == dfScientific) return ScientificValue(editText_);
    return TextToFloatLocaleDef(editText_, u' ', 0);
}

int64_t TXcCustomValidateEdit::AsCurrencyUnits() const {
    if (const int radix = RadixOf(displayFormat_)) return BaseDigitsToInt64(editText_, radix) * 10000;
    // Units are ten-thousandths: 12.34 becomes 123400. Rounding is needed because the binary
    // product can land just below the whole number, where a plain cast would lose a unit.
    return int64_t(std::llround(TextToCurrencyDef(editText_, 0) * 10000));
}

Variant TXcCustomValidateEdit::Value() {
    switch (displayFormat_) {
    case dfCurrency: return Variant(TCurrency{AsCurrencyUnits()});
    case dfFloat:
    case dfFloatGeneral:
    case dfPercent:
    case dfScientific:
    case dfDecimal:
    case dfFloatFixed: return Variant(TextToFloatLocaleDef(editText_, u' ', 0));
    // The "$" makes the conversion read the digits as hexadecimal.
    case dfHex: return Variant(StrToIntDef(u"$" + editText_, 0));
    case dfInteger:
    case dfYear: return Variant(StrToIntDef(editText_, 0));
    // This branch reads the shown text, not editText_, so the decoration ShowText added has to
    // come off again.
    default: return Variant(DropPrefix(displayPrefix_, DropSuffix(displaySuffix_, Text())));
    }
}

void TXcCustomValidateEdit::SetValue(const Variant& value) {
    switch (displayFormat_) {
    case dfBinary:
    case dfHex:
    case dfInteger:
    case dfOctal:
    case dfYear: SetAsInteger(value.AsInt64()); break;
    case dfCurrency:
    case dfFloat:
    case dfFloatGeneral:
    case dfPercent:
    case dfScientific:
    case dfDecimal:
    case dfFloatFixed: SetAsFloat(value.AsDouble()); break;
    default: WriteEditText(VarToStr(value));
    }
}

// --- Writing numbers ---------------------------------------------------------------------------

int64_t TXcCustomValidateEdit::ClampedInteger(int64_t value) const {
    // The limit loses its fraction: with a maximum of 9.5, a value of 10 becomes 9. The maximum is
    // tested first and wins if the two limits cross.
    if (hasMaxValue_ && double(value) > maxValue_) return Trunc(maxValue_);
    if (hasMinValue_ && double(value) < minValue_) return Trunc(minValue_);
    return value;
}

// A NaN fails both comparisons and comes back unchanged.
double TXcCustomValidateEdit::Clamped(double value) const {
    if (hasMaxValue_ && value > maxValue_) return maxValue_;
    if (hasMinValue_ && value < minValue_) return minValue_;
    return value;
}

void TXcCustomValidateEdit::SetAsInteger(int64_t value) {
    // Digits of a base are written unclamped here; EnforceBounds, run by WriteEditText, is what
    // holds them to the limits.
    if (const int radix = RadixOf(displayFormat_)) return WriteEditText(IntToBaseDigits(0, radix, value));
    WriteEditText(IntToStr(IsXcNumericFormat(displayFormat_) ? ClampedInteger(value) : value));
}

// The stored text is already rounded to decimalPlaces_, so AsFloat later reads the rounded number:
// 1.239 with two places is kept as 1.24 by dfFloatFixed. Scientific text is the exception, its
// places being applied only when shown.
void TXcCustomValidateEdit::SetAsFloat(double value) {
    const int places = int(decimalPlaces_);
    if (const int radix = RadixOf(displayFormat_)) return WriteEditText(IntToBaseDigits(0, radix, Trunc(value)));
    switch (displayFormat_) {
    case dfCurrency: return WriteEditText(Format(u"%.*m", {places, Clamped(value)}));
    case dfFloat:
    case dfPercent: return WriteEditText(Format(u"%.*n", {places, Clamped(value)}));
    case dfFloatGeneral: return WriteEditText(Format(u"%.*g", {places, Clamped(value)}));
    case dfFloatFixed: return WriteEditText(Format(u"%.*f", {places, Clamped(value)}));
    case dfScientific: return WriteEditText(Format(u"%e", {Clamped(value)}));
    case dfInteger:
    // The fraction is cut, not rounded: 3.9 is written as 3.
    case dfYear: return SetAsInteger(Trunc(value));
    case dfDecimal: return WriteEditText(FloatToStr(Clamped(value)));
    default: WriteEditText(FloatToStr(value));
    }
}

// --- The central write -------------------------------------------------------------------------

// Suffix, prefix, then the currency string at either end; one copy at the end.
String TXcCustomValidateEdit::StripDecoration(const String& text) const {
    std::u16string_view s = text;
    const auto strip = [&s](std::u16string_view prefix, std::u16string_view suffix) {
        if (s.ends_with(suffix)) s.remove_suffix(suffix.size());
        if (s.starts_with(prefix)) s.remove_prefix(prefix.size());
    };
    // The control's own decoration goes first because it encloses the currency string. With the
    // prefix "Total " and the currency "$", "Total $5" becomes "$5" and then "5"; the other way
    // round the "$" would stay. An empty prefix or suffix matches and removes nothing.
    strip(displayPrefix_, displaySuffix_);
    const String& currency = FormatSettings().CurrencyString;
    strip(currency, currency);
    return String(s);
}

// The setters end here. The order matters: the number parsers need undecorated text, the bounds
// need the full year (24 would fall below a minimum of 1900), and rendering and the change event
// need the bounded result.
void TXcCustomValidateEdit::WriteEditText(const String& value) {
    editText_ = FilterText(StripDecoration(value));
    const int window = FormatSettings().TwoDigitYearCenturyWindow;
    // A year is widened only where four digits can fit. With a window of 50 and a maximum of 99,
    // 2050 < 99 is false and the short year stays.
    if (displayFormat_ == dfYear && (!hasMaxValue_ || 2000 + window < maxValue_) &&
        (MaxLength() == 0 || MaxLength() > 3)) {
        const int pivot = window == 100 ? 0 : window;
        int year = StrToIntDef(editText_, 0);
        if (year == 100) year = 0;
        editText_ = IntToStr(FourDigitYear(year, pivot));
    }
    // Enforcing a limit re-enters WriteEditText, which renders and reports the bounded text. The
    // two calls below then find the text unchanged, so writing 150 against a maximum of 100 raises
    // OnValueChanged once, for 100.
    if (IsXcNumericFormat(displayFormat_)) EnforceBounds();
    RenderShownText();
    NoteValueChange();
}

void TXcCustomValidateEdit::NoteValueChange() {
    const bool changed = editText_ != previousEditText_;
    // Updated before the event, so that a handler writing the same value back sees no change and
    // the recursion ends.
    previousEditText_ = editText_;
    if (changed && OnValueChanged) OnValueChanged(this);
}

void TXcCustomValidateEdit::EnforceMaxValue() {
    // The flag, shared with the minimum, stops the nested write from enforcing again. A maximum of
    // 1.256 shown with two places is written as 1.26, still above the limit, and would otherwise
    // recurse without end.
    if (enforcingBounds_ || !hasMaxValue_ || !(AsFloat() > maxValue_)) return;
    enforcingBounds_ = true;
    try {
        SetAsFloat(maxValue_);
    } catch (...) {
        // Left set after an exception, the flag would switch both limits off for good.
        enforcingBounds_ = false;
        throw;
    }
    enforcingBounds_ = false;
}

void TXcCustomValidateEdit::EnforceMinValue() {
    if (enforcingBounds_ || !hasMinValue_ || !(AsFloat() < minValue_)) return;
    enforcingBounds_ = true;
    try {
        SetAsFloat(minValue_);
    } catch (...) {
        enforcingBounds_ = false;
        throw;
    }
    enforcingBounds_ = false;
}

void TXcCustomValidateEdit::EnforceBounds() {
    EnforceMaxValue();
    EnforceMinValue();
}

// --- The text shown ----------------------------------------------------------------------------

double TXcCustomValidateEdit::RoundedValue() const {
    const double value = AsFloat();
    double rounded = value;
    // The handler starts from the unrounded value and may replace it. Only the shown text follows;
    // editText_ keeps its number.
    if (OnDecimalRounding) OnDecimalRounding(const_cast<TXcCustomValidateEdit*>(this), rounded, value);
    return rounded;
}

// The argument counts for the float formats alone. Currency and integer are read again from
// editText_, and the remaining formats show it as it stands. The percent sign exists only in the
// shown text.
String TXcCustomValidateEdit::FormattedValue(double rounded) const {
    const int places = int(decimalPlaces_);
    switch (displayFormat_) {
    case dfCurrency: return Format(u"%.*m", {places, double(AsCurrencyUnits()) / 10000});
    case dfFloat: return Format(u"%.*n", {places, rounded});
    case dfFloatGeneral: return Format(u"%.*g", {places, rounded});
    case dfPercent: return Format(u"%.*n%%", {places, rounded});
    case dfScientific: return Format(u"%.*e", {places, rounded});
    case dfFloatFixed: return Format(u"%.*f", {places, rounded});
    case dfInteger: return IntToStr(AsInt64());
    default: return editText_;
    }
}

void TXcCustomValidateEdit::RenderShownText() {
    if (allowEmpty_ && editText_.empty()) return ShowText(String());
    // Only the display is emptied; editText_ still holds the zero. ShowText adds the prefix and
    // suffix even then.
    if (IsXcZeroTestableFormat(displayFormat_) && zeroEmpty_ && AsFloat() == 0) return ShowText(String());
    const bool formatsFloat = displayFormat_ == dfFloat || displayFormat_ == dfFloatGeneral ||
                              displayFormat_ == dfPercent || displayFormat_ == dfScientific ||
                              displayFormat_ == dfFloatFixed;
    ShowText(FormattedValue(formatsFloat ? RoundedValue() : 0));
    if (criticalPoints_->CheckPoints() != cpNone && IsXcNumericFormat(displayFormat_)) Recolor();
}

void TXcCustomValidateEdit::ShowText(String text) {
    const char16_t separator = FormatSettings().DecimalSeparator;
    if (trimDecimals_ && text.find(separator) != String::npos) {
        // Only the mantissa is trimmed: "1.500E+010" becomes "1.5E+010". Trimming the whole text
        // would eat the exponent's last zero.
        const size_t exponent = displayFormat_ == dfScientific ? text.find_first_of(u"eE") : String::npos;
        if (exponent == String::npos)
            text = TrimmedDecimals(text, separator);
        else
            text = TrimmedDecimals(text.substr(0, exponent), separator) + text.substr(exponent);
    }
    const String shown = displayPrefix_ + text + displaySuffix_;
    // Equal text sends no CM_TEXTCHANGED, which keeps the second render of a bounded write quiet.
    if (shown == Text()) return;
    // Stays set through the text change and its message; the catch clears it too, so a throwing
    // handler cannot leave it on.
    busy_ = true;
    try {
        SetTextValue(shown);
        Perform(CM_TEXTCHANGED);
    } catch (...) {
        busy_ = false;
        throw;
    }
    busy_ = false;
}
