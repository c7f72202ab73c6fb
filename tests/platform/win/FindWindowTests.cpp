// Finding windows by class and text: the calling thread's top-level windows
// from the top of the z-order, a parent's direct children after a given one,
// and message-only windows.

#include "WindowFixture.h"

#include "platform/win/window/FindWindow.h"

namespace findwindowtest {

// Makes windows with a chosen text and class and walks them by search, so each test compares what
// the find calls return with handles it created itself.
class FindWindowTest : public WindowTest {
protected:
    // A parent makes the result a 20 by 20 child; without one it is a top-level popup. The text is
    // set after creation, so searches by text see what SetWindowTextW stored.
    HWND Make(const char16_t* text, HWND parent = nullptr, const char16_t* cls = kClass) {
        const HWND hwnd = parent ? Create(kChild, RECT{0, 0, 20, 20}, parent, 0, cls)
                                 : Create(kPopup, RECT{10, 10, 60, 60}, nullptr, 0, cls);
        SetWindowTextW(hwnd, text);
        return hwnd;
    }
    // Every window FindWindowExW gives, one after the other.
    static std::vector<HWND> Walk(HWND parent, const char16_t* cls, const char16_t* text) {
        std::vector<HWND> found;
        // Each hit is handed back as the window to search after, so the next call resumes below
        // it. Null starts at the top, and a null result ends the loop.
        for (HWND h = FindWindowExW(parent, nullptr, cls, text); h; h = FindWindowExW(parent, h, cls, text))
            found.push_back(h);
        return found;
    }
};

TEST_F(FindWindowTest, MatchesClassAndTextInAnyCaseFromTheTopOfTheZOrder) {
    const HWND alpha = Make(u"Alpha");
    const HWND beta = Make(u"Beta");
    const HWND other = Make(u"alpha", nullptr, kDoubleClickClass);
    const HWND child = Make(u"Delta", alpha);
    // From the top: other, beta, alpha.
    SetWindowPos(alpha, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(beta, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Each call lifts its window above those lifted before, so the last one raised ends on top.
    // The assertion below stops the test if that failed, because the expected handles depend on
    // it.
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(GetTopWindow(nullptr), other);
    const ATOM atom = ATOM(GetClassLongPtrW(alpha, GCW_ATOM));
    // A null class or text matches anything, so the highest fitting window wins: the text alpha
    // fits alpha and other, and other is above; kClass alone fits beta and alpha, and beta is
    // above.
    struct TCase {
        const char* name;
        const char16_t* cls;
        const char16_t* text;
        HWND expected;
    } cases[] = {
        {"class and text", kClass, u"Alpha", alpha},
        {"text in another case", kClass, u"ALPHA", alpha},
        {"class name in another case", u"testwindow", u"Beta", beta},
        {"class atom", MAKEINTATOM(atom), u"Beta", beta},
        {"text only: the higher window", nullptr, u"alpha", other},
        {"class only: the higher window", kClass, nullptr, beta},
        {"neither: the top window", nullptr, nullptr, other},
        {"no such text", kClass, u"Gamma", nullptr},
        {"empty text is a text", kClass, u"", nullptr},
        {"class not registered", u"NoSuchClass", nullptr, nullptr},
        {"children are not top-level", nullptr, u"Delta", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindWindowW(c.cls, c.text), c.expected);
        EXPECT_EQ(FindWindowExW(nullptr, nullptr, c.cls, c.text), c.expected);
        // Naming the desktop window as the parent must give the same top-level search as a null
        // parent.
        EXPECT_EQ(FindWindowExW(GetDesktopWindow(), nullptr, c.cls, c.text), c.expected);
    }
    EXPECT_EQ(FindWindowExW(alpha, nullptr, nullptr, u"delta"), child);
}

TEST_F(FindWindowTest, WalksAParentsDirectChildrenAfterTheOneGiven) {
    const HWND parent = Make(u"Parent");
    const HWND first = Make(u"Item", parent);
    const HWND second = Make(u"Other", parent, kDoubleClickClass);
    Make(u"Item", parent);
    Make(u"Item", first); // a grandchild is not a child
    const HWND stranger = Make(u"Item");
    // The sibling order is read from the window chain, so the test holds wherever a new child is
    // inserted.
    const HWND top = GetWindow(parent, GW_CHILD);
    std::vector<HWND> all;
    for (HWND h = top; h; h = GetWindow(h, GW_HWNDNEXT)) all.push_back(h);
    ASSERT_EQ(all.size(), 3u);
    std::vector<HWND> items;
    for (HWND h : all)
        if (h != second) items.push_back(h);

    EXPECT_EQ(Walk(parent, nullptr, nullptr), all);
    EXPECT_EQ(Walk(parent, kClass, u"item"), items);
    EXPECT_EQ(Walk(parent, kDoubleClickClass, nullptr), std::vector<HWND>{second});
    EXPECT_EQ(FindWindowExW(parent, all.back(), nullptr, nullptr), nullptr) << "nothing after the last";
    EXPECT_EQ(FindWindowExW(parent, stranger, nullptr, nullptr), nullptr) << "after a window that is no child";
    // The text belongs to second, but its class is kDoubleClickClass; both conditions must hold
    // for one window.
    EXPECT_EQ(FindWindowExW(parent, nullptr, kClass, u"Other"), nullptr);
}

TEST_F(FindWindowTest, MessageOnlyWindowsAreFoundOnlyUnderTheirRoot) {
    const HWND hidden = CreateWindowExW(0, kClass, u"Listener", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(hidden, nullptr);
    const HWND shown = Make(u"Listener");
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, kClass, u"Listener"), hidden);
    // The popup shown has the same class and text, so null here proves that the search does not
    // run on into top-level windows.
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, hidden, kClass, u"Listener"), nullptr);
    EXPECT_EQ(FindWindowW(kClass, u"Listener"), shown);
    DestroyWindow(hidden);
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, kClass, u"Listener"), nullptr) << "destroyed";
}

} // namespace findwindowtest
