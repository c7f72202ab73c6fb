// A string tree's copied selection on the desktop's clipboard (QClipboard):
// other programs read the tab-separated UTF-16 export, not the 8-bit one, and
// keep reading it after the tree is gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/win/dataxfer/DataTransfer.h"
#include "treeview/ViewStringTree.h"

namespace {

class TreeOnTheDesktopClipboard : public testing::Test {
protected:
    void SetUp() override {
        OleSetClipboard(nullptr);
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        OleSetClipboard(nullptr);
        QGuiApplication::clipboard()->clear();
    }
};

String DesktopClipboardText() { return QGuiApplication::clipboard()->text().toStdU16String(); }

} // namespace

TEST_F(TreeOnTheDesktopClipboard, CopiedRowsArriveAsTheirUnicodeTextAndStayAfterTheTree) {
    std::map<PViewNode, std::vector<String>> texts;
    auto tree = std::make_unique<TViewStringTree>(nullptr);
    tree->Header()->Columns()->AddColumn(u"名称", 120);
    tree->Header()->Columns()->AddColumn(u"说明", 120);
    tree->OnGetText = [&texts](TBaseViewTree*, PViewNode node, TColumnIndex column, TVSTTextType, String& text) {
        text = texts[node][size_t(std::max(column, 0))];
    };
    auto options = tree->TreeOptions()->SelectionOptions();
    options.Include(toMultiSelect);
    tree->TreeOptions()->SetSelectionOptions(options);
    // A double quote without the separator: the 8-bit export would quote the cell and
    // double the quote, the UTF-16 one keeps it as it is.
    const std::vector<std::vector<String>> rows = {
        {u"视频一.mp4", u"说 \"好\""}, {u"not copied", u"-"}, {u"音频 2.mp3", u"a\tb"}};
    for (const std::vector<String>& cells : rows) texts[tree->AddChildNode(nullptr)] = cells;
    tree->SelectNode(tree->RootNode()->firstChild);
    tree->SelectNode(tree->RootNode()->lastChild);

    tree->CopyNodesToClipboard();
    const String expected = u"名称\t说明\r\n视频一.mp4\t说 \"好\"\r\n音频 2.mp3\t\"a\tb\"\r\n";
    EXPECT_EQ(DesktopClipboardText(), expected);
    ASSERT_NE(QGuiApplication::clipboard()->mimeData(), nullptr);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->data("text/html").contains("视频一.mp4"));

    tree.reset();
    EXPECT_EQ(DesktopClipboardText(), expected);
}
