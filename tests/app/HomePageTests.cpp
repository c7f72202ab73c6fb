// The home page: the user's help the program ships, written into the data
// folder and opened by its file: address; a page that cannot be written is
// reported with its cause.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "RecordingMessageBoxes.h"
#include "ShellFolders.h"
#include "ShellUnits.h"
#include "app/mainwindow/HomePage.h"
#include "platform/win/shell/RecordingDesktopServices.h"

namespace {

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page tells a user, in Chinese, how to convert each kind of source,
// where outputs go, what the common failures mean and what the program does
// not do; nothing of building, testing or fuzzing it.
TEST(HomePage, ThePageIsTheUsersHelpAndIsAddressedByItsEncodedPath) {
    const TStartedShellUnits units;
    const TShellFolders folders("数据 #1");
    WriteHomePage();
    const std::filesystem::path page = folders.Folder() / "Help" / "index.html";
    EXPECT_EQ(HomePagePath().ToUtf8(), page.string());
    const std::string text = FileText(page);
    EXPECT_NE(text.find("<html lang=\"zh-CN\">"), std::string::npos);
    for (const char* section : {"<h2>转换一个文件</h2>", "<h2>一次转换多个文件</h2>", "<h2>转换 DVD 的一个标题</h2>",
                                "<h2>输出配置和特效</h2>", "<h2>输出文件在哪里</h2>", "<h2>常见问题</h2>",
                                "<h2>本程序不做的事</h2>"})
        EXPECT_NE(text.find(section), std::string::npos) << section;
    for (const char* developers : {"README", "scripts/", "ctest", "cmake", "fuzz", "Fuzz", "sanitiz", "gtest"})
        EXPECT_EQ(text.find(developers), std::string::npos) << developers;

    std::string encodedFolder = folders.Folder().parent_path().string();
    encodedFolder += "/%E6%95%B0%E6%8D%AE%20%231";
    EXPECT_EQ(HomePageAddress(), String::FromUtf8("file://" + encodedFolder + "/Help/index.html"));
}

// The page's limits are the ones a user meets: sound of the preview only
// through a sound server, local files only, no web view, no disc in a batch,
// and a cut-short input that states no length converts what it holds; its
// failures do not say that every cut-short file fails.
TEST(HomePage, ItNamesTheLimitsAUserMeets) {
    const TStartedShellUnits units;
    WriteHomePage();
    const std::string text = FileText(units.Folders().Folder() / "Help" / "index.html");
    const auto section = [&text](const std::string& heading) {
        const size_t start = text.find("<h2>" + heading + "</h2>");
        if (start == std::string::npos) return std::string();
        return text.substr(start, text.find("<h2>", start + 1) - start);
    };
    const std::string limits = section("本程序不做的事"), failures = section("常见问题");
    for (const char* limit : {"PulseAudio 或 PipeWire 声音服务", "只转换本机上的文件", "没有网页浏览组件",
                              "批量转换不接受 DVD 光盘映像或 <code>VIDEO_TS</code> 文件夹",
                              "节目流、传输流文件", "不写明总时长的文件被截断时，程序转换其中有的部分"})
        EXPECT_NE(limits.find(limit), std::string::npos) << limit;
    EXPECT_NE(failures.find("不完整的文件并不都会失败"), std::string::npos);
}

TEST(HomePage, OpeningWritesThePageAndHandsItsAddressToTheDesktop) {
    const TStartedShellUnits units;
    TRecordingDesktopServices desktop;
    OpenHomePage();
    EXPECT_TRUE(std::filesystem::is_regular_file(units.Folders().Folder() / "Help" / "index.html"));
    EXPECT_EQ(desktop.Requests,
              (std::vector<TRecordingDesktopServices::TRequest>{{u"OpenDocument", HomePageAddress()}}));
}

TEST(HomePage, APageThatCannotBeWrittenIsReportedWithItsCauseAndNothingIsOpened) {
    const TStartedShellUnits units;
    TRecordingDesktopServices desktop;
    TRecordingMessageBoxes boxes;
    const TMessageBoxServiceScope boxesInstalled(boxes);
    std::ofstream(units.Folders().Folder() / "Help") << "a file where the page's folder goes";
    OpenHomePage();
    EXPECT_TRUE(desktop.Requests.empty());
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    const std::string text = boxes.Boxes[0].Text.ToUtf8();
    EXPECT_EQ(text.rfind((u"无法写出主页 " + HomePagePath()).ToUtf8(), 0), 0u) << text;
    EXPECT_NE(text.find("Not a directory"), std::string::npos) << text;
}

} // namespace
