#pragma once
// An edit mask as the masked edit reads it: "mask;save;blank". Each place of
// the mask is one character of the edit text, an input place or a literal:
//   0 a digit, required          9 a digit, optional
//   # a digit, "+", "-" or a space, optional
//   L a letter, required         l a letter, optional
//   A a letter or digit, required  a a letter or digit, optional
//   C any character, required    c any character, optional
//   : the time separator, / the date separator, _ a space (literals)
//   \ makes the next character a literal; any other character is itself.
// Directives take no place: > upper case and < lower case for the letters
// typed from there on, <> neither; ! anywhere fills a text given without
// literals from the right and drops the leading blanks of Text instead of
// the trailing ones.
// After the mask, ";0" keeps the literals out of Text (";1", or no field,
// keeps them in); a further ";x" makes x show an empty place ("_" without).
// For "!(999) 000-0000;1;_" the empty edit text is "(___) ___-____" and its
// Text "(   )    -    ".

#include <optional>
#include <vector>

#include "platform/rtl/String.h"

class TEditMask {
public:
    explicit TEditMask(const String& editMask = {});

    // The places, one a character of the edit text.
    int Length() const noexcept { return int(places_.size()); }
    bool IsInput(int place) const noexcept;
    char16_t Blank() const noexcept { return blank_; }

    // The first input place at or after Place; -1 when none.
    int NextInput(int place) const noexcept;
    // The last input place at or before Place; -1 when none.
    int PreviousInput(int place) const noexcept;
    // C as input place Place takes it (in its case), nothing when refused.
    std::optional<char16_t> Accept(int place, char16_t c) const;
    // The place after the first literal at or after Place when that literal
    // is C (typing it there jumps to the next field); -1 otherwise.
    int PastLiteral(int place, char16_t c) const noexcept;

    // EditText with the input places of [Start, End) blank.
    String Blanked(const String& editText, int start, int end) const;
    // The Text that an edit text stands for: its Raw characters, in the
    // mask's places with the literals when the mask keeps them.
    String TextOf(const String& editText) const;
    // The edit text that shows Text (given with or without the literals, as
    // the mask keeps them).
    String EditTextOf(const String& text) const;
    // The input places' characters of an edit text, empty ones trimmed on
    // the side the mask fills last and the others spaces.
    String Raw(const String& editText) const;
    // The edit text of Raw, the input places' characters without literals.
    String Formatted(const String& raw, char16_t blank) const;
    // The first required place left empty (blank, or a space other than in a
    // "C" place); -1 for a complete or empty text.
    int FirstIncomplete(const String& editText) const;

private:
    struct TPlace {
        char16_t mask = 0;    // the mask character of an input place, 0 for a literal
        char16_t literal = 0; // the character of a literal
        char16_t charCase = 0; // '>' upper, '<' lower, 0 as typed
    };
    // Text that carries the literals: each run of input places takes the
    // characters up to the literal that ends it, cut or padded with blanks.
    String PaddedAtLiterals(const String& text) const;
    char16_t At(const String& editText, int place) const noexcept;

    std::vector<TPlace> places_;
    char16_t blank_ = u'_';
    bool keepsLiterals_ = true;
    bool fromRight_ = false;
};
