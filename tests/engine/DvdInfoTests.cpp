/*
 * Checks how a disc's titles are scanned, listed and reported when they do not read, with a fake
 * disc in place of the DVD library. A test sets up TFakeDisc first, because constructing TDvdInfo
 * runs the scan through the opener; it then compares the listed titles, the faults or the words of
 * Damage. Listing and faults are separate: a title can be in both, in one or in neither. The last
 * test needs no disc and hands faults straight to DvdReadFaultMessage.
 */
#include "engine/DvdInfo.h"

#include <gtest/gtest.h>

#include <csignal>

#include "FakeDvdNavigation.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Each entry of chapters is one chapter's length in blocks, so {4, 6} makes two chapters and ten
// blocks.
TFakeTitle FakeTitle(int seconds, std::vector<int64_t> chapters, int angles = 1, int audio = 1, int subtitles = 0) {
    TFakeTitle title;
    title.seconds = seconds;
    title.chapterBlocks = std::move(chapters);
    title.angles = angles;
    title.audio = audio;
    title.subtitles = subtitles;
    return title;
}

TEST(DvdInfo, TitlesThatFailToScanAreLeftOutAndTheRestKeepTheirNumbers) {
    TFakeDisc disc;
    disc.titles = {FakeTitle(3725, {5, 5, 5}, 1, 2, 3), FakeTitle(59, {5}, 3), FakeTitle(10, {5}),
                   FakeTitle(61, {4, 4}, 2, 1, 0), FakeTitle(7200, {1, 2, 3, 4}, 1, 0, 1)};
    // The vector counts from 0 and titles from 1, so this is title 3, the number the expected list
    // skips.
    disc.titles[2].scans = false;
    const TDvdInfo info("disc", FakeDvdOpener(disc));
    // info is still alive here, so the scan itself has to close what it opened, not the
    // destructor.
    EXPECT_EQ(disc.open, 0);

    struct Expected {
        int index, hours, minutes, seconds, angles, chapters, audio, subtitles;
    };
    // 3725 seconds are 3600 + 2 * 60 + 5, hence 1, 2, 5; 59 stays below a minute, 61 just passes
    // it and 7200 leaves no remainder.
    const Expected expected[] = {{1, 1, 2, 5, 1, 3, 2, 3}, {2, 0, 0, 59, 3, 1, 1, 0}, {4, 0, 1, 1, 2, 2, 1, 0},
                                 {5, 2, 0, 0, 1, 4, 0, 1}};
    ASSERT_EQ(info.TitleCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const TDvdTitle& title = *info.Titles(i);
        const Expected& e = expected[i];
        EXPECT_EQ(title.Index(), e.index) << i;
        EXPECT_EQ(title.Hours(), e.hours) << i;
        EXPECT_EQ(title.Minutes(), e.minutes) << i;
        EXPECT_EQ(title.Seconds(), e.seconds) << i;
        EXPECT_EQ(title.AngleCount(), e.angles) << i;
        EXPECT_EQ(title.ChapterCount(), e.chapters) << i;
        EXPECT_EQ(title.AudioCount(), e.audio) << i;
        EXPECT_EQ(title.SubtitleCount(), e.subtitles) << i;
    }
    // Titles takes a position, here 0 to 3, not a title number, so 4 raises although a title 4 is
    // listed.
    EXPECT_THROW(info.Titles(4), EListError);
    EXPECT_THROW(info.Titles(-1), EListError);
}

TEST(DvdInfo, AnglesAreAskedOfTheStartedTitleAndATitleThatCannotStartIsLeftOut) {
    TFakeDisc disc;
    disc.titles = {FakeTitle(1, {5}, 2), FakeTitle(1, {5}, 4), FakeTitle(1, {5}, 9)};
    disc.titles[1].starts = false;
    const TDvdInfo info("disc", FakeDvdOpener(disc));
    ASSERT_EQ(info.TitleCount(), 2);
    EXPECT_EQ(info.Titles(1)->Index(), 3);
    EXPECT_EQ(info.Titles(1)->AngleCount(), 9);
    // A title of five blocks, 0 to 4, is probed at 1, 2 and 4 and then stopped. Title 2 fails at
    // its start, so neither a seek nor a stop follows it.
    EXPECT_EQ(disc.calls, (std::vector<std::string>{"start 1 1", "seek 1", "seek 2", "seek 4", "stop", "start 2 1",
                                                    "start 3 1", "seek 1", "seek 2", "seek 4", "stop"}));
}

