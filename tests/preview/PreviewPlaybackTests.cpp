// The source decoding on its own thread and playing through the media graph:
// every picture and all the sound once, in order and on time.

#include "PreviewPlayback.h"
#include "TestDvd.h"
#include "engine/AVPointers.h"
#include "engine/DvdStream.h"
#include "engine/StreamProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <mutex>
#include <vector>

namespace {

TEST_F(PreviewPlaybackTest, EveryPictureAndAllTheSoundArriveOnceInOrder) {
    for (const TAVShowMode mode : {TAVShowMode::smYv12, TAVShowMode::smRgb32}) {
        SCOPED_TRACE(mode == TAVShowMode::smYv12 ? "YV12" : "RGB32");
        Build(PreviewMediaPath(TPreviewMedia::AviWithSound), mode);
        ASSERT_TRUE(PlayToCompletion());
        EXPECT_EQ(completions_, 1);

        const auto pictures = video_->Records();
        ASSERT_EQ(pictures.size(), 125u);
        for (size_t i = 0; i < pictures.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(pictures[i].start, REFERENCE_TIME(i) * kPreviewPictureTime, 1);
            const REFERENCE_TIME next = i + 1 < pictures.size() ? pictures[i + 1].start : 125 * kPreviewPictureTime;
            EXPECT_NEAR(pictures[i].stop, next, 1);
            EXPECT_EQ(DeliveredPictureIndex(mode, pictures[i].bytes), int(i));
            if (i % 25 == 12) { EXPECT_EQ(DeliveredPictureSecond(mode, pictures[i].bytes), int(i / 25)); }
        }

        const auto sound = audio_->Records();
        ASSERT_FALSE(sound.empty());
        size_t bytes = 0;
        for (size_t i = 0; i < sound.size(); ++i) {
            bytes += sound[i].bytes.size();
            if (i > 0) { EXPECT_NEAR(sound[i].start, sound[i - 1].stop, 1) << "block " << i; }
        }
        EXPECT_NEAR(sound.front().start, 0, 1);
        EXPECT_NEAR(double(bytes), 5.0 * kPreviewByteRate, 0x4000);
    }
}

// Gives Packet its data twice: a packet of two frames of the codec, each decoded alone.
void DoublePacket(AVPacket* packet) {
    TPacketPtr doubled = NewPacket();
    ASSERT_GE(avlib::av_new_packet(doubled.get(), 2 * packet->size), 0);
    std::memcpy(doubled->data, packet->data, size_t(packet->size));
    std::memcpy(doubled->data + packet->size, packet->data, size_t(packet->size));
    doubled->pts = packet->pts;
    doubled->dts = packet->dts;
    doubled->stream_index = packet->stream_index;
    doubled->flags = packet->flags;
    avlib::av_packet_unref(packet);
    avlib::av_packet_move_ref(packet, doubled.get());
}

TEST_F(PreviewPlaybackTest, TheSecondFrameOfASoundPacketFollowsTheFirst) {
    // Each even packet of the file is given two frames, each odd one goes to no stream: the
    // sound of packet 2j spans frames 2j and 2j + 1. Noted as each even packet is read, the
    // sound clock stands where the two frames of the packet before left it.
    std::mutex clocksMutex;
    std::vector<double> clocks;
    Build(PreviewMediaPath(TPreviewMedia::Mp2Sound), TAVShowMode::smYv12, [&](TFFPushSource& s) {
        s.SetOnReadFrame([&, source = &s, read = 0](TObject*, AVPacket* packet) mutable {
            if (read++ % 2) {
                packet->stream_index = -1;
                return;
            }
            std::lock_guard lock(clocksMutex);
            clocks.push_back(source->AudioClock());
            DoublePacket(packet);
        });
    });
    ASSERT_TRUE(PlayToCompletion());
    std::lock_guard lock(clocksMutex);
    ASSERT_GT(clocks.size(), 15u);
    constexpr double kFrameSeconds = 1152.0 / 44100;
    // A loaded machine may starve the sound device, which then plays a block
    // of silence that moves the clock on: beyond the two frames of every
    // packet before, the clock may only stand whole blocks further (a lost or
    // doubled frame is not a whole number of them).
    constexpr double kSilenceSeconds = double(TBCPushPinWav::kSilenceBytes) / kPreviewByteRate;
    for (size_t j = 0; j < clocks.size(); ++j) {
        const double beyond = clocks[j] - double(2 * j) * kFrameSeconds;
        const double blocks = std::round(beyond / kSilenceSeconds);
        EXPECT_GE(blocks, 0) << j;
        EXPECT_NEAR(beyond, blocks * kSilenceSeconds, 1e-6) << j;
    }
}

TEST_F(PreviewPlaybackTest, StreamsStartingLateStartAtZeroTogether) {
    Build(PreviewMediaPath(TPreviewMedia::LateStart));
    ASSERT_TRUE(PlayToCompletion());
    const auto pictures = video_->Records();
    const auto sound = audio_->Records();
    ASSERT_FALSE(pictures.empty());
    ASSERT_FALSE(sound.empty());
    EXPECT_NEAR(pictures.front().start, 0, 1);
    EXPECT_NEAR(sound.front().start, 0, 1);
    EXPECT_NEAR(pictures.back().stop, kUnitsPerSecond, 1);
}

// A disc's sound lies behind its pictures: a title played from its second
// chapter on starts with sound of before its first picture. The preview,
// which counts from that picture, is as long as what it plays from there.
TEST_F(PreviewPlaybackTest, ADvdTitleLastsToItsEndAlsoFromALaterChapter) {
    constexpr REFERENCE_TIME kSoundFrame = 1152 * kUnitsPerSecond / 48000;
    for (const auto& [first, last] : {std::pair{2, 3}, std::pair{1, 3}}) {
        SCOPED_TRACE(testing::Message() << first << ".." << last);
        const auto title = std::make_shared<TDvdStream>(TestDvdFolder(), 1, 1, first, last);
        const int id = RegisterStream(title);
        ASSERT_NO_FATAL_FAILURE(Build(StreamURL(id) + ".vob"));
        REFERENCE_TIME duration = 0;
        ASSERT_EQ(source_->GetDuration(&duration), S_OK);
        ASSERT_TRUE(PlayToCompletion());
        const auto pictures = video_->Records();
        const auto sound = audio_->Records();
        ASSERT_FALSE(pictures.empty());
        ASSERT_FALSE(sound.empty());
        EXPECT_NEAR(pictures.front().start, 0, 1);
        EXPECT_NEAR(pictures.back().stop, duration, kUnitsPerSecond / 1000);
        EXPECT_NEAR(sound.back().stop, duration, kSoundFrame);
        Dismantle();
        UnregisterStream(id);
    }
}

TEST_F(PreviewPlaybackTest, PicturesWithoutTimesFollowEachOtherByTheirDuration) {
    Build(PreviewMediaPath(TPreviewMedia::VideoOnly), TAVShowMode::smYv12, [](TFFPushSource& s) {
        s.SetOnReadFrame([](TObject*, AVPacket* packet) { packet->pts = packet->dts = AV_NOPTS_VALUE; });
    });
    ASSERT_TRUE(PlayToCompletion());
    const auto records = video_->Records();
    ASSERT_EQ(records.size(), 25u);
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_NEAR(records[i].start, REFERENCE_TIME(i) * kPreviewPictureTime, 1) << "picture " << i;
        EXPECT_NEAR(records[i].stop, REFERENCE_TIME(i + 1) * kPreviewPictureTime, 1) << "picture " << i;
    }
}

