#include "platform/media/AudioRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/media/MediaFormats.h"
#include "platform/media/ReferenceClock.h"

namespace {

constexpr REFERENCE_TIME kAudioQueueLength = 500 * kUnitsPerMs;
constexpr REFERENCE_TIME kAudioChunk = 10 * kUnitsPerMs;
constexpr REFERENCE_TIME kAudioLateLimit = 40 * kUnitsPerMs;
// A device heard further than this from its time is followed: lip sync
// drifting less goes unnoticed, and a sink's own timing (a null sink plays
// 50 ms blocks) does not set the renderer skipping to and fro.
constexpr REFERENCE_TIME kAudioHeardLimit = 20 * kUnitsPerMs;
// How many chunks in a row it must be off: the server's report after an
// underrun or a new start is some 30 ms off for up to 150 ms.
constexpr size_t kAudioFollowedChunks = 8;
// How long a new device plays before the latency it reports holds: a new
// PulseAudio stream reports its sink's own latency only some 150 ms after its
// first write (a null sink's 50 ms blocks), so a start sooner than that would
// begin up to a block behind.
constexpr REFERENCE_TIME kAudioDeviceSettling = 250 * kUnitsPerMs;
// More than any device keeps unplayed.
constexpr REFERENCE_TIME kAudioWrittenTail = 500 * kUnitsPerMs;
constexpr long kSilentAttenuation = -10000;

std::atomic<int> gAudioProbeOverride{-1};

double GainOf(long hundredthsDb) {
    return hundredthsDb <= kSilentAttenuation ? 0.0 : std::pow(10.0, double(hundredthsDb) / 2000.0);
}

bool SameDeviceFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b) {
    return a.nSamplesPerSec == b.nSamplesPerSec && a.nChannels == b.nChannels;
}

} // namespace

bool CanRenderAudio() {
    const int answer = gAudioProbeOverride.load();
    return answer < 0 ? SoundServerAnswers() : answer == 1;
}

void SetAudioProbeOverride(std::optional<bool> answer) { gAudioProbeOverride = answer ? int(*answer) : -1; }

TAudioRenderer::TAudioRenderer()
    : TImplements(u"Audio Renderer", CLSID_AudioRenderer, u"Audio Input pin"), thread_([this] { DeviceLoop(); }) {}

TAudioRenderer::~TAudioRenderer() {
    {
        std::lock_guard lock(mutex_);
        terminated_ = true;
        ChangedLocked();
    }
    thread_.join();
}

HRESULT TAudioRenderer::CheckMediaType(const AM_MEDIA_TYPE& type) {
    const WAVEFORMATEX* format = WaveFormatOf(type);
    if (type.majortype != MEDIATYPE_Audio || !format) return E_INVALIDARG;
    if (format->wFormatTag != WAVE_FORMAT_PCM || format->wBitsPerSample != 16) return E_INVALIDARG;
    if (format->nChannels < 1 || format->nChannels > 8 || format->nSamplesPerSec == 0) return E_INVALIDARG;
    return S_OK;
}

HRESULT TAudioRenderer::SetMediaType(const AM_MEDIA_TYPE& type) {
    std::lock_guard lock(mutex_);
    format_ = *WaveFormatOf(type);
    format_.nBlockAlign = static_cast<WORD>(format_.nChannels * 2);
    format_.nAvgBytesPerSec = format_.nSamplesPerSec * format_.nBlockAlign;
    ChangedLocked();
    return S_OK;
}

REFERENCE_TIME TAudioRenderer::BytesToTime(int64_t bytes) const {
    return format_.nAvgBytesPerSec ? bytes * kUnitsPerSecond / format_.nAvgBytesPerSec : 0;
}

int64_t TAudioRenderer::TimeToBytes(REFERENCE_TIME time) const {
    const int64_t frames = time * format_.nSamplesPerSec / kUnitsPerSecond;
    return frames * format_.nBlockAlign;
}

HRESULT TAudioRenderer::Receive(IMediaSample* sample) {
    REFERENCE_TIME start = 0, stop = 0;
    const bool timed = Succeeded(sample->GetTime(&start, &stop));
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    std::span<const BYTE> bytes(data, size_t(sample->GetActualDataLength()));
    std::unique_lock lock(mutex_);
    if (flushing_ || runState_ == State_Stopped) return S_FALSE;
    if (timed && start < 0) {
        // Nothing before the segment start.
        const size_t skip = size_t(std::min<int64_t>(TimeToBytes(-start), int64_t(bytes.size())));
        bytes = bytes.subspan(skip);
        start = 0;
    }
    if (bytes.empty()) return S_OK;
    if (queue_.empty()) queueStart_ = timed ? start : devicePos_;
    const size_t capacity = size_t(TimeToBytes(kAudioQueueLength));
    while (!bytes.empty()) {
        const uint64_t seen = generation_;
        changed_.wait(lock, [&] {
            return generation_ != seen || queue_.size() < capacity || flushing_ || runState_ == State_Stopped;
        });
        if (flushing_ || runState_ == State_Stopped) return S_FALSE;
        const size_t room = capacity > queue_.size() ? capacity - queue_.size() : 0;
        const size_t take = std::min(room, bytes.size());
        queue_.insert(queue_.end(), bytes.begin(), bytes.begin() + take);
        bytes = bytes.subspan(take);
        ready_ = true;
        NotifyReadyOnce(lock);
    }
    return S_OK;
}

