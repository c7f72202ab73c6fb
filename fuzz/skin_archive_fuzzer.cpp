// Feeds arbitrary bytes to the packed skin reader as the packed data of a
// convertor. Only the documented failures may come out; a convertor that
// survives holds complete entries whose sizes keep within the reader's limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "FuzzTarget.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "skins/SkinArchive.h"
#include "skins/ZDecompressionStream.h"

namespace {

void CheckEntries(const TacSkinConvertor& convertor) {
    int64_t total = convertor.Options() ? convertor.Options()->Size() : 0;
    for (const TacImageItem& item : convertor.Files()) {
        Require(item.FileStream != nullptr);
        total += item.FileStream->Size();
    }
    Require(total <= kLargestPackedSkin);
    Require(int64_t(convertor.Files().size()) <= int64_t(convertor.ImageCount()) + 1);
}

} // namespace

FUZZ_TARGET(skin_archive_fuzzer, data, size) {
    auto convertor = std::make_unique<TacSkinConvertor>();
    convertor->SetPackedData(std::make_unique<TMemoryStream>(TBytes(data, data + size)));
    const bool magic = size >= 4 && data[0] == 'A' && data[1] == 'S' && data[2] == 'z' && data[3] == 'f';
    try {
        ReadPackedSkin(convertor);
        Require(convertor != nullptr);
    } catch (const EReadError&) {
    } catch (const EZDecompressionError&) {
    } catch (const Exception& e) {
        Require(e.Message() == NotAPackedSkinText());
    }
    Require((convertor != nullptr) == magic);
    if (convertor) CheckEntries(*convertor);
    return 0;
}
