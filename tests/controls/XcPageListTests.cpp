/*
 * Exercises a page list on a live form: joining, selecting, freeing, stashing, reordering and
 * naming pages, and how enabling, focus and errors pass through it. The fixture builds three
 * captioned pages, selects the first and counts later changes. Selection is the thread through
 * most tests: OnChanging may refuse it, the old page hides before the new one shows, and OnChange
 * reports it. Pages are looked up by their current index, so the same index can mean another page
 * once one is freed or moved.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/XcPageList.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/ui/stdctrls/Edits.h"

namespace {

// A shown form with a page list of three pages, each holding an edit.
class XcPageListTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        form = ShownForm({50, 50, 450, 350});
        list = new TXcPageList(form);
        list->SetAlign(alClient);
        list->SetParent(form);
        for (const char16_t* caption : {u"一", u"二", u"三"}) AddPage(caption);
        list->SelectPageIndex(0);
        // Hooked up only after the first selection, so each test starts with a count of zero.
        list->OnChange = [this](TObject*) { ++changes; };
    }
    // Setting the list as parent is what makes the page join it, at the end. The edit gives each
    // page a control to disable, show or focus, and edits keeps them in the order the pages were
    // added.
    TXcStandardPage* AddPage(const String& caption) {
        auto* page = new TXcStandardPage(form);
        page->SetCaption(caption);
        page->SetParent(list);
        auto* edit = new TEdit(form);
        edit->SetParent(page);
        edits.push_back(edit);
        return page;
    }
    TXcCustomPage* Page(int index) const { return list->Pages()[index]; }

    TStartedUiUnits units_;
    TForm* form = nullptr;
    TXcPageList* list = nullptr;
    std::vector<TEdit*> edits;
    int changes = 0;
};

TEST_F(XcPageListTest, PagesJoinInOrderAndOnlyTheActiveOneShows) {
    ASSERT_EQ(list->CountPages(), 3);
    EXPECT_EQ(list->PageCaptionAt(1), u"二");
    // One past the last page gives an empty caption instead of an error.
    EXPECT_EQ(list->PageCaptionAt(3), u"");
    EXPECT_EQ(Page(2)->PageIndex(), 2);
    list->SelectPageIndex(2);
    EXPECT_EQ(list->ActivePage(), Page(2));
    EXPECT_EQ(list->CurrentPageIndex(), 2);
    EXPECT_EQ(changes, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Page(i)->Visible(), i == 2) << i;
}

TEST_F(XcPageListTest, AnIndexOutOfRangeOrAVetoChangesNothing) {
    bool allow = false;
    list->OnChanging = [&](TObject*, int, bool& allowChange) { allowChange = allow; };
    // -1 and 3 fail the range check, while 1 is a valid index that is refused by the handler
    // because allow is still false.
    for (int index : {-1, 3, 1}) {
        list->SelectPageIndex(index);
        EXPECT_EQ(list->ActivePage(), Page(0)) << index;
    }
    EXPECT_EQ(changes, 0);
    allow = true;
    list->SelectPageIndex(1);
    EXPECT_EQ(list->ActivePage(), Page(1));
    EXPECT_EQ(changes, 1);
}

TEST_F(XcPageListTest, FreeingTheActivePageActivatesANeighbour) {
    struct Case {
        int pages;
        int freed;
        // Freeing the last of three activates the new last page, freeing the first activates the
        // one that moves into its place, and freeing a sole page leaves none active.
        int activeAfter; // index among the remaining pages, -1 none
    } const cases[] = {{3, 2, 1}, {3, 0, 0}, {1, 0, -1}};
    for (const Case& c : cases) {
        while (list->CountPages() > 0) delete Page(0);
        std::vector<TXcCustomPage*> pages;
        for (int i = 0; i < c.pages; ++i) pages.push_back(AddPage(u"页"));
        list->SelectPageIndex(c.freed);
        ASSERT_EQ(list->ActivePage(), pages[c.freed]);
        TXcCustomPage* expected = nullptr;
        // Turns an index among the remaining pages into one in the original vector, before the
        // page is freed. Indexes from the freed one upwards shift by one: with page 0 freed,
        // remaining index 0 is pages[1].
        if (c.activeAfter >= 0) expected = pages[c.activeAfter < c.freed ? c.activeAfter : c.activeAfter + 1];
        delete pages[c.freed];
        EXPECT_EQ(list->ActivePage(), expected) << c.pages << " " << c.freed;
        if (expected) { EXPECT_TRUE(expected->Visible()); }
    }
}

TEST_F(XcPageListTest, FreeingAnInactivePageStillWritesTheActivePageWithTheOneAfterIt) {
    list->SelectPageIndex(1);
    delete Page(0);
    EXPECT_EQ(list->ActivePage(), Page(0)) << "the page after the freed one";
    list->SelectPageIndex(0);
    // The page freed next is last and not active, yet OnChanging still runs, so handlers must
    // expect a call when no visible switch takes place.
    bool asked = false;
    list->OnChanging = [&](TObject*, int, bool&) { asked = true; };
    delete Page(1);
    EXPECT_TRUE(asked);
}

TEST_F(XcPageListTest, AStashedActiveLastPageGivesWayToTheFirstAndComesBackAtItsIndex) {
    TXcCustomPage* last = Page(2);
    list->SelectPageIndex(2);
    EXPECT_EQ(list->StashPage(last), last);
    EXPECT_EQ(list->ActivePage(), Page(0));
    EXPECT_EQ(list->CountPages(), 2);
    EXPECT_EQ(last->PageList(), nullptr);
    // Once out of the list the page answers with the index it had, and this is where -1 puts it
    // back below.
    EXPECT_EQ(last->PageIndex(), 2) << "the stored index";
    EXPECT_EQ(list->HiddenPages(), std::vector<TXcCustomPage*>{last});
    EXPECT_EQ(list->StashPage(last), nullptr) << "not in the list any more";

    EXPECT_EQ(list->UnstashPage(last, -1), last);
    EXPECT_EQ(Page(2), last);
    EXPECT_TRUE(list->HiddenPages().empty());
    EXPECT_EQ(list->UnstashPage(last, -1), nullptr) << "already in a list";
}

TEST_F(XcPageListTest, APageMovesWithinTheListByItsIndex) {
    TXcCustomPage* first = Page(0);
    first->SetPageIndex(2);
    EXPECT_EQ(Page(2), first);
    EXPECT_EQ(first->PageIndex(), 2);
    // There are three pages, so 7 is no valid place and the call has no effect.
    first->SetPageIndex(7);
    EXPECT_EQ(first->PageIndex(), 2) << "out of range: the list keeps it where it is";
}

TEST_F(XcPageListTest, NewPagesAreNamedAfterTheClassWithoutItsT) {
    list->AppendNewPage(u"甲");
    list->AppendNewPage(u"乙");
    ASSERT_EQ(list->CountPages(), 5);
    // AddPage gives its pages no names, so the numbering starts at 1 although three pages are
    // already there.
    EXPECT_EQ(Page(3)->Name(), u"XcStandardPage1");
    EXPECT_EQ(Page(4)->Name(), u"XcStandardPage2");
    EXPECT_EQ(Page(4)->Caption(), u"乙");
    EXPECT_EQ(Page(4)->ClassType(), TXcStandardPage::StaticClass());
    list->FreePageAt(4);
    EXPECT_EQ(list->CountPages(), 4);
}

TEST_F(XcPageListTest, OnlyWithPropagateEnableDoesDisablingTheListReachThePagesControls) {
    // The false round must come first: it needs the edit and page still enabled, and the true
    // round leaves them disabled.
    for (bool propagate : {false, true}) {
        list->SetEnabled(true);
        list->SetPropagateEnable(propagate);
        list->SetEnabled(false);
        EXPECT_EQ(edits[1]->Enabled(), !propagate) << propagate;
        EXPECT_EQ(Page(1)->Enabled(), !propagate) << propagate;
    }
}

TEST_F(XcPageListTest, ShowingAControlOnAHiddenPageBringsThePageForward) {
    // Hiding first gives Show a real change of visibility to act on, though the page itself is not
    // showing.
    edits[2]->Hide();
    edits[2]->Show();
    EXPECT_EQ(list->ActivePage(), Page(2));
    edits[2]->SetFocus();
    EXPECT_TRUE(edits[2]->Focused());
}

TEST_F(XcPageListTest, AnErrorInOnShowGoesToTheApplicationAndNoFurther) {
    std::vector<std::string> handled;
    Application().OnException = [&](TObject*, const std::exception& error) { handled.push_back(error.what()); };
    std::string events;
    Page(1)->OnShow = [&](TObject*) {
        events += "show ";
        throw Exception(u"broken page");
    };
    Page(0)->OnHide = [&](TObject*) { events += "hide "; };
    // The handler on the new page throws, but the selection stands and the caller sees no
    // exception. The events show that the old page was hidden before the new one was shown.
    EXPECT_NO_THROW(list->SelectPageIndex(1));
    EXPECT_EQ(list->ActivePage(), Page(1));
    EXPECT_EQ(events, "hide show ");
    EXPECT_EQ(handled, std::vector<std::string>{"broken page"});
}

} // namespace
