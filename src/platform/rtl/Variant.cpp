/*
 * Converts and compares values kept as a type tag plus either a number in a union or a text.
 * Integer and Float do most of the numeric work: they switch on the tag, read the union member
 * that belongs to it and parse text where needed. The As methods, VarAsType and comparison across
 * types build on them, with separate helpers for scaled currency amounts. The tag must match the
 * member last written, since it alone decides which one is read.
 */
#include "platform/rtl/Variant.h"

#include <cmath>
#include <limits>

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

bool IsFloatType(TVarType t) { return t == varSingle || t == varDouble || t == varDate; }

[[noreturn]] void Overflow() { throw EVariantError(u"Variant overflow"); }

constexpr int64_t kCurrencyScale = 10000;

// Currency units rounded to whole units of the currency, ties to even.
int64_t CurrencyToInt64(int64_t units) {
    // Division truncates toward zero, so rest carries the sign of units, and doubling its size
    // compares it with one half exactly. 25000 gives 2 with a tie and stays 2; 35000 gives 3 with
    // a tie and becomes 4; -15000 becomes -2.
    int64_t whole = units / kCurrencyScale;
    const int64_t rest = units % kCurrencyScale;
    const int64_t twice = 2 * (rest < 0 ? -rest : rest);
    if (twice > kCurrencyScale || (twice == kCurrencyScale && whole % 2 != 0)) whole += units < 0 ? -1 : 1;
    return whole;
}

// The nearest count of ten-thousandths of Value.
int64_t CurrencyUnitsOfFloat(double value) {
    const double scaled = value * kCurrencyScale;
    // Written as a negated less-than because every ordered comparison with NaN is false, so NaN
    // raises too.
    if (!(std::fabs(scaled) < 9223372036854775808.0)) Overflow();
    return Round(scaled);
}

int64_t CurrencyUnitsOfInteger(int64_t value) {
    // Tested before multiplying, since signed overflow is undefined. The limits are
    // 922337203685477 either way.
    if (value > INT64_MAX / kCurrencyScale || value < INT64_MIN / kCurrencyScale) Overflow();
    return value * kCurrencyScale;
}

// The amount with the decimals it needs (none to four), in the process's decimal separator.
String CurrencyText(int64_t units) {
    // Negated as unsigned, so that even INT64_MIN has a magnitude.
    const uint64_t magnitude = units < 0 ? uint64_t(0) - uint64_t(units) : uint64_t(units);
    String text = (units < 0 ? u"-" : u"") + UIntToStr(magnitude / kCurrencyScale);
    uint64_t fraction = magnitude % kCurrencyScale;
    if (fraction == 0) return text;
    // Adding the scale keeps the leading zeros: a fraction of 500 becomes 10500, then "0500", and
    // "05" once trimmed. The fraction is not zero here, so trimming stops at a digit.
    String digits = UIntToStr(fraction + kCurrencyScale).substr(1);
    while (digits.ends_with(u'0')) digits.pop_back();
    return text + FormatSettings().DecimalSeparator + digits;
}

} // namespace

String VarTypeAsText(TVarType type) {
    switch (type) {
    case varEmpty: return u"Empty";
    case varNull: return u"Null";
    case varSmallint: return u"Smallint";
    case varInteger: return u"Integer";
    case varSingle: return u"Single";
    case varDouble: return u"Double";
    case varCurrency: return u"Currency";
    case varDate: return u"Date";
    case varOleStr: return u"OleStr";
    case varBoolean: return u"Boolean";
    case varShortInt: return u"ShortInt";
    case varByte: return u"Byte";
    case varWord: return u"Word";
    case varLongWord: return u"LongWord";
    case varInt64: return u"Int64";
    case varUInt64: return u"UInt64";
    case varUString: return u"UnicodeString";
    default: return u"$" + IntToHex(static_cast<int>(type), 4);
    }
}

// Does not return, so the varNull cases that call it need no break before the next label.
void Variant::CannotConvert(TVarType target) const {
    throw EVariantError(u"Could not convert variant of type (" + VarTypeAsText(type_) + u") into type (" +
                        VarTypeAsText(target) + u")");
}

