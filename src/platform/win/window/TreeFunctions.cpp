/*
 * Answers questions about the window tree and changes it: parents, owners, siblings, enumeration,
 * searches by class, text, point or id, and reparenting. Sibling lists run from the top of the
 * z-order down, so searches return the topmost match. Enumerations work on a list of handles taken
 * beforehand, because their callbacks may change the tree. Many functions accept null for the
 * desktop through WindowOrDesktop, while the others need a real window.
 */
#include "platform/win/core/Hooks.h"
#include "platform/win/core/Tree.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/window/Classes.h"
#include "platform/win/window/FindWindow.h"
#include "platform/win/window/Windows.h"

namespace {

HWND HandleOf(const TWindow* w) { return w ? w->handle : nullptr; }

// The desktop for null, else the caller's window.
TWindow* WindowOrDesktop(HWND hwnd) {
    if (!hwnd) return &WindowSystem().desktop;
    if (hwnd == WindowSystem().desktop.handle) return &WindowSystem().desktop;
    return WindowOrError(hwnd);
}

BOOL Enumerate(const std::vector<HWND>& windows, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    for (HWND h : windows)
        if (IsWindow(h) && !proc(h, lParam)) return FALSE;
    return TRUE;
}

bool ContainsPoint(const RECT& r, POINT pt) {
    // The left and top edges belong to the rectangle, the right and bottom ones do not: a span
    // from 10 to 20 holds 10 but not 20. Adjacent windows therefore never both claim a point.
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

} // namespace

HWND GetParent(HWND hwnd) {
    TWindow* w = WindowOrError(hwnd);
    if (!w) return nullptr;
    if (w->IsChild()) return IsRoot(w->parent) ? nullptr : w->parent->handle;
    // An owner is reported only for WS_POPUP windows; another top-level window gives null even
    // when it has one.
    return (w->style & WS_POPUP) ? HandleOf(w->owner) : nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
    TWindow* w = WindowOrError(hwnd);
    if (!w || IsRoot(w)) return nullptr;
    TWindowSystem& system = WindowSystem();
    TWindow* parent = newParent == HWND_MESSAGE ? &system.messageRoot : WindowOrDesktop(newParent);
    // A window cannot go under itself or one of its own descendants, as that would close the tree
    // into a loop.
    if (!parent || parent == w || IsDescendant(w, parent)) {
        if (parent) SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    TWindow* old = w->parent;
    // Nothing is relinked for the same parent, so the window keeps its place in the z-order.
    if (old == parent) return old->handle;
    TWindowHold hold(w);
    const bool visible = (w->style & WS_VISIBLE) != 0;
    if (visible) RepaintUncovered(old, w->rect);
    // Read before relinking, because the answer depends on the parent.
    const bool wasTopLevel = IsTopLevel(w);
    // The owner is dropped when the window turns from top-level into a child or the reverse.
    if (wasTopLevel != IsRoot(parent)) w->owner = nullptr;
    if (wasTopLevel && !IsRoot(parent)) {
        // It leaves the desktop: its activation passes on, its surface and the presenter's window go.
        if (w->queue->active == hwnd) ActivateOtherThan(w);
        w->surface.reset();
        Presenter()->TopLevelDestroyed(hwnd);
    }
    UnlinkWindow(w);
    LinkWindow(w, parent, nullptr);
    if (visible) RepaintShown(w);
    if (IsTopLevel(w)) PresentTopLevelState(hwnd);
    return old->handle;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    TWindow* w = WindowOrError(hwnd);
    if (!w || IsRoot(w)) return nullptr;
    switch (flags) {
    // Unlike GetParent, this gives the root's handle for a top-level window and never an owner.
    case GA_PARENT: return w->parent->handle;
    case GA_ROOT: return RootWindow(w)->handle;
    case GA_ROOTOWNER: {
        // Climbs to the top-level window first, then along owners: a dialog owned by a dialog of
        // the main window leads to the main window.
        TWindow* root = RootWindow(w);
        while (root->owner) root = root->owner;
        return root->handle;
    }
    default: SetError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT command) {
    TWindow* w = WindowOrDesktop(hwnd);
    if (!w) return nullptr;
    // A root has no siblings or owner to report, so only GW_CHILD finds something for it.
    const bool root = IsRoot(w);
    switch (command) {
    case GW_HWNDFIRST: return root ? nullptr : HandleOf(ChildList(w->parent).first);
    case GW_HWNDLAST: return root ? nullptr : HandleOf(ChildList(w->parent).last);
    case GW_HWNDNEXT: return root ? nullptr : HandleOf(w->below);
    case GW_HWNDPREV: return root ? nullptr : HandleOf(w->above);
    case GW_OWNER: return root ? nullptr : HandleOf(w->owner);
    case GW_CHILD: return HandleOf(ChildList(w).first);
    case GW_ENABLEDPOPUP: return nullptr;
    default: SetError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd, GW_CHILD); }

BOOL IsChild(HWND parent, HWND hwnd) {
    TWindow* p = WindowSystem().windows.Find(parent);
    TWindow* w = LocalWindow(hwnd);
    if (!p || !w) return FALSE;
    // The climb ends at the first window that is not a child, or below the root. The desktop is
    // therefore never reported as a parent here.
    for (TWindow* a = w; a->IsChild() && a->parent && !IsRoot(a->parent); a = a->parent)
        if (a->parent == p) return TRUE;
    return FALSE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    TWindow* p = WindowOrDesktop(parent);
    if (!p) return FALSE;
    std::vector<HWND> windows;
    CollectDescendants(p, windows);
    return Enumerate(windows, proc, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
    if (threadId != GetCurrentThreadId()) return FALSE; // other threads' windows are theirs to walk
    std::vector<HWND> windows;
    CollectTopLevel(windows);
    return Enumerate(windows, proc, lParam);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> windows;
    CollectTopLevel(windows);
    return Enumerate(windows, proc, lParam);
}

HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
    TWindowSystem& system = WindowSystem();
    TWindow* p = parent == HWND_MESSAGE ? &system.messageRoot : WindowOrDesktop(parent);
    if (!p) return nullptr;
    TWindow* after = nullptr;
    if (childAfter) {
        after = WindowOrError(childAfter);
        if (!after || after->parent != p) {
            // The window exists but lies under another parent, so the error is set here.
            if (after) SetError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    const TWindowClass* cls = nullptr;
    if (className) {
        // The lock covers only the lookup; afterwards the class pointer is compared and not read
        // through.
        std::lock_guard lock(system.mutex);
        cls = FindClass(className);
    }
    if (className && !cls) return nullptr;
    const String text = windowName ? String(windowName) : String();
    // Starting below childAfter lets a caller pass the last result back in to find the next match.
    for (TWindow* c = after ? after->below : ChildList(p).first; c; c = c->below) {
        if (!c->Alive() || (cls && c->cls != cls)) continue;
        if (windowName && !SameText(c->text, text)) continue;
        return c->handle;
    }
    return nullptr;
}

HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
    TWindow* p = WindowOrDesktop(parent);
    if (!p) return nullptr;
    // The point is in the parent's client coordinates, and one outside gives null. The desktop
    // skips this test.
    if (!IsRoot(p) && !ContainsPoint(RECT{0, 0, p->ClientWidth(), p->ClientHeight()}, pt)) return nullptr;
    for (TWindow* c = ChildList(p).first; c; c = c->below) {
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
        if (ContainsPoint(c->rect, pt)) return c->handle;
    }
    // Inside the parent but on no eligible child, the point belongs to the parent itself. Only
    // direct children are tried.
    return p->handle;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

HWND GetDlgItem(HWND parent, int id) {
    TWindow* p = WindowOrError(parent);
    if (!p) return nullptr;
    // Looks at direct children only; if several share an id, the topmost is returned.
    for (TWindow* c = p->children.first; c; c = c->below)
        if (c->id == id) return c->handle;
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    TWindow* w = WindowOrError(hwnd);
    // The result 0 is ambiguous: it may be a child's real id, a window that is no child, or a
    // failed lookup.
    return w && w->IsChild() ? int(w->id) : 0;
}
