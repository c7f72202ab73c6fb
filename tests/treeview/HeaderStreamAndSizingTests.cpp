// The header stream (its trust in lengths, counts and positions), sizing
// several columns at once, and width tracking by scripted messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "TreePaintFixture.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Constants.h"
#include "treeview/HeaderStreamIO.h"
#include "treeview/ViewTreeHeader.h"

namespace {

struct TStreamHeaderTree : TPaintedTree<> {
    // Initialised after the base has made the tree, and before the columns, which are read through
    // it.
    TVTHeader* header = tree->Header();
    TViewTreeColumns* columns = header->Columns();
    TStreamHeaderTree() : TPaintedTree<>(0) {}
};

// A header stream of Version with one column record written by Record, then Tail.
std::unique_ptr<TMemoryStream> HeaderStreamOf(int version, int count, const std::function<void(TStream&)>& records,
                                              const std::vector<int32_t>& tail) {
    using namespace header_stream;
    auto result = std::make_unique<TMemoryStream>();
    TMemoryStream& stream = *result;
    // A negative first number can't be a column count, so it tells a stream with a version from
    // the oldest kind, which starts with the count.
    WriteInt(stream, -1);
    WriteInt(stream, version);
    // Written as given, even where it doesn't match the number of records; some cases need exactly
    // that.
    WriteInt(stream, count);
    records(stream);
    // The tail is plain integers in reading order. In version 6 it begins with one position for
    // each column, followed by the default width.
    for (int32_t value : tail) WriteInt(stream, value);
    // Rewound, so the reader starts at the marker and not behind the last value.
    stream.SetPosition(0);
    return result;
}

void WriteColumnRecord(TStream& stream, int32_t textLength, uint32_t options, int version = 6) {
    using namespace header_stream;
    // The length is stored as passed, while at most four characters follow it. With 0x7FFFFFF0 the
    // record promises far more text than the stream holds; a negative length is followed by none.
    WriteInt(stream, textLength);
    for (int i = 0; i < std::max(textLength, 0) && i < 4; ++i) stream.WriteBuffer(u"x", 2);
    WriteInt(stream, 0); // hint
    // Starts with the width 60 and its limits 10 and 10000. The options are the tenth value, and
    // the tag 7 and the caption alignment follow them; a record without a marker ends with the
    // options.
    for (int32_t value : {60, 10, 10000, 0, -1, 0, 4, 4, 0, int32_t(options), 7, 0})
        WriteInt(stream, value);
    // Version 1 has no colour in the record, so writing one would shift every later field by four
    // bytes.
    if (version > 1) WriteInt(stream, int32_t(clWhite)); // the tree's colour: coParentColor stays
}

} // namespace

TEST(HeaderStream, SavedStreamStartsWithMarkerAndVersionAndReadsBack) {
    TStreamHeaderTree source;
    source.columns->AddColumn(u"名称", 120);
    source.columns->AddColumn(u"大小", 70)->SetCaptionAlignment(TAlignment::taCenter);
    source.columns->AddColumn(u"状态", 90);
    (*source.columns)[2]->SetPosition(0);
    source.header->SetSortColumn(1);
    source.header->SetSortDirection(sdDescending);
    source.header->SetStyle(hsXPStyle);
    source.header->SetOptions(source.header->Options() + TVTHeaderOptions{hoVisible, hoDblClickResize});
    source.header->FixedAreaConstraints()->SetConstraint(TVTFixedAreaConstraints::kMaxWidthPercent, 40);
    // The saved values differ from those of a newly built tree where they are compared below, so a
    // field that isn't read back shows.
    TMemoryStream stream;
    source.header->SaveToStream(stream);
    stream.SetPosition(0);
    EXPECT_EQ(header_stream::ReadInt(stream), -1);
    EXPECT_EQ(header_stream::ReadInt(stream), 6);

    TStreamHeaderTree target;
    // Back to the start, because the two checks above have already read past the marker and the
    // version.
    stream.SetPosition(0);
    target.header->LoadFromStream(stream);
    EXPECT_TRUE(target.columns->Equals(*source.columns));
    EXPECT_EQ((*target.columns)[1]->CaptionAlignment(), TAlignment::taCenter);
    // The alignment takes effect only together with this option, so both have to survive the round
    // trip.
    EXPECT_TRUE((*target.columns)[1]->Options().Contains(coUseCaptionAlignment));
    // Moving column 2 to position 0 pushed columns 0 and 1 one place to the right.
    EXPECT_EQ(target.columns->PositionToIndex(), (std::vector<TColumnIndex>{2, 0, 1}));
    EXPECT_EQ(target.header->SortColumn(), 1);
    EXPECT_EQ(target.header->SortDirection(), sdDescending);
    EXPECT_EQ(target.header->Style(), hsXPStyle);
    EXPECT_EQ(target.header->Options(), source.header->Options());
    EXPECT_EQ(target.header->FixedAreaConstraints()->MaxWidthPercent(), 40);
    EXPECT_FALSE(target.header->States().Contains(hsLoading));
}

