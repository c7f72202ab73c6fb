// The task list's columns through a form stream: the tree keeps them as its
// own "Columns", each caption and hint as "WideText" and "WideHint"; the
// header's own settings travel under "Header.".

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "treeview/ViewStringTree.h"
#include "treeview/ViewTreeHeader.h"

namespace {

// Fills one tree, writes it to a memory stream, reads that stream into a second tree and compares
// the two. The raw bytes are searched as well, because a matching round trip alone would not show
// under which property names the columns were stored.
TEST(ColumnFormStream, TheTaskListsColumnsAndHeaderComeBackWhole) {
    TViewStringTree source(nullptr);
    source.SetName(u"vstTasks");
    TVTHeader* header = source.Header();
    TViewTreeColumns* columns = header->Columns();
    const char16_t* captions[] = {u"名称", u"状态", u"进度", u"大小", u"时长", u"配置", u"目标"};
    const int widths[] = {150, 50, 60, 70, 50, 70, 70};
    // Column 6 then moves to the front, so index order and display order differ and the later
    // position and left-edge checks can catch a lost order.
    for (int i = 0; i < 7; ++i) columns->AddColumn(captions[i], widths[i]);
    (*columns)[6]->SetPosition(0);
    (*columns)[1]->SetHint(u"转换的状态");
    (*columns)[2]->SetCaptionAlignment(TAlignment::taCenter);
    (*columns)[3]->SetColor(clYellow);
    (*columns)[4]->SetCheckType(ctButton);
    header->SetStyle(hsXPStyle);
    header->SetOptions({hoColumnResize, hoDrag, hoVisible});
    header->SetMainColumn(2);
    TBytesStream stream;
    WriteComponent(stream, &source);
    const std::string bytes(stream.Bytes().begin(), stream.Bytes().end());
    EXPECT_NE(bytes.find("WideText"), std::string::npos);
    EXPECT_NE(bytes.find("WideHint"), std::string::npos);
    EXPECT_EQ(bytes.find("Header.Columns"), std::string::npos) << "the tree keeps the columns itself";

    TViewStringTree copy(nullptr);
    // With this column already present, a reader that appended would end up with 8 columns instead
    // of 7.
    copy.Header()->Columns()->AddColumn(u"旧", 90);
    // Writing leaves the position at the end of the data, so reading has to start again from 0.
    stream.SetPosition(0);
    ReadComponent(stream, &copy);
    TViewTreeColumns* read = copy.Header()->Columns();
    // An assertion rather than an expectation, since the loop below indexes columns 0 to 6.
    ASSERT_EQ(read->Count(), 7) << "the stream's columns replace those there were";
    EXPECT_TRUE(read->Equals(*columns));
    EXPECT_EQ(read->PositionToIndex(), columns->PositionToIndex());
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ((*read)[i]->Text(), captions[i]) << i;
        EXPECT_EQ((*read)[i]->Width(), widths[i]) << i;
        EXPECT_EQ((*read)[i]->Left(), (*columns)[i]->Left()) << i;
    }
    EXPECT_EQ((*read)[1]->Hint(), u"转换的状态");
    // The source never set this option or cleared coParentColor directly: both follow from
    // SetCaptionAlignment and SetColor.
    EXPECT_TRUE((*read)[2]->Options().Contains(coUseCaptionAlignment));
    EXPECT_FALSE((*read)[3]->Options().Contains(coParentColor));
    EXPECT_EQ((*read)[3]->Color(), clYellow);
    EXPECT_EQ((*read)[4]->CheckType(), ctButton);
    EXPECT_EQ(copy.Header()->Style(), hsXPStyle);
    EXPECT_EQ(copy.Header()->Options(), header->Options());
    EXPECT_EQ(copy.Header()->MainColumn(), 2);
}

TEST(ColumnFormStream, ATreeWithoutColumnsWritesNoneAndStoresAColumnsParentColourOnlyWhenItHasItsOwn) {
    TViewStringTree tree(nullptr);
    // Captures the tree by reference and uses a fresh stream, so each call shows the tree's state
    // at that moment.
    const auto written = [&] {
        TBytesStream stream;
        WriteComponent(stream, &tree);
        return std::string(stream.Bytes().begin(), stream.Bytes().end());
    };
    EXPECT_EQ(written().find("Columns"), std::string::npos);
    TViewTreeColumn* column = tree.Header()->Columns()->AddColumn();
    EXPECT_EQ(written().find("WideText"), std::string::npos) << "an empty caption is not kept";
    // A property named "Color": its name's length, then the name.
    const auto colors = [&] {
        const std::string bytes = written();
        int count = 0;
        // The literal is split because "\x05Color" would take the C as a further hex digit. The
        // length byte keeps longer names that end in "Color" from counting.
        for (size_t at = bytes.find("\x05" "Color"); at != std::string::npos; at = bytes.find("\x05" "Color", at + 1))
            ++count;
        return count;
    };
    // A baseline, so that "Color" properties written for anything else cancel out and only the
    // column's own adds one.
    const int withTheTreesColour = colors();
    column->SetColor(clYellow);
    EXPECT_EQ(colors(), withTheTreesColour + 1);
}

} // namespace
