#pragma once
// The process-wide recursive codec lock, shared by the converters and the
// preview's source. A conversion holds it through its opening phase (inputs,
// codec options, filter graphs, outputs), through its transcode's
// initialisation (filter graphs, encoders and decoders opened, headers
// written) and around each codec it closes; openings and closings of
// conversions started together thus take turns.
// Coding itself takes it nowhere: encode and decode calls, packet work,
// bitstream filters and writing on separate contexts share nothing, and a
// lock around each picture's encoding would make conversions that run at once
// wait for one another's encoders.

#include "platform/rtl/SyncObjs.h"

TCriticalSection& CodecLock();

// Holds the codec lock for its scope.
class TCodecLocked {
public:
    TCodecLocked() { CodecLock().Enter(); }
    ~TCodecLocked() { CodecLock().Leave(); }
    TCodecLocked(const TCodecLocked&) = delete;
    TCodecLocked& operator=(const TCodecLocked&) = delete;
};
