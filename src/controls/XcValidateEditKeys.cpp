// Which characters a validate edit takes, by display format: the key rules
// and the filter that applies them to a whole text.

#include "controls/XcValidateEdit.h"
#include "platform/rtl/Format.h"
#include "support/xml/XmlCharClasses.h"

namespace {

// Letters of any script (ideographs included).
bool IsXcAlphaChar(char16_t c) { return IsXmlLetter(c); }

bool IsXcAlphaNumericChar(char16_t c) { return IsXmlLetter(c) || (xmlchars::ClassesOf(c) & xmlchars::Digit); }

bool Holds(const String& text, char16_t c) { return text.find(c) != String::npos; }

// Where a negative amount of currency format NCF puts its sign (1-based) and which sign it is.
struct TXcCurrencySign {
    char16_t Sign;
    int Pos;
};

// Positions count from the front (format 2 gives 2, format 12 gives 3) or from the end (for a
// length of 8, format 6 gives 7 and format 13 gives 6). Formats not listed have a minus in front.
TXcCurrencySign CurrencySignOf(int negCurrFormat, int length) {
    switch (negCurrFormat) {
    case 0:
    case 4:
    case 14:
    case 15: return {u'(', 1};
    case 2: return {u'-', 2};
    case 12: return {u'-', 3};
    case 3:
    case 7:
    case 10:
    case 11: return {u'-', length};
    case 6: return {u'-', length - 1};
    case 13: return {u'-', length - 2};
    default: return {u'-', 1};
    }
}

} // namespace

// A sign is taken at its one position and only once: "-" at position 1 of "5" passes, a second one
// does not. With text selected the repeat is let through, since typing replaces the selection.
bool TXcCustomValidateEdit::AcceptsSign(char16_t key, const String& before, int pos, char16_t sign, int signPos) {
    return key == sign && pos == signPos && (!Holds(before, sign) || SelLength() > 0);
}

// A separator only once; the other characters of CheckChars always. False for the rest.
bool TXcCustomValidateEdit::AcceptsDecimal(char16_t key, const String& before) {
    if (!Holds(checkChars_, key)) return false;
    return key != FormatSettings().DecimalSeparator || !Holds(before, key);
}

bool TXcCustomValidateEdit::AcceptsCurrency(char16_t& key, const String& before, int pos) {
    const TXcCurrencySign sign = CurrencySignOf(FormatSettings().NegCurrFormat, int(before.size()));
    // Brackets are kept in the raw text as a leading minus. With format 0, "(5)" filters to "-5":
    // the "(" is rewritten and the ")" refused.
    if (sign.Sign == u'(' && key == u'(' && pos == 1) key = u'-';
    if (AcceptsDecimal(key, before)) return true;
    if (AcceptsSign(key, before, pos, u'+', 1)) return true;
    const char16_t negative = sign.Sign == u'(' ? u'-' : sign.Sign;
    return key == u'-' && pos == sign.Pos && (!Holds(before, negative) || SelLength() > 0);
}

bool TXcCustomValidateEdit::AcceptsScientific(char16_t key, const String& before, int pos) {
    if (!Holds(checkChars_, key) && key != u'+' && key != u'-') return false;
    const size_t found = before.find_first_of(u"eE");
    // The 1-based position of the exponent letter, 0 when there is none: 3 in "12E5".
    const int exponent = found == String::npos ? 0 : int(found) + 1;
    const char16_t separator = FormatSettings().DecimalSeparator;
    if (key == separator) {
        if (exponent == 0) return !Holds(before, separator);
        // A separator belongs to the part before the exponent letter: in "12E5" it may go in at
        // position 2 but not at 4, and only if that part has none yet.
        return exponent >= pos && !Holds(before.substr(0, size_t(exponent - 1)), separator);
    }
    // One exponent letter, and not as the first character.
    if (key == u'E' || key == u'e') return exponent == 0 && pos > 1;
    // A sign leads the number or directly follows the exponent letter, as at position 4 after
    // "12E". Without an exponent both tests mean position 1.
    if (key == u'+' || key == u'-') return pos == 1 || pos == exponent + 1;
    return true;
}

bool TXcCustomValidateEdit::AcceptsKey(char16_t& key, const String& before, int pos) {
    // Done before the format is looked at, so the rules below, and the caller through the
    // reference, see the locale's separator.
    if (lastKey_ == VK_DECIMAL && translateKeypadDecimal_) key = FormatSettings().DecimalSeparator;
    switch (displayFormat_) {
    case dfAlphabetic: return IsXcAlphaChar(key);
    case dfAlphaNumeric: return IsXcAlphaNumericChar(key);
    case dfBinary:
    case dfCheckChars:
    case dfHex:
    case dfOctal:
    case dfYear: return Holds(checkChars_, key);
    case dfNonCheckChars: return !Holds(checkChars_, key);
    case dfNone: return true;
    case dfCustom: {
        bool valid = true;
        // Without a handler every character passes. FilterText comes here too, so the handler runs
        // once for each character of a pasted text, not just for typed keys.
        if (OnCustomValidate) OnCustomValidate(this, key, before, pos, valid);
        return valid;
    }
    case dfIdentifier: return pos == 1 ? key == u'_' || IsXcAlphaChar(key) : Holds(checkChars_, key);
    case dfInteger:
        return Holds(checkChars_, key) || AcceptsSign(key, before, pos, u'+', 1) ||
               AcceptsSign(key, before, pos, u'-', 1);
    case dfFloat:
    case dfFloatGeneral:
    case dfPercent:
    case dfDecimal:
    case dfFloatFixed:
        return AcceptsDecimal(key, before) || AcceptsSign(key, before, pos, u'+', 1) ||
               AcceptsSign(key, before, pos, u'-', 1);
    case dfCurrency: return AcceptsCurrency(key, before, pos);
    case dfScientific: return AcceptsScientific(key, before, pos);
    }
    // Every format returns inside the switch; only a value outside the enumeration gets here.
    return false;
}

// Each character is judged as if typed after those before it in Text.
String TXcCustomValidateEdit::FilterText(const String& text) {
    String kept, before;
    kept.reserve(text.size());
    before.reserve(text.size());
    for (const char16_t typed : text) {
        // A copy, as AcceptsKey may rewrite it; the rewritten character is what is kept.
        char16_t c = typed;
        if (AcceptsKey(c, before, int(before.size()) + 1)) kept += c;
        // Refused characters count towards the position as well: in dfInteger "x-5" becomes "5",
        // because the minus stands at position 2. A repeated separator is dropped the same way,
        // "1.2.3" giving "1.23" where "." is the separator.
        before += typed;
    }
    return kept;
}
