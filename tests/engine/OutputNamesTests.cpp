#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "TestMedia.h"
#include "engine/OutputNames.h"
#include "platform/rtl/Utf8Lossless.h"

namespace {

TEST(OutputNames, AFramePatternSplitsTheFileNameAroundItsNumber) {
    const struct {
        const char* name;
        bool pattern;
        const char* head;
        const char* tail;
        int width;
        const char* frame7;
    } cases[] = {
        {"/o/clip-%05d.png", true, "/o/clip-", ".png", 5, "/o/clip-00007.png"},
        {"/o/%d.jpg", true, "/o/", ".jpg", 0, "/o/7.jpg"},
        {"/o/100%%-%3d.bmp", true, "/o/100%-", ".bmp", 3, "/o/100%-007.bmp"},
        {"/o/clip.mp4", false, "", "", 0, ""},
        {"/o/100%%.mp4", false, "", "", 0, ""},
        {"/o/%05d-%05d.png", false, "", "", 0, ""},
        {"/%05d/clip.png", false, "", "", 0, ""},
        {"/o/clip-%5x.png", false, "", "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TFramePattern> pattern = FramePatternOf(c.name);
        ASSERT_EQ(pattern.has_value(), c.pattern);
        if (!pattern) continue;
        EXPECT_EQ(pattern->head, String(c.head));
        EXPECT_EQ(pattern->tail, String(c.tail));
        EXPECT_EQ(pattern->width, c.width);
        EXPECT_EQ(FrameFileName(*pattern, 7), String(c.frame7));
    }
}

TEST(OutputNames, TheExistingFilesOfANameAreItselfItsPartialFileAndItsPictures) {
    const String folder = TestFolder();
    for (const char* name : {"clip.mp4", ".clip.mkv.part", "seq-00001.png", "seq-123456.png", "seq-0001.png",
                             "seq-00002.png.part", "seq-x0003.png", "other-00001.png"})
        std::ofstream((folder + name).ToUtf8()) << name;
    const auto existing = [&](const char* name) {
        std::vector<String> files = ExistingOutputFiles(folder + name);
        std::sort(files.begin(), files.end());
        for (String& file : files) file = file.substr(folder.size());
        return files;
    };
    EXPECT_EQ(existing("clip.mp4"), std::vector<String>{u"clip.mp4"});
    EXPECT_EQ(existing("clip.mkv"), std::vector<String>{u".clip.mkv.part"});
    EXPECT_EQ(existing("clip.avi"), std::vector<String>{});
    EXPECT_EQ(existing("seq-%05d.png"), (std::vector<String>{u"seq-00001.png", u"seq-123456.png"}));
    EXPECT_EQ(existing("seq-%05d.jpg"), std::vector<String>{});
    EXPECT_EQ(PartialOutputName(u"/o/clip.mp4"), u"/o/.clip.mp4.part");

    // What a finished row shows as the output's size: the sequence's pictures together, no partial file.
    EXPECT_EQ(OutputFilesSize(folder + "seq-%05d.png"), int64_t(sizeof "seq-00001.png" + sizeof "seq-123456.png" - 2));
    EXPECT_EQ(OutputFilesSize(folder + "clip.mp4"), int64_t(sizeof "clip.mp4" - 1));
    EXPECT_EQ(OutputFilesSize(folder + "clip.mkv"), 0);
    EXPECT_EQ(OutputFilesSize(folder + "seq-%05d.jpg"), 0);
}

// A run would write over a regular file or a link at the name, or a picture
// of the sequence; a folder is no file it writes over. The stamp of a
// sequence is its pictures' bytes together and the latest time.
TEST(OutputNames, ANameIsHeldByAFileALinkOrAPictureAndStampedByThem) {
    const String folder = TestFolder();
    std::ofstream((folder + "file.mp4").ToUtf8()) << "12345";
    std::filesystem::create_symlink((folder + "nothing").ToUtf8(), (folder + "link.mp4").ToUtf8());
    std::filesystem::create_directory((folder + "folder.mp4").ToUtf8());
    std::ofstream((folder + "seq-001.png").ToUtf8()) << "123";
    std::ofstream((folder + "seq-002.png").ToUtf8()) << "4567";
    const std::filesystem::file_time_type later = std::filesystem::last_write_time((folder + "seq-001.png").ToUtf8()) +
                                                  std::chrono::seconds(5);
    std::filesystem::last_write_time((folder + "seq-002.png").ToUtf8(), later);
    const struct {
        const char* name;
        bool held;
    } cases[] = {{"file.mp4", true}, {"link.mp4", true},     {"folder.mp4", false},
                 {"none.mp4", false}, {"seq-%03d.png", true}, {"seq-%03d.jpg", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OutputNameHeld(folder + c.name), c.held);
    }
    EXPECT_EQ(OutputStampOf(folder + "file.mp4").value().size, 5);
    EXPECT_FALSE(OutputStampOf(folder + "none.mp4"));
    const TOutputStamp sequence = OutputStampOf(folder + "seq-%03d.png").value();
    EXPECT_EQ(sequence.size, 7);
    EXPECT_EQ(sequence.time, OutputStampOf(folder + "seq-002.png").value().time);
    EXPECT_GT(sequence.time, OutputStampOf(folder + "seq-001.png").value().time);
}

// A mark goes with its file (renamed too) while the file keeps the stamp it
// was marked with; a file changed since, or never marked, carries none.
TEST(OutputNames, AMarkTellsItsFileWhileTheFileKeepsItsStamp) {
    const String folder = TestFolder();
    // A data folder's name need not be UTF-8.
    const String mark = FromUtf8Lossless("7 /\xE6\x95\xB0\xE6\x8D\xAE caf\xE9/av.cfg");
    std::ofstream((folder + "written.mp4").ToUtf8()) << "12345";
    ASSERT_TRUE(MarkOutput(folder + "written.mp4", mark, OutputStampOf(folder + "written.mp4").value()));
    std::filesystem::rename((folder + "written.mp4").ToUtf8(), (folder + "named.mp4").ToUtf8());
    EXPECT_EQ(OutputMarkOf(folder + "named.mp4"), mark);
    std::ofstream((folder + "named.mp4").ToUtf8(), std::ios::app) << "6";
    EXPECT_FALSE(OutputMarkOf(folder + "named.mp4")) << "written to since";

    std::ofstream((folder + "stale.mp4").ToUtf8()) << "12345";
    const TOutputStamp stale{5, OutputStampOf(folder + "stale.mp4").value().time - 1};
    ASSERT_TRUE(MarkOutput(folder + "stale.mp4", mark, stale));
    EXPECT_FALSE(OutputMarkOf(folder + "stale.mp4"));

    std::ofstream((folder + "plain.mp4").ToUtf8()) << "1";
    EXPECT_FALSE(OutputMarkOf(folder + "plain.mp4"));
    EXPECT_FALSE(OutputMarkOf(folder + "none.mp4"));
}

} // namespace
