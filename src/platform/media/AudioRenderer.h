#pragma once
// The audio renderer: takes 16-bit PCM of 1 to 8 channels at any rate into a
// queue of about half a second (Receive blocks while it is full) and plays it
// on a device thread of its own in chunks of about 10 ms aligned to stream
// time: silence while early, bytes dropped when more than 40 ms late, nothing
// before the segment start. The thread owns the device: a PulseAudio stream,
// or the silent device when there is no server or the server fails while
// playing (a line in the graph's log says which); the silent one consumes
// bytes at the byte rate on the graph's clock, so a graph without sound
// behaves as one with it. A tap lets tests see every chunk played. Volume and
// balance are a software gain; 0 dB and balance 0 leave the bytes untouched.
// Pausing stops writing and drops what the server holds, keeping the bytes not
// yet heard for the resume; a flush or stop drops them too.

#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <thread>

#include "platform/media/AudioDevice.h"
#include "platform/media/BaseRenderer.h"

inline constexpr TGUID CLSID_AudioRenderer = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4B05}");

class TAudioRenderer : public TImplements<TBCBaseRenderer, IBasicAudio> {
public:
    TAudioRenderer();
    ~TAudioRenderer() override;

    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override;
    HRESULT SetMediaType(const AM_MEDIA_TYPE& type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;

    HRESULT put_Volume(long volume) override;
    HRESULT get_Volume(long* volume) override;
    HRESULT put_Balance(long balance) override;
    HRESULT get_Balance(long* balance) override;

    // Called on the device thread with every chunk written to the device.
    void SetTap(std::function<void(std::span<const BYTE>)> tap);
    // Bytes of the stream the device has taken since the last start or flush.
    int64_t BytesConsumed() const;
    // Bytes of the stream dropped as too late since the last start or flush.
    int64_t BytesDroppedLate() const;
    // Bytes waiting in the queue.
    int64_t QueuedBytes() const;
    // The device's name once opened, empty before.
    String DeviceName() const;
    // How much later than its time on the graph's clock the device plays the
    // last chunk written: the device's latency beyond the lead it was written
    // with (a server may hold more than it was asked to, or fall behind after
    // an underrun); 0 before the first chunk.
    REFERENCE_TIME HeardBehind() const;

protected:
    void DoRenderSample(IMediaSample*) override {}
    void DiscardStreamLocked() override;

private:
    void DeviceLoop();
    // Under mutex_, each false when it had nothing to do: opens the device
    // for the format; drops what the device holds after a flush or stop, or
    // keeps what it had not played after a pause; completes an ended stream.
    bool OpenDeviceLocked(std::unique_lock<std::mutex>& lock);
    bool SettleDeviceLocked(std::unique_lock<std::mutex>& lock);
    bool CompleteLocked(std::unique_lock<std::mutex>& lock);
    // Under mutex_: writes the chunk starting at stream time devicePos_.
    void PlayChunkLocked(std::unique_lock<std::mutex>& lock, std::vector<BYTE>& chunk);
    void TakeChunkLocked(std::vector<BYTE>& chunk);
    // Under mutex_: the last Time of what was written goes back to the queue.
    void RequeueUnheardLocked(REFERENCE_TIME time);
    void LogLine(const String& line);
    void ApplyGain(std::span<BYTE> bytes) const;
    REFERENCE_TIME BytesToTime(int64_t bytes) const;
    int64_t TimeToBytes(REFERENCE_TIME time) const;

    bool terminated_ = false;
    bool completed_ = false;
    WAVEFORMATEX format_{};
    std::deque<BYTE> queue_;
    REFERENCE_TIME queueStart_ = 0; // stream time of the first queued byte
    REFERENCE_TIME devicePos_ = 0;  // stream time of the next byte the device takes
    int64_t consumed_ = 0;
    int64_t droppedLate_ = 0;
    REFERENCE_TIME heardBehind_ = 0;
    // What the device holds: a recent tail of the stream written (before
    // gain), and whether a stop or flush asks the device to drop it.
    std::deque<BYTE> written_;
    bool deviceHolds_ = false;
    bool dropPending_ = false;
    uint64_t streamEpoch_ = 0; // counts stops and flushes
    long volume_ = 0;
    long balance_ = 0;
    std::function<void(std::span<const BYTE>)> tap_;
    // The device thread's own; its format and name are read under mutex_.
    std::unique_ptr<TAudioDevice> device_;
    WAVEFORMATEX deviceFormat_{};
    String deviceName_;
    std::thread thread_;
};

// Whether audio can be rendered here (the silent device counts, so yes unless
// a test says otherwise).
bool CanRenderAudio();
void SetAudioProbeOverride(std::optional<bool> answer);
