// Input the source cannot read whole, and a decode thread that fails.

#include <atomic>
#include <fstream>

#include "PreviewPlayback.h"
#include "engine/AVUtils.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Threads.h"

namespace {

// A copy of the numbered fixture, changed by Damage, next to it.
String DamagedCopy(const char* name, const std::function<void(std::vector<uint8_t>&)>& damage) {
    const String original = PreviewMediaPath(TPreviewMedia::AviWithSound);
    std::vector<uint8_t> bytes = ReadFileBytes(original);
    damage(bytes);
    const String path = ExtractFilePath(original) + name;
    std::ofstream file(path.ToUtf8(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

TEST_F(PreviewPlaybackTest, DamagedInputPlaysAsFarAsItCanAndCompletes) {
    struct {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        size_t fewestPictures;
    } const cases[] = {
        {"cut.avi", [](std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() / 2); }, 40},
        {"garbage.avi",
         [](std::vector<uint8_t>& bytes) {
             uint32_t noise = 56;
             for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 4096; ++i) {
                 noise = noise * 1664525u + 1013904223u;
                 bytes[i] = uint8_t(noise >> 24);
             }
         },
         100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(DamagedCopy(c.name, c.damage));
        ASSERT_TRUE(PlayToCompletion());
        EXPECT_EQ(completions_, 1);
        const std::vector<int> indexes = DeliveredIndexes(TAVShowMode::smYv12, video_->Records());
        EXPECT_GE(indexes.size(), c.fewestPictures);
        EXPECT_LE(indexes.size(), 125u);
    }
}

TEST_F(PreviewPlaybackTest, AnErrorOfTheDecodeThreadIsReportedOnceOnTheMainThread) {
    std::atomic<int> reports{0};
    String report;
    const std::thread::id mainThread = std::this_thread::get_id();
    bool onMainThread = false;
    SetAVErrorHandler([&](const String& text) {
        ++reports;
        report = text;
        onMainThread = std::this_thread::get_id() == mainThread;
    });
    std::atomic<int> packets{0};
    Build(PreviewMediaPath(TPreviewMedia::AviWithSound), TAVShowMode::smYv12, [&](TFFPushSource& s) {
        s.SetOnReadFrame([&](TObject*, AVPacket*) {
            if (++packets == 20) throw Exception("broken packet");
        });
    });
    ASSERT_TRUE(WaitUntil([&] {
        CheckSynchronize();
        return reports > 0;
    }));
    // The thread hands its report over before it ends.
    EXPECT_TRUE(WaitUntil([&] { return !source_->Decoding(); }));
    CheckSynchronize(50);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(report, u"broken packet");
    EXPECT_TRUE(onMainThread);

    // Neither the seek nor the close waits for the thread that ended: such a
    // wait would give up only after seconds (the pins' wait for an
    // outstanding sample), far above what a loaded machine adds.
    graph_->Pause();
    auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(Seek(1.0), S_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    graph_->Stop();
    graph_->RemoveFilter(source_.get());
    before = std::chrono::steady_clock::now();
    source_.Reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    SetAVErrorHandler(nullptr);
}

} // namespace
