// Seeking the playing source through the graph, and looping the played range.

#include <algorithm>
#include <random>

#include "PreviewPlayback.h"
#include "preview/PushPinBitmap.h"

namespace {

// Records of a renderer from Index on.
std::vector<TRecordingRenderer::TRecord> RecordsFrom(TRecordingRenderer& renderer, size_t index) {
    auto records = renderer.Records();
    // Clamping the index gives an empty result, not an invalid iterator, when fewer records exist.
    records.erase(records.begin(), records.begin() + std::min(index, records.size()));
    return records;
}

TEST_F(PreviewPlaybackTest, MediaSeekingKeepsThePositionsItIsGiven) {
    Build(PreviewMediaPath(TPreviewMedia::AviWithSound), TAVShowMode::smYv12, [](TFFPushSource& s) { s.SetLoopCount(2); });
    IMediaSeeking* seeking = source_.get();
    REFERENCE_TIME duration = 0, stop = 0, current = -1;
    EXPECT_EQ(seeking->GetDuration(&duration), S_OK);
    // The duration covers both passes of the loop, not just the file once.
    EXPECT_EQ(duration, 2 * kAviWithSoundPassLength);
    EXPECT_EQ(seeking->GetCurrentPosition(&current), S_OK);
    EXPECT_EQ(current, 0);
    struct {
        const char* name;
        REFERENCE_TIME current;
        DWORD currentFlags;
        REFERENCE_TIME stop;
        DWORD stopFlags;
        HRESULT result;
        // The rows build on each other, so their order matters. The start goes to 20'000'000, then
        // 5'000'000 further to 25'000'000. The stop goes to 80'000'000, then back to 70'000'000.
        // An incremental stop counts from the start, not from the old stop: 25'000'000 +
        // 10'000'000 = 35'000'000. The two refused calls must leave both positions as the row
        // before left them.
        REFERENCE_TIME start, stopAfter;
    } const cases[] = {
        {"absolute start", 20'000'000, AM_SEEKING_AbsolutePositioning, 0, AM_SEEKING_NoPositioning, S_OK,
         20'000'000, 2 * kAviWithSoundPassLength},
        {"relative start", 5'000'000, AM_SEEKING_RelativePositioning, 0, AM_SEEKING_NoPositioning, S_OK,
         25'000'000, 2 * kAviWithSoundPassLength},
        {"absolute stop", 0, AM_SEEKING_NoPositioning, 80'000'000, AM_SEEKING_AbsolutePositioning, S_OK,
         25'000'000, 80'000'000},
        {"relative stop", 0, AM_SEEKING_NoPositioning, -10'000'000, AM_SEEKING_RelativePositioning, S_OK,
         25'000'000, 70'000'000},
        {"incremental stop", 0, AM_SEEKING_NoPositioning, 10'000'000, AM_SEEKING_IncrementalPositioning, S_OK,
         25'000'000, 35'000'000},
        {"incremental start", 1, AM_SEEKING_IncrementalPositioning, 0, AM_SEEKING_NoPositioning, E_INVALIDARG,
         25'000'000, 35'000'000},
        {"stop flag beyond positioning", 0, AM_SEEKING_NoPositioning, 0, 4, E_INVALIDARG, 25'000'000, 35'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetPositions takes pointers it may write through, so it gets copies and the table stays
        // constant.
        REFERENCE_TIME currentValue = c.current, stopValue = c.stop;
        EXPECT_EQ(seeking->SetPositions(&currentValue, c.currentFlags, &stopValue, c.stopFlags), c.result);
        EXPECT_EQ(source_->StartPosition(), c.start);
        ASSERT_EQ(seeking->GetStopPosition(&stop), S_OK);
        EXPECT_EQ(stop, c.stopAfter);
    }
}

TEST_F(PreviewPlaybackTest, TheSeekingTableAnswersInMediaTimeAndKeepsTheRate) {
    Build(PreviewMediaPath(TPreviewMedia::AviWithSound), TAVShowMode::smYv12, [](TFFPushSource& s) { s.SetLoopCount(2); });
    IMediaSeeking* seeking = source_.get();
    DWORD capabilities = 0;
    EXPECT_EQ(seeking->GetCapabilities(&capabilities), S_OK);
    // 0x37 is 0x01 + 0x02 + 0x04 for absolute, forward and backward seeking, plus 0x10 for the
    // stop position and 0x20 for the duration. The bit for the current position, 0x08, is not
    // among them.
    EXPECT_EQ(capabilities, 0x37u) << "seeks absolute, forwards and backwards; gives stop and duration";
    const struct {
        const char* name;
        DWORD asked;
        // S_OK needs every asked bit to be offered, which also holds for an empty request. One bit
        // that is not offered is enough for S_FALSE.
        HRESULT result;
    } capabilityCases[] = {
        {"every offered bit", 0x37, S_OK},
        {"nothing", 0, S_OK},
        {"the current position", AM_SEEKING_CanGetCurrentPos, S_FALSE},
        {"one offered and one not", AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanPlayBackwards, S_FALSE},
    };
    for (const auto& c : capabilityCases) {
        SCOPED_TRACE(c.name);
        DWORD asked = c.asked;
        EXPECT_EQ(seeking->CheckCapabilities(&asked), c.result);
        EXPECT_EQ(asked, c.asked) << "the request is left as it was";
    }
    const struct {
        const char* name;
        TGUID format;
        HRESULT supported, set;
    } formatCases[] = {
        {"media time", TIME_FORMAT_MEDIA_TIME, S_OK, S_OK},
        {"frames", TIME_FORMAT_FRAME, S_FALSE, E_INVALIDARG},
        {"no format", TIME_FORMAT_NONE, S_FALSE, E_INVALIDARG},
    };
    for (const auto& c : formatCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seeking->IsFormatSupported(&c.format), c.supported);
        EXPECT_EQ(seeking->IsUsingTimeFormat(&c.format), c.supported);
        EXPECT_EQ(seeking->SetTimeFormat(&c.format), c.set);
    }
    // The refused formats above must not have replaced the one in use. GUID_NULL beforehand proves
    // that each call writes its answer.
    TGUID format = GUID_NULL;
    EXPECT_EQ(seeking->GetTimeFormat(&format), S_OK);
    EXPECT_EQ(format, TIME_FORMAT_MEDIA_TIME);
    format = GUID_NULL;
    EXPECT_EQ(seeking->QueryPreferredFormat(&format), S_OK);
    EXPECT_EQ(format, TIME_FORMAT_MEDIA_TIME);
    // A null format stands for the one in use. On a refused conversion the output keeps the -1 it
    // was set to.
    const struct {
        const char* name;
        const TGUID *target, *source;
        HRESULT result;
        REFERENCE_TIME converted;
    } conversionCases[] = {
        {"the format in use both ways", nullptr, nullptr, S_OK, 123},
        {"media time to media time", &TIME_FORMAT_MEDIA_TIME, &TIME_FORMAT_MEDIA_TIME, S_OK, 123},
        {"media time to the format in use", nullptr, &TIME_FORMAT_MEDIA_TIME, S_OK, 123},
        {"to frames", &TIME_FORMAT_FRAME, &TIME_FORMAT_MEDIA_TIME, E_INVALIDARG, -1},
        {"from frames", nullptr, &TIME_FORMAT_FRAME, E_INVALIDARG, -1},
    };
    for (const auto& c : conversionCases) {
        SCOPED_TRACE(c.name);
        REFERENCE_TIME converted = -1;
        EXPECT_EQ(seeking->ConvertTimeFormat(&converted, c.target, 123, c.source), c.result);
        EXPECT_EQ(converted, c.converted);
    }
    REFERENCE_TIME earliest = -1, latest = -1;
    EXPECT_EQ(seeking->GetAvailable(&earliest, &latest), S_OK);
    EXPECT_EQ(earliest, 0);
    EXPECT_EQ(latest, 2 * kAviWithSoundPassLength);
    REFERENCE_TIME start = 30'000'000, stop = 70'000'000;
    ASSERT_EQ(seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning), S_OK);
    // Overwritten so that the values checked next can only come from GetPositions.
    start = stop = -1;
    EXPECT_EQ(seeking->GetPositions(&start, &stop), S_OK);
    EXPECT_EQ(start, 30'000'000);
    EXPECT_EQ(stop, 70'000'000);
    double rate = 0;
    EXPECT_EQ(seeking->GetRate(&rate), S_OK);
    EXPECT_EQ(rate, 1.0);
    EXPECT_EQ(seeking->SetRate(2.0), S_OK);
    EXPECT_EQ(seeking->GetRate(&rate), S_OK);
    EXPECT_EQ(rate, 2.0);
    REFERENCE_TIME preroll = 0;
    EXPECT_EQ(seeking->GetPreroll(&preroll), E_NOTIMPL);
}

