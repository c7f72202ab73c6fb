// The string tree's exports on one fixture, whole and in their details: the
// HTML, RTF, 8-bit and UTF-16 texts, the clipboard blocks, the export events
// and their edge cases.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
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
        // The column exists and has texts, h1 to h4, but without coVisible none of them may turn
        // up in an export.
        columns->Items(2)->SetOptions(columns->Items(2)->Options() - TVTColumnOptions{coVisible});
        tree.OnGetText = [this](TBaseViewTree*, PViewNode node, TColumnIndex column, TVSTTextType, String& text) {
            // A negative column stands for the main text and reads cell 0. A node needs an entry
            // with one text for each column before it is asked about, since texts[node] would
            // otherwise create an empty vector and the index would run past it.
            text = column < 0 ? texts[node][0] : texts[node][size_t(column)];
        };
        top = Add(nullptr, {u"Top;1", u"a\"b", u"h1"});
        mid = Add(top, {u"Mid\nline", u"x\ry", u"h2"});
        deep = Add(mid, {u"\u00E9\u8BED", u"plain", u"h3"});
        second = Add(nullptr, {u"Second", u"v;w", u"h4"});
        tree.SetCheckType(mid, ctCheckBox);
        // This is the one checked node of the fixture, which the tests of the checked export mode
        // rely on.
        tree.ApplyCheckState(mid, csCheckedNormal);
    }
    PViewNode Add(PViewNode parent, std::vector<String> cells) {
        PViewNode node = tree.AddChildNode(parent);
        // The node's address is the key, so the node has to be created before its texts can be
        // stored.
        texts[node] = std::move(cells);
        return node;
    }
};

// Brings the UTF-16 export into the form of the expected constants, which are byte strings.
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
    // With levels 0 to 3 the main column is four cells wide. The node at level 2 gets two blank
    // cells for the levels above it and spans the remaining 4 - 2 = 2.
    const std::string deepRow = " <td height=\"18px\">&nbsp;</td> <td>&nbsp;</td> <td class=\"normalborder\"  "
                                "height=\"18px\" align=left colspan=\"2\">\xC3\xA9\xE8\xAF\xAD</td>";
    EXPECT_NE(html.find(deepRow), std::string::npos) << html;
    EXPECT_NE(html.find("colspan=\"4\" bgcolor"), std::string::npos); // the header's main column
}

TEST(StringTreeExport, CheckedModeExportsOnlyNormallyCheckedNodes) {
    TExportFixture f;
    f.tree.TreeOptions()->SetExportMode(emChecked);
    // The states are written straight into the nodes, so no event or propagation alters them.
    // Mixed and pressed both count as not checked, which leaves mid alone.
    f.top->checkState = csMixedNormal;
    f.second->checkState = csCheckedPressed;
    // The level 2 node is not exported, yet the header still has three separators: the depth is
    // measured over the whole source and not over the rows that pass the filter.
    EXPECT_EQ(f.tree.ExportToText(xsAll, u";"), "Name;;;Value\r\n;Mid\nline;;x\ry\r\n");
}

TEST(StringTreeExport, AnEmptySourceGivesTheHeaderOnly) {
    TExportFixture f;
    // Nothing is selected, so there are no levels to make room for and the main column shrinks to
    // one cell, with a single separator before Value.
    EXPECT_EQ(f.tree.ExportToText(xsSelected, u";"), "Name;Value\r\n");
    EXPECT_EQ(Utf8(f.tree.ExportToUnicode(xsSelected, u";")), "Name;Value\r\n");
    const std::string html = f.tree.ExportToHtml(xsSelected);
    EXPECT_TRUE(html.ends_with("</th></tr>\r\n</table>")) << html;
    EXPECT_EQ(html.find("<tr class=\"default\">"), std::string::npos);

    TViewStringTree plain(nullptr); // no columns: nothing at all, and CF_TEXT holds one NUL
    EXPECT_EQ(plain.ExportToText(xsAll, u"\t"), "");
    // The memory block belongs to the caller, who has to free it below.
    HGLOBAL block = plain.RenderTextFormat(CF_TEXT, xsAll);
    EXPECT_EQ(BytesOfGlobal(block), TBytes{0});
    GlobalFree(block);
}