bool TAudioRenderer::IsReady() const {
    std::lock_guard lock(mutex_);
    return (ready_ || ended_) && ReferenceTimeNow() >= settledAt_;
}

HRESULT TAudioRenderer::EndOfStream() {
    std::unique_lock lock(mutex_);
    if (flushing_ || runState_ == State_Stopped) return S_OK;
    ended_ = true;
    ChangedLocked();
    NotifyReadyOnce(lock);
    return S_OK;
}

void TAudioRenderer::DiscardStreamLocked() {
    queue_.clear();
    completed_ = false;
    devicePos_ = 0;
    consumed_ = 0;
    droppedLate_ = 0;
    written_.clear();
    dropPending_ = deviceHolds_;
    behind_.clear();
    ++streamEpoch_;
}

void TAudioRenderer::RequeueUnheardLocked(REFERENCE_TIME time) {
    int64_t bytes = std::min(TimeToBytes(time), int64_t(written_.size()));
    bytes -= bytes % std::max<int>(1, format_.nBlockAlign);
    if (bytes <= 0) return;
    const REFERENCE_TIME unheard = BytesToTime(bytes);
    // A gap between what was written and the queue stays a gap of silence.
    if (!queue_.empty() && queueStart_ > devicePos_)
        queue_.insert(queue_.begin(), size_t(TimeToBytes(queueStart_ - devicePos_)), BYTE(0));
    queue_.insert(queue_.begin(), written_.end() - bytes, written_.end());
    written_.erase(written_.end() - bytes, written_.end());
    devicePos_ -= unheard;
    queueStart_ = devicePos_;
    consumed_ = std::max<int64_t>(0, consumed_ - bytes);
}

void TAudioRenderer::LogLine(const String& line) {
    NotifyEvent(EC_LOG_LINE, reinterpret_cast<LONG_PTR>(&line), 0);
}

bool TAudioRenderer::OpenDeviceLocked(std::unique_lock<std::mutex>& lock) {
    if (format_.nAvgBytesPerSec == 0 || (device_ && SameDeviceFormat(format_, deviceFormat_))) return false;
    const WAVEFORMATEX format = format_;
    lock.unlock();
    device_.reset();
    String failure;
    std::unique_ptr<TAudioDevice> device = OpenPulseAudioDevice(format, failure);
    if (!device) device = std::make_unique<TSilentAudioDevice>();
    LogLine(u"audio renderer plays on " + device->Name() + (failure.IsEmpty() ? String() : u": " + failure));
    lock.lock();
    device_ = std::move(device);
    deviceFormat_ = format;
    NoteDeviceLocked();
    deviceHolds_ = dropPending_ = false;
    return true;
}

void TAudioRenderer::NoteDeviceLocked() {
    deviceName_ = device_->Name();
    pausedLatency_ = 0;
    // A device that writes nothing ahead is heard as it is paced.
    settledAt_ = device_->Lead() > 0 ? kMaxReferenceTime : 0;
    settledNotified_ = false;
}

std::optional<REFERENCE_TIME> TAudioRenderer::WriteToDevice(std::span<const BYTE> chunk, bool& lost) {
    lost = !device_->Write(chunk);
    if (lost) {
        // The server is gone: play on silently, with the graph none the wiser.
        device_ = std::make_unique<TSilentAudioDevice>();
        LogLine(u"audio renderer lost its device: plays on " + device_->Name());
        // The device gives no error code of its own.
        NotifyEvent(EC_SNDDEV_OUT_ERROR, SNDDEV_ERROR_Write, 0);
    }
    return device_->Latency();
}

