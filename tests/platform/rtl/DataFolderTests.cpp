/*
 * Checks where DataFolder() and DefaultOutputFolder() point for given environment variables, and
 * what EnterDataFolder() does on disk. Each test sets the variables through scoped
 * TScopedEnvironment objects and then asks for the folder, so the order of their construction and
 * destruction decides what a check sees. The two tests that enter a folder also change the
 * process's current directory, which they save first and put back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FreshTestFolder.h"
#include "ScopedEnvironment.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Files.h"

namespace {

TEST(DataFolder, FollowsTheEnvironment) {
    struct Case {
        const char* ostrelHome;
        const char* xdgDataHome;
        const char* expected;
    };
    // OSTREL_HOME wins and is used as it is, less its trailing slash. An empty value counts as
    // unset, and a relative XDG_DATA_HOME is passed over for the default under HOME.
    const Case cases[] = {
        {"/srv/ostrel/", "/xdg", "/srv/ostrel"},
        {nullptr, "/xdg", "/xdg/ostrel-converter"},
        {"", "/xdg/", "/xdg/ostrel-converter"},
        {nullptr, nullptr, "/home/u/.local/share/ostrel-converter"},
        {nullptr, "relative", "/home/u/.local/share/ostrel-converter"},
    };
    TScopedEnvironment home("HOME", "/home/u");
    for (const Case& c : cases) {
        TScopedEnvironment own("OSTREL_HOME", c.ostrelHome);
        TScopedEnvironment xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(DataFolder(), c.expected) << (c.ostrelHome ? c.ostrelHome : "-") << " "
                                            << (c.xdgDataHome ? c.xdgDataHome : "-");
    }
    EXPECT_EQ(DefaultOutputFolder(), "/home/u/Conversion");
}

// A name the file system holds need not be UTF-8: a home folder named in
// Latin-1 keeps its bytes in every folder made from it.
TEST(DataFolder, ANameThatIsNoUtf8KeepsItsBytes) {
    const struct {
        const char* home;
        const char* ostrelHome;
        const char* xdgDataHome;
        std::string data;
    } cases[] = {
        {"/home/caf\xE9", nullptr, nullptr, "/home/caf\xE9/.local/share/ostrel-converter"},
        {"/home/u", "/srv/caf\xE9\xFF/", nullptr, "/srv/caf\xE9\xFF"},
        {"/home/u", nullptr, "/xdg/caf\xE9", "/xdg/caf\xE9/ostrel-converter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        TScopedEnvironment home("HOME", c.home);
        TScopedEnvironment own("OSTREL_HOME", c.ostrelHome);
        TScopedEnvironment xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(DataFolder().ToUtf8(), c.data);
        EXPECT_EQ(DefaultOutputFolder().ToUtf8(), std::string(c.home) + "/Conversion");
    }
}

TEST(DataFolder, EnterCreatesItAndMakesItCurrent) {
    const String saved = GetCurrentDir();
    // Built before OSTREL_HOME is overridden below, so it lies under the data folder in force
    // until then. Neither "fresh" nor "home" is created here: EnterDataFolder() has to make the
    // whole path.
    const String home = IncludeTrailingPathDelimiter(DataFolder()) + "fresh/home";
    {
        TScopedEnvironment own("OSTREL_HOME", home.ToUtf8().c_str());
        EnterDataFolder();
        EXPECT_TRUE(DirectoryExists(home + "/Config"));
        EXPECT_EQ(GetCurrentDir(), home);
    }
    SetCurrentDir(saved);
}

TEST(DataFolder, EnteringOneNamedInNoUtf8MakesThatFolderAndNoOther) {
    const std::filesystem::path parent = FreshTestFolder("data-folder");
    const std::filesystem::path home = parent / "caf\xE9";
    const String saved = GetCurrentDir();
    {
        TScopedEnvironment own("OSTREL_HOME", home.string());
        EnterDataFolder();
        EXPECT_TRUE(std::filesystem::is_directory(home / "Config"));
        // A name converted on its way to the disk would show up as a second entry in parent.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(parent), {}), 1) << "no second folder beside it";
        EXPECT_EQ(GetCurrentDir().ToUtf8(), home.string());
    }
    SetCurrentDir(saved);
}

} // namespace
