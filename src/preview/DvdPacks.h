#pragma once
// The elementary streams in the 2048-byte packs of a DVD's video objects:
// each pack holds program-stream packets of the video, of one of the sound
// streams (AC-3, MPEG, LPCM, DTS, carried by number) or of a subpicture
// stream, and the navigation packets, which are left out here.

#include <cstdint>
#include <optional>
#include <vector>

enum class TDvdStreamKind { Video, Ac3, Mpeg, Lpcm, Dts, Subpicture };

struct TDvdPayload {
    TDvdStreamKind kind;
    // The stream's number among those of its kind, from 0.
    int number = 0;
    // 90 kHz ticks, when the packet carries a time.
    std::optional<int64_t> pts;
    // Inside the pack; for LPCM from its 3-byte header on, which the decoder reads.
    const uint8_t* data = nullptr;
    int size = 0;
};

// The payloads of Pack in their order; packets cut short or of no known
// stream are left out.
std::vector<TDvdPayload> SplitDvdPack(const uint8_t* pack, int size);

// Whether the payload is sound (of any coding).
inline bool IsDvdSound(TDvdStreamKind kind) { return kind != TDvdStreamKind::Video && kind != TDvdStreamKind::Subpicture; }
