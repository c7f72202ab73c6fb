// Type-ahead search through typed keys and input-method text, on the test
// clock: finding, cycling, Backspace, the timeout (timer 7), isNone, Chinese
// text, surrogate pairs, and a search without a start node that finds nothing.

#include <gtest/gtest.h>

#include <string>

#include "TreeInputFixture.h"
#include "platform/rtl/Clock.h"

namespace {

// Named root nodes searched with isAll, the tree focused and nothing focused in it.
struct TSearchTree : TInputTree {
    explicit TSearchTree(std::vector<String> names) : TInputTree(int(names.size())) {
        for (size_t i = 0; i < names.size(); ++i) texts[rows[i]] = names[i];
        tree->SetIncrementalSearch(isAll);
    }
    String FocusedText() { return tree->FocusedNode() ? texts[tree->FocusedNode()] : String(u"(none)"); }
    // Typed characters, one key each (Backspace as "\b").
    static void TypeText(const String& text) {
        for (char16_t unit : text) TInputTree::Type(unit == u'\b' ? VK_BACK : UINT(ToUpper(unit)), String(1, unit));
    }
    static char16_t ToUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }
};

} // namespace

TEST(IncrementalSearch, TypedTextFindsCyclesAndShortensWithinTheTimeout) {
    struct Case {
        const char* name;
        const char16_t* typed;
        const char16_t* focused;
        const char16_t* buffer;
    };
    const Case cases[] = {
        {"one letter finds the first node starting with it", u"a", u"apple", u"a"},
        {"two letters find the first node starting with both", u"ab", u"abacus", u"ab"},
        {"the same letter again moves on", u"aa", u"abacus", u"a"},
        {"three times cycles on", u"aaa", u"avocado", u"a"},
        {"five times wraps round", u"aaaaa", u"apple", u"a"},
        {"Backspace searches backwards for the shorter text", u"ab\b", u"apple", u"a"},
        {"a text nothing starts with keeps the last find", u"abx", u"abacus", u"ab"},
    };
    TManualClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreKnownDesktop();
        TakeMessageBeeps();
        TSearchTree t({u"banana", u"apple", u"abacus", u"avocado", u"abc"});
        TSearchTree::TypeText(c.typed);
        EXPECT_EQ(t.FocusedText(), String(c.focused));
        EXPECT_EQ(t.Selection(), std::vector<PViewNode>{t.tree->FocusedNode()});
        EXPECT_EQ(t.tree->SearchBuffer(), String(c.buffer));
        EXPECT_EQ(TakeMessageBeeps().size(), std::u16string_view(c.typed).ends_with(u'x') ? 1u : 0u);
    }
}

TEST(IncrementalSearch, TheTimeoutEmptiesTheBufferAndTheNextKeyStartsAfresh) {
    TManualClock clock;
    TSearchTree t({u"banana", u"apple", u"abacus"});
    t.tree->SetIncrementalSearchTimeout(500);
    TSearchTree::TypeText(u"a");
    clock.Advance(499);
    RunUntilIdle();
    EXPECT_EQ(t.tree->SearchBuffer(), String(u"a"));
    EXPECT_TRUE(t.tree->TreeStates().Contains(tsIncrementalSearching));
    clock.Advance(1);
    RunUntilIdle();
    EXPECT_TRUE(t.tree->SearchBuffer().IsEmpty());
    EXPECT_EQ(t.tree->LastSearchHit(), nullptr);
    EXPECT_FALSE(t.tree->TreeStates().Contains(tsIncrementalSearching));
    TSearchTree::TypeText(u"b");
    EXPECT_EQ(t.FocusedText(), String(u"banana"));
}

TEST(IncrementalSearch, IsNoneChangesNothing) {
    TManualClock clock;
    TSearchTree t({u"apple", u"banana"});
    t.tree->SetIncrementalSearch(isNone);
    t.tree->SetFocusedNode(t.Row(1));
    TSearchTree::TypeText(u"b");
    EXPECT_EQ(t.FocusedText(), String(u"apple"));
    EXPECT_TRUE(t.tree->SearchBuffer().IsEmpty());
    EXPECT_FALSE(t.tree->TreeStates().Contains(tsIncrementalSearching));
}

TEST(IncrementalSearch, InputMethodTextIsSearchedAsTyped) {
    TManualClock clock;
    TSearchTree t({u"音频", u"视图", u"视频片段"});
    DesktopImeCommit(u"视频");
    RunUntilIdle();
    EXPECT_EQ(t.FocusedText(), String(u"视频片段"));
    EXPECT_EQ(t.tree->SearchBuffer(), String(u"视频"));
}

TEST(IncrementalSearch, ASurrogatePairIsOneCharacter) {
    TManualClock clock;
    const String clef = u"\U0001D11E";
    TSearchTree t({clef + u" one", u"b", clef + u" two"});
    // One key types both halves of the pair; typing it again cycles like a single letter.
    TInputTree::Type('Q', clef);
    EXPECT_EQ(t.FocusedText(), clef + u" one");
    EXPECT_EQ(t.tree->SearchBuffer(), clef);
    TInputTree::Type('Q', clef);
    EXPECT_EQ(t.FocusedText(), clef + u" two");
    EXPECT_EQ(t.tree->SearchBuffer(), clef);
}

TEST(IncrementalSearch, WithoutAStartNodeAFailedSearchEndsAfterOneCycleWithOneBeep) {
    TManualClock clock;
    for (TVTSearchDirection direction : {sdForward, sdBackward}) {
        SCOPED_TRACE(direction == sdForward ? "forward" : "backward");
        RestoreKnownDesktop();
        TSearchTree t({u"apple", u"banana", u"cherry"});
        t.tree->SetIncrementalSearchStart(ssAlwaysStartOver);
        t.tree->SetIncrementalSearchDirection(direction);
        int asked = 0;
        // Nothing matches, except after many questions, so that a walk that never ends ends.
        t.tree->OnIncrementalSearch = [&](TBaseViewTree*, PViewNode, const String&, int& result) {
            result = ++asked > 100 ? 0 : 1;
        };
        TakeMessageBeeps();
        TSearchTree::TypeText(u"z");
        EXPECT_EQ(TakeMessageBeeps().size(), 1u);
        EXPECT_EQ(t.tree->FocusedNode(), nullptr);
        EXPECT_LE(asked, 4); // three nodes, the first looked at again when the walk returns
    }
}
