/*
 * Drives the XML parser with small inputs and checks the tree it builds or the error it records.
 * Byte input goes through the Parsed helper, which exercises the detection of the encoding, while
 * LoadText passes text that is already decoded. A load that fails normally returns false and fills
 * LoadError with code, reason, line and column. Many tests load again into the same document,
 * which replaces both its tree and its error.
 */
#include <gtest/gtest.h>

#include "XmlTestUtil.h"

namespace {

// Takes units that are already UTF-16, so a surrogate pair is simply written as two units. 4E2D
// becomes 2D 4E in little endian and 4E 2D in big endian, and the mark follows the same order.
std::string Utf16(const std::u16string& s, bool bigEndian, bool mark) {
    std::string out = mark ? (bigEndian ? Bytes({0xFE, 0xFF}) : Bytes({0xFF, 0xFE})) : std::string();
    for (char16_t c : s) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// Writes a mark in every case. The little endian one, FF FE 00 00, begins with the UTF-16 mark FF
// FE, so a reader has to tell the two apart by the bytes after it. The shifts run 24, 16, 8, 0 for
// big endian and 0, 8, 16, 24 for little endian.
std::string Utf32(const std::u32string& s, bool bigEndian) {
    std::string out = bigEndian ? Bytes({0, 0, 0xFE, 0xFF}) : Bytes({0xFF, 0xFE, 0, 0});
    for (char32_t c : s)
        for (int k = 0; k < 4; ++k) out += static_cast<char>((c >> (8 * (bigEndian ? 3 - k : k))) & 0xFF);
    return out;
}

TEST(XmlParser, ReadsEveryEncodingWithAndWithoutMark) {
    // The same document twice: the emoji is a surrogate pair in the 16-bit literal and one unit in
    // the 32-bit literal, and both must load as the pair.
    const std::u16string text16 = u"<r a=\"\u00E9\">\u4E2D\U0001F600</r>";
    const std::u32string text32 = U"<r a=\"\u00E9\">\u4E2D\U0001F600</r>";
    const std::string utf8 = String(text16).ToUtf8();
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"utf-8", utf8},
        {"utf-8 mark", Bytes({0xEF, 0xBB, 0xBF}) + utf8},
        {"utf-16le mark", Utf16(text16, false, true)},
        {"utf-16be mark", Utf16(text16, true, true)},
        {"utf-32le mark", Utf32(text32, false)},
        {"utf-32be mark", Utf32(text32, true)},
    };
    for (const auto& c : cases) {
        TIntfPtr<IXMLDocument> doc = Parsed(c.bytes);
        // Checked with ASSERT because a failed load leaves no document element for the next lines
        // to use.
        ASSERT_EQ(doc->LoadError().Reason, u"") << c.name;
        EXPECT_EQ(doc->DocumentElement()->TextContent(), u"\u4E2D\U0001F600") << c.name;
        EXPECT_EQ(doc->DocumentElement()->GetAttribute(u"a"), u"\u00E9") << c.name;
    }
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    ASSERT_TRUE(doc->LoadText(String(text16)));
    EXPECT_EQ(doc->DocumentElement()->TextContent(), u"\u4E2D\U0001F600");
}

TEST(XmlParser, EncodingDeclarationSwitchesOnlyByteEncodings) {
    // UTF-8 with mark, declared windows-1252: bytes after the declaration are code page 1252.
    TIntfPtr<IXMLDocument> doc =
        Parsed(Bytes({0xEF, 0xBB, 0xBF}) + "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + "<r>" +
               Bytes({0xE9}) + "</r>");
    // A lone E9 is not valid UTF-8, so reading it as U+00E9 proves that the declaration took over
    // from the mark.
    EXPECT_EQ(doc->DocumentElement()->TextContent(), u"\u00E9");
    // UTF-16 text keeps its decoding whatever it declares.
    ASSERT_TRUE(doc->LoadText(u"<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\u4E2D</r>"));
    EXPECT_EQ(doc->DocumentElement()->TextContent(), u"\u4E2D");
    doc = Parsed(Utf16(u"<?xml version=\"1.0\" encoding=\"utf-8\"?><r>\u4E2D</r>", true, true));
    EXPECT_EQ(doc->DocumentElement()->TextContent(), u"\u4E2D");
}

