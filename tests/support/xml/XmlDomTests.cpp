/*
 * Exercises an XML document model through its interface pointers, from building and parsing trees
 * to running XPath queries on them. The tests create their own documents, so they share no state
 * and can run in any order. They change a tree through nodes, child lists or attribute maps, then
 * read it back by links, lookups, text or written XML, which shows whether those views still
 * agree. Failing calls of the model go through ExpectXmlError, which compares two numbers and the
 * text of the error, while XPath errors are compared by message alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/xml/XmlXPath.h"
#include "XmlTestUtil.h"

namespace {

// Runs f and expects an EXMLException carrying exactly these three values. The checks are
// non-fatal, so a mismatch is reported and the calling test goes on. An exception of another type
// is not caught here and ends that test as a failure.
template <class F>
void ExpectXmlError(F&& f, int dom, int row, const String& message) {
    try {
        f();
        // Reached only when f returns normally. The message names the expected error, because the
        // reported line lies in this helper and does not tell which call failed.
        ADD_FAILURE() << "no error for " << message;
    } catch (const EXMLException& e) {
        EXPECT_EQ(e.DomCode(), dom);
        EXPECT_EQ(e.MessageIndex(), row);
        EXPECT_EQ(e.Message(), message);
    }
}

TEST(XmlDom, NewDocumentAndDocumentElement) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    EXPECT_EQ(doc->DocumentElement(), nullptr);
    EXPECT_FALSE(doc->HasChildNodes());
    EXPECT_EQ(doc->TextContent(), u"");
    EXPECT_EQ(doc->GetElementsByTagName(u"x")->Length(), 0);
    EXPECT_EQ(doc->OwnerDocument(), nullptr);

    TIntfPtr<IXMLDocument> other = NewXMLDocument();
    // The comment takes index 0, so the document element has to be found by its kind and not by
    // being the first child.
    doc->AppendChild(doc->CreateComment(u"c"));
    TIntfPtr<IXMLElement> first = doc->CreateElement(u"data");
    doc->SetDocumentElement(first);
    EXPECT_EQ(first->ParentNode(), doc);
    EXPECT_EQ(first->OwnerDocument(), doc);
    TIntfPtr<IXMLElement> second = doc->CreateElement(u"other");
    doc->SetDocumentElement(second);
    // Still two children: the second element took the place of the first at index 1 instead of
    // being added behind it, and the first lost its parent link.
    EXPECT_EQ(doc->ChildNodes()->Length(), 2);
    EXPECT_EQ(doc->ChildNodes()->Item(1), second);
    EXPECT_EQ(first->ParentNode(), nullptr);
}

TEST(XmlDom, NodesAnswerTheirInterfaces) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    TIntfPtr<IXMLNode> cdata = doc->CreateCDATASection(u"x");
    TIntfPtr<IXMLText> text;
    TIntfPtr<IXMLElement> element;
    // This call also fills text, which the last check of the test casts back to IXMLNode.
    EXPECT_TRUE(Supports(cdata, text));
    EXPECT_TRUE(Supports(cdata, IXMLCharacterData::IID));
    EXPECT_FALSE(Supports(cdata, element));
    EXPECT_FALSE(Supports(cdata, IXMLCommentNode::IID));
    EXPECT_TRUE(Supports(doc, IXMLNode::IID));
    EXPECT_TRUE(Supports(doc->ChildNodes(), IXMLNodeList::IID));
    EXPECT_FALSE(Supports(doc->ChildNodes(), IXMLNamedNodeMap::IID));
    // Pointers reached through different interfaces must still compare equal when they stand for
    // one node.
    EXPECT_EQ(IntfCast<IXMLNode>(text), cdata);
}

TEST(XmlDom, AttributesAreReplacedInPlaceAndCaseSensitive) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    TIntfPtr<IXMLElement> e = doc->CreateElement(u"e");
    e->SetAttribute(u"a", u"1");
    e->SetAttribute(u"b", u"x");
    // Setting "a" again changes the value at index 0. The length stays 2 and "a" stays ahead of
    // "b".
    e->SetAttribute(u"a", u"2");
    ASSERT_EQ(e->Attributes()->Length(), 2);
    EXPECT_EQ(e->Attributes()->Item(0)->NodeName(), u"a");
    EXPECT_EQ(e->GetAttribute(u"a"), u"2");
    // A missing attribute reads as an empty string, the same as one set to empty. Only the null
    // from GetAttributeNode tells the two apart.
    EXPECT_EQ(e->GetAttribute(u"A"), u"");
    EXPECT_EQ(e->GetAttributeNode(u"A"), nullptr);
    EXPECT_EQ(e->Attributes()->RemoveNamedItem(u"b")->NodeValue(), u"x");
    EXPECT_EQ(e->Attributes()->Length(), 1);
}

// The parser keeps a repeated attribute; the first of a name is the one found,
// set and removed, after which the next of that name is found. Changes through
// the list keep lookups right, and the order stays the document's: in a short
// list and in one long enough to be searched through an index (the "x" padding,
// which stays at the end and is not shown).
TEST(XmlDom, AttributesOfOneNameAreFoundFirstInDocumentOrder) {
    // With the padding the element has twelve attributes, four plus eight, against four without
    // it. The same steps must give the same states in both rounds.
    for (const std::string padding : {"", " x0=\"\" x1=\"\" x2=\"\" x3=\"\" x4=\"\" x5=\"\" x6=\"\" x7=\"\""}) {
        SCOPED_TRACE(padding);
        const TIntfPtr<IXMLDocument> doc = Parsed("<r a=\"1\" b=\"2\" a=\"3\" c=\"4\"" + padding + "/>");
        const TIntfPtr<IXMLElement> r = doc->DocumentElement();
        const TIntfPtr<IXMLNamedNodeMap> map = r->Attributes();
        // Joins the map's order and the element's lookups into one string, so each step checks
        // both at once. Names starting with x are skipped, which lets both rounds share the
        // expected text.
        const auto state = [&] {
            String s;
            for (int i = 0; i < map->Length(); ++i)
                if (!map->Item(i)->NodeName().starts_with(u'x'))
                    s += map->Item(i)->NodeName() + u'=' + map->Item(i)->NodeValue() + u' ';
            return s + u"| a=" + r->GetAttribute(u"a") + u" b=" + r->GetAttribute(u"b");
        };
        EXPECT_EQ(state(), u"a=1 b=2 a=3 c=4 | a=1 b=2");
        r->SetAttribute(u"a", u"5");
        EXPECT_EQ(state(), u"a=5 b=2 a=3 c=4 | a=5 b=2");
        EXPECT_EQ(map->RemoveNamedItem(u"a")->NodeValue(), u"5");
        EXPECT_EQ(state(), u"b=2 a=3 c=4 | a=3 b=2");
        const TIntfPtr<IXMLAttribute> b = doc->CreateAttribute(u"b");
        b->SetNodeValue(u"6");
        // The new "b" goes in behind the existing one at index 0, so a lookup still finds 2.
        map->Insert(1, b);
        EXPECT_EQ(state(), u"b=2 b=6 a=3 c=4 | a=3 b=2");
        // Taking out the first "b" by position must make the second one visible to lookups, which
        // now give 6.
        map->Delete(0);
        EXPECT_EQ(state(), u"b=6 a=3 c=4 | a=3 b=6");
        // Remove returns the index the node had, here 0. No "b" is left after it, so the lookup
        // gives an empty string.
        EXPECT_EQ(map->Remove(b), 0);
        EXPECT_EQ(state(), u"a=3 c=4 | a=3 b=");
        // Clear takes the padding too. The next SetAttribute starts from an empty map, and the old
        // "a" must not be found any more.
        map->Clear();
        r->SetAttribute(u"c", u"7");
        EXPECT_EQ(state(), u"c=7 | a= b=");
    }
}

TEST(XmlDom, ValuesAndTextContent) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    // A text keeps its CRs, which the writer writes as references; a comment has none.
    EXPECT_EQ(doc->CreateTextNode(u"a\r\nb\rc")->NodeValue(), u"a\r\nb\rc");
    // In a comment both CR LF and a lone CR become a single LF, so "a\r\nb\rc" is stored as
    // "a\nb\nc".
    EXPECT_EQ(doc->CreateComment(u"a\r\nb\rc")->NodeValue(), u"a\nb\nc");
    EXPECT_EQ(doc->CreateCDATASection(u"a\r\nb")->NodeValue(), u"a\r\nb");
    ExpectXmlError([&] { doc->CreateCDATASection(u"a]]>b"); }, 5, 50,
                   u"The literal string \"]]>\" is not allowed in element content.");
    TIntfPtr<IXMLElement> e = doc->CreateElement(u"e");
    EXPECT_EQ(e->NodeValue(), u"");
    ExpectXmlError([&] { e->SetNodeValue(u"x"); }, 7, 89,
                   u"This operation can not be performed with a Node of type ELEMENT.");

    e->AppendChild(doc->CreateTextNode(u"  a  "));
    e->AppendChild(doc->CreateComment(u" b "));
    EXPECT_EQ(e->TextContent(), u"  a   b ");
    // The setting acts when the text is read, on nodes that exist already. Each piece is trimmed
    // before joining, so "  a  " and " b " give "ab". The comment's text counts as content here.
    doc->SetKeepWhitespace(false);
    EXPECT_EQ(e->TextContent(), u"ab");
    e->SetTextContent(u"x");
    ASSERT_EQ(e->ChildNodes()->Length(), 1);
    EXPECT_EQ(e->FirstChild()->NodeValue(), u"x");
    // Empty text removes the children and adds none, so no empty text node is left behind.
    e->SetTextContent(u"");
    EXPECT_FALSE(e->HasChildNodes());
}

TEST(XmlDom, ChildOperationsKeepParentLinksRight) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    TIntfPtr<IXMLElement> a = doc->CreateElement(u"a"), b = doc->CreateElement(u"b"), c = doc->CreateElement(u"c");
    a->AppendChild(c);
    b->AppendChild(c);  // moves
    EXPECT_FALSE(a->HasChildNodes());
    EXPECT_EQ(c->ParentNode(), b);
    TIntfPtr<IXMLElement> d = doc->CreateElement(u"d");
    b->InsertBefore(d, c);
    EXPECT_EQ(b->FirstChild(), d);
    EXPECT_EQ(d->NextSibling(), c);
    EXPECT_EQ(c->PreviousSibling(), d);
    EXPECT_EQ(c->NextSibling(), nullptr);
    // The children were d, c. The reference node is in the same list as the moved one, so taking c
    // out shifts positions and the place must still be right afterwards.
    b->InsertBefore(c, d);  // reorder within the same parent
    EXPECT_EQ(b->FirstChild(), c);
    // The return value is the node that was replaced, not the new one. The children are now c, a.
    EXPECT_EQ(b->ReplaceChild(a, d), d);
    EXPECT_EQ(d->ParentNode(), nullptr);
    EXPECT_EQ(b->LastChild(), a);
    EXPECT_EQ(b->RemoveChild(c), c);
    EXPECT_EQ(b->RemoveChild(a), a);
    EXPECT_FALSE(b->HasChildNodes());
    EXPECT_EQ(a->ParentNode(), nullptr);

    // b has no children by now, so neither a nor c can be found in it. RemoveChild and
    // InsertBefore share the numbers and differ in the message.
    ExpectXmlError([&] { b->RemoveChild(a); }, 8, 0, u"Child not found.");
    ExpectXmlError([&] { b->InsertBefore(a, c); }, 8, 0, u"RefChild is not a child of this node.");
    ExpectXmlError([&] { b->AppendChild(doc->CreateAttribute(u"x")); }, 3, 89,
                   u"This operation can not be performed with a Node of type ATTRIBUTE.");
    // The temporary document lives until the whole expression ends, so the new element still has
    // its owner when AppendChild compares the documents.
    ExpectXmlError([&] { b->AppendChild(NewXMLDocument()->CreateElement(u"x")); }, 4, 90,
                   u"NewChild was created from a different document than the one that created this node.");
}

TEST(XmlDom, RefusesToMoveANodeBelowItself) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    TIntfPtr<IXMLElement> a = doc->CreateElement(u"a"), b = doc->CreateElement(u"b"), c = doc->CreateElement(u"c");
    doc->AppendChild(a);
    a->AppendChild(b);
    b->AppendChild(c);
    const String message = u"A node cannot be inserted below itself.";
    // The chain is doc, a, b, c. Hanging a below c would cut the branch off from the document and
    // make it hold itself, so the call must fail before anything is unlinked.
    ExpectXmlError([&] { c->AppendChild(a); }, 3, xeInsertIntoDescendant, message);
    // A node counts as being below itself, so the check has to start at the target and not at its
    // parent.
    ExpectXmlError([&] { a->AppendChild(a); }, 3, xeInsertIntoDescendant, message);
    // d is a real child of c, so the two calls below have a valid reference node and can fail only
    // because of the node being inserted.
    TIntfPtr<IXMLElement> d = doc->CreateElement(u"d");
    c->AppendChild(d);
    ExpectXmlError([&] { c->InsertBefore(b, d); }, 3, xeInsertIntoDescendant, message);
    ExpectXmlError([&] { c->ReplaceChild(a, d); }, 3, xeInsertIntoDescendant, message);
    ExpectXmlError([&] { b->AppendChild(doc); }, 3, xeInsertIntoDescendant, message);
    // Nothing moved.
    EXPECT_EQ(a->ParentNode(), doc);
    EXPECT_EQ(b->ParentNode(), a);
    EXPECT_EQ(c->ParentNode(), b);
}

TEST(XmlDom, LinksNeverReachFreedNodes) {
    // Declared outside the block so that these two references outlive the document and the parent
    // element.
    TIntfPtr<IXMLNode> child, attr;
    {
        TIntfPtr<IXMLDocument> doc = NewXMLDocument();
        TIntfPtr<IXMLElement> root = doc->CreateElement(u"root");
        doc->AppendChild(root);
        child = root->AppendChild(doc->CreateElement(u"child"));
        attr = doc->CreateAttribute(u"n");
        root->Attributes()->Add(attr);
    }
    // Parent and document are gone; the survivors still answer.
    EXPECT_EQ(child->ParentNode(), nullptr);
    EXPECT_EQ(child->OwnerDocument(), nullptr);
    EXPECT_EQ(child->NextSibling(), nullptr);
    EXPECT_EQ(child->NodeName(), u"child");
    EXPECT_EQ(child->XmlText(), u"<child/>");
    EXPECT_EQ(attr->TextContent(), u"");

    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    TIntfPtr<IXMLElement> kept = doc->CreateElement(u"kept");
    {
        TIntfPtr<IXMLElement> parent = doc->CreateElement(u"parent");
        parent->AppendChild(kept);
        parent->ChildNodes()->Delete(0);  // the list leaves the parent link in place
    }
    // kept had already left the child list when its parent was freed, so clearing the links of the
    // listed children alone would not be enough to make this null.
    EXPECT_EQ(kept->ParentNode(), nullptr);
}

// A node's child list and attribute map are its own objects: a loop over
// ChildNodes()->Next() ends; the list goes when RemoveChild empties it.
TEST(XmlDom, ChildListAndAttributeMapAreTheNodesOwn) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    ASSERT_TRUE(doc->LoadText(u"<r x='1'><a/><b/><c/></r>"));
    const TIntfPtr<IXMLElement> root = doc->DocumentElement();
    EXPECT_EQ(root->ChildNodes(), root->ChildNodes());
    EXPECT_EQ(root->Attributes(), root->Attributes());
    String names;
    // If ChildNodes() made a new list per call, Next() would give the first child for ever. The
    // assertion stops that at the fourth step instead of letting the test hang.
    for (int steps = 0; const TIntfPtr<IXMLNode> child = root->ChildNodes()->Next(); ++steps) {
        ASSERT_LT(steps, 3) << "each call starts again";
        names += child->NodeName();
    }
    EXPECT_EQ(names, u"abc");
    // A list at its end stays there until Rewind, even when it is fetched again from the node.
    EXPECT_EQ(root->ChildNodes()->Next(), nullptr);
    root->ChildNodes()->Rewind();
    EXPECT_EQ(root->ChildNodes()->Next(), root->FirstChild());

    const TIntfPtr<IXMLNode> a = root->FirstChild();
    // Holding the old list keeps it alive, so a new list cannot get the same address and make the
    // later comparison meaningless.
    const TIntfPtr<IXMLNodeList> own = a->ChildNodes();
    a->AppendChild(doc->CreateTextNode(u"t"));
    EXPECT_EQ(a->ChildNodes(), own);
    a->RemoveChild(a->FirstChild());
    EXPECT_FALSE(a->HasChildNodes());
    EXPECT_NE(a->ChildNodes(), own) << "the emptied list is dropped";
    a->AppendChild(doc->CreateTextNode(u"t"));
    const TIntfPtr<IXMLNodeList> next = a->ChildNodes();
    a->SetTextContent(u"u");
    EXPECT_NE(a->ChildNodes(), next) << "setting the text drops the list";
}

// Adding to a list and taking out of it leave parent links as they are: the
// node stays where it was too, and one taken out keeps its parent. Through a
// list a node may even hold an ancestor; the document still goes.
TEST(XmlDom, ListOperationsLeaveParentLinks) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    ASSERT_TRUE(doc->LoadText(u"<r><a><c/></a><b y='2'/></r>"));
    const TIntfPtr<IXMLElement> root = doc->DocumentElement();
    const TIntfPtr<IXMLNode> a = root->FirstChild(), b = root->LastChild(), c = a->FirstChild();
    b->ChildNodes()->Add(c);
    ASSERT_EQ(c->ParentNode(), a);
    EXPECT_EQ(a->ChildNodes()->Length(), 1);
    EXPECT_EQ(b->ChildNodes()->Item(0), c);
    EXPECT_EQ(root->XmlText(), u"<r><a><c/></a><b y=\"2\"><c/></b></r>");
    // One list may hold a node twice. Remove takes out the first entry and returns its index, 0,
    // and Delete(0) then drops the other.
    b->ChildNodes()->Insert(0, c);
    EXPECT_EQ(b->ChildNodes()->Length(), 2);
    EXPECT_EQ(b->ChildNodes()->Remove(c), 0);
    b->ChildNodes()->Delete(0);
    EXPECT_FALSE(b->HasChildNodes());
    EXPECT_EQ(c->ParentNode(), a);
    EXPECT_EQ(a->ChildNodes()->Remove(c), 0);
    EXPECT_EQ(c->ParentNode(), a) << "taken out by the list, the parent link stays";
    // c still names a as its parent but is no longer in a's list, so there is no position to go on
    // from and the answer is null.
    EXPECT_EQ(c->NextSibling(), nullptr);
    // RemoveChild goes by the list and not by the parent link, so it fails although
    // c->ParentNode() is a.
    ExpectXmlError([&] { a->RemoveChild(c); }, 8, 0, u"Child not found.");

    // An attribute set into a second map stays in the first.
    const TIntfPtr<IXMLNode> y = b->Attributes()->GetNamedItem(u"y");
    // Null means that no attribute of that name was replaced. Both maps now hold the same node,
    // and removing it from one leaves it in the other.
    EXPECT_EQ(root->Attributes()->SetNamedItem(y), nullptr);
    EXPECT_EQ(IntfCast<IXMLElement>(b)->GetAttribute(u"y"), u"2");
    EXPECT_EQ(root->GetAttribute(u"y"), u"2");
    EXPECT_EQ(y->ParentNode(), nullptr);
    EXPECT_EQ(root->Attributes()->RemoveNamedItem(u"y"), y);
    EXPECT_EQ(b->Attributes()->Length(), 1);

    // root holds a and a now holds root, a cycle of references. The checks look one level down
    // only and do not walk the tree.
    a->ChildNodes()->Add(root);
    EXPECT_EQ(root->ParentNode(), doc);
    EXPECT_EQ(a->ChildNodes()->Item(0), root);
}

TEST(XmlDom, ElementsByTagNameCloneAndLists) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    ASSERT_TRUE(doc->LoadText(u"<o a='1'><o><p/><o/></o><![CDATA[c]]></o>"));
    TIntfPtr<IXMLElement> root = doc->DocumentElement();
    // Three from the document, but two from root, because an element does not count itself among
    // its descendants.
    EXPECT_EQ(doc->GetElementsByTagName(u"o")->Length(), 3);
    EXPECT_EQ(root->GetElementsByTagName(u"o")->Length(), 2);
    EXPECT_EQ(root->GetElementsByTagName(u"O")->Length(), 0);

    // A shallow clone keeps the attributes and leaves out the children.
    TIntfPtr<IXMLNode> shallow = root->CloneNode(false);
    EXPECT_EQ(shallow->XmlText(), u"<o a=\"1\"/>");
    EXPECT_EQ(shallow->ParentNode(), nullptr);
    TIntfPtr<IXMLNode> deep = root->CloneNode(true);
    EXPECT_EQ(deep->XmlText(), root->XmlText());
    EXPECT_EQ(deep->OwnerDocument(), doc);
    // Cloning an element keeps its owner document, while nodes in a cloned document belong to the
    // copy.
    TIntfPtr<IXMLDocument> copy = IntfCast<IXMLDocument>(doc->CloneNode(true));
    EXPECT_EQ(copy->XmlText(), doc->XmlText());
    EXPECT_EQ(copy->DocumentElement()->OwnerDocument(), copy);

    TIntfPtr<IXMLNodeList> list = root->ChildNodes();
    // The position belongs to the node's one list, so start from a known place before stepping
    // through it.
    list->Rewind();
    EXPECT_EQ(list->Next(), root->FirstChild());
    EXPECT_EQ(list->Next(), root->LastChild());
    EXPECT_EQ(list->Next(), nullptr);
    // Two children make index 1 the last. An index past the end raises the list's own error, not
    // an EXMLException.
    EXPECT_THROW(list->Item(2), EListError);
    EXPECT_THROW(root->RemoveAttribute(u"a"), EAssertionFailed);
}

TEST(XmlDom, DocumentTypeInsideAnElementClones) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    ASSERT_TRUE(doc->LoadText(u"<r><!DOCTYPE d [<!ENTITY e 'x'>]><a/></r>"));
    const TIntfPtr<IXMLDocumentType> docType = doc->DocType();
    ASSERT_NE(docType, nullptr);
    TIntfPtr<IXMLNode> deep = doc->DocumentElement()->CloneNode(true);
    EXPECT_EQ(deep->XmlText(), u"<r><!DOCTYPE d [<!ENTITY e 'x'>]><a/></r>");
    EXPECT_EQ(deep->FirstChild()->NodeType(), DOCUMENT_TYPE_NODE);
    // Cloning must not make the copied document type the document's own one.
    EXPECT_EQ(doc->DocType(), docType);
}

TEST(XPath, SelectsStepsAndPredicates) {
    TIntfPtr<IXMLDocument> doc = NewXMLDocument();
    ASSERT_TRUE(doc->LoadText(u"<data PropFormat='node'><o i='1'><o i='3'/></o><o i='2'/></data>"));
    // Turns a result list into a string: the "i" attribute of elements, the value of other nodes.
    // An element without "i" adds nothing, so an empty string does not prove that nothing matched.
    const auto ids = [](const TIntfPtr<IXMLNodeList>& list) {
        String s;
        for (int i = 0; i < list->Length(); ++i) {
            const TIntfPtr<IXMLNode> n = list->Item(i);
            s += n->NodeType() == ELEMENT_NODE ? IntfCast<IXMLElement>(n)->GetAttribute(u"i") : n->NodeValue();
        }
        return s;
    };
    TIntfPtr<IXMLNode> root = doc->DocumentElement();
    // Results come in document order, so "//o" gives 132: the nested 3 follows its parent 1 and
    // precedes 2. It searches the whole document even when started from an inner element. Values
    // in predicates may be bare or in either kind of quotes.
    const struct {
        TIntfPtr<IXMLNode> from;
        const char16_t* path;
        const char16_t* ids;
    } cases[] = {
        {doc, u"data/o", u"12"},
        {doc, u"data/o[2]", u"2"},
        {doc, u"data/o[3]", u""},
        {root->FirstChild(), u"//o", u"132"},
        {doc, u"o", u""},
        {root, u"/data/@PropFormat", u"node"},
        {doc, u"data[@PropFormat]", u""},
        {doc, u"data[@PropFormat=node]/o[@i='2']", u"2"},
        {doc, u"data[@PropFormat=\"node\"]/o", u"12"},
        {doc, u"data[@PropFormat=NODE]", u""},
        {root, u".", u""},
        {root, u"*", u"12"},
        {root, u"//@i", u"132"},
        {root->FirstChild(), u"@*", u"1"},
        {root, u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(EvaluateXPath(c.from, c.path)), c.ids) << String(c.path);
    // The table gives an empty string for this path because data has no "i". Comparing the node
    // itself shows that it was found, as the check with "." does below.
    EXPECT_EQ(doc->FindNodes(u"data[@PropFormat]")->Item(0), root);
    EXPECT_EQ(root->FindNode(u"x"), nullptr);
    EXPECT_EQ(root->FindNode(u"."), root);

    // Positions count from 1: "data/" has five characters, and the missing step is reported at 6.
    // Predicate numbers start at 1 too, so [0] is an error, while [3] in the table above merely
    // selects nothing.
    const struct {
        const char16_t* path;
        const char16_t* message;
    } errors[] = {
        {u"data/o[0]", u"Invalid predicate [0]"},
        {u"data/", u"Empty element at position 6"},
        {u"a[1", u"Invalid syntax at position 3"},
        {u"a]", u"Invalid syntax at position 2"},
        {u"a[b=1]", u"Unsupported predicate [b=1]"},
    };
    for (const auto& e : errors) {
        try {
            EvaluateXPath(doc, e.path);
            ADD_FAILURE() << String(e.path);
        } catch (const EXMLXPath& x) {
            EXPECT_EQ(x.Message(), e.message);
        }
    }
}

}  // namespace
