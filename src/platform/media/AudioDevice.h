#pragma once
// Where the audio renderer's device thread sends its chunks: a playback
// stream of PulseAudio's simple API (PipeWire serves the same API), or the
// silent device, which only consumes them. The thread paces the chunks on the
// graph's clock, writing each Lead() ahead of its stream time.

#include <memory>
#include <optional>
#include <span>

#include "platform/media/MediaTypes.h"
#include "platform/rtl/String.h"

class TAudioDevice {
public:
    virtual ~TAudioDevice() = default;
    // How far ahead of its time a chunk is written: the device's own buffer.
    virtual REFERENCE_TIME Lead() const = 0;
    // Blocks while the device is full; false when the device has failed.
    virtual bool Write(std::span<const BYTE> bytes) = 0;
    // Drops what the device still holds; returns how much of what was
    // written had not been heard.
    virtual REFERENCE_TIME Discard() = 0;
    // How long until the last byte written is heard, as the device reports
    // it; none from a device that cannot tell (its chunks are heard as the
    // renderer paces them).
    virtual std::optional<REFERENCE_TIME> Latency() = 0;
    // For the graph's log.
    virtual String Name() const = 0;
};

class TSilentAudioDevice : public TAudioDevice {
public:
    REFERENCE_TIME Lead() const override { return 0; }
    bool Write(std::span<const BYTE>) override { return true; }
    REFERENCE_TIME Discard() override { return 0; }
    std::optional<REFERENCE_TIME> Latency() override { return std::nullopt; }
    String Name() const override { return u"the silent device"; }
};

// A playback stream of 16-bit samples in Format on the PulseAudio server
// ($PULSE_SERVER, else the default one); null with the reason in Failure
// when the library or a server is missing.
std::unique_ptr<TAudioDevice> OpenPulseAudioDevice(const WAVEFORMATEX& format, String& failure);
// Whether a PulseAudio server ($PULSE_SERVER, else the default one) answers:
// a playback stream can be made there (it is let go at once).
bool SoundServerAnswers();
