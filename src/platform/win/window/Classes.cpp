/*
 * Keeps the table of window classes and answers the Win32 calls that register, look up, change and
 * remove them. Registration checks the caller's structure, then AddWindowClass copies it into a
 * TWindowClass of the window system; look-ups go through Locate, by atom or by name. The system
 * mutex guards the table, and FindClass and AddWindowClass expect the caller to hold it. A class
 * counts its windows and cannot be removed while it has some.
 */
#include "platform/win/window/Classes.h"

#include <algorithm>
#include <cstring>

#include "platform/win/core/Procedures.h"
#include "platform/win/core/Tree.h"
#include "platform/win/window/Windows.h"

namespace {

ATOM nextAtom = kFirstRegisteredAtom;

String NameOf(LPCWSTR name) { return IS_INTRESOURCE(name) ? String() : String(name); }

// A class named "#" and a decimal number below the registered atoms (such as
// "#32768", the popup-menu class) takes that number as its atom, so the name
// and MAKEINTATOM(number) reach it alike; 0 for any other name.
ATOM NumberedAtom(const String& name) {
    // Six characters are enough for "#" and five digits, so the sum below stays under 100000 and
    // cannot overflow. "#32768" yields 32768; "#49152" yields 0 because it reaches
    // kFirstRegisteredAtom, and "#0" yields 0 as well.
    if (name.Length() < 2 || name.Length() > 6 || name[0] != u'#') return 0;
    unsigned value = 0;
    for (int i = 1; i < name.Length(); ++i) {
        if (name[i] < u'0' || name[i] > u'9') return 0;
        value = value * 10 + unsigned(name[i] - u'0');
    }
    return value > 0 && value < kFirstRegisteredAtom ? ATOM(value) : 0;
}

// Caller holds the system mutex.
std::vector<std::unique_ptr<TWindowClass>>::iterator Locate(LPCWSTR name, TWindowSystem& system = WindowSystem()) {
    auto& classes = system.classes;
    if (!name) return classes.end();
    // A pointer whose value fits in 16 bits is an atom made by MAKEINTATOM, not an address, so it
    // must not be read as a string.
    if (IS_INTRESOURCE(name)) {
        const ATOM atom = ATOM(reinterpret_cast<uintptr_t>(name));
        return std::find_if(classes.begin(), classes.end(), [&](const auto& c) { return c->atom == atom; });
    }
    const String wanted(name);
    return std::find_if(classes.begin(), classes.end(), [&](const auto& c) { return SameText(c->name, wanted); });
}

// Cuts text that does not fit and still ends it with a zero: "Button" into a buffer of 5 gives
// "Butt" and returns 4. With maxCount 1 only the zero is written; without a buffer or with no room
// nothing is written and the result is 0.
int CopyText(const String& text, LPWSTR buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    const int count = std::min(text.Length(), maxCount - 1);
    std::memcpy(buffer, text.c_str(), size_t(count) * sizeof(WCHAR));
    buffer[count] = 0;
    return count;
}

// The two strings are not copied: they point into the class object and last only as long as the
// class stays registered with them. cbSize is left to the caller.
void Describe(const TWindowClass& c, WNDCLASSEXW* wc) {
    wc->style = c.style;
    wc->lpfnWndProc = c.proc;
    wc->cbClsExtra = c.classExtraBytes;
    wc->cbWndExtra = c.windowExtraBytes;
    wc->hInstance = c.instance;
    wc->hIcon = c.icon;
    wc->hCursor = c.cursor;
    wc->hbrBackground = c.background;
    wc->lpszMenuName = c.menuName.IsEmpty() ? nullptr : c.menuName.c_str();
    wc->lpszClassName = c.name.c_str();
    wc->hIconSm = c.smallIcon;
}

} // namespace

// The table holds the classes through unique_ptr, so the pointer returned stays good when the
// vector grows or other classes are erased; windows rely on this for their cls. It ends when the
// class itself is unregistered.
TWindowClass* FindClass(LPCWSTR name) {
    auto it = Locate(name);
    return it == WindowSystem().classes.end() ? nullptr : it->get();
}

int CopyWindowText(const String& text, LPWSTR buffer, int maxCount) { return CopyText(text, buffer, maxCount); }

