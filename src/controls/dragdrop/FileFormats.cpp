/*
 * Converts lists of file names between clipboard blocks and string lists. The clipboard formats
 * decode and encode the blocks, while the data formats copy whole lists to and from them and
 * report changes through their list's OnChanging. The two single-name formats work from the other
 * side: they register themselves with TFileDataFormat and do the copying in their own Assign and
 * AssignTo.
 */
#include "controls/dragdrop/FileFormats.h"

#include <algorithm>
#include <cstring>

#include "controls/dragdrop/DataFormatMap.h"
#include "controls/dragdrop/PidlFormats.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/UpdateBracket.h"
#include "platform/win/dataxfer/DropFiles.h"

RTL_PUBLISHED_NONE(TFileClipboardFormat);
RTL_PUBLISHED_NONE(TAnsiFilenameClipboardFormat);
RTL_PUBLISHED_NONE(TUnicodeFilenameClipboardFormat);
RTL_PUBLISHED_NONE(TCustomFilenameMapClipboardFormat);
RTL_PUBLISHED_NONE(TAnsiFilenameMapClipboardFormat);
RTL_PUBLISHED_NONE(TUnicodeFilenameMapClipboardFormat);
RTL_PUBLISHED_NONE(TFileDataFormat);
RTL_PUBLISHED_NONE(TFileMapDataFormat);

namespace {

// Encoded also uses this as the offset at which the names start in a block from WriteDropFiles.
constexpr size_t kDropFilesHeaderSize = sizeof(DROPFILES);

std::vector<String> NamesOf(const TUnicodeStrings& strings) {
    std::vector<String> names;
    names.reserve(static_cast<size_t>(strings.Count()));
    for (int i = 0; i < strings.Count(); ++i) names.push_back(strings[i]);
    return names;
}

// Clearing and refilling share one update bracket, so the replacement counts as one update of the
// list.
void SetNames(TUnicodeStrings& strings, const std::vector<String>& names) {
    InUpdateBracket(strings, [&] {
        strings.Clear();
        strings.SetCapacity(static_cast<int>(names.size()));
        for (const String& name : names) strings.Add(name);
    });
}

} // namespace

bool TFileClipboardFormat::DecodeBlock(const uint8_t* data, size_t size) {
    // Refused before the list is touched, so the earlier names stay.
    if (size <= kDropFilesHeaderSize) return false;
    const TDropFilesIndex index = IndexDropFiles(data, size);
    files_.BeginUpdate();
    files_.Clear();
    files_.SetCapacity(static_cast<int>(index.names.size()));
    for (size_t i = 0; i < index.names.size(); ++i) files_.Add(DropFilesName(index, data, i));
    files_.EndUpdate();
    // True even when the index holds no name; the list is then empty and HasData tells the
    // difference.
    return true;
}

size_t TFileClipboardFormat::BlockSize() const {
    // The 2 extra bytes hold the final NUL at its wide size and are counted for both widths. The
    // wide list with only "C:\a" takes 20 + 2 + 2 * (4 + 1) = 32 bytes, the 8-bit one 20 + 2 + 5 =
    // 27.
    size_t size = kDropFilesHeaderSize + 2;
    for (int i = 0; i < files_.Count(); ++i) {
        const String name = files_[i];
        // The 8-bit length is taken after conversion, because a character outside ASCII needs more
        // than one byte in UTF-8.
        size += wide_ ? 2 * (name.size() + 1) : name.ToUtf8().size() + 1;
    }
    return size;
}

bool TFileClipboardFormat::EncodeBlock(uint8_t* buffer, size_t size) {
    if (size <= kDropFilesHeaderSize) return false;
    std::vector<String> names = NamesOf(files_);
    std::vector<uint8_t> block = WriteDropFiles(names, POINT{}, false, wide_);
    // Drops names from the end until the block fits. By BlockSize's count, two wide names of 4
    // characters need 42 bytes, so a 32-byte buffer receives only the first.
    while (block.size() > size) {
        names.pop_back();
        block = WriteDropFiles(names, POINT{}, false, wide_);
    }
    // The block may be shorter than the buffer; the bytes behind it are not written.
    std::memcpy(buffer, block.data(), block.size());
    return true;
}

void TAnsiFilenameClipboardFormat::DeclareConversions() { AddConversion<TFileDataFormat, TAnsiFilenameClipboardFormat>(3); }

bool TAnsiFilenameClipboardFormat::Assign(TCustomDataFormat& source) {
    auto* files = dynamic_cast<TFileDataFormat*>(&source);
    if (!files) return TCustomAnsiTextClipboardFormat::Assign(source);
    // Only the first name fits this format, and an empty list has none to give.
    if (files->Files().Count() == 0) return false;
    SetFilename(files->Files()[0]);
    return true;
}

bool TAnsiFilenameClipboardFormat::AssignTo(TCustomDataFormat& dest) {
    auto* files = dynamic_cast<TFileDataFormat*>(&dest);
    if (!files) return TCustomAnsiTextClipboardFormat::AssignTo(dest);
    // The single name replaces whatever list the data format held.
    files->Files().Clear();
    files->Files().Add(Filename());
    return true;
}

void TUnicodeFilenameClipboardFormat::DeclareConversions() {
    AddConversion<TFileDataFormat, TUnicodeFilenameClipboardFormat>(2);
}

