#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>

#include "platform/win/dataxfer/UriList.h"

namespace {

TEST(UriListTest, DesktopListWithCommentsOtherSchemesAndNoFinalLineEnd) {
    const char* list =
        "# dragged from a file manager\r\n"
        "file:///tmp/%E8%A7%86%E9%A2%91%20a.mp4\r\n"
        "smb://x/y\r\n"
        "file:///home/u/b.mkv";
    EXPECT_EQ(LocalFilesFromUriList(list, "box"), (std::vector<String>{u"/tmp/视频 a.mp4", u"/home/u/b.mkv"}));
}

TEST(UriListTest, OneUriTable) {
    struct TCase {
        const char* uri;
        const char16_t* path; // null: skipped
    };
    // A byte that is not valid UTF-8 becomes the unit 0xDC00 plus its value, so E9 is kept as
    // DCE9. Escapes are decoded once: "%25b" gives "%b" and is not read again. A query or fragment
    // is cut off.
    const TCase cases[] = {
        {"file:///a/b", u"/a/b"},
        {"FILE:///a", u"/a"},
        {"file://localhost/a", u"/a"},
        {"file://LocalHost/a", u"/a"},
        {"file://box/a", u"/a"},
        {"file://BOX/a", u"/a"},
        {"file:/a", u"/a"},
        {"file://other/a", nullptr},
        {"file://localhost", nullptr},
        {"file:a/b", nullptr},
        {"http://localhost/a", nullptr},
        {"files:///a", nullptr},
        {"file:///a%2", nullptr},     // cut escape
        {"file:///a%zz", nullptr},    // not hex
        {"file:///a%00b", nullptr},   // NUL inside the path
        // Bytes that are no UTF-8 name the file as they are, kept as FindFirst keeps them.
        {"file:///caf%E9%FF", u"/caf\xDCE9\xDCFF"},
        {"file:///caf\xE9", u"/caf\xDCE9"},
        {"file:///a%C0%AF", u"/a\xDCC0\xDCAF"},          // overlong
        {"file:///a%ED%A0%80", u"/a\xDCED\xDCA0\xDC80"}, // an encoded surrogate
        {"file:///a%25b", u"/a%b"},
        {"file:///a%F0%9F%8E%AC", u"/a\U0001F3AC"},
        {"file:///a?x=1", u"/a"},
        {"file:///a#frag", u"/a"},
        {"  file:///a  ", u"/a"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.uri);
        const auto paths = LocalFilesFromUriList(c.uri, "box");
        if (c.path)
            EXPECT_EQ(paths, std::vector<String>{String(c.path)});
        else
            EXPECT_TRUE(paths.empty());
    }
}

// A dropped file whose name is no UTF-8 is the file its escaped bytes name.
TEST(UriListTest, ANameThatIsNoUtf8IsTheFileOfItsBytes) {
    // The last name holds ED B3 BF, which would decode to DCFF, the very unit that stands for a
    // lone byte FF. It has to come back as three bytes, not as one.
    for (const std::string bytes : {"caf\xE9\xFF.mp4", "\xE4\xB8\xAD\xB2\xE2.mkv", "a\xED\xB3\xBF.avi"}) {
        std::string escaped;
        // Escapes each byte as two hex digits, high half first. The unsigned type keeps the index
        // within 0 to 15 for bytes above 7F.
        for (const unsigned char c : bytes) escaped += {'%', "0123456789ABCDEF"[c >> 4], "0123456789ABCDEF"[c & 15]};
        const auto paths = LocalFilesFromUriList("file:///tmp/" + escaped, "box");
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(paths[0].ToUtf8(), "/tmp/" + bytes);
    }
}

TEST(UriListTest, LineEndsEmptyLinesAndThisHost) {
    EXPECT_EQ(LocalFilesFromUriList("file:///a\n\n\r\nfile:///b\n", "box"), (std::vector<String>{u"/a", u"/b"}));
    EXPECT_TRUE(LocalFilesFromUriList("", "box").empty());
    EXPECT_TRUE(LocalFilesFromUriList("#file:///a", "box").empty());
    // The buffer is zeroed and its last byte is withheld from gethostname, so the name is
    // terminated even if it was cut.
    char host[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    // No host is passed here, so the machine's own name has to be accepted as local.
    EXPECT_EQ(LocalFilesFromUriList(std::string("file://") + host + "/here"), std::vector<String>{u"/here"});
}

} // namespace
