#include "skins/SkinArchive.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "skins/SkinsBrand.h"
#include "skins/ZDecompressionStream.h"

namespace {

constexpr char kPackedSkinMagic[4] = {'A', 'S', 'z', 'f'};
// The code page of names that are not UTF-8: skins were made on Chinese systems.
constexpr int kLegacyNameCodePage = 936;
// An entry's bytes are stored in a buffer that grows with the data inflated,
// so a size that lies costs no more memory than the data that can really be
// there: at first the size, but no more than the rest of the archive can
// inflate to (deflate expands at most 1032 times) and no less than 1 MiB.
constexpr int64_t kFirstEntryPiece = int64_t(1) << 20;
constexpr int64_t kLargestInflation = 1032;

[[noreturn]] void RaiseNotAPackedSkin() { throw Exception(NotAPackedSkinText()); }

int32_t ReadInt32(TStream& stream) {
    uint8_t bytes[4];
    stream.ReadBuffer(bytes, 4);
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

// Reads exactly Size inflated bytes into Target, then the rest of the entry's
// zlib stream, leaving the packed data right after it.
std::unique_ptr<TMemoryStream> ReadEntryData(TStream& packed, int64_t size) {
    auto target = std::make_unique<TMemoryStream>();
    TZDecompressionStream entry(packed);
    const int64_t packedLeft = std::max<int64_t>(packed.Size() - packed.Position(), 0);
    const int64_t firstPiece = std::max(kFirstEntryPiece, std::min(size, packedLeft * kLargestInflation));
    int64_t done = 0;
    while (done < size) {
        const int64_t room = std::min(size, std::max(firstPiece, done * 2));
        target->SetSize(room);
        entry.ReadBuffer(static_cast<uint8_t*>(target->Memory()) + done, room - done);
        done = room;
    }
    entry.FinishInflate();
    return target;
}

} // namespace

String NotAPackedSkinText() {
    return String(u"The loaded data is not a packed skin file of ") + kSkinsBrand + u".";
}

String SkinTextOf(std::string_view bytes) {
    String text = String::FromUtf8(bytes);
    if (text.ToUtf8() == bytes) return text;
    return DecodeCodePage(bytes, kLegacyNameCodePage);
}

TacSkinConvertor::~TacSkinConvertor() { Clear(); }

void TacSkinConvertor::Clear() {
    while (!files_.empty()) files_.pop_back();
    TacImageItems().swap(files_);
    options_.reset();
    packedData_.reset();
}

void ReadPackedSkin(std::unique_ptr<TacSkinConvertor>& convertor) {
    TMemoryStream* packed = convertor ? convertor->PackedData() : nullptr;
    char magic[sizeof kPackedSkinMagic] = {};
    if (packed) {
        packed->SetPosition(0);
        packed->Read(magic, sizeof magic);
    }
    if (std::memcmp(magic, kPackedSkinMagic, sizeof magic) != 0) {
        if (convertor) convertor->Clear();
        convertor.reset();
        RaiseNotAPackedSkin();
    }

    const int32_t count = ReadInt32(*packed);
    if (count < 0) RaiseNotAPackedSkin();
    convertor->imageCount_ = count - 1;
    int64_t total = 0;
    std::string nameBytes;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t nameLength = ReadInt32(*packed);
        if (nameLength < 0) RaiseNotAPackedSkin();
        if (nameLength > packed->Size() - packed->Position()) throw EReadError(u"Stream read error");
        nameBytes.resize(size_t(nameLength));
        packed->ReadBuffer(nameBytes.data(), nameLength);
        const int32_t size = ReadInt32(*packed);
        if (size < 0 || size > kLargestPackedSkinEntry) RaiseNotAPackedSkin();
        total += size;
        if (total > kLargestPackedSkin) RaiseNotAPackedSkin();

        std::unique_ptr<TMemoryStream> data = ReadEntryData(*packed, size);
        const String name = SkinTextOf(nameBytes);
        if (SameText(name, kSkinOptionsFileName)) {
            convertor->options_ = std::move(data);
        } else {
            const bool isBitmap = SameText(ExtractFileExt(name), u".bmp");
            convertor->files_.push_back(TacImageItem{name, isBitmap, std::move(data)});
        }
    }
}

void LoadPackedSkinFile(const String& fileName, std::unique_ptr<TacSkinConvertor>& convertor, bool dropPackedData) {
    if (!FileExists(fileName)) return;
    if (convertor)
        convertor->Clear();
    else
        convertor = std::make_unique<TacSkinConvertor>();
    auto packed = std::make_unique<TMemoryStream>();
    packed->LoadFromFile(fileName);
    convertor->SetPackedData(std::move(packed));
    ReadPackedSkin(convertor);
    if (dropPackedData) convertor->SetPackedData(nullptr);
}