// Every branch yields a 64-bit value first, and the range is checked once at the end. The target
// only names the type in the error text.
int64_t Variant::Integer(TVarType target, int64_t min, int64_t max) const {
    int64_t value = 0;
    double number;
    switch (type_) {
    case varEmpty: break;
    // True is stored as 1 but reads as -1, so converting it to an unsigned type fails the range
    // check.
    case varBoolean: value = int_ ? -1 : 0; break;
    case varUInt64:
        // Checked before the cast, which would turn a value above INT64_MAX negative.
        if (uint_ > static_cast<uint64_t>(max)) Overflow();
        value = static_cast<int64_t>(uint_);
        break;
    case varSingle:
    case varDouble:
    case varDate:
        // 2^63 is exact as a double; anything from there on (or NaN) does not fit.
        if (!(std::fabs(float_) < 9223372036854775808.0)) Overflow();
        value = Round(float_);
        break;
    case varUString:
    case varOleStr:
        // Whole numbers are read as integers first, because a double cannot hold every 64-bit
        // value exactly. Text such as "2.5" then goes through the float path and gives 2.
        if (TryStrToInt64(text_, value)) break;
        if (!TryStrToFloat(text_, number)) CannotConvert(target);
        if (!(std::fabs(number) < 9223372036854775808.0)) Overflow();
        value = Round(number);
        break;
    case varCurrency: value = CurrencyToInt64(int_); break;
    case varNull: CannotConvert(target);
    default: value = int_;
    }
    if (value < min || value > max) Overflow();
    return value;
}

double Variant::Float(TVarType target) const {
    double value = 0;
    switch (type_) {
    case varEmpty: return 0;
    case varBoolean: return int_ ? -1 : 0;
    case varUInt64: return static_cast<double>(uint_);
    case varSingle:
    case varDouble:
    case varDate: return float_;
    case varCurrency: return static_cast<double>(int_) / kCurrencyScale;
    case varUString:
    case varOleStr:
        // Only a date target tries date text, and it accepts a plain number as well.
        if (target == varDate) {
            if (!TryStrToDateTime(text_, value) && !TryStrToFloat(text_, value)) CannotConvert(target);
        } else if (!TryStrToFloat(text_, value)) {
            CannotConvert(target);
        }
        return value;
    case varNull: CannotConvert(target);
    default: return static_cast<double>(int_);
    }
}