TEST(StringTreeExport, TheHtmlClipboardBlockCountsItsOffsets) {
    const std::string html(1000, 'x');
    const std::string block = HtmlClipboardBlock(html);
    EXPECT_NE(block.find("EndHTML:00001301\r\n"), std::string::npos);
    EXPECT_NE(block.find("EndFragment:00001269\r\n"), std::string::npos);
    // The fragment begins after 269 bytes of header and opening markup and ends at 269 + 1000 =
    // 1269. The closing markup adds 32, which gives 1301, the size of the block. The offsets count
    // bytes and are padded to eight digits.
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
    // A surrogate without its partner is dropped and the text goes on. In high + high + low the
    // first is dropped and the second pairs up: 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, four
    // bytes.
    for (const auto& c : cases) EXPECT_EQ(EncodeUtf8(c.text), c.utf8) << c.name;
}

TEST(StringTreeExport, MarkupCharactersAreEscaped) {
    TExportFixture f;
    f.texts[f.top][1] = u"a<b";
    // The second argument becomes the caption attribute of the table, where a bare quote would end
    // the value early.
    const std::string html = f.tree.ExportToHtml(xsAll, u"<b>&\"x\"");
    EXPECT_NE(html.find("caption=\"&lt;b&gt;&amp;&quot;x&quot;\""), std::string::npos);
    EXPECT_NE(html.find(">a&lt;b</td>"), std::string::npos);

    // The font name goes into the RTF font table, where braces delimit groups and a backslash
    // starts a control word, so each of the three gets a backslash in front.
    f.tree.Font()->SetName(u"A{B}\\C");
    const std::string rtf = f.tree.ExportToRtf(xsAll);
    EXPECT_NE(rtf.find(" A\\{B\\}\\\\C;}"), std::string::npos) << rtf.substr(0, 120);
}

namespace {

// Every export event of a tree as a word, in order: "header<" and "header>" around the
// header row, "0<" and "0>" around column 0's header cell, "top<" and "top>" around a
// node's row. The node named Refused is refused before its row; the events no export
// raises would write "tree<", "tree>", "node?" and "column?".
struct TExportEventLog {
    std::map<PViewNode, std::string> names;
    std::string words;
    // A set, so that many events of one type leave one entry, and an event carrying a wrong type
    // shows up as an extra one.
    std::set<TVTExportType> types;
    PViewNode refused = nullptr;

    explicit TExportEventLog(TExportFixture& f)
        : names{{f.top, "top"}, {f.mid, "mid"}, {f.deep, "deep"}, {f.second, "second"}} {
        // The handlers capture this, so the log has to stay in place and alive for as long as the
        // tree exports.
        TViewStringTree& tree = f.tree;
        tree.OnBeforeHeaderExport = [this](TBaseViewTree*, TVTExportType type) { Add(type, "header<"); };
        tree.OnAfterHeaderExport = [this](TBaseViewTree*, TVTExportType type) { Add(type, "header>"); };
        tree.OnBeforeColumnExport = [this](TBaseViewTree*, TVTExportType type, int column) {
            Add(type, std::to_string(column) + "<");
        };
        tree.OnAfterColumnExport = [this](TBaseViewTree*, TVTExportType type, int column) {
            Add(type, std::to_string(column) + ">");
        };
        tree.OnBeforeNodeExport = [this](TBaseViewTree*, TVTExportType type, PViewNode node) {
            Add(type, names[node] + "<");
            // With refused left null, every node is let through.
            return node != refused;
        };
        tree.OnAfterNodeExport = [this](TBaseViewTree*, TVTExportType type, PViewNode node) {
            Add(type, names[node] + ">");
            return false; // ignored
        };
        tree.OnBeforeTreeExport = [this](TBaseViewTree*, TVTExportType type) { Add(type, "tree<"); };
        tree.OnAfterTreeExport = [this](TBaseViewTree*, TVTExportType type) { Add(type, "tree>"); };
        tree.OnNodeExport = [this](TBaseViewTree*, TVTExportType type, PViewNode) { Add(type, "node?"); return false; };
        tree.OnColumnExport = [this](TBaseViewTree*, TVTExportType type, int) { Add(type, "column?"); };
    }
    void Add(TVTExportType type, const std::string& word) {
        types.insert(type);
        words += words.empty() ? word : " " + word;
    }
};

// Each export as bytes, with the export type its events carry (none for UTF-16 text).
struct TExportKind {
    const char* name;
    std::function<std::string(TViewStringTree&)> run;
    // An empty set also marks the export that raises no events, and the tests below branch on
    // that.
    std::set<TVTExportType> types;
    bool hasHeaderEvents;
};

const TExportKind kExportKinds[] = {
    {"HTML", [](TViewStringTree& tree) { return tree.ExportToHtml(xsAll); }, {etHTML}, true},
    {"RTF", [](TViewStringTree& tree) { return tree.ExportToRtf(xsAll); }, {etRTF}, true},
    {"8-bit text", [](TViewStringTree& tree) { return tree.ExportToText(xsAll, u";"); }, {etText}, false},
    {"UTF-16 text", [](TViewStringTree& tree) { return Utf8(tree.ExportToUnicode(xsAll, u";")); }, {}, false},
};

} // namespace

