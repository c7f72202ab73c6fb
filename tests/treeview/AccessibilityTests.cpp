// The accessibility factory and the tree's accessibility query: without a
// provider nothing is made; the first provider makes the tree's object, the
// most recently registered one the item object, each asked once; the item
// object switches on the accessibility events of a focus change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TreeInputFixture.h"
#include "treeview/AccessibilityFactory.h"

namespace {

class TTestAccessible : public TImplements<TInterfacedObject, IAccessible> {};

// Makes a new object for each request, or none; counts the requests.
class TTestProvider : public TImplements<TInterfacedObject, ITreeAccessibleProvider> {
public:
    explicit TTestProvider(bool answers) : answers_(answers) {}
    void MakeAccessible(TBaseViewTree*, TIntfPtr<IAccessible>& accessible) override {
        ++requests;
        if (answers_) accessible = MakeIntf<TTestAccessible>();
        made.push_back(accessible.get());
    }
    int requests = 0;
    std::vector<IAccessible*> made;

private:
    bool answers_;
};

// Registers providers for one test and takes them away again.
struct TProviders {
    std::vector<TIntfPtr<TTestProvider>> list;
    explicit TProviders(std::vector<bool> answers) {
        for (bool answer : answers) {
            list.push_back(MakeIntf<TTestProvider>(answer));
            AccessibilityFactory().RegisterProvider(list.back());
        }
    }
    ~TProviders() {
        for (auto& provider : list) AccessibilityFactory().UnregisterProvider(provider);
    }
};

} // namespace

TEST(Accessibility, WithoutAProviderNothingIsMadeAndTheQueryIsAnswered0) {
    TInputTree t(3);
    EXPECT_EQ(AccessibilityFactory().AccessibleFor(nullptr), nullptr);
    EXPECT_EQ(AccessibilityFactory().AccessibleFor(t.tree), nullptr);
    EXPECT_EQ(t.tree->Perform(WM_GETOBJECT, 0, LPARAM(OBJID_CLIENT)), 0);
    EXPECT_EQ(t.tree->Accessible(), nullptr);
    EXPECT_EQ(t.tree->AccessibleItem(), nullptr);
    std::vector<DWORD> events;
    t.tree->OnAccessibleEvent = [&](DWORD event) { events.push_back(event); };
    t.tree->SetFocusedNode(t.Row(2));
    EXPECT_TRUE(events.empty());
}

TEST(Accessibility, OneProviderMakesBothObjectsOnceAndAFocusChangeRaisesSixEventsInOrder) {
    TProviders providers({true});
    TTestProvider& provider = *providers.list[0];
    TInputTree t(3);
    EXPECT_EQ(AccessibilityFactory().AccessibleFor(nullptr), nullptr);
    EXPECT_EQ(provider.requests, 0);
    EXPECT_EQ(t.tree->Perform(WM_GETOBJECT, 0, LPARAM(OBJID_CLIENT)), 0); // no bridge to hand it to
    t.tree->Perform(WM_GETOBJECT, 0, LPARAM(OBJID_CLIENT));
    ASSERT_EQ(provider.requests, 2);
    EXPECT_EQ(t.tree->Accessible(), provider.made[0]);
    EXPECT_EQ(t.tree->AccessibleItem(), provider.made[1]);
    EXPECT_NE(provider.made[0], provider.made[1]);
    // With an item object the factory answers it.
    EXPECT_EQ(AccessibilityFactory().AccessibleFor(t.tree).get(), provider.made[1]);

    std::vector<DWORD> events;
    t.tree->OnAccessibleEvent = [&](DWORD event) { events.push_back(event); };
    t.tree->SetFocusedNode(t.Row(2));
    const std::vector<DWORD> expected{EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_NAMECHANGE,
                                      EVENT_OBJECT_VALUECHANGE,    EVENT_OBJECT_STATECHANGE,
                                      EVENT_OBJECT_SELECTION,      EVENT_OBJECT_FOCUS};
    EXPECT_EQ(events, expected);
}

TEST(Accessibility, TheLatestProviderThatAnswersSuppliesTheItemObject) {
    struct Case {
        const char* name;
        std::vector<bool> answers;
        size_t itemMaker;
    };
    const Case cases[] = {
        {"two providers: the later one", {true, true}, 1},
        {"three: the most recent first", {true, true, true}, 2},
        {"a silent later provider: the one before it", {true, true, false}, 1},
        {"no later provider answers: the first", {true, false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProviders providers(c.answers);
        TInputTree t(2);
        t.tree->Perform(WM_GETOBJECT, 0, LPARAM(OBJID_CLIENT));
        EXPECT_EQ(t.tree->Accessible(), providers.list[0]->made.at(0));
        const auto& made = providers.list[c.itemMaker]->made;
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(t.tree->AccessibleItem(), made.back());
        EXPECT_NE(t.tree->AccessibleItem(), nullptr);
    }
}
