/*
 * Checks a DVD stream's bytes, faults and navigation calls against a fake disc whose bytes follow
 * from their block numbers. A test shapes the fixture's disc, makes a stream whose opener builds
 * navigations over it, and compares what it reads with bytes computed for the same blocks. The
 * disc records the calls its navigations get and counts the open ones, so the tests also see how
 * data was fetched and whether the disc was let go. Navigations refer to the disc rather than copy
 * it, so a change to it reaches streams already open.
 */
#include "engine/DvdStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <utility>

#include "FakeDvdNavigation.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Title 1 has chapters of 10, 20 and 30 blocks: 0-9, 10-29 and 30-59.
class DvdStreamFake : public testing::Test {
protected:
    DvdStreamFake() {
        TFakeTitle title;
        title.chapterBlocks = {10, 20, 30};
        title.angles = 2;
        disc_.titles = {title};
        // Every third Read of a navigation brings no block, so the reads in these tests also pass
        // through the stream's handling of "nothing yet".
        disc_.eventEvery = 3;
    }

    // Made and opened.
    std::unique_ptr<TDvdStream> Open(int first, int last, int angle = 1) {
        auto stream = std::make_unique<TDvdStream>("disc", 1, angle, first, last, FakeDvdOpener(disc_));
        stream->Open();
        return stream;
    }

    // The bytes expected at offset from the start of startBlock; offset may run past that block.
    // Blocks(10, 5000, 3000) begins in block 12 at byte 904, as 5000 is 2 * 2048 + 904.
    static std::vector<uint8_t> Blocks(int64_t startBlock, int64_t offset, int64_t count) {
        std::vector<uint8_t> bytes(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i)
            bytes[static_cast<size_t>(i)] = FakeDvdByte(startBlock + (offset + i) / kDvdBlockSize,
                                                        static_cast<int>((offset + i) % kDvdBlockSize));
        return bytes;
    }

    static std::vector<uint8_t> ReadBytes(TStream& stream, int64_t count) {
        std::vector<uint8_t> bytes(static_cast<size_t>(count));
        // Cut to what Read returned, so a short read shows as a smaller size. A negative count
        // would become a huge size and throw here.
        bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), count)));
        return bytes;
    }

    // Reads to the end in pieces of Piece bytes.
    static std::vector<uint8_t> ReadAll(TStream& stream, int64_t piece) {
        std::vector<uint8_t> all;
        for (;;) {
            const std::vector<uint8_t> bytes = ReadBytes(stream, piece);
            // A fault ends the loop just as the end of the data does; ReadFault tells the two
            // apart.
            if (bytes.empty()) return all;
            all.insert(all.end(), bytes.begin(), bytes.end());
        }
    }

    // Openers hold a reference to it, so it must outlive the streams; those are locals of the test
    // bodies and go first.
    TFakeDisc disc_;
};

TEST_F(DvdStreamFake, AChapterRangeReadsItsBlocksAndEndsAtTheNextChapterOrTheTitlesEnd) {
    struct Case {
        int first, last;
        int64_t startBlock, blocks;
    };
    // Chapters 2..3 start after the 10 blocks of chapter 1 and hold 20 + 30 = 50.
    for (const Case& c : {Case{1, 1, 0, 10}, Case{2, 2, 10, 20}, Case{2, 3, 10, 50}, Case{1, 3, 0, 60},
                          Case{3, 3, 30, 30}}) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        auto stream = Open(c.first, c.last);
        EXPECT_EQ(stream->Size(), c.blocks * kDvdBlockSize);
        // Less than a block, exactly one, and 10247 bytes, whose odd 7 makes successive reads end
        // at shifting places within blocks.
        for (const int64_t piece : {int64_t{1000}, int64_t{kDvdBlockSize}, int64_t{5 * kDvdBlockSize + 7}}) {
            // The previous piece size left the stream at its end.
            ASSERT_EQ(stream->Seek(0, soBeginning), 0);
            EXPECT_TRUE(ReadAll(*stream, piece) == Blocks(c.startBlock, 0, c.blocks * kDvdBlockSize)) << piece;
        }
    }
}

