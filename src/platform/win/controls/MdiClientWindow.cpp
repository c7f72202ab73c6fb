// The client window of a multiple-document frame ("MDICLIENT"): the area of
// the frame's client that holds the document windows, its children. It fills
// its background with the application workspace colour, makes and destroys
// the documents, keeps the active one and passes the activation on when it
// goes, hidden or destroyed.

#include "platform/win/controls/MdiClientWindow.h"

#include <algorithm>

#include "platform/win/controls/ControlWindow.h"
#include "platform/win/controls/StandardControls.h"
#include "platform/win/system/SystemColors.h"

namespace {

// The window menu's entries and the documents' ids start here unless the
// client's creation record names another first id.
constexpr UINT kMdiDefaultFirstChildId = 0xFF00;

DWORD MdiStyleOf(HWND hwnd) { return DWORD(GetWindowLongW(hwnd, GWL_STYLE)); }

// IsChild answers false for the window itself, so the document's own handle is compared as well.
bool MdiContainsFocus(HWND hwnd) {
    const HWND focus = GetFocus();
    return focus && (focus == hwnd || IsChild(hwnd, focus));
}

} // namespace

TMdiClientWindow::TMdiClientWindow(HWND hwnd) : hwnd_(hwnd), firstChildId_(kMdiDefaultFirstChildId) {}

// The class name is checked before the window's state is read as this type, so a window of another
// class gives null. "MDICLIENT" has 9 characters and the buffer takes up to 15, so a longer name
// that merely begins the same fails on its length.
TMdiClientWindow* TMdiClientWindow::Of(HWND client) {
    WCHAR name[16]{};
    if (!client || GetClassNameW(client, name, 16) != 9 || String(name) != u"MDICLIENT") return nullptr;
    return ControlState<TMdiClientWindow>(client);
}

LRESULT TMdiClientWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND child = reinterpret_cast<HWND>(wParam);
    switch (message) {
    case WM_CREATE:
        // Without a creation record the window menu stays null and the ids start at the default.
        if (const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam))
            if (const auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams)) {
                windowMenu_ = static_cast<HMENU>(ccs->hWindowMenu);
                firstChildId_ = ccs->idFirstChild;
            }
        // Read while no document exists yet, so the text is the frame's own title without a
        // maximized document's name in it.
        frameTitle_ = TextOf(Frame());
        return 0;
    case WM_MDICREATE: return reinterpret_cast<LRESULT>(Create(reinterpret_cast<const MDICREATESTRUCTW*>(lParam)));
    case WM_MDIDESTROY: Destroy(child); return 0;
    case WM_MDIACTIVATE:
        if (IsDocument(child)) Activate(child);
        return 0;
    case WM_MDIGETACTIVE: {
        const HWND active = Active();
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = active && IsZoomed(active);
        return reinterpret_cast<LRESULT>(active);
    }
    case WM_MDINEXT: ActivateNext(child, lParam != 0); return 0;
    case WM_MDIMAXIMIZE:
        if (IsDocument(child)) ShowWindow(child, SW_SHOWMAXIMIZED);
        return 0;
    case WM_MDIRESTORE:
        if (IsDocument(child)) ShowWindow(child, SW_RESTORE);
        return 0;
    case WM_MDITILE: return Tile(UINT(wParam));
    case WM_MDICASCADE: return Cascade(UINT(wParam));
    // ArrangeIcons holds the range back while the icons move, so it is brought up to date once
    // they are placed.
    case WM_MDIICONARRANGE:
        ArrangeIcons();
        UpdateScrollRange();
        return 0;
    case WM_MDISETMENU: return SetMenus(reinterpret_cast<HMENU>(wParam), reinterpret_cast<HMENU>(lParam));
    case WM_MDIREFRESHMENU:
        RefreshFrameMenu();
        RefreshWindowMenu();
        return reinterpret_cast<LRESULT>(GetMenu(Frame()));
    case WM_MDICALCCHILDSCROLL: RecalcScroll(); return 0;
    case WM_SIZE:
        Resized();
        return 0;
    case WM_SETFOCUS:
        if (const HWND active = Active()) SetFocus(active);
        return 0;
    case WM_HSCROLL:
    // The thumb position is signed: a document at -50 makes the range start at -50, which HIWORD
    // alone would read as 65486.
    case WM_VSCROLL: Scroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam), SHORT(HIWORD(wParam))); return 0;
    // Catches documents destroyed by other means than WM_MDIDESTROY. After Destroy the document is
    // already the leaving one, so IsDocument refuses it here and nothing is done twice.
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_DESTROY && IsDocument(reinterpret_cast<HWND>(lParam)))
            ChildLeaving(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd_, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_APPWORKSPACE));
        return 1;
    }
    default: return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