TEST_F(PreviewPlaybackTest, PauseHoldsAndResumeLosesNothing) {
    Build(PreviewMediaPath(TPreviewMedia::AviWithSound));
    graph_->Run();
    Advance(2000);
    ASSERT_EQ(graph_->Pause(), S_OK);
    // A sample whose time came before the pause may still be on its way to the record.
    ASSERT_TRUE(WaitUntil([&] { return !video_->Presenting() && !audio_->Presenting(); }));
    const size_t pictures = video_->Records().size(), sound = audio_->Records().size();
    REFERENCE_TIME position = 0;
    graph_->GetCurrentPosition(&position);
    Advance(500);
    EXPECT_EQ(video_->Records().size(), pictures);
    EXPECT_EQ(audio_->Records().size(), sound);
    REFERENCE_TIME held = 0;
    graph_->GetCurrentPosition(&held);
    EXPECT_EQ(held, position);

    ASSERT_TRUE(PlayToCompletion());
    const auto records = video_->Records();
    ASSERT_EQ(records.size(), 125u);
    const std::vector<int> indexes = DeliveredIndexes(TAVShowMode::smYv12, records);
    for (size_t i = 0; i < indexes.size(); ++i) EXPECT_EQ(indexes[i], int(i));
    size_t bytes = 0;
    for (const auto& record : audio_->Records()) bytes += record.bytes.size();
    EXPECT_NEAR(double(bytes), 5.0 * kPreviewByteRate, 0x4000);
}

TEST_F(PreviewPlaybackTest, StopReturnsPromptlyAndRunPlaysAgain) {
    Build(PreviewMediaPath(TPreviewMedia::AviWithSound));
    graph_->Run();
    Advance(1000);
    // The test clock stands still: a stop that waited for a held picture's time would never return.
    auto stopped = std::async(std::launch::async, [&] { return graph_->Stop(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(stopped.get(), S_OK);
    const size_t pictures = video_->Records().size();
    graph_->Run();
    Advance(1000);
    EXPECT_GT(video_->Records().size(), pictures);
}

TEST_F(PreviewPlaybackTest, ANewChainWhileRunningMirrorsTheLaterPictures) {
    Build(PreviewMediaPath(TPreviewMedia::AviWithSound));
    graph_->Run();
    Advance(1000);
    // The reconnection waits for the picture the renderer holds until its time.
    auto rebuilt = std::async(std::launch::async, [&] { source_->SetVideoFilters(u"hflip"); });
    while (rebuilt.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) clock_.Advance(10);
    rebuilt.get();
    const size_t before = video_->Records().size();
    ASSERT_TRUE(PlayToCompletion());
    const auto records = video_->Records();
    ASSERT_GT(records.size(), before + 50);
    // Read from the right: the index blocks come out mirrored.
    std::vector<int> mirrored;
    for (size_t i = before; i < records.size(); ++i) {
        std::vector<uint8_t> flipped = records[i].bytes;
        for (int y = 0; y < kTestIndexBlock; ++y)
            std::reverse(flipped.begin() + y * 320, flipped.begin() + (y + 1) * 320);
        const int index = DeliveredPictureIndex(TAVShowMode::smYv12, flipped);
        if (index >= 0) mirrored.push_back(index);
    }
    // The picture the streaming thread held may have gone through the old graph.
    EXPECT_GE(mirrored.size() + 1, records.size() - before);
    ASSERT_FALSE(mirrored.empty());
    EXPECT_EQ(mirrored.back(), 124);
    EXPECT_TRUE(std::is_sorted(mirrored.begin(), mirrored.end()));
}

} // namespace