// Settings written on Chinese systems declare their encoding; what reads in
// none of the known encodings is an error, not text of replacement characters.
TEST(XmlParser, ChineseEncodingsReadAndBytesOfNoKnownEncodingFail) {
    const String folder = u"/home/\u4F7F\u7528\u8005/\u8F49\u63DB\u6A94\u6848 \U0001F600";
    const auto declared = [](const std::string& name, const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"" + name + "\"?>\r\n<r>" + body + "</r>";
    };
    // Writing out std::pair for the first entry gives the list its element type, which the other
    // braced entries rely on. The 3 units cut from the folder below are the blank and the emoji's
    // surrogate pair.
    for (const auto& [name, codePage] : {std::pair{"GBK", 936}, {"GB2312", 936}, {"gb18030", 54936}, {"Big5", 950}}) {
        // Only GB18030 holds the emoji.
        const String text = codePage == 54936 ? folder : folder.substr(0, folder.size() - 3);
        const TIntfPtr<IXMLDocument> doc = Parsed(declared(name, EncodeCodePage(text, codePage)));
        ASSERT_EQ(doc->LoadError().Reason, u"") << name;
        EXPECT_EQ(doc->DocumentElement()->TextContent(), text) << name;
    }
    // In the first case the byte after 81 is the "<" of the end tag, 3C, which is too low for a
    // trail byte. The second and third cases hold sound GBK text read under the wrong encoding,
    // declared or assumed.
    const struct {
        const char* what;
        std::string bytes;
        int code;
        const char16_t* reason;
    } failures[] = {
        {"a lead byte without its trail", declared("gbk", "a\x81"), 48,
         u"The input holds bytes that are not valid in the encoding gbk."},
        {"gbk bytes read as big5", declared("big5", EncodeCodePage(u"\u8F49\u63DB", 936)), 48,
         u"The input holds bytes that are not valid in the encoding big5."},
        {"gbk bytes without a declaration", "<r>" + EncodeCodePage(folder, 936) + "</r>", 48,
         u"The input holds bytes that are not valid in the encoding utf-8."},
    };
    for (const auto& f : failures) {
        const TIntfPtr<IXMLDocument> doc = Parsed(f.bytes);
        EXPECT_EQ(doc->LoadError().Code, f.code) << f.what;
        EXPECT_EQ(doc->LoadError().Reason, f.reason) << f.what;
    }
    // Text already decoded reads whatever encoding it declares.
    const TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    // An unknown name fails a load from bytes, but here nothing is left to decode, so the name is
    // not looked up to any effect.
    EXPECT_TRUE(doc->LoadText(u"<?xml version=\"1.0\" encoding=\"x-unknown\"?><r>\u4E2D</r>"));
}

TEST(XmlParser, ReferencesAndSpecialSections) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    ASSERT_TRUE(doc->LoadText(u"<a>x &amp; &#65; &#x42; &eacute; &#128512;</a>"));
    // The name eacute resolves without any document type declaring it, and 128512 is 1F600, which
    // is beyond the BMP and so becomes two units.
    EXPECT_EQ(doc->DocumentElement()->TextContent(), u"x & A B \u00E9 \U0001F600");
    ASSERT_TRUE(doc->LoadText(u"<r><!-- a -- b --><![CDATA[x]]y]]]><!DOCTYPE r [<!ENTITY e \">\">]></r>"));
    const TIntfPtr<IXMLNodeList>& kids = doc->DocumentElement()->ChildNodes();
    ASSERT_EQ(kids->Length(), 3);
    // The value ends at the first double hyphen, and the rest up to the end of the comment is
    // dropped.
    EXPECT_EQ(kids->Item(0)->NodeValue(), u" a ");
    // Only "]]>" ends the section: the pair before y is content, and of the three brackets at the
    // end the first is content too.
    EXPECT_EQ(kids->Item(1)->NodeValue(), u"x]]y]");
    EXPECT_EQ(kids->Item(2)->NodeValue(), u"r [<!ENTITY e \">\">]");
    ASSERT_TRUE(doc->LoadText(u"<a x='1' x='2'/>"));
    // A repeated attribute is not an error. Both are stored, and a lookup by name finds the first.
    EXPECT_EQ(doc->DocumentElement()->Attributes()->Length(), 2);
    EXPECT_EQ(doc->DocumentElement()->GetAttribute(u"x"), u"1");
}