TEST(HeaderStream, OldColumnOptionsMoveUpPastTheParentColourBit) {
    struct Case {
        int version;
        // Version 1 keeps its low four bits and moves the others up by one, which leaves bit 4
        // clear: 16 becomes 32, and 0x1FF becomes 0x3EF, cut to eight bits 0xEF. Version 2 already
        // has that bit, so 0x1FF is only cut to 0xFF; version 3 keeps sixteen bits.
        uint32_t stored, expected;
    };
    for (const Case& c : {Case{1, 8, 8}, Case{1, 16, 32}, Case{1, 0x1FF, 0x1EF & 0xFF}, Case{2, 0x1FF, 0xFF},
                          Case{3, 0x1FFFF, 0xFFFF}}) {
        TStreamHeaderTree t;
        // Versions below 5 carry no default width; the header fields follow.
        auto stream = HeaderStreamOf(c.version, 1, [&](TStream& s) {
            // The version is passed on so that the record has just the fields this version stores.
            WriteColumnRecord(s, 0, c.stored, c.version);
            header_stream::WriteInt(s, 0); // position array
        }, {0, 0, 17, 0, 0, 0, -11, 0, 0, 0, 0, 0, 0});
        t.header->LoadFromStream(*stream);
        // Has to hold before column 0 is read below.
        ASSERT_EQ(t.columns->Count(), 1);
        // Compares the whole set as bits, so a stray option fails as surely as a missing one.
        EXPECT_EQ(header_stream::SetToWord((*t.columns)[0]->Options()), c.expected)
            << "version " << c.version << " stored " << c.stored;
    }
}

TEST(HeaderStream, UntrustworthyDataRaisesTheReadErrorWithTheColumnsCleared) {
    // Two sound records, so that in the cases using them the error must come from the count, the
    // positions or the font name.
    const std::function<void(TStream&)> goodRecords = [](TStream& s) {
        WriteColumnRecord(s, 1, 0x8FF);
        WriteColumnRecord(s, 1, 0x8FF);
    };
    struct Case {
        const char* name;
        int count;
        std::function<void(TStream&)> records;
        // With two columns the tail starts with two positions, which must be 0 and 1 in some
        // order. {1, 1} repeats one, {0, 2} goes past the last, and {0, -1} goes below the first.
        // The last case ends with a name length of 1000 and no characters after it.
        std::vector<int32_t> tail;
    };
    const Case cases[] = {
        {"huge text length", 1, [](TStream& s) { WriteColumnRecord(s, 0x7FFFFFF0, 0); }, {}},
        {"negative text length", 1, [](TStream& s) { WriteColumnRecord(s, -3, 0); }, {0, 60}},
        {"count the data cannot hold", 100000000, goodRecords, {0, 1, 60}},
        {"repeated position", 2, goodRecords, {1, 1, 60}},
        {"out-of-range position", 2, goodRecords, {0, 2, 60}},
        {"negative position", 2, goodRecords, {0, -1, 60}},
        {"data ending inside a column", 2, [](TStream& s) { WriteColumnRecord(s, 1, 0); header_stream::WriteInt(s, 3); }, {}},
        {"font name past the end", 2, goodRecords, {0, 1, 60, 0, 0, 17, 0, 0, 0, -11, 1000}},
    };
    for (const Case& c : cases) {
        TStreamHeaderTree t;
        // There is a column before loading, so the count of 0 afterwards shows that it was removed
        // and not merely that none was added.
        t.columns->AddColumn(u"旧", 80);
        auto stream = HeaderStreamOf(6, c.count, c.records, c.tail);
        EXPECT_THROW(t.header->LoadFromStream(*stream), EReadError) << c.name;
        EXPECT_EQ(t.columns->Count(), 0) << c.name;
        EXPECT_TRUE(t.columns->PositionToIndex().empty()) << c.name;
        // The loading state has to end on the way out of a failed read too; otherwise the header
        // would go on acting as if it were still reading.
        EXPECT_FALSE(t.header->States().Contains(hsLoading)) << c.name;
    }
}