TEST_F(DvdStreamFake, ChapterRangesOutsideTheTitleCannotStart) {
    // Starts below 1, reversed ranges, and ends past the third chapter; all fail in the same
    // words.
    for (const auto& [first, last] : {std::pair{0, 1}, std::pair{2, 1}, std::pair{1, 4}, std::pair{-1, 2},
                                      std::pair{4, 4}, std::pair{0, 0}}) {
        try {
            Open(first, last);
            ADD_FAILURE() << first << ".." << last << " opened";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), String("Can not start chapter")) << first << ".." << last;
        }
        EXPECT_EQ(disc_.open, 0);
    }
}

TEST_F(DvdStreamFake, FailuresToOpenReleaseTheNavigation) {
    // Titles 2 and 3 are copies of title 1: the second does not scan, the third scans but refuses
    // to start.
    disc_.titles.push_back(disc_.titles[0]);
    disc_.titles[1].scans = false;
    disc_.titles.push_back(disc_.titles[0]);
    disc_.titles[2].starts = false;
    struct Case {
        bool opens;
        int title;
        const char* message;
    };
    // Title 9 is not on the disc, which the fake's scan answers with nothing, as it does for title
    // 2.
    for (const Case& c : {Case{false, 1, "Can not open DVD"}, Case{true, 2, "Can not open title"},
                          Case{true, 9, "Can not open title"}, Case{true, 3, "Can not start chapter"}}) {
        disc_.opens = c.opens;
        try {
            TDvdStream("disc", c.title, 1, 1, 1, FakeDvdOpener(disc_)).Open();
            ADD_FAILURE() << c.message << ": opened";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), String(c.message));
        }
        EXPECT_EQ(disc_.open, 0) << c.message;
    }
}

// Making a stream asks the disc nothing (a task makes its title's on the
// window's thread); its first use opens it, on the thread that uses it. A
// stream whose disc did not open asks it no more: its uses fail at once in
// the words of the opening.
TEST_F(DvdStreamFake, AStreamOpensItsDiscAtItsFirstUseAndGivesUpWhenThatFails) {
    int openings = 0;
    // Counts the openings and passes them on to an opener of its own over the same disc.
    const TDvdNavigationOpener counted = [&openings, open = FakeDvdOpener(disc_)](const String& path) {
        ++openings;
        return open(path);
    };
    // Each use alone must open the disc and give the right result for chapters 2..3: 50 blocks
    // from block 10.
    const std::pair<const char*, std::function<void(TDvdStream&)>> uses[] = {
        {"open", [](TDvdStream& stream) { stream.Open(); }},
        {"size", [](TDvdStream& stream) { EXPECT_EQ(stream.Size(), 50 * kDvdBlockSize); }},
        {"seek", [](TDvdStream& stream) { EXPECT_EQ(stream.Seek(100, soBeginning), 100); }},
        {"read", [](TDvdStream& stream) { EXPECT_TRUE(ReadBytes(stream, 10) == Blocks(10, 0, 10)); }},
    };
    for (const auto& [name, use] : uses) {
        SCOPED_TRACE(name);
        openings = 0;
        TDvdStream stream("disc", 1, 1, 2, 3, counted);
        EXPECT_EQ(openings, 0);
        EXPECT_TRUE(disc_.calls.empty());
        use(stream);
        EXPECT_EQ(openings, 1);
        EXPECT_EQ(disc_.open, 1);
        // Without this the next round would find this stream's calls and fail its check that
        // making a stream asks nothing.
        disc_.calls.clear();
    }

    // The disc itself still opens from here on; only the title's scan fails, hence the words about
    // the title.
    disc_.titles[0].scans = false;
    openings = 0;
    TDvdStream unscanned("disc", 1, 1, 2, 3, counted);
    EXPECT_EQ(unscanned.Size(), -1);
    EXPECT_EQ(unscanned.ReadFault(), u"Can not open title");
    EXPECT_EQ(unscanned.Seek(0, soBeginning), -1);
    // Read gives 0 here and not -1, which ReadBytes could not turn into a size.
    EXPECT_EQ(ReadBytes(unscanned, 10).size(), 0u);
    EXPECT_EQ(unscanned.ReadFault(), u"Can not open title");
    try {
        unscanned.Open();
        ADD_FAILURE() << "opened";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Can not open title");
    }
    // Size, Seek, Read and Open above shared the one failed opening.
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(disc_.open, 0);
}