// --- Documents ------------------------------------------------------------------------

bool TMdiClientWindow::IsDocument(HWND hwnd) const {
    // The leaving document is refused although its window still exists, which keeps it out of
    // every list and choice made while it is being destroyed. The extended style tells documents
    // from other children of the client.
    return hwnd && hwnd != leaving_ && IsWindow(hwnd) && GetParent(hwnd) == hwnd_ &&
           (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD);
}

// Tests the document's own WS_VISIBLE bit, not IsWindowVisible, so documents count as visible even
// while the frame or the client is hidden. The result is a snapshot: callers may change the
// z-order while walking it.
std::vector<HWND> TMdiClientWindow::Documents(bool visibleOnly) const {
    std::vector<HWND> result;
    for (HWND h = GetWindow(hwnd_, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (IsDocument(h) && (!visibleOnly || (MdiStyleOf(h) & WS_VISIBLE))) result.push_back(h);
    return result;
}

// Null as well while the active document is leaving, although active_ still holds its handle;
// Activate needs that handle to tell it of the loss.
HWND TMdiClientWindow::Active() const { return IsDocument(active_) ? active_ : nullptr; }

HWND TMdiClientWindow::Maximized() const {
    for (const HWND h : Documents(true))
        if (IsZoomed(h)) return h;
    return nullptr;
}

void TMdiClientWindow::Prune() {
    std::erase_if(order_, [this](HWND h) { return !IsDocument(h); });
}

void TMdiClientWindow::Remember(HWND child) {
    Prune();
    if (IsDocument(child) && std::find(order_.begin(), order_.end(), child) == order_.end()) {
        order_.push_back(child);
        Renumber();
    }
}

// A document's id is the first id plus its place in the order of making.
void TMdiClientWindow::Renumber() {
    // With a first id of 0xFF00 the third document has 0xFF02; once the second is gone it moves to
    // 0xFF01. ChooseEntry finds documents by these ids, so they must be set again whenever order_
    // loses or gains one.
    for (size_t i = 0; i < order_.size(); ++i)
        SetWindowLongPtrW(order_[i], GWLP_ID, LONG_PTR(firstChildId_ + i));
}

HWND TMdiClientWindow::Create(const MDICREATESTRUCTW* mcs) {
    if (!mcs) return nullptr;
    DWORD style = mcs->style;
    // Without MDIS_ALLCHILDSTYLES only the minimized, maximized and scroll bar bits of the caller
    // count; a document is then always visible with a full caption and a sizing frame.
    if (!(MdiStyleOf(hwnd_) & MDIS_ALLCHILDSTYLES))
        style = (style & (WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL)) | WS_VISIBLE | WS_CAPTION |
                WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    style = (style & ~WS_POPUP) | WS_CHILD | WS_CLIPSIBLINGS;
    // A document made while the active one is maximized comes maximized.
    if (const HWND active = Active(); active && IsZoomed(active) && (style & WS_VISIBLE))
        style = (style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    // Both the cascade step and the new id come from the size of order_, so handles no longer
    // valid must go first.
    Prune();
    const RECT place = CreationPlace(*mcs);
    const UINT id = firstChildId_ + UINT(order_.size());
    // Made hidden and in its normal size, so that the place given becomes the one it is restored
    // to; the wanted state is applied below, once the document is in order_. The record goes along
    // as the creation parameter, where a document's WM_CREATE expects it.
    const HWND child = CreateWindowExW(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle,
                                       style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE), place.left, place.top,
                                       place.right - place.left, place.bottom - place.top, hwnd_,
                                       reinterpret_cast<HMENU>(uintptr_t{id}), static_cast<HINSTANCE>(mcs->hOwner),
                                       const_cast<MDICREATESTRUCTW*>(mcs));
    if (!child) return nullptr;
    Remember(child);
    if (style & WS_VISIBLE) {
        ShowWindow(child, style & WS_MAXIMIZE ? SW_SHOWMAXIMIZED : style & WS_MINIMIZE ? SW_SHOWMINIMIZED : SW_SHOW);
        Activate(child);
    }
    RefreshWindowMenu();
    // The document's handlers run during showing and activation and may have destroyed it already.
    return IsWindow(child) ? child : nullptr;
}

// ChildLeaving comes first, while the window can still receive messages and its menu items can be
// taken back. Clearing leaving_ afterwards matters because a later window may get the same handle
// and would be refused as a document.
void TMdiClientWindow::Destroy(HWND child) {
    if (!IsDocument(child)) return;
    ChildLeaving(child);
    DestroyWindow(child);
    leaving_ = nullptr;
    UpdateScrollRange();
}

void TMdiClientWindow::ChildLeaving(HWND child) {
    if (child == leaving_) return;
    // Must be asked before leaving_ is set, since from then on Active no longer answers this
    // document.
    const bool wasActive = child == Active();
    if (menuChild_ == child) RemoveFromFrameMenu();
    leaving_ = child;
    std::erase(order_, child);
    Renumber();
    // The one leaving is still the active one: its maximized state passes on.
    if (wasActive) {
        const std::vector<HWND> rest = Documents(true);
        Activate(rest.empty() ? nullptr : rest.front());
    }
    RefreshWindowMenu();
    UpdateFrameCaption();
}

// Compares the stored handle directly, as Active would already answer null for a window that is
// leaving or gone. The range is updated only for the document that was announced as leaving.
void TMdiClientWindow::ChildGone(HWND child) {
    if (child == active_) active_ = nullptr;
    if (child != leaving_) return;
    leaving_ = nullptr;
    UpdateScrollRange();
}

// --- Activation ---------------------------------------------------------------------------

bool TMdiClientWindow::FrameActive() const {
    const HWND active = GetActiveWindow();
    // The active window is a top-level one, so it is compared with the root above the client, not
    // with the direct parent.
    return active && active == GetAncestor(hwnd_, GA_ROOT);
}

// Hidden windows and strangers are ignored, null takes the activation away. The handlers called on
// the way may activate or destroy documents themselves, so the state is checked again after them.
void TMdiClientWindow::Activate(HWND child) {
    if (child && (!IsDocument(child) || !(MdiStyleOf(child) & WS_VISIBLE))) return;
    // The one leaving may be destroyed meanwhile: it still hears it loses.
    const HWND old = active_ && IsWindow(active_) ? active_ : nullptr;
    if (child == old) return;
    // Also takes in a document that was created directly and not through WM_MDICREATE.
    Remember(child);
    const bool passMaximized = old && IsZoomed(old) && child && !IsZoomed(child);
    // Set before any message goes out: handlers asking for the active document get the new one,
    // and a nested call for the same child returns at once.
    active_ = child;
    if (old) {
        SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageW(old, WM_MDIACTIVATE, WPARAM(old), LPARAM(child));
    }
    if (child && IsDocument(child)) {
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (passMaximized) ShowWindow(child, SW_SHOWMAXIMIZED);
        SendMessageW(child, WM_NCACTIVATE, FrameActive(), 0);
        SendMessageW(child, WM_MDIACTIVATE, WPARAM(old), LPARAM(child));
        // The focus stays where it is when a handler has activated another document meanwhile, or
        // when a control inside this one already has it.
        if (FrameActive() && active_ == child && !MdiContainsFocus(child)) SetFocus(child);
    } else if (old && MdiContainsFocus(old) && FrameActive()) {
        // With no document to take over, the client takes the focus, so that it does not stay in a
        // window being hidden or destroyed.
        SetFocus(hwnd_);
    }
    RefreshWindowMenu();
}

// From the z-order A, B, C with A active, next gives B, C, A and then C, A, B; without sinking the
// one left, the second step would return to A. Previous brings the bottom one up, which undoes a
// step forward: B, C, A becomes A, B, C. Nothing happens with fewer than two visible documents.
void TMdiClientWindow::ActivateNext(HWND from, bool previous) {
    const HWND current = from ? from : Active();
    const std::vector<HWND> documents = Documents(true);
    const auto at = std::find(documents.begin(), documents.end(), current);
    if (documents.size() < 2 || at == documents.end()) return;
    if (previous) {
        Activate(documents.back());
        return;
    }
    // The one left goes to the bottom, so that going on visits every document.
    Activate(at + 1 == documents.end() ? documents.front() : *(at + 1));
    SetWindowPos(current, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// --- Reports of the documents ---------------------------------------------------------------

void TMdiClientWindow::ChildSized(HWND child, WPARAM kind) {
    if (!IsDocument(child)) return;
    if (kind == SIZE_MAXIMIZED) {
        // One document is maximized at a time.
        for (const HWND other : Documents(false))
            if (other != child && IsZoomed(other)) ShowWindow(other, SW_SHOWNOACTIVATE);
        // Activation that itself maximizes the document arrives here with the child already
        // active, so the two do not call each other endlessly.
        if (child != Active()) Activate(child);
        ShowInFrameMenu(child);
    } else {
        if (menuChild_ == child) RemoveFromFrameMenu();
        // A minimized active document hands the activation to the next one shown in full.
        if (kind == SIZE_MINIMIZED && child == Active())
            for (const HWND other : Documents(true))
                if (!IsIconic(other)) {
                    Activate(other);
                    break;
                }
    }
    UpdateScrollRange();
    UpdateFrameCaption();
}

// The document must carry WS_VISIBLE by now, or Activate ignores it. The menu is made again here
// too, because Activate returns early for a document that is already active.
void TMdiClientWindow::ChildShown(HWND child) {
    if (!IsDocument(child)) return;
    Remember(child);
    Activate(child);
    RefreshWindowMenu();
}

// A hidden document keeps its place in order_ and its id; only the activation and its items in the
// frame's menu bar are given up.
void TMdiClientWindow::ChildHidden(HWND child) {
    if (child == Active()) {
        const std::vector<HWND> rest = Documents(true);
        Activate(rest.empty() ? nullptr : rest.front());
    }
    if (menuChild_ == child) RemoveFromFrameMenu();
    RefreshWindowMenu();
    UpdateFrameCaption();
}

// Through the message, so that whoever subclasses the client sees the range change.
void TMdiClientWindow::UpdateScrollRange() {
    // Code that raises arranging_ has to bring the range up to date itself after lowering it, as
    // reports arriving in between are dropped here.
    if (!arranging_) SendMessageW(hwnd_, WM_MDICALCCHILDSCROLL, 0, 0);
}

void TMdiClientWindow::ChildRetitled() {
    RefreshWindowMenu();
    UpdateFrameCaption();
}

String TMdiClientWindow::TextOf(HWND hwnd) {
    // One more than the length, for the terminating null that GetWindowTextW writes; the text is
    // then cut to the characters really copied, as the length asked for may be larger.
    String text(size_t(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    text.resize(size_t(GetWindowTextW(hwnd, text.data(), int(text.size()))));
    return text;
}

void TMdiClientWindow::SetFrameTitle(const String& title) {
    frameTitle_ = title;
    UpdateFrameCaption();
}

// Set past the frame's procedure, which keeps what it is given as the frame's own title.
void TMdiClientWindow::UpdateFrameCaption() {
    String caption = frameTitle_;
    // "Editor" with "a.txt" maximized gives "Editor - [a.txt]", and an empty title gives just
    // "[a.txt]". An unchanged caption is not set again.
    if (const HWND maximized = Maximized())
        caption = (frameTitle_.empty() ? String() : frameTitle_ + u" - ") + u"[" + TextOf(maximized) + u"]";
    if (caption != TextOf(Frame())) DefWindowProcW(Frame(), WM_SETTEXT, 0, LPARAM(caption.c_str()));
}

bool TMdiClientWindow::ChooseEntry(UINT id) {
    // Ids below the first belong to the frame's other commands; false leaves them to the caller.
    if (id < firstChildId_) return false;
    if (IsMoreWindowsEntry(id)) {
        ChooseFromAll();
        return true;
    }
    const auto named = std::find_if(order_.begin(), order_.end(), [this, id](HWND h) {
        return IsDocument(h) && UINT(GetWindowLongPtrW(h, GWLP_ID)) == id;
    });
    if (named == order_.end()) return false;
    const HWND child = *named;
    if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
    Activate(child);
    return true;
}

LRESULT MdiClientWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlWindowProc<TMdiClientWindow>(hwnd, message, wParam, lParam);
}
