/*
 * Walks a version resource as nested blocks, each header read against the end of its parent, and
 * keeps the strings and translation words it finds. The lookups go through Parsed, which runs
 * Parse on the first call and remembers whether it succeeded; GetString turns FindString's null
 * into an exception. The object holds a span over the resource's bytes, not a copy, so these must
 * outlive it. Offsets count from the start of the whole block at every depth.
 */
#include "app/program/AppVersionInfo.h"

#include <cstring>

#include "platform/rtl/Conversions.h"
#include "platform/rtl/VersionInfo.h"

namespace {

const String kStringFileInfo = u"StringFileInfo";
const String kVarFileInfo = u"VarFileInfo";

// Raises when the header at Offset does not lie within Limit (see ReadVersionEntry).
TVersionEntry ReadVersionBlockHeader(std::span<const uint8_t> block, size_t offset, size_t limit) {
    const std::optional<TVersionEntry> entry = ReadVersionEntry(block, offset, limit, true);
    if (!entry) throw EVersionInfoError("Invalid version resource");
    return *entry;
}

uint32_t VersionDWordAt(std::span<const uint8_t> block, size_t offset) {
    // Copied bytewise because the offset need not be aligned for a uint32_t. The caller must have
    // made sure that four bytes lie there.
    uint32_t value;
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

// The NUL-terminated text at the entry's value, within the value.
String VersionTextValue(std::span<const uint8_t> block, const TVersionEntry& entry) {
    std::u16string text;
    // Two bytes make one unit, low byte first: 0x41 0x00 gives "A". The at + 1 test leaves out an
    // odd last byte, and a value without a NUL ends at its size.
    for (size_t at = entry.ValueStart; at + 1 < entry.ValueStart + entry.ValueSize; at += 2) {
        const char16_t c = static_cast<char16_t>(block[at] | block[at + 1] << 8);
        if (c == 0) break;
        text += c;
    }
    return String(std::move(text));
}

// Four hexadecimal digits of a string table's key from Start.
int32_t VersionKeyHexPart(const String& key, size_t start) {
    // The key is eight digits, language before code page: "040904B0" gives 0x0409 (1033) and
    // 0x04B0 (1200). The "$" makes StrToInt read them as hexadecimal.
    if (key.size() != 8) throw EVersionInfoError("Invalid version resource");
    return StrToInt(u"$" + key.substr(start, 4));
}

} // namespace

const TResourceEntry* ProgramResource(const String& name, const String& kind) { return FindResource(name, kind); }

TVersionInfo::TVersionInfo(const TResourceModule& module) {
    const TResourceEntry* resource = module ? module(u"1", RT_VERSION) : nullptr;
    if (!resource || resource->End <= resource->Begin)
        throw EVersionInfoError("Unable to load version info resource");
    block_ = {resource->Begin, resource->End};
}

String TVersionInfo::GetString(const String& name) {
    if (const TVersionStringValue* value = FindString(name)) return value->Value;
    throw EVersionInfoError("Key not found");
}

const TVersionStringValue* TVersionInfo::FindString(const String& name) {
    if (!Parsed()) return nullptr;
    for (const TEntry& entry : entries_)
        if (SameText(entry.Name, name)) return &entry.Value;
    return nullptr;
}

const std::vector<uint32_t>& TVersionInfo::Translations() {
    Parsed();
    return translations_;
}

bool TVersionInfo::Parsed() {
    if (!parsed_) {
        try {
            Parse();
            parsed_ = true;
        } catch (const Exception&) {
            // A failure is stored as well, so later lookups do not walk the block again.
            parsed_ = false;
        }
    }
    return *parsed_;
}

void TVersionInfo::Parse() {
    entries_.clear();
    translations_.clear();
    const TVersionEntry root = ReadVersionBlockHeader(block_, 0, block_.size());
    // A root without a value is accepted. The size is tested before the signature is read, which
    // keeps that read inside the value.
    if (root.ValueLength != 0 && (root.ValueSize < sizeof(uint32_t) || VersionDWordAt(block_, root.ValueStart) != VS_FFI_SIGNATURE))
        throw EVersionInfoError("Invalid version resource");
    for (size_t at = root.ChildrenStart; at < root.End;) {
        const TVersionEntry child = ReadVersionBlockHeader(block_, at, root.End);
        if (SameText(child.Key, kStringFileInfo))
            ParseStringFileInfo(child.ChildrenStart, child.End);
        else if (SameText(child.Key, kVarFileInfo))
            ParseVarFileInfo(child.ChildrenStart, child.End);
        else
            break;
        // Siblings start at aligned offsets. Alignment may carry the offset past the parent's end,
        // and the loop condition then ends the walk. A child with another key ends it too, keeping
        // what was read before.
        at = AlignVersionOffset(child.End);
    }
}

// Each table replaces the entries read before it: the last one survives.
void TVersionInfo::ParseStringFileInfo(size_t start, size_t end) {
    for (size_t at = start; at < end;) {
        const TVersionEntry table = ReadVersionBlockHeader(block_, at, end);
        const int32_t language = VersionKeyHexPart(table.Key, 0);
        const int32_t codePage = VersionKeyHexPart(table.Key, 4);
        entries_.clear();
        for (size_t entryAt = table.ChildrenStart; entryAt < table.End;) {
            const TVersionEntry text = ReadVersionBlockHeader(block_, entryAt, table.End);
            entries_.push_back({text.Key, {text.ValueLength ? VersionTextValue(block_, text) : String(), language, codePage}});
            entryAt = AlignVersionOffset(text.End);
        }
        at = AlignVersionOffset(table.End);
    }
}

void TVersionInfo::ParseVarFileInfo(size_t start, size_t end) {
    for (size_t at = start; at < end;) {
        const TVersionEntry variable = ReadVersionBlockHeader(block_, at, end);
        translations_.clear();
        // Takes whole words up to the variable's End: 10 bytes give two words, and the last two
        // bytes are left out.
        for (size_t word = variable.ValueStart; word + sizeof(uint32_t) <= variable.End; word += sizeof(uint32_t))
            translations_.push_back(VersionDWordAt(block_, word));
        at = AlignVersionOffset(variable.End);
    }
}

String ReadFileVersion() { return TVersionInfo().GetString(u"FileVersion"); }
