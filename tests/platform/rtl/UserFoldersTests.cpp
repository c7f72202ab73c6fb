/*
 * Checks how a user's folders are found from the desktop's user-dirs.dirs text. ParseUserFolder is
 * tried on text alone, with the home folder passed in; UserFolder is tried end to end, with
 * XDG_CONFIG_HOME pointing at a file the test writes. Entries that are missing or unusable give an
 * empty result from the parser and a default under home from UserFolder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FreshTestFolder.h"
#include "ScopedEnvironment.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/UserFolders.h"

namespace {

TEST(UserFolders, TheUserDirsFileNamesFoldersUnderHomeOrAbsolute) {
    const char* text = "# written by the desktop\n"
                       "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n"
                       "XDG_VIDEOS_DIR = \"/media/films\"\n"
                       "XDG_MUSIC_DIR=\"$HOME/My \\\"Music\\\"/\"\n"
                       "XDG_PICTURES_DIR=relative\n"
                       "XDG_DOWNLOAD_DIR=\"Downloads\"\n"
                       "XDG_TEMPLATES_DIR=\"$HOMEX/t\"\n";
    // Escaped quotes are unescaped and a closing slash is dropped, as the music entry shows.
    // Relative paths give an empty result, quoted or not.
    const struct {
        TUserFolder kind;
        const char16_t* expected;
    } cases[] = {
        {TUserFolder::ufDesktop, u"/home/u/桌面"},
        {TUserFolder::ufVideos, u"/media/films"},
        {TUserFolder::ufMusic, u"/home/u/My \"Music\""},
        {TUserFolder::ufPictures, u""},
        {TUserFolder::ufDownload, u""},
        {TUserFolder::ufTemplates, u""}, // "$HOME" must stand alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        EXPECT_EQ(ParseUserFolder(text, c.kind, u"/home/u"), String(c.expected));
    }
}

TEST(UserFolders, TheFileIsReadFromXdgConfigHomeWithDefaultsForMissingEntries) {
    const std::filesystem::path config = FreshTestFolder("userdirs");
    std::ofstream(config / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"/srv/视频\"\nXDG_MUSIC_DIR=\"$HOME/\"\n";
    const char* before = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv; afterwards the
    // pointer only tells whether the variable was set.
    const std::string saved = before ? before : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(UserFolder(TUserFolder::ufVideos), u"/srv/视频");
    EXPECT_EQ(UserFolder(TUserFolder::ufMusic), HomeFolder() + u"/Music") << "an entry naming home itself";
    EXPECT_EQ(UserFolder(TUserFolder::ufPictures), HomeFolder() + u"/Pictures");
    if (before) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

// The configuration folder and the names in the file may be bytes that are no
// UTF-8 (a Latin-1 desktop): the folders keep them.
TEST(UserFolders, NamesThatAreNoUtf8KeepTheirBytes) {
    const std::filesystem::path config = FreshTestFolder("userdirs") / "conf\xE9";
    std::filesystem::create_directories(config);
    // A lone E9 or FF byte is not valid UTF-8, so a lossy conversion on the way would change the
    // names. The escape in "vid\xE9os" ends at "o", which is no hex digit.
    std::ofstream(config / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"/srv/vid\xE9os\"\nXDG_MUSIC_DIR=\"$HOME/musique\xFF\"\n";
    const TScopedEnvironment xdg("XDG_CONFIG_HOME", config.string());
    const TScopedEnvironment home("HOME", "/home/caf\xE9");
    EXPECT_EQ(UserFolder(TUserFolder::ufVideos).ToUtf8(), "/srv/vid\xE9os");
    EXPECT_EQ(UserFolder(TUserFolder::ufMusic).ToUtf8(), "/home/caf\xE9/musique\xFF");
    // The file has no entry for pictures, so the default is built on the raw bytes of HOME.
    EXPECT_EQ(UserFolder(TUserFolder::ufPictures).ToUtf8(), "/home/caf\xE9/Pictures");
}

} // namespace
