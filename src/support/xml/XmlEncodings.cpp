/*
 * Maps encoding names to code pages and entity names to characters by searching constant tables
 * from the top. The data of a declaration passes through DeclaredEncoding, which cuts out the
 * quoted name, and then CodePageOfName, which lowers its case and compares it with whole words of
 * each row. NameOfCodePage goes the opposite way, from number to the row's first name. Nothing
 * here changes after start-up, so the functions can be called in any order.
 */
#include "support/xml/XmlEncodings.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/rtl/Format.h"

namespace {

// Each encoding the reader has, with every name a declaration may give it in
// lower case: the IANA name and aliases, then labels common in files. The
// first is the one messages use.
struct TEncodingNames {
    // Must not be 0 in a row, since CodePageOfName returns 0 for an unknown name.
    int codePage;
    std::u16string_view names;  // separated by single spaces
};

// The first matching row wins, so a name repeated in a later row would never be reached there.
// Names must be in lower case because only the searched name is converted.
constexpr TEncodingNames kEncodings[] = {
    {932, u"shift-jis shift_jis sjis ms_kanji csshiftjis windows-31j cswindows31j cp932 x-sjis"},
    {1200, u"utf-16 csutf16"},
    {1250, u"windows-1250 cswindows1250 cp1250 x-cp1250"},
    {1251, u"windows-1251 cswindows1251 cp1251 x-cp1251"},
    {1252, u"windows-1252 cswindows1252 cp1252 x-cp1252"},
    {1253, u"windows-1253 cswindows1253 cp1253 x-cp1253"},
    {1254, u"windows-1254 cswindows1254 cp1254 x-cp1254"},
    {1255, u"windows-1255 cswindows1255 cp1255 x-cp1255"},
    {1256, u"windows-1256 cswindows1256 cp1256 x-cp1256"},
    {1257, u"windows-1257 cswindows1257 cp1257 x-cp1257"},
    {1258, u"windows-1258 cswindows1258 cp1258 x-cp1258"},
    {28591, u"iso-8859-1 iso_8859-1:1987 iso_8859-1 iso-ir-100 latin1 l1 ibm819 cp819 csisolatin1 iso8859-1"},
    {28592, u"iso-8859-2 iso_8859-2:1987 iso_8859-2 iso-ir-101 latin2 l2 csisolatin2 iso8859-2"},
    {28593, u"iso-8859-3 iso_8859-3:1988 iso_8859-3 iso-ir-109 latin3 l3 csisolatin3 iso8859-3"},
    {28594, u"iso-8859-4 iso_8859-4:1988 iso_8859-4 iso-ir-110 latin4 l4 csisolatin4 iso8859-4"},
    {28595, u"iso-8859-5 iso_8859-5:1988 iso_8859-5 iso-ir-144 cyrillic csisolatincyrillic iso8859-5"},
    {28596,
     u"iso-8859-6 iso_8859-6:1987 iso_8859-6 iso-ir-127 ecma-114 asmo-708 arabic csisolatinarabic iso8859-6"},
    {28597, u"iso-8859-7 iso_8859-7:1987 iso_8859-7 iso-ir-126 elot_928 ecma-118 greek greek8 csisolatingreek "
            u"iso8859-7"},
    {28598, u"iso-8859-8 iso_8859-8:1988 iso_8859-8 iso-ir-138 hebrew csisolatinhebrew iso8859-8"},
    {28599, u"iso-8859-9 iso_8859-9:1989 iso_8859-9 iso-ir-148 latin5 l5 csisolatin5 iso8859-9"},
    {50220, u"iso-2022-jp csiso2022jp"},
    {51932, u"euc-jp extended_unix_code_packed_format_for_japanese cseucpkdfmtjapanese eucjp x-euc-jp ujis"},
    {65001, u"utf-8 csutf8 utf8"},
    // Text declared ASCII holds no byte above 127; one there fails the load.
    {20127, u"us-ascii iso-ir-6 ansi_x3.4-1968 ansi_x3.4-1986 iso_646.irv:1991 iso646-us us ibm367 cp367 csascii "
            u"ascii"},
    // Files labelled GB2312 by Chinese systems hold code page 936, its superset.
    {936, u"gbk cp936 ms936 windows-936 csgbk x-gbk gb2312 csgb2312 gb_2312 gb_2312-80 euc-cn x-euc-cn"},
    {54936, u"gb18030 csgb18030"},
    {950, u"big5 csbig5 big-5 cn-big5 x-x-big5 cp950"},
};

// True when Name is one of the words of Names.
bool HasName(std::u16string_view names, std::u16string_view name) {
    // Compares whole words, so latin1 is not found inside csisolatin1. In "gb18030 csgb18030" the
    // first word spans 0 to 7 and the second 8 to 17; begin then becomes 18, past the length, and
    // the loop ends.
    for (size_t begin = 0; begin < names.size();) {
        // The last word has no space after it; the minimum turns npos into the length of the list.
        const size_t end = std::min(names.find(u' ', begin), names.size());
        if (names.substr(begin, end - begin) == name) return true;
        begin = end + 1;
    }
    return false;
}

// The order is the data: entry i stands for character 160 + i, so entries cannot be sorted or left
// out. Names differ by case, as Eacute at index 41 is 201 and eacute at index 73 is 233.
constexpr const char16_t* kLatin1Entities[] = {
    u"nbsp",   u"iexcl",  u"cent",   u"pound",  u"curren", u"yen",    u"brvbar", u"sect",   u"uml",    u"copy",
    u"ordf",   u"laquo",  u"not",    u"shy",    u"reg",    u"macr",   u"deg",    u"plusmn", u"sup2",   u"sup3",
    u"acute",  u"micro",  u"para",   u"middot", u"cedil",  u"sup1",   u"ordm",   u"raquo",  u"frac14", u"frac12",
    u"frac34", u"iquest", u"Agrave", u"Aacute", u"Acirc",  u"Atilde", u"Auml",   u"Aring",  u"AElig",  u"Ccedil",
    u"Egrave", u"Eacute", u"Ecirc",  u"Euml",   u"Igrave", u"Iacute", u"Icirc",  u"Iuml",   u"ETH",    u"Ntilde",
    u"Ograve", u"Oacute", u"Ocirc",  u"Otilde", u"Ouml",   u"times",  u"Oslash", u"Ugrave", u"Uacute", u"Ucirc",
    u"Uuml",   u"Yacute", u"THORN",  u"szlig",  u"agrave", u"aacute", u"acirc",  u"atilde", u"auml",   u"aring",
    u"aelig",  u"ccedil", u"egrave", u"eacute", u"ecirc",  u"euml",   u"igrave", u"iacute", u"icirc",  u"iuml",
    u"eth",    u"ntilde", u"ograve", u"oacute", u"ocirc",  u"otilde", u"ouml",   u"divide", u"oslash", u"ugrave",
    u"uacute", u"ucirc",  u"uuml",   u"yacute", u"thorn",  u"yuml",
};
// Catches an entry lost or added, which would shift every character after it; it cannot notice two
// entries swapped.
static_assert(std::size(kLatin1Entities) == 96);

}  // namespace

