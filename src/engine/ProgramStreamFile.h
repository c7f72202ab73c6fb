#pragma once
// A program stream file read for FFmpeg (OpenInput) with its packs watched
// as they pass (TProgramStreamWatch): once a stream's packs turn out
// encrypted, wherever in the file, its data ends and it tells why
// (IStreamFault), so that a run or a preview ends there naming encryption
// rather than going on through noise. Used by one reading thread; the fault
// may be asked from any.

#include <memory>
#include <mutex>

#include "engine/ProgramStreamCheck.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Streams.h"

class TProgramStreamFile : public TStream, public IStreamFault {
public:
    // Null unless Path names a regular file that starts with a pack of a
    // program stream and opens for reading.
    static std::shared_ptr<TProgramStreamFile> Open(const String& path);
    explicit TProgramStreamFile(const String& path);

    // Count bytes; none from the read on that shows encryption.
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override { return file_.Seek(offset, origin); }
    // The encrypted input's words (InputFaultMessage), empty while none showed.
    String ReadFault() const override;

private:
    TFileStream file_;
    TProgramStreamWatch watch_;
    mutable std::mutex faultMutex_;
    String fault_;
};
