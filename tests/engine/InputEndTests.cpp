// Whether a run takes its input for whole or for cut short: judged from the
// reading of its bytes, however far apart its pictures and its sound end.

#include <gtest/gtest.h>

#include <algorithm>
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

struct TEndingContainer {
    const char* name;
    const char* extension;
    const char* soundCodec;
    int soundBitRate; // the codec's highest
    // Its header states its length. A program or transport stream states
    // none: cut between two of its packets, it is a whole shorter stream by
    // every measure its bytes give.
    bool statesLength;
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
    const TEndingContainer containers[] = {{"ProgramStreamMp2", "mpg", "mp2", 384000, false},
                                           {"ProgramStreamAc3", "mpg", "ac3", 640000, false},
                                           {"TransportStream", "ts", "ac3", 640000, false},
                                           {"Matroska", "mkv", "mp2", 384000, true},
                                           {"Mp4", "mp4", "ac3", 640000, true}};
    // A cut leaves more than the half second a whole file's streams may fall short of its stated length.
    const TEndingShape shapes[] = {{"PicturesEnd3sEarly", 1, 4, 1}, {"PicturesEnd10sEarly", 1, 11, 1},
                                   {"SoundEnds3sEarly", 4, 1, 1},   {"SoundEnds10sEarly", 11, 1, 1},
                                   {"CutAtHalf", 8, 8, 0.5},        {"CutAtNineTenths", 8, 8, 0.9}};
    std::vector<TEndingCase> cases;
    for (const TEndingContainer& container : containers)
        for (const TEndingShape& shape : shapes)
            if (shape.kept == 1 || container.statesLength) cases.push_back({container, shape});
    return cases;
}

class InputEnds : public testing::TestWithParam<TEndingCase> {};

// A stream that ends apart from the others is whole; a file whose bytes
// were cut fails in the converter's words for a cut file, naming it. The
// streams are dense: the stream that goes on fills more than the end of the
// file a demuxer looks at to guess the others' lengths.
TEST_P(InputEnds, AreCutShortOnlyWhereTheBytesWereCut) {
    const auto& [container, shape] = GetParam();
    const String folder = TestFolder();
    TTestTrack pictures = VideoTrack(160, 120, "mpeg2video", 10);
    pictures.pictures = TTestPictures::Noise;
    pictures.bitRate = 5000000;
    TTestTrack sound = AudioTrack(2, container.soundCodec, 48000);
    sound.bitRate = container.soundBitRate;
    pictures.length = shape.pictures;
    sound.length = shape.sound;
    String input = folder + "whole." + container.extension;
    WriteTestMedia(input, {pictures, sound}, 110);
    if (shape.kept < 1) input = Truncated(input, shape.kept, folder + "cut." + container.extension);

    const std::string error = Convert(input, folder + "out.mp4").ToUtf8();
    if (shape.kept < 1) {
        const std::string expected = "Input file " + input.ToUtf8() + " is cut short or damaged";
        // A failed opening adds FFmpeg's words after a colon.
        EXPECT_EQ(error.substr(0, error.find(':')), expected);
    } else {
        EXPECT_EQ(error, "");
        EXPECT_NEAR(ReadTestMedia(folder + "out.mp4").duration, std::max(shape.pictures, shape.sound), 0.2);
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
