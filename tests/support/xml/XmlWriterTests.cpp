/*
 * Checks the exact bytes a document gives when saved to a stream or a file, and that reading them
 * back restores the same values. Documents are built through DOM calls, Saved catches the output
 * in one of three formats, and Parsed or LoadFile reads it again. A line end is a lone LF in the
 * tree and CR LF in the output. The file tests also look at the folder after good and failed
 * saves: the old file has to stay whole and no other file may be left beside it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ResourceLimit.h"
#include "platform/rtl/Utf8Lossless.h"
#include "XmlTestUtil.h"

namespace {

// Three levels with text only in the leaves, so the output shows indentation, end tags on their
// own lines and leaves kept on one line.
TIntfPtr<IXMLDocument> ConfigDocument() {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    TIntfPtr<IXMLElement> root = doc->CreateElement(u"data");
    doc->SetDocumentElement(root);
    root->SetAttribute(u"PropFormat", u"node");
    TIntfPtr<IXMLElement> config = doc->CreateElement(u"TAVConfiguration");
    root->AppendChild(config);
    TIntfPtr<IXMLElement> threads = doc->CreateElement(u"ThreadCount");
    threads->SetTextContent(u"2");
    config->AppendChild(threads);
    TIntfPtr<IXMLElement> folder = doc->CreateElement(u"OutputFolder");
    folder->SetTextContent(u"C:\\Conversion");
    config->AppendChild(folder);
    return doc;
}

std::string Lines(std::initializer_list<const char*> lines) {
    std::string s;
    // The break goes in only once s holds something, so an empty first line adds nothing. A caller
    // that expects a break at the very start has to put it in front itself.
    for (const char* line : lines) s += (s.empty() ? "" : "\r\n") + std::string(line);
    return s;
}

std::string FileBytes(const std::filesystem::path& path) {
    // Binary mode keeps CR LF as stored. A file that cannot be opened gives an empty string, not
    // an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::filesystem::path TestFolder(const char* name) {
    // OSTREL_HOME has to be set, as the result of getenv is used unchecked. A folder that exists
    // is kept with its contents, so tests that count entries need it empty at the start and a name
    // of their own.
    const auto dir = std::filesystem::path(std::getenv("OSTREL_HOME")) / name;
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(XmlWriter, SmallDocumentInEachFormat) {
    TIntfPtr<IXMLDocument> doc = ConfigDocument();
    EXPECT_EQ(Saved(*doc, xofIndent), Lines({"<data PropFormat=\"node\">", "  <TAVConfiguration>",
                                             "    <ThreadCount>2</ThreadCount>",
                                             "    <OutputFolder>C:\\Conversion</OutputFolder>",
                                             "  </TAVConfiguration>", "</data>"}));
    EXPECT_EQ(Saved(*doc, xofFlat),
              Lines({"<data PropFormat=\"node\">", "<TAVConfiguration>", "<ThreadCount>2</ThreadCount>",
                     "<OutputFolder>C:\\Conversion</OutputFolder>", "</TAVConfiguration>", "</data>"}));
    const char* oneLine =
        "<data PropFormat=\"node\"><TAVConfiguration><ThreadCount>2</ThreadCount>"
        "<OutputFolder>C:\\Conversion</OutputFolder></TAVConfiguration></data>";
    EXPECT_EQ(Saved(*doc, xofNone), oneLine);
    EXPECT_EQ(doc->XmlText(), String(oneLine));
}

TEST(XmlWriter, EmptyElementsEscapesAndLineEnds) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    TIntfPtr<IXMLElement> a = doc->CreateElement(u"a");
    doc->AppendChild(a);
    // Only xofIndent puts a space before the slash of an empty element.
    EXPECT_EQ(Saved(*doc, xofIndent), "<a />");
    EXPECT_EQ(Saved(*doc, xofFlat), "<a/>");
    EXPECT_EQ(Saved(*doc, xofNone), "<a/>");
    a->SetAttribute(u"v", u"a<b&c'd\"e>");
    a->SetTextContent(u"a<b&c'd\"e>\nz");
    EXPECT_EQ(Saved(*doc, xofNone),
              "<a v=\"a&lt;b&amp;c&apos;d&quot;e&gt;\">a&lt;b&amp;c&apos;d&quot;e&gt;\r\nz</a>");
    // The saved text holds CR LF, and reading turns it back into the single LF that was set.
    TIntfPtr<IXMLDocument> back = Parsed(Saved(*doc, xofNone));
    EXPECT_EQ(back->DocumentElement()->TextContent(), u"a<b&c'd\"e>\nz");
    EXPECT_EQ(back->DocumentElement()->GetAttribute(u"v"), u"a<b&c'd\"e>");

    TIntfPtr<IXMLElement> e = doc->CreateElement(u"e");
    e->SetAttribute(u"a", u"1");
    EXPECT_EQ(e->XmlText(), u"<e a=\"1\"/>");
    EXPECT_EQ(doc->CreateTextNode(u"x<y")->XmlText(), u"x&lt;y");
}

// True when Bytes are UTF-8 holding only characters XML allows, as any reader requires.
bool HoldsOnlyXmlCharacters(const std::string& bytes) {
    const String text = String::FromUtf8(bytes);
    // Malformed bytes are told by not coming back the same. That also covers lone surrogates, so
    // the test below need only look for control characters and the two noncharacters, unit by
    // unit.
    if (text.ToUtf8() != bytes) return false;
    return std::none_of(text.begin(), text.end(), [](char16_t c) {
        return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
    });
}

// Text and attribute values come back as they were written, whatever they hold,
// and the file stays one that other readers take: characters a reader would
// turn (CR, and TAB and LF in attribute values) are references, and so are
// characters XML cannot carry (control characters, the bytes of names that are
// no UTF-8), to private-use characters this reader turns back.
TEST(XmlWriter, ValuesKeepEveryCharacterAndTheOutputStaysXml) {
    // A control character or kept byte is added to 0x10FE00: 01 becomes &#x10FE01; and E9 becomes
    // &#x10FEE9;. A real U+10FEE9 is written as its own four bytes, so the reader has to tell a
    // reference from the plain character. In the content of the CR LF case CR becomes &#13; and LF
    // becomes CR LF; reading leaves the first alone and folds the second, which restores both.
    const struct {
        const char* what;
        String value;
        std::string content, attribute;
    } cases[] = {
        {"a CR", u"cr\rname.mp4", "cr&#13;name.mp4", "cr&#13;name.mp4"},
        {"CR LF", u"a\r\nb", "a&#13;\r\nb", "a&#13;&#10;b"},
        {"LF", u"two\nlines", "two\r\nlines", "two&#10;lines"},
        {"TABs and spaces at the ends", u" \ta\tb\t ", " \ta\tb\t ", " &#9;a&#9;b&#9; "},
        {"control characters", u"\x01" u"bell\x07" u"\x1F", "&#x10FE01;bell&#x10FE07;&#x10FE1F;",
         "&#x10FE01;bell&#x10FE07;&#x10FE1F;"},
        {"bytes of a name that is no UTF-8", FromUtf8Lossless("caf\xE9/\xFF\x80"), "caf&#x10FEE9;/&#x10FEFF;&#x10FE80;",
         "caf&#x10FEE9;/&#x10FEFF;&#x10FE80;"},
        {"the private-use characters themselves", u"\U0010FEE9\uEF80", "\xF4\x8F\xBB\xA9\xEE\xBE\x80",
         "\xF4\x8F\xBB\xA9\xEE\xBE\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TIntfPtr<IXMLDocument> doc = NewXMLDocument();
        const TIntfPtr<IXMLElement> v = doc->CreateElement(u"v");
        doc->AppendChild(v);
        v->SetAttribute(u"a", c.value);
        v->SetTextContent(c.value);
        const std::string saved = Saved(*doc, xofIndent);
        EXPECT_EQ(saved, "<v a=\"" + c.attribute + "\">" + c.content + "</v>");
        EXPECT_TRUE(HoldsOnlyXmlCharacters(saved));
        const TIntfPtr<IXMLDocument> back = Parsed(saved);
        ASSERT_NE(back->DocumentElement(), nullptr);
        EXPECT_EQ(back->DocumentElement()->TextContent(), c.value);
        EXPECT_EQ(back->DocumentElement()->GetAttribute(u"a"), c.value);
    }
}

// A character beyond the BMP is written as itself by both writers, whatever
// range its halves fall in: a second half in U+DC80..U+DCFF, the range of a
// name's kept bytes, is no byte. A kept byte right after a pair still is one.
TEST(XmlWriter, CharactersOfEveryPlaneAreWrittenAsThemselves) {
    // The cases lie on both sides of the range's edges: DC7F and DC80, DCFF and DD00. U+1F4AC
    // shows the danger: its second half DCAC, taken alone, would pass for the byte AC and be
    // written as &#x10FEAC;.
    const struct {
        const char* what;
        String value;
        std::string inFile;
    } cases[] = {
        {"a Han character of the BMP", u"\u4E2D", "\u4E2D"},
        {"U+10000: halves D800 DC00", u"\U00010000", "\U00010000"},
        {"U+1007F: halves D800 DC7F", u"\U0001007F", "\U0001007F"},
        {"U+10080: halves D800 DC80", u"\U00010080", "\U00010080"},
        {"U+100FF: halves D800 DCFF", u"\U000100FF", "\U000100FF"},
        {"U+10100: halves D800 DD00", u"\U00010100", "\U00010100"},
        {"speech balloon U+1F4AC: halves D83D DCAC", u"\U0001F4AC", "\U0001F4AC"},
        {"U+1F600: halves D83D DE00", u"\U0001F600", "\U0001F600"},
        {"Han U+20080: halves D840 DC80", u"\U00020080", "\U00020080"},
        {"plane 14, U+E0080: halves DB40 DC80", u"\U000E0080", "\U000E0080"},
        {"plane 15, U+F00FF: halves DB80 DCFF", u"\U000F00FF", "\U000F00FF"},
        {"plane 16, U+10FC80: halves DBFF DC80", u"\U0010FC80", "\U0010FC80"},
        {"U+10FFFF: halves DBFF DFFF", u"\U0010FFFF", "\U0010FFFF"},
        {"two in a row", u"\U0001F4AC\U00020080", "\U0001F4AC\U00020080"},
        {"a pair, then a kept byte", String(u"\U0001F4AC") + FromUtf8Lossless("\xE9"), "\U0001F4AC&#x10FEE9;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const String value = u"a" + c.value + u"b";
        const TIntfPtr<IXMLDocument> doc = NewXMLDocument();
        const TIntfPtr<IXMLElement> v = doc->CreateElement(u"v");
        doc->AppendChild(v);
        v->SetAttribute(u"a", value);
        v->SetTextContent(value);

        const std::string saved = Saved(*doc, xofIndent);
        EXPECT_EQ(saved, "<v a=\"a" + c.inFile + "b\">a" + c.inFile + "b</v>");
        EXPECT_TRUE(HoldsOnlyXmlCharacters(saved));
        const TIntfPtr<IXMLDocument> fromFile = Parsed(saved);
        ASSERT_NE(fromFile->DocumentElement(), nullptr);
        EXPECT_EQ(fromFile->DocumentElement()->TextContent(), value);
        EXPECT_EQ(fromFile->DocumentElement()->GetAttribute(u"a"), value);

        // A string can hold a kept byte as it is, so XmlText writes no reference for it, unlike
        // the file, and LoadText has to accept it in that form.
        const String text = doc->XmlText();
        EXPECT_EQ(text, u"<v a=\"" + value + u"\">" + value + u"</v>");
        const TIntfPtr<IXMLDocument> fromText = NewXMLDocument();
        ASSERT_TRUE(fromText->LoadText(text));
        EXPECT_EQ(fromText->DocumentElement()->TextContent(), value);
        EXPECT_EQ(fromText->DocumentElement()->GetAttribute(u"a"), value);
    }
}

TEST(XmlWriter, CommentsAndCDataStartNewLines) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    doc->AppendChild(doc->CreateComment(u"c\nd"));
    TIntfPtr<IXMLElement> root = doc->CreateElement(u"r");
    doc->AppendChild(root);
    root->AppendChild(doc->CreateCDATASection(u"x<y"));
    root->AppendChild(doc->CreateProcessingInstruction(u"pi", u""));
    // A comment starts a new line even as the first node, hence the break in front, which Lines
    // cannot add. CDATA content is not escaped, and an instruction without data keeps the space
    // after its name.
    EXPECT_EQ(Saved(*doc, xofIndent),
              "\r\n" + Lines({"<!--c", "d-->", "<r>", "  <![CDATA[x<y]]>", "  <?pi ?>", "</r>"}));
    EXPECT_EQ(Saved(*doc, xofNone), "<!--c\r\nd--><r><![CDATA[x<y]]><?pi ?></r>");
}

TEST(XmlWriter, DeclaredEncodingChoosesTheCodePage) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    doc->AppendChild(doc->CreateProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"utf-16\""));
    TIntfPtr<IXMLElement> root = doc->CreateElement(u"r");
    doc->AppendChild(root);
    root->SetTextContent(u"\u0416");
    // UTF-16 output starts with a mark, and each unit follows with its low byte first.
    std::string expected = Bytes({0xFF, 0xFE});
    for (char16_t c : std::u16string(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<r>\u0416</r>"))
        expected += static_cast<char>(c & 0xFF), expected += static_cast<char>(c >> 8);
    EXPECT_EQ(Saved(*doc, xofIndent), expected);

    // Making and dropping a copy of the declaration must not disturb the encoding. The SetData
    // after it has to take effect at the next save: U+0416 is then the single byte C6.
    doc->FirstChild()->CloneNode(false);  // clones are not in the document
    IntfCast<IXMLProcessingInstruction>(doc->FirstChild())
        ->SetData(u"version=\"1.0\" encoding=\"windows-1251\"");
    EXPECT_EQ(Saved(*doc, xofNone), "<?xml version=\"1.0\" encoding=\"windows-1251\"?><r>" + Bytes({0xC6}) + "</r>");
    // Reading it back switches to the declared code page after the declaration.
    EXPECT_EQ(Parsed(Saved(*doc, xofNone))->DocumentElement()->TextContent(), u"\u0416");
}

TEST(XmlWriter, ShortWriteRaises) {
    struct TFullStream : TBytesStream {
        int64_t Write(const void* buffer, int64_t count) override {
            // The first tag alone has 24 bytes, so the 20 that fit end inside it. Once full, the
            // stream takes 0 bytes.
            return TBytesStream::Write(buffer, std::min<int64_t>(count, 20 - Size()));
        }
    } stream;
    EXPECT_THROW(ConfigDocument()->SaveStream(stream, xofIndent), EWriteError);
}

TEST(XmlSaveFile, SavingTwiceGivesIdenticalBytesAndNoLeftovers) {
    const auto dir = TestFolder("save-twice");
    const auto path = dir / "Config.Xml";
    TIntfPtr<IXMLDocument> doc = ConfigDocument();
    doc->SaveFile(String(path.string()), xofIndent);
    const std::string first = FileBytes(path);
    doc->SaveFile(String(path.string()), xofIndent);
    EXPECT_EQ(FileBytes(path), first);
    EXPECT_EQ(first, Saved(*doc, xofIndent));
    // One entry means that nothing but Config.Xml was left by either save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    TIntfPtr<IXMLDocument> back = NewXMLDocument();
    // Has to come before the load. Otherwise the line breaks and indents of the file would count
    // as text, and the second save would differ from the first.
    back->SetKeepWhitespace(false);
    ASSERT_TRUE(back->LoadFile(String(path.string())));
    EXPECT_EQ(Saved(*back, xofIndent), first);
}

TEST(XmlSaveFile, FailedSaveRaisesAndKeepsTheOldFile) {
    const auto dir = TestFolder("save-fail");
    const auto path = dir / "Config.Xml";
    TIntfPtr<IXMLDocument> doc = ConfigDocument();
    doc->SaveFile(String(path.string()), xofIndent);
    const std::string old = FileBytes(path);

    // A full disk: the file size limit makes the write fail part-way.
    TIntfPtr<IXMLElement> big = doc->CreateElement(u"Big");
    big->SetTextContent(String(std::string(200000, 'x')));
    doc->DocumentElement()->AppendChild(big);
    const auto save = [&] { doc->SaveFile(String(path.string()), xofIndent); };
    // The 200000 characters cannot fit in 65536 bytes. The limit applies only to the child
    // process, but the child saves to the same folder, so the checks below see what its failed
    // save left behind.
    EXPECT_TRUE(RaisesWithFileSizeLimit<EWriteError>(65536, save));
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    EXPECT_THROW(doc->SaveFile(String((dir / "missing" / "Config.Xml").string()), xofIndent), EFCreateError);
    // Here the parent of the target is a regular file, not a folder.
    EXPECT_THROW(doc->SaveFile(String((path / "Config.Xml").string()), xofIndent), EFCreateError);
    EXPECT_THROW(NewXMLDocument()->LoadFile(String((dir / "missing.xml").string())), EFOpenError);

    {  // no temporary file can be created next to the old file (no descriptor left)
        // The block has to end before the old file is compared, because FileBytes needs a
        // descriptor of its own.
        const TScopedResourceLimit limit(RLIMIT_NOFILE, TScopedResourceLimit::NoFileLeft());
        EXPECT_THROW(doc->SaveFile(String(path.string()), xofIndent), EFCreateError);
    }
    EXPECT_EQ(FileBytes(path), old);
}

}  // namespace
