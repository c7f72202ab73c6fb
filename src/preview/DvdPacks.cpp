/*
 * Splits one DVD pack into the payloads of its video, sound and subpicture packets. SplitDvdPack
 * walks the packets by their length fields, reads the time stamp with ReadTime and lets
 * PrivateStream sort out private stream 1. The payloads point into the caller's pack, so they hold
 * only as long as that buffer does.
 */
#include "preview/DvdPacks.h"

namespace {

constexpr uint8_t kPackStart = 0xBA;
constexpr uint8_t kPrivateStream1 = 0xBD;

// Joins the 33 bits of an MPEG time stamp, in 90 kHz ticks, from five bytes, leaving out the
// marker bits. The bytes 21 00 05 BF 21 give 65536 + 24448 + 16 = 90000, one second.
int64_t ReadTime(const uint8_t* p) {
    return (int64_t(p[0] & 0x0E) << 29) | (int64_t(p[1]) << 22) | (int64_t(p[2] & 0xFE) << 14) |
           (int64_t(p[3]) << 7) | (p[4] >> 1);
}

// The kind and number of a packet of private stream 1 by its sub-stream
// byte, and the bytes after that byte which are not the stream's.
bool PrivateStream(uint8_t id, TDvdPayload& payload, int& skipped) {
    // Holds for the sound kinds; subpictures have no such bytes and set it to 0. Numbers count
    // from 0 within a kind: 0x89 is DTS stream 1.
    skipped = 3; // frame count and first access unit
    if (id >= 0x20 && id <= 0x3F) {
        payload.kind = TDvdStreamKind::Subpicture;
        payload.number = id - 0x20;
        skipped = 0;
    } else if (id >= 0x80 && id <= 0x87) {
        payload.kind = TDvdStreamKind::Ac3;
        payload.number = id - 0x80;
    } else if (id >= 0x88 && id <= 0x8F) {
        payload.kind = TDvdStreamKind::Dts;
        payload.number = id - 0x88;
    } else if (id >= 0xA0 && id <= 0xA7) {
        payload.kind = TDvdStreamKind::Lpcm;
        payload.number = id - 0xA0;
    } else {
        return false;
    }
    return true;
}

} // namespace

std::vector<TDvdPayload> SplitDvdPack(const uint8_t* pack, int size) {
    std::vector<TDvdPayload> payloads;
    int at = 0;
    // The pack header is 14 bytes plus the stuffing counted in the low three bits of its last
    // byte. Data without a pack header is read as packets from the start.
    if (size >= 14 && pack[0] == 0 && pack[1] == 0 && pack[2] == 1 && pack[3] == kPackStart)
        at = 14 + (pack[13] & 7);
    while (at + 6 <= size) {
        // Without a start code the next packet cannot be found, so the walk ends and keeps the
        // payloads found so far.
        if (pack[at] != 0 || pack[at + 1] != 0 || pack[at + 2] != 1) break;
        const uint8_t id = pack[at + 3];
        const int length = pack[at + 4] << 8 | pack[at + 5];
        const int next = at + 6 + length;
        if (next > size) break;
        // Other packets, such as padding, are stepped over by their length.
        const bool elementary = id == 0xE0 || (id >= 0xC0 && id <= 0xC7) || id == kPrivateStream1;
        // A header running past the packet's end (its time among it) makes the packet cut short.
        if (elementary && length >= 3 && (pack[at + 6] & 0xC0) == 0x80 && at + 9 + pack[at + 8] <= next) {
            TDvdPayload payload{TDvdStreamKind::Video, 0, std::nullopt};
            const uint8_t* header = pack + at + 6;
            // Nine bytes of fixed header, then the optional fields: a packet at 14 with 5 bytes of
            // them has its data at 28. For AC-3 the sub-stream byte is there, and the sound begins
            // at 32.
            int data = at + 9 + header[2];
            if ((header[1] & 0x80) && header[2] >= 5) payload.pts = ReadTime(header + 3);
            int skipped = 0;
            bool known = true;
            if (id == kPrivateStream1) {
                // The bounds check comes first, so the sub-stream byte is read only if the packet
                // has one.
                known = data < next && PrivateStream(pack[data], payload, skipped);
                ++data;
            } else if (id != 0xE0) {
                payload.kind = TDvdStreamKind::Mpeg;
                payload.number = id - 0xC0;
            }
            data += skipped;
            if (known && data <= next) {
                payload.data = pack + data;
                payload.size = next - data;
                payloads.push_back(payload);
            }
        }
        at = next;
    }
    return payloads;
}