int Variant::AsInteger() const {
    return static_cast<int>(Integer(varInteger, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int64_t Variant::AsInt64() const {
    return Integer(varInt64, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

double Variant::AsDouble() const { return Float(varDouble); }

TCurrency Variant::AsCurrency() const {
    switch (type_) {
    case varCurrency: return {int_};
    case varSingle:
    case varDouble:
    case varDate:
    case varUString:
    // Fractional sources are scaled and rounded as doubles; the integer types and Booleans below
    // are multiplied exactly, so True becomes -10000 units.
    case varOleStr: return {CurrencyUnitsOfFloat(Float(varCurrency))};
    case varUInt64:
        if (uint_ > static_cast<uint64_t>(INT64_MAX)) Overflow();
        return {CurrencyUnitsOfInteger(static_cast<int64_t>(uint_))};
    case varNull: CannotConvert(varCurrency);
    default: return {CurrencyUnitsOfInteger(Integer(varCurrency, INT64_MIN, INT64_MAX))};
    }
}

TDateTime Variant::AsDateTime() const { return Float(varDate); }

bool Variant::AsBoolean() const {
    bool value = false;
    switch (type_) {
    case varEmpty: return false;
    case varNull: CannotConvert(varBoolean);
    case varUString:
    case varOleStr:
        if (!TryStrToBool(text_, value)) CannotConvert(varBoolean);
        return value;
    case varUInt64: return uint_ != 0;
    case varSingle:
    case varDouble:
    // NaN differs from 0 and therefore reads as True.
    case varDate: return float_ != 0;
    default: return int_ != 0;
    }
}

String Variant::AsString() const {
    switch (type_) {
    case varEmpty: return String();
    case varNull: CannotConvert(varUString);
    case varUString:
    case varOleStr: return text_;
    case varBoolean: return BoolToStr(int_ != 0, true);
    case varUInt64: return UIntToStr(uint_);
    // The value was widened to double; more digits would show the widening, as in 0.100000001 for
    // 0.1.
    case varSingle: return FloatToStrF(float_, ffGeneral, 7, 0);
    case varDouble: return FloatToStr(float_);
    case varDate: return DateTimeToStr(float_);
    case varCurrency: return CurrencyText(int_);
    default: return IntToStr(int_);
    }
}

bool operator==(const Variant& a, const Variant& b) {
    // Must come first, because the numeric conversions further down raise for Null.
    if (a.type_ == varNull || b.type_ == varNull) return a.type_ == b.type_;
    if (a.IsText() && b.IsText()) return a.text_ == b.text_;
    if (a.type_ == varEmpty || b.type_ == varEmpty) {
        const Variant& other = a.type_ == varEmpty ? b : a;
        if (other.type_ == varEmpty) return true;
        // False equals Empty too, since it reads as 0.
        return other.IsText() ? other.text_.empty() : other.AsDouble() == 0;
    }
    if (a.IsText() || b.IsText()) {
        const Variant& text = a.IsText() ? a : b;
        const Variant& number = a.IsText() ? b : a;
        double value;
        // Text that is no number makes the comparison false instead of raising: "1" equals 1,
        // "abc" equals no number.
        return TryStrToFloat(text.text_, value) && value == number.AsDouble();
    }
    // Two amounts compare by their units, exactly; as doubles, large ones that differ slightly
    // could look equal.
    if (a.type_ == varCurrency && b.type_ == varCurrency) return a.int_ == b.int_;
    if (IsFloatType(a.type_) || IsFloatType(b.type_) || a.type_ == varCurrency || b.type_ == varCurrency)
        return a.AsDouble() == b.AsDouble();
    // Integers and Booleans: exact, also across signedness.
    if (a.type_ == varUInt64 && b.type_ == varUInt64) return a.uint_ == b.uint_;
    if (a.type_ == varUInt64 || b.type_ == varUInt64) {
        const Variant& u = a.type_ == varUInt64 ? a : b;
        const int64_t s = (a.type_ == varUInt64 ? b : a).AsInt64();
        // Without the sign test, -1 would be cast to the largest unsigned value and equal it.
        return s >= 0 && static_cast<uint64_t>(s) == u.uint_;
    }
    return a.AsInt64() == b.AsInt64();
}

Variant Unassigned() { return Variant(); }

Variant Null() {
    Variant v;
    v.type_ = varNull;
    return v;
}

Variant VarFromDateTime(TDateTime value) {
    Variant v(value);
    // No constructor sets varDate, so the tag is replaced here; it is what makes AsString write a
    // date.
    v.type_ = varDate;
    return v;
}

// The casts choose the constructor and with it the tag of the result; without one, a Byte
// conversion would come back as varInt64.
Variant VarAsType(const Variant& value, TVarType type) {
    switch (type) {
    case varEmpty: return Variant();
    case varNull: return Null();
    case varShortInt: return static_cast<int8_t>(value.Integer(type, INT8_MIN, INT8_MAX));
    case varSmallint: return static_cast<int16_t>(value.Integer(type, INT16_MIN, INT16_MAX));
    case varInteger: return static_cast<int32_t>(value.Integer(type, INT32_MIN, INT32_MAX));
    case varInt64: return value.Integer(type, INT64_MIN, INT64_MAX);
    case varByte: return static_cast<uint8_t>(value.Integer(type, 0, UINT8_MAX));
    case varWord: return static_cast<uint16_t>(value.Integer(type, 0, UINT16_MAX));
    case varLongWord: return static_cast<uint32_t>(value.Integer(type, 0, UINT32_MAX));
    case varUInt64:
        // A value already of this type is returned whole, as Integer cannot carry anything above
        // INT64_MAX. Other sources are limited to that bound.
        return value.type_ == varUInt64 ? value : Variant(static_cast<uint64_t>(value.Integer(type, 0, INT64_MAX)));
    case varSingle: {
        const double d = value.Float(type);
        // Infinity and NaN pass through, as float can represent both; only a finite value too
        // large for it raises.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) Overflow();
        return static_cast<float>(d);
    }
    case varDouble: return value.Float(type);
    case varCurrency: return value.AsCurrency();
    case varDate: return VarFromDateTime(value.Float(type));
    case varBoolean: return value.AsBoolean();
    case varUString:
    case varOleStr: {
        Variant v(value.AsString());
        // Both text types hold the same string and differ only in this tag.
        v.type_ = type;
        return v;
    }
    default: throw EVariantError(u"Invalid variant type");
    }
}

// Null is tested first because AsString raises for it.
String VarToStr(const Variant& v) { return VarIsNull(v) ? String() : v.AsString(); }