bool TAudioRenderer::KeepDevicePlayingLocked(std::unique_lock<std::mutex>& lock, std::vector<BYTE>& chunk) {
    if (runState_ != State_Paused || flushing_) return false;
    const uint64_t seen = generation_;
    chunk.assign(size_t(TimeToBytes(kAudioChunk)), 0);
    lock.unlock();
    bool lost = false;
    std::optional<REFERENCE_TIME> latency = device_->Latency();
    const bool due = latency && *latency < device_->Lead();
    if (due) latency = WriteToDevice(chunk, lost);
    lock.lock();
    if (lost) NoteDeviceLocked();
    if (!latency) return false;
    pausedLatency_ = *latency;
    const REFERENCE_TIME now = ReferenceTimeNow();
    if (settledAt_ == kMaxReferenceTime) {
        settledAt_ = now + kAudioDeviceSettling;
    } else if (now >= settledAt_ && !settledNotified_) {
        // A pending start looks again.
        settledNotified_ = true;
        NotifyEvent(EC_RENDERER_READY, 0, 0);
    }
    // A chunk's time on, or at once when the state changed.
    if (!due)
        WaitForClock(changed_, lock, uint64_t((now + kAudioChunk) / kUnitsPerMs), [&] { return generation_ != seen; });
    return true;
}

bool TAudioRenderer::SettleDeviceLocked(std::unique_lock<std::mutex>& lock) {
    const bool pausing = runState_ == State_Paused && !flushing_;
    if (!dropPending_ && !(pausing && deviceHolds_)) return false;
    const uint64_t epoch = streamEpoch_;
    dropPending_ = deviceHolds_ = false;
    lock.unlock();
    const REFERENCE_TIME unheard = device_->Discard();
    lock.lock();
    if (pausing && epoch == streamEpoch_) RequeueUnheardLocked(unheard);
    behind_.clear();
    // The rest was heard, and silence may follow it in the pause.
    written_.clear();
    return true;
}

bool TAudioRenderer::CompleteLocked(std::unique_lock<std::mutex>& lock) {
    if (completed_ || !ended_ || !queue_.empty()) return false;
    // Drained once the clock passes the end of what was written (the
    // server's own drain can lag its sink's long blocks by seconds).
    const REFERENCE_TIME end = base_ + devicePos_;
    const uint64_t seen = generation_;
    if (WaitForClock(changed_, lock, end <= 0 ? 0 : uint64_t((end + kUnitsPerMs - 1) / kUnitsPerMs),
                     [&] { return generation_ != seen; }))
        return true; // a stop, flush or pause came first
    deviceHolds_ = false;
    written_.clear();
    completed_ = true;
    // Under the lock, as the base renderer sends it.
    NotifyEvent(EC_COMPLETE, S_OK, 0);
    return true;
}

void TAudioRenderer::DropQueueBeforeLocked(REFERENCE_TIME time) {
    if (queue_.empty() || queueStart_ >= time) return;
    const size_t late = size_t(std::min<int64_t>(TimeToBytes(time - queueStart_), int64_t(queue_.size())));
    queue_.erase(queue_.begin(), queue_.begin() + late);
    queueStart_ += BytesToTime(int64_t(late));
    droppedLate_ += int64_t(late);
}

void TAudioRenderer::FollowDeviceLocked(REFERENCE_TIME behind) {
    // The nearest of the last chunks' figures, when all lie beyond the limit
    // on one side: a server's report can be a sink's block off for a while
    // after an underrun or a new start, and a real change lasts.
    behind_.push_back(behind);
    if (behind_.size() > kAudioFollowedChunks) behind_.pop_front();
    const auto [least, most] = std::minmax_element(behind_.begin(), behind_.end());
    const REFERENCE_TIME steady = *least > kAudioHeardLimit ? *least : *most < -kAudioHeardLimit ? *most : 0;
    if (behind_.size() < kAudioFollowedChunks || steady == 0) return;
    behind_.clear();
    // What is written next is heard that much later than devicePos_: it is
    // the stream from there on (what comes before it is too late to be heard
    // in time), or silence until the queue's time comes.
    devicePos_ += steady;
    DropQueueBeforeLocked(devicePos_);
}

void TAudioRenderer::TakeChunkLocked(std::vector<BYTE>& chunk) {
    const size_t size = size_t(TimeToBytes(kAudioChunk));
    chunk.assign(size, 0);
    // Late bytes are dropped rather than played.
    if (!queue_.empty() && queueStart_ < devicePos_ - kAudioLateLimit) DropQueueBeforeLocked(devicePos_);
    size_t offset = 0;
    if (!queue_.empty() && queueStart_ > devicePos_) // early: silence first
        offset = std::min(size, size_t(TimeToBytes(queueStart_ - devicePos_)));
    const size_t take = std::min(size - offset, queue_.size());
    std::copy_n(queue_.begin(), take, chunk.begin() + offset);
    queue_.erase(queue_.begin(), queue_.begin() + take);
    queueStart_ += BytesToTime(int64_t(take));
    consumed_ += int64_t(take);
    devicePos_ += kAudioChunk;
    written_.insert(written_.end(), chunk.begin(), chunk.end());
    const size_t tail = size_t(TimeToBytes(kAudioWrittenTail));
    if (written_.size() > tail) written_.erase(written_.begin(), written_.end() - tail);
}

