/*
 * Checks the scan of a DVD and the stream that reads a range of a title's chapters, on test discs
 * kept as folders and as images. The scan is compared with the titles, chapters and tracks the
 * discs are known to hold. The streams are read either as raw bytes, where a full read serves as
 * the reference for seeks and repeated reads, or decoded by FFmpeg through a registered stream
 * URL. The last tests cut an image short or ask for what is not there, and compare the exact error
 * messages.
 */
#include <gtest/gtest.h>

#include "TestDvd.h"
#include "TestDvdFaults.h"
#include "TestMedia.h"
#include "engine/DvdInfo.h"
#include "engine/DvdStream.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Exceptions.h"

namespace {

constexpr int kRate = kTestDvdRate;

class DvdDisc : public testing::Test {
protected:
    void SetUp() override { disc_ = TestDvdFolder(); }

    std::shared_ptr<TDvdStream> Stream(int title, int first, int last) {
        return std::make_shared<TDvdStream>(disc_, title, 1, first, last);
    }

    // The pictures FFmpeg decodes from Stream through the stream protocol.
    static std::vector<TDecodedPicture> Pictures(const std::shared_ptr<TDvdStream>& stream) {
        // The stream is reachable by URL only between these two calls, so all decoding has to
        // happen before it is unregistered.
        const int id = RegisterStream(stream);
        auto pictures = DecodePictures(StreamURL(id) + ".vob");
        UnregisterStream(id);
        return pictures;
    }

    // Reads a stream from its start to its end, wherever it stood before, and leaves it at the
    // end. Read may give less than was asked, so the loop goes on until it returns 0; the total
    // must then match Size().
    static std::vector<uint8_t> ReadAll(TStream& stream) {
        std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_EQ(stream.Seek(0, soBeginning), 0);
        int64_t total = 0;
        while (const int64_t n = stream.Read(bytes.data() + total, stream.Size() - total)) total += n;
        EXPECT_EQ(total, stream.Size());
        return bytes;
    }

