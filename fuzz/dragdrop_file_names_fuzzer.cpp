// Feeds arbitrary bytes to the file-name formats of dropped data: CF_HDROP,
// the name maps of both widths and the single names. No name may hold a NUL,
// and the names written again must read back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "controls/dragdrop/FileFormats.h"
#include "FuzzTarget.h"

namespace {

// Decodes the same input separately with each file-name format and checks what comes out. NamesOf
// turns a format's list into a comparable vector, checking each name for NULs on the way, and
// Encoded produces a block from a decoded format. The drop list and the wide map, when they hold
// something, go through both and are decoded again for comparison.
std::vector<String> NamesOf(const TUnicodeStrings& list) {
    std::vector<String> names;
    for (int i = 0; i < list.Count(); ++i) {
        Require(list[i].Std().find(u'\0') == std::u16string::npos);
        names.push_back(list[i]);
    }
    return names;
}

template <class Format>
std::vector<uint8_t> Encoded(Format& format) {
    // The format states its size first, and encoding must then succeed in a buffer of exactly that
    // many bytes.
    std::vector<uint8_t> block(format.BlockSize());
    Require(format.EncodeBlock(block.data(), block.size()));
    return block;
}

} // namespace

FUZZ_TARGET(dragdrop_file_names_fuzzer, data, size) {
    TFileClipboardFormat drop;
    // The result is ignored because unreadable input is acceptable; the checks below work on
    // whatever names were taken.
    drop.DecodeBlock(data, size);
    const std::vector<String> dropped = NamesOf(drop.Files());
    for (const String& name : dropped) Require(!name.empty());
    if (!dropped.empty()) {
        const std::vector<uint8_t> again = Encoded(drop);
        TFileClipboardFormat reread;
        reread.DecodeBlock(again.data(), again.size());
        // Since dropped is not empty here, a second decode that yields no names fails this
        // comparison too.
        Require(NamesOf(reread.Files()) == dropped);
    }

    TAnsiFilenameMapClipboardFormat narrowMap;
    TUnicodeFilenameMapClipboardFormat wideMap;
    for (TCustomFilenameMapClipboardFormat* map :
         std::initializer_list<TCustomFilenameMapClipboardFormat*>{&narrowMap, &wideMap}) {
        // Holds in both directions: success with no names fails, and so does a refusal that leaves
        // names behind.
        Require(map->DecodeBlock(data, size) == (map->FileMaps().Count() > 0));
        // Called only for its NUL check; the returned vector is not needed.
        NamesOf(map->FileMaps());
    }
    if (wideMap.HasData()) {
        const std::vector<String> names = NamesOf(wideMap.FileMaps());
        const std::vector<uint8_t> again = Encoded(wideMap);
        TUnicodeFilenameMapClipboardFormat reread;
        reread.DecodeBlock(again.data(), again.size());
        Require(NamesOf(reread.FileMaps()) == names);
    }

    TUnicodeFilenameClipboardFormat nameW;
    nameW.DecodeBlock(data, size);
    Require(nameW.Filename().Std().find(u'\0') == std::u16string::npos);
    TAnsiFilenameClipboardFormat name;
    name.DecodeBlock(data, size);
    Require(name.Filename().Std().find(u'\0') == std::u16string::npos);
    return 0;
}
