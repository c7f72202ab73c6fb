#include "engine/DvdBlockCheck.h"

// Only a scrambled pack's headers are clear, so the walk stops at the first
// bytes that are no packet.
std::optional<TDvdFault> DvdBlockFault(const uint8_t* block, int length) {
    constexpr uint8_t packStart = 0xBA, privateStream1 = 0xBD;
    const auto startCode = [](const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 1; };
    const auto elementary = [](uint8_t id) { return id == 0xE0 || (id >= 0xC0 && id <= 0xC7) || id == privateStream1; };
    if (length < 14 || !startCode(block) || block[3] != packStart) return std::nullopt;
    for (int at = 14 + (block[13] & 7); at + 6 <= length;) {
        const uint8_t* packet = block + at;
        if (!startCode(packet)) return std::nullopt;
        // An MPEG-2 packet header ('10' in its first two bits) holds the scrambling bits after them.
        if (at + 7 <= length && elementary(packet[3]) && (packet[6] & 0xC0) == 0x80 && (packet[6] & 0x30) != 0)
            return TDvdFault::Encrypted;
        at += 6 + (packet[4] << 8 | packet[5]);
        if (at > length) return TDvdFault::Unreadable;
    }
    return std::nullopt;
}
