/*
 * Checks what OpenConversion builds from options and file lists before any frame is converted:
 * chosen streams, encoder contexts, muxer options, filter texts and error messages. Each test
 * writes small media files, sets options, opens them into a run record and reads that record. The
 * fixture's Open appends to its own lists and uses its one record, so tests that open again
 * declare a new record and new lists while keeping the changed options. Failures are compared by
 * their full message, so rewording one in the engine means changing it here.
 */
#include "engine/ConversionRun.h"

#include <gtest/gtest.h>

#include "TestMedia.h"
#include "engine/AVUtils.h"
#include "engine/ConvertOptions.h"
#include "engine/OutputNames.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"

namespace {

// Opening phases run straight on a run record, as the converter's worker runs them.
class ConverterOpening : public testing::Test {
protected:
    void SetUp() override {
        // The library is loaded first, because writing the test media and opening it both depend
        // on FFmpeg.
        LoadAVLib();
        folder_ = TestFolder();
    }

    // Opens the inputs and outputs; Duration receives the last input's duration.
    void Open(const std::vector<String>& inputs, const std::vector<String>& outputs) {
        // Names are added and never cleared, so a second call on the same fixture would open the
        // earlier files again.
        for (const String& input : inputs) inputs_.Add(input);
        for (const String& output : outputs) outputs_.Add(output);
        OpenConversion(run_, options_, inputs_, outputs_, remembered_, [this](double d) { duration_ = d; });
    }

    // The message of the exception Open raises.
    String OpenFailure(const std::vector<String>& inputs, const std::vector<String>& outputs) {
        try {
            Open(inputs, outputs);
        } catch (const Exception& e) {
            return e.Message();
        }
        // Returned as text so that a missing exception shows up as an ordinary mismatch against
        // the expected message.
        return "no exception";
    }

    // Codec parameters of the input stream that output stream Index takes.
    const AVCodecParameters& SourceOf(int index) const {
        // sourceIndex is a position in the run's list of input streams. The parameters come from
        // the input container, so they describe the source and not what the encoder was told.
        return *run_.inputStreams[run_.outputStreams[index]->sourceIndex]->stream->codecpar;
    }

