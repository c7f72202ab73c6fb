/*
 * Keeps a window's properties in a vector on the window, oldest first, and finds them by linear
 * search. Setting, reading and removing check the handle, bring the key into one normalized form
 * and compare that form, so an atom and its "#" spelling meet at the same entry. Enumeration takes
 * no key and works backwards from the newest entry.
 */
#include "platform/win/window/WindowProperties.h"

#include <algorithm>
#include <vector>

#include "platform/win/core/System.h"
#include "platform/win/core/Tree.h"

namespace {

constexpr ATOM kFirstStringAtom = 0xC000;

// A key as the window keeps it: the atom, or the name with atom 0.
struct TPropertyKey {
    ATOM atom = 0;
    String name;
    bool valid = false;
};

TPropertyKey KeyOf(LPCWSTR key) {
    TPropertyKey result;
    if (!key) return result;
    // A pointer value below 0x10000 is an atom and not an address, so it has to be caught before
    // the key is read as a string.
    if (IS_INTRESOURCE(key)) {
        result.atom = ATOM(reinterpret_cast<uintptr_t>(key));
        result.valid = result.atom != 0;
        return result;
    }
    result.name = String(key);
    result.valid = !result.name.IsEmpty();
    // "#123" names the atom 123.
    const int length = result.name.Length();
    // At most five digits get in, so the sum cannot overflow. "#123" gives atom 123, while "#0",
    // "#12a" and "#49152" (0xC000) stay names.
    if (length >= 2 && length <= 6 && result.name[0] == u'#') {
        unsigned value = 0;
        bool digits = true;
        for (int i = 1; i < length && digits; ++i) {
            digits = result.name[i] >= u'0' && result.name[i] <= u'9';
            value = value * 10 + unsigned(result.name[i] - u'0');
        }
        if (digits && value > 0 && value < kFirstStringAtom) {
            result.atom = ATOM(value);
            result.name = String();
        }
    }
    return result;
}

std::vector<TWindowProperty>::iterator Find(TWindow* w, const TPropertyKey& key) {
    return std::find_if(w->properties.begin(), w->properties.end(), [&](const TWindowProperty& p) {
        // Atoms and names are separate key spaces: an atom key skips named entries, and a name
        // skips entries that carry an atom.
        return key.atom ? p.atom == key.atom : p.atom == 0 && SameText(p.name, key.name);
    });
}

} // namespace

BOOL SetPropW(HWND hwnd, LPCWSTR key, HANDLE value) {
    TWindow* w = WindowOrError(hwnd);
    if (!w) return FALSE;
    TPropertyKey k = KeyOf(key);
    if (!k.valid) {
        SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto found = Find(w, k);
    // A replaced value keeps its entry's place, so the enumeration order goes by when a key was
    // first added.
    if (found != w->properties.end())
        found->value = value;
    else
        w->properties.push_back(TWindowProperty{k.atom, std::move(k.name), value});
    return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR key) {
    TWindow* w = WindowOrError(hwnd);
    const TPropertyKey k = KeyOf(key);
    if (!w || !k.valid) return nullptr;
    const auto found = Find(w, k);
    // A property stored with a null value reads the same as a missing one.
    return found == w->properties.end() ? nullptr : found->value;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR key) {
    TWindow* w = WindowOrError(hwnd);
    const TPropertyKey k = KeyOf(key);
    if (!w || !k.valid) return nullptr;
    const auto found = Find(w, k);
    if (found == w->properties.end()) return nullptr;
    const HANDLE value = found->value;
    w->properties.erase(found);
    return value;
}

int EnumPropsExW(HWND hwnd, PROPENUMPROCEXW proc, LPARAM lParam) {
    TWindow* w = WindowOrError(hwnd);
    if (!w || !proc || w->properties.empty()) return -1;
    // The callback may change the properties: it walks a copy.
    std::vector<TWindowProperty> snapshot(w->properties.rbegin(), w->properties.rend());
    int answer = -1;
    for (TWindowProperty& p : snapshot) {
        // The name points into the copy, so it outlives a removal by the callback but not this
        // function's return.
        LPWSTR key = p.atom ? MAKEINTATOM(p.atom) : const_cast<LPWSTR>(p.name.c_str());
        answer = proc(hwnd, key, p.value, ULONG_PTR(lParam));
        if (!answer) break;
    }
    return answer;
}
