/*
 * Creates and destroys windows, with the hooks and messages that go along. Creation resolves
 * parent or owner, enters the object in the handle table and the tree, lets the hooks adjust or
 * veto it, then sends the creation messages and shows it last. Destruction runs the other way:
 * hide, destroy owned windows, tell the whole tree, then retire each window. Hooks and handlers
 * may destroy windows at nearly every step, so handles are looked up again with LocalWindow before
 * work goes on.
 */
#include <algorithm>

#include "platform/win/core/Hooks.h"
#include "platform/win/core/Procedures.h"
#include "platform/win/core/Tree.h"
#include "platform/win/dataxfer/DropRegistry.h"
#include "platform/win/menus/MenuBar.h"
#include "platform/win/nc/Frame.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/toplevel/Defaults.h"
#include "platform/win/window/Classes.h"
#include "platform/win/window/Windows.h"

namespace {

// Tells the ancestors of a child window (up to one that asked not to hear).
void NotifyParents(TWindow* w, WORD event) {
    // The handles are gathered before the first message goes out, because a handler may destroy or
    // move windows and so break a walk along the parent pointers.
    std::vector<HWND> ancestors;
    for (TWindow* p = w; p->IsChild() && !(p->exStyle & WS_EX_NOPARENTNOTIFY) && p->parent && !IsRoot(p->parent);
         p = p->parent)
        ancestors.push_back(p->parent->handle);
    const WPARAM wParam = MAKEWPARAM(event, WORD(w->id));
    for (HWND h : ancestors)
        if (TWindow* a = LocalWindow(h)) Deliver(a, WM_PARENTNOTIFY, wParam, LPARAM(w->handle));
}

// Default placement of overlapped top-level windows.
void ApplyDefaults(bool overlapped, int& x, int& y, int& width, int& height) {
    const RECT screen = DesktopRect();
    if (x == CW_USEDEFAULT) {
        x = overlapped ? (screen.right - screen.left) / 8 : 0;
        y = overlapped ? (screen.bottom - screen.top) / 8 : 0;
    }
    if (width == CW_USEDEFAULT) {
        width = overlapped ? (screen.right - screen.left) * 3 / 4 : 0;
        height = overlapped ? (screen.bottom - screen.top) * 3 / 4 : 0;
    }
}

// Removes the window from the tree and the handle table; the object goes
// when no procedure of it runs.
void Retire(TWindow* w) {
    w->properties.clear(); // after WM_NCDESTROY, where their owners took them off
    ForgetDropTarget(w->handle);
    ForgetWindowMessages(w);
    ForgetPaint(w);
    UnlinkWindow(w);
    ReleaseProcedure(w->proc);
    TWindowSystem& system = WindowSystem();
    {
        std::lock_guard lock(system.mutex);
        // Lets UnregisterClassW remove the class once its last window is gone. The count and the
        // handle change under one lock.
        if (w->cls) --w->cls->windows;
        system.windows.Remove(w->handle);
    }
    w->life = TLife::Destroyed;
    // While busy is not 0 the object must stay in memory, marked Destroyed, since code further up
    // the stack still uses it.
    if (w->busy == 0) FreeWindowObject(w);
}

} // namespace

