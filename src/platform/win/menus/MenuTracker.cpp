/*
 * Runs a menu session from its first popup or bar item to the chosen command. A TTracker on the
 * caller's stack holds the open popups as a stack of levels, and a thread-local pointer lets the
 * popup windows' procedure and the menu bar's drawing find it. A modal loop feeds input to the
 * tracker, which moves the selection, opens and closes levels, and finally sets the end flag and
 * the chosen id. The closing step then removes the popups, informs the owner and posts the
 * command. Messages to the owner can run code that changes menus, destroys windows or cancels the
 * session, so objects are looked up from their handles again afterwards.
 */
#include "platform/win/menus/MenuTracker.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/win/core/Tree.h"
#include "platform/win/input/Input.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/menus/MenuBar.h"
#include "platform/win/menus/MenuOwnerDraw.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/message/Messages.h"
#include "platform/win/message/Retrieve.h"
#include "platform/win/nc/Frame.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/toplevel/Monitors.h"
#include "platform/win/window/Windows.h"

namespace {

// The system class of popup-menu windows (its atom is 0x8000), by which
// others recognise a menu window.
constexpr const char16_t* kPopupClass = u"#32768";
// In milliseconds, used when the system setting cannot be read.
constexpr UINT kDefaultShowDelay = 400;

// The right and bottom edges lie outside, so a point on the line between two touching rectangles
// belongs to one of them.
bool Inside(const RECT& r, POINT pt) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; }

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