TEST_F(PreviewPlaybackTest, APausedSeekShowsThePictureAtTheNewStart) {
    Build(PreviewMediaPath(TPreviewMedia::AviWithSound));
    graph_->Pause();
    ASSERT_TRUE(WaitUntilCued());
    // Counted before the seek, so that whatever is recorded from these indexes on came after it.
    const size_t pictures = video_->Records().size(), sound = audio_->Records().size();
    ASSERT_EQ(Seek(2.5), S_OK);
    ASSERT_TRUE(WaitUntilCued());
    // Both renderers must have a new record, since front() is called on each list below.
    ASSERT_TRUE(WaitUntil([&] { return video_->Records().size() > pictures && audio_->Records().size() > sound; }));
    const auto shown = RecordsFrom(*video_, pictures);
    // At 25 pictures a second, 2.5 s is 62.5 pictures in, so picture 62, shown from 2.48 s to 2.52
    // s, covers the new start.
    EXPECT_EQ(DeliveredPictureIndex(TAVShowMode::smYv12, shown.front().bytes), 62);
    EXPECT_TRUE(shown.front().discontinuity);
    // Sample times count from the segment's start, which is the seek's target in units of 100 ns.
    // That is why the sound covering the target starts at or before 0 and stops after it.
    REFERENCE_TIME segment = -1;
    EXPECT_EQ(video_->NewSegmentSeen(segment), S_OK);
    EXPECT_EQ(segment, 25'000'000);
    // The first sound kept covers the new start.
    const auto heard = RecordsFrom(*audio_, sound);
    EXPECT_LE(heard.front().start, 0);
    EXPECT_GT(heard.front().stop, 0);
}

