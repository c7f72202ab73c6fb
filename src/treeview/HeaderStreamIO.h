#pragma once
// Little-endian fields of the header stream. Lengths and counts come from the
// stream and are checked against the bytes left before anything is allocated:
// data that cannot hold what it announces raises the stream read error.

#include <cstdint>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/String.h"

namespace header_stream {

[[noreturn]] inline void ReadFailure() { throw EReadError("Stream read error"); }

inline int32_t ReadInt(TStream& stream) {
    int32_t value;
    stream.ReadBuffer(&value, sizeof value);
    return value;
}

inline void WriteInt(TStream& stream, int32_t value) { stream.WriteBuffer(&value, sizeof value); }

// A set of at most 32 members as its low bits.
template <class E>
uint32_t SetToWord(TSet<E> set) noexcept {
    return uint32_t(set.Bits().Words[0]);
}

template <class E>
TSet<E> SetFromWord(uint32_t word) noexcept {
    TSetBits bits;
    bits.Words[0] = word;
    return TSet<E>::FromBits(bits);
}

// Fails unless Count items of ItemSize bytes fit into what is left of the stream.
inline void RequireBytes(TStream& stream, int64_t count, int64_t itemSize) {
    if (count < 0 || count * itemSize > stream.Size() - stream.Position()) ReadFailure();
}

// A character count, then that many UTF-16 code units.
inline String ReadWideString(TStream& stream) {
    const int32_t length = ReadInt(stream);
    RequireBytes(stream, length, sizeof(char16_t));
    std::u16string text(std::size_t(length), u'\0');
    stream.ReadBuffer(text.data(), int64_t(length) * int64_t(sizeof(char16_t)));
    return String(text);
}

inline void WriteWideString(TStream& stream, const String& text) {
    WriteInt(stream, text.Length());
    stream.WriteBuffer(text.c_str(), int64_t(text.Length()) * int64_t(sizeof(char16_t)));
}

// A byte count, then the text in UTF-8.
inline String ReadUtf8String(TStream& stream) {
    const int32_t length = ReadInt(stream);
    RequireBytes(stream, length, 1);
    std::string text(std::size_t(length), '\0');
    stream.ReadBuffer(text.data(), length);
    return String::FromUtf8(text);
}

inline void WriteUtf8String(TStream& stream, const String& text) {
    const std::string utf8 = text.ToUtf8();
    WriteInt(stream, int32_t(utf8.size()));
    stream.WriteBuffer(utf8.data(), int64_t(utf8.size()));
}

} // namespace header_stream
