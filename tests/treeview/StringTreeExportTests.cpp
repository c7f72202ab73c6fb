// The string tree's exports on one fixture, whole and in their details: the
// HTML, RTF, 8-bit and UTF-16 texts, the clipboard blocks and their edge cases.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/ui/Font.h"
#include "platform/win/dataxfer/Media.h"
#include "platform/win/dataxfer/TextClipboard.h"
#include "treeview/TreeGlobals.h"
#include "treeview/ViewStringTree.h"
#include "StringTreeExportExpected.h"

namespace {

// Name (main) | Value | Hidden (not visible)
//   "Top;1"      | "a\"b"
//     "Mid\nline"| "x\ry"     (checked)
//       "é语"    | "plain"
//   "Second"     | "v;w"
struct TExportFixture {
    std::map<PViewNode, std::vector<String>> texts; // outlives the tree, which may render as it goes
    TViewStringTree tree{nullptr};
    PViewNode top, mid, deep, second;

    TExportFixture() {
        TViewTreeColumns* columns = tree.Header()->Columns();
        columns->AddColumn(u"Name", 120);
        columns->AddColumn(u"Value", 80);
        columns->AddColumn(u"Hidden", 50);
        columns->Items(2)->SetOptions(columns->Items(2)->Options() - TVTColumnOptions{coVisible});
        tree.OnGetText = [this](TBaseViewTree*, PViewNode node, TColumnIndex column, TVSTTextType, String& text) {
            text = column < 0 ? texts[node][0] : texts[node][size_t(column)];
        };
        top = Add(nullptr, {u"Top;1", u"a\"b", u"h1"});
        mid = Add(top, {u"Mid\nline", u"x\ry", u"h2"});
        deep = Add(mid, {u"\u00E9\u8BED", u"plain", u"h3"});
        second = Add(nullptr, {u"Second", u"v;w", u"h4"});
        tree.SetCheckType(mid, ctCheckBox);
        tree.ApplyCheckState(mid, csCheckedNormal);
    }
    PViewNode Add(PViewNode parent, std::vector<String> cells) {
        PViewNode node = tree.AddChildNode(parent);
        texts[node] = std::move(cells);
        return node;
    }
};

std::string Utf8(const String& text) { return text.ToUtf8(); }

} // namespace

TEST(StringTreeExport, EachExportOfTheFixtureEqualsItsExpectedText) {
    TExportFixture f;
    EXPECT_EQ(f.tree.ExportToHtml(xsAll), kExpectedHtml);
    EXPECT_EQ(f.tree.ExportToRtf(xsAll), kExpectedRtf);
    EXPECT_EQ(f.tree.ExportToText(xsAll, u"\t"), kExpectedTabText);
    EXPECT_EQ(f.tree.ExportToText(xsAll, u";"), kExpectedCsv);
    EXPECT_EQ(Utf8(f.tree.ExportToUnicode(xsAll, u";")), kExpectedUnicodeSemicolon);
}

TEST(StringTreeExport, RtfWritesCodeUnitsAsSignedNumbersAndLineFeedsAsParagraphs) {
    TExportFixture f;
    const std::string rtf = f.tree.ExportToRtf(xsAll);
    for (const char* piece : {"\\u233\\'3f\\u-29715\\'3f", "\\u100\\'3f{\\par}\\u108", "\\u120\\'3f\\u121\\'3f"})
        EXPECT_NE(rtf.find(piece), std::string::npos) << piece;
}

TEST(StringTreeExport, ANodeAboveTheDeepestLevelSpansTheLevelsBelowIt) {
    TExportFixture f;
    f.Add(f.deep, {u"Deepest", u"", u""}); // level 3: the deep node at level 2 spans two cells
    const std::string html = f.tree.ExportToHtml(xsAll);
    const std::string deepRow = " <td height=\"18px\">&nbsp;</td> <td>&nbsp;</td> <td class=\"normalborder\"  "
                                "height=\"18px\" align=left colspan=\"2\">\xC3\xA9\xE8\xAF\xAD</td>";
    EXPECT_NE(html.find(deepRow), std::string::npos) << html;
    EXPECT_NE(html.find("colspan=\"4\" bgcolor"), std::string::npos); // the header's main column
}

TEST(StringTreeExport, CheckedModeExportsOnlyNormallyCheckedNodes) {
    TExportFixture f;
    f.tree.TreeOptions()->SetExportMode(emChecked);
    f.top->checkState = csMixedNormal;
    f.second->checkState = csCheckedPressed;
    EXPECT_EQ(f.tree.ExportToText(xsAll, u";"), "Name;;;Value\r\n;Mid\nline;;x\ry\r\n");
}