    String disc_;
};

TEST_F(DvdDisc, ScansTitlesWithTheirChaptersDurationsAnglesAndTracks) {
    const TDvdInfo info(disc_);
    struct Expected {
        int index, seconds, chapters, audio, subtitles;
    };
    // Title 3 alone has a second audio track and a subtitle track, which the next test relies on.
    const Expected expected[] = {{1, 6, 3, 1, 0}, {2, 3, 2, 1, 0}, {3, 4, 1, 2, 1}};
    // The loop indexes three titles, so a wrong count has to stop the test here.
    ASSERT_EQ(info.TitleCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const TDvdTitle& title = *info.Titles(i);
        EXPECT_EQ(title.Index(), expected[i].index) << i;
        EXPECT_EQ(title.Hours(), 0) << i;
        EXPECT_EQ(title.Minutes(), 0) << i;
        EXPECT_EQ(title.Seconds(), expected[i].seconds) << i;
        EXPECT_EQ(title.ChapterCount(), expected[i].chapters) << i;
        EXPECT_EQ(title.AngleCount(), 1) << i;
        EXPECT_EQ(title.AudioCount(), expected[i].audio) << i;
        EXPECT_EQ(title.SubtitleCount(), expected[i].subtitles) << i;
    }
}

// The disc's chapters start at groups of pictures near the times asked for.
TEST_F(DvdDisc, ATitleListsItsChaptersWithTheirTimesAndItsTracksWithLanguageFormatAndChannels) {
    const TDvdInfo info(disc_);
    ASSERT_EQ(info.TitleCount(), 3);
    const TDvdTitle& second = *info.Titles(1);
    struct Chapter {
        int number;
        double start, duration;
    };
    const Chapter chapters[] = {{1, 0, 1.5}, {2, 1.5, 1.5}};
    ASSERT_EQ(second.ChapterCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const TDvdChapter& chapter = *second.Chapters(i);
        EXPECT_EQ(chapter.Number(), chapters[i].number) << i;
        // The tolerance covers a chapter that starts at a group of pictures beside the time asked
        // for.
        EXPECT_NEAR(chapter.Start(), chapters[i].start, 0.25) << i;
        EXPECT_NEAR(chapter.Duration(), chapters[i].duration, 0.25) << i;
    }
    // A boundary that moves takes from one chapter what it gives to the other, so the sum can be
    // held to a closer tolerance: 1.4 + 1.6 is still 3.
    EXPECT_NEAR(second.Chapters(0)->Duration() + second.Chapters(1)->Duration(), 3, 0.05);
    EXPECT_DOUBLE_EQ(second.Chapters(1)->Start(), second.Chapters(0)->Duration());
    // Indexes start at 0, so with two chapters 2 is the first one past the end.
    EXPECT_THROW(second.Chapters(2), EListError);

    struct Audio {
        int title, track;
        const char16_t* language;
        const char16_t* format;
        int channels;
    };
    // The title here is an index, not the disc's number: 0 is title 1 and 2 is title 3.
    for (const Audio& a : {Audio{0, 0, u"en", u"MPEG-1", 2}, Audio{2, 0, u"zh", u"MPEG-1", 2},
                           Audio{2, 1, u"en", u"MPEG-1", 2}}) {
        const TDvdAudio& audio = *info.Titles(a.title)->Audio(a.track);
        EXPECT_EQ(audio.Language(), String(a.language)) << a.title << "." << a.track;
        EXPECT_EQ(audio.Format(), String(a.format)) << a.title << "." << a.track;
        EXPECT_EQ(audio.Channels(), a.channels) << a.title << "." << a.track;
    }
    EXPECT_EQ(info.Titles(2)->Subtitles(0)->Language(), String(u"zh"));
    EXPECT_THROW(info.Titles(2)->Audio(2), EListError);
    EXPECT_THROW(info.Titles(0)->Subtitles(0), EListError);
}

// Every picture shows its number through its brightness, so the pictures of
// chapter 1 and of chapters 2-3 must together be the title's 150, in order.
TEST_F(DvdDisc, ChapterRangesDecodeThroughTheStreamProtocolAsTheirOwnPictures) {
    // The title is decoded three times, each through a stream of its own, so no range can profit
    // from what another has read.
    const auto first = Pictures(Stream(1, 1, 1));
    const auto rest = Pictures(Stream(1, 2, 3));
    const auto whole = Pictures(Stream(1, 1, 3));
    ASSERT_EQ(whole.size(), 6u * kRate);
    ASSERT_EQ(first.size() + rest.size(), whole.size());
    // The chapter was asked at 2 s; it starts at the group of pictures there.
    EXPECT_NEAR(static_cast<double>(first.size()), 2.0 * kRate, 12);
    for (size_t i = 0; i < whole.size(); ++i) {
        // Joins the two ranges: if chapter 1 gave 50 pictures, number 50 of the title would be
        // rest[0].
        const auto& picture = i < first.size() ? first[i] : rest[i - first.size()];
        EXPECT_NEAR(picture.luma, TestPictureLuma(static_cast<int>(i)), 3) << i;
        EXPECT_NEAR(whole[i].luma, TestPictureLuma(static_cast<int>(i)), 3) << i;
    }
    // N pictures span N - 1 intervals, so 100 of them at 25 a second last 3.96 s. A jump in time
    // where chapter 3 begins would show here.
    EXPECT_NEAR(rest.back().time - rest.front().time, (rest.size() - 1.0) / kRate, 0.001);
}

TEST_F(DvdDisc, SeeksLandOnTheByteAskedForAlsoAfterTheEnd) {
    // The second range starts and ends inside the title, so its offsets count from chapter 2 and
    // not from the title's first block.
    for (const auto& [first, last] : {std::pair{1, 3}, std::pair{2, 2}}) {
        SCOPED_TRACE(testing::Message() << first << ".." << last);
        const auto stream = Stream(1, first, last);
        const std::vector<uint8_t> bytes = ReadAll(*stream);
        const int64_t size = stream->Size();
        // The offsets jump forwards and backwards, and include one exactly on a block boundary and
        // one a byte past a boundary. The first seek starts from the end, where ReadAll left the
        // stream. At 3000 bytes, each read is longer than a 2048-byte block and so crosses into
        // another; the one at size - 3000 finishes on the last byte.
        for (const int64_t offset : {size / 2 + 1234, int64_t{5000}, size - 3000, int64_t{70 * kDvdBlockSize},
                                     size / 3, int64_t{kDvdBlockSize + 1}}) {
            ASSERT_EQ(stream->Seek(offset, soBeginning), offset);
            std::vector<uint8_t> read(3000);
            ASSERT_EQ(stream->Read(read.data(), 3000), 3000) << offset;
            EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin() + offset)) << offset;
        }
    }
}

