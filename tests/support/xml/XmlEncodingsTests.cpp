/*
 * Checks that encoding names map to code pages and that text survives conversion in each of them,
 * first with the conversion functions alone and then through whole documents. A table pairs each
 * name with sample text and its exact bytes, and the document tests save or assemble XML around
 * those bytes, load it and compare content and attribute. Later tests cover sequences cut by read
 * chunks, escape sequences, error positions, aliases and names that are refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/xml/XmlEncodings.h"
#include "support/xml/XmlErrors.h"
#include "XmlTestUtil.h"

namespace {

// The bytes are spelled out rather than produced by the encoder, so an encoder and a decoder that
// share a mistake still fail.
struct TEncodingSample {
    const char16_t* name;
    std::u16string text;
    // Counted by length, not by a terminator: the utf-16 sample holds zero bytes.
    std::string bytes;
};

// Text typical for each name an xml declaration may use, with its bytes in that encoding.
const TEncodingSample kSamples[] = {
    {u"shift-jis", u"日本語ｱ", Bytes({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, 0xB1})},
    {u"utf-16", u"Aé中😀", Bytes({0x41, 0x00, 0xE9, 0x00, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE})},
    {u"windows-1250", u"Łódź", Bytes({0xA3, 0xF3, 0x64, 0x9F})},
    {u"windows-1251", u"Привет", Bytes({0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2})},
    {u"windows-1252", u"€ café", Bytes({0x80, 0x20, 0x63, 0x61, 0x66, 0xE9})},
    {u"windows-1253", u"Ελλάδα", Bytes({0xC5, 0xEB, 0xEB, 0xDC, 0xE4, 0xE1})},
    {u"windows-1254", u"İzmir ğş", Bytes({0xDD, 0x7A, 0x6D, 0x69, 0x72, 0x20, 0xF0, 0xFE})},
    {u"windows-1255", u"שלום", Bytes({0xF9, 0xEC, 0xE5, 0xED})},
    {u"windows-1256", u"سلام", Bytes({0xD3, 0xE1, 0xC7, 0xE3})},
    {u"windows-1257", u"Rīga ž", Bytes({0x52, 0xEE, 0x67, 0x61, 0x20, 0xFE})},
    {u"windows-1258", u"Việt đơ", Bytes({0x56, 0x69, 0xEA, 0xF2, 0x74, 0x20, 0xF0, 0xF5})},
    {u"iso-8859-1", u"Ñandú", Bytes({0xD1, 0x61, 0x6E, 0x64, 0xFA})},
    {u"iso-8859-2", u"Łódź", Bytes({0xA3, 0xF3, 0x64, 0xBC})},
    {u"iso-8859-3", u"Ħaġar ż", Bytes({0xA1, 0x61, 0xF5, 0x61, 0x72, 0x20, 0xBF})},
    {u"iso-8859-4", u"ķēŗā", Bytes({0xF3, 0xBA, 0xB3, 0xE0})},
    {u"iso-8859-5", u"Привет", Bytes({0xBF, 0xE0, 0xD8, 0xD2, 0xD5, 0xE2})},
    {u"iso-8859-6", u"سلام", Bytes({0xD3, 0xE4, 0xC7, 0xE5})},
    {u"iso-8859-7", u"Ελλάδα", Bytes({0xC5, 0xEB, 0xEB, 0xDC, 0xE4, 0xE1})},
    {u"iso-8859-8", u"שלום", Bytes({0xF9, 0xEC, 0xE5, 0xED})},
    {u"iso-8859-9", u"İzmir ğş", Bytes({0xDD, 0x7A, 0x6D, 0x69, 0x72, 0x20, 0xF0, 0xFE})},
    {u"iso-2022-jp", u"日本", Bytes({0x1B, 0x24, 0x42, 0x46, 0x7C, 0x4B, 0x5C, 0x1B, 0x28, 0x42})},
    {u"euc-jp", u"日本ｱ丂", Bytes({0xC6, 0xFC, 0xCB, 0xDC, 0x8E, 0xB1, 0x8F, 0xB0, 0xA1})},
    {u"utf-8", u"中😀", Bytes({0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x80})},
};

// The name must be in the table, because the result of the search is dereferenced without a check.
// Wrapping the entry's name in a view compares characters; two bare pointers would compare
// addresses.
const TEncodingSample& SampleOf(const char16_t* name) {
    return *std::find_if(std::begin(kSamples), std::end(kSamples),
                         [&](const TEncodingSample& s) { return std::u16string_view(s.name) == name; });
}

// Puts the same text in an attribute and in the content, so one save and load covers both places.
// The declaration is appended before the root because nodes are written in order, and its encoding
// name decides the bytes that Saved produces.
TIntfPtr<IXMLDocument> DocumentDeclaring(const char16_t* name, const String& text) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    doc->AppendChild(doc->CreateProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"" + String(name) + u"\""));
    TIntfPtr<IXMLElement> root = doc->CreateElement(u"r");
    doc->AppendChild(root);
    root->SetAttribute(u"a", text);
    root->SetTextContent(text);
    return doc;
}

}  // namespace

TEST(XmlEncodings, EveryDeclarableNameConvertsBothWays) {
    for (const TEncodingSample& sample : kSamples) {
        SCOPED_TRACE(String(sample.name).ToUtf8());
        const int codePage = CodePageOfName(sample.name);
        // 0 is the answer for an unknown name, so converting with it would prove nothing.
        ASSERT_NE(codePage, 0);
        EXPECT_EQ(EncodeCodePage(sample.text, codePage), sample.bytes);
        EXPECT_EQ(DecodeCodePage(sample.bytes, codePage).Std(), sample.text);
    }
}

TEST(XmlEncodings, DocumentIsWrittenAndReadInEveryDeclaredByteEncoding) {
    for (const TEncodingSample& sample : kSamples) {
        // The expected output below joins single-byte markup with the sample's bytes. In UTF-16
        // the markup itself takes two bytes a character, so that comparison cannot hold.
        if (CodePageOfName(sample.name) == CP_UTF16) continue;
        SCOPED_TRACE(String(sample.name).ToUtf8());
        TIntfPtr<IXMLDocument> doc = DocumentDeclaring(sample.name, sample.text);
        const std::string saved = Saved(*doc, xofNone);
        // This works for iso-2022-jp too, since its sample ends with the escape 1B 28 42 back to
        // ASCII, which lets the quote or tag that follows read as plain markup.
        EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"" + String(sample.name).ToUtf8() + "\"?><r a=\"" +
                             sample.bytes + "\">" + sample.bytes + "</r>");
        TIntfPtr<IXMLDocument> loaded = Parsed(saved);
        ASSERT_NE(loaded->DocumentElement(), nullptr) << loaded->LoadError().Reason.ToUtf8();
        EXPECT_EQ(loaded->DocumentElement()->TextContent().Std(), sample.text);
        EXPECT_EQ(loaded->DocumentElement()->GetAttribute(u"a").Std(), sample.text);
    }
}

// The reader takes the input in chunks; over a long text some character's bytes are
// split between two chunks whatever the chunk size, and for one of the paddings
// the split falls inside a multibyte sequence.
TEST(XmlEncodings, MultibyteCharactersSplitBetweenReadChunksComeBackWhole) {
    for (const char16_t* name : {u"shift-jis", u"euc-jp", u"iso-2022-jp"}) {
        String text;
        // An x after every third repetition keeps the byte pattern from being strictly regular. In
        // shift-jis a sample takes 7 bytes, so the text comes to 1500 * 7 + 500 = 11000 bytes.
        for (int i = 0; i < 1500; ++i) text += SampleOf(name).text + (i % 3 ? u"" : u"x");
        for (int padding = 0; padding < 3; ++padding) {
            SCOPED_TRACE(String(name).ToUtf8() + " padding " + std::to_string(padding));
            // The padding goes into the attribute and the content alike. Each step therefore moves
            // the attribute's characters by one byte and those of the content, which comes after
            // it, by two.
            const String padded = String(static_cast<size_t>(padding), u'p') + text;
            const std::string saved = Saved(*DocumentDeclaring(name, padded), xofNone);
            TIntfPtr<IXMLDocument> loaded = Parsed(saved);
            ASSERT_NE(loaded->DocumentElement(), nullptr) << loaded->LoadError().Reason.ToUtf8();
            EXPECT_EQ(loaded->DocumentElement()->TextContent(), padded);
            EXPECT_EQ(loaded->DocumentElement()->GetAttribute(u"a"), padded);
        }
    }
}

// The two-byte characters consist of bytes that are also printable ASCII, such as 4B 5C for the
// second one, where 5C is a backslash. Only the escape read last tells how to take them, so a
// missed escape turns text into stray letters or the reverse.
TEST(XmlEncodings, Iso2022JpFollowsEveryEscapeSequence) {
    // JIS X 0208-1983, ASCII, JIS C 6226-1978, JIS X 0201 Roman, and back to ASCII.
    const std::string jis = "\x1B$BF|K\\\x1B(Bab\x1B$@8l\x1B(Jc\x1B(B";
    TIntfPtr<IXMLDocument> doc =
        Parsed("<?xml version=\"1.0\" encoding=\"iso-2022-jp\"?><r a=\"" + jis + "\">" + jis + "</r>");
    ASSERT_NE(doc->DocumentElement(), nullptr) << doc->LoadError().Reason.ToUtf8();
    EXPECT_EQ(doc->DocumentElement()->TextContent(), u"日本ab語c");
    EXPECT_EQ(doc->DocumentElement()->GetAttribute(u"a"), u"日本ab語c");
}

// The line, column and line text count decoded characters, while the file position counts bytes.
// The last line has 9 characters but takes 11 bytes in shift-jis, so a column of 11 would mean
// that bytes were counted.
TEST(XmlEncodings, ErrorAfterMultibyteTextReportsCharactersNotBytes) {
    // The head stops right after the end tag that does not match, which makes its size the
    // expected file position; the closing r tag added below lies beyond the error.
    const std::string head =
        EncodeCodePage(u"<?xml version=\"1.0\" encoding=\"shift-jis\"?>\n<r a=\"日本\">語ｱ\n<b>日本</c>", 932);
    TIntfPtr<IXMLDocument> doc = Parsed(head + "</r>");
    const TXMLParseError& e = doc->LoadError();
    EXPECT_EQ(e.Code, xeEndTagMismatch);
    EXPECT_EQ(e.Line, 3);
    EXPECT_EQ(e.Column, 9);
    EXPECT_EQ(e.LineText, u"<b>日本</c>");
    EXPECT_EQ(e.FilePosition, static_cast<int64_t>(head.size()));
}

// Declarations name encodings by any of their names, in any case; each reads
// the bytes of the encoding it stands for.
TEST(XmlEncodings, AliasesReadAsTheEncodingTheyName) {
    const struct {
        const char* name;
        int codePage;
        std::u16string text;
    } aliases[] = {
        {"US-ASCII", 20127, u"plain"},    {"ascii", 20127, u"plain"},        {"ANSI_X3.4-1968", 20127, u"plain"},
        {"utf8", 65001, u"中😀"},          {"UTF8", 65001, u"中😀"},           {"Utf-8", 65001, u"中😀"},
        {"latin1", 28591, u"Ñandú"},      {"L1", 28591, u"Ñandú"},           {"ISO_8859-1", 28591, u"Ñandú"},
        {"ISO-8859-1", 28591, u"Ñandú"},  {"Latin2", 28592, u"Łódź"},        {"cp1251", 1251, u"Привет"},
        {"Shift_JIS", 932, u"日本語ｱ"},    {"EUC-CN", 936, u"转换"},           {"csGB18030", 54936, u"转换😀"},
        {"Big-5", 950, u"轉換"},           {"ujis", 51932, u"日本ｱ"},          {"csISO2022JP", 50220, u"日本"},
    };
    for (const auto& alias : aliases) {
        SCOPED_TRACE(alias.name);
        // Case, hyphens and underscores vary among the aliases, yet each must give the same code
        // page as the other names of its encoding.
        EXPECT_EQ(CodePageOfName(String::FromUtf8(alias.name)), alias.codePage);
        const TIntfPtr<IXMLDocument> doc = Parsed(std::string("<?xml version=\"1.0\" encoding=\"") + alias.name +
                                                  "\"?><r>" + EncodeCodePage(alias.text, alias.codePage) + "</r>");
        ASSERT_NE(doc->DocumentElement(), nullptr) << doc->LoadError().Reason.ToUtf8();
        EXPECT_EQ(doc->DocumentElement()->TextContent().Std(), alias.text);
    }
    // E9 lies above 7F, the last US-ASCII value, so the load fails instead of guessing another
    // encoding. The message gives the name us-ascii although the declaration says ASCII.
    const TIntfPtr<IXMLDocument> doc = Parsed("<?xml version=\"1.0\" encoding=\"ASCII\"?><r>caf\xE9</r>");
    EXPECT_EQ(doc->LoadError().Reason, u"The input holds bytes that are not valid in the encoding us-ascii.");
}

TEST(XmlEncodings, NameOutsideTheTableFailsTheLoad) {
    // Neither part of a name nor several names are one, nor no name.
    EXPECT_EQ(CodePageOfName(String()), 0);
    // Here koi8-r is a complete name that has no entry, latin and utf are beginnings of known
    // names, and the last two show that neither a blank between names nor one at the end is
    // skipped.
    for (const std::string name : {"koi8-r", "latin", "utf", "utf-8 latin1", "US-ASCII "}) {
        SCOPED_TRACE(name);
        TIntfPtr<IXMLDocument> doc = Parsed("<?xml version=\"1.0\" encoding=\"" + name + "\"?><r>a</r>");
        EXPECT_EQ(doc->DocumentElement(), nullptr);
        EXPECT_EQ(doc->LoadError().Code, 47);
        EXPECT_EQ(doc->LoadError().Reason, u"The encoding \"" + String::FromUtf8(name) + u"\" is not supported.");
    }
}