// Line ends in the input read as LF; a CR, TAB or LF given by a reference is
// the character itself. Attribute values keep what they hold as read, as files
// of earlier versions wrote them. A reference to a stand-in of plane 16's
// private use gives the unit it stands for; the literal character is itself.
TEST(XmlParser, LineEndsReadAsLfAndReferencedCharactersStay) {
    const struct {
        const char16_t* text;
        String content, attribute;
    } cases[] = {
        {u"<a>1\r\n2\r3\n4</a>", u"1\n2\n3\n4", u""},
        {u"<a>1&#13;&#10;2&#13;3&#xD;\r\n4\r</a>", u"1\r\n2\r3\r\n4\n", u""},
        {u"<a x='1&#9;2&#10;3&#13;4'/>", u"", u"1\t2\n3\r4"},
        {u"<a x='1\r\n2\t3'/>", u"", u"1\r\n2\t3"},
        {u"<a x='&#x10FEE9;&#x10FE01;'>&#x10FEE9;&#x10FE1F;&#x10FE80;</a>", u"\xDCE9\x1F\xDC80", u"\xDCE9\x01"},
        {u"<a x='\U0010FEE9'>&#x10FE00;&#x10FE09;&#x10FE41;\U0010FEE9</a>",
         u"\U0010FE00\U0010FE09\U0010FE41\U0010FEE9", u"\U0010FEE9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.text).ToUtf8());
        const TIntfPtr<IXMLDocument> doc = NewXMLDocument();
        doc->SetKeepWhitespace(true);
        ASSERT_TRUE(doc->LoadText(c.text));
        EXPECT_EQ(doc->DocumentElement()->TextContent(), c.content);
        EXPECT_EQ(doc->DocumentElement()->GetAttribute(u"x"), c.attribute);
    }
}

// Each subset puts a quote, bracket or ">" where a plain search for the end would go wrong. The
// apostrophe in "it's" would open a literal that swallows the rest, and the "]>" inside the entity
// value would end the document type early.
TEST(XmlParser, InternalSubsetMarkupEndsNothing) {
    const struct {
        const char16_t* text;
        const char16_t* docType;
    } cases[] = {
        {u"<!DOCTYPE a [ <!-- it's --> ]><a/>", u"a [ <!-- it's --> ]"},
        {u"<!DOCTYPE a [ <!-- ] > \" --> ]><a/>", u"a [ <!-- ] > \" --> ]"},
        {u"<!DOCTYPE a [ <?pi it's ] > ?> ]><a/>", u"a [ <?pi it's ] > ?> ]"},
        {u"<!DOCTYPE a [ <!ENTITY e \"]>'\"> <!ENTITY f '\"[>'> ]><a/>",
         u"a [ <!ENTITY e \"]>'\"> <!ENTITY f '\"[>'> ]"},
        {u"<!DOCTYPE a SYSTEM \"it's.dtd\"><a/>", u"a SYSTEM \"it's.dtd\""},
        {u"<!DOCTYPE a [<!---->]><a/>", u"a [<!---->]"},
    };
    for (const auto& c : cases) {
        TIntfPtr<IXMLDocument> doc = NewXMLDocument();
        ASSERT_TRUE(doc->LoadText(c.text)) << String(c.text);
        ASSERT_NE(doc->DocType(), nullptr) << String(c.text);
        EXPECT_EQ(doc->DocType()->NodeValue(), c.docType);
        // Finding the element shows that parsing went on right after the document type and not
        // somewhere inside it.
        ASSERT_NE(doc->DocumentElement(), nullptr) << String(c.text);
        EXPECT_EQ(doc->DocumentElement()->NodeName(), u"a");
    }
}

TEST(XmlParser, InputEndingInsideADocumentTypeIsAnError) {
    // The inputs stop in different states: after the name, inside the subset, in a comment or
    // instruction, in an open literal whose ">" does not count, and after the closing bracket. All
    // of them give the same error.
    for (const char16_t* text : {u"<!DOCTYPE a", u"<!DOCTYPE a [ <!ENTITY e \"x\">", u"<!DOCTYPE a [ <!-- it's",
                                 u"<!DOCTYPE a [ <!-- x -->", u"<!DOCTYPE a [ <?pi x ?", u"<!DOCTYPE a SYSTEM 'x>",
                                 u"<!DOCTYPE a [ <!-- x --> ]"}) {
        TIntfPtr<IXMLDocument> doc = NewXMLDocument();
        EXPECT_FALSE(doc->LoadText(text)) << String(text);
        EXPECT_EQ(doc->LoadError().Code, xeExpectingGreaterThan) << String(text);
        EXPECT_EQ(doc->LoadError().Reason, u"The character \">\" was expected.") << String(text);
    }
}

TEST(XmlParser, WhitespaceBetweenElements) {
    const std::string text = "<r>\n  <a/>\n</r>";
    // The three children are the white space before a, the element a and the line end after it;
    // without white space kept only a remains.
    EXPECT_EQ(Parsed(text, true)->DocumentElement()->ChildNodes()->Length(), 3);
    EXPECT_EQ(Parsed(text, true)->DocumentElement()->FirstChild()->NodeValue(), u"\n  ");
    EXPECT_EQ(Parsed(text, false)->DocumentElement()->ChildNodes()->Length(), 1);
    // White space alone loads: one empty text node and no element.
    TIntfPtr<IXMLDocument> blank = NewXMLDocument();
    EXPECT_TRUE(blank->LoadText(u"  \n "));
    EXPECT_EQ(blank->ChildNodes()->Length(), 1);
    EXPECT_EQ(blank->DocumentElement(), nullptr);
}

TEST(XmlParser, MalformedInputReportsRowLineAndColumn) {
    const struct {
        const char16_t* text;
        int code;
        const char16_t* reason;
        int line;
        // Counts characters from 1 and gives the one at which the parser stopped, or 0 when there
        // was nothing to read. For 1114112, which is 110000 hex and one past the last code point,
        // that is column 12, the final digit: the value is refused before the semicolon is
        // reached.
        int column;
    } cases[] = {
        {u"", 46, u"XML document must have a top level element.", 1, 0},
        {u"<a><b></a>", 67, u"End tag a does not match the start tag b.", 1, 10},
        {u"<a><b>", 41, u"The following tags were not closed: a, b.", 1, 6},
        {u"<a></a >", 67, u"End tag a  does not match the start tag a.", 1, 8},
        {u"<a>&Amp;</a>", 92, u"Reference to undefined entity Amp.", 1, 8},
        {u"<a>&#X41;</a>", 19, u"An invalid character was found inside an entity reference.", 1, 6},
        {u"<a>&#1x;</a>", 34, u"Invalid character for decimal digit.", 1, 7},
        {u"<a>&#1;</a>", 36, u"Invalid Unicode character value for this platform.", 1, 7},
        {u"<a>&#x1;</a>", 36, u"Invalid Unicode character value for this platform.", 1, 8},
        {u"<a>&#1114112;</a>", 36, u"Invalid Unicode character value for this platform.", 1, 12},
        {u"<a>&# 1;</a>", 24, u"Whitespace is not allowed at this location.", 1, 6},
        {u"<a>&am p;</a>", 18, u"A semi colon character was expected.", 1, 7},
        {u"<1/>", 9, u"A name started with an invalid character.", 1, 2},
        {u"<a%/>", 10, u"A name contained an invalid character.", 1, 3},
        {u"<a x/>", 10, u"A name contained an invalid character.", 1, 5},
        {u"<a x />", 4, u"Missing equals sign between attribute and attribute value.", 1, 6},
        {u"<a x=1/>", 7, u"A string literal was expected, but no opening quote character was found.", 1, 6},
        {u"<a x='<'/>", 11, u"The character \"<\" cannot be used in an attribute value.", 1, 7},
        {u"<a / >", 24, u"Whitespace is not allowed at this location.", 1, 5},
        {u"<a /x>", 15, u"The character \">\" was expected.", 1, 5},
        {u"<a x='1'", 52, u"Element was not closed.", 1, 8},
        {u"<a><?xml x?></a>", 45, u"Invalid XML declaration.", 1, 9},
        {u"<r>\n  <a>\n  </b>", 67, u"End tag b does not match the start tag a.", 3, 6},
    };
    // The reasons show finer rules as well: an end tag's name includes a blank before its ">",
    // entity names are case-sensitive, a hexadecimal reference needs a small x, and unclosed tags
    // are listed from the outermost in.
    for (const auto& c : cases) {
        TIntfPtr<IXMLDocument> doc = NewXMLDocument();
        EXPECT_FALSE(doc->LoadText(c.text)) << String(c.text);
        const TXMLParseError& e = doc->LoadError();
        EXPECT_EQ(e.Code, c.code) << String(c.text);
        EXPECT_EQ(e.Reason, c.reason) << String(c.text);
        EXPECT_EQ(e.Line, c.line) << String(c.text);
        EXPECT_EQ(e.Column, c.column) << String(c.text);
    }
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    EXPECT_FALSE(doc->LoadText(u"<r>\n  <a>\n  </b>"));
    // The line text keeps its indentation, so column 6 can be counted off in it directly.
    EXPECT_EQ(doc->LoadError().LineText, u"  </b>");
    // A broken comment opening leaves LoadText by an exception instead of a false result, so
    // callers have to expect both.
    EXPECT_THROW(doc->LoadText(u"<a><!-x--></a>"), Exception);
}

TEST(XmlParser, DeepNestingIsAnErrorNotACrash) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    TIntfPtr<IXMLDocument> doc = Parsed(deep);
    EXPECT_EQ(doc->LoadError().Code, xeNestedTooDeep);
    EXPECT_EQ(doc->LoadError().Reason, u"Elements are nested more than 256 levels deep.");
    // 200 levels stay under the limit of 256, which shows that the error above comes from the
    // depth and not from the repeated tags.
    std::string fine;
    for (int i = 0; i < 200; ++i) fine += "<a>";
    for (int i = 0; i < 200; ++i) fine += "</a>";
    EXPECT_EQ(Parsed(fine)->LoadError().Reason, u"");
}

TEST(XmlParser, LoadFileReportsTheFileName) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    // OSTREL_HOME must be set and name a writable directory, since a null from getenv cannot
    // initialise the string.
    const std::string path = std::string(std::getenv("OSTREL_HOME")) + "/bad.xml";
    {
        FILE* f = fopen(path.c_str(), "wb");
        fputs("<a>\n<b></a>", f);
        // Closing flushes the buffered text to disk, so LoadFile sees the whole content.
        fclose(f);
    }
    EXPECT_FALSE(doc->LoadFile(String(path)));
    EXPECT_EQ(doc->LoadError().FileName, String(path));
    EXPECT_EQ(doc->LoadError().Line, 2);
    EXPECT_TRUE(doc->LoadText(u"<a/>"));
    // The name belongs to the last load only; text has no file, so the earlier path must not
    // linger.
    EXPECT_EQ(doc->LoadError().FileName, u"");
}

}  // namespace