void TAudioRenderer::PlayChunkLocked(std::unique_lock<std::mutex>& lock, std::vector<BYTE>& chunk) {
    TakeChunkLocked(chunk);
    ApplyGain(chunk);
    deviceHolds_ = true;
    ChangedLocked(); // room in the queue
    const auto tap = tap_;
    const uint64_t epoch = streamEpoch_;
    const REFERENCE_TIME end = base_ + devicePos_;
    lock.unlock();
    bool lost = false;
    // The end of the chunk is heard once the device's latency has passed.
    const std::optional<REFERENCE_TIME> latency = WriteToDevice(chunk, lost);
    const REFERENCE_TIME now = ReferenceTimeNow();
    if (tap) tap(chunk);
    lock.lock();
    if (lost) NoteDeviceLocked();
    // Unless a pause, flush or stop moved the stream meanwhile.
    if (latency && epoch == streamEpoch_ && runState_ == State_Running && base_ + devicePos_ == end)
        FollowDeviceLocked(now + *latency - end);
}

void TAudioRenderer::DeviceLoop() {
    std::vector<BYTE> chunk;
    std::unique_lock lock(mutex_);
    while (!terminated_) {
        const uint64_t seen = generation_;
        if (OpenDeviceLocked(lock)) continue;
        if (!device_) {
            changed_.wait(lock, [&] { return generation_ != seen; });
            continue;
        }
        if (SettleDeviceLocked(lock)) continue;
        if (KeepDevicePlayingLocked(lock, chunk)) continue;
        if (runState_ != State_Running || flushing_ || completed_) {
            changed_.wait(lock, [&] { return generation_ != seen; });
            continue;
        }
        if (CompleteLocked(lock)) continue;
        // The chunk starting at devicePos_ is written once its time, less the device's lead, has come.
        const REFERENCE_TIME due = base_ + devicePos_ - device_->Lead();
        const uint64_t dueMs = due <= 0 ? 0 : uint64_t((due + kUnitsPerMs - 1) / kUnitsPerMs);
        if (WaitForClock(changed_, lock, dueMs, [&] { return generation_ != seen; })) continue;
        PlayChunkLocked(lock, chunk);
    }
}

void TAudioRenderer::ApplyGain(std::span<BYTE> bytes) const {
    if (volume_ == 0 && balance_ == 0) return;
    const double volume = GainOf(volume_);
    const double left = volume * (balance_ > 0 ? GainOf(-balance_) : 1.0);
    const double right = volume * (balance_ < 0 ? GainOf(balance_) : 1.0);
    auto* samples = reinterpret_cast<int16_t*>(bytes.data());
    const size_t count = bytes.size() / 2;
    const int channels = std::max<int>(1, format_.nChannels);
    for (size_t i = 0; i < count; ++i) {
        // Odd channels of a stereo pair are the right ones.
        const double gain = channels >= 2 && i % channels == 1 ? right : left;
        samples[i] = static_cast<int16_t>(std::lround(samples[i] * gain));
    }
}

HRESULT TAudioRenderer::put_Volume(long volume) {
    if (volume < kSilentAttenuation || volume > 0) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    volume_ = volume;
    return S_OK;
}

HRESULT TAudioRenderer::get_Volume(long* volume) {
    if (!volume) return E_POINTER;
    std::lock_guard lock(mutex_);
    *volume = volume_;
    return S_OK;
}

HRESULT TAudioRenderer::put_Balance(long balance) {
    if (balance < -10000 || balance > 10000) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    balance_ = balance;
    return S_OK;
}

HRESULT TAudioRenderer::get_Balance(long* balance) {
    if (!balance) return E_POINTER;
    std::lock_guard lock(mutex_);
    *balance = balance_;
    return S_OK;
}

void TAudioRenderer::SetTap(std::function<void(std::span<const BYTE>)> tap) {
    std::lock_guard lock(mutex_);
    tap_ = std::move(tap);
}

int64_t TAudioRenderer::BytesConsumed() const {
    std::lock_guard lock(mutex_);
    return consumed_;
}

int64_t TAudioRenderer::BytesDroppedLate() const {
    std::lock_guard lock(mutex_);
    return droppedLate_;
}

int64_t TAudioRenderer::QueuedBytes() const {
    std::lock_guard lock(mutex_);
    return int64_t(queue_.size());
}

REFERENCE_TIME TAudioRenderer::StartLead() {
    std::lock_guard lock(mutex_);
    return pausedLatency_;
}

String TAudioRenderer::DeviceName() const {
    std::lock_guard lock(mutex_);
    return deviceName_;
}