// Blocks from 35 on (in chapter 3) do not read; a title's information that
// does not read gives no block.
TEST_F(DvdStreamFake, BlocksThatDoNotReadEndTheDataOrTheOpeningAndAreNamed) {
    disc_.titles[0].unreadableFrom = 35;
    const String fault35 = "Input file disc is cut short or damaged: block 35 of title 1 does not read";
    auto whole = Open(1, 3);
    EXPECT_EQ(whole->ReadFault(), String());
    // Blocks 0 to 34 arrive whole before the fault ends the data.
    EXPECT_TRUE(ReadAll(*whole, 5000) == Blocks(0, 0, 35 * kDvdBlockSize));
    EXPECT_EQ(whole->ReadFault(), fault35);
    ASSERT_EQ(whole->Seek(0, soBeginning), 0);
    EXPECT_EQ(whole->ReadFault(), String()) << "a seek starts afresh";
    // The range starts at block 0, so the stream's block 40 is also the title's. The fault names
    // the block sought, not the first bad one, 35.
    EXPECT_EQ(whole->Seek(40 * kDvdBlockSize, soBeginning), -1);
    EXPECT_EQ(whole->ReadFault(), "Input file disc is cut short or damaged: block 40 of title 1 does not read");
    // The range ends where chapter 3 starts, which reads.
    auto second = Open(2, 2);
    EXPECT_TRUE(ReadAll(*second, 5000) == Blocks(10, 0, 20 * kDvdBlockSize));
    EXPECT_EQ(second->ReadFault(), String());
    // Both hold a navigation open, which would spoil the counts of 0 below.
    whole.reset();
    second.reset();

    struct Case {
        int64_t unreadableFrom;
        bool informationReads;
        int first, last;
        const char* message;
    };
    // Chapter 3 starts at block 30, so the fault stops a range that begins there, and also 1..2,
    // whose end is found by starting chapter 3.
    for (const Case& c : {Case{30, true, 3, 3, "block 30 of title 1 does not read"},
                          Case{30, true, 1, 2, "block 30 of title 1 does not read"},
                          Case{-1, false, 1, 1, "title 1 does not read"}}) {
        disc_.titles[0].unreadableFrom = c.unreadableFrom;
        disc_.titles[0].informationReads = c.informationReads;
        try {
            Open(c.first, c.last);
            ADD_FAILURE() << c.message << ": opened";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Input file disc is cut short or damaged: " + String(c.message));
        }
        EXPECT_EQ(disc_.open, 0) << c.message;
    }
}

TEST_F(DvdStreamFake, OpeningFindsTheRangeThenSetsTheAngleAndRestartsTheFirstChapter) {
    auto stream = Open(2, 2, 2);
    // Starting chapter 3 gives the range's end and chapter 2 its beginning; the angle is set after
    // that, and chapter 2 started anew for reading.
    EXPECT_EQ(disc_.calls, (std::vector<std::string>{"start 1 3", "start 1 2", "angle 2", "start 1 2"}));
    EXPECT_TRUE(ReadBytes(*stream, 10) == Blocks(10, 0, 10));
    stream.reset();
    EXPECT_EQ(disc_.open, 0);
}

TEST_F(DvdStreamFake, SeeksGoToWholeBlocksAndReadPastTheRest) {
    auto stream = Open(2, 3);
    disc_.calls.clear();
    // Byte 5000 lies 904 bytes into the range's third block, which is block 12 of the title; the
    // stream reads past those 904 itself.
    ASSERT_EQ(stream->Seek(5000, soBeginning), 5000);
    EXPECT_EQ(disc_.calls, std::vector<std::string>{"seek 12"});
    EXPECT_TRUE(ReadBytes(*stream, 3000) == Blocks(10, 5000, 3000));

    disc_.calls.clear();
    ASSERT_EQ(stream->Seek(100, soBeginning), 100);
    // An offset within the range's first block is reached by starting its chapter, not by a block
    // seek.
    EXPECT_EQ(disc_.calls, std::vector<std::string>{"start 1 2"});
    EXPECT_TRUE(ReadBytes(*stream, 50) == Blocks(10, 100, 50));

    const int64_t size = stream->Size();
    ASSERT_EQ(stream->Seek(size - 100, soBeginning), size - 100);
    EXPECT_TRUE(ReadAll(*stream, 4096) == Blocks(10, size - 100, 100));

    disc_.calls.clear();
    // An offset past the end is cut to the size, and the navigation is not asked.
    EXPECT_EQ(stream->Seek(size + 5000, soBeginning), size);
    EXPECT_TRUE(disc_.calls.empty());
    EXPECT_EQ(ReadBytes(*stream, 10).size(), 0u);
    ASSERT_EQ(stream->Seek(0, soBeginning), 0);
    EXPECT_TRUE(ReadBytes(*stream, 10) == Blocks(10, 0, 10));
}

