// Feeds arbitrary bytes to the file group descriptor readers of both widths:
// a block is taken only when it holds all its descriptors, and then every
// name can be read and written back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/dragdrop/FileGroupFormats.h"
#include "FuzzTarget.h"

namespace {

} // namespace

FUZZ_TARGET(dragdrop_file_group_fuzzer, data, size) {
    TAnsiFileGroupDescriptorClipboardFormat narrow;
    TUnicodeFileGroupDescriptorClipboardFormat wide;
    for (TFileGroupDescriptorCustomClipboardFormat* group :
         std::initializer_list<TFileGroupDescriptorCustomClipboardFormat*>{&narrow, &wide}) {
        if (!group->DecodeBlock(data, size)) continue;
        Require(group->BlockSize() <= size);
        for (uint32_t i = 0; i < group->Count(); ++i) {
            const String name = group->GetFilename(i);
            Require(name.Std().find(u'\0') == std::u16string::npos);
            group->SetFilename(i, name);
        }
    }
    return 0;
}
