/*
 * Exercises the Win32 module calls: loading by name, looking up an entry, reading a string and
 * freeing. The modules are system ones such as kernel32 and comctl32, one registered by a test,
 * one real shared library and the program itself. The handle from LoadLibraryW or GetModuleHandleW
 * goes on to GetProcAddress, LoadStringW and FreeLibrary. Loads of a shared library are counted,
 * so its test has to balance each load with a free, and the order of its calls matters.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Interfaces.h"
#include "platform/rtl/String.h"
#include "platform/rtl/SystemModules.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/system/Modules.h"

namespace {

// Asks for more than a non-null handle: 16-bit Windows returned small numbers as load errors, and
// callers that still compare with 32 would take a low handle for a failure.
bool LooksLoaded(HMODULE module) { return reinterpret_cast<uintptr_t>(module) > 32; }

TEST(ModulesTest, AbsentSystemModulesDoNotLoad) {
    for (const char16_t* name : {u"UXTHEME", u"no-such-library.dll"}) {
        EXPECT_EQ(LoadLibraryW(name), nullptr) << String(name);
        EXPECT_EQ(GetModuleHandleW(name), nullptr) << String(name);
    }
}

// Its one entry answers whether the desktop composes the top-level windows,
// as the presenter says (the headless desktop as the test sets it).
TEST(ModulesTest, DwmapiAnswersWhetherTheDesktopIsComposed) {
    const HMODULE dwmapi = LoadLibraryW(u"DWMAPI.DLL");
    ASSERT_TRUE(LooksLoaded(dwmapi));
    using TQuery = HRESULT (*)(BOOL*);
    const auto query = reinterpret_cast<TQuery>(GetProcAddress(dwmapi, "DwmIsCompositionEnabled"));
    ASSERT_NE(query, nullptr);
    for (const bool composed : {true, false}) {
        SetHeadlessComposition(composed);
        // Starts at the opposite of the expected answer, so a query that returns S_OK without
        // writing the result fails.
        BOOL enabled = composed ? FALSE : TRUE;
        EXPECT_EQ(query(&enabled), S_OK);
        EXPECT_EQ(enabled, composed ? TRUE : FALSE);
    }
    EXPECT_EQ(query(nullptr), E_INVALIDARG);
    for (const char* missing : {"DwmSetWindowAttribute", "DwmEnableBlurBehindWindow", "DwmSetIconicThumbnail"})
        EXPECT_EQ(GetProcAddress(dwmapi, missing), nullptr) << missing;
}

TEST(ModulesTest, Kernel32SaysThisIsNotAWow64Process) {
    const HMODULE kernel32 = LoadLibraryW(u"kernel32");
    ASSERT_TRUE(LooksLoaded(kernel32));
    // Names match in any case, with or without the ".dll" ending, and lead to the same handle.
    EXPECT_EQ(LoadLibraryW(u"KERNEL32.DLL"), kernel32);
    EXPECT_EQ(GetModuleHandleW(u"Kernel32.dll"), kernel32);
    using IsWow64ProcessFn = BOOL (*)(HANDLE, BOOL*);
    const auto isWow64 = reinterpret_cast<IsWow64ProcessFn>(GetProcAddress(kernel32, "IsWow64Process"));
    ASSERT_NE(isWow64, nullptr);
    BOOL wow64 = TRUE;
    EXPECT_EQ(isWow64(GetCurrentProcess(), &wow64), TRUE);
    EXPECT_EQ(wow64, FALSE);
    EXPECT_NE(GetProcAddress(kernel32, "IsDebuggerPresent"), nullptr);
    // A lookup in a system module can fail even for a function Windows exports there, so callers
    // must test each entry for null.
    EXPECT_EQ(GetProcAddress(kernel32, "CreateFileW"), nullptr);
    EXPECT_EQ(FreeLibrary(kernel32), TRUE);
    EXPECT_EQ(GetProcAddress(kernel32, "IsWow64Process"), reinterpret_cast<FARPROC>(&IsWow64Process))
        << "system modules stay loaded";
}

TEST(ModulesTest, Msimg32AnswersItsThreeDrawingEntries) {
    const HMODULE msimg32 = LoadLibraryW(u"MSIMG32.DLL");
    ASSERT_TRUE(LooksLoaded(msimg32));
    // Comparing addresses shows that a call through the looked-up entry runs the same function as
    // a direct call.
    EXPECT_EQ(GetProcAddress(msimg32, "AlphaBlend"), reinterpret_cast<FARPROC>(&AlphaBlend));
    EXPECT_EQ(GetProcAddress(msimg32, "TransparentBlt"), reinterpret_cast<FARPROC>(&TransparentBlt));
    EXPECT_EQ(GetProcAddress(msimg32, "GradientFill"), reinterpret_cast<FARPROC>(&GradientFill));
    EXPECT_EQ(GetProcAddress(msimg32, "vSetDdrawflag"), nullptr);
    EXPECT_EQ(FreeLibrary(msimg32), TRUE);
}

TEST(ModulesTest, SystemStringsTheProgramReadsAreEmpty) {
    struct Case {
        const char16_t* module;
        UINT id;
    };
    for (const Case& c : {Case{u"User32", 900}, Case{u"user32.dll", 905}, Case{u"comctl32.dll", 4163}}) {
        const HMODULE module = LoadLibraryW(c.module);
        ASSERT_TRUE(LooksLoaded(module)) << String(c.module);
        // The leading 'x' shows that LoadStringW writes a terminator even when it returns 0 for no
        // text.
        WCHAR buffer[8] = {u'x', u'x'};
        EXPECT_EQ(LoadStringW(module, c.id, buffer, 8), 0);
        EXPECT_EQ(buffer[0], 0);
        FreeLibrary(module);
    }
    EXPECT_EQ(GetProcAddress(LoadLibraryW(u"comctl32.dll"), "InitializeFlatSB"), nullptr);
}

TEST(ModulesTest, LoadStringTruncatesOrLendsTheText) {
    // The text has to be registered before the load. It goes in as "stringkit" and is found as
    // "StringKit.dll".
    RegisterSystemModule(u"stringkit", {}, {{12, u"视频转换"}});
    const HMODULE module = LoadLibraryW(u"StringKit.dll");
    WCHAR buffer[8];
    EXPECT_EQ(LoadStringW(module, 12, buffer, 8), 4);
    EXPECT_EQ(std::u16string_view(buffer), u"视频转换");
    // Room for 3 means 2 characters and the terminator. The result counts only the characters
    // copied, so it is 2 and not the full length of 4.
    EXPECT_EQ(LoadStringW(module, 12, buffer, 3), 2);
    EXPECT_EQ(std::u16string_view(buffer), u"视频");
    const WCHAR* lent = nullptr;
    // With a size of 0 nothing is copied: the buffer argument is then the address of a pointer,
    // which receives the place of the stored text. The length comes from the result, so the view
    // below doesn't rely on a terminator.
    EXPECT_EQ(LoadStringW(module, 12, reinterpret_cast<LPWSTR>(&lent), 0), 4);
    EXPECT_EQ(std::u16string_view(lent, 4), u"视频转换");
    // The buffer still holds the truncated text here, so the empty string below must come from
    // this failed call.
    EXPECT_EQ(LoadStringW(module, 13, buffer, 8), 0);
    EXPECT_EQ(buffer[0], 0);
}

TEST(ModulesTest, SharedLibrariesAreCountedAndTheirHandlesGoStale) {
    const HMODULE first = LoadLibraryW(u"libm.so.6");
    ASSERT_TRUE(LooksLoaded(first));
    // Looking up a handle adds no load. The count goes 1, still 1 here, then 2 with the second
    // load, so two frees use it up and the third returns FALSE.
    EXPECT_EQ(GetModuleHandleW(u"libm.so.6"), first);
    const HMODULE second = LoadLibraryW(u"libm.so.6");
    EXPECT_EQ(second, first);
    using CosFn = double (*)(double);
    const auto cosine = reinterpret_cast<CosFn>(GetProcAddress(first, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);

    EXPECT_EQ(FreeLibrary(first), TRUE);
    EXPECT_NE(GetProcAddress(first, "cos"), nullptr) << "one load is left";
    EXPECT_EQ(FreeLibrary(first), TRUE);
    EXPECT_EQ(GetProcAddress(first, "cos"), nullptr);
    EXPECT_EQ(FreeLibrary(first), FALSE);
    EXPECT_EQ(GetModuleHandleW(u"libm.so.6"), nullptr);

    const HMODULE again = LoadLibraryW(u"libm.so.6");
    EXPECT_NE(again, first) << "a reloaded library gets a new handle";
    // The old handle must stay dead although the same library is loaded again; otherwise a stale
    // copy would quietly reach the new load.
    EXPECT_EQ(GetProcAddress(first, "cos"), nullptr);
    FreeLibrary(again);
}

TEST(ModulesTest, TheProgramAndUnknownHandles) {
    const HMODULE program = GetModuleHandleW(nullptr);
    EXPECT_TRUE(LooksLoaded(program));
    EXPECT_EQ(GetModuleHandleW(nullptr), program);
    WCHAR buffer[4] = {u'x'};
    EXPECT_EQ(LoadStringW(program, 900, buffer, 4), 0);
    EXPECT_EQ(buffer[0], 0);
    // No load returned this handle, so the calls below have to reject it rather than follow it as
    // a pointer.
    const HMODULE forged = MakeHandle<HMODULE>(1000, 1);
    EXPECT_EQ(GetProcAddress(forged, "cos"), nullptr);
    EXPECT_EQ(FreeLibrary(forged), FALSE);
    EXPECT_EQ(FreeLibrary(nullptr), FALSE);
}

} // namespace