// The times a cell's blocks are moved on by depend on the cells before it,
// not on how the reading got there: in one program chain, and in a title
// over two, whose positions run on through both.
TEST_F(DvdDisc, ATitleWhoseCellsStartTheirClocksAgainReadsTheSameAfterASeekAsStraightThrough) {
    for (const String& disc : {TestDvdRepeatFolder(), TestDvdTwoChainFolder()}) {
        SCOPED_TRACE(disc.ToUtf8());
        TDvdStream title(disc, 1, 1, 1, 3);
        const std::vector<uint8_t> bytes = ReadAll(title);
        const int64_t size = title.Size();
        EXPECT_EQ(int64_t(bytes.size()), size);
        // Coming from the end, these seeks enter cells without having just read the ones before
        // them, so the time shifts must be found in another way than by reading through.
        for (const int64_t offset : {size - 3000, size / 2 + 1234, size / 3 - 700, int64_t{5000}, 2 * size / 3}) {
            ASSERT_EQ(title.Seek(offset, soBeginning), offset);
            std::vector<uint8_t> read(3000);
            ASSERT_EQ(title.Read(read.data(), 3000), 3000) << offset;
            EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin() + offset)) << offset;
        }
        // Chapter 3 opened alone must equal the tail of the whole title, so its times have to be
        // moved on by the cells of chapters 1 and 2 although this stream never plays them.
        TDvdStream third(disc, 1, 1, 3, 3);
        const std::vector<uint8_t> alone = ReadAll(third);
        // A longer range would put the start of the comparison below before the first byte of the
        // title.
        ASSERT_LE(alone.size(), bytes.size());
        EXPECT_TRUE(std::equal(alone.begin(), alone.end(), bytes.end() - ptrdiff_t(alone.size())));
    }
}

// A range that ends its title ends where the disc's navigation stops. Read
// again from its start, as a demuxer does with a short range as it opens it,
// and after a seek back into it, it gives the same bytes each time.
TEST_F(DvdDisc, ARangeThatEndsItsTitleReadsTheSameEachTimeItIsReadAgain) {
    struct Case {
        String disc;
        int title, first, last;
    };
    // Each range runs to the last chapter of its title; the last case does so in a title made of
    // two program chains.
    for (const Case& c : {Case{disc_, 1, 3, 3}, Case{disc_, 2, 2, 2}, Case{disc_, 3, 1, 1},
                          Case{TestDvdTwoChainFolder(), 1, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << c.disc.ToUtf8() << ", title " << c.title << ": " << c.first << ".."
                                        << c.last);
        TDvdStream range(c.disc, c.title, 1, c.first, c.last);
        const std::vector<uint8_t> bytes = ReadAll(range);
        // ReadAll seeks to 0 itself, so each round goes back from the end of the one before.
        for (int again = 1; again <= 3; ++again) EXPECT_TRUE(ReadAll(range) == bytes) << again;
        const int64_t middle = range.Size() / 2 + 1234;
        ASSERT_EQ(range.Seek(middle, soBeginning), middle);
        std::vector<uint8_t> read(3000);
        ASSERT_EQ(range.Read(read.data(), 3000), 3000);
        EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin() + middle));
    }
}