bool TUnicodeFilenameClipboardFormat::DecodeBlock(const uint8_t* data, size_t size) {
    TCustomUnicodeTextClipboardFormat::DecodeBlock(data, size);
    // The base class decodes the block first, then the text is cut: "a", NUL, "b" leaves "a".
    // Without the cut, a terminator or padding would count as part of the name.
    const size_t nul = text_.Std().find(u'\0');
    if (nul != std::u16string::npos) text_.Std().resize(nul);
    return true;
}

bool TUnicodeFilenameClipboardFormat::Assign(TCustomDataFormat& source) {
    auto* files = dynamic_cast<TFileDataFormat*>(&source);
    if (!files) return TCustomUnicodeTextClipboardFormat::Assign(source);
    if (files->Files().Count() == 0) return false;
    SetFilename(files->Files()[0]);
    return true;
}

bool TUnicodeFilenameClipboardFormat::AssignTo(TCustomDataFormat& dest) {
    auto* files = dynamic_cast<TFileDataFormat*>(&dest);
    if (!files) return TCustomUnicodeTextClipboardFormat::AssignTo(dest);
    files->Files().Add(Filename());
    return true;
}

bool TCustomFilenameMapClipboardFormat::DecodeBlock(const uint8_t* data, size_t size) {
    const std::vector<String> names = ReadNameList(data, size, wide_);
    // The list is replaced even on failure: a block without an intact name empties it and returns
    // false.
    SetNames(fileMaps_, names);
    return !names.empty();
}

// Builds a full DROPFILES block and cuts off its header, which leaves the bare name list this
// format consists of. BlockSize and EncodeBlock both use it, so their sizes agree as long as the
// list does not change in between.
std::vector<uint8_t> TCustomFilenameMapClipboardFormat::Encoded() const {
    const std::vector<uint8_t> block = WriteDropFiles(NamesOf(fileMaps_), POINT{}, false, wide_);
    return std::vector<uint8_t>(block.begin() + kDropFilesHeaderSize, block.end());
}

bool TCustomFilenameMapClipboardFormat::EncodeBlock(uint8_t* buffer, size_t size) {
    const std::vector<uint8_t> block = Encoded();
    // Needs the exact size; unlike TFileClipboardFormat, it leaves no names out to fit a smaller
    // buffer.
    if (block.size() != size) return false;
    std::memcpy(buffer, block.data(), size);
    return true;
}

TFileDataFormat::TFileDataFormat(TDragDropComponent* owner) : TCustomDataFormat(owner) {
    // Hooking the list itself also catches changes that callers make through Files(). The handler
    // holds a bare this, so it is valid only while this object lives.
    files_.OnChanging = [this](TObject*) { NotifyChanging(); };
}

// The single-name formats are not listed here because they add their conversions in their own
// DeclareConversions.
void TFileDataFormat::DeclareConversions() {
    AddConversion<TFileDataFormat, TFileClipboardFormat>(0);
    AddConversion<TFileDataFormat, TPIDLClipboardFormat>(1);
}

bool TFileDataFormat::Assign(TClipboardFormat& source) {
    if (auto* drop = dynamic_cast<TFileClipboardFormat*>(&source)) {
        files_.Assign(&drop->Files());
        return true;
    }
    if (auto* pidl = dynamic_cast<TPIDLClipboardFormat*>(&source)) {
        files_.Assign(&pidl->Filenames());
        return true;
    }
    return TCustomDataFormat::Assign(source);
}

bool TFileDataFormat::AssignTo(TClipboardFormat& dest) {
    if (auto* drop = dynamic_cast<TFileClipboardFormat*>(&dest)) {
        drop->Files().Assign(&files_);
        return true;
    }
    if (auto* pidl = dynamic_cast<TPIDLClipboardFormat*>(&dest)) {
        pidl->Filenames().Assign(&files_);
        // Setting the names is not enough for success: the destination must hold at least one PIDL
        // afterwards.
        return pidl->PIDLs().Count() > 0;
    }
    return TCustomDataFormat::AssignTo(dest);
}

TFileMapDataFormat::TFileMapDataFormat(TDragDropComponent* owner) : TCustomDataFormat(owner) {
    fileMaps_.OnChanging = [this](TObject*) { NotifyChanging(); };
}

void TFileMapDataFormat::DeclareConversions() {
    AddConversion<TFileMapDataFormat, TAnsiFilenameMapClipboardFormat>(0);
    AddConversion<TFileMapDataFormat, TUnicodeFilenameMapClipboardFormat>(-1);
}

bool TFileMapDataFormat::Assign(TClipboardFormat& source) {
    // Testing for the common base covers both the 8-bit and the UTF-16 map, as their width matters
    // only when a block is coded.
    if (auto* map = dynamic_cast<TCustomFilenameMapClipboardFormat*>(&source)) {
        fileMaps_.Assign(&map->FileMaps());
        return true;
    }
    return TCustomDataFormat::Assign(source);
}

bool TFileMapDataFormat::AssignTo(TClipboardFormat& dest) {
    if (auto* map = dynamic_cast<TCustomFilenameMapClipboardFormat*>(&dest)) {
        // Only the names are copied; the destination keeps its own width.
        map->FileMaps().Assign(&fileMaps_);
        return true;
    }
    return TCustomDataFormat::AssignTo(dest);
}