int CodePageOfName(const String& name) {
    const String lower = LowerCase(name);
    for (const TEncodingNames& row : kEncodings)
        if (HasName(row.names, lower.Std())) return row.codePage;
    return 0;
}

String NameOfCodePage(int codePage) {
    // A row's first name ends at its first space, so 65001 gives utf-8. A number not in the table,
    // such as 437, falls through to "code page 437".
    for (const TEncodingNames& row : kEncodings)
        if (row.codePage == codePage) return String(row.names.substr(0, row.names.find(u' ')));
    return Format(u"code page %d", {codePage});
}

// In version="1.0" encoding="utf-8" the match is at 14, the opening quote at 23 and the closing
// one at 29, so five characters from 24 are returned. A missing quote on either side gives an
// empty string.
String DeclaredEncoding(const String& data) {
    const size_t at = data.find(u"encoding=");
    if (at == String::npos) return String();
    // 9 is the length of "encoding=".
    const size_t quotePos = at + 9;
    if (quotePos >= data.size() || (data[quotePos] != u'"' && data[quotePos] != u'\'')) return String();
    // The search is for the same kind of quote that opened the name.
    const size_t close = data.find(data[quotePos], quotePos + 1);
    if (close == String::npos) return String();
    return data.substr(quotePos + 1, close - quotePos - 1);
}

int DeclaredCodePage(const String& data) {
    const String name = DeclaredEncoding(data);
    return name.empty() ? 0 : CodePageOfName(name);
}

// The five predefined names are tried before the table. No known name yields character 0, which
// leaves it free to mean unknown.
char16_t CharOfEntity(const String& name) {
    if (name == u"quot") return u'"';
    if (name == u"amp") return u'&';
    if (name == u"apos") return u'\'';
    if (name == u"lt") return u'<';
    if (name == u"gt") return u'>';
    // Position gives the character: nbsp at 0 is 160 and yuml at 95 is 255.
    for (size_t i = 0; i < std::size(kLatin1Entities); ++i)
        if (name == kLatin1Entities[i]) return static_cast<char16_t>(160 + i);
    return 0;
}