TEST_F(DvdDisc, AnIsoImageOfTheFolderReadsAsTheFolder) {
    const String image = TestDvdImage();
    const TDvdInfo folderInfo(disc_), imageInfo(image);
    ASSERT_EQ(imageInfo.TitleCount(), folderInfo.TitleCount());
    for (int i = 0; i < folderInfo.TitleCount(); ++i) {
        const TDvdTitle &inFolder = *folderInfo.Titles(i), &inImage = *imageInfo.Titles(i);
        EXPECT_EQ(inImage.Index(), inFolder.Index()) << i;
        EXPECT_EQ(inImage.Seconds(), inFolder.Seconds()) << i;
        EXPECT_EQ(inImage.ChapterCount(), inFolder.ChapterCount()) << i;
        EXPECT_EQ(inImage.AngleCount(), inFolder.AngleCount()) << i;
        EXPECT_EQ(inImage.AudioCount(), inFolder.AudioCount()) << i;
    }
    // Starts at chapter 2, so the image is also tested where reading does not begin at the title's
    // first block.
    TDvdStream fromImage(image, 1, 1, 2, 3);
    EXPECT_EQ(ReadAll(fromImage), ReadAll(*Stream(1, 2, 3)));
}

// Title 1 reads up to the cut, where the scan names it, title 2 not at all, and title 3's information lies past it.
TEST_F(DvdDisc, AnImageCutShortTellsWhichTitlesDoNotReadAndWhere) {
    const String image = TestFolder() + "cut.iso";
    // The block is counted within title 1, as the byte total below shows: if it were 100, blocks 0
    // to 99 would read, which is 204800 bytes.
    const int64_t unreadable = CutTestDvdImage(image);
    const TDvdInfo info(image);
    // Title 1 stays listed although it breaks off, so it appears both here and among the
    // unreadable ones.
    ASSERT_EQ(info.TitleCount(), 1);
    EXPECT_EQ(info.Titles(0)->ChapterCount(), 3);
    const std::vector<TUnreadableDvdTitle>& titles = info.Unreadable();
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0].title, 1);
    // The block tells the cases apart: a positive one is where reading breaks off, 0 means that
    // not even the first block reads, and -1 that the title's information does not.
    EXPECT_EQ(titles[0].block, unreadable);
    EXPECT_EQ(titles[1].title, 2);
    EXPECT_EQ(titles[1].block, 0);
    EXPECT_EQ(titles[2].title, 3);
    EXPECT_EQ(titles[2].block, -1);
    EXPECT_EQ(info.Damage(), DvdReadFaultMessage(image, titles));

    // ReadAll would not do here, as it expects Size() bytes. The size still covers the whole
    // title, while Read returns 0 at the cut and leaves the reason in ReadFault().
    TDvdStream title(image, 1, 1, 1, 3);
    std::vector<uint8_t> bytes(static_cast<size_t>(title.Size()));
    int64_t total = 0;
    while (const int64_t n = title.Read(bytes.data() + total, title.Size() - total)) total += n;
    EXPECT_EQ(total, unreadable * kDvdBlockSize);
    EXPECT_EQ(title.ReadFault(), DvdReadFaultMessage(image, {{1, unreadable}}));
    // Unlike title 1, these two must fail as they are opened, each with a message that names only
    // its own fault.
    for (const TUnreadableDvdTitle& fault : {TUnreadableDvdTitle{2, 0}, TUnreadableDvdTitle{3, -1}}) {
        try {
            // All of the title, so that its first block is the first read.
            TDvdStream(image, fault.title, 1, 1, fault.title == 2 ? 2 : 1).Open();
            ADD_FAILURE() << fault.title << " opened";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), DvdReadFaultMessage(image, {fault}));
        }
    }
}

TEST_F(DvdDisc, WhatTheDiscDoesNotHoldCannotBeOpened) {
    struct Case {
        String path;
        int title, first, last;
        const char* message;
    };
    // The disc has three titles, so 4 is the first missing one. Title 1 has three chapters, so the
    // range 2 to 4 starts at a chapter that exists and ends one too far, and is refused all the
    // same.
    for (const Case& c : {Case{disc_ + "-missing", 1, 1, 1, "Can not open DVD"},
                          Case{disc_, 4, 1, 1, "Can not open title"},
                          Case{disc_, 1, 2, 4, "Can not start chapter"}}) {
        try {
            // Construction and Open() share the try block, so the test holds whichever of them
            // throws.
            TDvdStream(c.path, c.title, 1, c.first, c.last).Open();
            ADD_FAILURE() << c.message << ": opened";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), String(c.message));
        }
    }
    // The scan must throw for a missing disc too, and not report one without titles.
    EXPECT_THROW(TDvdInfo(disc_ + "-missing"), Exception);
}

} // namespace
