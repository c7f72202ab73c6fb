#include "platform/media/AudioDevice.h"
#include "platform/media/PulseSimple.h"
#include "platform/rtl/Conversions.h"

namespace {

// About 100 ms kept in the server.
constexpr REFERENCE_TIME kPulseBuffer = 100 * kUnitsPerMs;

class TPulseAudioDevice : public TAudioDevice {
public:
    TPulseAudioDevice(const TPulseSimple& api, pa_simple* stream) : api_(api), stream_(stream) {}
    ~TPulseAudioDevice() override { api_.Free(stream_); }

    REFERENCE_TIME Lead() const override { return kPulseBuffer; }
    bool Write(std::span<const BYTE> bytes) override {
        return api_.Write(stream_, bytes.data(), bytes.size(), nullptr) >= 0;
    }
    REFERENCE_TIME Discard() override {
        const REFERENCE_TIME unheard = Latency();
        api_.Flush(stream_, nullptr);
        return unheard;
    }
    // The server's buffer and its sink's own latency.
    REFERENCE_TIME Latency() override {
        const pa_usec_t latency = api_.GetLatency(stream_, nullptr);
        return latency == pa_usec_t(-1) ? 0 : REFERENCE_TIME(latency) * 10;
    }
    String Name() const override { return u"PulseAudio"; }

private:
    const TPulseSimple& api_;
    pa_simple* stream_;
};

} // namespace

std::unique_ptr<TAudioDevice> OpenPulseAudioDevice(const WAVEFORMATEX& format, String& failure) {
    const TPulseSimple* api = PulseSimple();
    if (!api) {
        failure = u"libpulse-simple.so.0 is missing";
        return nullptr;
    }
    const pa_sample_spec spec{PA_SAMPLE_S16LE, format.nSamplesPerSec, uint8_t(format.nChannels)};
    const uint32_t leadBytes = uint32_t(kPulseBuffer * format.nSamplesPerSec / kUnitsPerSecond) * format.nBlockAlign;
    // Twice the lead asked for: the simple API adjusts the latency, so the
    // server takes its sink's own latency out of it (a null sink grants 150 ms)
    // and a write can wait for the sink's next block. Playing starts
    // (and starts again after an underrun) once the lead is there.
    const pa_buffer_attr attributes{uint32_t(-1), 2 * leadBytes, leadBytes, uint32_t(-1), uint32_t(-1)};
    int error = 0;
    pa_simple* stream = api->New(nullptr, "Ostrel", PA_STREAM_PLAYBACK, nullptr, "Preview", &spec, nullptr,
                                 &attributes, &error);
    if (!stream) {
        failure = u"no PulseAudio server answers (error " + IntToStr(error) + u")";
        return nullptr;
    }
    return std::make_unique<TPulseAudioDevice>(*api, stream);
}