TEST(StringTreeExportEvents, EachExportRaisesItsEventsInOrderWithItsColumnsAndNodes) {
    // The hidden third column has an index of 2 and gets no events, so the header lists 0 and 1
    // only.
    const std::string headerEvents = "header< 0< 0> 1< 1> header> ";
    const std::string nodeEvents = "top< top> mid< mid> deep< deep> second< second>";
    for (const TExportKind& kind : kExportKinds) {
        SCOPED_TRACE(kind.name);
        TExportFixture f;
        TExportEventLog log(f);
        kind.run(f.tree);
        // For the silent export the log must stay empty, which would catch an event raised by
        // mistake.
        if (kind.types.empty()) {
            EXPECT_EQ(log.words, "");
            continue;
        }
        EXPECT_EQ(log.words, (kind.hasHeaderEvents ? headerEvents : std::string()) + nodeEvents);
        EXPECT_EQ(log.types, kind.types);
    }
}

TEST(StringTreeExportEvents, ARefusedNodeIsLeftOutAsIfItWereNotThere) {
    for (const TExportKind& kind : kExportKinds) {
        if (kind.types.empty()) continue; // the UTF-16 export asks nobody
        SCOPED_TRACE(kind.name);
        TExportFixture without;
        // The reference tree really lacks the node, so comparing the two exports shows that
        // refusing leaves no blank row or separator behind.
        without.tree.RemoveNode(without.second);
        TExportFixture f;
        TExportEventLog log(f);
        log.refused = f.second;
        EXPECT_EQ(kind.run(f.tree), kind.run(without.tree));
        // The refused node was asked about, but no closing event follows, so the words stop at its
        // opening one. The log hangs on f alone, and the export of the reference tree adds nothing
        // to it.
        EXPECT_TRUE(log.words.ends_with("deep> second<")) << log.words;
    }
}

TEST(StringTreeExportEvents, OnlyNodesOfTheExportModeAreAskedFor) {
    TExportFixture f;
    f.tree.TreeOptions()->SetExportMode(emChecked);
    TExportEventLog log(f);
    f.tree.ExportToText(xsAll, u";");
    // The export mode filters first: top, deep and second are not checked, so the handler never
    // hears of them.
    EXPECT_EQ(log.words, "mid< mid>");
}

TEST(StringTreeExportEvents, AHandlersExceptionReachesTheCallerButRenderingAnswersFail) {
    TExportFixture f;
    f.tree.OnBeforeNodeExport = [](TBaseViewTree*, TVTExportType, PViewNode) -> bool {
        throw std::runtime_error("refused");
    };
    // A direct export lets the exception pass through to its caller.
    EXPECT_THROW(f.tree.ExportToText(xsAll, u";"), std::runtime_error);
    f.tree.SelectNode(f.top);
    const FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    // Rendering for a data object reports by HRESULT, so the same exception has to be caught
    // inside and turned into a failure code.
    EXPECT_EQ(f.tree.RenderData(text, medium, false), E_FAIL);
}

// The clipboard is shared with other programs and tests, so it is emptied before and after each
// test; otherwise a text left behind could satisfy a check.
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
    // The first selected node keeps its two leading tabs although its parents are not exported, so
    // the indentation follows the level in the tree.
    EXPECT_EQ(TextClipboard().GetText(), String(u"Name\t\t\tValue\r\n\t\t\u00E9\u8BED\tplain\r\nSecond\t\t\tv;w\r\n"));
}

TEST_F(StringTreeClipboardText, TheTextStaysOnTheClipboardWhenTheTreeGoes) {
    // Held by pointer so that the tree can be destroyed in the middle of the test.
    auto f = std::make_unique<TExportFixture>();
    f->tree.SelectNode(f->second);
    f->tree.CutNodesToClipboard();
    const std::optional<String> published = TextClipboard().GetText();
    // Makes sure there is a real text first, as the comparison below would also hold for two empty
    // results.
    ASSERT_TRUE(published && published->Std().find(u"Second") != std::u16string::npos);
    f.reset();
    EXPECT_EQ(TextClipboard().GetText(), published);
    TIntfPtr<IDataObject> current;
    OleGetClipboard(current);
    const FORMATETC treeData{TreeGlobals().Formats.TreeData, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // The text outlives the tree, but the tree's own format refers to nodes that are gone, so the
    // clipboard must no longer offer it.
    EXPECT_NE(current->QueryGetData(treeData), S_OK);
}
