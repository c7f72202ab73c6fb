/*
 * Checks which notices a wizard sends to its route map, and how the map keeps its own page list
 * and current index. A recording subclass appends each notice to a vector, which the tests compare
 * with the full expected sequence. The map is attached after the wizard's two pages exist, so
 * those two cause no "added" notice and are missing from Pages(), although they can still be
 * activated, changed or removed. The link has two sides, the map's wizard and the wizard's map,
 * and both must be set for notices to arrive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WizardFixture.h"
#include "controls/XcWizardRouteMap.h"

namespace {

using enum TXcWizardButtonKind;

// A route map that notes each notice and the page it names.
class TXcRecordingRouteMap : public TXcWizardRouteMap {
public:
    struct Notice {
        std::string kind;
        TXcWizardCustomPage* page;
        // Compares the page by address only, so a notice about a deleted page can be checked
        // without reading the page.
        bool operator==(const Notice&) const = default;
    };
    // The overrides only record and do not call the base class. Pages() is still kept up to date,
    // so that bookkeeping does not depend on them.
    void RouteMapPageAdded(TXcWizardCustomPage* page) override { notices.push_back({"added", page}); }
    void RouteMapPageRemoved(TXcWizardCustomPage* page) override { notices.push_back({"removed", page}); }
    void RouteMapPageActivated(TXcWizardCustomPage* page) override { notices.push_back({"activated", page}); }
    void RouteMapPageChanged(TXcWizardCustomPage* page) override { notices.push_back({"changed", page}); }

    std::vector<Notice> notices;
};
using XcRouteNotices = std::vector<TXcRecordingRouteMap::Notice>;

// The new-conversion wizard with a route map attached after loading.
class XcWizardRouteMapTest : public XcWizardFormTest {
protected:
    void SetUp() override {
        XcWizardFormTest::SetUp();
        BuildConversionWizard();
        map.SetWizard(wizard);
        wizard->SetRouteMap(&map);
    }
    // Detaches first, so the wizard holds no pointer to the map while the base fixture tears down.
    void TearDown() override {
        wizard->SetRouteMap(nullptr);
        XcWizardFormTest::TearDown();
    }
    TXcWizardInteriorPage* NewPage() { return AddPage(u"第三页", {bkBack, bkCancel}); }

    TXcRecordingRouteMap map;
};

TEST_F(XcWizardRouteMapTest, TheRouteMapHearsOfPagesAddedActivatedChangedAndRemoved) {
    TXcWizardInteriorPage* third = NewPage();
    wizard->SetActivePage(pgFilter);
    third->SetCaption(u"水印");
    pgFilter->SetEnabled(false); // the active page hands over to the page after it
    // This page is no longer active, so its removal brings one notice and no activation.
    delete pgSettings;
    EXPECT_EQ(map.notices, (XcRouteNotices{{"added", third},
                                           {"activated", pgFilter},
                                           {"changed", third},
                                           {"changed", pgFilter},
                                           {"activated", third},
                                           {"removed", pgSettings}}));
    // The fixture's pointer would otherwise dangle.
    pgSettings = nullptr;
    EXPECT_EQ(map.Pages(), (std::vector<TXcWizardCustomPage*>{third}));
}

TEST_F(XcWizardRouteMapTest, AnAddedPageJoinsTheRouteMapsPagesOnlyWhenAbsent) {
    auto* page = new TXcWizardInteriorPage(form);
    // Puts the page into the list by hand before the wizard gets it. Joining must not list it
    // twice, yet the notice still goes out.
    map.Pages().push_back(page);
    page->SetParent(wizard);
    EXPECT_EQ(map.Pages(), (std::vector<TXcWizardCustomPage*>{page}));
    EXPECT_EQ(map.notices, (XcRouteNotices{{"added", page}}));
}

TEST_F(XcWizardRouteMapTest, RemovingThePageAtTheCurrentIndexClearsIt) {
    TXcWizardInteriorPage* third = NewPage();
    TXcWizardInteriorPage* fourth = NewPage();
    struct Case {
        TXcWizardInteriorPage* removed;
        int currentAfter;
    } const cases[] = {{fourth, 0}, {third, -1}};
    for (const Case& c : cases) {
        // With index 0 on the third page, deleting the fourth at index 1 leaves 0 in place;
        // deleting the third itself gives -1.
        map.SetCurrentIndex(0); // the route map's first page: the third one
        delete c.removed;
        EXPECT_EQ(map.CurrentIndex(), c.currentAfter);
    }
}

TEST_F(XcWizardRouteMapTest, ARouteMapOfAnotherWizardOrNoneHearsNothing) {
    // The wizard still points to the map here; only the map's side of the link is cut.
    map.SetWizard(nullptr);
    NewPage();
    wizard->SetActivePage(pgFilter);
    pgFilter->SetCaption(u"特效");
    EXPECT_TRUE(map.notices.empty());
    EXPECT_TRUE(map.Pages().empty());
}

} // namespace
