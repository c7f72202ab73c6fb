#pragma once
// Packs of a DVD's video objects built byte by byte, for the tests of what
// reads them.

#include <cstdint>
#include <vector>

// A pack header of MPEG-2 program streams with no stuffing.
inline std::vector<uint8_t> DvdPackHeader() { return {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8}; }

// Adds to Pack a packet of stream Id with a time (90 kHz) when Pts is not
// negative, Flags in the first byte of its header (0x80 plus the scrambling
// bits), then Body.
inline void AddDvdPacket(std::vector<uint8_t>& pack, uint8_t id, int64_t pts, const std::vector<uint8_t>& body,
                         uint8_t flags = 0x80) {
    std::vector<uint8_t> header{flags, uint8_t(pts >= 0 ? 0x80 : 0), uint8_t(pts >= 0 ? 5 : 0)};
    if (pts >= 0)
        for (uint8_t b : {uint8_t(0x21 | ((pts >> 29) & 0x0E)), uint8_t(pts >> 22), uint8_t(((pts >> 14) & 0xFE) | 1),
                          uint8_t(pts >> 7), uint8_t(((pts << 1) & 0xFE) | 1)})
            header.push_back(b);
    const size_t length = header.size() + body.size();
    for (uint8_t b : {uint8_t(0), uint8_t(0), uint8_t(1), id, uint8_t(length >> 8), uint8_t(length)}) pack.push_back(b);
    pack.insert(pack.end(), header.begin(), header.end());
    pack.insert(pack.end(), body.begin(), body.end());
}
