/*
 * Runs the file and path routines against real folders on disk. Each FilesTest case works in its
 * own new root folder, and Path, Touch and Find turn bare names into names below it. The Paths
 * cases work on strings alone. Some cases change state that the whole process shares, such as TZ,
 * TMPDIR, the current directory and the first rename way, and put it back at their end so that
 * later cases start from the same ground.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <set>
#include <vector>

#include "ScopedEnvironment.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

namespace {

// Holds TZ at a value for a scope. The C library keeps the zone it last parsed, so tzset follows
// both the change and the restoration; without it, time conversions could go on using the other
// zone.
class TScopedTimeZone {
public:
    explicit TScopedTimeZone(const char* tz) {
        // The value is copied before setenv runs, because the pointer from getenv may no longer be
        // valid once the environment changes.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TScopedTimeZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all; the destructor then unsets it, since a variable set to
    // nothing is not the same as none.
    std::optional<std::string> old_;
};

// A fresh folder below the temporary folder, removed afterwards.
class FilesTest : public testing::Test {
protected:
    void SetUp() override {
        // GetTempFileName creates a file to claim its name, so that file has to go before a folder
        // can take the name.
        root_ = GetTempFileName(GetTempDir(), "files-");
        ASSERT_TRUE(DeleteFile(root_));
        ASSERT_TRUE(CreateDir(root_));
        // The trailing delimiter lets Path build a full name by plain concatenation.
        root_ += PathDelim;
    }
    void TearDown() override { std::filesystem::remove_all(root_.ToUtf8()); }

    // Writes a whole file, replacing what it held. The stream is a temporary, so the file is
    // flushed and closed when the statement ends and the next call sees its full size.
    void Touch(const String& name, const std::string& content = "") {
        std::ofstream(Path(name).ToUtf8()) << content;
    }
    String Path(const String& name) const { return root_ + name; }

    // Collects the names a mask finds below the root, by default without hidden files and folders.
    // The names are sorted because a directory gives its entries in no fixed order, and the search
    // is closed even when nothing was found.
    std::vector<String> Find(const String& mask, int attr = faAnyFile & ~faHidden & ~faDirectory) {
        std::vector<String> names;
        TSearchRec f;
        for (int rc = FindFirst(Path(mask), attr, f); rc == 0; rc = FindNext(f)) names.push_back(f.Name);
        FindClose(f);
        std::sort(names.begin(), names.end());
        return names;
    }

    String root_;
};

TEST_F(FilesTest, FindFirstMasks) {
    for (const char* name : {"a.txt", "b.TXT", "abc", "axc", "abcd", "notes.txt.bak", ".hidden.txt"}) Touch(name);
    ASSERT_TRUE(CreateDir(Path("dir.txt")));
    struct Case {
        const char* mask;
        std::vector<String> names;
    };
    // Masks ignore case, so "*.txt" takes b.TXT, but must cover the whole name, which leaves out
    // notes.txt.bak. In "a?c" the question mark stands for exactly one character, so abcd does not
    // match, while "a*c*" takes it. "*.*" also finds abc, which has no dot.
    const Case cases[] = {
        {"*.txt", {"a.txt", "b.TXT"}},
        {"a?c", {"abc", "axc"}},
        {"a*c*", {"abc", "abcd", "axc"}},
        {"*.*", {"a.txt", "abc", "abcd", "axc", "b.TXT", "notes.txt.bak"}},
        {"abc", {"abc"}},
        {"zz*", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Find(c.mask), c.names) << c.mask;
    // faAnyFile lifts both default exclusions, so the hidden file and the folder dir.txt join the
    // two plain files.
    EXPECT_EQ(Find("*.txt", faAnyFile), (std::vector<String>{".hidden.txt", "a.txt", "b.TXT", "dir.txt"}));
}

TEST_F(FilesTest, FindFirstReportsSizeAttributesAndTime) {
    Touch("data.bin", "12345");
    ASSERT_TRUE(CreateDir(Path("sub")));
    // 2020-02-29 12:34:56 local time, eight hours east of UTC
    const TScopedTimeZone zone("CST-8");
    // tm_year counts from 1900 and tm_mon from 0, so 120 and 1 mean February 2020. With tm_isdst
    // at -1, mktime works out daylight saving itself.
    tm local{};
    local.tm_year = 120, local.tm_mon = 1, local.tm_mday = 29, local.tm_hour = 12, local.tm_min = 34;
    local.tm_sec = 56, local.tm_isdst = -1;
    const timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path("data.bin").ToUtf8().c_str(), times, 0), 0);
    TDateTime age = 0;
    ASSERT_TRUE(FileAge(Path("data.bin"), age));
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", age), "2020-02-29 12:34:56");
    // A failed call has to leave age alone: the search result's time is compared with it further
    // down.
    EXPECT_FALSE(FileAge(Path("missing"), age));

    TSearchRec f;
    ASSERT_EQ(FindFirst(Path("data.bin"), faAnyFile, f), 0);
    EXPECT_EQ(f.Size, 5);
    EXPECT_EQ(f.Time, age);
    EXPECT_EQ(f.Attr & faDirectory, 0);
    // The mask names one file, so the second step must report the end of the search.
    EXPECT_NE(FindNext(f), 0);
    ASSERT_EQ(FindFirst(Path("sub"), faDirectory, f), 0);
    EXPECT_NE(f.Attr & faDirectory, 0);
    FindClose(f);
    // A folder that does not exist gives a non-zero result like an empty search, not an exception.
    EXPECT_NE(FindFirst(Path("missing/*"), faAnyFile, f), 0);
}

TEST_F(FilesTest, ForceDirectoriesCreatesNestedFolders) {
    const String nested = Path("a/b/c/");
    EXPECT_TRUE(ForceDirectories(nested));
    EXPECT_TRUE(DirectoryExists(Path("a/b/c")));
    EXPECT_TRUE(ForceDirectories(nested)) << "existing folders are fine";
    Touch("file");
    // A plain file stands where a parent folder is needed, which gives false and no exception.
    EXPECT_FALSE(ForceDirectories(Path("file/sub")));
    EXPECT_THROW(ForceDirectories(""), EInOutError);
}

TEST_F(FilesTest, FileOperations) {
    Touch("one", "abc");
    EXPECT_TRUE(FileExists(Path("one")));
    EXPECT_FALSE(DirectoryExists(Path("one")));
    EXPECT_EQ(FileSize(Path("one")), 3);
    // -1 marks a missing file, so a size of 0 stays free for a file that exists and is empty.
    EXPECT_EQ(FileSize(Path("none")), -1);
    EXPECT_TRUE(RenameFile(Path("one"), Path("three")));
    EXPECT_FALSE(FileExists(Path("one")));
    EXPECT_TRUE(DeleteFile(Path("three")));
    EXPECT_FALSE(DeleteFile(Path("three")));
    ASSERT_TRUE(CreateDir(Path("d")));
    // Folders do not count as files here: FileExists denies them and DeleteFile refuses them,
    // which leaves RemoveDir to take them away.
    EXPECT_FALSE(FileExists(Path("d")));
    EXPECT_FALSE(DeleteFile(Path("d")));
    EXPECT_TRUE(RemoveDir(Path("d")));
}

// Every way RenameFile has, for the file systems that lack the ones before
// it, gives a free name and never replaces what holds one: a file, a folder,
// a link to either or a link to nothing.
TEST_F(FilesTest, RenamingNeverReplacesWhateverHoldsTheName) {
    struct TFirstWay {
        TRenameWay way;
        // Resets the process-wide choice when the scope ends, also when a failed ASSERT leaves the
        // test early.
        ~TFirstWay() { SetFirstRenameWay(TRenameWay::NoReplace); }
    };
    for (const TRenameWay way : {TRenameWay::NoReplace, TRenameWay::Link, TRenameWay::Reserve}) {
        SCOPED_TRACE(int(way));
        const TFirstWay first{way};
        SetFirstRenameWay(way);
        Touch("mine", "mine");
        Touch("file", "the user's");
        ASSERT_TRUE(CreateDir(Path("folder")));
        std::filesystem::create_symlink(Path("file").ToUtf8(), Path("to-file").ToUtf8());
        std::filesystem::create_symlink(Path("folder").ToUtf8(), Path("to-folder").ToUtf8());
        std::filesystem::create_symlink(Path("nothing").ToUtf8(), Path("to-nothing").ToUtf8());
        for (const char* taken : {"file", "folder", "to-file", "to-folder", "to-nothing"}) {
            SCOPED_TRACE(taken);
            // Cleared first, so that an EEXIST left over from the previous name cannot satisfy the
            // check.
            errno = 0;
            EXPECT_FALSE(RenameFile(Path("mine"), Path(taken)));
            EXPECT_EQ(errno, EEXIST);
            EXPECT_EQ(FileSize(Path("mine")), 4);
        }
        // Still the 10 bytes of "the user's"; the 4 bytes of "mine" would show here if a rename
        // had replaced the file or written through to-file.
        EXPECT_EQ(FileSize(Path("file")), 10);
        EXPECT_TRUE(std::filesystem::is_empty(Path("folder").ToUtf8()));
        // Following the dangling link would have created its target, so the target must still be
        // missing and the link must still point to it.
        EXPECT_FALSE(FileExists(Path("nothing")));
        EXPECT_EQ(std::filesystem::read_symlink(Path("to-nothing").ToUtf8()), Path("nothing").ToUtf8());

        EXPECT_TRUE(RenameFile(Path("mine"), Path("free")));
        EXPECT_FALSE(FileExists(Path("mine")));
        EXPECT_EQ(FileSize(Path("free")), 4);
        errno = 0;
        // The source was just renamed away. The failure must report ENOENT and leave nothing under
        // the new name, even for a way that claims that name first.
        EXPECT_FALSE(RenameFile(Path("mine"), Path("other")));
        EXPECT_EQ(errno, ENOENT);
        EXPECT_FALSE(FileExists(Path("other")));
        // Empties the root so that the next way can create the same names again; CreateDir would
        // fail on a folder left behind. Links are removed themselves, not their targets.
        for (const auto& entry : std::filesystem::directory_iterator(root_.ToUtf8())) std::filesystem::remove(entry);
    }
}

TEST_F(FilesTest, TempFileNamesAreNewFiles) {
    std::set<String> names;
    for (int i = 0; i < 5; ++i) {
        const String name = GetTempFileName(root_, "tmp");
        EXPECT_TRUE(FileExists(name));
        EXPECT_TRUE(ExtractFileName(name).starts_with(u"tmp"));
        // A set drops repeated names, so five entries at the end prove five different files.
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 5u);
}

TEST_F(FilesTest, CurrentDirAndExpandFileName) {
    const String saved = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(root_));
    // Compared with the current folder as read back, not with root_, because the system may report
    // a path with links resolved. No folder x exists: "x/.." is cancelled in the text alone.
    EXPECT_EQ(ExpandFileName("x/../y.txt"), ExcludeTrailingPathDelimiter(GetCurrentDir()) + "/y.txt");
    // The process must leave the root before TearDown deletes it.
    ASSERT_TRUE(SetCurrentDir(saved));
    EXPECT_FALSE(SetCurrentDir(Path("missing")));
}

// A folder named in Latin-1, as the environment or the system gives it: the
// temporary folder, a file made there and the current folder keep its bytes.
TEST_F(FilesTest, AFolderNamedInNoUtf8KeepsItsBytes) {
    // In UTF-8 the byte E9 opens a three-byte sequence, and nothing follows it here, so the name
    // is invalid UTF-8. A conversion that put a replacement character in its place would name a
    // folder that does not exist.
    const std::string folder = root_.ToUtf8() + "caf\xE9";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const TScopedEnvironment tmp("TMPDIR", folder);
    // TMPDIR is given without a trailing delimiter and GetTempDir adds it, while GetCurrentDir
    // below reports the folder without one.
    EXPECT_EQ(GetTempDir().ToUtf8(), folder + "/");
    const String file = GetTempFileName(GetTempDir(), "t");
    EXPECT_EQ(ExtractFileDir(file).ToUtf8(), folder);
    EXPECT_TRUE(FileExists(file));
    const String saved = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(GetTempDir()));
    EXPECT_EQ(GetCurrentDir().ToUtf8(), folder);
    EXPECT_TRUE(FileExists(ExpandFileName(ExtractFileName(file))));
    ASSERT_TRUE(SetCurrentDir(saved));
}

TEST(Paths, Parts) {
    struct Case {
        const char* name;
        const char* path;
        const char* dir;
        const char* file;
        const char* ext;
    };
    // The path part keeps its trailing delimiter and the folder part drops it, except for the
    // root, where "/" is all there is. The extension starts at the last dot, so movie.tar.gz gives
    // ".gz", and a name that begins with its only dot, as .cfg, is extension as a whole.
    const Case cases[] = {
        {"/home/u/movie.avi", "/home/u/", "/home/u", "movie.avi", ".avi"},
        {"/movie", "/", "/", "movie", ""},
        {"movie.tar.gz", "", "", "movie.tar.gz", ".gz"},
        {"/a.b/c", "/a.b/", "/a.b", "c", ""},
        {"/a/", "/a/", "/a", "", ""},
        {"/a/.cfg", "/a/", "/a", ".cfg", ".cfg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    }
}

TEST(Paths, Editing) {
    EXPECT_EQ(ChangeFileExt("/a.b/c.avi", ".mp4"), "/a.b/c.mp4");
    // The dot in the folder name a.b must not be taken for the start of an extension, so the new
    // one is appended to c.
    EXPECT_EQ(ChangeFileExt("/a.b/c", ".mp4"), "/a.b/c.mp4");
    EXPECT_EQ(ChangeFileExt("c.avi", ""), "c");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    // Without its delimiter the root would become an empty name, so it stays.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(ExpandFileName("/a/./b/../c//d"), "/a/c/d");
    // Going up from the root stays at the root. The next line shows that a trailing delimiter
    // survives expansion.
    EXPECT_EQ(ExpandFileName("/../.."), "/");
    EXPECT_EQ(ExpandFileName("/a/b/"), "/a/b/");
    EXPECT_EQ(ExpandFileName(u"/视频/片.mkv"), u"/视频/片.mkv");
}

TEST(Paths, MatchesMask) {
    EXPECT_TRUE(MatchesMask("VTS_01_1.VOB", "vts_*.vob"));
    EXPECT_TRUE(MatchesMask("abc", "*"));
    EXPECT_TRUE(MatchesMask("", "*"));
    EXPECT_FALSE(MatchesMask("ab", "a?c"));
    // Each star takes one X: "a", then X, "b", then X, "c". With a final d, as in the next line,
    // no split works.
    EXPECT_TRUE(MatchesMask("aXbXc", "a*b*c"));
    EXPECT_FALSE(MatchesMask("aXbXd", "a*b*c"));
    // "*.*" stands for every name, as on Windows, though read literally it would demand a dot.
    EXPECT_TRUE(MatchesMask("noext", "*.*"));
}

} // namespace
