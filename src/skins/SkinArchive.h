#pragma once
// Packed skins: one ".asz" file holding a skin's options text and image files,
// each compressed with zlib. All integers are 32-bit little-endian:
//   "ASzf"  N  { L  name (L bytes)  S  zlib stream inflating to S bytes } x N
// The compressed length of an entry is not stored; the reader finds the next
// entry right after the zlib trailer of the one before. Exactly one entry is
// the options text, named "Options.dat" in any letter case; the others are
// image files. Names are bytes: UTF-8 when they are valid UTF-8, else code
// page 936.
//
// Packed skins come from anywhere, so the reader trusts none of the numbers:
// N, L and S may not be negative, a name may not run past the end of the data,
// an entry inflates to at most 256 MiB and a whole skin to at most 1 GiB.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/rtl/Persistent.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/String.h"

// One image file of a packed skin.
struct TacImageItem {
    // The entry name as stored.
    String FileName;
    // The name ends in ".bmp" in any letter case.
    bool IsBitmap = false;
    // The inflated bytes.
    std::unique_ptr<TMemoryStream> FileStream;
};
using TacImageItems = std::vector<TacImageItem>;

// The entries of a packed skin after a read, and the packed bytes being read.
class TacSkinConvertor : public TPersistent {
public:
    TacSkinConvertor() = default;
    ~TacSkinConvertor() override;

    // N - 1 after a read, N being the number of entries in the archive.
    int32_t ImageCount() const noexcept { return imageCount_; }
    // One item per image entry, in file order.
    const TacImageItems& Files() const noexcept { return files_; }
    // The inflated options text; null when the archive has none.
    TMemoryStream* Options() const noexcept { return options_.get(); }
    // The packed bytes; null when none are held.
    TMemoryStream* PackedData() const noexcept { return packedData_.get(); }
    void SetPackedData(std::unique_ptr<TMemoryStream> data) { packedData_ = std::move(data); }

    // Frees the image streams (the last first), the options and the packed bytes.
    void Clear();

private:
    friend void ReadPackedSkin(std::unique_ptr<TacSkinConvertor>& convertor);

    int32_t imageCount_ = 0;
    TacImageItems files_;
    std::unique_ptr<TMemoryStream> options_;
    std::unique_ptr<TMemoryStream> packedData_;
};

// The largest entry and the largest total a packed skin may inflate to.
inline constexpr int64_t kLargestPackedSkinEntry = int64_t(256) << 20;
inline constexpr int64_t kLargestPackedSkin = int64_t(1) << 30;

// The name of the options entry.
inline constexpr char16_t kSkinOptionsFileName[] = u"Options.dat";

// The message of data that is not a packed skin.
String NotAPackedSkinText();

// Reads Convertor's packed bytes from their start into its entries. A second
// options entry replaces the first.
// Failures, each an exception:
//   - the data does not start with "ASzf": Exception with NotAPackedSkinText(),
//     after Convertor has been cleared, freed and set to null;
//   - a count, name length or size that is negative or beyond the limits
//     above: the same text, Convertor keeping the entries read so far;
//   - data that ends early, or an entry that inflates to fewer bytes than its
//     size: EReadError;
//   - corrupt compressed data, or an entry that inflates to more than its
//     size: EZDecompressionError ("data error" and the like), Convertor
//     keeping the entries read so far.
void ReadPackedSkin(std::unique_ptr<TacSkinConvertor>& convertor);

// Reads the packed skin file FileName into Convertor (created when null,
// cleared otherwise), dropping the packed bytes afterwards when asked. A file
// that does not exist changes nothing, so Convertor stays null when it was.
// Fails as ReadPackedSkin does, or with EFOpenError.
void LoadPackedSkinFile(const String& fileName, std::unique_ptr<TacSkinConvertor>& convertor, bool dropPackedData);

// The text of skin bytes (entry names, options text): UTF-8 when the bytes are
// valid UTF-8, else code page 936.
String SkinTextOf(std::string_view bytes);
