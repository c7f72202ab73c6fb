#include <gtest/gtest.h>

#include <string>

#include "support/xml/XmlNodes.h"
#include "XmlTestUtil.h"

namespace {

TXMLStore& StoreOf(const TIntfPtr<IXMLNode>& node) { return NodeImpl(*node).Store(); }

String Number(int i) { return String(std::to_string(i)); }

// A node handed out is one object as long as anyone holds it, so lists,
// comparisons and IndexOf see the same node however it was reached.
TEST(XmlStore, ANodeHandedOutTwiceIsOneObject) {
    const TIntfPtr<IXMLDocument> doc = Parsed("<r><a/><b/></r>");
    const TIntfPtr<IXMLElement> root = doc->DocumentElement();
    const TIntfPtr<IXMLNode> a = root->FirstChild();
    EXPECT_EQ(root->ChildNodes()->Item(0), a);
    EXPECT_EQ(root->LastChild()->PreviousSibling(), a);
    EXPECT_EQ(doc->FindNode(u"/r/a"), a);
    EXPECT_EQ(root->ChildNodes()->IndexOf(a), 0);
    EXPECT_EQ(a->ParentNode(), root);
}

// What callers keep of a released document stays whole and usable: the node,
// its subtree and attributes; what nobody holds is gone, and links to it read as absent.
TEST(XmlStore, KeptNodesOutliveTheirDocument) {
    TIntfPtr<IXMLNode> kept;
    TIntfPtr<IXMLNodeList> list;
    {
        const TIntfPtr<IXMLDocument> doc = Parsed("<r><a x=\"1\"><b>t</b><c/></a><d/></r>");
        kept = doc->FindNode(u"/r/a");
        list = doc->DocumentElement()->ChildNodes();
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->OwnerDocument(), nullptr);
    EXPECT_EQ(kept->XmlText(), u"<a x=\"1\"><b>t</b><c/></a>");
    EXPECT_EQ(kept->FirstChild()->ParentNode(), kept);
    EXPECT_EQ(kept->TextContent(), u"t");
    // The list holds the root element, and with it its children.
    ASSERT_EQ(list->Length(), 2);
    EXPECT_EQ(list->Item(0), kept);
    EXPECT_EQ(list->Item(1)->NodeName(), u"d");
    list.Reset();
    EXPECT_EQ(kept->ParentNode(), nullptr);
    EXPECT_EQ(kept->NextSibling(), nullptr);
    // Still changeable, though no new node can be made without the document.
    kept->RemoveChild(kept->LastChild());
    EXPECT_EQ(kept->XmlText(), u"<a x=\"1\"><b>t</b></a>");
}

// Taking a node out, moving it and cloning it keep subtrees whole; a node
// taken out that nobody holds is freed, and its record serves the next node.
TEST(XmlStore, RemovedMovedAndClonedNodesKeepTheirSubtrees) {
    const TIntfPtr<IXMLDocument> doc = Parsed("<r><a><b>t</b></a><c/></r>");
    const TIntfPtr<IXMLElement> root = doc->DocumentElement();
    TXMLStore& store = StoreOf(root);
    const size_t records = store.RecordsInUse();

    TIntfPtr<IXMLNode> a = root->RemoveChild(root->FirstChild());
    EXPECT_EQ(a->XmlText(), u"<a><b>t</b></a>");
    EXPECT_EQ(store.RecordsInUse(), records);
    const TIntfPtr<IXMLNode> c = root->FirstChild();
    c->AppendChild(a);
    EXPECT_EQ(doc->XmlText(), u"<r><c><a><b>t</b></a></c></r>");
    const TIntfPtr<IXMLNode> copy = a->CloneNode(true);
    EXPECT_EQ(store.RecordsInUse(), records + 3);
    root->AppendChild(copy);
    EXPECT_EQ(doc->XmlText(), u"<r><c><a><b>t</b></a></c><a><b>t</b></a></r>");

    c->RemoveChild(a);
    a.Reset();
    EXPECT_EQ(store.RecordsInUse(), records);
    root->FirstChild()->SetTextContent(u"u");
    EXPECT_EQ(doc->XmlText(), u"<r><c>u</c><a><b>t</b></a></r>");
    EXPECT_EQ(store.RecordsInUse(), records + 1);
}

// A document whose values are set over and over holds what it held after the first sets.
TEST(XmlStore, SettingValuesInALoopDoesNotGrowTheDocument) {
    const TIntfPtr<IXMLDocument> doc = Parsed("<data><A>1</A></data>");
    const TIntfPtr<IXMLElement> root = doc->DocumentElement();
    const TXMLStore& store = StoreOf(root);
    const auto setValues = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            root->SetAttribute(u"Value", Number(i));
            root->FirstChild()->SetTextContent(u"text " + Number(i));
        }
    };
    setValues(0, 1000);
    const size_t records = store.RecordsInUse(), pool = store.PoolCharacters();
    setValues(1000, 100000);
    EXPECT_EQ(store.RecordsInUse(), records);
    EXPECT_LE(store.PoolCharacters(), 2 * pool);
    EXPECT_EQ(doc->XmlText(), u"<data Value=\"99999\"><A>text 99999</A></data>");
}

}  // namespace