void FreeWindowObject(TWindow* window) noexcept { delete window; }

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    TWindowSystem& system = WindowSystem();
    TQueue& queue = CurrentQueue();

    TWindow* parentWindow = nullptr;
    TWindow* ownerWindow = nullptr;
    // A message-only window hangs under the message root, a child needs a valid parent, and any
    // other window stands on the desktop. For the last kind the parent argument names an owner,
    // raised to its top-level window: given a button in a dialog, the dialog becomes the owner.
    if (parent == HWND_MESSAGE) {
        parentWindow = &system.messageRoot;
    } else if (style & WS_CHILD) {
        parentWindow = parent ? WindowOrError(parent) : nullptr;
        if (!parentWindow) {
            if (!parent) SetError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    } else {
        parentWindow = &system.desktop;
        if (parent) {
            TWindow* given = WindowOrError(parent);
            if (!given) return nullptr;
            ownerWindow = RootWindow(given);
        }
    }

    auto w = std::make_unique<TWindow>();
    {
        // Class look-up, handle and window count are done under one lock, so the class cannot be
        // unregistered between finding it and counting this window.
        std::lock_guard lock(system.mutex);
        TWindowClass* cls = FindClass(className);
        if (!cls) {
            SetError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        w->cls = cls;
        w->queue = &queue;
        w->handle = system.windows.Add(w.get(), &queue);
        ++cls->windows;
    }
    // From here on the window is reached through the handle table and the tree, and every failure
    // must go through Retire or DestroyWindow to take it out of both.
    TWindow* window = w.release();
    window->proc = window->cls->proc;
    RetainProcedure(window->proc);
    // The window stays hidden until all creation messages are through; ShowWindow at the end makes
    // it visible.
    window->style = style & ~WS_VISIBLE;
    window->exStyle = exStyle;
    window->instance = instance;
    window->owner = ownerWindow;
    window->extra.assign(size_t(window->cls->windowExtraBytes), 0);
    // The menu argument has two meanings: for a child window it carries the numeric id, otherwise
    // the menu handle.
    if (style & WS_CHILD)
        window->id = LONG_PTR(reinterpret_cast<uintptr_t>(menu));
    else
        window->menu = menu;
    const bool overlapped = !(style & (WS_CHILD | WS_POPUP)) && !IsMessageRoot(parentWindow);
    ApplyDefaults(overlapped, x, y, width, height);
    LinkWindow(window, parentWindow, nullptr);
    const HWND hwnd = window->handle;
    TWindowHold hold(window);

    // A provisional place, so that hooks asking for the window's rectangle get a sensible one.
    // Negative sizes count as 0.
    window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    window->client = RECT{0, 0, window->Width(), window->Height()};
    CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, LONG(style), windowName, className, exStyle};
    {
        // A system class ("#32768", "#32770") is told by its atom, as the window system's own are.
        if (window->cls->atom < kFirstRegisteredAtom) cs.lpszClass = MAKEINTATOM(window->cls->atom);
        CBT_CREATEWNDW told{&cs, HWND_TOP};
        const bool vetoed = CallCbtHooks(HCBT_CREATEWND, WPARAM(hwnd), LPARAM(&told)) != 0;
        // Only the hooks see the atom; WM_NCCREATE and WM_CREATE get the class name as the caller
        // passed it.
        cs.lpszClass = className;
        if (vetoed) {
            // Vetoed: the window goes without having heard a message.
            if (TWindow* vetoed = LocalWindow(hwnd); vetoed && vetoed->Alive()) {
                vetoed->life = TLife::Destroying;
                Retire(vetoed);
            }
            return nullptr;
        }
        if (!LocalWindow(hwnd)) return nullptr;
        // Hooks may have changed the place and size in the structure, so these are read back.
        x = cs.x, y = cs.y, width = cs.cx, height = cs.cy;
        window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    }
    if (!(style & WS_CHILD) && !IsMessageRoot(parentWindow)) {
        const MINMAXINFO info = MinMaxInfoOf(window);
        // Only windows the user can size keep to the tracking limits.
        if (HasTrackLimits(window)) {
            // A maximum of 0 or less sets no limit. The minimum is applied last and wins: with a
            // maximum of 300 and a minimum of 400 the width becomes 400.
            if (info.ptMaxTrackSize.x > 0) width = std::min<int>(width, info.ptMaxTrackSize.x);
            if (info.ptMaxTrackSize.y > 0) height = std::min<int>(height, info.ptMaxTrackSize.y);
            width = std::max<int>(width, info.ptMinTrackSize.x);
            height = std::max<int>(height, info.ptMinTrackSize.y);
        }
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    window->rect = RECT{x, y, x + width, y + height};
    window->client = RECT{0, 0, width, height};
    window->normalRect = window->rect;

    // The messages below tell the size after hooks and limits, not the one asked for.
    cs.cx = width, cs.cy = height;
    // A zero answer cancels the creation. Unlike after a veto, the window goes through
    // DestroyWindow and hears the destruction messages.
    if (!Deliver(window, WM_NCCREATE, 0, LPARAM(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The message takes the window rectangle and leaves the client rectangle in its place, both in
    // the parent's coordinates. It comes before WM_CREATE so that handlers there find the final
    // client size.
    RECT client = window->rect;
    Deliver(window, WM_NCCALCSIZE, FALSE, LPARAM(&client));
    if (!LocalWindow(hwnd)) return nullptr;
    SetClientArea(window, client);
    if (Deliver(window, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!LocalWindow(hwnd)) return nullptr;
    // Sent directly, since no position change has happened that would bring them. WM_MOVE tells
    // the client origin in the parent: a window at 240 with a frame of 8 reports 248.
    Deliver(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(window->ClientWidth()), WORD(window->ClientHeight())));
    Deliver(window, WM_MOVE, 0,
            MAKELPARAM(WORD(window->rect.left + window->client.left), WORD(window->rect.top + window->client.top)));
    if (!LocalWindow(hwnd)) return nullptr;
    NotifyParents(window, WM_CREATE);
    if (!LocalWindow(hwnd)) return nullptr;
    if (style & WS_VISIBLE) {
        const int command = style & WS_MAXIMIZE ? SW_SHOWMAXIMIZED : style & WS_MINIMIZE ? SW_SHOWMINIMIZED : SW_SHOW;
        // The state bits are taken off so that ShowWindow starts from a restored window and brings
        // about the maximized or minimized state itself. Maximized wins when both were asked for.
        window->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
        ShowWindow(hwnd, command);
    }
    return LocalWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    TWindow* w = WindowOrError(hwnd);
    if (!w) return FALSE;
    if (IsRoot(w)) {
        SetError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A handler may call this again for a window already on its way out; that counts as success
    // and does nothing twice.
    if (w->life != TLife::Alive) return TRUE;
    TWindowHold hold(w);
    if (CallCbtHooks(HCBT_DESTROYWND, WPARAM(hwnd), 0) != 0) return FALSE;
    // The hook may itself have destroyed the window.
    if (w->life != TLife::Alive) return TRUE;
    w->life = TLife::Destroying;

    NotifyParents(w, WM_DESTROY);
    if (w->style & WS_VISIBLE)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);

    // Handles are collected first because each destruction changes the list being walked. Only
    // top-level windows of the calling thread are looked through.
    std::vector<HWND> owned;
    for (TWindow* t = CurrentQueue().tops.first; t; t = t->below)
        if (t->owner == w) owned.push_back(t->handle);
    for (HWND h : owned) DestroyWindow(h);

    ReleaseInputOf(w);

    if (IsTopLevel(w)) Presenter()->TopLevelDestroyed(hwnd);

    std::vector<HWND> tree{hwnd};
    CollectDescendants(w, tree);
    for (HWND h : tree)
        if (TWindow* t = LocalWindow(h)) {
            t->life = TLife::Destroying;
            // For descendants the hooks are told but their answer is ignored; only the window
            // itself can be kept alive by a veto.
            if (t != w) CallCbtHooks(HCBT_DESTROYWND, WPARAM(h), 0);
            if (LocalWindow(h)) Deliver(t, WM_DESTROY, 0, 0);
        }

    // Collected anew, as the WM_DESTROY handlers may have created or removed windows. The list is
    // walked backwards, so the window itself is retired last.
    tree.assign(1, hwnd);
    CollectDescendants(w, tree);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        if (TWindow* t = LocalWindow(*it)) {
            Deliver(t, WM_NCDESTROY, 0, 0);
            DestroyWindowMenus(t);
            // Windows made under it meanwhile go with it.
            std::vector<HWND> late;
            CollectDescendants(t, late);
            for (auto l = late.rbegin(); l != late.rend(); ++l)
                if (TWindow* orphan = LocalWindow(*l)) Retire(orphan);
            Retire(t);
        }
    return TRUE;
}

// Clears a thread's windows without hooks or messages. Since no foreign code runs, plain pointers
// can be kept in the list here, unlike in DestroyWindow.
void ReleaseThreadWindows(TQueue& queue) {
    for (TChildList* list : {&queue.tops, &queue.messageOnly})
        while (TWindow* top = list->first) {
            std::vector<TWindow*> tree;
            const auto collect = [&](auto& self, TWindow* w) -> void {
                // Children are listed before their parent, so no window is freed while its
                // children still point to it.
                for (TWindow* c = w->children.first; c; c = c->below) self(self, c);
                tree.push_back(w);
            };
            collect(collect, top);
            for (TWindow* w : tree) {
                // No procedure runs any more: the objects go now.
                if (w->parent && !IsRoot(w->parent)) {
                    // Takes the window out of its sibling chain by hand, moving the list's ends
                    // when it was first or last. For a top-level window this also advances the
                    // outer loop, which runs until the list is empty.
                    TChildList& siblings = w->parent->children;
                    (w->above ? w->above->below : siblings.first) = w->below;
                    (w->below ? w->below->above : siblings.last) = w->above;
                } else {
                    (w->above ? w->above->below : list->first) = w->below;
                    (w->below ? w->below->above : list->last) = w->above;
                }
                w->properties.clear();
                ForgetDropTarget(w->handle);
                ReleaseProcedure(w->proc);
                TWindowSystem& system = WindowSystem();
                {
                    std::lock_guard lock(system.mutex);
                    if (w->cls) --w->cls->windows;
                    system.windows.Remove(w->handle);
                }
                w->life = TLife::Destroyed;
                if (w->busy == 0) FreeWindowObject(w);
            }
        }
    // These would otherwise still point to windows just freed.
    queue.focus = queue.active = queue.capture = nullptr;
    queue.timers.clear();
}

BOOL IsWindow(HWND hwnd) noexcept {
    // A window being destroyed still counts as one until Retire takes its handle out of the table.
    const TWindow* w = WindowSystem().windows.Find(hwnd);
    return w != nullptr;
}

HWND GetDesktopWindow() noexcept { return WindowSystem().desktop.handle; }