    String folder_;
    TAVConvertOptions options_;
    TStringList inputs_;
    TStringList outputs_;
    // Handed to every opening in a test and filled by it; EncoderSettingsComeFromTheOptions reads
    // the frame width back from here.
    TOutputParameters remembered_;
    TConversionRun run_;
    // Stays at -1 when no duration is reported, which no real length could be mistaken for.
    double duration_ = -1;
};

TEST_F(ConverterOpening, AutomaticChoiceTakesTheLargestPictureAndTheMostChannels) {
    const String source = folder_ + "several.mkv";
    // The order of tracks rules out simpler choices. The small picture and the stereo track come
    // before the better ones, so taking the first of a type would fail, and the two 1280x720
    // tracks differ in codec to show how a tie is settled.
    WriteTestMedia(source, {AudioTrack(2), VideoTrack(320, 240), AudioTrack(6), VideoTrack(1280, 720),
                            VideoTrack(1280, 720, "mjpeg")});
    Open({source}, {folder_ + "out.nut"});

    ASSERT_EQ(run_.outputStreams.size(), 2u);
    // Video comes first in the output although the file starts with an audio track.
    const TOutputStream& video = *run_.outputStreams[0];
    EXPECT_EQ(video.encoderContext->codec_type, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(SourceOf(0).width, 1280);
    EXPECT_EQ(SourceOf(0).codec_id, AV_CODEC_ID_MPEG4); // the first of equal sizes
    // "null" and "anull" are FFmpeg's pass-through filters for video and audio, used here because
    // no filter was set.
    EXPECT_EQ(video.filterText, "null");
    EXPECT_EQ(run_.outputStreams[1]->encoderContext->codec_type, AVMEDIA_TYPE_AUDIO);
    EXPECT_EQ(SourceOf(1).ch_layout.nb_channels, 6);
    EXPECT_EQ(run_.outputStreams[1]->filterText, "anull");

    // Only the chosen streams are read.
    int reading = 0;
    // The run's own flag has to agree with the one on FFmpeg's stream, which tells the demuxer
    // what to drop. Of the five tracks, two remain.
    for (const auto& ist : run_.inputStreams) {
        EXPECT_EQ(ist->discard, ist->stream->discard == AVDISCARD_ALL);
        reading += !ist->discard;
    }
    EXPECT_EQ(reading, 2);
    EXPECT_NEAR(duration_, 0.3, 0.15);
}

TEST_F(ConverterOpening, DisabledTypesAreLeftOut) {
    const String source = folder_ + "av.nut";
    WriteTestMedia(source, {VideoTrack(64, 48), AudioTrack(1)});
    options_.VideoOptions()->SetVideoDisable(true);
    Open({source}, {folder_ + "out.nut"});
    // With video left out, the audio stream moves up to index 0.
    ASSERT_EQ(run_.outputStreams.size(), 1u);
    EXPECT_EQ(SourceOf(0).codec_type, AVMEDIA_TYPE_AUDIO);
}

TEST_F(ConverterOpening, StreamMapsSelectBySpecifierAndAsManyAsThereAreLines) {
    const String source = folder_ + "several.nut";
    // The differing widths, 64 and 96, identify the two video streams in the checks below.
    WriteTestMedia(source, {VideoTrack(64, 48), VideoTrack(96, 64), AudioTrack(1), AudioTrack(2)});
    // Each line names an input by its index and may add a stream type. The index may also be
    // written in hexadecimal, so "0x0" means the first input.
    options_.StreamMaps()->SetText("0:v\n0x0:a");
    Open({source}, {folder_ + "out.nut"});
    // "0:v" made two maps, "0x0:a" two more; two lines use the first two.
    ASSERT_EQ(run_.streamMaps.size(), 4u);
    ASSERT_EQ(run_.outputStreams.size(), 2u);
    EXPECT_EQ(SourceOf(0).width, 64);
    EXPECT_EQ(SourceOf(1).width, 96);
}

TEST_F(ConverterOpening, StreamMapNamingAMissingInputFails) {
    const String source = folder_ + "one.nut";
    WriteTestMedia(source, {VideoTrack(64, 48)});
    // Indexes start at 0, so with a single input "1" already points past the end.
    options_.StreamMaps()->SetText("1");
    EXPECT_EQ(OpenFailure({source}, {folder_ + "out.nut"}), "Invalid input file index:1");
}

TEST_F(ConverterOpening, OutputFoldersAreCreatedAndPreloadIsInMicroseconds) {
    const String source = folder_ + "in.nut";
    WriteTestMedia(source, {VideoTrack(64, 48)});
    // The option is in seconds and the muxer gets microseconds as text: 0.5 * 1000000 gives
    // "500000".
    options_.MuxerOptions()->SetMuxPreload(0.5f);
    // The second line has two equal signs. It must be split at the first one, giving the key
    // "comment" and the value "a=b".
    options_.MetaData()->SetText("title=Probe\ncomment=a=b");
    const String output = folder_ + "deep/er/out.mpg";
    Open({source}, {output});
    // Written under its partial name until the run ends.
    EXPECT_TRUE(FileExists(PartialOutputName(output)));
    EXPECT_FALSE(FileExists(output));
    const TOutputFile& file = *run_.outputFiles[0];
    ASSERT_NE(file.muxerOptions.Find("preload"), nullptr);
    EXPECT_STREQ(file.muxerOptions.Find("preload"), "500000");
    // max_delay is also in microseconds, so this is 0.7 seconds. It is a value apart from the
    // preload set above.
    EXPECT_EQ(file.context->max_delay, 700000);
    EXPECT_STREQ(avlib::av_dict_get(file.context->metadata, "comment", nullptr, 0)->value, "a=b");
}

TEST_F(ConverterOpening, NoPreloadWhenItIsZero) {
    const String source = folder_ + "in.nut";
    WriteTestMedia(source, {VideoTrack(64, 48)});
    options_.MuxerOptions()->SetMuxPreload(0);
    Open({source}, {folder_ + "out.mpg"});
    // Zero leaves the entry out altogether instead of passing "0" to the muxer.
    EXPECT_EQ(run_.outputFiles[0]->muxerOptions.Find("preload"), nullptr);
}

TEST_F(ConverterOpening, ImageSequenceNamesNeedANumber) {
    const String source = folder_ + "in.nut";
    WriteTestMedia(source, {VideoTrack(64, 48)});
    // The .jpg ending selects the picture sequence muxer, which writes a file per frame and needs
    // a pattern to name them.
    EXPECT_EQ(OpenFailure({source}, {folder_ + "still.jpg"}),
              "Could not write to file " + folder_ + "still.jpg: a sequence of pictures needs a picture number in the name");

    // The failed attempt has already put its names into the fixture's lists, so the next openings
    // use records and lists of their own.
    TConversionRun numbered;
    TStringList inputs, outputs;
    inputs.Add(source);
    outputs.Add(folder_ + "frame%03d.jpg");
    OpenConversion(numbered, options_, inputs, outputs, remembered_, [](double) {});
    EXPECT_EQ(numbered.outputStreams.size(), 1u);

    // Told to overwrite one file, the muxer needs no number.
    TConversionRun single;
    // SetText replaces the whole list, so the numbered name of the previous opening is gone and
    // the input list can be used again.
    outputs.SetText(folder_ + "snapshot.jpg");
    // "update" is an option of the picture muxer and not of an encoder, which shows that the codec
    // option lines are consulted for the muxer too.
    options_.CodecOptions()->SetText("update=1");
    OpenConversion(single, options_, inputs, outputs, remembered_, [](double) {});
    EXPECT_EQ(single.outputStreams.size(), 1u);
}

TEST_F(ConverterOpening, UnknownForcedDemuxerFailsAndABlankLineProbes) {
    const String source = folder_ + "in.nut";
    WriteTestMedia(source, {VideoTrack(64, 48)});
    options_.InputFormats()->SetText("nosuchdemuxer");
    EXPECT_EQ(OpenFailure({source}, {folder_ + "out.nut"}), "Unknow input format nosuchdemuxer");

    TConversionRun probed;
    TStringList inputs, outputs;
    inputs.Add(source);
    // A line of blanks counts as no forced format. The demuxer is then found from the content, and
    // its name is checked below.
    options_.InputFormats()->SetText(" ");
    OpenConversion(probed, options_, inputs, outputs, remembered_, [](double) {});
    ASSERT_EQ(probed.inputFiles.size(), 1u);
    EXPECT_STREQ(probed.inputFiles[0]->context->iformat->name, "nut");
}

TEST_F(ConverterOpening, MissingInputNamesTheFile) {
    const String missing = folder_ + "missing.avi";
    // No output is given, as the opening must already fail at the input.
    EXPECT_EQ(OpenFailure({missing}, {}), "Input file " + missing + " does not exist or cannot be read");
}

TEST_F(ConverterOpening, StreamInputsSeekToTheStartMark) {
    // 8000 * 2 samples at 8000 per second make exactly two seconds, so the duration can be
    // compared without a tolerance.
    auto stream = std::make_shared<TBytesStream>(MakeWav(MakePcm(8000 * 2), 8000));
    const int id = RegisterStream(stream);
    options_.SetStartTime(500000);
    // The ending after the stream's address gives the name a file type. The empty output list is
    // accepted, so inputs can be opened alone.
    Open({StreamURL(id) + ".wav"}, {});
    ASSERT_EQ(run_.inputFiles.size(), 1u);
    // The offset is the negated start mark: a packet at 500000 microseconds ends up at time 0. The
    // duration below is still the full 2.0 seconds and not the 1.5 that remain.
    EXPECT_EQ(run_.inputFiles[0]->tsOffset, -500000);
    // FFmpeg marks a layout known just by its channel count as unspecified. The decoder must be
    // given a native layout, which says which channels they are.
    EXPECT_EQ(run_.inputStreams[0]->decoderContext->ch_layout.order, AV_CHANNEL_ORDER_NATIVE);
    EXPECT_DOUBLE_EQ(duration_, 2.0);
}

TEST_F(ConverterOpening, StreamCopyTakesNoEncoderSettings) {
    const String source = folder_ + "in.nut";
    WriteTestMedia(source, {VideoTrack(64, 48), AudioTrack(1)});
    // The settings for encoding are made for both types, but only audio is copied in the first
    // run. Video shows them applied, and audio shows them ignored.
    options_.VideoOptions()->SetFrameAspectRatio(16.0f / 9);
    options_.VideoOptions()->SetIntraOnly(true);
    options_.AudioOptions()->SetAudioStreamCopy(true);
    options_.AudioOptions()->SetAudioCodecTag(0x55);
    options_.AudioOptions()->SetAudioQScale(3);
    Open({source}, {folder_ + "encoded.nut"});
    const TOutputStream& video = *run_.outputStreams[0];
    EXPECT_FALSE(video.streamCopy);
    EXPECT_FLOAT_EQ(video.aspectRatio, 16.0f / 9);
    // A group size of 0 makes every picture an intra picture, which is how IntraOnly reaches the
    // encoder.
    EXPECT_EQ(video.encoderContext->gop_size, 0);
    const TOutputStream& audio = *run_.outputStreams[1];
    EXPECT_TRUE(audio.streamCopy);
    // A copied stream has no encoder but still owns a codec context. The codec tag goes there and
    // is honoured when copying, while the quality scale is not.
    EXPECT_EQ(audio.encoder, nullptr);
    EXPECT_EQ(audio.encoderContext->codec_tag, 0x55u);
    EXPECT_FALSE(audio.encoderContext->flags & AV_CODEC_FLAG_QSCALE);

    TConversionRun copied;
    TStringList inputs, outputs;
    inputs.Add(source);
    outputs.Add(folder_ + "copied.nut");
    // Aspect ratio and IntraOnly are still set from the first run, so their absence below is due
    // to copying alone.
    options_.VideoOptions()->SetVideoStreamCopy(true);
    OpenConversion(copied, options_, inputs, outputs, remembered_, [](double) {});
    EXPECT_TRUE(copied.outputStreams[0]->streamCopy);
    EXPECT_FLOAT_EQ(copied.outputStreams[0]->aspectRatio, 0);
    EXPECT_NE(copied.outputStreams[0]->encoderContext->gop_size, 0);
}

TEST_F(ConverterOpening, EncoderSettingsComeFromTheOptions) {
    const String source = folder_ + "in.nut";
    WriteTestMedia(source, {VideoTrack(64, 48), AudioTrack(1)});
    TVideoOptions& video = *options_.VideoOptions();
    video.SetVideoCodecName("mpeg2video");
    video.SetFrameWidth(320);
    video.SetFrameHeight(240);
    // FFmpeg keeps quality in lambda units, 118 to one step of the scale, so 2.5 becomes 2.5 * 118
    // = 295.
    video.SetVideoQscale(2.5f);
    // Pass 1 must set the first-pass flag and leave the second-pass flag clear; both are checked.
    video.SetPass(1);
    // The option counts bits while FFmpeg's field counts bits above 8, so 9 is stored as 1.
    video.SetIntraDcPrecision(9);
    video.FrameRate()->SetNum(25);
    // A new rate has a denominator of 0, so both parts have to be set to give a usable fraction.
    video.FrameRate()->SetDen(1);
    video.SetPixelFormat(AV_PIX_FMT_YUV422P);
    options_.FilterOptions()->SetVideoFilters("hflip");
    options_.FilterOptions()->SetVideoBitstreamFilters("dump_extra");
    TAudioOptions& audio = *options_.AudioOptions();
    audio.SetAudioCodecName("mp2");
    audio.SetAudioChannels(2);
    audio.SetAudioSampleRate(44100);
    audio.SetAudioSampleFmt(sfS16);
    Open({source}, {folder_ + "out.mpg"});

    const TOutputStream& v = *run_.outputStreams[0];
    EXPECT_STREQ(v.encoder->name, "mpeg2video");
    EXPECT_EQ(v.encoderContext->width, 320);
    EXPECT_EQ(v.encoderContext->height, 240);
    EXPECT_EQ(v.encoderContext->pix_fmt, AV_PIX_FMT_YUV422P);
    EXPECT_EQ(v.encoderContext->global_quality, 295);
    EXPECT_TRUE(v.encoderContext->flags & AV_CODEC_FLAG_QSCALE);
    EXPECT_TRUE(v.encoderContext->flags & AV_CODEC_FLAG_PASS1);
    EXPECT_FALSE(v.encoderContext->flags & AV_CODEC_FLAG_PASS2);
    EXPECT_EQ(v.encoderContext->intra_dc_precision, 1);
    EXPECT_EQ(v.forcedFrameRate.num, 25);
    EXPECT_EQ(v.filterText, "hflip");
    EXPECT_NE(v.bitstreamFilters, nullptr);
    const TOutputStream& a = *run_.outputStreams[1];
    EXPECT_STREQ(a.encoder->name, "mp2");
    EXPECT_EQ(a.encoderContext->ch_layout.nb_channels, 2);
    EXPECT_EQ(a.encoderContext->sample_rate, 44100);
    EXPECT_EQ(a.encoderContext->sample_fmt, AV_SAMPLE_FMT_S16);
    // The opening also writes the chosen size into the remembered parameters, outside the run
    // record.
    EXPECT_EQ(remembered_.frameWidth, 320);
}

// One way for an opening to fail. The function receives fresh options and changes just what the
// case is about. It is a plain function pointer, so the lambdas that fill it cannot capture
// anything.
struct TOutputFailure {
    const char* what;
    void (*set)(TAVConvertOptions&);
    const char* message; // "{out}" stands for the output's name
};

// Lets GoogleTest print the case's description when it reports a parameter, instead of the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const TOutputFailure& failure) { return os << failure.what; }

class OutputFailures : public testing::TestWithParam<TOutputFailure> {};

TEST_P(OutputFailures, Message) {
    LoadAVLib();
    const String folder = TestFolder();
    // Every case shares this input: file index 0 with one video and one audio stream. The messages
    // about missing files and streams depend on there being no more than that.
    WriteTestMedia(folder + "in.nut", {VideoTrack(64, 48), AudioTrack(1)});
    TAVConvertOptions options;
    GetParam().set(options);
    TConversionRun run;
    TStringList inputs, outputs;
    TOutputParameters remembered;
    inputs.Add(folder + "in.nut");
    outputs.Add(folder + "out.nut");
    try {
        OpenConversion(run, options, inputs, outputs, remembered, [](double) {});
        FAIL() << "no exception";
    } catch (const Exception& e) {
        String expected = GetParam().message;
        // The output's path differs from run to run, so the placeholder is filled in here; 5 is
        // the length of "{out}". Cases without it are compared as written.
        if (const auto at = expected.find(u"{out}"); at != String::npos) expected.replace(at, 5, outputs.Strings(0));
        EXPECT_EQ(e.Message(), expected);
    }
}

// The graph cases rely on the single video stream of the shared input. "[1:v]" names a second
// file, and "[0:v:1]" names a second video stream, since stream numbers start at 0. In
// "[0:v]null;null" the first filter takes the one video stream and leaves nothing for the
// unlabelled second filter.
INSTANTIATE_TEST_SUITE_P(
    ConverterOpening, OutputFailures,
    testing::Values(
        TOutputFailure{"unknown encoder", [](TAVConvertOptions& o) { o.VideoOptions()->SetVideoCodecName("nosuch"); },
                       "Unknown Codec Name"},
        TOutputFailure{"audio encoder for video",
                       [](TAVConvertOptions& o) { o.VideoOptions()->SetVideoCodecName("mp2"); },
                       "Invalid codec type"},
        TOutputFailure{"unknown bitstream filter",
                       [](TAVConvertOptions& o) { o.FilterOptions()->SetAudioBitstreamFilters("nosuchbsf"); },
                       "Unknown bitstream filter"},
        TOutputFailure{"unknown forced muxer", [](TAVConvertOptions& o) { o.SetOutputFormat("nosuchmuxer"); },
                       "Unable to find a suitable output format for {out}"},
        TOutputFailure{"complex graph naming a missing input",
                       [](TAVConvertOptions& o) { o.FilterOptions()->ComplexFilters()->Add("[1:v]null"); },
                       "Invalid file index in filtergraph description"},
        TOutputFailure{"complex graph naming a missing stream",
                       [](TAVConvertOptions& o) { o.FilterOptions()->ComplexFilters()->Add("[0:v:1]null"); },
                       "Steram specifier in filtergraph description"},
        TOutputFailure{"complex graph taking a used stream unlabelled",
                       [](TAVConvertOptions& o) { o.FilterOptions()->ComplexFilters()->Add("[0:v]null;null"); },
                       "cannot find a matching stream for unlabeled input pad on filter"},
        TOutputFailure{"complex graph output copied",
                       [](TAVConvertOptions& o) {
                           o.FilterOptions()->ComplexFilters()->Add("[0:v]null");
                           // The output of a graph consists of decoded and filtered frames, which
                           // have to be encoded. There are no source packets to copy, so the two
                           // settings exclude each other.
                           o.VideoOptions()->SetVideoStreamCopy(true);
                       },
                       "Stream copy requested for output stream"},
        TOutputFailure{"complex graph that does not parse",
                       [](TAVConvertOptions& o) { o.FilterOptions()->ComplexFilters()->Add("[0:v]nosuchfilter"); },
                       "Error configuring filters: Invalid argument"}));

TEST_F(ConverterOpening, NegativeFrameSizeIsReportedAndTheOpeningGoesOn) {
    const String source = folder_ + "in.nut";
    WriteTestMedia(source, {VideoTrack(64, 48)});
    std::vector<String> shown;
    // The message goes to the handler instead of being thrown, so Open returns normally. The
    // handler refers to the local vector and is removed before that goes out of scope.
    SetAVErrorHandler([&](const String& text) { shown.push_back(text); });
    options_.VideoOptions()->SetFrameWidth(-2);
    Open({source}, {folder_ + "out.nut"});
    SetAVErrorHandler(nullptr);
    EXPECT_EQ(shown, std::vector<String>{"crop dimensions are outside the range of the original image."});
    EXPECT_EQ(run_.outputFiles.size(), 1u);
}

// Inputs are opened before the option lines are applied, and the option state
// is reset after each output: the lines and the bit rates reach the first
// output's encoders only. The bit rates go as numbers, in place of a "b" of
// the lines, and are not written into the lines.
TEST_F(ConverterOpening, CodecOptionsReachTheFirstOutputsEncodersOnly) {
    const String source = folder_ + "in.nut";
    WriteTestMedia(source, {VideoTrack(64, 48), AudioTrack(1)});
    // The bit rate lines hold tiny values that could not be confused with the numbers set below,
    // and "nosuch" is a name no encoder knows; it must not stop the opening.
    options_.CodecOptions()->SetText("g=7\nnosuch=1\nb=5\nab=6");
    options_.VideoOptions()->SetBitrate(1150000);
    options_.AudioOptions()->SetBitrate(224000);
    options_.SetThreadCount(2);
    Open({source}, {folder_ + "first.nut", folder_ + "second.nut"});

    EXPECT_EQ(run_.inputStreams[0]->decoderOptions.Count(), 0);
    // Two outputs with video and audio each: indexes 0 and 1 belong to the first output, 2 and 3
    // to the second.
    ASSERT_EQ(run_.outputStreams.size(), 4u);
    const TOutputStream& video = *run_.outputStreams[0];
    EXPECT_STREQ(video.encoderOptions.Find("g"), "7");
    EXPECT_EQ(video.encoderOptions.Find("b"), nullptr);
    EXPECT_EQ(video.bitrate, 1150000);
    // The thread count, unlike the bit rates, travels as an option line, so the encoder sees it as
    // the text "2".
    EXPECT_STREQ(video.encoderOptions.Find("threads"), "2");
    const TOutputStream& audio = *run_.outputStreams[1];
    // The line "ab=6" would arrive here under the name "b", as the next test shows, so "b" is the
    // name that has to be missing.
    EXPECT_EQ(audio.encoderOptions.Find("b"), nullptr);
    EXPECT_EQ(audio.bitrate, 224000);
    // The group size is a video setting, so "g" is not handed to the audio encoder.
    EXPECT_EQ(audio.encoderOptions.Find("g"), nullptr);
    for (const size_t second : {2u, 3u}) {
        EXPECT_EQ(run_.outputStreams[second]->encoderOptions.Count(), 0);
        EXPECT_EQ(run_.outputStreams[second]->bitrate, 0);
    }
    // Only the thread count is the converter's own line.
    EXPECT_EQ(options_.CodecOptions()->CommaText(), String("g=7,nosuch=1,b=5,ab=6,threads=2"));
}

// Without bit rates of their own the encoders take the lines' "b" and "ab".
TEST_F(ConverterOpening, TheLinesBitRatesHoldWhenTheOptionsHaveNone) {
    const String source = folder_ + "in.nut";
    WriteTestMedia(source, {VideoTrack(64, 48), AudioTrack(1)});
    options_.CodecOptions()->SetText("b=500000\nab=64000");
    Open({source}, {folder_ + "out.nut"});

    ASSERT_EQ(run_.outputStreams.size(), 2u);
    EXPECT_STREQ(run_.outputStreams[0]->encoderOptions.Find("b"), "500000");
    // The leading "a" picks the audio encoder and is dropped on the way, since the encoder's own
    // option is called "b".
    EXPECT_STREQ(run_.outputStreams[1]->encoderOptions.Find("b"), "64000");
    // A bitrate of 0 means that the options gave none, which leaves the value from the lines in
    // force.
    for (const auto& stream : run_.outputStreams) EXPECT_EQ(stream->bitrate, 0);
}

} // namespace