TEST(StringTreeExport, AnEmptySourceGivesTheHeaderOnly) {
    TExportFixture f;
    EXPECT_EQ(f.tree.ExportToText(xsSelected, u";"), "Name;Value\r\n");
    EXPECT_EQ(Utf8(f.tree.ExportToUnicode(xsSelected, u";")), "Name;Value\r\n");
    const std::string html = f.tree.ExportToHtml(xsSelected);
    EXPECT_TRUE(html.ends_with("</th></tr>\r\n</table>")) << html;
    EXPECT_EQ(html.find("<tr class=\"default\">"), std::string::npos);

    TViewStringTree plain(nullptr); // no columns: nothing at all, and CF_TEXT holds one NUL
    EXPECT_EQ(plain.ExportToText(xsAll, u"\t"), "");
    HGLOBAL block = plain.RenderTextFormat(CF_TEXT, xsAll);
    EXPECT_EQ(BytesOfGlobal(block), TBytes{0});
    GlobalFree(block);
}

TEST(StringTreeExport, TheHtmlClipboardBlockCountsItsOffsets) {
    const std::string html(1000, 'x');
    const std::string block = HtmlClipboardBlock(html);
    EXPECT_NE(block.find("EndHTML:00001301\r\n"), std::string::npos);
    EXPECT_NE(block.find("EndFragment:00001269\r\n"), std::string::npos);
    EXPECT_EQ(block.substr(269, 1000), html);
    EXPECT_EQ(block.size(), 1301u);
}

TEST(StringTreeExport, Utf8CombinesOnlyAHighSurrogateWithALowOne) {
    const struct {
        const char* name;
        std::u16string text;
        std::string utf8;
    } cases[] = {
        {"high + low", u"a\xD83D\xDE00" u"b", "a\xF0\x9F\x98\x80" "b"},
        {"low + low", u"a\xDC00\xDC01" u"b", "ab"},
        {"lone high at the end", u"a\xD83D", "a"},
        {"high + high + low", u"\xD83D\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"two and three bytes", u"\u00E9\u8BED", "\xC3\xA9\xE8\xAF\xAD"},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeUtf8(c.text), c.utf8) << c.name;
}

TEST(StringTreeExport, MarkupCharactersAreEscaped) {
    TExportFixture f;
    f.texts[f.top][1] = u"a<b";
    const std::string html = f.tree.ExportToHtml(xsAll, u"<b>&\"x\"");
    EXPECT_NE(html.find("caption=\"&lt;b&gt;&amp;&quot;x&quot;\""), std::string::npos);
    EXPECT_NE(html.find(">a&lt;b</td>"), std::string::npos);

    f.tree.Font()->SetName(u"A{B}\\C");
    const std::string rtf = f.tree.ExportToRtf(xsAll);
    EXPECT_NE(rtf.find(" A\\{B\\}\\\\C;}"), std::string::npos) << rtf.substr(0, 120);
}

class StringTreeClipboardText : public testing::Test {
protected:
    void SetUp() override { OleSetClipboard(nullptr); }
    void TearDown() override { OleSetClipboard(nullptr); }
};

TEST_F(StringTreeClipboardText, CopyingTheSelectionPublishesItsTabSeparatedUnicodeText) {
    TExportFixture f;
    f.tree.SelectNode(f.deep);
    f.tree.SelectNode(f.second);
    f.tree.CopyNodesToClipboard();
    EXPECT_EQ(TextClipboard().GetText(), String(u"Name\t\t\tValue\r\n\t\t\u00E9\u8BED\tplain\r\nSecond\t\t\tv;w\r\n"));
}

TEST_F(StringTreeClipboardText, TheTextStaysOnTheClipboardWhenTheTreeGoes) {
    auto f = std::make_unique<TExportFixture>();
    f->tree.SelectNode(f->second);
    f->tree.CutNodesToClipboard();
    const std::optional<String> published = TextClipboard().GetText();
    ASSERT_TRUE(published && published->Std().find(u"Second") != std::u16string::npos);
    f.reset();
    EXPECT_EQ(TextClipboard().GetText(), published);
    TIntfPtr<IDataObject> current;
    OleGetClipboard(current);
    const FORMATETC treeData{TreeGlobals().Formats.TreeData, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_NE(current->QueryGetData(treeData), S_OK);
}
