/*
 * Checks which Linux folder each CSIDL number stands for, asking both for a path and for an
 * item-id list and expecting the same place from the two. The answers depend on HOME, the XDG
 * variables and the user-dirs.dirs file, so the fixture points these at a temporary tree and the
 * tests vary them. Scopes declared inside a test override the fixture's and end before them.
 */
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "platform/win/Constants.h"
#include "platform/win/shell/SpecialFolders.h"

namespace {

// A home folder with its own configuration, set through the environment.
class SpecialFolderTest : public ::testing::Test {
protected:
    // The scopes take their paths from tree_, which must therefore be declared, and so
    // constructed, first. On the way out the environment is restored before the tree is removed.
    // XDG_DATA_HOME is given no value, so that the default under the home folder is tested
    // whatever the surrounding session has set.
    SpecialFolderTest()
        : home_("HOME", tree_.Path("home").ToUtf8()), config_("XDG_CONFIG_HOME", tree_.Path("config").ToUtf8()),
          data_("XDG_DATA_HOME", std::nullopt) {
        tree_.Folder("home");
        tree_.Folder("config");
        tree_.File("config/user-dirs.dirs", "# written by the test\n"
                                            "XDG_VIDEOS_DIR=\"$HOME/视频\"\n"
                                            "XDG_PICTURES_DIR=\"/srv/pictures\"\n");
    }

    TShellTempTree tree_;
    TShellEnvironmentScope home_, config_, data_;
};

TEST_F(SpecialFolderTest, FoldersWithALinuxCounterpartAnswerTheirPaths) {
    const String home = tree_.Path("home");
    struct TCase {
        int csidl;
        String path;
    };
    // Videos and pictures come from the user-dirs file, one with $HOME replaced and one as an
    // absolute path. Music, documents, desktop and templates are not in the file and fall back to
    // their usual names under home. Fonts follow the data folder.
    const TCase cases[] = {
        {CSIDL_MYVIDEO, home + u"/视频"},
        {CSIDL_MYPICTURES, u"/srv/pictures"},
        {CSIDL_MYMUSIC, home + u"/Music"},
        {CSIDL_PERSONAL, home + u"/Documents"},
        {CSIDL_MYDOCUMENTS, home + u"/Documents"},
        {CSIDL_DESKTOP, home + u"/Desktop"},
        {CSIDL_DESKTOPDIRECTORY, home + u"/Desktop"},
        {CSIDL_PROFILE, home},
        {CSIDL_APPDATA, tree_.Path("config")},
        {CSIDL_LOCAL_APPDATA, home + u"/.local/share"},
        {CSIDL_FONTS, home + u"/.local/share/fonts"},
        {CSIDL_TEMPLATES, home + u"/Templates"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.csidl);
        char16_t buffer[MAX_PATH];
        // Most of these folders do not exist on disk; asking for their paths succeeds all the
        // same.
        ASSERT_EQ(SHGetFolderPathW(nullptr, c.csidl, nullptr, SHGFP_TYPE_CURRENT, buffer), S_OK);
        EXPECT_EQ(String(buffer), c.path);
        ITEMIDLIST* list = nullptr;
        ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, c.csidl, &list), S_OK);
        EXPECT_EQ(PathOfList(TItemIdListPtr(list).get()), c.path);
    }
}

TEST_F(SpecialFolderTest, OthersFailAndCreationIsAskedFor) {
    for (int csidl : {0x01 /* internet */, 0x03 /* control panel */, 0x24 /* windows */, 0x26 /* program files */}) {
        SCOPED_TRACE(csidl);
        // The old text and the non-null pointer below show that a failure clears both results.
        char16_t buffer[MAX_PATH] = u"old";
        EXPECT_EQ(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer), E_INVALIDARG);
        EXPECT_EQ(buffer[0], u'\0');
        ITEMIDLIST* list = reinterpret_cast<ITEMIDLIST*>(1);
        EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, csidl, &list), E_INVALIDARG);
        EXPECT_EQ(list, nullptr);
    }

    const String videos = tree_.Path("home/视频");
    char16_t buffer[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_MYVIDEO, nullptr, SHGFP_TYPE_CURRENT, buffer), S_OK);
    EXPECT_FALSE(std::filesystem::exists(videos.ToUtf8())) << "only asked for";
    // The flag is combined with the folder number in the same argument. The path answered is the
    // same as before, but now the folder is made.
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_MYVIDEO | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer), S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(videos.ToUtf8()));
}

TEST_F(SpecialFolderTest, WithoutSettingsTheConventionalFoldersUnderHomeAnswer) {
    std::filesystem::remove(tree_.Path("config/user-dirs.dirs").ToUtf8());
    TShellEnvironmentScope relative("XDG_CONFIG_HOME", "config"); // a relative folder is not used
    const String home = tree_.Path("home");
    // With the relative value ignored, the configuration folder is .config under home, and videos
    // get their conventional name.
    for (const auto& [csidl, path] : {std::pair{CSIDL_MYVIDEO, home + u"/Videos"},
                                      std::pair{CSIDL_APPDATA, home + u"/.config"}}) {
        char16_t buffer[MAX_PATH];
        ASSERT_EQ(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer), S_OK);
        EXPECT_EQ(String(buffer), path);
    }
}

// A desktop in Latin-1: the folders named through the environment and the
// user-dirs file keep their bytes.
TEST_F(SpecialFolderTest, FoldersNamedInNoUtf8KeepTheirBytes) {
    const std::string root = tree_.Path().ToUtf8();
    // The byte E9 is é in Latin-1, but followed by a slash or the end of the name it is not valid
    // UTF-8.
    tree_.Folder("caf\xE9");
    tree_.File("caf\xE9/user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/vid\xE9os\"\n");
    // The last literal is split because the e after \xE9 is a hex digit and would be taken into
    // the escape.
    TShellEnvironmentScope home("HOME", root + "/home\xE9"), config("XDG_CONFIG_HOME", root + "/caf\xE9"),
        data("XDG_DATA_HOME", root + "/donn\xE9" "es");
    const struct {
        int csidl;
        std::string path;
    } cases[] = {
        {CSIDL_PROFILE, root + "/home\xE9"},
        {CSIDL_MYVIDEO, root + "/home\xE9/vid\xE9os"},
        {CSIDL_MYMUSIC, root + "/home\xE9/Music"},
        {CSIDL_APPDATA, root + "/caf\xE9"},
        {CSIDL_LOCAL_APPDATA, root + "/donn\xE9" "es"},
        {CSIDL_FONTS, root + "/donn\xE9" "es/fonts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csidl);
        char16_t buffer[MAX_PATH];
        ASSERT_EQ(SHGetFolderPathW(nullptr, c.csidl, nullptr, SHGFP_TYPE_CURRENT, buffer), S_OK);
        // The buffer holds UTF-16, so this shows that the stray bytes survive the conversion in
        // both directions. The comparison is made on bytes for that reason.
        EXPECT_EQ(String(buffer).ToUtf8(), c.path);
        ITEMIDLIST* list = nullptr;
        ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, c.csidl, &list), S_OK);
        // The item-id list carries names as bytes too, and must give back the same ones.
        EXPECT_EQ(PathOfList(TItemIdListPtr(list).get()).ToUtf8(), c.path);
    }
}

} // namespace
