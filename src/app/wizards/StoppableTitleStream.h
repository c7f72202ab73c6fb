#pragma once
// A DVD title's stream read on a worker that may be let go (DiscWork.h): once
// stopped (from any thread), its reads and seeks answer as at its end, so that
// what reads it, the preview's look at the title, ends with the reader's call
// under way rather than reading on. What the title tells of itself passes
// through; the title is used only through it once made.

#include <atomic>
#include <memory>

#include "engine/DvdStream.h"

class TStoppableTitleStream : public TStream, public IStreamFault, public IStreamRelease, public IStreamName {
public:
    explicit TStoppableTitleStream(std::shared_ptr<TDvdStream> title) : title_(std::move(title)) {}

    // Any thread.
    void Stop() noexcept { stopped_ = true; }
    // The title's Open.
    void Open() { title_->Open(); }
    const TDvdStream& Title() const noexcept { return *title_; }

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    String ReadFault() const override { return title_->ReadFault(); }
    String InputName() const override { return title_->InputName(); }
    void ReleaseReading() noexcept override { title_->ReleaseReading(); }

private:
    std::shared_ptr<TDvdStream> title_;
    std::atomic<bool> stopped_ = false;
};
