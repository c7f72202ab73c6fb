#include "engine/StatedLength.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// Reads the bytes of a file by offset.
class TFileBytes {
public:
    TFileBytes(const std::filesystem::path& path, int64_t size) : file_(path, std::ios::binary), size_(size) {}

    int64_t Size() const noexcept { return size_; }
    // Count bytes at Offset; false when the file ends before.
    bool Read(int64_t offset, uint8_t* to, size_t count) {
        if (offset < 0 || offset + static_cast<int64_t>(count) > size_) return false;
        file_.clear();
        file_.seekg(offset);
        file_.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(count));
        return file_.gcount() == static_cast<std::streamsize>(count);
    }

private:
    std::ifstream file_;
    int64_t size_;
};

uint32_t Le32(const uint8_t* at) {
    return at[0] | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}
uint32_t Be24(const uint8_t* at) { return uint32_t{at[0]} << 16 | uint32_t{at[1]} << 8 | at[2]; }
uint32_t Be32(const uint8_t* at) { return uint32_t{at[0]} << 24 | Be24(at + 1); }
uint64_t Be64(const uint8_t* at) { return uint64_t{Be32(at)} << 32 | Be32(at + 4); }

bool Is(const uint8_t* at, std::string_view tag) { return std::memcmp(at, tag.data(), tag.size()) == 0; }

// A RIFF chunk's size that says nothing: a writer that streamed it leaves it so.
bool UnknownRiffSize(uint32_t size) { return size == 0 || size == 0xFFFFFFFF; }

// The data chunk of a WAV: its samples.
bool WavShort(TFileBytes& bytes) {
    std::array<uint8_t, 8> chunk;
    for (int64_t at = 12; bytes.Read(at, chunk.data(), chunk.size());) {
        const uint32_t size = Le32(&chunk[4]);
        if (Is(chunk.data(), "data")) return !UnknownRiffSize(size) && at + 8 + size > bytes.Size();
        at += 8 + int64_t{size} + (size & 1);
    }
    return false;
}

// The RIFF chunks of an AVI, the first holding its header and index, an
// OpenDML file's further ones the rest of its frames.
bool AviShort(TFileBytes& bytes) {
    std::array<uint8_t, 8> chunk;
    for (int64_t at = 0; bytes.Read(at, chunk.data(), chunk.size()) && Is(chunk.data(), "RIFF");) {
        const uint32_t size = Le32(&chunk[4]);
        if (UnknownRiffSize(size)) return false;
        if (at + 8 + size > bytes.Size()) return true;
        at += 8 + int64_t{size} + (size & 1);
    }
    return false;
}

bool PrintableTag(const uint8_t* at) {
    for (int i = 0; i < 4; ++i)
        if (at[i] < 0x20 || at[i] > 0x7E) return false;
    return true;
}

// The top-level boxes of an MP4 or QuickTime file, each stating its size.
bool BoxesShort(TFileBytes& bytes) {
    std::array<uint8_t, 16> box;
    for (int64_t at = 0; bytes.Read(at, box.data(), 8) && PrintableTag(&box[4]);) {
        uint64_t size = Be32(box.data());
        if (size == 1) {
            if (!bytes.Read(at + 8, &box[8], 8)) return true;
            size = Be64(&box[8]);
        }
        // 0 runs to the file's end; below a header's size is no size.
        if (size < 8) return false;
        if (size > static_cast<uint64_t>(bytes.Size() - at)) return true;
        at += static_cast<int64_t>(size);
    }
    return false;
}

// The file size an FLV's metadata, its first tag, states (a writer that could not seek back states none).
bool FlvShort(TFileBytes& bytes) {
    std::array<uint8_t, 11> tag;
    uint8_t header[9];
    if (!bytes.Read(0, header, sizeof header)) return false;
    const int64_t at = int64_t{Be32(&header[5])} + 4;
    constexpr uint8_t kScriptTag = 18;
    if (!bytes.Read(at, tag.data(), tag.size()) || tag[0] != kScriptTag) return false;
    std::vector<uint8_t> script(Be24(&tag[1]));
    if (!bytes.Read(at + 11, script.data(), script.size())) return false;
    // The name of a number of the metadata's array: its length, its letters, the number's type.
    constexpr std::string_view kFileSize("\x00\x08" "filesize\x00", 11);
    for (size_t i = 0; i + kFileSize.size() + 8 <= script.size(); ++i)
        if (Is(&script[i], kFileSize)) {
            const double stated = std::bit_cast<double>(Be64(&script[i + kFileSize.size()]));
            return stated > static_cast<double>(bytes.Size());
        }
    return false;
}

// A variable-length number of an EBML file: an element's ID or size.
struct TEbmlNumber {
    int length = 0;
    uint64_t value = 0;
    bool unknown = false; // all its value's bits set: a size a streaming writer did not know
};

std::optional<TEbmlNumber> ReadEbmlNumber(TFileBytes& bytes, int64_t at) {
    uint8_t first;
    if (!bytes.Read(at, &first, 1) || first == 0) return std::nullopt;
    TEbmlNumber number;
    number.length = std::countl_zero(first) + 1;
    std::array<uint8_t, 7> rest;
    if (!bytes.Read(at + 1, rest.data(), static_cast<size_t>(number.length - 1))) return std::nullopt;
    const uint8_t mask = 0xFF >> number.length;
    number.value = first & mask;
    number.unknown = number.value == mask;
    for (int i = 0; i < number.length - 1; ++i) {
        number.value = number.value << 8 | rest[i];
        number.unknown = number.unknown && rest[i] == 0xFF;
    }
    return number;
}

// The segment of a Matroska or WebM file, after its EBML header: all it holds.
bool SegmentShort(TFileBytes& bytes) {
    const std::optional<TEbmlNumber> header = ReadEbmlNumber(bytes, 4);
    if (!header) return false;
    const int64_t segment = 4 + header->length + static_cast<int64_t>(header->value);
    uint8_t id[4];
    if (!bytes.Read(segment, id, sizeof id) || !Is(id, "\x18\x53\x80\x67")) return false;
    const std::optional<TEbmlNumber> size = ReadEbmlNumber(bytes, segment + 4);
    return size && !size->unknown && size->value > static_cast<uint64_t>(bytes.Size() - segment - 4 - size->length);
}

} // namespace

bool ShorterThanStated(const String& path) {
    const std::filesystem::path file(path.ToUtf8());
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return false;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return false;
    TFileBytes bytes(file, static_cast<int64_t>(size));
    uint8_t start[12];
    if (!bytes.Read(0, start, sizeof start)) return false;
    if (Is(start, "RIFF") && Is(&start[8], "WAVE")) return WavShort(bytes);
    if (Is(start, "RIFF") && Is(&start[8], "AVI ")) return AviShort(bytes);
    if (Is(start, "FLV\x01")) return FlvShort(bytes);
    if (Is(start, "\x1A\x45\xDF\xA3")) return SegmentShort(bytes);
    if (Is(&start[4], "ftyp") || Is(&start[4], "moov") || Is(&start[4], "mdat") || Is(&start[4], "wide") ||
        Is(&start[4], "free"))
        return BoxesShort(bytes);
    return false;
}