TEST_F(PreviewPlaybackTest, ASeekWhileRunningGoesOnFromThePictureAtTheNewStart) {
    Build(PreviewMediaPath(TPreviewMedia::AviWithSound));
    graph_->Run();
    Advance(1000);
    const size_t pictures = video_->Records().size();
    ASSERT_EQ(Seek(2.5), S_OK);
    ASSERT_TRUE(PlayToCompletion());
    // A picture rendered while the seek was being asked for may come before the seek's first.
    auto shown = RecordsFrom(*video_, pictures);
    // Drops everything ahead of the first discontinuity, which marks the seek's first picture.
    // Without such a mark the list becomes empty and the size check fails.
    shown.erase(shown.begin(), std::find_if(shown.begin(), shown.end(), [](const auto& r) { return r.discontinuity; }));
    const std::vector<int> indexes = DeliveredIndexes(TAVShowMode::smYv12, shown);
    // The file has 125 pictures, 0 to 124; from 62 on there are 63 left, each delivered once and
    // in order.
    ASSERT_EQ(indexes.size(), 125u - 62);
    for (size_t i = 0; i < indexes.size(); ++i) EXPECT_EQ(indexes[i], int(62 + i));
}

TEST_F(PreviewPlaybackTest, ASeekWhileTheQueuesAreFullReturnsAtOnce) {
    Build(PreviewMediaPath(TPreviewMedia::AviWithSound));
    graph_->Pause();
    ASSERT_TRUE(WaitUntilCued());
    // The median of a few, so one stall of a loaded machine does not count.
    std::vector<std::chrono::steady_clock::duration> took;
    for (const double at : {3.0, 1.0, 2.0, 0.5, 1.5}) {
        // Waits for the queue to fill again before each seek, as the time is only of interest
        // while the source has samples waiting.
        ASSERT_TRUE(WaitUntil([&] { return source_->ActiveVideoPin()->SampleCount() >= 29; }));
        const auto before = std::chrono::steady_clock::now();
        ASSERT_EQ(Seek(at), S_OK);
        took.push_back(std::chrono::steady_clock::now() - before);
        ASSERT_TRUE(WaitUntilCued());
    }
    std::sort(took.begin(), took.end());
    // Of the five sorted times, index 2 is the median, so up to two slow seeks are tolerated.
    EXPECT_LT(took[took.size() / 2], std::chrono::milliseconds(20));
}

TEST_F(PreviewPlaybackTest, ASeekAfterTheEndDecodesAgain) {
    Build(PreviewMediaPath(TPreviewMedia::AviWithSound));
    ASSERT_TRUE(PlayToCompletion());
    // Makes sure the source has really read to its end, so that the seek has to start the decoding
    // anew.
    ASSERT_TRUE(source_->EndOfFile());
    const size_t pictures = video_->Records().size();
    // Cleared so that the completion of the first play is not counted for the second.
    completions_ = 0;
    ASSERT_EQ(Seek(4.0), S_OK);
    ASSERT_TRUE(PlayToCompletion());
    const std::vector<int> indexes = DeliveredIndexes(TAVShowMode::smYv12, RecordsFrom(*video_, pictures));
    // 4.0 s is picture 100 of 125, which leaves the 25 pictures 100 to 124.
    ASSERT_EQ(indexes.size(), 25u);
    EXPECT_EQ(indexes.front(), 100);
    EXPECT_EQ(indexes.back(), 124);
}

