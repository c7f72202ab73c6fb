// Which files hold a program stream copied off an encrypted disc.

#include "engine/ProgramStreamCheck.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/InputFaults.h"
#include "engine/ProgramStreamFile.h"

#include "TestDvd.h"
#include "TestDvdFaults.h"
#include "TestMedia.h"

namespace {

// A title set's video objects: clear, scrambled whole, in their first half
// or in their sound alone (AC-3 and MPEG sound, a pack in 22), or worn (one
// bit in a hundred flipped); and what is no such file.
TEST(ProgramStreamCheck, AFileIsEncryptedWhenItsPacksAreScrambledInARunNotWhenTheyAreWorn) {
    const String objects = "/VIDEO_TS/VTS_01_1.VOB";
    const String clear = TestDvdSoundFormatsFolder();
    const String soundEncrypted = PartlyScrambledDvdCopy(TestDvdBusyPicturesFolder(), "sound-encrypted", SoundPack);
    const struct {
        String path;
        bool scrambled;
    } cases[] = {
        {clear + objects, false},
        {ScrambledDvdCopy(clear, "encrypted") + objects, true},
        {ScrambledDvdCopy(clear, "half-encrypted", 0.5) + objects, true},
        {soundEncrypted + objects, true},
        {soundEncrypted + "/VIDEO_TS/VTS_02_1.VOB", true},
        {FlippedDvdCopy(clear, "worn", 1) + objects, false},
        {clear + "/VIDEO_TS/VIDEO_TS.IFO", false},
        {clear + "/VIDEO_TS", false},
        {TestFolder() + "missing.vob", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ScrambledProgramStream(c.path), c.scrambled) << c.path.ToUtf8();
}

struct TReading {
    int64_t bytes = 0;
    String fault;
};

// Path read through a TProgramStreamFile in reads of Piece bytes until they end.
TReading ReadThrough(const String& path, size_t piece) {
    const std::shared_ptr<TProgramStreamFile> file = TProgramStreamFile::Open(path);
    if (!file) return {-1, {}};
    std::vector<uint8_t> buffer(piece);
    TReading reading;
    while (const int64_t n = file->Read(buffer.data(), int64_t(piece))) reading.bytes += n;
    reading.fault = file->ReadFault();
    return reading;
}

// A title's video objects read as a file, the packs watched as they pass:
// the reading ends at the first stream whose packs are all scrambled, also
// between the stretches the quick look samples, and whatever the pieces
// read; a clear or worn file reads whole. What is no program stream is not
// watched.
TEST(ProgramStreamFile, ItsDataEndsAtTheFirstStreamWhosePacksAreAllScrambled) {
    const String busy = TestDvdBusyPicturesFolder();
    const String objects = "/VIDEO_TS/VTS_01_1.VOB";
    const String soundEncrypted = PartlyScrambledDvdCopy(busy, "sound-encrypted", SoundPack);
    const String middle = PartlyScrambledDvdCopy(busy, "middle-encrypted", MiddlePack) + objects;
    ASSERT_FALSE(ScrambledProgramStream(middle));
    const String ifo = busy + "/VIDEO_TS/VTS_01_0.IFO";
    const struct {
        String path;
        bool encrypted;
    } cases[] = {
        {busy + objects, false},
        {FlippedDvdCopy(busy, "worn", 1) + objects, false},
        {soundEncrypted + objects, true},
        {soundEncrypted + "/VIDEO_TS/VTS_02_1.VOB", true},
        {middle, true},
    };
    for (const auto& c : cases)
        for (const size_t piece : {size_t(4093), size_t(1) << 20}) {
            SCOPED_TRACE(testing::Message() << c.path.ToUtf8() << " in pieces of " << piece);
            const TReading reading = ReadThrough(c.path, piece);
            const auto size = int64_t(std::filesystem::file_size(c.path.ToUtf8()));
            EXPECT_EQ(reading.bytes < size, c.encrypted);
            EXPECT_EQ(reading.fault, c.encrypted ? InputFaultMessage(TInputFault::Encrypted, c.path) : String());
        }
    EXPECT_EQ(TProgramStreamFile::Open(ifo), nullptr);
    EXPECT_EQ(TProgramStreamFile::Open(busy + "/VIDEO_TS"), nullptr);
}

} // namespace
