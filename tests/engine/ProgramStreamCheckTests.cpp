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

// Path read through a TProgramStreamFile in reads of Piece bytes, each
// followed by a step back of StepBack bytes (as a demuxer that peeks at a
// header across its buffer's end), until they end.
TReading ReadSteppingBack(const String& path, size_t piece, int64_t stepBack) {
    const std::shared_ptr<TProgramStreamFile> file = TProgramStreamFile::Open(path);
    if (!file) return {-1, {}};
    std::vector<uint8_t> buffer(piece);
    TReading reading;
    while (const int64_t n = file->Read(buffer.data(), int64_t(piece))) {
        reading.bytes = file->Position();
        if (n > stepBack) file->Seek(-stepBack, soCurrent);
    }
    reading.fault = file->ReadFault();
    return reading;
}

// Reads that step back over bytes already read, every piece or once across
// the stretch held, see the same packs again and not new ones: the
// scrambled ones in the middle of a file still end its data, and a clear
// file still reads whole.
TEST(ProgramStreamFile, ReadsThatStepBackOverBytesReadStillEndAtScrambledPacks) {
    const String busy = TestDvdBusyPicturesFolder();
    const String objects = "/VIDEO_TS/VTS_01_1.VOB";
    const String middle = PartlyScrambledDvdCopy(busy, "middle-encrypted", MiddlePack) + objects;
    const String clear = busy + objects;
    for (const auto& [piece, stepBack] : {std::pair<size_t, int64_t>{4093, 8}, {2048, 8}, {32768, 2100}, {6000, 5000}}) {
        SCOPED_TRACE(testing::Message() << "pieces of " << piece << " stepping back " << stepBack);
        const TReading encrypted = ReadSteppingBack(middle, piece, stepBack);
        EXPECT_LT(encrypted.bytes, int64_t(std::filesystem::file_size(middle.ToUtf8())));
        EXPECT_EQ(encrypted.fault, InputFaultMessage(TInputFault::Encrypted, middle));
        const TReading whole = ReadSteppingBack(clear, piece, stepBack);
        EXPECT_EQ(whole.bytes, int64_t(std::filesystem::file_size(clear.ToUtf8())));
        EXPECT_EQ(whole.fault, String());
    }

    // Into the scrambled packs by less than a run, back to the start, then on.
    const std::shared_ptr<TProgramStreamFile> file = TProgramStreamFile::Open(middle);
    ASSERT_NE(file, nullptr);
    const auto size = int64_t(std::filesystem::file_size(middle.ToUtf8()));
    const int64_t scrambledFrom = size * 15 / 100 / 2048 * 2048;
    std::vector<uint8_t> buffer(size_t(scrambledFrom + 2 * 2048));
    ASSERT_EQ(file->Read(buffer.data(), int64_t(buffer.size())), int64_t(buffer.size()));
    EXPECT_EQ(file->ReadFault(), String());
    file->Seek(0, soBeginning);
    int64_t read = 0;
    while (const int64_t n = file->Read(buffer.data(), 4096)) read += n;
    EXPECT_LT(read, size);
    EXPECT_EQ(file->ReadFault(), InputFaultMessage(TInputFault::Encrypted, middle));
}

} // namespace
