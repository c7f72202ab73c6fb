#pragma once
// The audio renderer: takes 16-bit PCM of 1 to 8 channels at any rate into a
// queue of about half a second (Receive blocks while it is full) and plays it
// on a device thread of its own in chunks of about 10 ms aligned to stream
// time: silence while early, bytes dropped when more than 40 ms late, nothing
// before the segment start. A device that tells its latency is followed: when
// it plays more than 20 ms from its time for 80 ms on end (an underrun, a
// sink's own timing), the stream written next moves by as much, so a sample is
// heard at its time.
// The thread owns the device: a PulseAudio stream, or the silent device when
// there is no server or the server fails while playing (a line in the graph's
// log says which); the silent one consumes bytes at the byte rate on the
// graph's clock, so a graph without sound behaves as one with it. A tap lets
// tests see every chunk played. Volume and balance are a software gain; 0 dB
// and balance 0 leave the bytes untouched.
// Pausing stops writing and drops what the server holds, keeping the bytes not
// yet heard for the resume; a flush or stop drops them too. In a pause the
// device plays silence, so that by the start its latency is known: the graph
// starts stream time that much after it runs (IStartLead), and the first
// sample is heard at its time. A new device is ready for that once it has
// played a moment.

#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <thread>

#include "platform/media/AudioDevice.h"
#include "platform/media/BaseRenderer.h"

inline constexpr TGUID CLSID_AudioRenderer = TGUID::Parse("{7A3C5E10-2D4B-4F61-8A9C-0B1E2D3F4B05}");

class TAudioRenderer : public TImplements<TBCBaseRenderer, IBasicAudio, IStartLead> {
public:
    TAudioRenderer();
    ~TAudioRenderer() override;

    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override;
    HRESULT SetMediaType(const AM_MEDIA_TYPE& type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    // Not before a new device's latency holds.
    bool IsReady() const override;

    HRESULT put_Volume(long volume) override;
    HRESULT get_Volume(long* volume) override;
    HRESULT put_Balance(long balance) override;
    HRESULT get_Balance(long* balance) override;
    // The device's latency as it played silence in the pause before the
    // start (0 on the silent device): what is written next is heard that much later.
    REFERENCE_TIME StartLead() override;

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
    // Under mutex_, false on a device that cannot tell its latency: while
    // paused, keeps the device playing silence its lead ahead, so that it
    // plays, and its latency is known, when the graph runs again.
    bool KeepDevicePlayingLocked(std::unique_lock<std::mutex>& lock, std::vector<BYTE>& chunk);
    // On the device thread: writes a chunk, going on with the silent device
    // when the device has failed (Lost); the device's latency after it.
    std::optional<REFERENCE_TIME> WriteToDevice(std::span<const BYTE> chunk, bool& lost);
    // Under mutex_: what others read of a new device.
    void NoteDeviceLocked();
    // Under mutex_: writes the chunk starting at stream time devicePos_.
    void PlayChunkLocked(std::unique_lock<std::mutex>& lock, std::vector<BYTE>& chunk);
    void TakeChunkLocked(std::vector<BYTE>& chunk);
    // Under mutex_: drops what is queued before Time, as late.
    void DropQueueBeforeLocked(REFERENCE_TIME time);
    // Under mutex_: moves the stream time written next by how much later
    // than its time the device plays (Behind, after the latest chunk), when
    // that is more than it lets pass.
    void FollowDeviceLocked(REFERENCE_TIME behind);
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
    REFERENCE_TIME devicePos_ = 0;  // stream time at which the next byte written is heard
    int64_t consumed_ = 0;
    int64_t droppedLate_ = 0;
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
    REFERENCE_TIME pausedLatency_ = 0;
    std::deque<REFERENCE_TIME> behind_; // how far behind its time the device played each of the last chunks
    // When the device's reported latency holds (not before it is open);
    // whether the graph was told.
    REFERENCE_TIME settledAt_ = kMaxReferenceTime;
    bool settledNotified_ = false;
    std::thread thread_;
};

// Whether audio can be rendered here: a sound server answers, unless a test
// says otherwise (none: ask the server). Without one no audio renderer joins
// a graph; the silent device stands in for a server gone by the time a
// renderer opens its device, or while it plays.
bool CanRenderAudio();
void SetAudioProbeOverride(std::optional<bool> answer);