ATOM AddWindowClass(TWindowSystem& system, const WNDCLASSEXW& wc) {
    if (Locate(wc.lpszClassName, system) != system.classes.end()) {
        SetError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_unique<TWindowClass>();
    c->name = wc.lpszClassName;
    c->atom = NumberedAtom(c->name);
    // A numbered name can clash with a class found by its atom although the names differ: "#032"
    // and "#32" both come to 32. The name check above would miss that.
    if (c->atom && Locate(MAKEINTATOM(c->atom), system) != system.classes.end()) {
        SetError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    if (!c->atom) c->atom = nextAtom++;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->classExtraBytes = wc.cbClsExtra;
    c->windowExtraBytes = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->smallIcon = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    c->menuName = NameOf(wc.lpszMenuName);
    // The class's extra bytes start as zeros and have a fixed size from here on; GetClassLongPtrW
    // and SetClassLongPtrW check their offsets against it.
    c->extra.assign(size_t(wc.cbClsExtra), 0);
    // The class holds its own reference to the procedure, given back in UnregisterClassW or when
    // SetClassLongPtrW replaces it. It is taken only after both duplicate checks, so a failed
    // registration has nothing to undo.
    RetainProcedure(c->proc);
    const ATOM atom = c->atom;
    system.classes.push_back(std::move(c));
    return atom;
}

// The class name must be a real string here, since the atom is what registration hands out.
// Negative extra sizes are refused because they are later turned into size_t for the allocations.
ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpfnWndProc || !wc->lpszClassName ||
        IS_INTRESOURCE(wc->lpszClassName) || wc->cbClsExtra < 0 || wc->cbWndExtra < 0) {
        SetError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    TWindowSystem& system = WindowSystem();
    std::lock_guard lock(system.mutex);
    return AddWindowClass(system, *wc);
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
    if (!wc) {
        SetError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The older structure has no size field and no small icon, so these are filled in and the
    // checks of RegisterClassExW serve both calls.
    const WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style,   wc->lpfnWndProc,   wc->cbClsExtra,
                         wc->cbWndExtra,      wc->hInstance, wc->hIcon,       wc->hCursor,
                         wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
    return RegisterClassExW(&ex);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    TWindowSystem& system = WindowSystem();
    // Declared outside the locked block so that the class object outlives its table entry: its
    // procedure is released and the object freed after the mutex is let go.
    std::unique_ptr<TWindowClass> removed;
    {
        std::lock_guard lock(system.mutex);
        auto it = Locate(className);
        if (it == system.classes.end()) {
            SetError(ERROR_CLASS_DOES_NOT_EXIST);
            return FALSE;
        }
        // Windows point to their class through cls, so it must stay until the last of them is
        // retired; CreateWindowExW raises this count and Retire lowers it.
        if ((*it)->windows > 0) {
            SetError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
        removed = std::move(*it);
        system.classes.erase(it);
    }
    ReleaseProcedure(removed->proc);
    return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* wc) {
    TWindowSystem& system = WindowSystem();
    std::lock_guard lock(system.mutex);
    TWindowClass* c = FindClass(className);
    if (!c || !wc) {
        SetError(c ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    wc->cbSize = sizeof(WNDCLASSEXW);
    Describe(*c, wc);
    // The atom serves as the TRUE result; it is never 0 for a registered class.
    return c->atom;
}

BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* wc) {
    WNDCLASSEXW ex{};
    const BOOL atom = GetClassInfoExW(instance, className, &ex);
    if (!atom) return FALSE;
    *wc = WNDCLASSW{ex.style,   ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                    ex.hIcon,   ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
    return atom;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount) {
    TWindow* w = WindowOrError(hwnd);
    if (!w || !w->cls) return 0;
    return CopyText(w->cls->name, buffer, maxCount);
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
    TWindow* w = WindowOrError(hwnd);
    if (!w || !w->cls) return 0;
    const TWindowClass& c = *w->cls;
    switch (index) {
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.smallIcon);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE: return c.style;
    case GCL_CBWNDEXTRA: return ULONG_PTR(c.windowExtraBytes);
    case GCL_CBCLSEXTRA: return ULONG_PTR(c.classExtraBytes);
    case GCW_ATOM: return c.atom;
    default:
        if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= c.extra.size()) {
            // Copied bytewise because the offset is the caller's and need not be aligned for a
            // LONG_PTR. With 16 extra bytes and an 8-byte LONG_PTR, offset 8 is the last that
            // fits; 9 fails.
            LONG_PTR value;
            std::memcpy(&value, c.extra.data() + index, sizeof value);
            return ULONG_PTR(value);
        }
        SetError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// Returns the value from before the change. The instance, the atom and the extra sizes can be read
// but not set: their negative indexes end in the default branch and fail with ERROR_INVALID_INDEX.
ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    TWindow* w = WindowOrError(hwnd);
    if (!w || !w->cls) return 0;
    TWindowClass& c = *w->cls;
    const ULONG_PTR old = GetClassLongPtrW(hwnd, index);
    std::lock_guard lock(WindowSystem().mutex);
    switch (index) {
    case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_HICON: c.icon = reinterpret_cast<HICON>(value); break;
    case GCLP_HICONSM: c.smallIcon = reinterpret_cast<HICON>(value); break;
    case GCL_STYLE: c.style = UINT(value); break;
    case GCLP_WNDPROC:
        if (!value) {
            SetError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Retained before the old one is released, so that setting the procedure the class already
        // has does not drop it in between. Existing windows keep theirs, because CreateWindowExW
        // copied it into the window; only windows created later get the new one.
        RetainProcedure(reinterpret_cast<WNDPROC>(value));
        ReleaseProcedure(c.proc);
        c.proc = reinterpret_cast<WNDPROC>(value);
        break;
    default:
        if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= c.extra.size()) {
            std::memcpy(c.extra.data() + index, &value, sizeof value);
            break;
        }
        SetError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}
