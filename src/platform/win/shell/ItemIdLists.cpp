/*
 * Builds, walks and converts item-id lists as raw bytes. Paths are split into components, which
 * are checked and packed into one allocated block; the way back unpacks and checks them again
 * before joining them with '/'. The IL functions only follow the byte counts and do no checks, so
 * they need a well-formed, terminated list. For example, "/usr/lib" becomes items of 5 and 5 bytes
 * plus the 2-byte terminator, 12 in all.
 */
#include "platform/win/shell/ItemIdLists.h"

#include <cstring>
#include <limits>

#include "platform/rtl/Utf8Lossless.h"
#include "platform/win/Constants.h"

namespace {

constexpr size_t kCountSize = sizeof(uint16_t);

// Copied bytewise because an item of odd length leaves the next count at an odd address.
uint16_t ItemCount(const uint8_t* item) {
    uint16_t cb;
    std::memcpy(&cb, item, kCountSize);
    return cb;
}

// A '/' inside a name would turn one item into two path components, and "." or ".." would make the
// path mean another place.
bool IsValidComponent(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

ITEMIDLIST* AllocateList(size_t size) { return static_cast<ITEMIDLIST*>(CoTaskMemAlloc(size)); }

} // namespace

UINT ILGetSize(const ITEMIDLIST* list) {
    if (!list) return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(list);
    size_t size = 0;
    while (const uint16_t cb = ItemCount(p + size)) size += cb;
    return UINT(size + kCountSize);
}

// The result points into the same block as the list: it must not be freed by itself and is valid
// only as long as the list.
ITEMIDLIST* ILGetNext(const ITEMIDLIST* list) {
    if (ILIsEmpty(list)) return nullptr;
    const auto* p = reinterpret_cast<const uint8_t*>(list);
    return reinterpret_cast<ITEMIDLIST*>(const_cast<uint8_t*>(p + ItemCount(p)));
}

bool ILIsEmpty(const ITEMIDLIST* list) { return !list || list->mkid.cb == 0; }

ITEMIDLIST* ILClone(const ITEMIDLIST* list) {
    if (!list) return nullptr;
    const UINT size = ILGetSize(list);
    ITEMIDLIST* copy = AllocateList(size);
    if (copy) std::memcpy(copy, list, size);
    return copy;
}

ITEMIDLIST* ILCombine(const ITEMIDLIST* parent, const ITEMIDLIST* child) {
    // The parent's terminator is dropped so that the child's items follow directly: 7 bytes for
    // "usr" and 7 for "lib" combine to 5 + 7 = 12. A null child contributes just a terminator, so
    // two nulls give the empty list.
    const size_t head = parent ? ILGetSize(parent) - kCountSize : 0;
    const size_t tail = child ? ILGetSize(child) : kCountSize;
    ITEMIDLIST* combined = AllocateList(head + tail);
    if (!combined) return nullptr;
    auto* p = reinterpret_cast<uint8_t*>(combined);
    if (head) std::memcpy(p, parent, head);
    if (child)
        std::memcpy(p + head, child, tail);
    else
        std::memset(p + head, 0, tail);
    return combined;
}

void ILFree(ITEMIDLIST* list) { CoTaskMemFree(list); }

bool ItemIdListComponents(const ITEMIDLIST* list, std::vector<std::string>& components) {
    components.clear();
    if (!list) return false;
    for (const auto* p = reinterpret_cast<const uint8_t*>(list); const uint16_t cb = ItemCount(p); p += cb) {
        // A count of 2 is an empty name, and a count of 1 would make the subtraction below wrap
        // around. On failure, components keeps the names read before the bad item.
        if (cb <= kCountSize) return false;
        std::string name(reinterpret_cast<const char*>(p + kCountSize), cb - kCountSize);
        if (!IsValidComponent(name)) return false;
        components.push_back(std::move(name));
    }
    return true;
}

ITEMIDLIST* ItemIdListFromComponents(std::span<const std::string> components) {
    size_t size = kCountSize;
    for (const std::string& name : components) {
        // The count includes its own two bytes, so a name may have at most 65533. All names are
        // checked before allocating, which leaves nothing to free on refusal and makes the
        // narrowing cast below lossless.
        if (!IsValidComponent(name) || name.size() + kCountSize > std::numeric_limits<uint16_t>::max()) return nullptr;
        size += kCountSize + name.size();
    }
    ITEMIDLIST* list = AllocateList(size);
    if (!list) return nullptr;
    auto* p = reinterpret_cast<uint8_t*>(list);
    for (const std::string& name : components) {
        const auto cb = uint16_t(kCountSize + name.size());
        std::memcpy(p, &cb, kCountSize);
        std::memcpy(p + kCountSize, name.data(), name.size());
        p += cb;
    }
    std::memset(p, 0, kCountSize);
    return list;
}

ITEMIDLIST* ItemIdListFromPath(const String& path) {
    const std::string text = path.ToUtf8();
    if (text.empty() || text.front() != '/') return nullptr;
    std::vector<std::string> components;
    size_t start = 1;
    // Start may equal the size after a trailing '/', which yields one last empty name that is
    // skipped. "/a/../b" pushes "a", pops it and pushes "b"; a ".." at the root has nothing to pop
    // and is ignored.
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view name(text.data() + start, end - start);
        if (name == "..") {
            if (!components.empty()) components.pop_back();
        } else if (!name.empty() && name != ".") {
            components.emplace_back(name);
        }
        start = end + 1;
    }
    return ItemIdListFromComponents(components);
}

bool GetPathFromIDList(const ITEMIDLIST* list, String& path) {
    std::vector<std::string> components;
    if (!ItemIdListComponents(list, components)) return false;
    std::string text;
    for (const std::string& name : components) text += '/' + name;
    // No components means the root, which the loop would leave as an empty text. Path is assigned
    // only on success.
    path = text.empty() ? String(u"/") : FromUtf8Lossless(text);
    return true;
}

BOOL SHGetPathFromIDListW(const ITEMIDLIST* list, LPWSTR buffer) {
    if (!buffer) return FALSE;
    buffer[0] = u'\0';
    String path;
    // At most 259 code units fit, as the terminator takes the last place of the buffer.
    if (!GetPathFromIDList(list, path) || path.size() >= size_t(MAX_PATH)) return FALSE;
    std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(char16_t));
    return TRUE;
}
