/*
 * Sorts packs by walking the packet headers inside them, then judges the series of results.
 * DvdPackContent keeps no state; Note feeds it each pack and counts the scrambled ones per stream
 * until a verdict falls. Encrypted and Damaged verdicts drop the stretch but leave faultAt_, so
 * FaultAt can still be asked afterwards.
 */
#include "engine/DvdBlockCheck.h"

#include <algorithm>

namespace {

// An MPEG-2 pack header with all its marker bits where they belong.
bool WellFormedPackHeader(const uint8_t* p) {
    return (p[4] & 0xC4) == 0x44 && (p[6] & 0x04) && (p[8] & 0x04) && (p[9] & 0x01) && (p[12] & 0x03) == 0x03;
}

} // namespace

// Only a scrambled packet's header is clear, so the walk stops at the first
// bytes that are no packet.
TPackContent DvdPackContent(const uint8_t* pack, int length, int* stream) {
    constexpr uint8_t packStart = 0xBA, privateStream1 = 0xBD;
    constexpr int headerSize = 14;
    const auto startCode = [](const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 1; };
    const auto elementary = [](uint8_t id) { return id == 0xE0 || (id >= 0xC0 && id <= 0xC7) || id == privateStream1; };
    int counted = -1;
    const auto result = [&](TPackContent content) {
        if (stream) *stream = counted;
        return content;
    };
    if (length < headerSize || !startCode(pack) || pack[3] != packStart || (pack[4] & 0xC0) != 0x40)
        return result(TPackContent::Other);
    TPackContent content = TPackContent::Other;
    // The low three bits of byte 13 count the stuffing bytes before the first packet.
    for (int at = headerSize + (pack[13] & 7); at + 6 <= length;) {
        const uint8_t* packet = pack + at;
        if (!startCode(packet)) break;
        // The length field counts from after its own two bytes: 0x07EC (2028) in a packet at
        // offset 14 ends at 2048, which just fits a 2048-byte pack.
        const int end = at + 6 + (packet[4] << 8 | packet[5]);
        if (end > length) return result(TPackContent::Broken);
        if (elementary(packet[3])) {
            // An MPEG-2 packet header ('10' in its first two bits) holds the scrambling bits after them.
            const bool mpeg2 = at + 9 <= end && (packet[6] & 0xC0) == 0x80;
            // Without an MPEG-2 header this is the packet's end, so the test below falls back to
            // the bare stream id; with one, sub-stream 0x80 gives 0xBD80.
            const int subStream = mpeg2 ? at + 9 + packet[8] : end;
            const int id = packet[3] == privateStream1 && subStream < end ? privateStream1 << 8 | pack[subStream]
                                                                           : packet[3];
            if (at + 7 <= length && (packet[6] & 0xC0) == 0x80 && (packet[6] & 0x30) != 0) {
                counted = id;
                return result(WellFormedPackHeader(pack) ? TPackContent::Scrambled : TPackContent::Broken);
            }
            if (content == TPackContent::Other) counted = id;
            content = TPackContent::Clear;
        }
        at = end;
    }
    return result(content);
}

TScrambleWatch::TVerdict TScrambleWatch::Note(const uint8_t* pack, int length, int64_t position) {
    int stream = -1;
    const TPackContent content = DvdPackContent(pack, length, &stream);
    if (content == TPackContent::Broken) {
        // A stretch already held keeps its first pack as the fault.
        if (held_ == 0) faultAt_ = position;
        Reset();
        return TVerdict::Damaged;
    }
    if (content == TPackContent::Other) return held_ > 0 ? TVerdict::Hold : TVerdict::Pass;
    if (content == TPackContent::Clear && held_ == 0) return TVerdict::Pass;
    // Only a Scrambled pack gets here with nothing held, so it is the one that starts a stretch.
    if (held_++ == 0) faultAt_ = position;
    auto run = std::find_if(runs_.begin(), runs_.end(), [stream](const TRun& r) { return r.stream == stream; });
    if (content == TPackContent::Clear) {
        // Clear packs of streams without a run only lengthen the stretch.
        if (run != runs_.end()) {
            Reset();
            return TVerdict::Damaged;
        }
    } else {
        if (run == runs_.end()) run = runs_.insert(runs_.end(), TRun{stream, 0});
        if (++run->scrambled == kRun) {
            Reset();
            return TVerdict::Encrypted;
        }
    }
    // The 512th counted pack ends the stretch as Damaged, unless it completed a stream's run,
    // which returned above.
    return held_ < kStretch ? TVerdict::Hold : End();
}

TScrambleWatch::TVerdict TScrambleWatch::End() {
    if (held_ == 0) return TVerdict::Pass;
    Reset();
    return TVerdict::Damaged;
}
