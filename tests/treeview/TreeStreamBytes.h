#pragma once
// Hand-made tree stream bytes: a magic of any version and chunks with any
// type and any announced size, for streams a tree could never write.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/rtl/Streams.h"

using TStreamBytes = std::vector<uint8_t>;

inline void AppendInt32(TStreamBytes& bytes, int32_t value) {
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

inline TStreamBytes Concat(std::initializer_list<TStreamBytes> parts) {
    TStreamBytes bytes;
    for (const TStreamBytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

inline TStreamBytes Magic(uint16_t version = 2) {
    TStreamBytes bytes;
    for (char16_t unit : {u'\u2045', u'V', u'T', char16_t(version), u' ', u'\u2046'}) {
        bytes.push_back(uint8_t(unit & 0xFF));
        bytes.push_back(uint8_t(unit >> 8));
    }
    return bytes;
}

inline TStreamBytes Int32(int32_t value) {
    TStreamBytes bytes;
    AppendInt32(bytes, value);
    return bytes;
}

// A chunk whose header announces Size.
inline TStreamBytes ChunkSized(int32_t type, const TStreamBytes& body, int32_t size) {
    TStreamBytes bytes;
    AppendInt32(bytes, type);
    AppendInt32(bytes, size);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

inline TStreamBytes Chunk(int32_t type, const TStreamBytes& body) {
    return ChunkSized(type, body, int32_t(body.size()));
}

// A version-2 base chunk body: child count, height, states, align 50, check state and type, reserved.
inline TStreamBytes BaseBody(uint32_t childCount, uint32_t height = 18, uint16_t states = 1u << 7,
                             uint8_t checkState = 0, uint8_t checkType = 0) {
    TStreamBytes bytes = Int32(int32_t(childCount));
    AppendInt32(bytes, int32_t(height));
    bytes.push_back(uint8_t(states & 0xFF));
    bytes.push_back(uint8_t(states >> 8));
    bytes.insert(bytes.end(), {50, checkState, checkType, 0, 0, 0, 0});
    return bytes;
}

// A node chunk holding a base chunk with Children inside it.
inline TStreamBytes NodeChunk(std::initializer_list<TStreamBytes> children = {}, uint16_t states = 1u << 7) {
    TStreamBytes base = BaseBody(uint32_t(children.size()), 18, states);
    for (const TStreamBytes& child : children) base.insert(base.end(), child.begin(), child.end());
    return Chunk(1, Chunk(2, base));
}

inline TBytesStream StreamOf(const TStreamBytes& bytes) { return TBytesStream(TBytes(bytes.begin(), bytes.end())); }
