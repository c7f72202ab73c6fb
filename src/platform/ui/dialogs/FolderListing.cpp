/*
 * Turns typed or remembered paths into absolute ones, parses a dialog's filter text and lists a
 * folder in display order. The path functions work on text alone, apart from looking up the home
 * folder, so a path they return need not exist. A listing takes two steps: ReadFolder reads and
 * sorts the entries once, then FilterFolder picks those to show, so choosing another filter needs
 * no second read. The picks are pointers into the entries, which ties their lifetime to that
 * vector.
 */
#include "platform/ui/dialogs/FolderListing.h"

#include <algorithm>

#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Files.h"
#include "platform/win/shell/NameOrder.h"

namespace {

String Trimmed(const String& s) {
    size_t first = 0, last = s.size();
    while (first < last && s[first] == u' ') ++first;
    while (last > first && s[last - 1] == u' ') --last;
    return String(s.data() + first, last - first);
}

// Keeps empty parts: "a||b" gives "a", "" and "b", and an empty text gives one empty part.
// ParseFileFilter needs this, as it pairs descriptions with masks by position.
std::vector<String> Split(const String& s, char16_t separator) {
    std::vector<String> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = s.find(separator, start);
        parts.emplace_back(s.data() + start, (end == String::npos ? s.size() : end) - start);
        if (end == String::npos) return parts;
        start = end + 1;
    }
}

} // namespace

// The scan starts at index 1 because the first character is taken to be '/', so the path must be
// absolute. A ".." with nothing left to remove is ignored, which keeps the result at or below the
// root. For example "/a/./b//../c" collects a and b, drops b at "..", adds c and gives "/a/c".
String NormalizedPath(const String& path) {
    std::vector<String> parts;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find(u'/', start);
        if (end == String::npos) end = path.size();
        const String part = path.substr(start, end - start);
        if (part == u"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.IsEmpty() && part != u".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    String result;
    for (const String& part : parts) result += u"/" + part;
    return result.IsEmpty() ? String(u"/") : result;
}

String ResolvedPath(const String& folder, const String& name) {
    if (name.starts_with(u'/')) return NormalizedPath(name);
    if (name == u"~" || name.starts_with(u"~/")) return NormalizedPath(HomeFolder() + name.substr(1));
    return NormalizedPath(IncludeTrailingPathDelimiter(folder) + name);
}

// Expects a normalized path: "/a/b" gives "/a" and "/a" gives "/", but a trailing '/' would only
// be cut off.
String ParentFolder(const String& folder) {
    if (folder == u"/") return folder;
    const size_t slash = folder.rfind(u'/');
    return slash == 0 || slash == String::npos ? String(u"/") : folder.substr(0, slash);
}

std::vector<TFileFilter> ParseFileFilter(const String& filter) {
    std::vector<TFileFilter> result;
    if (filter.IsEmpty()) return result;
    const std::vector<String> parts = Split(filter, u'|');
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        TFileFilter choice{parts[i], {}};
        // A choice whose masks are all blank is still added, with no masks, and so matches every
        // file.
        for (const String& mask : Split(parts[i + 1], u';')) {
            const String trimmed = Trimmed(mask);
            if (!trimmed.IsEmpty()) choice.masks.push_back(trimmed);
        }
        result.push_back(std::move(choice));
    }
    return result;
}

bool MatchesFileFilter(const String& name, const std::vector<String>& masks) {
    if (masks.empty()) return true;
    return std::any_of(masks.begin(), masks.end(), [&](const String& mask) { return MatchesMask(name, mask); });
}

std::vector<TFolderEntry> ReadFolder(const String& folder, bool hidden) {
    std::vector<TFolderEntry> entries;
    TSearchRec found;
    if (FindFirst(IncludeTrailingPathDelimiter(folder) + "*", hidden ? faAnyFile : faAnyFile & ~faHidden, found) == 0) {
        do {
            entries.push_back({found.Name, (found.Attr & faDirectory) != 0, found.Size, found.Time});
        } while (FindNext(found) == 0);
    }
    FindClose(found);
    std::sort(entries.begin(), entries.end(), [](const TFolderEntry& x, const TFolderEntry& y) {
        if (x.folder != y.folder) return x.folder;
        return CompareFileNames(x.name, y.name) < 0;
    });
    return entries;
}

// The result points into entries and is valid only until that vector is changed or destroyed. The
// order of entries is kept.
std::vector<const TFolderEntry*> FilterFolder(const std::vector<TFolderEntry>& entries,
                                              const std::vector<String>& masks) {
    std::vector<const TFolderEntry*> shown;
    shown.reserve(entries.size());
    for (const TFolderEntry& entry : entries)
        if (entry.folder || MatchesFileFilter(entry.name, masks)) shown.push_back(&entry);
    return shown;
}
