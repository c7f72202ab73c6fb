/*
 * Builds and queries one process-wide list of clipboard formats, each entry tying a format to the
 * tree class that offers it and to a priority. RegisterStandardFormat and RegisterNamedFormat both
 * end in AddEntry, which keeps the list sorted, so CollectFormats can read it front to back
 * without sorting. The list is made by the first registration, freed by
 * FreeClipboardFormatRegistry, and made anew if something registers after that. A caller that
 * queries through ClipboardFormatRegistry must therefore be ready for null.
 */
#include "treeview/TreeClipboardFormats.h"

#include <algorithm>
#include <array>

#include "platform/rtl/ClassInfo.h"

namespace {

// The tree unit's finalization frees the list; the slot itself outlives the
// statics, since a process may finalize the units from an exit handler after
// statics made later than that handler's registration were destroyed.
std::unique_ptr<TClipboardFormatList>& FormatRegistrySlot() {
    static auto* const registry = new std::unique_ptr<TClipboardFormatList>;
    return *registry;
}

TClipboardFormatList& FormatRegistry() {
    auto& registry = FormatRegistrySlot();
    if (!registry) registry = std::make_unique<TClipboardFormatList>();
    return *registry;
}

// Descriptions of the predefined formats 1 to 16, by id - 1.
constexpr std::array<const char16_t*, 16> kStandardFormatDescriptions = {
    u"Plain text", u"Windows bitmap", u"Windows metafile", u"Symbolic link",
    u"Data interchange format", u"Tiff image", u"OEM text", u"DIB image",
    u"Palette data", u"Pen data", u"Riff audio data", u"Wav audio data",
    u"Unicode text", u"Enhanced metafile image", u"File name(s)", u"Locale descriptor",
};

constexpr CLIPFORMAT kFirstNamedFormatId = 17;
// The longest registered name read back, with its terminating zero.
constexpr int kFormatNameBufferLength = 2049;

} // namespace

void TClipboardFormatList::AddEntry(const String& description, TClass treeClass, uint32_t priority,
                                    const FORMATETC& format) {
    // Searches for the first entry with a larger priority, so equal priorities keep their order of
    // registration: adding 80 to 50, 80, 90 puts it third, before the 90. The search relies on the
    // vector being sorted already, so entries must not enter by another way.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), priority,
                                     [](uint32_t p, const TClipboardFormatListEntry& e) { return p < e.Priority; });
    entries_.insert(at, TClipboardFormatListEntry{description, treeClass, priority, format});
}

void TClipboardFormatList::CollectFormats(TClass treeClass, TFormatEtcArray& formats,
                                          const TStrings* allowed) const {
    formats.clear();
    for (const auto& entry : entries_) {
        // A null class collects nothing. The test asks whether the wanted class descends from the
        // entry's class, not the reverse, so an entry for a base tree also serves a tree derived
        // from it.
        if (!treeClass || !treeClass->InheritsFrom(entry.TreeClass)) continue;
        if (allowed && allowed->IndexOf(entry.Description) < 0) continue;
        formats.push_back(entry.FormatEtc);
    }
}

TClass TClipboardFormatList::FindByDescription(const String& description, CLIPFORMAT& format) const {
    // Goes from the back so that the first match has the largest priority value; among equal
    // values the latest registration wins.
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
        if (AnsiSameText(entry->Description, description)) {
            format = entry->FormatEtc.cfFormat;
            return entry->TreeClass;
        }
    return nullptr;
}

TClipboardFormatList* ClipboardFormatRegistry() noexcept { return FormatRegistrySlot().get(); }

void FreeClipboardFormatRegistry() { FormatRegistrySlot().reset(); }

void RegisterStandardFormat(CLIPFORMAT format, TClass treeClass, uint32_t priority) {
    TClipboardFormatList& registry = FormatRegistry();
    const FORMATETC formatEtc{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (format >= kFirstNamedFormatId) {
        WCHAR name[kFormatNameBufferLength] = {};
        GetClipboardFormatNameW(format, name, kFormatNameBufferLength);
        registry.AddEntry(String(name), treeClass, priority, formatEtc);
    } else if (format >= 1) {
        // Ids count from 1 and the table from 0: CF_UNICODETEXT, 13, reads element 12, the Unicode
        // text. Id 0 fits neither branch.
        registry.AddEntry(kStandardFormatDescriptions[format - 1], treeClass, priority, formatEtc);
    }
}

CLIPFORMAT RegisterNamedFormat(const String& description, TClass treeClass, uint32_t priority, DWORD tymed,
                               DVTARGETDEVICE* targetDevice, DWORD aspect, LONG index) {
    const auto format = CLIPFORMAT(RegisterClipboardFormatW(description.c_str()));
    FormatRegistry().AddEntry(description, treeClass, priority, FORMATETC{format, targetDevice, aspect, index, tymed});
    return format;
}

TTreeFormatIds RegisterTreeClipboardFormats(TClass baseTree, TClass stringTree) {
    TTreeFormatIds ids;
    ids.TreeData = RegisterNamedFormat(kTreeDataFormatName, baseTree, 50);
    ids.Html = RegisterNamedFormat(kHtmlFormatName, stringTree, 80);
    ids.RtfNoObjects = RegisterNamedFormat(kRtfNoObjectsFormatName, stringTree, 84);
    ids.Rtf = RegisterNamedFormat(kRtfFormatName, stringTree, 85);
    ids.Csv = RegisterNamedFormat(kCsvFormatName, stringTree, 90);
    RegisterStandardFormat(CF_UNICODETEXT, stringTree, 95);
    RegisterStandardFormat(CF_TEXT, stringTree, 100);
    return ids;
}