TEST(HeaderStream, AStreamWithoutMarkerReadsAsTheOldestVersion) {
    TStreamHeaderTree t;
    using namespace header_stream;
    TMemoryStream stream;
    WriteInt(stream, 1); // a count: no marker
    // This and the next zero are the lengths of the text and the hint, both empty.
    WriteInt(stream, 0);
    WriteInt(stream, 0);
    for (int32_t value : {60, 10, 10000, 0, -1, 0, 4, 4, 0, 0x8F}) WriteInt(stream, value); // no tag, alignment, colour
    WriteInt(stream, 0);                                                             // position
    for (int32_t value : {0, 0, 17, 0, 0, 0, -11, 0, 0, 0}) WriteInt(stream, value);  // the header, no sort fields
    stream.SetPosition(0);
    t.header->LoadFromStream(stream);
    ASSERT_EQ(t.columns->Count(), 1);
    EXPECT_EQ((*t.columns)[0]->Width(), 60);
    // Ending exactly at the stream's end shows that the reader neither expected the fields of
    // later versions nor left any of its own behind.
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(HeaderSizing, FixedColumnsShrinkIntoTheirShare) {
    TStreamHeaderTree t; // a 200-pixel client: 50 % leaves 100 for the fixed columns
    for (int i = 0; i < 3; ++i) {
        TViewTreeColumn* column = t.columns->AddColumn(u"列", 51);
        column->SetOptions(column->Options() + TVTColumnOptions{coFixed});
    }
    // Setting the constraint is enough to shrink the columns; no separate resize is asked for.
    t.header->FixedAreaConstraints()->SetConstraint(TVTFixedAreaConstraints::kMaxWidthPercent, 50);
    EXPECT_EQ(t.columns->VisibleFixedWidth(), 100);
    // 53 pixels shared among three: 18 each and the odd pixels to single columns.
    std::vector<int> widths;
    for (int i = 0; i < 3; ++i) widths.push_back((*t.columns)[i]->Width());
    // Which column gets the smaller cut isn't fixed, so the widths are compared in sorted order:
    // 51 - 18 = 33 twice and 51 - 17 = 34, together 100.
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<int>{33, 33, 34}));
    EXPECT_TRUE(t.header->States().IsEmpty());
}

TEST(HeaderSizing, ShareWidthChangeOfNothingAnswersNothing) {
    TStreamHeaderTree t;
    t.columns->AddColumn(u"a", 50);
    EXPECT_EQ(t.header->ShareWidthChange(0, 0, 0, {}), 0);
    // The only column takes the whole change, and the answer is the number of pixels actually
    // given out.
    EXPECT_EQ(t.header->ShareWidthChange(30, 0, 0, {}), 30);
    EXPECT_EQ((*t.columns)[0]->Width(), 80);
}

TEST(HeaderSizing, SpringColumnsShareAWidthChangeWithTheirRests) {
    TStreamHeaderTree t;
    for (int i = 0; i < 2; ++i) {
        TViewTreeColumn* column = t.columns->AddColumn(u"s", 50);
        column->SetOptions(column->Options() + TVTColumnOptions{coAutoSpring});
    }
    t.header->SetOptions(t.header->Options() + TVTHeaderOptions{hoAutoSpring});
    // The first call has no earlier width to compare with, so it only stores a starting point and
    // the columns keep their 50 pixels.
    t.header->SpreadSpringWidth(); // remembers the width
    t.tree->SetClientWidth(t.tree->ClientWidth() + 3);
    t.header->SpreadSpringWidth();
    // Three pixels for two columns are 1.5 each. Both grow by the whole pixel and keep the half as
    // a rest, so 102 of the 103 pixels are used for now.
    EXPECT_EQ((*t.columns)[0]->Width(), 51);
    EXPECT_EQ((*t.columns)[1]->Width(), 51);
    EXPECT_DOUBLE_EQ((*t.columns)[0]->SpringRest(), 0.5);
    t.tree->SetClientWidth(t.tree->ClientWidth() + 1);
    t.header->SpreadSpringWidth();
    // One more pixel gives each another half; with the stored one that makes a whole pixel, so
    // both reach 52 and nothing is left over.
    EXPECT_EQ((*t.columns)[0]->Width(), 52);
    EXPECT_EQ((*t.columns)[1]->Width(), 52);
    EXPECT_DOUBLE_EQ((*t.columns)[1]->SpringRest(), 0);
}

TEST(HeaderSizing, FittingAnEmptyRangeChangesNothing) {
    TStreamHeaderTree t;
    t.columns->AddColumn(u"a", 50);
    t.columns->AddColumn(u"b", 50);
    int events = 0;
    t.tree->OnBeforeAutoFitColumns = [&](TVTHeader*, TSmartAutoFitType&) { ++events; };
    // The range runs from 1 to 0, its end before its start, so it holds no column; even the event
    // ahead of the fitting must not fire.
    t.header->FitColumnsToContent(false, smaNoColumn, 1, 0);
    EXPECT_EQ(events, 0);
    EXPECT_EQ((*t.columns)[0]->Width(), 50);
}

