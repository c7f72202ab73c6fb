/*
 * Runs whole conversions on small generated media and checks the files, events and state they
 * leave. A typical test writes a source, builds a converter with MakeConverter, lets Complete
 * start it and serve the main thread until the completion event, then reads the output back. The
 * converter works on a thread of its own and hands its events to the main thread, so they arrive
 * while that thread is being pumped. Handlers and test bodies share events_, and tests steer a run
 * from OnVideoBuffer, during which the worker waits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <random>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "ConverterWaits.h"
#include "ResourceLimit.h"
#include "TestMedia.h"
#include "engine/AVConverter.h"
#include "engine/AVProbe.h"
#include "engine/AVUtils.h"
#include "engine/CodecThreads.h"
#include "engine/ConversionProgress.h"
#include "engine/OutputNames.h"
#include "engine/VideoSync.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Threads.h"

namespace {

using namespace std::chrono_literals;

// What a converter raised.
struct TEvents {
    // Held by the error and log handlers while they append and by Clear while it empties the
    // lists.
    std::mutex mutex;
    std::vector<String> errors;
    std::vector<String> logs;
    // Counts runs that came to their end, failed ones included; a run that was stopped raises the
    // stopped count instead, so the two together tell how often a run has ended.
    int completions = 0;
    int stopped = 0;
    int progress = 0;

    // Needed between the cases of a test that loops: a completion or an error left from the case
    // before would satisfy the next wait at once and spoil checks on the first error or the last
    // log line.
    void Clear() {
        std::lock_guard lock(mutex);
        errors.clear();
        logs.clear();
        completions = stopped = progress = 0;
    }
};

// The handlers that MakeConverter installs refer to this fixture, so a converter must not outlive
// it; the tests hold theirs as local variables, which go before TearDown runs.
class Conversion : public testing::Test {
protected:
    void SetUp() override {
        folder_ = TestFolder();
        // Texts that the engine shows through its error handler are collected here, apart from the
        // errors a converter raises through OnError. The deinterlacing tests read them.
        SetAVErrorHandler([this](const String& text) { boxes_.push_back(text); });
    }
    // The handler refers to this fixture, so it is taken out before the fixture is destroyed.
    void TearDown() override { SetAVErrorHandler(nullptr); }

    // A converter from Input to Output whose events go to events_.
    std::unique_ptr<TAVConverter> MakeConverter(const String& input, const String& output) {
        auto converter = std::make_unique<TAVConverter>(nullptr);
        converter->InputFiles()->Add(input);
        converter->OutputFiles()->Add(output);
        converter->OnError = [this](TObject*, const String& message, const String&, bool& handled) {
            std::lock_guard lock(events_.mutex);
            events_.errors.push_back(message);
            handled = true;
        };
        converter->OnLog = [this](TObject*, int level, const String& line) {
            // FFmpeg's levels grow as messages matter less: a warning is 24 and an error 16, so
            // warnings and chatter are dropped while errors and worse are kept.
            if (level > AV_LOG_ERROR) return;
            std::lock_guard lock(events_.mutex);
            events_.logs.push_back(line);
        };
        converter->OnComplete = [this](TObject*) { ++events_.completions; };
        converter->OnStopped = [this](TObject*) { ++events_.stopped; };
        return converter;
    }

    // Starts Converter and runs the main thread until the run has completed.
    void Complete(TAVConverter& converter, TSemaphore* semaphore = nullptr) {
        // Read before the start, so that a quick completion cannot be missed, and compared rather
        // than tested for zero, so that Complete works again on a later run: the first waits for
        // 1, the second for 2.
        const int before = events_.completions;
        converter.StartConversion(semaphore);
        // A failed ASSERT returns from this helper alone; the test that called it goes on to its
        // own checks.
        ASSERT_TRUE(PumpUntil([&] { return events_.completions > before; }));
    }

    String folder_;
    TEvents events_;
    std::vector<String> boxes_;
};

struct TTarget {
    const char* file;
    const char* videoCodec; // empty: no video
    const char* audioCodec;
    const char* format;
    // Names as the reader of the output reports them, which need not be the encoder's: libx264
    // gives h264, and libmp3lame gives mp3.
    const char* videoName;
    const char* audioName;
    // Seconds of sound beyond the source's the output may hold: the encoder's
    // delay and last-frame padding, which AVI cannot mark for trimming.
    double audioExcess;
};

std::ostream& operator<<(std::ostream& os, const TTarget& target) { return os << target.file; }

class Targets : public Conversion, public testing::WithParamInterface<TTarget> {};

TEST_P(Targets, TwoSecondsConvertWithTheirCodecsSizeAndDuration) {
    const TTarget& target = GetParam();
    const String source = folder_ + "source.mkv";
    // The length is in tenths of a second: 20 make two seconds, which is 50 pictures at 25 per
    // second.
    WriteTestMedia(source, {VideoTrack(160, 120, "mpeg4", 25), AudioTrack(2, "pcm_s16le", 44100)}, 20);
    const String output = folder_ + target.file;
    auto converter = MakeConverter(source, output);
    converter->ConvertOptions()->VideoOptions()->SetVideoCodecName(target.videoCodec);
    converter->ConvertOptions()->VideoOptions()->SetVideoDisable(!*target.videoCodec);
    converter->ConvertOptions()->AudioOptions()->SetAudioCodecName(target.audioCodec);
    Complete(*converter);
    // The text after << is evaluated when the check fails, and then the list has a first element;
    // on success errors[0] is not touched.
    EXPECT_TRUE(events_.errors.empty()) << events_.errors[0];
    EXPECT_FALSE(converter->Failed()) << converter->ErrorMessage();

    // Durations: the video's by its frames at 25 per second, the sound's as decoded.
    const TTestMediaInfo info = ReadTestMedia(output);
    EXPECT_EQ(info.format, target.format);
    const TTestStreamInfo* video = info.Find(AVMEDIA_TYPE_VIDEO);
    // One table serves both kinds of target, so a file without video has to show no video stream
    // at all, not merely one without packets.
    if (*target.videoCodec) {
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->codec, target.videoName);
        EXPECT_EQ(video->width, 160);
        EXPECT_EQ(video->height, 120);
        EXPECT_EQ(video->packets, 50);
    } else {
        EXPECT_EQ(video, nullptr);
    }
    const TTestStreamInfo* audio = info.Find(AVMEDIA_TYPE_AUDIO);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->codec, target.audioName);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_EQ(audio->sampleRate, 44100);
    // The sound may not lose anything, so the lower bound is exact; the upper one lets the AVI run
    // to 2.07 seconds and the others to 2.04.
    EXPECT_GE(audio->decoded, 2.0);
    EXPECT_LE(audio->decoded, 2.0 + target.audioExcess);
}

// Each row takes another container with codecs that suit it. The test's name is the file's
// extension without its dot, so out.mp4 gives mp4; the extensions must therefore differ from row
// to row.
INSTANTIATE_TEST_SUITE_P(Conversion, Targets,
                         testing::Values(TTarget{"out.mp4", "libx264", "aac", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac", 0.04},
                                         TTarget{"out.avi", "mpeg4", "libmp3lame", "avi", "mpeg4", "mp3", 0.07},
                                         TTarget{"out.mpg", "mpeg2video", "mp2", "mpeg", "mpeg2video", "mp2", 0.04},
                                         TTarget{"out.mp3", "", "libmp3lame", "mp3", "", "mp3", 0.04},
                                         TTarget{"out.mkv", "mjpeg", "pcm_s16le", "matroska,webm", "mjpeg", "pcm_s16le", 0.04}),
                         [](const auto& info) { return std::string(ExtractFileExt(String(info.param.file)).substr(1).ToUtf8()); });

} // namespace

namespace {

// Four seconds at 25 pictures a second with sound.
class LongerConversion : public Conversion {
protected:
    void SetUp() override {
        Conversion::SetUp();
        source_ = folder_ + "source.mkv";
        // 40 tenths of a second at 25 pictures a second make 100 pictures, the number that tests
        // of a complete run expect in their output.
        WriteTestMedia(source_, {VideoTrack(96, 64, "mpeg4", 25), AudioTrack(1, "pcm_s16le", 8000)}, 40);
    }
    String source_;
};

TEST_F(LongerConversion, ProgressComesOnTheMainThreadWithTheFigures) {
    auto converter = MakeConverter(source_, folder_ + "out.mp4");
    double lastPosition = 0;
    // Both flags start true and are combined with &=, so a single report on another thread or with
    // a smaller position leaves them false to the end.
    bool forward = true, mainThread = true;
    converter->OnProgress = [&](TObject* sender) {
        EXPECT_EQ(sender, converter.get());
        mainThread &= IsMainThread();
        forward &= converter->Position() >= lastPosition;
        lastPosition = converter->Position();
        ++events_.progress;
    };
    int stats = 0;
    // Width and height are those of the source, as no size is set in the options; the average
    // bitrate and the frame count must already be above zero at the first call.
    converter->OnVideoStats = [&](TObject*, int width, int height, double, double avgBitrate, int frames, double) {
        ++stats;
        EXPECT_EQ(width, 96);
        EXPECT_EQ(height, 64);
        EXPECT_GT(avgBitrate, 0);
        EXPECT_GT(frames, 0);
    };
    Complete(*converter);
    EXPECT_TRUE(mainThread);
    EXPECT_TRUE(forward);
    // How many depends on how soon the main thread takes each; the last tells the end.
    EXPECT_GT(events_.progress, 0);
    EXPECT_GT(stats, 0);
    // The last report has to come close to the end of the four seconds, not merely somewhere on
    // the way.
    EXPECT_NEAR(lastPosition, 4.0, 0.2);
    // The final report: kept after the run.
    EXPECT_EQ(converter->InputSize(), static_cast<int64_t>(ReadFileBytes(source_).size()));
    // The size reported must equal the finished file byte for byte, so it has to include whatever
    // is written last, after the pictures and the sound.
    EXPECT_EQ(converter->OutputSize(), static_cast<int64_t>(ReadFileBytes(folder_ + "out.mp4").size()));
    EXPECT_GT(converter->Bitrate(), 0);
    // Unlike the sizes and the bitrate, the position is back at zero once the run has completed,
    // which is why lastPosition is taken inside the handler.
    EXPECT_EQ(converter->Position(), 0);
}

// A worker never waits for the main thread to take its progress: a run whose
// main thread serves nothing ends all the same, with one call pending, which
// tells the figures the run ended with; the completion then reads them reset.
TEST_F(LongerConversion, WorkerEndsWhileTheMainThreadServesNothingAndItsOneReportTellsTheLastFigures) {
    // With a semaphore the state is idle again only once the run has ended.
    TSemaphore semaphore(1, 1);
    auto converter = MakeConverter(source_, folder_ + "out.mp4");
    std::vector<std::pair<double, int>> reports;
    // Just the progress handler is set here. A handler for OnVideoBuffer would make the worker
    // wait for the main thread, which serves nothing until the run is over.
    converter->OnProgress = [&](TObject*) {
        reports.emplace_back(converter->Position(), converter->ProgressPercent());
    };
    converter->StartConversion(&semaphore);
    ASSERT_TRUE(WaitUnserved([&] { return converter->State() == cvIdle; }));
    // The run has ended, yet its report is still waiting; an entry here would mean that the
    // handler ran without the main thread being pumped.
    EXPECT_TRUE(reports.empty());
    // The run took the one slot and has given it back, even though its completion has not been
    // delivered yet.
    EXPECT_EQ(FreeSlots(semaphore), 1);
    ASSERT_TRUE(PumpUntil([&] { return events_.completions > 0; }));
    // Reports asked for during the run have merged into the one pending call, which reads the
    // figures when it is served: position near 4.0 and 100 percent.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0].first, 4.0, 0.2);
    EXPECT_EQ(reports[0].second, 100);
    EXPECT_EQ(converter->Position(), 0);
    EXPECT_EQ(ReadTestMedia(folder_ + "out.mp4").Find(AVMEDIA_TYPE_VIDEO)->packets, 100);
}

TEST_F(LongerConversion, StopInTheMiddleLeavesAPlayableShorterFileAndNoCompletion) {
    const String output = folder_ + "out.mp4";
    auto converter = MakeConverter(source_, output);
    // The worker waits while a picture is offered: the stop comes one second in.
    converter->OnVideoBuffer = [&](TObject*, TAVBitmap*, double time, bool&) {
        // The picture at 1.0 second is number 25 when counted from 0. Later pictures that still
        // arrive ask for the stop again, and one stopped event is expected all the same.
        if (time >= 1.0) converter->StopConversion();
    };
    converter->StartConversion(nullptr);
    // Both conditions are needed: the event may be served before the worker has finished, and the
    // file is read once the state is idle.
    ASSERT_TRUE(PumpUntil([&] { return events_.stopped > 0 && converter->State() == cvIdle; }));
    converter.reset();
    // With the converter gone, calls still queued for the main thread are served, so that a second
    // stopped event or a late completion would show in the counts.
    CheckSynchronize();
    EXPECT_EQ(events_.stopped, 1);
    EXPECT_EQ(events_.completions, 0);
    EXPECT_TRUE(events_.errors.empty());
    const TTestMediaInfo info = ReadTestMedia(output);
    const TTestStreamInfo* video = info.Find(AVMEDIA_TYPE_VIDEO);
    ASSERT_NE(video, nullptr);
    // The stop comes at about 25 of the 100 pictures. The wide bounds allow for pictures that the
    // decoder or the encoder held at that moment.
    EXPECT_GT(video->packets, 10);
    EXPECT_LT(video->packets, 75);
    // The brightness of a test picture follows from its number, so reading the luma of a block
    // tells which source picture stands at a place in the output.
    EXPECT_NEAR(TestPictureLuma(output, 5, 0, 0, 16, 16), TestPictureLuma(5), 3);
}

// However late a stop comes, the run ends one way: stopped, or complete with
// its file under its name and marked once its last step has passed; either
// way the converter is free to start again. Stops at every report of a short run, as
// its commit asks about a file that came to the output's name, as the commit
// tells of the output (before the file takes its name), and once it is idle.
TEST_F(Conversion, AStopAtAnyStepOfARunsEndEndsItStoppedOrComplete) {
    const String source = folder_ + "source.mkv", output = folder_ + "out.mp4";
    WriteTestMedia(source, {VideoTrack(96, 64, "mpeg4", 25)}, 10);
    int reports = 0;
    {
        auto converter = MakeConverter(source, output);
        // An undisturbed run counts the progress reports, which gives the steps to stop at: with
        // three reports there are six runs, stopped at reports 1, 2 and 3 and at the three later
        // points.
        converter->OnProgress = [&](TObject*) { ++reports; };
        Complete(*converter);
    }
    // Without a report the list would hold no stop during the conversion itself, and the test
    // would pass without trying one.
    ASSERT_GT(reports, 0);
    enum class TAt { Report, CommitAsks, Commit, Idle };
    std::vector<std::pair<TAt, int>> stops;
    for (int report = 1; report <= reports; ++report) stops.emplace_back(TAt::Report, report);
    for (const TAt at : {TAt::CommitAsks, TAt::Commit, TAt::Idle}) stops.emplace_back(at, 0);
    // One slot serves all the runs in turn, so a run that ended without giving it back would keep
    // the next one from starting.
    TSemaphore slots(1, 1);
    for (const auto& [at, report] : stops) {
        SCOPED_TRACE(Format("stop at %d, report %d", {int(at), report}).ToUtf8());
        events_.Clear();
        // A file left by the case before would hold the output's name from the start, and the
        // checks on what exists afterwards would read the wrong run's file.
        DeleteFile(output);
        auto converter = MakeConverter(source, output);
        converter->SetOutputMark(u"run of 测试");
        int seen = 0;
        // Only here: a worker that waits for the main thread would wait for ever in the idle case.
        if (at == TAt::Report)
            converter->OnProgress = [&](TObject*) {
                // The number of reports can differ between runs, as it depends on how soon the
                // main thread serves them. If this run makes fewer, no stop is asked and it
                // completes, which the checks below accept for this kind.
                if (++seen == report) converter->StopConversion();
            };
        std::optional<TOutputStamp> told;
        bool toldBeforeTheName = false;
        if (at == TAt::CommitAsks) {
            // The file is put there while the run is converting, after the output was opened, so
            // the question about the taken name comes at the commit.
            converter->OnVideoBuffer = [&](TObject*, TAVBitmap*, double, bool&) {
                if (!FileExists(output)) std::ofstream(output.ToUtf8(), std::ios::binary) << "the user's";
            };
            converter->OnOutputTaken = [&](TObject*, int, String&, bool& replace) {
                // The answer is to replace the file, and the stop is asked within the same call;
                // the run is expected to go through with its commit and complete.
                replace = true;
                converter->StopConversion();
            };
        }
        if (at == TAt::Commit)
            converter->OnOutputCommit = [&](TObject*, int index, const String& name, const TOutputStamp& stamp) {
                EXPECT_EQ(index, 0);
                EXPECT_EQ(name, output);
                // At this point the finished file must not have its name yet, while the stamp told
                // here must already be the one the named file will show; both are checked after
                // the run.
                toldBeforeTheName = !FileExists(output);
                told = stamp;
                converter->StopConversion();
            };
        converter->StartConversion(&slots);
        if (at == TAt::Idle) {
            // A default stop_token can never be asked to stop, so this wait ends with the run. The
            // main thread serves nothing meanwhile, so the completion is still to be delivered
            // when the stop is asked.
            converter->WaitForIdle(std::stop_token());
            converter->StopConversion();
        }
        ASSERT_TRUE(PumpUntil([&] { return events_.completions + events_.stopped > 0 && converter->State() == cvIdle; }))
            << "neither completed nor stopped";
        CheckSynchronize();
        // CheckSynchronize has served what was left, so the sum shows that the run reported one
        // ending and not both.
        EXPECT_EQ(events_.completions + events_.stopped, 1);
        EXPECT_TRUE(events_.errors.empty());
        if (at != TAt::Report) {
            EXPECT_EQ(events_.completions, 1) << "a stop after the last step";
        }
        // A completed run leaves its file alone under its name, with no partial one beside it,
        // carrying the mark and the stamp that the converter reports.
        if (events_.completions) {
            EXPECT_FALSE(converter->Failed()) << converter->ErrorMessage();
            EXPECT_EQ(ExistingOutputFiles(output), std::vector<String>{output});
            ASSERT_TRUE(converter->WrittenOutput());
            EXPECT_EQ(converter->WrittenOutput()->stamp, OutputStampOf(output));
            EXPECT_EQ(OutputMarkOf(output), String(u"run of 测试"));
        } else if (FileExists(output)) {
            EXPECT_FALSE(OutputMarkOf(output)) << "a stopped run's part is not marked complete";
        }
        if (at == TAt::Commit) {
            EXPECT_TRUE(toldBeforeTheName);
            EXPECT_EQ(told, OutputStampOf(output));
        }
        // These handlers refer to variables of this turn of the loop and would stop the next run
        // as well, so they are removed before the converter starts again.
        converter->OnProgress = nullptr;
        converter->OnVideoBuffer = nullptr;
        converter->OnOutputTaken = nullptr;
        converter->OnOutputCommit = nullptr;
        const int before = events_.completions;
        // The file from the run before may still be there; without an OnOutputTaken handler it is
        // simply written over.
        EXPECT_NO_THROW(converter->StartConversion(&slots)) << "the converter is free again";
        EXPECT_TRUE(PumpUntil([&] { return events_.completions > before; }));
    }
}

// A paused run gives its slot to another conversion, and takes one again when it resumes.
TEST_F(LongerConversion, PauseGivesTheSlotAwayAndResumeTakesItBack) {
    TSemaphore semaphore(1, 1);
    const String pausedOutput = folder_ + "paused.mp4";
    auto paused = MakeConverter(source_, pausedOutput);
    paused->OnVideoBuffer = [&](TObject*, TAVBitmap*, double time, bool&) {
        // Each condition keeps the pause to one: the time places it in the middle, the state keeps
        // it from being asked again while paused, and the completion count keeps the pictures
        // after the resume from pausing once more.
        if (time >= 1.0 && paused->State() == cvRunning && events_.completions == 0) paused->PauseConversion();
    };
    paused->StartConversion(&semaphore);
    ASSERT_TRUE(PumpUntil([&] { return paused->State() == cvPaused; }));
    // The slot is free although the run has not ended, so the other conversion can take it.
    EXPECT_EQ(FreeSlots(semaphore), 1);

    auto other = MakeConverter(source_, folder_ + "other.mp4");
    // With one slot in all, this run could not go through if the paused one still held it.
    Complete(*other, &semaphore);
    EXPECT_EQ(paused->State(), cvPaused);
    EXPECT_EQ(events_.completions, 1);

    paused->ResumeConversion();
    // The handlers of both converters count into the same events_, so the second completion is the
    // paused run's.
    ASSERT_TRUE(PumpUntil([&] { return events_.completions == 2; }));
    EXPECT_EQ(FreeSlots(semaphore), 1);
    EXPECT_FALSE(paused->Failed());
    // All 100 pictures are there: the pause neither lost nor repeated one.
    EXPECT_EQ(ReadTestMedia(pausedOutput).Find(AVMEDIA_TYPE_VIDEO)->packets, 100);
}

TEST_F(LongerConversion, PausedThenStoppedRunFinishesItsFileAndFreesNoExtraSlot) {
    TSemaphore semaphore(1, 1);
    const String output = folder_ + "out.mp4";
    auto converter = MakeConverter(source_, output);
    converter->OnVideoBuffer = [&](TObject*, TAVBitmap*, double time, bool&) {
        if (time >= 1.0 && converter->State() == cvRunning) converter->PauseConversion();
    };
    converter->StartConversion(&semaphore);
    ASSERT_TRUE(PumpUntil([&] { return converter->State() == cvPaused; }));
    // The run is still paused here, so the stop has to wake the waiting worker for it to finish
    // its file.
    converter->StopConversion();
    ASSERT_TRUE(PumpUntil([&] { return events_.stopped > 0 && converter->State() == cvIdle; }));
    converter.reset();
    // The pause had already given the slot back. The stop must not give it a second time, so the
    // count is 1, the same as before the run.
    EXPECT_EQ(FreeSlots(semaphore), 1);
    EXPECT_EQ(events_.completions, 0);
    EXPECT_GT(ReadTestMedia(output).Find(AVMEDIA_TYPE_VIDEO)->packets, 10);
}

TEST_F(LongerConversion, SecondStartConvertsAgain) {
    auto converter = MakeConverter(source_, folder_ + "first.mp4");
    Complete(*converter);
    // SetText replaces the whole list, so the second run writes one file under the new name and
    // leaves the first as it was.
    converter->OutputFiles()->SetText(folder_ + "second.mp4");
    Complete(*converter);
    EXPECT_TRUE(events_.errors.empty());
    EXPECT_EQ(ReadTestMedia(folder_ + "first.mp4").Find(AVMEDIA_TYPE_VIDEO)->packets, 100);
    EXPECT_EQ(ReadTestMedia(folder_ + "second.mp4").Find(AVMEDIA_TYPE_VIDEO)->packets, 100);
}

TEST_F(LongerConversion, FrameLimitStopsTheVideoAndTheSoundGoesOn) {
    const String output = folder_ + "out.mp4";
    auto converter = MakeConverter(source_, output);
    // Ten of the 100 pictures are let through, while the sound runs its full four seconds: the
    // limit ends one stream and not the run.
    converter->ConvertOptions()->VideoOptions()->SetMaxFrames(10);
    Complete(*converter);
    const TTestMediaInfo info = ReadTestMedia(output);
    EXPECT_EQ(info.Find(AVMEDIA_TYPE_VIDEO)->packets, 10);
    EXPECT_NEAR(info.Find(AVMEDIA_TYPE_AUDIO)->decoded, 4.0, 0.15);
}

TEST_F(LongerConversion, RecordingTimeEndsEveryStream) {
    const String output = folder_ + "out.mp4";
    auto converter = MakeConverter(source_, output);
    // The time is in microseconds, so this is one second: 25 pictures and about one second of
    // sound. Compare the frame limit above, which lets the sound go on.
    converter->ConvertOptions()->SetRecordingTime(1000000);
    Complete(*converter);
    const TTestMediaInfo info = ReadTestMedia(output);
    EXPECT_EQ(info.Find(AVMEDIA_TYPE_VIDEO)->packets, 25);
    EXPECT_NEAR(info.Find(AVMEDIA_TYPE_AUDIO)->decoded, 1.0, 0.15);
    EXPECT_NEAR(info.duration, 1.0, 0.15);
}

TEST_F(LongerConversion, SizeLimitStopsTheOutputNearItsBound) {
    // An encoder without look-ahead, so little is still held when the limit is reached.
    const String whole = folder_ + "whole.avi";
    auto converter = MakeConverter(source_, whole);
    Complete(*converter);
    // The limit is derived from the size of an unlimited run rather than fixed, so the test holds
    // when an encoder produces larger or smaller files.
    const auto wholeSize = static_cast<int64_t>(ReadFileBytes(whole).size());

    const String limited = folder_ + "limited.avi";
    converter->OutputFiles()->SetText(limited);
    converter->ConvertOptions()->SetLimitFileSize(wholeSize / 3);
    Complete(*converter);
    const auto size = static_cast<int64_t>(ReadFileBytes(limited).size());
    // The output may run over the limit but not stop short of it. For a whole file of 90000 bytes
    // the limit is 30000 and the result must lie from 30000 to below 39000.
    EXPECT_GE(size, wholeSize / 3);
    EXPECT_LT(size, wholeSize / 3 + wholeSize / 10);
}

// A transport stream starts at its first picture's presentation time, and its
// demuxer seeks by decoding time: a seek to that start would pass the picture.
TEST_F(Conversion, ATransportStreamConvertsFromItsFirstPicture) {
    const String source = folder_ + "source.ts";
    WriteTestMedia(source, {VideoTrack(160, 120, "mpeg2video", 25)}, 10);
    const String output = folder_ + "out.mkv";
    auto converter = MakeConverter(source, output);
    converter->ConvertOptions()->VideoOptions()->SetVideoCodecName("mpeg4");
    // A fine quantizer keeps the decoded brightness close enough to the source's for each picture
    // to be told by its luma.
    converter->ConvertOptions()->VideoOptions()->SetVideoQscale(2);
    Complete(*converter);
    EXPECT_FALSE(converter->Failed()) << converter->ErrorMessage();

    const auto pictures = DecodePictures(output);
    // One second gives 25 pictures. The count together with the luma of each index shows that the
    // first picture is there, since a lost one would shift the rest.
    ASSERT_EQ(pictures.size(), 25u);
    for (size_t i = 0; i < pictures.size(); ++i)
        EXPECT_NEAR(pictures[i].luma, TestPictureLuma(static_cast<int>(i)), 3) << i;
}

TEST_F(Conversion, StreamCopyStartsAtAKeyFrame) {
    const String source = folder_ + "source.nut";
    TTestTrack video = VideoTrack(96, 64, "mpeg4", 25);
    // Key frames ten pictures apart leave a gap after the start mark: with keys at pictures 10 and
    // 20, at 0.4 and 0.8 seconds, a start at 0.5 has to wait for the second.
    video.keyFrameInterval = 10;
    WriteTestMedia(source, {video}, 20);
    const String output = folder_ + "copy.nut";
    auto converter = MakeConverter(source, output);
    converter->ConvertOptions()->VideoOptions()->SetVideoStreamCopy(true);
    // Half a second, in microseconds.
    converter->ConvertOptions()->SetStartTime(500000);
    Complete(*converter);

    // The copy begins with the first key frame at or after the start.
    const TTestMediaInfo sourceInfo = ReadTestMedia(source);
    // The expected start is searched in the source as it was written, so the test does not rest on
    // where the encoder put its key frames.
    const TTestStreamInfo& original = *sourceInfo.Find(AVMEDIA_TYPE_VIDEO);
    size_t first = 0;
    while (first < original.times.size() && (original.times[first] < 0.5 || !original.keys[first])) ++first;
    ASSERT_LT(first, original.times.size());
    // The picture at time 0 lies before the start mark, so first is at least 1 and this index is
    // valid. The picture before the key frame must be an ordinary one, or nothing would have to be
    // passed over.
    ASSERT_FALSE(original.keys[first - 1]) << "no picture to skip";
    const TTestMediaInfo info = ReadTestMedia(output);
    const TTestStreamInfo& copied = *info.Find(AVMEDIA_TYPE_VIDEO);
    EXPECT_TRUE(copied.startsWithKeyFrame);
    // From the key frame on, the packets are taken over one for one: with picture 20 of 50 as the
    // first, 30 remain.
    EXPECT_EQ(copied.packets, static_cast<int>(original.times.size() - first));
    // The start mark becomes time zero of the copy, so a key frame at 0.8 seconds appears at 0.3
    // and not at 0.
    EXPECT_NEAR(copied.times[0], original.times[first] - 0.5, 0.001);
    EXPECT_EQ(copied.codec, "mpeg4");
}

// Pictures at 0, 0.1, 0.2, 0.5 (two missing), 0.6 and four more within 0.6 s, then 0.7, 0.8, 0.9 s.
TTestTrack IrregularVideo() {
    TTestTrack video = VideoTrack(96, 64, "mpeg4", 10);
    // Times are in milliseconds, and a picture's place in this list is the number TestPictureLuma
    // takes: picture 3 is at 0.5 seconds, 4 to 7 lie from 0.6 to 0.63, and 8 is at 0.7.
    video.pictureTimes = {0, 100, 200, 500, 600, 610, 620, 630, 700, 800, 900};
    return video;
}

TEST_F(Conversion, ConstantRateOutputRepeatsAndDropsPicturesToKeepItsClock) {
    const String source = folder_ + "source.mkv";
    WriteTestMedia(source, {IrregularVideo()});
    const String output = folder_ + "out.avi";
    auto converter = MakeConverter(source, output);
    converter->ConvertOptions()->VideoOptions()->FrameRate()->SetNum(10);
    converter->ConvertOptions()->VideoOptions()->FrameRate()->SetDen(1);
    // Asks for a steady clock of ten pictures a second, so each output picture has a fixed place
    // in time and the gap must be filled. The next test leaves the sync method alone.
    converter->ConvertOptions()->VideoOptions()->SetVideoSyncMethod(vsConstant);
    Complete(*converter);
    // The picture after the gap fills it, the surplus within 0.6 s is dropped;
    // a forced rate counts each picture to its end, so the gap takes one more.
    const TTestMediaInfo info = ReadTestMedia(output);
    const TTestStreamInfo& video = *info.Find(AVMEDIA_TYPE_VIDEO);
    // Output pictures 3, 4 and 5 show source picture 3 across the gap. Output 8 shows picture 6,
    // from the crowd after 0.6 seconds, and output 9 already shows picture 8.
    EXPECT_EQ(video.packets, 12);
    for (int i : {3, 4, 5}) EXPECT_NEAR(TestPictureLuma(output, i, 0, 0, 16, 16), TestPictureLuma(3), 2) << i;
    EXPECT_NEAR(TestPictureLuma(output, 8, 0, 0, 16, 16), TestPictureLuma(6), 2);
    EXPECT_NEAR(TestPictureLuma(output, 9, 0, 0, 16, 16), TestPictureLuma(8), 2);
}

TEST_F(Conversion, VariableRateOutputDropsEarlyPicturesAndFollowsLateOnes) {
    const String source = folder_ + "source.mkv";
    WriteTestMedia(source, {IrregularVideo()});
    const String output = folder_ + "out.mkv";
    auto converter = MakeConverter(source, output);
    converter->ConvertOptions()->VideoOptions()->FrameRate()->SetNum(10);
    converter->ConvertOptions()->VideoOptions()->FrameRate()->SetDen(1);
    Complete(*converter);
    const TTestMediaInfo info = ReadTestMedia(output);
    // Two of the four pictures within 0.6 s are dropped; the one after the gap keeps its time.
    std::vector<double> times = info.Find(AVMEDIA_TYPE_VIDEO)->times;
    // Packets come in decoding order, which can differ from the order of display, so the times are
    // sorted before they are compared by place.
    std::sort(times.begin(), times.end());
    // Eleven pictures less the two dropped make nine. The step from 0.2 to 0.5 seconds stays open,
    // where the constant rate filled it with repeats.
    ASSERT_EQ(times.size(), 9u);
    EXPECT_NEAR(times[2], 0.2, 0.001);
    EXPECT_NEAR(times[3], 0.5, 0.001);
    // Four pictures up to 0.5 seconds and two from the crowd come first, so output picture 6 is
    // source picture 8, the one at 0.7 seconds.
    EXPECT_NEAR(TestPictureLuma(output, 6, 0, 0, 16, 16), TestPictureLuma(8), 2);
}

} // namespace

namespace {

TEST_F(Conversion, SeveralInputsAreReadByThreadsOfTheirOwn) {
    const String pictures = folder_ + "pictures.nut";
    const String sound = folder_ + "sound.nut";
    WriteTestMedia(pictures, {VideoTrack(96, 64, "mpeg4", 25)}, 20);
    WriteTestMedia(sound, {AudioTrack(2, "pcm_s16le", 44100)}, 20);
    const String output = folder_ + "out.mp4";
    auto converter = MakeConverter(pictures, output);
    // One input holds pictures and no sound, the other sound and no pictures, so an output with
    // both in full length must have been read from the two of them.
    converter->InputFiles()->Add(sound);
    Complete(*converter);
    EXPECT_TRUE(events_.errors.empty());
    const TTestMediaInfo info = ReadTestMedia(output);
    EXPECT_EQ(info.Find(AVMEDIA_TYPE_VIDEO)->packets, 50);
    EXPECT_NEAR(info.Find(AVMEDIA_TYPE_AUDIO)->decoded, 2.0, 0.04);
}

TEST_F(Conversion, ComplexGraphJoinsTwoInputsIntoOneOutput) {
    const String left = folder_ + "left.nut";
    const String right = folder_ + "right.nut";
    WriteTestMedia(left, {VideoTrack(96, 64, "mpeg4", 25), AudioTrack(1, "pcm_s16le", 8000)}, 10);
    WriteTestMedia(right, {VideoTrack(64, 64, "mpeg4", 25)}, 10);
    const String output = folder_ + "out.mp4";
    auto converter = MakeConverter(left, output);
    converter->InputFiles()->Add(right);
    // The graph puts the second input's picture to the right of the first's: widths 96 and 64 make
    // 160. The filter needs equal heights, hence 64 for both.
    converter->ConvertOptions()->FilterOptions()->ComplexFilters()->Add("[0:v][1:v]hstack");
    Complete(*converter);
    EXPECT_TRUE(events_.errors.empty()) << events_.errors[0];
    const TTestMediaInfo info = ReadTestMedia(output);
    // Two streams and not three: the left input's video goes into the graph and must not also be
    // written by itself.
    ASSERT_EQ(info.streams.size(), 2u);
    const TTestStreamInfo& video = *info.Find(AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(video.width, 160);
    EXPECT_EQ(video.height, 64);
    EXPECT_EQ(video.packets, 25);
    EXPECT_NE(info.Find(AVMEDIA_TYPE_AUDIO), nullptr); // the audio is chosen as usual
}

} // namespace

namespace {

// Makes Folder the current folder for the scope.
class TCurrentFolder {
public:
    // The statistics of a first pass go to a relative file name, so the current folder decides
    // where they are written and looked for.
    explicit TCurrentFolder(const String& folder) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder.ToUtf8());
    }
    // The current folder belongs to the whole process. The destructor also runs when an ASSERT
    // leaves the test early, so tests that follow find the folder they expect.
    ~TCurrentFolder() { std::filesystem::current_path(saved_); }

private:
    std::filesystem::path saved_;
};

class TwoPasses : public Conversion {
protected:
    void SetUp() override {
        Conversion::SetUp();
        source_ = folder_ + "source.nut";
        WriteTestMedia(source_, {VideoTrack(96, 64, "mpeg4", 25)}, 10);
    }
    String source_;
};

TEST_F(TwoPasses, FirstPassWritesTheStatisticsTheSecondReads) {
    for (const char* encoder : {"mpeg4", "libx264"}) {
        SCOPED_TRACE(encoder);
        // A folder for each encoder keeps the second one from finding the statistics that the
        // first has left, which are stored under the same name.
        const String folder = folder_ + encoder + "/";
        ASSERT_TRUE(ForceDirectories(folder));
        const TCurrentFolder current(folder);
        auto converter = MakeConverter(source_, folder + "out.mp4");
        // Refers to options that belong to the converter, so changing the pass below takes effect
        // on the next run of the same converter.
        TVideoOptions& video = *converter->ConvertOptions()->VideoOptions();
        video.SetVideoCodecName(encoder);
        video.SetBitrate(200000);
        video.SetPass(1);
        Complete(*converter);
        ASSERT_TRUE(FileExists(folder + "ffmpeg2pass-0.log"));
        // A file that was merely created would pass the check for existence, so its size shows
        // that statistics were written into it.
        EXPECT_GT(ReadFileBytes(folder + "ffmpeg2pass-0.log").size(), 100u);

        video.SetPass(2);
        // The second pass writes over the out.mp4 of the first, as the converter has no
        // OnOutputTaken handler.
        Complete(*converter);
        EXPECT_TRUE(events_.errors.empty()) << events_.errors[0];
        EXPECT_FALSE(converter->Failed());
        EXPECT_EQ(ReadTestMedia(folder + "out.mp4").Find(AVMEDIA_TYPE_VIDEO)->packets, 25);
    }
}

// A failed transcode completes, as it always did, and says that it failed.
TEST_F(TwoPasses, SecondPassWithoutStatisticsFailsAndStillCompletes) {
    // The test's own folder holds no statistics file, so the second pass has nothing to read.
    const TCurrentFolder current(folder_);
    auto converter = MakeConverter(source_, folder_ + "out.avi");
    converter->ConvertOptions()->VideoOptions()->SetPass(2);
    std::thread::id errorThread;
    // Replaces the handler from MakeConverter in order to note the thread as well; the message
    // still goes into events_.
    converter->OnError = [&](TObject*, const String& message, const String&, bool& handled) {
        errorThread = std::this_thread::get_id();
        events_.errors.push_back(message);
        handled = true;
    };
    Complete(*converter);
    ASSERT_EQ(events_.errors.size(), 1u);
    EXPECT_TRUE(events_.errors[0].starts_with(u"Cannot open file")) << events_.errors[0];
    // The error must be raised on the thread that pumps, here the test's own, wherever in the run
    // it came up.
    EXPECT_EQ(errorThread, std::this_thread::get_id());
    EXPECT_TRUE(converter->Failed());
    EXPECT_EQ(converter->ErrorMessage(), events_.errors[0]);
    ASSERT_FALSE(events_.logs.empty());
    EXPECT_EQ(events_.logs.back(), "Conversion failed: " + events_.errors[0]);

    // The next run starts without the failure.
    converter->ConvertOptions()->VideoOptions()->SetPass(0);
    Complete(*converter);
    EXPECT_FALSE(converter->Failed());
    EXPECT_EQ(converter->ErrorMessage(), "");
}

TEST_F(Conversion, FailedWriteEndsTheRunAsFailed) {
    const String source = folder_ + "source.nut";
    WriteTestMedia(source, {VideoTrack(96, 64, "mpeg4", 25)}, 20);
    auto converter = MakeConverter(source, folder_ + "out.nut");
    {
        // Caps the files this process writes at 4096 bytes, which makes a write fail part-way. The
        // inner scope lifts the cap before the checks run.
        const TScopedResourceLimit limit(RLIMIT_FSIZE, 4096);
        Complete(*converter);
    }
    // Whichever write finds the file full fails the run.
    EXPECT_EQ(events_.errors.size(), 1u);
    EXPECT_TRUE(converter->Failed());
}

// The run's time counts from its transcode on, on the program's clock, and
// leaves out a pause from the moment it is asked until the run goes on. The
// input's size is known before the first report.
TEST_F(Conversion, ElapsedTimeCountsTheRunAndNotItsPauses) {
    const String source = folder_ + "source.nut";
    WriteTestMedia(source, {VideoTrack(96, 64, "mpeg4", 25)}, 20);
    // The clock stands still unless the test moves it, so the seconds seen below come from Advance
    // and not from the speed of the machine. It starts above zero, so a time not counted from the
    // run's start would show.
    TManualClock clock(5000);
    auto converter = MakeConverter(source, folder_ + "out.nut");
    int pictures = 0;
    int64_t first = -1, running = -1, paused = -1, resumed = -1, inputSize = -1;
    converter->OnVideoBuffer = [&](TObject*, TAVBitmap*, double, bool&) {
        if (++pictures == 1) {
            // Asked on the first picture, before the clock has moved, so the time is 0. The
            // input's size must already be known here.
            first = converter->ElapsedSeconds();
            inputSize = converter->InputSize();
            clock.Advance(10'000);
            running = converter->ElapsedSeconds();
            converter->PauseConversion();
            // An hour passes between the pause and the resume, all within this handler. The worker
            // is waiting for it and has had no chance to act on the pause, so the time must stop
            // at the request itself.
            clock.Advance(3'600'000);
            paused = converter->ElapsedSeconds();
            converter->ResumeConversion();
        } else if (pictures == 2) {
            resumed = converter->ElapsedSeconds();
        }
    };
    Complete(*converter);
    EXPECT_EQ(first, 0) << "nothing reported yet";
    EXPECT_EQ(inputSize, int64_t(ReadFileBytes(source).size()));
    EXPECT_EQ(running, 10);
    EXPECT_EQ(paused, 10);
    // The ten seconds from before the pause must be kept, and the 3600 of the pause must not be
    // added.
    EXPECT_GE(resumed, 10);
    EXPECT_LT(resumed, 3600) << "the pause counted";
    EXPECT_EQ(converter->ElapsedSeconds(), 0) << "no run under way";
}

// The time left is estimated at the pace the run has kept, from the
// milliseconds it took: none while its first second tells too little, then
// what is left, though no whole second of the run may have passed.
TEST_F(Conversion, RemainingTimeIsUnknownUntilTheRunHasAPaceThenItsEstimate) {
    const String source = folder_ + "source.nut";
    WriteTestMedia(source, {VideoTrack(96, 64, "mpeg4", 25)}, 40);
    TManualClock clock(5000);
    auto converter = MakeConverter(source, folder_ + "out.nut");
    struct TSeen {
        uint64_t elapsedMs;
        int percent;
        int64_t remaining;
    };
    std::vector<TSeen> seen;
    converter->OnVideoBuffer = [&](TObject*, TAVBitmap*, double, bool&) {
        // Converted as fast as it plays: a picture in 40 ms.
        clock.Advance(40);
        // The time is worked out from the number of pictures: the first finds an empty list and
        // gets 40 ms, the 25th gets 1000. Nothing else moves the clock, so this is also the run's
        // elapsed time.
        seen.push_back({40 * (seen.size() + 1), converter->ProgressPercent(), converter->RemainingSeconds()});
    };
    Complete(*converter);
    ASSERT_EQ(seen.size(), 100u);
    int unknown = 0, estimated = 0;
    for (const TSeen& at : seen) {
        SCOPED_TRACE(std::to_string(at.elapsedMs) + " ms in, " + std::to_string(at.percent) + " %");
        // With nothing done yet, or with everything done, there is no estimate to compare.
        if (at.percent <= 0 || at.percent >= 100) continue;
        if (at.elapsedMs < 1000) {
            // Up to 960 ms, which is the 24th picture, the pace is not trusted yet, whatever the
            // percentage says.
            EXPECT_EQ(at.remaining, kUnknownRemainingSeconds);
            ++unknown;
        } else {
            EXPECT_GE(at.remaining, 1) << "not done yet";
            // The clock runs as fast as the four seconds play: at 2000 ms about 2 seconds are
            // left. The tolerance takes up the rounding and the pictures held inside the codecs.
            EXPECT_NEAR(double(at.remaining), 4 - at.elapsedMs / 1000.0, 1.5);
            ++estimated;
        }
    }
    // Show that the loop compared enough pictures of both kinds; if the percentage stayed at 0,
    // each turn would be skipped and the test would pass empty.
    EXPECT_GT(unknown, 10);
    EXPECT_GT(estimated, 50);
}

// An input lasts from its earliest stream's start to its latest stream's end,
// whatever its container: its probe and its run say so, and a stream that
// starts late neither lengthens it nor leaves it "cut short". (WMV's reader
// gives every stream the file's play time, counted from its time zero.)
TEST_F(Conversion, AnInputLastsTheSpanOfItsStreamsWhenOneStartsLate) {
    // Each stream is two seconds long. With pictures from 1.5 to 3.5 and sound from 0 to 2 the
    // input lasts 3.5 seconds; with both from 1.5 to 3.5 it lasts 2.
    const struct {
        const char* file;
        const char* videoCodec;
        const char* audioCodec;
        double videoStart;
        double audioStart;
    } cases[] = {
        {"late pictures.wmv", "wmv2", "wmav2", 1.5, 0},
        {"late sound.wmv", "wmv2", "wmav2", 0, 1.5},
        {"both late.wmv", "wmv2", "wmav2", 1.5, 1.5},
        {"late pictures.mkv", "mpeg4", "mp2", 1.5, 0},
        {"late pictures.mp4", "mpeg4", "aac", 1.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const String source = folder_ + c.file;
        TTestTrack video = VideoTrack(96, 64, c.videoCodec, 25), audio = AudioTrack(2, c.audioCodec, 44100);
        video.start = c.videoStart;
        audio.start = c.audioStart;
        WriteTestMedia(source, {video, audio}, 20);
        const TTestMediaInfo info = ReadTestMedia(source);
        // Starting beyond any real time on either side lets the first stream set both ends. The
        // expected span thus comes from the file as written, including what its encoders added.
        double start = 1e9, end = -1e9;
        for (const TTestStreamInfo& stream : info.streams) {
            start = std::min(start, stream.start);
            end = std::max(end, stream.end);
        }
        TAVProbe probe;
        probe.SetFileName(source);
        probe.SetActive(true);
        // Probe and conversion are compared with the same span, so the two ways of finding the
        // duration must agree with each other as well.
        EXPECT_NEAR(probe.Duration(), end - start, 0.05) << "probed";

        events_.Clear();
        auto converter = MakeConverter(source, folder_ + "out.nut");
        Complete(*converter);
        EXPECT_FALSE(converter->Failed()) << converter->ErrorMessage();
        EXPECT_NEAR(converter->Duration(), end - start, 0.05) << "converted";
    }
}

TEST_F(Conversion, VideoBufferShowsEveryPictureAsBGRA) {
    const String source = folder_ + "source.nut";
    WriteTestMedia(source, {VideoTrack(64, 48, "mpeg4", 25)}, 10);
    auto converter = MakeConverter(source, folder_ + "out.mp4");
    std::vector<double> times;
    // Collected over the whole run, so one picture on the wrong thread or off its colour is enough
    // to fail the test.
    bool mainThread = true, grey = true;
    converter->OnVideoBuffer = [&](TObject*, TAVBitmap* bitmap, double time, bool& modified) {
        mainThread &= IsMainThread();
        EXPECT_EQ(bitmap->Width(), 64);
        EXPECT_EQ(bitmap->Height(), 48);
        // Studio-range grey Y becomes full-range grey (Y - 16) * 255 / 219.
        const double expected = (TestPictureLuma(static_cast<int>(times.size())) - 16) * 255.0 / 219;
        // The rows follow each other without padding, four bytes to a pixel: row 20, column 30 of
        // a 64 wide picture begins at byte (1280 + 30) * 4 = 5240.
        const uint8_t* pixel = bitmap->Bits() + (20 * 64 + 30) * 4;
        // Grey has the same value in blue, green and red. A luma of 126 gives about 128 there, and
        // 4 either way allows for the loss in coding.
        for (int c = 0; c < 3; ++c) grey &= std::abs(pixel[c] - expected) <= 4;
        // The fourth byte is the alpha, and the pictures are opaque.
        EXPECT_EQ(pixel[3], 255);
        times.push_back(time);
        // The flag comes in as false, so a handler that only looks leaves the picture unchanged
        // without doing anything.
        EXPECT_FALSE(modified);
    };
    Complete(*converter);
    EXPECT_TRUE(mainThread);
    EXPECT_TRUE(grey);
    ASSERT_EQ(times.size(), 25u);
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 0.04 * static_cast<double>(i), 1e-9);
}

TEST_F(Conversion, WhatVideoBufferPaintsAppearsInTheOutputWhenItSaysSo) {
    const String source = folder_ + "source.nut";
    WriteTestMedia(source, {VideoTrack(64, 48, "mpeg4", 25)}, 5);
    for (const bool say : {true, false}) {
        SCOPED_TRACE(say);
        const String output = folder_ + (say ? "painted.mp4" : "unchanged.mp4");
        auto converter = MakeConverter(source, output);
        converter->OnVideoBuffer = [&](TObject*, TAVBitmap* bitmap, double, bool& modified) {
            // Whitens a square of 16 by 16 pixels in the top left corner; 16 * 4 bytes are one row
            // of it.
            for (int y = 0; y < 16; ++y) std::memset(bitmap->Bits() + y * bitmap->Width() * 4, 255, 16 * 4);
            // The bitmap is painted in both rounds, so the flag alone makes the difference.
            modified = say;
        };
        Complete(*converter);
        const double corner = TestPictureLuma(output, 2, 0, 0, 16, 16);
        // A block away from the corner must keep the source's brightness in both rounds.
        EXPECT_NEAR(TestPictureLuma(output, 2, 32, 24, 16, 16), TestPictureLuma(2), 2);
        // White at full range is 255, which is 16 + 219 = 235 in studio range. Without the flag
        // the paint is dropped and the corner still shows the source picture.
        if (say)
            EXPECT_NEAR(corner, 235, 3);
        else
            EXPECT_NEAR(corner, TestPictureLuma(2), 2);
    }
}

TEST_F(Conversion, DeinterlacingFailureIsShownOncePerRun) {
    const String source = folder_ + "odd.nut";
    // Neither 66 nor 50 is a multiple of four, unlike the 64 by 48 of the next test, where
    // deinterlacing works.
    WriteTestMedia(source, {VideoTrack(66, 50, "mpeg4", 25)}, 10);
    auto converter = MakeConverter(source, folder_ + "out.mp4");
    converter->ConvertOptions()->VideoOptions()->SetDeinterlace(true);
    for (int run = 1; run <= 2; ++run) {
        Complete(*converter);
        // After run n the list holds n messages: one for a run and not one for each of its 25
        // pictures, and the second run tells of it again.
        EXPECT_EQ(boxes_, std::vector<String>(static_cast<size_t>(run), "Deinterlacing failed"));
        EXPECT_FALSE(converter->Failed());
    }
    // Pictures that could not be deinterlaced are still encoded, so none is missing.
    EXPECT_EQ(ReadTestMedia(folder_ + "out.mp4").Find(AVMEDIA_TYPE_VIDEO)->packets, 25);
}

TEST_F(Conversion, DeinterlacedPicturesAreEncoded) {
    const String source = folder_ + "even.nut";
    WriteTestMedia(source, {VideoTrack(64, 48, "mpeg4", 25)}, 10);
    const String output = folder_ + "out.mp4";
    auto converter = MakeConverter(source, output);
    converter->ConvertOptions()->VideoOptions()->SetDeinterlace(true);
    Complete(*converter);
    // No message means that the deinterlacing went through, and the luma below shows that the
    // picture kept its brightness.
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(ReadTestMedia(output).Find(AVMEDIA_TYPE_VIDEO)->packets, 25);
    EXPECT_NEAR(TestPictureLuma(output, 3, 8, 8, 16, 16), TestPictureLuma(3), 2);
}

} // namespace

namespace {

String Noise(const String& target, size_t size) {
    // The fixed seed gives the same bytes on each run of the test, so what the demuxer makes of
    // them does not change from one run to the next.
    std::mt19937 random(20240611);
    std::vector<char> bytes(size);
    for (char& byte : bytes) byte = static_cast<char>(random());
    std::ofstream(target.ToUtf8(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    return target;
}

// Damaged in the middle: a stretch of Source overwritten with noise.
String Damaged(const String& source, const String& target) {
    std::vector<uint8_t> bytes = ReadFileBytes(source);
    std::mt19937 random(7);
    // Overwrites from two fifths to three fifths: of 1000 bytes those from 400 to 599. The
    // beginning, the end and the size stay as they were, so the file still opens.
    for (size_t i = bytes.size() * 2 / 5; i < bytes.size() * 3 / 5; ++i) bytes[i] = static_cast<uint8_t>(random());
    std::ofstream(target.ToUtf8(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
    return target;
}

struct TCorruptCase {
    const char* name;
    // Writes the input into the folder and returns its path. It is a plain function pointer, so
    // the lambdas in the table cannot capture anything.
    String (*make)(const String& folder);
    bool opens; // the damage shows only while converting: the run completes, failed
    const char* fault; // the message after "Input file <name> "
};

TEST_F(Conversion, CorruptInputsFailWithTheKindOfDamageNamed) {
    // By default an MP4 gets its index at the end, so half a file cannot be opened at all.
    // Matroska puts its stream headers first, so half a file opens and the damage shows while
    // converting.
    const TCorruptCase cases[] = {
        {"mp4 cut in half",
         [](const String& folder) {
             WriteTestMedia(folder + "whole.mp4", {VideoTrack(96, 64, "mpeg4", 25), AudioTrack(1, "aac", 8000)}, 20);
             return Truncated(folder + "whole.mp4", 0.5, folder + "half.mp4");
         },
         false, "is cut short or damaged"},
        {"matroska cut in half",
         [](const String& folder) {
             WriteTestMedia(folder + "whole.mkv", {VideoTrack(96, 64, "mpeg4", 25), AudioTrack(1)}, 20);
             return Truncated(folder + "whole.mkv", 0.5, folder + "half.mkv");
         },
         true, "is cut short or damaged"},
        {"noise named avi", [](const String& folder) { return Noise(folder + "noise.avi", 200000); }, false,
         "is not a media file"},
        {"noise named mp4", [](const String& folder) { return Noise(folder + "noise.mp4", 200000); }, false,
         "is not a media file"},
    };
    for (const TCorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        events_.Clear();
        const String input = c.make(folder_);
        const String output = folder_ + "out.mp4";
        auto converter = MakeConverter(input, output);
        converter->StartConversion(nullptr);
        // The two kinds end differently: an input that opens runs to its completion, failed. For
        // one that does not, the test waits for the error and the idle state and counts on no
        // completion.
        if (c.opens) {
            ASSERT_TRUE(PumpUntil([&] { return events_.completions > 0; }));
            EXPECT_GT(converter->OutputSize(), 0); // what there was, written and removed
            EXPECT_TRUE(ExistingOutputFiles(output).empty());
        } else {
            ASSERT_TRUE(PumpUntil([&] { return !events_.errors.empty() && converter->State() == cvIdle; }));
            EXPECT_EQ(events_.errors[0], converter->ErrorMessage());
        }
        EXPECT_TRUE(converter->Failed());
        // The converter's words; FFmpeg's come before them in the log.
        EXPECT_EQ(converter->ErrorMessage(), "Input file " + input + " " + c.fault);
        // At least one line from FFmpeg and the closing one from the converter, which must come
        // last.
        ASSERT_GE(events_.logs.size(), 2u);
        EXPECT_EQ(events_.logs.back(), "Conversion failed: " + converter->ErrorMessage());
    }
}

// A run that fails part-way removes what it wrote; a file of the output's
// name stays as it was, since the run writes under a name of its own until it ends.
TEST_F(Conversion, AFailedRunLeavesNothingAndAnEarlierFileAsItWas) {
    WriteTestMedia(folder_ + "whole.mkv", {VideoTrack(96, 64, "mpeg4", 25), AudioTrack(1)}, 40);
    const String input = Truncated(folder_ + "whole.mkv", 0.5, folder_ + "half.mkv");
    const struct {
        const char* output;
        const char* earlier; // null: none
    } cases[] = {{"out.mp4", nullptr}, {"out.mp4", "an earlier file"}, {"out-%05d.png", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.output) + (c.earlier ? " over an earlier file" : ""));
        events_.Clear();
        const String output = folder_ + c.output;
        if (c.earlier) std::ofstream(output.ToUtf8(), std::ios::binary) << c.earlier;
        bool writing = false;
        auto converter = MakeConverter(input, output);
        // Raised while the worker waits, so the run is surely still writing
        // (a progress report may come after the run already failed).
        converter->OnVideoBuffer = [&](TObject*, TAVBitmap*, double, bool&) {
            writing = true;
            // An image sequence writes its numbered files directly, so there is no single partial
            // file to look for.
            if (FramePatternOf(output)) return;
            EXPECT_TRUE(FileExists(PartialOutputName(output)));
            // The earlier file must be untouched while the run writes beside it. Its length is
            // enough here; the bytes are compared after the run.
            if (c.earlier) { EXPECT_EQ(ReadFileBytes(output).size(), std::strlen(c.earlier)); }
        };
        Complete(*converter);
        ASSERT_TRUE(converter->Failed());
        // The checks inside the handler count for something only if the handler was called.
        EXPECT_TRUE(writing);
        if (c.earlier) {
            const std::vector<uint8_t> bytes = ReadFileBytes(output);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.earlier);
            // The list would also show a partial file left behind, so the earlier file has to be
            // the single entry.
            EXPECT_EQ(ExistingOutputFiles(output), std::vector<String>{output});
            DeleteFile(output);
        } else {
            EXPECT_TRUE(ExistingOutputFiles(output).empty());
        }
    }
}

// A run that does not fail gives the file its name and leaves no partial one.
TEST_F(LongerConversion, TheFinishedFileTakesItsNameAndTellsItsStamp) {
    const String output = folder_ + "out.mp4";
    auto converter = MakeConverter(source_, output);
    Complete(*converter);
    EXPECT_FALSE(converter->Failed());
    EXPECT_EQ(ReadTestMedia(output).Find(AVMEDIA_TYPE_VIDEO)->packets, 100);
    // The single entry is the named file: its partial counterpart must be gone.
    EXPECT_EQ(ExistingOutputFiles(output), std::vector<String>{output});
    ASSERT_TRUE(converter->WrittenOutput());
    EXPECT_EQ(converter->WrittenOutput()->name, output);
    EXPECT_EQ(converter->WrittenOutput()->stamp, OutputStampOf(output));
}

// An image sequence is one file per picture, in a folder made for it.
TEST_F(LongerConversion, AnImageSequenceGoesIntoAFolderMadeForIt) {
    // The folder "new" does not exist beforehand, and nothing in the test creates it.
    const String output = folder_ + "new/clip-%05d.png";
    auto converter = MakeConverter(source_, output);
    Complete(*converter);
    EXPECT_FALSE(converter->Failed()) << converter->ErrorMessage();
    const TFramePattern pattern = FramePatternOf(output).value();
    EXPECT_EQ(ExistingOutputFiles(output).size(), 100u);
    // Numbers begin at 1, so 100 pictures run from clip-00001.png to clip-00100.png.
    EXPECT_TRUE(FileExists(FrameFileName(pattern, 1)));
    EXPECT_TRUE(FileExists(FrameFileName(pattern, 100)));
}

// A file that holds the output's name, there before the run opens it or come
// while it writes, is replaced only when OnOutputTaken says so, or left for
// the name the handler gives; otherwise it stays and the run fails. Without
// a handler, the caller's name is written over a file there from before.
TEST_F(LongerConversion, AFileHoldingTheOutputsNameIsReplacedOnlyWhenTheHandlerSaysSo) {
    enum class TAnswer { NoHandler, Keep, Replace, Move };
    // A file there from before is asked about at the opening and, if it still holds the name,
    // again at the commit. A move is asked once, as the new name is free; a file that comes
    // meanwhile is asked about once, at the commit.
    const struct {
        const char* name;
        const char* output;
        const char* userFile; // holds the output's name
        const char* moved;    // the name a Move answer gives
        bool before;          // else it comes while the run writes
        TAnswer answer;
        int asks; // at the opening, at the commit
    } cases[] = {
        {"before, no handler: the caller chose the name", "out.mp4", "out.mp4", "", true, TAnswer::NoHandler, 0},
        {"before, kept", "out.mp4", "out.mp4", "", true, TAnswer::Keep, 2},
        {"before, replaced", "out.mp4", "out.mp4", "", true, TAnswer::Replace, 2},
        {"before, moved", "out.mp4", "out.mp4", "out_1.mp4", true, TAnswer::Move, 1},
        {"before, a picture of the sequence, moved", "seq-%03d.png", "seq-007.png", "seq-%03d_1.png", true,
         TAnswer::Move, 1},
        {"meanwhile, no handler", "out.mp4", "out.mp4", "", false, TAnswer::NoHandler, 0},
        {"meanwhile, replaced", "out.mp4", "out.mp4", "", false, TAnswer::Replace, 1},
        {"meanwhile, moved", "out.mp4", "out.mp4", "out_1.mp4", false, TAnswer::Move, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events_.Clear();
        const String output = folder_ + c.output, userFile = folder_ + c.userFile, moved = folder_ + c.moved;
        const auto writeUserFile = [&] { std::ofstream(userFile.ToUtf8(), std::ios::binary) << "the user's"; };
        if (c.before) writeUserFile();
        auto converter = MakeConverter(source_, output);
        std::vector<String> asked;
        if (c.answer != TAnswer::NoHandler)
            converter->OnOutputTaken = [&](TObject*, int index, String& name, bool& replace) {
                EXPECT_TRUE(IsMainThread());
                EXPECT_EQ(index, 0);
                // The name comes in as the one that is taken, and a handler that changes it moves
                // the output. With neither the name nor replace changed, the answer is to keep the
                // file.
                asked.push_back(name);
                if (c.answer == TAnswer::Replace) replace = true;
                if (c.answer == TAnswer::Move) name = moved;
            };
        if (!c.before)
            converter->OnVideoBuffer = [&](TObject*, TAVBitmap*, double time, bool&) {
                // Written once, well after the output was opened, so the name was free at the
                // opening and is taken at the commit.
                if (time > 1.0 && !FileExists(userFile)) writeUserFile();
            };
        Complete(*converter);

        // Checks the number of questions and that each one was about the name the caller gave.
        EXPECT_EQ(asked, std::vector<String>(c.asks, output));
        // Without a handler a file from before is replaced, since the caller chose the name, but
        // one that came meanwhile is kept and the run fails.
        const bool replaced = c.answer == TAnswer::Replace || (c.answer == TAnswer::NoHandler && c.before);
        const bool converted = replaced || c.answer == TAnswer::Move;
        ASSERT_EQ(converter->Failed(), !converted) << converter->ErrorMessage();
        if (!converted) {
            // The message names both the partial file and the name it could not take.
            EXPECT_EQ(converter->ErrorMessage(),
                      Format("Could not rename %s to %s: File exists", {PartialOutputName(output), output}));
        }
        if (replaced) {
            EXPECT_EQ(ReadTestMedia(output).Find(AVMEDIA_TYPE_VIDEO)->packets, 100);
        } else {
            // Where the file was not replaced it must still hold the user's bytes, also when the
            // output moved to another name.
            const std::vector<uint8_t> bytes = ReadFileBytes(userFile);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "the user's");
        }
        const String written = c.answer == TAnswer::Move ? moved : output;
        if (converted) {
            ASSERT_TRUE(converter->WrittenOutput());
            EXPECT_EQ(converter->WrittenOutput()->name, written);
            EXPECT_EQ(converter->WrittenOutput()->stamp, OutputStampOf(written));
            EXPECT_EQ(converter->WrittenOutput()->stamp.size, OutputFilesSize(written));
        } else {
            // A run that could not give its file the name reports no written output.
            EXPECT_FALSE(converter->WrittenOutput());
        }
        EXPECT_FALSE(FileExists(PartialOutputName(output)));
        // Clears the folder for the next case but keeps the source, which SetUp wrote once for all
        // of them.
        for (const auto& entry : std::filesystem::directory_iterator(folder_.ToUtf8()))
            if (entry.path().filename() != "source.mkv") std::filesystem::remove(entry);
    }
}

// Noise in the middle of a file is reported and skipped: the demuxer finds
// its way again and the run converts what it can.
TEST_F(Conversion, DamagedMiddleIsLoggedAndSkipped) {
    WriteTestMedia(folder_ + "whole.mkv", {VideoTrack(96, 64, "mpeg4", 25), AudioTrack(1)}, 20);
    auto converter = MakeConverter(Damaged(folder_ + "whole.mkv", folder_ + "damaged.mkv"), folder_ + "out.mp4");
    Complete(*converter);
    EXPECT_FALSE(events_.logs.empty());
    // More than 25 of the 50 pictures must come through, so the run went on past the damage and
    // did not end at it.
    EXPECT_GT(ReadTestMedia(folder_ + "out.mp4").Find(AVMEDIA_TYPE_VIDEO)->packets, 25);
}

} // namespace

namespace {

struct TAwkwardInput {
    const char* name;
    std::vector<TTestTrack> tracks;
    const char* container;
    int width = 0; // of the output; 0: no video
    int height = 0;
};

std::ostream& operator<<(std::ostream& os, const TAwkwardInput& input) { return os << input.name; }

// The pictures begin half a second after the sound.
TTestTrack LateVideo() {
    TTestTrack video = VideoTrack(96, 64, "mpeg4", 25);
    video.start = 0.5;
    return video;
}

// Five of the 50 pictures are left out: 5, 16, 27, 38 and 49. Picture 7 gets both delays and lands
// at 280 + 35 = 315 ms, still before picture 8 at 320, so the times keep rising.
TTestTrack VariableRateVideo() {
    TTestTrack video = VideoTrack(96, 64, "mpeg4", 25);
    // Pictures 40 ms apart, some later by up to 35 ms, some missing.
    for (int i = 0; i < 50; ++i)
        if (i % 11 != 5) video.pictureTimes.push_back(i * 40 + (i % 3 == 1 ? 15 : 0) + (i % 5 == 2 ? 20 : 0));
    return video;
}

class AwkwardInputs : public Conversion, public testing::WithParamInterface<TAwkwardInput> {};

TEST_P(AwkwardInputs, ConvertToMP4WithTheirDuration) {
    const TAwkwardInput& input = GetParam();
    const String source = folder_ + "source." + input.container;
    WriteTestMedia(source, input.tracks, 20);
    const String output = folder_ + "out.mp4";
    auto converter = MakeConverter(source, output);
    converter->ConvertOptions()->VideoOptions()->SetVideoCodecName("libx264");
    converter->ConvertOptions()->AudioOptions()->SetAudioCodecName("aac");
    Complete(*converter);
    EXPECT_TRUE(events_.errors.empty()) << events_.errors[0];
    EXPECT_FALSE(converter->Failed()) << converter->ErrorMessage();

    const TTestMediaInfo in = ReadTestMedia(source), out = ReadTestMedia(output);
    // Compared with the source as it reads back, so a late start or missing pictures count in both
    // durations alike.
    EXPECT_NEAR(out.duration, in.duration, 0.1);
    const TTestStreamInfo* video = out.Find(AVMEDIA_TYPE_VIDEO);
    // A width of 0 in the table stands for an output without video; the check works both ways, so
    // a missing or an unexpected stream fails.
    ASSERT_EQ(video != nullptr, input.width != 0);
    if (video) {
        EXPECT_EQ(video->codec, "h264");
        EXPECT_EQ(video->width, input.width);
        EXPECT_EQ(video->height, input.height);
    }
    EXPECT_EQ(out.Find(AVMEDIA_TYPE_AUDIO) != nullptr, in.Find(AVMEDIA_TYPE_AUDIO) != nullptr);
}

// A size of 641 by 359 comes out as 640 by 358, since 4:2:0 pictures need even sides. AudioOnly
// leaves width and height at 0, which tells the test to expect no video.
INSTANTIATE_TEST_SUITE_P(
    Conversion, AwkwardInputs,
    testing::Values(
        TAwkwardInput{"OddSize", {VideoTrack(641, 359, "ffv1", 25), AudioTrack(2)}, "nut", 640, 358},
        TAwkwardInput{"Portrait", {VideoTrack(72, 128, "mpeg4", 25), AudioTrack(2)}, "nut", 72, 128},
        TAwkwardInput{"FivePointOne", {VideoTrack(96, 64, "mpeg4", 25), AudioTrack(6, "pcm_s16le", 48000)}, "nut", 96, 64},
        TAwkwardInput{"EightKilohertzMono", {VideoTrack(96, 64, "mpeg4", 25), AudioTrack(1, "pcm_s16le", 8000)}, "nut", 96, 64},
        TAwkwardInput{"SixtyPerSecond", {VideoTrack(96, 64, "mpeg4", 60), AudioTrack(2)}, "nut", 96, 64},
        TAwkwardInput{"TwoAudioTracks", {VideoTrack(96, 64, "mpeg4", 25), AudioTrack(2), AudioTrack(1, "pcm_s16le", 22050)}, "mkv", 96, 64},
        TAwkwardInput{"NoAudio", {VideoTrack(96, 64, "mpeg4", 25)}, "nut", 96, 64},
        TAwkwardInput{"AudioOnly", {AudioTrack(2, "pcm_s16le", 44100)}, "wav"},
        TAwkwardInput{"VideoStartsLater", {LateVideo(), AudioTrack(2)}, "mkv", 96, 64},
        TAwkwardInput{"VariableFrameRate", {VariableRateVideo(), AudioTrack(2)}, "mkv", 96, 64}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct TCompleteAudio {
    const char* container;
    const char* codec;
};

std::ostream& operator<<(std::ostream& os, const TCompleteAudio& audio) { return os << audio.container; }

class CompleteAudioFiles : public Conversion, public testing::WithParamInterface<TCompleteAudio> {};

// A whole file is never taken for a cut one, however many pictures or
// samples its decoder holds back until the end (frame-threaded FLAC holds
// several frames), and whatever its length.
TEST_P(CompleteAudioFiles, ConvertWithoutBeingReportedCutShort) {
    // Lengths of 0.3, 2.5, 6.0 and 6.1 seconds. Each round writes over the source and the output
    // of the one before.
    for (const int tenths : {3, 25, 60, 61}) {
        SCOPED_TRACE(tenths);
        events_.Clear();
        const String source = folder_ + "source." + GetParam().container;
        WriteTestMedia(source, {AudioTrack(2, GetParam().codec, 44100)}, tenths);
        const String output = folder_ + "out.m4a";
        auto converter = MakeConverter(source, output);
        converter->ConvertOptions()->AudioOptions()->SetAudioCodecName("aac");
        Complete(*converter);
        EXPECT_TRUE(events_.errors.empty()) << events_.errors[0];
        EXPECT_FALSE(converter->Failed()) << converter->ErrorMessage();
        // The source is measured by decoding too, because an encoder such as MP3's may add padding
        // to the length that was asked for.
        EXPECT_NEAR(ReadTestMedia(output).Find(AVMEDIA_TYPE_AUDIO)->decoded,
                    ReadTestMedia(source).Find(AVMEDIA_TYPE_AUDIO)->decoded, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Conversion, CompleteAudioFiles,
                         testing::Values(TCompleteAudio{"flac", "flac"}, TCompleteAudio{"wav", "pcm_s16le"},
                                         TCompleteAudio{"mp3", "libmp3lame"}),
                         [](const auto& info) { return std::string(info.param.container); });

} // namespace

namespace {

struct TSetUpFailure {
    const char* what;
    // Puts the options into the state that makes the set-up fail; a plain function pointer, so its
    // lambda captures nothing.
    void (*set)(TAVConvertOptions&);
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const TSetUpFailure& failure) { return os << failure.what; }

class SetUpFailures : public Conversion, public testing::WithParamInterface<TSetUpFailure> {};

// Failures of the transcode's set-up are reported on the main thread and the
// run completes, failed.
TEST_P(SetUpFailures, AreReportedAndTheRunCompletesFailed) {
    const String source = folder_ + "source.nut";
    WriteTestMedia(source, {VideoTrack(64, 48), AudioTrack(1)});
    auto converter = MakeConverter(source, folder_ + "out.nut");
    GetParam().set(*converter->ConvertOptions());
    Complete(*converter);
    // The list is compared whole, so there must be one error, with this very text, and no others
    // after it.
    EXPECT_EQ(events_.errors, std::vector<String>{GetParam().message});
    EXPECT_TRUE(converter->Failed());
}

// Two maps with the sound disabled leave one output stream, so the counts differ. The h263 encoder
// takes a few fixed picture sizes, and the source's 64 by 48 is not among them.
INSTANTIATE_TEST_SUITE_P(
    Conversion, SetUpFailures,
    testing::Values(TSetUpFailure{"audio copy with a volume",
                                  [](TAVConvertOptions& o) {
                                      o.AudioOptions()->SetAudioStreamCopy(true);
                                      o.AudioOptions()->SetAudioVolume(255);
                                  },
                                  "-acodec copy and -vol are incompatible (frames are not decoded)"},
                    TSetUpFailure{"fewer streams than maps",
                                  [](TAVConvertOptions& o) {
                                      o.StreamMaps()->SetText("0:v\n0:a");
                                      o.AudioOptions()->SetAudioDisable(true);
                                  },
                                  "Number of stream maps must match number of output streams"},
                    TSetUpFailure{"encoder refusing its settings",
                                  [](TAVConvertOptions& o) { o.VideoOptions()->SetVideoCodecName("h263"); },
                                  "Error while opening codec for output stream - maybe incorrect parameters such as "
                                  "bit_rate, rate, width or height"}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in a test's name, so the spaces of
        // the description are replaced in a copy.
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

// An effect that cannot read its file names the effect, the file and why.
TEST_F(Conversion, AnEffectThatCannotReadItsFileNamesItAndTheFile) {
    const String source = folder_ + "source.nut";
    WriteTestMedia(source, {VideoTrack(64, 48)});
    const String notes = folder_ + "notes.srt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // conversion starts.
    std::ofstream(notes.ToUtf8()) << "a shopping list, not subtitles\n";
    auto converter = MakeConverter(source, folder_ + "out.nut");
    converter->ConvertOptions()->FilterOptions()->SetVideoFilters(u"subtitles=filename=" + notes);
    Complete(*converter);
    // The effect and the file come from the converter, and the ending is FFmpeg's own text for the
    // error.
    EXPECT_EQ(events_.errors, std::vector<String>{"Error opening filters: the subtitles effect cannot read " + notes +
                                                  ": Invalid data found when processing input"});
    EXPECT_TRUE(converter->Failed());
}

TEST_F(Conversion, FrameAspectRatioSetsTheSampleAspectRatio) {
    const String source = folder_ + "source.nut";
    WriteTestMedia(source, {VideoTrack(720, 576, "mpeg4", 25)}, 1);
    const String output = folder_ + "out.mp4";
    auto converter = MakeConverter(source, output);
    converter->ConvertOptions()->VideoOptions()->SetFrameAspectRatio(1.7777778f);
    Complete(*converter);
    const AVRational aspect = ReadTestMedia(output).Find(AVMEDIA_TYPE_VIDEO)->aspect;
    // 720 by 576 is a ratio of 1.25, and 16:9 divided by it is 64:45, the shape each pixel needs
    // for the picture to show as 16:9.
    EXPECT_EQ(aspect.num, 64);
    EXPECT_EQ(aspect.den, 45);
}

} // namespace

namespace {

// The nice value of each thread of this process, by thread id.
std::map<int, int> ThreadNiceValues() {
    std::map<int, int> values;
    // Linux keeps a folder here for each thread of the process, named by the thread's id.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // After the command's closing parenthesis: state, then fields 4 on; nice is field 19.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        // The count begins at 3 because the state is the first field read. When the loop ends,
        // field holds the 19th.
        for (int i = 3; i <= 19 && fields >> field; ++i) {}
        values[std::stoi(entry.path().filename().string())] = std::stoi(field);
    }
    return values;
}

} // namespace

// A conversion's worker and the codec threads it starts give way to the
// window's thread, which keeps its own priority.
TEST_F(Conversion, ItsThreadsAreScheduledBelowTheWindowsThread) {
    const String source = folder_ + "source.mkv", output = folder_ + "out.mp4";
    WriteTestMedia(source, {VideoTrack(96, 64, "mpeg4", 25)}, 10);
    // On Linux the nice value belongs to a thread, and a thread id given here selects that one
    // alone, so this is the main thread's own value.
    const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    auto converter = MakeConverter(source, output);
    // Asks for codec threads beside the worker, so that there is more than one thread to be
    // lowered.
    converter->ConvertOptions()->SetThreadCount(2);
    // Offered on this thread while the worker waits, its codecs open.
    std::map<int, int> seen;
    converter->OnVideoBuffer = [&](TObject*, TAVBitmap*, double, bool&) {
        // Taken once, at the first picture, when the threads exist; after the run they may have
        // gone.
        if (seen.empty()) seen = ThreadNiceValues();
    };
    Complete(*converter);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[gettid()], own);
    // A higher nice value means less claim on the processor, and 19 is the highest Linux allows,
    // so the sum is capped in case the test itself already runs with a raised value.
    const int lowered = std::min(own + kConversionNiceness, 19);
    const auto threadsLowered =
        std::count_if(seen.begin(), seen.end(), [&](const auto& thread) { return thread.second == lowered; });
    EXPECT_GE(threadsLowered, 2) << "the worker and its codecs' threads";
    // Read again after the run, so a change made to the main thread at any point and left in place
    // would show.
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), own);
}
