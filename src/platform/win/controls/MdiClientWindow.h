#pragma once
// The state of an "MDICLIENT" window and what it does with its documents
// (MdiWindows.h tells the behaviour): making and destroying them, the active
// one, the maximized one's items in the frame's menu bar, the window menu's
// list, arranging and the scroll range. DefFrameProcW and DefMDIChildProcW
// report to it directly.

#include <vector>

#include "platform/rtl/String.h"

#include "platform/win/controls/MdiWindows.h"

class TMdiClientWindow {
public:
    explicit TMdiClientWindow(HWND hwnd);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    // The state of Client when it is a multiple-document client, else null.
    static TMdiClientWindow* Of(HWND client);
    // A window's text.
    static String TextOf(HWND hwnd);

    HWND Window() const noexcept { return hwnd_; }
    HWND Frame() const { return GetParent(hwnd_); }
    // The active document, null for none.
    HWND Active() const;
    // Whether Hwnd is one of the client's documents (not one being destroyed).
    bool IsDocument(HWND hwnd) const;
    // Makes a visible document (null: none) the active one: the one losing
    // and the one gaining hear WM_NCACTIVATE and WM_MDIACTIVATE, the new one
    // comes to the top, maximized when the one before was, and takes the
    // focus while the frame is active.
    void Activate(HWND child);
    // The rectangle of Child maximized: its client area over the client's.
    RECT MaximizedRect(HWND child) const;

    // What documents report (DefMDIChildProcW).
    void ChildSized(HWND child, WPARAM kind);
    void ChildShown(HWND child);
    void ChildHidden(HWND child);
    // The scroll range follows the documents (WM_MDICALCCHILDSCROLL), unless
    // the client is moving them itself.
    void UpdateScrollRange();
    void ChildRetitled();
    void ChildGone(HWND child);
    // The frame's own title, which its caption shows before a maximized document's.
    void SetFrameTitle(const String& title);

    // The window menu's entry Id chose a document: restored when minimized,
    // then activated; or it was "more windows". False for an id of neither.
    bool ChooseEntry(UINT id);
    HMENU WindowMenu() const noexcept { return windowMenu_; }
    // The window menu's list of documents made again.
    void RefreshWindowMenu();
    // The window menu's "more windows" entry: every document listed in a dialog, the one chosen activated.
    void ChooseFromAll();
    bool IsMoreWindowsEntry(UINT id) const;

private:
    // --- MdiClientWindow.cpp: messages, documents, activation ---
    HWND Create(const MDICREATESTRUCTW* mcs);
    void Destroy(HWND child);
    // A document about to go: it stops being active, maximized in the menu
    // bar and listed; the next one takes over.
    void ChildLeaving(HWND child);
    void ActivateNext(HWND from, bool previous);
    // The documents in z-order, the topmost first; visible ones only when asked.
    std::vector<HWND> Documents(bool visibleOnly) const;
    HWND Maximized() const;
    // The frame's caption: its own title, and the maximized document's after it.
    void UpdateFrameCaption();
    // The order of making loses the documents gone; Remember adds Child at its end.
    void Prune();
    void Remember(HWND child);
    void Renumber();
    bool FrameActive() const;

    // --- MdiArrange.cpp: places, arranging, scrolling ---
    // Step Index of the cascade from the client's corner.
    RECT CascadePlace(int index) const;
    RECT CreationPlace(const MDICREATESTRUCTW& mcs) const;
    BOOL Cascade(UINT how);
    BOOL Tile(UINT how);
    void ArrangeIcons();
    void RestoreMaximized();
    // The client's size changed: the maximized document follows, icons stay at the bottom.
    void Resized();
    void RecalcScroll();
    void Scroll(int bar, WORD code, int position);

    // --- MdiMenus.cpp: the frame's menu bar and the window menu ---
    void ShowInFrameMenu(HWND child);
    void RemoveFromFrameMenu();
    bool FrameMenuShows(HWND child) const;
    LRESULT SetMenus(HMENU frameMenu, HMENU windowMenu);
    // The bar brought up to date after a change of it.
    void RefreshFrameMenu();
    void RemoveWindowMenuEntries();

    HWND hwnd_;
    HMENU windowMenu_ = nullptr;
    UINT firstChildId_;
    HWND active_ = nullptr;
    HWND leaving_ = nullptr;    // the document being destroyed
    HWND menuChild_ = nullptr;  // the maximized document whose items the frame's bar holds
    HMENU itemsMenu_ = nullptr; // the bar holding them
    std::vector<HWND> order_;   // the documents in the order they were made: their ids and entries
    int arranging_ = 0;         // documents moved by the client itself: the range waits
    bool recalculating_ = false;
    String frameTitle_;
};