TEST(HeaderSizing, ColumnContentWidthOfAnEmptyTree) {
    struct Case {
        bool gridLines;
        int expected;
    };
    // With no nodes to measure, the one pixel left is the room for the vertical grid line.
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        TStreamHeaderTree t;
        t.columns->AddColumn(u"a", 50);
        t.SetPaintOption(toShowVertGridLines, c.gridLines);
        EXPECT_EQ(t.tree->ColumnContentWidth(0, false), c.expected);
    }
}

TEST(HeaderMouse, ASplitterPressMovesAndReleaseTrackTheColumnWidth) {
    TStreamHeaderTree t;
    t.columns->AddColumn(u"a", 60);
    t.columns->AddColumn(u"b", 60);
    t.header->SetOptions(t.header->Options() + TVTHeaderOptions{hoVisible});
    // A single list for the three events, so their order is checked along with their arguments.
    std::vector<std::string> events;
    t.tree->OnBeforeColumnWidthTracking = [&](TVTHeader*, TColumnIndex c, TShiftState) {
        events.push_back("before " + std::to_string(c));
    };
    t.tree->OnColumnWidthTracking = [&](TVTHeader*, TColumnIndex c, TShiftState, TPoint&, TPoint p, bool&) {
        events.push_back("track " + std::to_string(c) + " at " + std::to_string(p.X));
    };
    t.tree->OnAfterColumnWidthTracking = [&](TVTHeader*, TColumnIndex c) {
        events.push_back("after " + std::to_string(c));
    };
    const auto screen = [&](int x, int y) {
        const TPoint p = t.tree->ClientToScreen(TPoint{x, y});
        return LPARAM(MAKELONG(uint16_t(p.X), uint16_t(p.Y)));
    };
    const auto client = [](int x, int y) { return LPARAM(MAKELONG(uint16_t(x), uint16_t(y))); };
    t.tree->Perform(WM_NCLBUTTONDOWN, HTBORDER, screen(61, -5)); // on column 0's right edge
    t.tree->Perform(WM_MOUSEMOVE, 0, client(70, -5));            // the first move only starts tracking
    t.tree->Perform(WM_MOUSEMOVE, 0, client(90, -5));
    // The event still reports the pointer's own x of 3, while the column stops at its minimum of
    // 10.
    t.tree->Perform(WM_MOUSEMOVE, 0, client(3, -5)); // below MinWidth
    t.tree->Perform(WM_LBUTTONUP, 0, client(3, -5));
    // The move to 70 isn't among the entries: tracking events begin with the second move.
    EXPECT_EQ(events, (std::vector<std::string>{"before 0", "track 0 at 90", "track 0 at 3", "after 0"}));
    EXPECT_EQ((*t.columns)[0]->Width(), 10);
    EXPECT_TRUE(t.header->States().IsEmpty());

    // Escape ends tracking with the after event.
    events.clear();
    // Column 0 is 10 wide by now, so its splitter has moved from 60 to 10, and 11 hits it.
    t.tree->Perform(WM_NCLBUTTONDOWN, HTBORDER, screen(11, -5));
    // No move came in between, so Escape also has to end a press that never changed the width.
    t.tree->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"before 0", "after 0"}));
    EXPECT_TRUE(t.header->States().IsEmpty());
}

TEST(HeaderMouse, ClicksReportTheColumnAndDoubleClicksOnTheHeightSplitterRestoreTheDefault) {
    TStreamHeaderTree t;
    t.columns->AddColumn(u"a", 60);
    t.columns->AddColumn(u"b", 60);
    t.header->SetOptions(t.header->Options() + TVTHeaderOptions{hoVisible, hoHeightDblClickResize});
    std::vector<TColumnIndex> clicked;
    t.tree->OnHeaderClick = [&](TVTHeader*, const TVTHeaderHitInfo& info) { clicked.push_back(info.Column); };
    const auto screen = [&](int x, int y) {
        const TPoint p = t.tree->ClientToScreen(TPoint{x, y});
        return LPARAM(MAKELONG(uint16_t(p.X), uint16_t(p.Y)));
    };
    t.tree->Perform(WM_NCLBUTTONDOWN, HTBORDER, screen(90, -8));
    // Released where it was pressed, which makes it a click; x 90 is the middle of column 1 and
    // clear of both its splitters.
    t.tree->Perform(WM_NCLBUTTONUP, HTBORDER, screen(90, -8));
    EXPECT_EQ(clicked, (std::vector<TColumnIndex>{1}));

    // Away from the default, so that the return to 17 can be seen.
    t.header->SetHeight(30);
    // y -1 is the header's lowest row, where the height splitter lies. x 100 keeps clear of the
    // column edges at 60 and 120, which have a double click action of their own.
    t.tree->Perform(WM_NCLBUTTONDBLCLK, HTBORDER, screen(100, -1));
    EXPECT_EQ(t.header->Height(), 17);
}
