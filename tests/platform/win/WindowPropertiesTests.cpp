/*
 * Checks the property list that each window carries: how keys match, how values are replaced and
 * removed, which calls fail, how long properties live and how enumeration walks them. The tests
 * tell a miss from a failure by pairing the returned handle with the last error, or with what a
 * later read still finds. The destruction test runs its checks inside the window procedure,
 * through the fixture's handlers, because the handles are dead once DestroyWindow returns.
 */
#include <thread>
#include <tuple>

#include "WindowFixture.h"

#include "platform/rtl/Conversions.h"

namespace windowpropertiestest {

using WindowProperties = WindowTest;

HANDLE Value(uintptr_t n) { return reinterpret_cast<HANDLE>(n); }

TEST_F(WindowProperties, KeysMatchByNameWithoutCaseOrByAtom) {
    struct TCase {
        const char* name;
        LPCWSTR set, get;
        bool found;
    };
    // A '#' followed by decimal digits stands for the integer atom of that number, so u"#123" and
    // atom 123 reach the same property in both directions. 49152 is 0xC000, one past the last
    // integer atom 0xBFFF, so u"#49152" remains an ordinary name.
    const TCase cases[] = {
        {"the same name", u"ACSBSC", u"ACSBSC", true},
        {"another case", u"SkinData", u"SKINDATA", true},
        {"a longer name", u"ACSBSC", u"ACSBSC2", false},
        {"a shorter name", u"ACSBSC", u"ACSBS", false},
        {"the same atom", MAKEINTATOM(7), MAKEINTATOM(7), true},
        {"another atom", MAKEINTATOM(7), MAKEINTATOM(8), false},
        {"an atom by its number", u"#123", MAKEINTATOM(123), true},
        {"a number by its atom", MAKEINTATOM(123), u"#123", true},
        {"a name that is no atom", u"#49152", MAKEINTATOM(0xC000), false},
        {"a number with a letter", u"#12a", MAKEINTATOM(12), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
        ASSERT_TRUE(SetPropW(w, c.set, Value(42)));
        EXPECT_EQ(GetPropW(w, c.get), c.found ? Value(42) : nullptr);
        EXPECT_EQ(RemovePropW(w, c.get), c.found ? Value(42) : nullptr);
        EXPECT_EQ(GetPropW(w, c.set), c.found ? nullptr : Value(42)) << "removed exactly when found";
        DestroyWindow(w);
    }
}

TEST_F(WindowProperties, SettingReplacesRemovingAnswersTheValueAndWindowsKeepTheirOwn) {
    const HWND a = Create(WS_POPUP, {0, 0, 10, 10});
    const HWND b = Create(WS_POPUP, {0, 0, 10, 10});
    ASSERT_TRUE(SetPropW(a, u"key", Value(1)));
    ASSERT_TRUE(SetPropW(b, u"key", Value(2)));
    // Replaces the 1 under "key" instead of adding a second entry, since names match without case;
    // window b keeps its 2.
    ASSERT_TRUE(SetPropW(a, u"KEY", Value(3)));
    ASSERT_TRUE(SetPropW(a, u"other", nullptr)); // a null value is a value
    EXPECT_EQ(GetPropW(a, u"key"), Value(3));
    EXPECT_EQ(GetPropW(b, u"key"), Value(2));
    EXPECT_EQ(RemovePropW(a, u"key"), Value(3));
    EXPECT_EQ(RemovePropW(a, u"key"), nullptr);
    EXPECT_EQ(GetPropW(b, u"key"), Value(2));
    EXPECT_EQ(RemovePropW(a, u"other"), nullptr);
    // EnumPropsExW answers -1 when it finds no property, which shows that the null-valued "other"
    // was really taken off although its removal returned null.
    EXPECT_EQ(EnumPropsExW(a, [](HWND, LPWSTR, HANDLE, ULONG_PTR) -> BOOL { return TRUE; }, 0), -1);
}

TEST_F(WindowProperties, BadKeysAndWindowsFailWithTheirErrors) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    const HWND gone = Create(WS_POPUP, {0, 0, 10, 10});
    DestroyWindow(gone);
    struct TCase {
        const char* name;
        HWND hwnd;
        LPCWSTR key;
        DWORD error;
    };
    const TCase cases[] = {
        {"no key", w, nullptr, ERROR_INVALID_PARAMETER},
        {"an empty name", w, u"", ERROR_INVALID_PARAMETER},
        {"atom 0", w, MAKEINTATOM(0), ERROR_INVALID_PARAMETER},
        {"a destroyed window", gone, u"key", ERROR_INVALID_WINDOW_HANDLE},
        {"no window", nullptr, u"key", ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each round so that the code left by the case before cannot satisfy the check.
        SetLastError(0);
        EXPECT_FALSE(SetPropW(c.hwnd, c.key, Value(1)));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(GetPropW(c.hwnd, c.key), nullptr);
        EXPECT_EQ(RemovePropW(c.hwnd, c.key), nullptr);
    }
    // Another thread reaches the window by handle only.
    ASSERT_TRUE(SetPropW(w, u"key", Value(5)));
    // These start with values the checks below reject, so a result the thread failed to write
    // would show up.
    BOOL set = TRUE;
    HANDLE got = Value(1);
    DWORD error = 0;
    std::thread([&] {
        set = SetPropW(w, u"key", Value(6));
        error = GetLastError();
        got = GetPropW(w, u"key");
    }).join();
    EXPECT_FALSE(set);
    EXPECT_EQ(error, ERROR_WINDOW_OF_OTHER_THREAD);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(GetPropW(w, u"key"), Value(5));
}

TEST_F(WindowProperties, LastThroughWmNcDestroyOfEveryWindowOfTheTreeAndGoAfterIt) {
    const HWND top = Create(kPopup, {0, 0, 100, 100});
    const HWND child = Create(kChild, {0, 0, 50, 50}, top);
    const HWND grandchild = Create(kChild, {0, 0, 10, 10}, child);
    for (HWND h : {top, child, grandchild}) ASSERT_TRUE(SetPropW(h, u"ACSBSC", h));
    // What each window reads of its own property and of its parent's while it goes.
    std::vector<std::tuple<HWND, UINT, HANDLE, HANDLE>> seen;
    for (HWND h : {top, child, grandchild})
        for (UINT message : {WM_DESTROY, WM_NCDESTROY})
            Answer(h, message, [&seen, h, message](WPARAM, LPARAM) {
                // The parent is read during the message itself: top has none, so its fourth column
                // is null, while a child can still reach its parent's property.
                const HWND parent = GetParent(h);
                seen.emplace_back(h, message, GetPropW(h, u"ACSBSC"), parent ? GetPropW(parent, u"ACSBSC") : nullptr);
                if (message == WM_NCDESTROY) SetPropW(h, u"late", h); // goes with the window too
                // An empty answer lets the default procedure go on with the message.
                return std::optional<LRESULT>();
            });
    ASSERT_TRUE(DestroyWindow(top));
    // WM_DESTROY runs from the top window down and WM_NCDESTROY from the grandchild up. A parent
    // therefore outlasts its children, and each child still reads its parent's property in both
    // messages.
    const std::vector<std::tuple<HWND, UINT, HANDLE, HANDLE>> expected{
        {top, WM_DESTROY, top, nullptr},          {child, WM_DESTROY, child, top},
        {grandchild, WM_DESTROY, grandchild, child}, {grandchild, WM_NCDESTROY, grandchild, child},
        {child, WM_NCDESTROY, child, top},       {top, WM_NCDESTROY, top, nullptr},
    };
    EXPECT_EQ(seen, expected);
    for (HWND h : {top, child, grandchild}) {
        SetLastError(0);
        EXPECT_EQ(GetPropW(h, u"ACSBSC"), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        EXPECT_EQ(GetPropW(h, u"late"), nullptr);
    }
}

TEST_F(WindowProperties, EnumerationGivesNamesAndAtomsNewestFirstAndSurvivesRemoval) {
    const HWND w = Create(WS_POPUP, {0, 0, 10, 10});
    ASSERT_TRUE(SetPropW(w, u"first", Value(1)));
    ASSERT_TRUE(SetPropW(w, MAKEINTATOM(77), Value(2)));
    ASSERT_TRUE(SetPropW(w, u"Third", Value(3)));
    struct TSeen {
        std::vector<std::pair<String, HANDLE>> items;
        int stopAfter = 100;
    };
    const PROPENUMPROCEXW collect = [](HWND hwnd, LPWSTR key, HANDLE value, ULONG_PTR data) -> BOOL {
        auto& seen = *reinterpret_cast<TSeen*>(data);
        // An atom key is a number in a pointer's place and must not be read as a string, so it is
        // written as "#77" for the comparison.
        seen.items.emplace_back(IS_INTRESOURCE(key) ? u"#" + IntToStr(int(uintptr_t(key))) : String(key), value);
        RemovePropW(hwnd, key); // taking each off as it comes
        return int(seen.items.size()) < seen.stopAfter;
    };
    TSeen all;
    EXPECT_EQ(EnumPropsExW(w, collect, LPARAM(&all)), TRUE);
    EXPECT_EQ(all.items, (std::vector<std::pair<String, HANDLE>>{{u"Third", Value(3)}, {u"#77", Value(2)},
                                                                 {u"first", Value(1)}}));
    EXPECT_EQ(EnumPropsExW(w, collect, LPARAM(&all)), -1) << "all were removed";

    for (int i = 0; i < 3; ++i) SetPropW(w, MAKEINTATOM(ATOM(i + 1)), Value(i));
    TSeen two;
    two.stopAfter = 2;
    // Atoms 3 and 2 come first. At the second item 2 < 2 is false, so the callback returns zero,
    // which ends the walk and becomes the result of EnumPropsExW.
    EXPECT_EQ(EnumPropsExW(w, collect, LPARAM(&two)), FALSE);
    EXPECT_EQ(two.items.size(), 2u);
    EXPECT_EQ(GetPropW(w, MAKEINTATOM(1)), Value(0)) << "the walk stopped before it";
}

} // namespace windowpropertiestest
