/*
 * Rewrites the lengths stated in a media file's headers without touching its packets. The whole
 * file is read into memory, its leading bytes choose the AVI, ISO or Matroska routine, and that
 * routine finds the length fields and scales them in place through shared helpers for reading and
 * writing numbers. Each field keeps its width, so the file's size and all offsets in it stay
 * valid. The file is written back only after the scaling has succeeded; an exception before that
 * leaves it as it was.
 */
#include "StatedLength.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "TestMedia.h"
#include "platform/rtl/Exceptions.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Gathers the number from its most significant byte down, whichever end that is stored at: the
// bytes 01 02 give 0x0102 as big endian and 0x0201 as little endian.
uint64_t ReadNumber(const TBytes& bytes, size_t at, int size, bool bigEndian) {
    if (at + size > bytes.size()) throw Exception("stated length: a header runs past the file's end");
    uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        const uint64_t byte = bytes[at + (bigEndian ? i : size - 1 - i)];
        value = value << 8 | byte;
    }
    return value;
}

// Does no range check of its own: callers first read the same bytes with ReadNumber, which throws
// if they run past the end.
void WriteNumber(TBytes& bytes, size_t at, int size, bool bigEndian, uint64_t value) {
    for (int i = 0; i < size; ++i) bytes[at + (bigEndian ? size - 1 - i : i)] = static_cast<uint8_t>(value >> (8 * i));
}

void ScaleNumber(TBytes& bytes, size_t at, int size, bool bigEndian, double factor) {
    // Rounds to the nearest whole number: 125 * 0.8 is 100, and 125 * 1.5 = 187.5 becomes 188.
    const auto scaled = std::llround(static_cast<double>(ReadNumber(bytes, at, size, bigEndian)) * factor);
    WriteNumber(bytes, at, size, bigEndian, static_cast<uint64_t>(scaled));
}

bool TagIs(const TBytes& bytes, size_t at, std::string_view tag) {
    return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag.data(), 4) == 0;
}

// RIFF chunks from Begin to End: the main header's frame count, each stream header's length
// and the extended header's frame count.
void ScaleAviChunks(TBytes& bytes, size_t begin, size_t end, double factor) {
    for (size_t at = begin; at + 8 <= end;) {
        const auto size = static_cast<size_t>(ReadNumber(bytes, at + 4, 4, false));
        const size_t data = at + 8;
        // A list's data opens with a four-byte list type, so its chunks begin 4 bytes further on.
        if (TagIs(bytes, at, "LIST")) ScaleAviChunks(bytes, data + 4, data + size, factor);
        else if (TagIs(bytes, at, "avih")) ScaleNumber(bytes, data + 16, 4, false, factor);
        else if (TagIs(bytes, at, "strh")) ScaleNumber(bytes, data + 32, 4, false, factor);
        else if (TagIs(bytes, at, "dmlh")) ScaleNumber(bytes, data, 4, false, factor);
        // Chunks are padded to an even length that the size leaves out: after a size of 5 the next
        // chunk is 6 bytes on.
        at = data + size + (size & 1);
    }
}

// ISO boxes from Begin to End: the movie's, each track's and each medium's duration.
void ScaleIsoBoxes(TBytes& bytes, size_t begin, size_t end, double factor) {
    for (size_t at = begin; at + 8 <= end;) {
        const auto size = static_cast<size_t>(ReadNumber(bytes, at, 4, true));
        // The size includes the 8 bytes of the box's own header. A smaller one would restart the
        // walk inside this box, and 0 would never move it on.
        if (size < 8) throw Exception("stated length: a box of no size");
        const size_t type = at + 4, data = at + 8;
        // Version 1 of these headers has 64-bit times, which moves the duration back and widens it
        // to 8 bytes.
        const bool wide = data < bytes.size() && bytes[data] == 1;
        if (TagIs(bytes, type, "moov") || TagIs(bytes, type, "trak") || TagIs(bytes, type, "mdia"))
            ScaleIsoBoxes(bytes, data, at + size, factor);
        else if (TagIs(bytes, type, "mvhd") || TagIs(bytes, type, "mdhd"))
            ScaleNumber(bytes, data + (wide ? 24 : 16), wide ? 8 : 4, true, factor);
        else if (TagIs(bytes, type, "tkhd"))
            ScaleNumber(bytes, data + (wide ? 28 : 20), wide ? 8 : 4, true, factor);
        at += size;
    }
}

// The segment's Duration element (a float of 4 or 8 bytes), in its information ahead of the clusters.
void ScaleMatroskaDuration(TBytes& bytes, double factor) {
    for (size_t at = 0; at + 3 < bytes.size(); ++at) {
        // 0x44 0x89 is the element's ID, and the next byte its length: 0x88 for 8 bytes, 0x84 for
        // 4. With another length the scan goes on.
        if (bytes[at] != 0x44 || bytes[at + 1] != 0x89) continue;
        if (bytes[at + 2] == 0x88) {
            const auto value = std::bit_cast<double>(ReadNumber(bytes, at + 3, 8, true));
            WriteNumber(bytes, at + 3, 8, true, std::bit_cast<uint64_t>(value * factor));
            return;
        }
        if (bytes[at + 2] == 0x84) {
            const auto value = std::bit_cast<float>(static_cast<uint32_t>(ReadNumber(bytes, at + 3, 4, true)));
            WriteNumber(bytes, at + 3, 4, true, std::bit_cast<uint32_t>(static_cast<float>(value * factor)));
            return;
        }
    }
    throw Exception("stated length: no duration in the Matroska file");
}

} // namespace

void ScaleStatedLength(const String& path, double factor) {
    TBytes bytes = ReadFileBytes(path);
    if (TagIs(bytes, 0, "RIFF") && TagIs(bytes, 8, "AVI "))
        ScaleAviChunks(bytes, 12, bytes.size(), factor);
    else if (TagIs(bytes, 4, "ftyp"))
        ScaleIsoBoxes(bytes, 0, bytes.size(), factor);
    else if (bytes.size() >= 4 && ReadNumber(bytes, 0, 4, true) == 0x1A45DFA3)
        ScaleMatroskaDuration(bytes, factor);
    else
        throw Exception("stated length: neither AVI, MP4 nor Matroska: " + path);
    std::ofstream file(path.ToUtf8(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw Exception("Cannot write " + path);
}
