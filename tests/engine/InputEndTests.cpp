// Whether a run takes its input for whole or for cut short: judged from the
// reading of its bytes, however far apart its pictures and its sound end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TestConversion.h"
#include "TestDvd.h"
#include "TestMedia.h"
#include "engine/DvdStream.h"
#include "engine/InputFaults.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Format.h"

namespace {

// What a container says of its length.
enum class TStatedLength {
    // None: a program or transport stream cut between two of its packets is a
    // whole shorter stream by every measure its bytes give.
    None,
    Stated,
    // Its header's length marked unknown, as a writer that streams it leaves
    // it: a cut leaves a whole shorter file.
    MarkedUnknown,
};

struct TEndingContainer {
    const char* name;
    const char* extension;
    const char* pictureCodec; // null: sound only
    const char* soundCodec;
    int soundBitRate; // the codec's highest
    int soundRate;
    TStatedLength length;
    uint32_t unknownSize = 0; // what marks a WAV's length unknown
};

struct TEndingShape {
    const char* name;
    double pictures; // seconds
    double sound;
    double kept; // of the file's bytes; below 1 the file is cut
};

struct TEndingCase {
    TEndingContainer container;
    TEndingShape shape;
};

std::ostream& operator<<(std::ostream& os, const TEndingCase& c) {
    return os << c.container.name << "_" << c.shape.name;
}

std::vector<TEndingCase> EndingCases() {
    using enum TStatedLength;
    const TEndingContainer containers[] = {
        {"ProgramStreamMp2", "mpg", "mpeg2video", "mp2", 384000, 48000, None},
        {"ProgramStreamAc3", "mpg", "mpeg2video", "ac3", 640000, 48000, None},
        {"TransportStream", "ts", "mpeg2video", "ac3", 640000, 48000, None},
        {"Matroska", "mkv", "mpeg2video", "mp2", 384000, 48000, Stated},
        // Cut before its index, which the writer puts at the end.
        {"Mp4", "mp4", "mpeg2video", "ac3", 640000, 48000, Stated},
        // Its index at the start, its pictures and sound in fragments after it.
        {"FragmentedMp4", "ismv", "mpeg4", "aac", 256000, 48000, Stated},
        {"Avi", "avi", "mpeg2video", "mp2", 384000, 48000, Stated},
        {"Flv", "flv", "flv", "aac", 256000, 48000, Stated},
        {"Wav", "wav", nullptr, "pcm_s16le", 0, 8000, Stated},
        {"StreamingWav", "wav", nullptr, "pcm_s16le", 0, 8000, MarkedUnknown, 0xFFFFFFFF},
        {"UnsizedWav", "wav", nullptr, "pcm_s16le", 0, 8000, MarkedUnknown, 0},
    };
    const TEndingShape apart[] = {{"PicturesEnd3sEarly", 1, 4, 1},
                                  {"PicturesEnd10sEarly", 1, 11, 1},
                                  {"SoundEnds3sEarly", 4, 1, 1},
                                  {"SoundEnds10sEarly", 11, 1, 1}};
    const TEndingShape whole{"Whole", 8, 8, 1};
    // The first two cuts leave more than the half second a whole file's streams may fall short of its
    // stated length, the last less: only the bytes tell.
    const TEndingShape cuts[] = {{"CutAtHalf", 8, 8, 0.5}, {"CutAtNineTenths", 8, 8, 0.9}, {"CutNearTheEnd", 8, 8, 0.97}};
    std::vector<TEndingCase> cases;
    for (const TEndingContainer& container : containers) {
        if (container.pictureCodec)
            for (const TEndingShape& shape : apart) cases.push_back({container, shape});
        else
            cases.push_back({container, whole});
        if (container.length != None)
            for (const TEndingShape& shape : cuts) cases.push_back({container, shape});
    }
    return cases;
}

// Marks the length of the WAV at Path unknown: its data chunk's size becomes Size.
void MarkWavLengthUnknown(const String& path, uint32_t size) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    const auto data = std::search(bytes.begin(), bytes.end(), std::begin("data"), std::end("data") - 1);
    ASSERT_NE(data, bytes.end());
    for (int i = 0; i < 4; ++i) data[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    std::ofstream(path.ToUtf8(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class InputEnds : public testing::TestWithParam<TEndingCase> {};

// A stream that ends apart from the others is whole; a file whose bytes
// were cut fails in the converter's words for a cut file, naming it, unless
// its container marks its length unknown: it converts what it holds. The
// streams are dense: the stream that goes on fills more than the end of the
// file a demuxer looks at to guess the others' lengths.
TEST_P(InputEnds, AreCutShortOnlyWhereTheBytesWereCut) {
    const auto& [container, shape] = GetParam();
    const String folder = TestFolder();
    std::vector<TTestTrack> tracks;
    if (container.pictureCodec) {
        TTestTrack pictures = VideoTrack(160, 120, container.pictureCodec, 10);
        pictures.pictures = TTestPictures::Noise;
        pictures.bitRate = 5000000;
        pictures.length = shape.pictures;
        tracks.push_back(pictures);
    }
    TTestTrack sound = AudioTrack(2, container.soundCodec, container.soundRate);
    sound.bitRate = container.soundBitRate;
    sound.length = shape.sound;
    tracks.push_back(sound);
    String input = folder + "whole." + container.extension;
    WriteTestMedia(input, tracks, 110);
    if (container.length == TStatedLength::MarkedUnknown) MarkWavLengthUnknown(input, container.unknownSize);
    if (shape.kept < 1) input = Truncated(input, shape.kept, folder + "cut." + container.extension);

    const std::string error = Convert(input, folder + "out.mp4").ToUtf8();
    const double length = std::max(container.pictureCodec ? shape.pictures : 0, shape.sound);
    if (shape.kept < 1 && container.length == TStatedLength::Stated) {
        const std::string expected = "Input file " + input.ToUtf8() + " is cut short or damaged";
        // A failed opening adds FFmpeg's words after a colon.
        EXPECT_EQ(error.substr(0, error.find(':')), expected);
    } else {
        EXPECT_EQ(error, "");
        EXPECT_NEAR(ReadTestMedia(folder + "out.mp4").duration, length * shape.kept, 0.2);
    }
}

INSTANTIATE_TEST_SUITE_P(Conversion, InputEnds, testing::ValuesIn(EndingCases()), [](const auto& info) {
    return std::string(info.param.container.name) + "_" + info.param.shape.name;
});

// A title whose pictures end 3 s before its sound, or its sound before its
// pictures, converts whole.
TEST(InputEnds, DvdTitlesWhosePicturesAndSoundEndApartConvert) {
    for (const int title : {1, 2}) {
        SCOPED_TRACE(title);
        const auto stream = std::make_shared<TDvdStream>(TestDvdApartFolder(), title, 1, 1, 1);
        const int id = RegisterStream(stream);
        const String output = TestFolder() + Fmt("title%d.mp4", title);
        EXPECT_EQ(Convert(StreamURL(id) + ".vob", output).ToUtf8(), "");
        UnregisterStream(id);
        EXPECT_NEAR(ReadTestMedia(output).duration, 4, 0.3);
    }
}

// The words for a DVD title's input name its disc and title, not the URL
// the converter reads it by.
TEST(InputEnds, ADvdTitlesInputIsNamedByItsDiscAndTitle) {
    const String disc = u"/media/光盘 1";
    const auto title = std::make_shared<TDvdStream>(disc, 2, 1, 1, 1);
    const int id = RegisterStream(title);
    EXPECT_EQ(InputFaultMessage(TInputFault::CutShort, StreamURL(id) + ".vob").ToUtf8(),
              "Input file /media/光盘 1 (title 2) is cut short or damaged");
    UnregisterStream(id);
}

} // namespace