TEST_F(PreviewPlaybackTest, RandomSeeksEachLandOnTheirPicture) {
    Build(PreviewMediaPath(TPreviewMedia::AviWithSound));
    graph_->Pause();
    ASSERT_TRUE(WaitUntilCued());
    // A fixed seed repeats the same sequence of numbers on each run, so a failing position can be
    // reproduced.
    std::mt19937 random(56);
    std::uniform_int_distribution<int> milliseconds(0, 4999);
    for (int seek = 0; seek < 20; ++seek) {
        const int at = milliseconds(random);
        SCOPED_TRACE(at);
        const size_t pictures = video_->Records().size();
        ASSERT_EQ(Seek(at / 1000.0), S_OK);
        ASSERT_TRUE(WaitUntilCued());
        ASSERT_TRUE(WaitUntil([&] { return video_->Records().size() > pictures; }));
        // Each picture lasts 40 ms and the division drops the rest: 39 ms is still picture 0, and
        // 4999 ms, the largest value drawn, is picture 124.
        EXPECT_EQ(DeliveredPictureIndex(TAVShowMode::smYv12, RecordsFrom(*video_, pictures).front().bytes), at / 40);
    }
}

TEST_F(PreviewPlaybackTest, TwoPassesFollowEachOtherWithoutABreak) {
    Build(PreviewMediaPath(TPreviewMedia::AviWithSound), TAVShowMode::smYv12, [](TFFPushSource& s) { s.SetLoopCount(2); });
    ASSERT_TRUE(PlayToCompletion(40'000));
    EXPECT_EQ(completions_, 1);
    const auto records = video_->Records();
    ASSERT_EQ(records.size(), 250u);
    const std::vector<int> indexes = DeliveredIndexes(TAVShowMode::smYv12, records);
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        // Picture 125 of the stream is picture 0 of the second pass.
        EXPECT_EQ(indexes[i], int(i % 125));
        // The second pass starts where the first one's sound ends.
        const REFERENCE_TIME passStart = i < 125 ? 0 : kAviWithSoundPassLength;
        // The second pass is shifted by the whole pass length rather than by 125 pictures, as the
        // sound decides where the first pass ends. The tolerance of 1 is 100 ns, enough for
        // rounding only.
        EXPECT_NEAR(records[i].start, passStart + REFERENCE_TIME(i % 125) * kPreviewPictureTime, 1);
        if (i > 0) { EXPECT_FALSE(records[i].discontinuity); }
    }
    // The last picture ends 5 s into the second pass, which is 125 pictures of 40 ms.
    EXPECT_NEAR(records.back().stop, kAviWithSoundPassLength + 5 * kUnitsPerSecond, 1);
    size_t bytes = 0;
    for (const auto& record : audio_->Records()) bytes += record.bytes.size();
    // Expects the bytes of two full passes of sound, so a gap or an overlap at the seam shows as a
    // difference. The tolerance is 2 * 0x4000 = 32768 bytes over the whole play.
    EXPECT_NEAR(double(bytes), 2.0 * kAviWithSoundPassLength / kUnitsPerSecond * kPreviewByteRate, 2 * 0x4000);
}

TEST_F(PreviewPlaybackTest, ASeekIntoTheSecondPassPlaysItsPicture) {
    Build(PreviewMediaPath(TPreviewMedia::AviWithSound), TAVShowMode::smYv12, [](TFFPushSource& s) { s.SetLoopCount(2); });
    graph_->Pause();
    ASSERT_TRUE(WaitUntilCued());
    const size_t pictures = video_->Records().size();
    // 2 s into the second pass.
    const REFERENCE_TIME target = kAviWithSoundPassLength + 2 * kUnitsPerSecond;
    // Seek takes seconds, while the target is in units of 100 ns.
    ASSERT_EQ(Seek(static_cast<double>(target) / kUnitsPerSecond), S_OK);
    ASSERT_TRUE(WaitUntilCued());
    ASSERT_TRUE(WaitUntil([&] { return video_->Records().size() > pictures; }));
    // Passes count from 0, so 1 is the second.
    EXPECT_EQ(source_->LoopIndex(), 1);
    const auto shown = RecordsFrom(*video_, pictures);
    EXPECT_TRUE(shown.front().discontinuity);
    // 2 s into the pass at 25 pictures a second is picture 50. The target falls exactly on its
    // beginning, so its start relative to the segment is 0.
    EXPECT_EQ(DeliveredPictureIndex(TAVShowMode::smYv12, shown.front().bytes), 50);
    // On the stream's time line: the segment starts at the target, the picture with it.
    REFERENCE_TIME segment = -1;
    EXPECT_EQ(video_->NewSegmentSeen(segment), S_OK);
    EXPECT_EQ(segment, target);
    EXPECT_NEAR(shown.front().start, 0, 1);
}

} // namespace
