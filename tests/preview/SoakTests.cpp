// Many state changes and seeks with both renderers: nothing hangs, and every
// object and thread made for the play is gone afterwards.

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>

#include "PreviewRenderers.h"
#include "RecordingRenderer.h"
#include "platform/media/BaseObject.h"

namespace {

int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// Fails the program instead of hanging the run when a cycle takes over 10 s.
class TWatchdog {
public:
    explicit TWatchdog(int cycle)
        : thread_([this, cycle] {
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
              while (!done_ && std::chrono::steady_clock::now() < deadline)
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              if (!done_) {
                  std::fprintf(stderr, "soak cycle %d hangs\n", cycle);
                  std::abort();
              }
          }) {}
    ~TWatchdog() {
        done_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST_F(PreviewRenderersTest, PauseRunSeekAndStopCyclesNeitherHangNorLeak) {
    // The fixture made before the count: FFmpeg's and the platform's own threads start once.
    {
        Build(TPreviewMedia::AviWithSound);
        ASSERT_TRUE(PauseUntilCued());
        TearDown();
        SetUp();
    }
    const int objects = TBCBaseObject::ObjectCount(), threads = ThreadCount();
    Build(TPreviewMedia::AviWithSound);
    std::mt19937 random(5656);
    std::uniform_int_distribution<int> milliseconds(0, 4900), runFor(0, 30);
    for (int cycle = 0; cycle < 100; ++cycle) {
        SCOPED_TRACE(cycle);
        TWatchdog watchdog(cycle);
        graph_->Pause();
        Pump();
        graph_->Run();
        std::this_thread::sleep_for(std::chrono::milliseconds(runFor(random)));
        Pump();
        REFERENCE_TIME position = milliseconds(random) * kUnitsPerMs;
        ASSERT_TRUE(Succeeded(
            graph_->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning)));
        std::this_thread::sleep_for(std::chrono::milliseconds(runFor(random)));
        Pump();
        ASSERT_EQ(graph_->Stop(), S_OK);
    }
    TearDown();
    SetUp();
    EXPECT_EQ(TBCBaseObject::ObjectCount(), objects);
    // Threads of the audio library may take a moment to go.
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= threads; })) << ThreadCount() << " vs " << threads;
}

} // namespace