RECT WorkAreaAt(POINT pt) {
    MONITORINFO info{};
    // GetMonitorInfoW needs the size filled in beforehand. A point outside the monitors takes the
    // nearest one, so there is still an area to place the popup in.
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

// Preferred when it fits within [low, high), else Alternative; kept inside.
int Place(int preferred, int alternative, int size, int low, int high) {
    const int start = preferred >= low && preferred + size <= high ? preferred : alternative;
    // Between 0 and 1000, a size of 200 preferred at 900 does not fit; an alternative of 850 is
    // pulled back to 800. The inner max keeps clamp's upper bound from falling below the lower
    // one: a popup larger than the area starts at low and runs over the far end.
    return std::clamp(start, low, std::max(low, high - size));
}

UINT ShowDelay() {
    UINT delay = 0;
    return SystemParametersInfoW(SPI_GETMENUSHOWDELAY, 0, &delay, 0) ? delay : kDefaultShowDelay;
}

bool IsMouseMessage(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// The client form of a non-client mouse message.
UINT ClientMouseMessage(UINT message) {
    // The two ranges run in the same order with the same spacing, so a shift is enough:
    // WM_NCLBUTTONDOWN, 0xA1, becomes 0x201, WM_LBUTTONDOWN.
    return message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK ? message - WM_NCMOUSEMOVE + WM_MOUSEMOVE
                                                                        : message;
}

// Double clicks count as presses. The answer 0 means that the message is no press, which Mouse
// uses as its test.
UINT ReleaseOf(UINT press) {
    switch (press) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return WM_LBUTTONUP;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: return WM_RBUTTONUP;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: return WM_MBUTTONUP;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK: return WM_XBUTTONUP;
    default: return 0;
    }
}

// Where a popup goes: aligned at a point by TPM_ flags, or beside the popup
// it opened from; inside the work area of the monitor at the anchor, on the
// other side of the point (or of the excluded rectangle) when it does not fit.
struct TPlacement {
    POINT anchor{};
    UINT flags = 0;
    std::optional<RECT> exclude;  // avoided across the TPM_VERTICAL axis, else across the other
    std::optional<RECT> besideOf; // a submenu: right of this popup, else left; its top at the anchor
};

POINT PopupPosition(const TPlacement& p, SIZE size) {
    const RECT work = WorkAreaAt(p.anchor);
    const POINT pt = p.anchor;
    if (p.besideOf) {
        const RECT& parent = *p.besideOf;
        // The submenu overlaps its parent's frame by kPopupBorder. Beside a parent from 700 to 900
        // in an area ending at 1000, a submenu 150 wide would start at 897 and end at 1047, so it
        // goes to the left, at 553. Vertically both choices are the same, so a tall submenu just
        // slides up.
        return POINT{Place(parent.right - kPopupBorder, parent.left + kPopupBorder - size.cx, size.cx, work.left, work.right),
                     Place(pt.y, pt.y, size.cy, work.top, work.bottom)};
    }
    const UINT f = p.flags;
    // Left and top alignment have no bits of their own; they are what remains when neither of the
    // other flags is set.
    const int x = f & TPM_RIGHTALIGN ? pt.x - size.cx : f & TPM_CENTERALIGN ? pt.x - size.cx / 2 : pt.x;
    const int y = f & TPM_BOTTOMALIGN ? pt.y - size.cy : f & TPM_VCENTERALIGN ? pt.y - size.cy / 2 : pt.y;
    // The other side mirrors the popup at the point. With the point at 950, a width of 200 and
    // left alignment, the popup would run to 1150, so the alternative is 750 to 950.
    int otherX = x < pt.x ? pt.x : pt.x - size.cx, otherY = y < pt.y ? pt.y : pt.y - size.cy;
    if (p.exclude) {
        const RECT& r = *p.exclude;
        // The excluded rectangle replaces the point on one axis. A bar item's popup starts at the
        // item's bottom edge; without room there, it ends at the item's top edge and leaves the
        // item visible.
        if (f & TPM_VERTICAL)
            otherY = y < pt.y ? r.bottom : r.top - size.cy;
        else
            otherX = x < pt.x ? r.right : r.left - size.cx;
    }
    return POINT{Place(x, otherX, size.cx, work.left, work.right), Place(y, otherY, size.cy, work.top, work.bottom)};
}

// Folds A to Z alone; other characters pass unchanged. Mnemonics are stored in lower case, so
// typed letters are folded before they are compared.
char16_t LowerLetter(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

bool RegisterPopupClass() {
    WNDCLASSW wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = &PopupProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kPopupClass;
    WNDCLASSW existing{};
    // Registering the same class twice would fail, so an existing registration counts as success.
    // This makes the call cheap enough to repeat for each popup opened.
    return GetClassInfoW(nullptr, kPopupClass, &existing) || RegisterClassW(&wc);
}

// One open popup.
struct TLevel {
    HMENU menu = nullptr;
    HWND window = nullptr;
    TPopupLayout layout;
    POINT origin{}; // of the window on the screen
    // Index of the selected item, -1 for none. While a submenu is open, this is the item it was
    // opened from.
    int hot = -1;
    bool painted = false; // until then its first paint draws every item

    RECT Bounds() const { return RECT{origin.x, origin.y, origin.x + layout.size.cx, origin.y + layout.size.cy}; }
    // Item rectangles count from here, not from the window's corner: with the origin at (100,
    // 100), an item with top 20 lies at 123 on the screen.
    POINT ClientOrigin() const { return POINT{origin.x + kPopupBorder, origin.y + kPopupBorder}; }
    RECT ItemOnScreen(int item) const {
        return Offset(layout.items[size_t(item)], ClientOrigin().x, ClientOrigin().y);
    }
    // A point on the frame gets coordinates outside the items, and so -1.
    int ItemAtScreen(POINT pt) const {
        return ItemAt(layout.items, POINT{pt.x - ClientOrigin().x, pt.y - ClientOrigin().y});
    }
};

class TTracker;
// One session per thread at most. The entry points refuse to start another while this is set, and
// it has to be cleared before the tracker it points to is gone.
thread_local TTracker* active = nullptr;

// Serves a single session: the end flag and the chosen id are never reset, so a second run on the
// same object would stop at once.
class TTracker {
public:
    // Bar: the owner's menu bar is tracked; WindowMenu: the first popup is
    // the window menu; Keyboard: the tracking began with a key, and the
    // items show their accelerators (else they hide them).
    TTracker(HWND owner, UINT flags, HMENU bar, bool windowMenu, bool keyboard)
        : owner_(owner), flags_(flags), bar_(bar), windowMenu_(windowMenu), hideAccel_(!keyboard) {}
    ~TTracker() {
        CloseLevels(0);
        // The delay timer belongs to no window, so destroying the popups does not stop it. It may
        // still be running when the session ends before the delay is over.
        if (timer_) KillTimer(nullptr, timer_);
        if (active == this) active = nullptr;
    }
    TTracker(const TTracker&) = delete;
    TTracker& operator=(const TTracker&) = delete;

    // A popup menu at Pt. Answers the chosen id, 0 for none.
    UINT RunPopup(HMENU menu, POINT pt, const RECT* exclude) {
        Begin(menu);
        TPlacement placement;
        placement.anchor = pt;
        placement.flags = flags_;
        if (exclude) placement.exclude = *exclude;
        // The owner can cancel while the popup is being opened, so the end flag is tested again
        // before the loop starts. On success the first level exists and its window takes the mouse
        // capture.
        if (OpenLevel(menu, 0, placement) && !ended_) Loop(levels_.front()->window);
        return Finish();
    }

    // The owner's menu bar with item Item selected (-1 for none), its popup
    // open when asked (selecting its first item for the keyboard).
    UINT RunBar(int item, bool open, bool selectFirst) {
        Begin(bar_);
        if (item >= 0) {
            if (open)
                OpenBarItem(item, selectFirst);
            else
                SelectBarItem(item);
        }
        // The loop is skipped if no item got selected, for instance when the owner emptied the
        // menu during the opening messages. The owner takes the capture here, since the bar can be
        // tracked with no popup open.
        if (!ended_ && barSelected_ >= 0) Loop(owner_);
        return Finish();
    }

    void Cancel() {
        ended_ = true;
        // Done waits for these releases even after the end flag is set; a cancelled session must
        // not hang on a key or button still held down.
        releaseKey_ = releaseButton_ = 0;
        PostMessageW(nullptr, WM_NULL, 0, 0); // wakes the loop to see it
    }

    // The popup windows' painting: the frame (false for a window not of
    // this tracking), the background, and the items within Area.
    bool PaintFrame(HWND hwnd, HDC windowDc) const {
        const TLevel* level = LevelOf(hwnd);
        if (level) PaintPopupFrame(windowDc, FindMenu(level->menu), level->layout.size);
        return level != nullptr;
    }
    void EraseBackground(HWND hwnd, HDC dc) const {
        if (const TLevel* level = LevelOf(hwnd))
            if (const TMenuObject* menu = FindMenu(level->menu)) PaintPopupBackground(dc, *menu, level->layout);
    }
    void PaintItems(HWND hwnd, HDC dc, const RECT& area) {
        TLevel* level = LevelOf(hwnd);
        if (!level) return;
        level->painted = true;
        for (size_t i = 0; i < level->layout.items.size(); ++i)
            if (Overlap(level->layout.items[i], area)) DrawItem(*level, dc, i, ODA_DRAWENTIRE);
    }

    bool Owns(HWND hwnd) const noexcept { return owner_ == hwnd; }
    bool TracksBar() const noexcept { return bar_ != nullptr; }
    int BarSelected() const noexcept { return barSelected_; }
    bool HideAccel() const noexcept { return hideAccel_; }
    bool PopupOpen() const noexcept { return !levels_.empty(); }

    // Finds open popups alone: a menu that is not on the screen, or a position beyond its layout,
    // answers false and leaves the rectangle untouched.
    bool ItemRect(HMENU menu, UINT position, RECT& rect) const {
        for (const auto& level : levels_)
            if (level->menu == menu && position < level->layout.items.size()) {
                rect = level->ItemOnScreen(int(position));
                return true;
            }
        return false;
    }

private:
    // TPM_NONOTIFY silences the notifications about the tracking. Owner-drawn entries are still
    // measured and drawn by the owner, and a chosen command is still posted.
    bool Notifying() const noexcept { return !(flags_ & TPM_NONOTIFY); }
    bool PopupMode() const noexcept { return bar_ == nullptr; }
    bool OwnerAlive() const { return LocalWindow(owner_) != nullptr; }
    TLevel* Deepest() const { return levels_.empty() ? nullptr : levels_.back().get(); }
    TLevel* LevelOf(HWND hwnd) const {
        for (const auto& level : levels_)
            if (level->window == hwnd) return level.get();
        return nullptr;
    }

    // Item Index of the level into a DC of its client area: drawn here, or
    // by the owner for an owner-drawn entry (its submenu arrow drawn after).
    void DrawItem(const TLevel& level, HDC dc, size_t index, UINT action) const {
        const TMenuObject* menu = FindMenu(level.menu);
        // The index is checked against both lists, because the menu may have gained or lost items
        // since this level was laid out.
        if (!menu || index >= menu->items.size() || index >= level.layout.items.size()) return;
        const TMenuEntry& entry = menu->items[index];
        const RECT r = level.layout.items[index];
        const bool hot = int(index) == level.hot;
        if (!entry.OwnerDrawn()) return PaintPopupItem(dc, *menu, entry, level.layout.gutter, r, hot, hideAccel_);
        // Read before the owner is asked to draw: its handler may change the menu, and the entry
        // reference would then point at nothing.
        const bool arrow = entry.submenu != nullptr, disabled = entry.Disabled();
        SendDrawItem(owner_, level.menu, index, dc, r, action, OwnerDrawItemState(entry, hot, false, hideAccel_));
        if (arrow) PaintSubmenuArrow(dc, r, disabled, hot);
    }

    // An item whose selection changed, drawn at once in a popup already shown.
    void RedrawItem(const TLevel& level, int item) const {
        // Before the first paint there is nothing to update. A selection made right after opening
        // just sets the index, and the first paint shows it.
        if (item < 0 || !level.painted) return;
        const HDC dc = GetDC(level.window);
        DrawItem(level, dc, size_t(item), ODA_SELECT);
        ReleaseDC(level.window, dc);
    }

    void Begin(HMENU menu) {
        // Set before the first message, so that a handler calling EndMenu already reaches this
        // session and the end flag stops it before its loop.
        active = this;
        if (Notifying()) {
            SendMessageW(owner_, WM_ENTERMENULOOP, PopupMode(), 0);
            if (OwnerAlive()) SendMessageW(owner_, WM_INITMENU, WPARAM(menu), 0);
        }
    }

    void Loop(HWND capture) {
        TModalLoopOptions options;
        // With the capture set, mouse messages outside the popups arrive here too, which is how a
        // press elsewhere is noticed.
        options.capture = capture;
        options.filter = [this](MSG& msg) { return Filter(msg); };
        options.idle = [this] {
            if (Notifying() && !ended_ && OwnerAlive())
                SendMessageW(owner_, WM_ENTERIDLE, MSGF_MENU, LPARAM(Deepest() ? Deepest()->window : nullptr));
        };
        RunModalLoop([this] { return Done(); }, options);
    }

    bool Done() const {
        // Without its owner or its first menu the session stops at once, whatever release is
        // outstanding.
        if (!OwnerAlive() || (!levels_.empty() && !FindMenu(levels_.front()->menu))) return true;
        // After an ending press the loop runs on until the matching release has been swallowed.
        // F10 going down sets the end flag and the awaited key; when it comes up, the key is
        // cleared and this turns true, so the owner never sees the stray release.
        return ended_ && !releaseKey_ && !releaseButton_;
    }

    UINT Finish() {
        CloseLevels(0);
        const int barItem = barSelected_;
        // Cleared before the redraw, because the bar's drawing asks the tracker which item is
        // selected and would otherwise show the old one still lit.
        barSelected_ = -1;
        if (TWindow* w = LocalWindow(owner_); w && barItem >= 0) RedrawMenuBar(w);
        // Cleared before the closing messages, so a handler of these may start a new tracking;
        // TrackPopup would refuse it while this is set.
        active = nullptr;
        if (Notifying() && OwnerAlive()) {
            // Flags of 0xFFFF with a null menu are the standard sign that the menu has closed.
            SendMessageW(owner_, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
            if (OwnerAlive()) SendMessageW(owner_, WM_EXITMENULOOP, PopupMode(), 0);
        }
        // Posted rather than sent, so the command is handled after the tracking has unwound. With
        // TPM_RETURNCMD the caller gets the id instead, and an id of 0 means nothing was chosen.
        if (chosen_ && !(flags_ & TPM_RETURNCMD) && OwnerAlive())
            PostMessageW(owner_, windowMenu_ ? WM_SYSCOMMAND : WM_COMMAND, chosen_, 0);
        return chosen_;
    }

    // --- Popups -------------------------------------------------------------
    // Opens Menu as the next level (Index: its position in the menu it came
    // from); false when it has nothing to show.
    bool OpenLevel(HMENU menu, int index, const TPlacement& placement) {
        if (Notifying()) {
            // The owner may fill or change the menu now, so the menu is looked up after this and
            // not before. The high word is true for the window menu itself but not for a submenu
            // of it.
            SendMessageW(owner_, WM_INITMENUPOPUP, WPARAM(menu), MAKELPARAM(WORD(index), windowMenu_ && levels_.empty()));
            if (ended_ || !OwnerAlive()) return false;
        }
        if (!FindMenu(menu) || !RegisterPopupClass()) return false;
        // Owner-drawn entries are measured anew at each showing.
        MeasureOwnerDrawnEntries(menu, owner_, true);
        // Measuring has sent messages as well, so the menu, the owner and the end flag are checked
        // once more before a window is made.
        const TMenuObject* object = FindMenu(menu);
        if (ended_ || !OwnerAlive() || !object || object->items.empty()) return false;
        auto level = std::make_unique<TLevel>();
        level->menu = menu;
        level->layout = LayoutPopup(*object);
        level->origin = PopupPosition(placement, level->layout.size);
        level->window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, u"", WS_POPUP,
                                        level->origin.x, level->origin.y, level->layout.size.cx,
                                        level->layout.size.cy, nullptr, nullptr, nullptr, nullptr);
        if (!level->window) return false;
        const HWND window = level->window;
        // The level joins the stack before the window is shown, because painting looks it up by
        // window handle. The handle was copied first, as the move empties the local pointer.
        levels_.push_back(std::move(level));
        // Shown without activation, so the owner keeps the focus and its title stays active.
        ShowWindow(window, SW_SHOWNA);
        return true;
    }

    // Opens the submenu of the hot item of level Index.
    bool OpenSubmenu(size_t index, bool selectFirst) {
        // Closes the levels below the parent first, so the new popup becomes the one right after
        // it. The index must name an open level.
        CloseLevels(index + 1);
        TLevel& parent = *levels_[index];
        const TMenuObject* menu = FindMenu(parent.menu);
        if (!menu || parent.hot < 0 || size_t(parent.hot) >= menu->items.size()) return false;
        const TMenuEntry& entry = menu->items[size_t(parent.hot)];
        if (!entry.submenu || entry.Disabled()) return false;
        const RECT item = parent.ItemOnScreen(parent.hot);
        TPlacement placement;
        // Raised by the border, so the submenu's client area starts level with the item: an item
        // at 123 puts the window at 120 and its client area at 123.
        placement.anchor = POINT{item.right, item.top - kPopupBorder};
        placement.besideOf = parent.Bounds();
        if (!OpenLevel(entry.submenu, parent.hot, placement)) return false;
        if (selectFirst) Step(*Deepest(), 1);
        return true;
    }

    void CloseLevels(size_t from) {
        while (levels_.size() > from) {
            // Goes from the deepest popup upwards. A window may already have been destroyed by
            // other means, and then just its level is dropped.
            if (IsWindow(levels_.back()->window)) DestroyWindow(levels_.back()->window);
            levels_.pop_back();
        }
        // The level waiting for its submenu may be gone. A timer still running finds -1 and opens
        // nothing.
        pendingOpen_ = -1;
    }

    // --- Selection ----------------------------------------------------------
    void Select(TLevel& level, int item, bool mouse) {
        if (level.hot == item) return;
        // The new index is stored before either item is redrawn, since DrawItem compares against
        // it to decide which one is highlighted.
        const int previous = std::exchange(level.hot, item);
        RedrawItem(level, previous);
        RedrawItem(level, item);
        const TMenuObject* menu = FindMenu(level.menu);
        // Clearing the selection with -1 redraws the old item but sends no message.
        if (!Notifying() || !menu || item < 0 || size_t(item) >= menu->items.size()) return;
        const TMenuEntry& entry = menu->items[size_t(item)];
        UINT flags = (entry.type | entry.state | MF_HILITE) & 0xFFFF;
        if (entry.submenu) flags |= MF_POPUP;
        if (mouse) flags |= MF_MOUSESELECT;
        if (windowMenu_) flags |= MF_SYSMENU;
        // An entry with a submenu is reported by its position, others by their id; MF_POPUP in the
        // flags tells the owner which of the two it got.
        SendMessageW(owner_, WM_MENUSELECT, MAKEWPARAM(WORD(entry.submenu ? UINT(item) : entry.id), WORD(flags)),
                     LPARAM(level.menu));
    }

    // Moves the level's selection by Delta over items that are not separators.
    void Step(TLevel& level, int delta) {
        const TMenuObject* menu = FindMenu(level.menu);
        if (!menu || menu->items.empty()) return;
        const int count = int(menu->items.size());
        // With nothing selected, the start lies just outside the list, so a step down lands on the
        // first item and a step up on the last.
        int item = level.hot < 0 ? (delta > 0 ? -1 : count) : level.hot;
        for (int i = 0; i < count; ++i) {
            // Adding count before the second remainder keeps the index from going negative: in a
            // menu of 5, from 0 by -1 gives 4. After count tries the search stops, so a menu of
            // separators alone keeps its selection. Disabled items can be selected.
            item = ((item + delta) % count + count) % count;
            if (!menu->items[size_t(item)].Separator()) return Select(level, item, false);
        }
    }

    // The item at Index of the level: opens its submenu, or chooses it.
    void Choose(size_t index, int item, bool selectFirst) {
        TLevel& level = *levels_[index];
        const TMenuObject* menu = FindMenu(level.menu);
        if (!menu || item < 0 || size_t(item) >= menu->items.size()) return;
        const TMenuEntry& entry = menu->items[size_t(item)];
        if (entry.Separator() || entry.Disabled()) return;
        // The flag also tells the keyboard from the mouse: a key press wants the submenu's first
        // item selected and is reported without MF_MOUSESELECT.
        Select(level, item, !selectFirst);
        if (entry.submenu) {
            // A submenu that is already open stays as it is instead of being closed and shown
            // anew.
            if (levels_.size() <= index + 1) OpenSubmenu(index, selectFirst);
            return;
        }
        chosen_ = entry.id;
        ended_ = true;
    }

    const TMenuObject* BarMenu() const { return FindMenu(bar_); }

    // Redraw: the item is drawn at once (else its opening popup draws it).
    void SelectBarItem(int item, bool redraw = true) {
        const TMenuObject* menu = BarMenu();
        // Selecting the current item again does nothing and sends no second message.
        if (!menu || item < 0 || size_t(item) >= menu->items.size() || item == barSelected_) return;
        const int previous = std::exchange(barSelected_, item);
        if (TWindow* w = LocalWindow(owner_)) RedrawMenuBarItem(w, previous);
        if (TWindow* w = LocalWindow(owner_); w && redraw) RedrawMenuBarItem(w, item);
        menu = BarMenu();
        if (!menu || size_t(item) >= menu->items.size()) return;
        const TMenuEntry& entry = menu->items[size_t(item)];
        if (Notifying())
            SendMessageW(owner_, WM_MENUSELECT,
                         MAKEWPARAM(WORD(entry.submenu ? UINT(item) : entry.id),
                                    WORD((entry.type | entry.state | MF_HILITE | (entry.submenu ? MF_POPUP : 0)) & 0xFFFF)),
                         LPARAM(bar_));
    }

    // Selects bar item Item and opens its popup below it; the item is drawn
    // once, pressed or (without a popup) hot.
    void OpenBarItem(int item, bool selectFirst) {
        CloseLevels(0);
        SelectBarItem(item, false);
        OpenBarPopup(item, selectFirst);
        // Comes after the popup on purpose: MenuBarStateOf answers Pressed while a popup is open
        // and Hot otherwise, so an earlier drawing could show the wrong look.
        if (TWindow* owner = LocalWindow(owner_)) RedrawMenuBarItem(owner, barSelected_);
    }

    void OpenBarPopup(int item, bool selectFirst) {
        const TMenuObject* menu = BarMenu();
        TWindow* w = LocalWindow(owner_);
        if (!menu || !w || item < 0 || size_t(item) >= menu->items.size()) return;
        const TMenuEntry& entry = menu->items[size_t(item)];
        if (!entry.submenu || entry.Disabled()) return;
        const std::vector<RECT> items = MenuBarItemsOnScreen(w);
        // The rectangles come from the window and the item from the menu, so the index is checked
        // against both.
        if (size_t(item) >= items.size()) return;
        TPlacement placement;
        placement.anchor = POINT{items[size_t(item)].left, items[size_t(item)].bottom};
        // TPM_VERTICAL together with the excluded item makes a popup without room below go above
        // the item, not beside it.
        placement.flags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL;
        placement.exclude = items[size_t(item)];
        if (OpenLevel(entry.submenu, item, placement) && selectFirst) Step(*Deepest(), 1);
    }

    void MoveOnBar(int delta) {
        const TMenuObject* menu = BarMenu();
        if (!menu || menu->items.empty()) return;
        const int count = int(menu->items.size());
        // Wraps at both ends: with 4 items, left from 0 goes to 3 and right from 3 goes to 0.
        const int item = ((barSelected_ + delta) % count + count) % count;
        // An open popup carries over to the neighbour; otherwise just the selection moves.
        if (PopupOpen())
            OpenBarItem(item, true);
        else
            SelectBarItem(item);
    }

    // --- Input --------------------------------------------------------------
    bool Filter(MSG& msg) {
        // The timer has no window, so its message is recognised by the null handle and the id. It
        // would repeat, and is therefore killed on its first tick; the id is cleared before the
        // submenu opens.
        if (msg.message == WM_TIMER && !msg.hwnd && msg.wParam == timer_) {
            KillTimer(nullptr, timer_);
            timer_ = 0;
            OpenPending();
            return true;
        }
        if (IsMouseMessage(msg.message)) {
            // Mouse and key messages are reported as handled even when they have no effect, so
            // they do not reach the window they were meant for.
            Mouse(msg);
            return true;
        }
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
            Key(msg);
            return true;
        }
        return false;
    }

    void Key(MSG& msg) {
        const UINT vk = UINT(msg.wParam);
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: KeyDown(msg, vk); break;
        case WM_CHAR:
        case WM_SYSCHAR: Letter(char16_t(msg.wParam)); break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            // Either Alt key can arrive under its own code or the common one, so all three end the
            // wait for Alt.
            if (releaseKey_ && (vk == releaseKey_ || (releaseKey_ == VK_MENU && (vk == VK_LMENU || vk == VK_RMENU))))
                releaseKey_ = 0;
            break;
        default: break;
        }
    }

    void KeyDown(MSG& msg, UINT vk) {
        if (ended_) return;
        TLevel* deepest = Deepest();
        switch (vk) {
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU:
        case VK_F10:
            // Bit 30 says the key was already down. Without this test, the repeats of an Alt still
            // held from the start of the tracking would end it at once.
            if (msg.lParam & (1 << 30)) return; // held since before
            ended_ = true;
            releaseKey_ = vk == VK_F10 ? VK_F10 : VK_MENU;
            return;
        case VK_ESCAPE:
            // Escape goes back one step. From a bar's popup, the first press closes the popup and
            // leaves the item hot, and the second ends the session; a lone popup menu ends with
            // the first.
            if (levels_.size() > 1 || (TracksBar() && levels_.size() == 1)) {
                CloseLevels(levels_.size() - 1);
                // With its popup gone the bar item changes from pressed to hot, so it is drawn
                // again.
                if (TWindow* w = LocalWindow(owner_); w && !PopupOpen()) RedrawMenuBarItem(w, barSelected_);
            } else {
                ended_ = true;
            }
            return;
        case VK_UP:
        case VK_DOWN:
            if (deepest)
                Step(*deepest, vk == VK_DOWN ? 1 : -1);
            else if (TracksBar())
                OpenBarItem(barSelected_, true);
            return;
        case VK_LEFT:
            // In a submenu, left returns to the parent; in a bar's first popup it moves to the
            // neighbouring item, and in a lone popup menu it does nothing.
            if (levels_.size() > 1)
                CloseLevels(levels_.size() - 1);
            else if (TracksBar())
                MoveOnBar(-1);
            return;
        case VK_RIGHT:
            // OpenSubmenu answers false for a selected item without a submenu, and for no
            // selection at all, so right then moves on along the bar.
            if (deepest && OpenSubmenu(levels_.size() - 1, true)) return;
            if (TracksBar()) MoveOnBar(1);
            return;
        case VK_RETURN:
            if (deepest)
                Choose(levels_.size() - 1, deepest->hot, true);
            else if (TracksBar())
                OpenBarItem(barSelected_, true);
            return;
        // Other keys are translated, and the resulting character message comes back through Filter
        // to Letter.
        default: TranslateMessage(&msg); return;
        }
    }

    // A mnemonic letter in the deepest popup, else on the bar.
    void Letter(char16_t letter) {
        if (ended_) return;
        TLevel* deepest = Deepest();
        const HMENU handle = deepest ? deepest->menu : bar_;
        const TMenuObject* menu = FindMenu(handle);
        if (!menu) return;
        std::vector<int> matches;
        for (size_t i = 0; i < menu->items.size(); ++i)
            if (const char16_t m = menu->items[i].Mnemonic(); m && m == LowerLetter(letter)) matches.push_back(int(i));
        const int current = deepest ? deepest->hot : barSelected_;
        // A letter belonging to a single item acts on it at once. If several items share it, each
        // press just moves the selection to the next one.
        if (matches.size() == 1) return Activate(matches.front());
        if (matches.size() > 1) {
            // The matches are in ascending order, so the first one above the current item is next.
            // With matches 1, 4 and 6, the selection goes from 4 to 6 and from 6 back to 1; with
            // nothing selected, -1 leads to 1.
            const auto next = std::upper_bound(matches.begin(), matches.end(), current);
            const int item = next == matches.end() ? matches.front() : *next;
            if (deepest)
                Select(*deepest, item, false);
            else
                SelectBarItem(item);
            return;
        }
        if (!Notifying()) return;
        const WORD kind = WORD((deepest ? MF_POPUP : 0) | (windowMenu_ ? MF_SYSMENU : 0));
        // No item has the letter, so the owner decides: the high word of its answer names the
        // action and the low word the item's position.
        const LRESULT answer = SendMessageW(owner_, WM_MENUCHAR, MAKEWPARAM(letter, kind), LPARAM(handle));
        switch (HIWORD(answer)) {
        case MNC_EXECUTE: Activate(LOWORD(answer)); break;
        case MNC_SELECT:
            if (deepest && LOWORD(answer) < menu->items.size())
                Select(*deepest, LOWORD(answer), false);
            else if (!deepest)
                SelectBarItem(LOWORD(answer));
            break;
        case MNC_CLOSE: ended_ = true; break;
        default: break;
        }
    }

    // Chooses an item of the deepest popup, or opens a bar item.
    void Activate(int item) {
        if (!levels_.empty())
            Choose(levels_.size() - 1, item, true);
        else if (TracksBar())
            OpenBarItem(item, true);
    }

    // What lies under a screen point.
    struct THit {
        int level = -1; // index into levels_, -1 for none
        int item = -1;  // in that level, or on the bar
        bool bar = false;
    };
    THit HitAt(POINT pt) const {
        // Searched from the deepest level, because a submenu overlaps its parent's edge and lies
        // above it. A point on a popup's frame still hits the level, with item -1, and so does not
        // count as outside the menus.
        for (size_t i = levels_.size(); i-- > 0;)
            if (Inside(levels_[i]->Bounds(), pt)) return THit{int(i), levels_[i]->ItemAtScreen(pt), false};
        if (TracksBar())
            if (TWindow* w = LocalWindow(owner_)) {
                const int item = ItemAt(MenuBarItemsOnScreen(w), pt);
                if (item >= 0) return THit{-1, item, true};
            }
        return THit{};
    }

    void Mouse(const MSG& msg) {
        const UINT message = ClientMouseMessage(msg.message);
        // The message's screen position is used, since its parameters may count from different
        // windows, and from the client area or the screen depending on the message.
        const POINT pt = msg.pt;
        // Tested before the end flag, which is already set while this release is awaited; the
        // other way round it would never be taken and the loop would not finish.
        if (releaseButton_ && message == releaseButton_) {
            releaseButton_ = 0;
            return;
        }
        if (ended_) return;
        const THit hit = HitAt(pt);
        if (message == WM_MOUSEMOVE) return MouseMove(hit);
        if (const UINT release = ReleaseOf(message)) return MousePress(hit, release, msg);
        if (message == WM_LBUTTONUP && hit.bar) return ReleaseOnBar(hit.item);
        // The right button chooses just when the caller asked for it with TPM_RIGHTBUTTON.
        if (message == WM_LBUTTONUP || (message == WM_RBUTTONUP && (flags_ & TPM_RIGHTBUTTON)))
            if (hit.level >= 0) {
                const TMenuObject* menu = FindMenu(levels_[size_t(hit.level)]->menu);
                // Releasing on an item with a submenu does nothing; such an item opens on the
                // press or after the delay.
                if (menu && hit.item >= 0 && !menu->items[size_t(hit.item)].submenu) Choose(size_t(hit.level), hit.item, false);
            }
    }

    void MouseMove(const THit& hit) {
        if (hit.bar) {
            // Once a popup is open, moving along the bar switches popups without a click. With
            // none open, the pointer leaves the selection alone.
            if (hit.item != barSelected_ && PopupOpen()) OpenBarItem(hit.item, false);
            return;
        }
        if (hit.level < 0) {
            // Off the menus: the deepest popup keeps only an item about to open its submenu.
            if (TLevel* deepest = Deepest(); deepest && pendingOpen_ < 0) Select(*deepest, -1, true);
            return;
        }
        const size_t index = size_t(hit.level);
        TLevel& level = *levels_[index];
        if (hit.item == level.hot) {
            CloseLevelsAbove(index, hit.item);
            return;
        }
        // The old submenu closes as soon as the pointer moves to another item of its parent, while
        // a new one waits for the delay.
        if (levels_.size() > index + 1) CloseLevels(index + 1);
        Select(level, hit.item, true);
        const TMenuObject* menu = FindMenu(level.menu);
        if (menu && hit.item >= 0 && menu->items[size_t(hit.item)].submenu) {
            pendingOpen_ = int(index);
            // Passing the running timer's id restarts it, so sliding down a row of submenu items
            // opens none of them until the pointer rests. With id 0 a new timer is made.
            timer_ = SetTimer(nullptr, timer_, ShowDelay(), nullptr);
        }
    }

    // Back on the item whose submenu is open: deeper levels lose their selection.
    void CloseLevelsAbove(size_t index, int item) {
        // With the pointer on the selected item of level 0, level 1 is its submenu and stays open,
        // while level 2 and deeper ones close.
        if (levels_.size() > index + 2) CloseLevels(index + 2);
        if (levels_.size() > index + 1 && item >= 0) Select(*levels_[index + 1], -1, true);
    }

    void MousePress(const THit& hit, UINT release, const MSG& press) {
        if (hit.bar) {
            // A second press on the open item closes the menu. Its release is awaited, so it does
            // not reach the owner as a click of its own.
            if (hit.item == barSelected_ && PopupOpen()) {
                ended_ = true;
                releaseButton_ = release;
            } else {
                OpenBarItem(hit.item, false);
            }
            return;
        }
        if (hit.level < 0) {
            // With a popup open the press only closes it; with none it goes on
            // to the window under the pointer once the tracking has ended.
            ended_ = true;
            if (PopupOpen())
                releaseButton_ = release;
            else
                ReturnTakenPress(CurrentQueue(), press);
            return;
        }
        const TLevel& level = *levels_[size_t(hit.level)];
        const TMenuObject* menu = FindMenu(level.menu);
        // A press opens a submenu without waiting for the delay. Items without one wait for the
        // release, which lets the user press on the bar, drag to an item and let go.
        if (menu && hit.item >= 0 && menu->items[size_t(hit.item)].submenu &&
            levels_.size() <= size_t(hit.level) + 1)
            Choose(size_t(hit.level), hit.item, false);
    }

    // A bar item without a popup is chosen by releasing the button on it.
    void ReleaseOnBar(int item) {
        const TMenuObject* menu = BarMenu();
        // The release has to come on the selected item; letting go on a different bar item chooses
        // nothing.
        if (!menu || item != barSelected_ || item < 0 || size_t(item) >= menu->items.size()) return;
        const TMenuEntry& entry = menu->items[size_t(item)];
        if (entry.submenu || entry.Separator() || entry.Disabled()) return;
        chosen_ = entry.id;
        ended_ = true;
    }

    void OpenPending() {
        if (pendingOpen_ < 0 || size_t(pendingOpen_) >= levels_.size()) return;
        const size_t index = size_t(pendingOpen_);
        pendingOpen_ = -1;
        // Opens the submenu of whatever item is selected now, which may differ from the one that
        // started the timer; an item without a submenu opens nothing. If a click or a key has
        // already opened a deeper level, that one stays.
        if (levels_.size() == index + 1) OpenSubmenu(index, false);
    }

    HWND owner_;
    UINT flags_;
    // Null for popup menus and the window menu; this is what tells the two modes apart.
    HMENU bar_;
    bool windowMenu_;
    bool hideAccel_;
    // Held by pointer, so a reference to one level stays valid when a deeper one is added and the
    // vector moves its contents.
    std::vector<std::unique_ptr<TLevel>> levels_;
    int barSelected_ = -1;
    // Once set, keys and mouse no longer act on the menus, and the loop lasts just as long as an
    // awaited release.
    bool ended_ = false;
    UINT chosen_ = 0;
    UINT releaseKey_ = 0;    // a key whose release ends the tracking
    UINT releaseButton_ = 0; // a button release that ends it
    UINT_PTR timer_ = 0;     // opening a submenu under the pointer
    int pendingOpen_ = -1;   // the level whose hot item's submenu the timer opens
};