// Title 2 stops reading before its end and is listed, named at the first
// block that does not read, which the blocks spread over it pass; title 3 does not
// start and title 4's information does not read, and both are left out as
// title 5 is, which does not scan for another reason.
TEST(DvdInfo, TitlesThatDoNotReadWholeAreNamedListedOrNot) {
    TFakeDisc disc;
    disc.titles = {FakeTitle(1, {5}), FakeTitle(1, {4, 6}), FakeTitle(1, {5}), FakeTitle(1, {5}), FakeTitle(1, {5})};
    disc.titles[1].unreadableFrom = 7;
    disc.titles[2].unreadableFrom = 0;
    disc.titles[3].informationReads = false;
    disc.titles[4].scans = false;
    const TDvdInfo info("disc", FakeDvdOpener(disc));
    ASSERT_EQ(info.TitleCount(), 2);
    EXPECT_EQ(info.Titles(1)->Index(), 2);
    const std::vector<TUnreadableDvdTitle>& unreadable = info.Unreadable();
    ASSERT_EQ(unreadable.size(), 3u);
    // Block -1 means that no block can be named, as when title 4's information does not read;
    // Damage then names the title alone. Title 5 adds no entry, which keeps the count at three.
    const TUnreadableDvdTitle expected[] = {{2, 7}, {3, 0}, {4, -1}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(unreadable[i].title, expected[i].title) << i;
        EXPECT_EQ(unreadable[i].block, expected[i].block) << i;
    }
    EXPECT_EQ(info.Damage(), String("Input file disc is cut short or damaged: block 7 of title 2 does not read, "
                                    "block 0 of title 3 does not read, title 4 does not read"));

    disc.titles = {FakeTitle(1, {5})};
    EXPECT_EQ(TDvdInfo("disc", FakeDvdOpener(disc)).Damage(), String());
}

TEST(DvdInfo, ADiscThatDoesNotOpenRaises) {
    TFakeDisc disc;
    disc.opens = false;
    try {
        TDvdInfo info("nothing", FakeDvdOpener(disc));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), String("Can not open DVD"));
    }
}

} // namespace

TEST(DvdFaultWords, EachKindOfFaultHasItsSentenceInTheOrderTheyFirstCome) {
    const String disc = u"/media/光盘 1";
    struct Case {
        std::vector<TUnreadableDvdTitle> faults;
        const char16_t* words;
    };
    // Faults that share a sentence are gathered where the first of them stood: titles 2 and 4 are
    // encrypted, so title 4 moves ahead of title 1's unreadable block. Damaged and Crashed share
    // one sentence, while two different signals make two. Title 0 stands for the disc as a whole,
    // and for Damaged a block of -1 changes the words from where the title breaks off to
    // information that does not add up.
    const Case cases[] = {
        {{{1, 412}, {3, -1}},
         u"Input file /media/光盘 1 is cut short or damaged: block 412 of title 1 does not read, title 3 does not read"},
        {{{2, -1, TDvdFault::Encrypted}, {1, 7}, {4, -1, TDvdFault::Encrypted}},
         u"Input file /media/光盘 1 is encrypted and no DVD decryption library is installed: title 2, title 4; "
         u"Input file /media/光盘 1 is cut short or damaged: block 7 of title 1 does not read"},
        {{{5, -1, TDvdFault::Damaged}, {0, -1, TDvdFault::Crashed}},
         u"Input file /media/光盘 1 is damaged: the information of title 5 does not add up, the DVD library failed on "
         u"the disc"},
        {{{1, 380, TDvdFault::Damaged}, {2, -1, TDvdFault::Damaged}},
         u"Input file /media/光盘 1 is damaged: title 1 breaks off after block 380, the information of title 2 does not "
         u"add up"},
        {{{2, -1, TDvdFault::Endless}},
         u"Input file /media/光盘 1 has navigation that does not end: title 2 jumps without end"},
        {{{1, -1, TDvdFault::Stopped, SIGKILL}, {3, -1, TDvdFault::Stopped, SIGTERM}},
         u"The DVD reader was stopped from outside by signal 9 (SIGKILL) while it read /media/光盘 1: title 1; "
         u"The DVD reader was stopped from outside by signal 15 (SIGTERM) while it read /media/光盘 1: title 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(DvdReadFaultMessage(disc, c.faults), String(c.words));
}
