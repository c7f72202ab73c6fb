#include <algorithm>

#include "platform/media/AudioDevice.h"
#include "platform/media/PulseSimple.h"
#include "platform/rtl/Conversions.h"

namespace {

// About 100 ms kept in the server.
constexpr REFERENCE_TIME kPulseBuffer = 100 * kUnitsPerMs;
// Playing starts (and starts again after an underrun) once this much is
// there: at once, so that the latency the server reports is the one the
// stream plays with from its first chunk on (the renderer writes 10 ms at a time).
constexpr REFERENCE_TIME kPulseStart = 10 * kUnitsPerMs;

class TPulseAudioDevice : public TAudioDevice {
public:
    TPulseAudioDevice(const TPulseSimple& api, pa_simple* stream) : api_(api), stream_(stream) {}
    ~TPulseAudioDevice() override { api_.Free(stream_); }

    REFERENCE_TIME Lead() const override { return kPulseBuffer; }
    bool Write(std::span<const BYTE> bytes) override {
        return api_.Write(stream_, bytes.data(), bytes.size(), nullptr) >= 0;
    }
    // What the sink has taken already is heard all the same (a sink that
    // cannot rewind, as a null sink, keeps up to a block of it).
    REFERENCE_TIME Discard() override {
        const REFERENCE_TIME held = Latency().value_or(0);
        api_.Flush(stream_, nullptr);
        return std::max<REFERENCE_TIME>(0, held - Latency().value_or(0));
    }
    // The server's buffer and its sink's own latency.
    std::optional<REFERENCE_TIME> Latency() override {
        const pa_usec_t latency = api_.GetLatency(stream_, nullptr);
        if (latency == pa_usec_t(-1)) return std::nullopt;
        return REFERENCE_TIME(latency) * 10;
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
    const auto bytes = [&](REFERENCE_TIME time) {
        return uint32_t(time * format.nSamplesPerSec / kUnitsPerSecond) * format.nBlockAlign;
    };
    // Twice the lead asked for: the simple API adjusts the latency, so the
    // server takes its sink's own latency out of it (a null sink grants 150 ms)
    // and a write can wait for the sink's next block.
    const pa_buffer_attr attributes{uint32_t(-1), 2 * bytes(kPulseBuffer), bytes(kPulseStart), uint32_t(-1),
                                    uint32_t(-1)};
    int error = 0;
    pa_simple* stream = api->New(nullptr, "Ostrel", PA_STREAM_PLAYBACK, nullptr, "Preview", &spec, nullptr,
                                 &attributes, &error);
    if (!stream) {
        failure = u"no PulseAudio server answers (error " + IntToStr(error) + u")";
        return nullptr;
    }
    return std::make_unique<TPulseAudioDevice>(*api, stream);
}

bool SoundServerAnswers() {
    const TPulseSimple* api = PulseSimple();
    if (!api) return false;
    const pa_sample_spec spec{PA_SAMPLE_S16LE, 44100, 2};
    int error = 0;
    pa_simple* stream =
        api->New(nullptr, "Ostrel", PA_STREAM_PLAYBACK, nullptr, "Sound check", &spec, nullptr, nullptr, &error);
    if (!stream) return false;
    api->Free(stream);
    return true;
}
