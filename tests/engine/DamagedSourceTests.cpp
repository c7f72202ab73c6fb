// A damaged disc or video object converted as the application converts it:
// a share of the bytes of the title's video objects changed at places a
// fixed seed chooses, the title read through the disc's navigation and the
// same object read as a file.

#include <gtest/gtest.h>

#include "TestConversion.h"
#include "TestDvd.h"
#include "TestDvdFaults.h"
#include "TestMedia.h"
#include "engine/DvdPackTimes.h"
#include "engine/DvdStream.h"
#include "engine/InputFaults.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

// Title 1 of TestDvdFolder lasts 6 s; in its video object file title 2's
// 3 s follow on a clock that starts again, inside those 6 s.
constexpr double kSeconds = 6;

// A share of changed bytes that leaves the source whole but for a few of its
// frames converts it nearly whole; more ends the run naming the damage.
TEST(DamagedSource, AConversionOfADamagedTitleOrObjectFailsNamingTheDamageUnlessLittleIsLost) {
    const struct {
        double share;
        bool converts;
    } levels[] = {{0.0001, true}, {0.01, false}, {0.05, false}};
    for (const auto& level : levels) {
        const String disc = DamagedDvdCopy(TestDvdFolder(), Fmt("damaged%d", int(level.share * 10000)).ToUtf8().c_str(),
                                           level.share, 2);
        const String object = disc + "/VIDEO_TS/VTS_01_1.VOB";
        const auto title = std::make_shared<TDvdStream>(disc, 1, 1, 1, 3);
        const int id = RegisterStream(title);
        const struct {
            const char* name;
            String input;
            String named;
        } sources[] = {{"title", StreamURL(id) + ".vob", disc}, {"object", object, object}};
        for (const auto& source : sources) {
            SCOPED_TRACE(testing::Message() << source.name << ", " << level.share * 100 << " % changed");
            const String output = TestFolder() + Fmt("%s%d.mp4", String(source.name), int(level.share * 10000));
            const String error = Convert(source.input, output);
            if (level.converts) {
                EXPECT_EQ(error, String());
                EXPECT_NEAR(ReadTestMedia(output).duration, kSeconds, 0.2);
            } else {
                const String head = "Input file " + source.named;
                EXPECT_EQ(Copy(error, 1, head.Length()), head) << error;
                EXPECT_NE(Pos(u"damaged", error), 0) << error;
            }
        }
        UnregisterStream(id);
    }
}

// The big-endian number of Size bytes at At of Block.
uint32_t BigEndian(const uint8_t* block, int at, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | block[at + i];
    return value;
}

// A copy of TestDvdFolder whose first navigation pack sends the next unit of
// title 1 into title 2's blocks, which follow title 1's in the title set's
// video object: the navigation neither ends the title nor plays its other
// cells. The last block of title 1 read before the jump.
int64_t BreakOffTitleOne(const String& disc) {
    // A navigation pack's search data starts at 0x407: its own sector at 4,
    // its unit's last block (from the pack) at 8, its video object's number
    // at 24 and the step to the next unit at 314.
    constexpr int kData = 0x407, kSector = kData + 4, kUnitEnd = kData + 8, kObject = kData + 24,
                  kNextUnit = kData + 314;
    const auto navigation = [](const uint8_t* block) {
        return block[0x26] == 0 && block[0x27] == 0 && block[0x28] == 1 && block[0x29] == 0xBF && block[0x406] == 1;
    };
    uint32_t secondObject = 0, firstObjectNumber = 0;
    int64_t index = 0;
    ChangeDvdBlocks(disc, "VTS_01_1.VOB", [&](uint8_t* block) {
        if (navigation(block)) {
            const uint32_t object = BigEndian(block, kObject, 2);
            if (index == 0) firstObjectNumber = object;
            else if (!secondObject && object != firstObjectNumber) secondObject = BigEndian(block, kSector, 4);
        }
        ++index;
    });
    if (!secondObject) throw Exception("Title 2 has no navigation pack of its own");
    int64_t unitEnd = -1;
    index = 0;
    ChangeDvdBlocks(disc, "VTS_01_1.VOB", [&](uint8_t* block) {
        if (index++ != 0) return;
        unitEnd = BigEndian(block, kUnitEnd, 4);
        const uint32_t next = (BigEndian(block, kNextUnit, 4) & 0xC0000000) | secondObject;
        for (int i = 0; i < 4; ++i) block[kNextUnit + i] = uint8_t(next >> (24 - 8 * i));
    });
    return unitEnd;
}


// A damaged picture time converts at its place: the output is as long as its
// source, its other pictures not held over the jump. Title 1's first video
// packet with both times two seconds in has its presentation time 2^32 ticks
// (13 hours) late, as a flipped bit puts it, or both its times later than
// the title lasts. The runs are bounded so that a fault shows quickly.
TEST(DamagedSource, APictureStampedLateConvertsAtItsPlace) {
    const struct {
        const char* name;
        int64_t presentationLate, decodingLate; // 90 kHz ticks
    } cases[] = {{"a flipped bit", int64_t{1} << 32, 0}, {"both times 8 s late", 8 * 90000, 8 * 90000}};
    for (const auto& c : cases) {
        const String disc = DvdCopy(TestDvdFolder(), c.name);
        int stamped = 0;
        ChangeDvdBlocks(disc, "VTS_01_1.VOB", [&](uint8_t* block) {
            // A video packet's times follow its header's flags (at 21): presentation at 23, decoding at 28.
            const bool video = block[14] == 0 && block[15] == 0 && block[16] == 1 && block[17] == 0xE0;
            if (!video || (block[21] & 0xC0) != 0xC0 || ++stamped != 2 * kTestDvdRate / 3) return;
            SetDvdPacketTime(block + 23, DvdPacketTime(block + 23) + c.presentationLate);
            SetDvdPacketTime(block + 28, DvdPacketTime(block + 28) + c.decodingLate);
        });
        const auto title = std::make_shared<TDvdStream>(disc, 1, 1, 1, 3);
        const int id = RegisterStream(title);
        const struct {
            const char* name;
            String input;
        } sources[] = {{"title", StreamURL(id) + ".vob"}, {"object", disc + "/VIDEO_TS/VTS_01_1.VOB"}};
        for (const auto& source : sources) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << source.name);
            const String output = TestFolder() + c.name + source.name + ".mp4";
            EXPECT_EQ(Convert(source.input, output,
                              [](TAVConvertOptions& options) {
                                  options.SetRecordingTime(int64_t(3 * kSeconds * 1000000));
                              }),
                      String());
            EXPECT_NEAR(ReadTestMedia(output).duration, kSeconds, 0.2);
        }
        UnregisterStream(id);
    }
}

TEST(DamagedSource, ATitleWhoseReadingBreaksOffBeforeItsLastCellFailsAsDamagedNamingTheTitleAndBlock) {
    const String disc = DvdCopy(TestDvdFolder(), "breaksoff");
    const int64_t lastRead = BreakOffTitleOne(disc);
    const auto title = std::make_shared<TDvdStream>(disc, 1, 1, 1, 3);
    const int id = RegisterStream(title);
    const String error = Convert(StreamURL(id) + ".vob", TestFolder() + "breaksoff.mp4");
    UnregisterStream(id);
    EXPECT_EQ(error, DvdReadFaultMessage(disc, {{1, lastRead, TDvdFault::Damaged}}));
}

} // namespace
