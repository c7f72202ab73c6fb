#pragma once
// Packed skins (".asz") written at test time: "ASzf", the entry count, then
// per entry the name's length, the name's bytes, the inflated size and one
// zlib stream. Entries are deflated at a zlib level; the first entry can
// instead be laid out by hand in stored blocks so that its zlib trailer
// straddles the end of the reader's first 131072-byte input piece. Counts and
// sizes can be overridden to write archives that lie about them.
//
//   TSkinPacker packer;
//   packer.Add("OPTIONS.DAT", "[GLOBALINFO]\r\nVERSION=7.5\r\n").Add("button.bmp", bitmapBytes);
//   packer.SaveToFile(folder / "Test.asz");

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using TPackerBytes = std::vector<uint8_t>;

// The reader's input piece, which the straddling layout is made for.
inline constexpr size_t kPackerInputPiece = 131072;

// One complete zlib stream of Data deflated at Level.
TPackerBytes ZlibStream(const TPackerBytes& data, int level = Z_DEFAULT_COMPRESSION);
// One complete zlib stream of Data, exactly CompressedSize bytes long, made
// of stored blocks padded with empty blocks. Throws std::invalid_argument
// when Data does not fit.
TPackerBytes StoredZlibStream(const TPackerBytes& data, size_t compressedSize);

TPackerBytes PackerBytesOf(std::string_view text);

class TSkinPacker {
public:
    // Adds an entry named by the bytes of Name.
    TSkinPacker& Add(std::string name, TPackerBytes data, int level = Z_DEFAULT_COMPRESSION);
    TSkinPacker& Add(std::string name, std::string_view text, int level = Z_DEFAULT_COMPRESSION);
    // Writes Size as the last added entry's inflated size instead of its data size.
    TSkinPacker& DeclareSize(int32_t size);
    // Writes Count as the number of entries instead of the real one.
    TSkinPacker& DeclareCount(int32_t count);
    // Lays the first entry out so that its zlib trailer straddles the end of
    // the first input piece read from the start of its zlib stream (two bytes
    // on either side when the layout allows, else three and one). Its data must
    // then be at most 131058 bytes (Bytes throws otherwise); a small entry is
    // padded with empty blocks.
    TSkinPacker& StraddleFirstTrailer();

    // Where an entry's zlib stream lies in the archive.
    struct TStreamSpan {
        size_t Offset;
        size_t Length;
    };
    // The archive; Streams, when given, receives where each entry's zlib stream lies.
    TPackerBytes Bytes(std::vector<TStreamSpan>* streams = nullptr) const;
    void SaveToFile(const std::filesystem::path& path) const;

private:
    struct TEntry {
        std::string name;
        TPackerBytes data;
        int level;
        std::optional<int32_t> declaredSize;
    };
    std::vector<TEntry> entries_;
    std::optional<int32_t> declaredCount_;
    bool straddleFirst_ = false;
};