// The edge is the window's frame: the client area, where the items lie,
// starts kPopupBorder in from each side.
LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCALCSIZE: {
        if (!lParam) return 0;
        // With wParam set, lParam points to a larger structure whose first rectangle is the
        // window's; otherwise it points to the rectangle itself. It is changed in place from
        // window to client area.
        RECT& r = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : *reinterpret_cast<RECT*>(lParam);
        // The max keeps a tiny window from getting a negative size: one 4 wide would have its
        // right edge at 1 and its left at 3, and gets a width of 0 instead.
        r = RECT{r.left + kPopupBorder, r.top + kPopupBorder, std::max<LONG>(r.left + kPopupBorder, r.right - kPopupBorder),
                 std::max<LONG>(r.top + kPopupBorder, r.bottom - kPopupBorder)};
        return 0;
    }
    case WM_NCPAINT: {
        const HDC dc = GetWindowDC(hwnd);
        // A window without a level, as during its creation, still gets a frame, in the plain menu
        // colour and at its current size.
        if (!active || !active->PaintFrame(hwnd, dc)) {
            RECT window;
            GetWindowRect(hwnd, &window);
            PaintPopupFrame(dc, nullptr, SIZE{window.right - window.left, window.bottom - window.top});
        }
        ReleaseDC(hwnd, dc);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even without a session, because the area would otherwise
        // stay invalid and the paint message would keep coming.
        const HDC dc = BeginPaint(hwnd, &ps);
        if (active) active->PaintItems(hwnd, dc, ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        if (active) active->EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
        return 1;
    // Keeps a click on the popup from taking the activation away from the owner.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Updates the window menu's states from the window before it opens.
void UpdateWindowMenu(TWindow* w, HMENU menu) {
    const DWORD style = w->style;
    const bool minimized = style & WS_MINIMIZE, maximized = style & WS_MAXIMIZE;
    const auto enable = [&](UINT command, bool enabled) {
        EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    // A maximized window, for example, can be restored and, if it has the box, minimized, while
    // move, size and maximize are greyed.
    enable(SC_RESTORE, minimized || maximized);
    enable(SC_MOVE, !maximized);
    enable(SC_SIZE, !minimized && !maximized && (style & WS_THICKFRAME));
    enable(SC_MINIMIZE, !minimized && (style & WS_MINIMIZEBOX));
    enable(SC_MAXIMIZE, !maximized && (style & WS_MAXIMIZEBOX));
    enable(SC_CLOSE, true);
}

bool HasBarItems(TWindow* w) {
    // For a child window the menu value serves as its control id, so it is not looked up as a
    // menu.
    const TMenuObject* menu = !w->IsChild() ? FindMenu(w->menu) : nullptr;
    return menu && !menu->items.empty();
}

} // namespace

// Runs the whole session before returning. The answer is -1 if it could not start and 0 if nothing
// was chosen, so callers can tell a failure from a cancelled menu.
int TrackPopup(HMENU menu, UINT flags, POINT pt, HWND owner, const RECT* exclude) {
    if (active || !FindMenuOrError(menu)) return -1;
    if (!LocalWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    TTracker tracker(owner, flags, nullptr, false, false);
    return int(tracker.RunPopup(menu, pt, exclude));
}

namespace {

void TrackWindowMenuFrom(TWindow* w, bool keyboard) {
    if (active || !(w->style & WS_SYSMENU)) return;
    const HWND hwnd = w->handle;
    const HMENU menu = GetSystemMenu(hwnd, FALSE);
    UpdateWindowMenu(w, menu);
    // Below a caption row of ours, else at the window's corner.
    const RECT r = ScreenRect(w);
    const RECT caption = FrameLayoutOf(w).caption;
    // The caption is measured from the window's corner, so the window's screen position is added.
    const POINT at = caption.bottom > caption.top ? POINT{r.left + caption.left, r.top + caption.bottom}
                                                  : POINT{r.left, r.top};
    // No flags are set, so the owner is notified and the chosen command reaches it as
    // WM_SYSCOMMAND.
    TTracker tracker(hwnd, 0, nullptr, true, keyboard);
    tracker.RunPopup(menu, at, nullptr);
}

} // namespace

void TrackWindowMenu(TWindow* w) { TrackWindowMenuFrom(w, false); }

// A space opens the window menu, 0 selects the first bar item without its popup, and a letter
// opens the first bar item with that mnemonic. A letter without a match starts nothing.
void TrackMenuKey(TWindow* w, char16_t key) {
    if (active || w->IsChild()) return;
    const HWND hwnd = w->handle;
    if (key == u' ') {
        TrackWindowMenuFrom(w, true);
        return;
    }
    if (!HasBarItems(w)) return;
    if (key == 0) {
        TTracker(hwnd, 0, w->menu, false, true).RunBar(0, false, false);
        return;
    }
    const TMenuObject* menu = FindMenu(w->menu);
    for (size_t i = 0; i < menu->items.size(); ++i)
        if (const char16_t m = menu->items[i].Mnemonic(); m && m == LowerLetter(key)) {
            TTracker(hwnd, 0, w->menu, false, true).RunBar(int(i), true, true);
            // Leaves right after the session, which may have changed or destroyed the menu this
            // loop is walking through.
            return;
        }
}

void TrackMenuBarPress(TWindow* w, POINT pt) {
    if (active || !HasBarItems(w)) return;
    // The point must be in screen coordinates, like the rectangles it is compared with. A press
    // beside the items starts no tracking.
    const int item = ItemAt(MenuBarItemsOnScreen(w), pt);
    if (item >= 0) TTracker(w->handle, 0, w->menu, false, false).RunBar(item, true, false);
}

TMenuBarState MenuBarStateOf(const TWindow* w) {
    // The bar's drawing asks here. A window whose bar is not being tracked gets the default state,
    // also while a popup menu is open for it.
    if (!active || !active->TracksBar() || !active->Owns(w->handle)) return {};
    return TMenuBarState{active->BarSelected(), active->PopupOpen() ? TBarItemLook::Pressed : TBarItemLook::Hot,
                         active->HideAccel()};
}

bool OpenPopupItemRect(HMENU menu, UINT position, RECT& rect) { return active && active->ItemRect(menu, position, rect); }

// Returns before the session has ended: it just marks it, and the loop and closing steps run once
// control is back in the tracker. False means this thread is tracking no menu.
bool CancelMenuTracking() {
    if (!active) return false;
    active->Cancel();
    return true;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND hwnd, const TPMPARAMS* params) {
    const int result = TrackPopup(menu, flags, POINT{x, y}, hwnd, params ? &params->rcExclude : nullptr);
    if (result < 0) return FALSE;
    // With TPM_RETURNCMD the result is the chosen id, 0 for none. Without it, TRUE says that the
    // menu was shown, even if the user chose nothing.
    return flags & TPM_RETURNCMD ? BOOL(result) : TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hwnd, const RECT*) {
    // The unnamed integer and rectangle are ignored, so no area is excluded from the placement.
    return TrackPopupMenuEx(menu, flags, x, y, hwnd, nullptr);
}

BOOL EndMenu() { return CancelMenuTracking(); }
