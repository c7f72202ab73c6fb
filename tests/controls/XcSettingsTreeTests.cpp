/*
 * Checks that a settings tree and the page list linked to it stay in step. Each node carries a
 * page index; selecting a node activates the page with that index, and the indexes can be written
 * to a stream, read back, assigned from another tree and carried over to a recreated window. The
 * fixture builds two pages and two nodes with indexes 0 and 1 on a shown form, and each test
 * starts from that state. PageIndexes() flattens the tree into a list, so tests compare all nodes
 * at once in tree order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "controls/XcPageListTreeView.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/StartedUiUnits.h"

namespace {

// A form shaped like the options dialog: the settings tree on the left with
// "General" (page 0) and "Performance" (page 1), and the page list beside it.
class XcSettingsTreeTest : public FormTest {
protected:
    // The controls are built between BeginLoading and EndLoading, as when a form is streamed.
    // Pages are added before the nodes that refer to them by position, so index 0 means pgGeneral
    // and index 1 pgPerformance.
    void SetUp() override {
        FormTest::SetUp();
        form = Application().CreateForm<TForm>();
        form->SetBounds(100, 100, 420, 300);
        form->BeginLoading();
        plOptions = new TXcPageList(form);
        plOptions->SetAlign(alClient);
        plOptions->SetParent(form);
        pgGeneral = AddPage(u"pgGeneral");
        pgPerformance = AddPage(u"pgPerformance");
        tvOptions = new TXcSettingsTreeView(form);
        tvOptions->SetAlign(alLeft);
        tvOptions->SetIndent(19);
        tvOptions->SetParent(form);
        tvOptions->SetPageList(plOptions);
        general = AddNode(nullptr, u"General", 0);
        performance = AddNode(nullptr, u"Performance", 1);
        form->EndLoading();
        form->Show();
        PumpMessages();
    }
    TXcStandardPage* AddPage(const String& name) {
        auto* page = new TXcStandardPage(form);
        page->SetName(name);
        page->SetParent(plOptions);
        return page;
    }
    // Relies on the tree creating its nodes as TXcPageIndexNode; with another tree class the cast
    // would be invalid. The index is set once the node already hangs under its parent, so a first
    // child can hand its index upwards here too.
    TXcPageIndexNode* AddNode(TTreeNode* parent, const String& text, int pageIndex) {
        auto* node = static_cast<TXcPageIndexNode*>(parent ? tvOptions->Items()->AddChild(parent, text)
                                                           : tvOptions->Items()->Add(nullptr, text));
        node->SetPageIndex(pageIndex);
        return node;
    }
    // GetNext walks depth first, so a child comes right after its parent: General, its child,
    // Performance.
    std::vector<int> PageIndexes() const {
        std::vector<int> indexes;
        for (TTreeNode* node = tvOptions->Items()->GetFirstNode(); node; node = node->GetNext())
            indexes.push_back(static_cast<TXcPageIndexNode*>(node)->PageIndex());
        return indexes;
    }
    static std::vector<uint8_t> Bytes(const TBytesStream& stream) {
        return {stream.Bytes().begin(), stream.Bytes().end()};
    }

    // Constructed before SetUp runs and destroyed after TearDown, so the units are started for the
    // whole life of the form.
    TStartedUiUnits units_;
    TForm* form = nullptr;
    TXcPageList* plOptions = nullptr;
    TXcStandardPage* pgGeneral = nullptr;
    TXcStandardPage* pgPerformance = nullptr;
    TXcSettingsTreeView* tvOptions = nullptr;
    TXcPageIndexNode* general = nullptr;
    TXcPageIndexNode* performance = nullptr;
};

TEST_F(XcSettingsTreeTest, SelectingANodeShowsItsPage) {
    EXPECT_EQ(plOptions->ActivePage(), pgGeneral) << "the list's first page after loading";
    tvOptions->SetSelected(performance);
    EXPECT_EQ(plOptions->ActivePage(), pgPerformance);
    EXPECT_TRUE(pgPerformance->Visible());
    tvOptions->SetSelected(general);
    EXPECT_EQ(plOptions->ActivePage(), pgGeneral);
}

TEST_F(XcSettingsTreeTest, ANodeBeyondThePagesCannotBeSelectedWhileThereIsAPageList) {
    // With two pages only 0 and 1 are valid, so index 5 is refused and the selection stays on
    // Performance.
    TXcPageIndexNode* stray = AddNode(nullptr, u"Stray", 5);
    tvOptions->SetSelected(performance);
    tvOptions->SetSelected(stray);
    EXPECT_EQ(tvOptions->Selected(), performance);
    EXPECT_EQ(plOptions->ActivePage(), pgPerformance);
    // Without a list there is nothing to check the index against, and the same node can now be
    // selected.
    tvOptions->SetPageList(nullptr);
    tvOptions->SetSelected(stray);
    EXPECT_EQ(tvOptions->Selected(), stray);
    EXPECT_EQ(plOptions->ActivePage(), pgPerformance) << "no page list, no page change";
}

TEST_F(XcSettingsTreeTest, AFreedPageListIsForgotten) {
    // The tree has to drop its pointer when the list dies; otherwise the selection below would go
    // through a dangling one. The fixture's plOptions is not cleared and must not be used after
    // this.
    delete plOptions;
    EXPECT_EQ(tvOptions->PageList(), nullptr);
    tvOptions->SetSelected(performance);
    EXPECT_EQ(tvOptions->Selected(), performance);
}

TEST_F(XcSettingsTreeTest, ANewPageDefaultMovesTheNodesOnTheOldOne) {
    // The indexes are now 0, 0 and 1. The default was 0, so both nodes on 0 move to 3 while
    // Performance keeps its 1.
    AddNode(general, u"Child", 0);
    tvOptions->SetPageDefault(3);
    EXPECT_EQ(PageIndexes(), (std::vector<int>{3, 3, 1}));
    EXPECT_EQ(AddNode(nullptr, u"New", 3)->PageIndex(), 3);
    // No SetPageIndex here: a fresh node begins with the current default.
    EXPECT_EQ(static_cast<TXcPageIndexNode*>(tvOptions->Items()->Add(nullptr, u"Fresh"))->PageIndex(), 3);
}

TEST_F(XcSettingsTreeTest, AFirstLeafChildPassesItsPageIndexToItsParent) {
    // Threads is Performance's first child and has no children, so writing 0 to it also turns its
    // parent's 1 into 0. Priority comes second, and its 1 stays its own.
    TXcPageIndexNode* child = AddNode(performance, u"Threads", 1);
    child->SetPageIndex(0);
    EXPECT_EQ(performance->PageIndex(), 0);
    AddNode(performance, u"Priority", 1)->SetPageIndex(1);
    EXPECT_EQ(performance->PageIndex(), 0) << "only the first child";
}

TEST_F(XcSettingsTreeTest, LinksAreTheCountAndTheIndexesInTreeOrder) {
    TBytesStream stream;
    tvOptions->WriteLinks(stream);
    // Each number takes four bytes, lowest byte first: the count 2, then the indexes 0 and 1,
    // twelve bytes in all.
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(XcSettingsTreeTest, ReadingLinksFillsTheNodesThereAreAndSkipsTheRest) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::vector<int> indexes;
    } const cases[] = {
        {{3, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 0xAA}, {7, 8}},
        {{1, 0, 0, 0, 4, 0, 0, 0}, {4, 8}},
        {{0, 0, 0, 0}, {4, 8}},
    };
    // The rows build on each other and must keep their order. The second row replaces only the
    // first node's index with 4, and the 8 is left from the row before; a count of 0 changes
    // nothing.
    for (const Case& c : cases) {
        TBytesStream stream(TBytes(c.bytes.begin(), c.bytes.end()));
        tvOptions->ReadLinks(stream);
        EXPECT_EQ(PageIndexes(), c.indexes);
        // Surplus links are still consumed: a count of 3 ends at 4 + 12 = 16, before the trailing
        // 0xAA. The first byte serves as the whole count, which holds for counts below 256.
        EXPECT_EQ(stream.Position(), std::min<int64_t>(int64_t(c.bytes.size()), 4 + 4 * int64_t(c.bytes[0])));
    }
}

TEST_F(XcSettingsTreeTest, ARecreatedWindowKeepsEveryNodesIndex) {
    AddNode(general, u"Child", 1);
    general->SetPageIndex(1);
    const HWND before = tvOptions->Handle();
    // Changing this setting makes a new window, as the differing handle proves; the indexes have
    // to survive the change.
    tvOptions->SetShowRoot(false);
    EXPECT_NE(tvOptions->Handle(), before);
    EXPECT_EQ(PageIndexes(), (std::vector<int>{1, 1, 1}));
}

TEST_F(XcSettingsTreeTest, PageLinksKnowTheirTreeAndAssigningAnotherTreesLinksCopiesItsPageIndexes) {
    TXcPageLinks* links = tvOptions->PageLinks();
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->TreeView(), tvOptions);
    EXPECT_EQ(links->GetOwner(), tvOptions);

    auto* other = new TXcSettingsTreeView(form);
    other->SetParent(form);
    for (const int index : {5, 6, 7})
        static_cast<TXcPageIndexNode*>(other->Items()->Add(nullptr, IntToStr(index)))->SetPageIndex(index);
    // Set by name through the published property. The source has three nodes and the target two,
    // so 7 finds no node and is dropped.
    SetObjectProp(tvOptions, String(u"PageLinks"), other->PageLinks());
    EXPECT_EQ(PageIndexes(), (std::vector<int>{5, 6})) << "the published property assigns";
    EXPECT_EQ(tvOptions->PageLinks(), links) << "into the tree's own object";

    other->Items()->Clear();
    static_cast<TXcPageIndexNode*>(other->Items()->Add(nullptr, u"one"))->SetPageIndex(1);
    links->Assign(other->PageLinks());
    EXPECT_EQ(PageIndexes(), (std::vector<int>{1, 6})) << "a shorter tree leaves the other nodes";
    // Assigning links to themselves must leave the indexes alone; a source of another class is
    // refused with an exception.
    links->Assign(links);
    EXPECT_EQ(PageIndexes(), (std::vector<int>{1, 6}));
    EXPECT_THROW(links->Assign(tvOptions->PageNodeImages()), EConvertError);
}

TEST_F(XcSettingsTreeTest, AFormStreamsNothingOfThePageLinks) {
    // Gives the images a setting worth storing. Property names stand as plain text in the stream,
    // so a byte search finds them.
    tvOptions->PageNodeImages()->SetImageIndex(3);
    TBytesStream stream;
    WriteComponent(stream, tvOptions);
    const std::string bytes(stream.Bytes().begin(), stream.Bytes().end());
    EXPECT_EQ(bytes.find("PageLinks"), std::string::npos);
    EXPECT_NE(bytes.find("PageNodeImages"), std::string::npos) << "while the images' settings are";
}

// Folders show collapsed (0) or expanded (1); the leaf shown as selected 2, other leaves -1.
TEST_F(XcSettingsTreeTest, FolderImagesFollowSelectionExpansionAndCollapse) {
    TTreeNode* first = AddNode(general, u"Output", 0);
    TTreeNode* second = AddNode(general, u"Alert", 0);
    general->Collapse(false);
    EXPECT_EQ(tvOptions->NodeImage(general), 0);
    EXPECT_EQ(tvOptions->NodeImage(performance), -1);
    // Expanding marks the first child with the selected picture although the tree's selection has
    // not moved to it; the next real selection has to take that mark away again.
    general->Expand(false);
    EXPECT_EQ(general->ImageIndex(), 1);
    EXPECT_EQ(first->ImageIndex(), 2) << "the first child is shown selected";
    tvOptions->SetSelected(second);
    EXPECT_EQ(tvOptions->NodeImage(second), 2);
    EXPECT_EQ(first->ImageIndex(), -1) << "the previous one goes back";
    tvOptions->SetSelected(performance);
    EXPECT_EQ(tvOptions->NodeImage(performance), 2);
    EXPECT_EQ(second->ImageIndex(), -1);
    general->Collapse(false);
    EXPECT_EQ(general->ImageIndex(), 0);
    // The selected picture follows as well, so a collapsed folder looks the same whether it is
    // selected or not.
    EXPECT_EQ(general->SelectedIndex(), 0);
}

} // namespace