// The reading ends as the input closes on the stream: the disc is closed,
// and reading on, or seeking, opens it again in the range's angle.
TEST_F(DvdStreamFake, AReleasedStreamClosesTheDiscAndOpensItAgainWhereItIsReadNext) {
    auto stream = Open(2, 3, 2);
    // Leaves the position within block 12, where the next read has to go on.
    ASSERT_TRUE(ReadBytes(*stream, 5000) == Blocks(10, 0, 5000));
    stream->ReleaseReading();
    EXPECT_EQ(disc_.open, 0);
    disc_.calls.clear();
    EXPECT_TRUE(ReadBytes(*stream, 3000) == Blocks(10, 5000, 3000));
    EXPECT_EQ(disc_.open, 1);
    // The range is known by now, so chapter 3 is not started again to find its end.
    EXPECT_EQ(disc_.calls, (std::vector<std::string>{"start 1 2", "angle 2", "seek 12"}));

    stream->ReleaseReading();
    disc_.calls.clear();
    ASSERT_EQ(stream->Seek(100, soBeginning), 100);
    // The first start goes with the reopening, the second reaches the block that holds byte 100.
    EXPECT_EQ(disc_.calls, (std::vector<std::string>{"start 1 2", "angle 2", "start 1 2"}));
    EXPECT_TRUE(ReadBytes(*stream, 50) == Blocks(10, 100, 50));

    stream->ReleaseReading();
    // The open navigation was released above, so the next read must ask the opener, which now
    // gives none.
    disc_.opens = false;
    EXPECT_EQ(ReadBytes(*stream, 10).size(), 0u);
    EXPECT_EQ(stream->ReadFault(), u"Can not open DVD");
}

TEST_F(DvdStreamFake, OtherOriginsAndNegativeOffsetsAreRefusedWithoutLosingBufferedBytes) {
    auto stream = Open(1, 3);
    ASSERT_EQ(ReadBytes(*stream, 1000).size(), 1000u);
    EXPECT_EQ(stream->Seek(0, soCurrent), -1);
    EXPECT_EQ(stream->Position(), -1);
    EXPECT_EQ(stream->Seek(0, soEnd), -1);
    EXPECT_EQ(stream->Seek(-1, soBeginning), -1);
    // Goes on at byte 1000, within block 0: the refused seeks moved nothing.
    EXPECT_TRUE(ReadBytes(*stream, 2000) == Blocks(0, 1000, 2000));
}

TEST_F(DvdStreamFake, ASeekTheNavigationRefusesFails) {
    auto stream = Open(1, 3);
    // Block 3 matters below: the range's first block is reached by a chapter start, which this
    // switch does not affect.
    disc_.seeks = false;
    EXPECT_EQ(stream->Seek(3 * kDvdBlockSize, soBeginning), -1);
}

TEST_F(DvdStreamFake, AReadLargerThanTheRingIsShortAndDropsNothing) {
    // 30000 blocks of 2048 bytes are 61440000 bytes, which the assertion below holds to be more
    // than the ring.
    disc_.titles[0].chapterBlocks = {30000};
    disc_.eventEvery = 0;
    auto stream = Open(1, 1);
    const int64_t size = stream->Size();
    ASSERT_GT(size, TDvdStream::kRingSize);
    std::vector<uint8_t> all(static_cast<size_t>(size));
    const int64_t first = stream->Read(all.data(), size);
    EXPECT_GT(first, 0);
    EXPECT_LT(first, TDvdStream::kRingSize);
    // The remaining reads are laid behind the first, so a byte dropped or repeated where two reads
    // meet would shift all that follows.
    int64_t total = first;
    while (const int64_t n = stream->Read(all.data() + total, size - total)) total += n;
    EXPECT_EQ(total, size);
    EXPECT_TRUE(all == Blocks(0, 0, size));
}

} // namespace
