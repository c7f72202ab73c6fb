// The home page: the help and the README the program ships, written as one
// page into the data folder and opened by its file: address; a page that
// cannot be written is reported with its cause.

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

TEST(HomePage, ThePageHoldsTheHelpAndTheReadmeAndIsAddressedByItsEncodedPath) {
    const TStartedShellUnits units;
    const TShellFolders folders("数据 #1");
    WriteHomePage();
    const std::filesystem::path page = folders.Folder() / "Help" / "index.html";
    EXPECT_EQ(HomePagePath().ToUtf8(), page.string());
    const std::string text = FileText(page);
    EXPECT_NE(text.find("<h2>帮助</h2>"), std::string::npos);
    EXPECT_NE(text.find("# Ostrel media converter"), std::string::npos) << "the README";
    EXPECT_NE(text.find("`&lt;name&gt;_&lt;n&gt;&lt;ext&gt;`"), std::string::npos) << "the README's markup is text";
    EXPECT_EQ(text.find("<!-- README -->"), std::string::npos);

    std::string encodedFolder = folders.Folder().parent_path().string();
    encodedFolder += "/%E6%95%B0%E6%8D%AE%20%231";
    EXPECT_EQ(HomePageAddress(), String::FromUtf8("file://" + encodedFolder + "/Help/index.html"));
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
