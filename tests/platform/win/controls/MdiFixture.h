#pragma once
// A multiple-document frame for tests: an active top-level frame whose
// procedure passes on to DefFrameProcW, with a menu bar ("&File", "&Window",
// the latter the window menu) and an "MDICLIENT" filling it; documents of a
// class whose procedure passes on to DefMDIChildProcW. Both procedures note
// every message they get.

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/win/controls/Controls.h"
#include "platform/win/gdi/Gdi.h"
#include "../WindowFixture.h"

class MdiTest : public WindowTest {
protected:
    static constexpr const char16_t* kFrameClass = u"TestMdiFrame";
    static constexpr const char16_t* kDocumentClass = u"TestMdiDocument";
    static constexpr UINT kFirstId = 0xFF00;
    static constexpr UINT kOpenCommand = 101, kTileCommand = 201;

    struct TNote {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    void SetUp() override {
        WindowTest::SetUp();
        mdi_ = this;
        for (const auto& [name, proc] :
             {std::pair{kFrameClass, &FrameProc}, std::pair{kDocumentClass, &DocumentProc}}) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = proc;
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
            wc.lpszClassName = name;
            ASSERT_NE(RegisterClassExW(&wc), 0);
        }
    }
    void TearDown() override {
        WindowTest::TearDown();
        UnregisterClassW(kFrameClass, nullptr);
        UnregisterClassW(kDocumentClass, nullptr);
        mdi_ = nullptr;
    }

    // The frame at R (screen), active, with its client filling it.
    void MakeFrame(RECT r = {0, 0, 640, 480}, DWORD clientStyle = 0, bool withMenu = true) {
        if (withMenu) {
            bar_ = CreateMenu();
            const HMENU file = CreatePopupMenu();
            windowMenu_ = CreatePopupMenu();
            AppendMenuW(file, MF_STRING, kOpenCommand, u"打开(&O)");
            AppendMenuW(windowMenu_, MF_STRING, kTileCommand, u"平铺(&T)");
            AppendMenuW(bar_, MF_POPUP, UINT_PTR(file), u"&File");
            AppendMenuW(bar_, MF_POPUP, UINT_PTR(windowMenu_), u"&Window");
        }
        frame_ = CreateWindowExW(0, kFrameClass, u"框架", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, r.left,
                                 r.top, r.right - r.left, r.bottom - r.top, nullptr, bar_, nullptr, nullptr);
        RECT inside;
        GetClientRect(frame_, &inside);
        CLIENTCREATESTRUCT ccs{windowMenu_, kFirstId};
        client_ = CreateWindowExW(WS_EX_CLIENTEDGE, u"MDICLIENT", nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | clientStyle, 0, 0, inside.right,
                                  inside.bottom, frame_, nullptr, nullptr, &ccs);
        SetForegroundWindow(frame_);
        RunUntilIdle();
        notes_.clear();
    }

    // A document through WM_MDICREATE at R (in the client), or at the
    // cascade's next place and size (kCascaded).
    static constexpr RECT kCascaded{CW_USEDEFAULT, 0, 0, 0};
    HWND NewDocument(const char16_t* title, RECT r = kCascaded, DWORD style = 0) {
        const bool cascaded = r.left == CW_USEDEFAULT;
        MDICREATESTRUCTW mcs{kDocumentClass,
                             title,
                             nullptr,
                             int(r.left),
                             int(r.top),
                             cascaded ? CW_USEDEFAULT : int(r.right - r.left),
                             int(r.bottom - r.top),
                             style,
                             0};
        return reinterpret_cast<HWND>(SendMessageW(client_, WM_MDICREATE, 0, LPARAM(&mcs)));
    }

    HWND Active(BOOL* maximized = nullptr) const {
        return reinterpret_cast<HWND>(SendMessageW(client_, WM_MDIGETACTIVE, 0, LPARAM(maximized)));
    }

    // A window's rectangle in the client's coordinates.
    RECT InClient(HWND hwnd) const {
        RECT r;
        GetWindowRect(hwnd, &r);
        MapWindowPoints(nullptr, client_, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // A window's client area on the screen.
    static RECT ClientOnScreen(HWND hwnd) {
        RECT r;
        GetClientRect(hwnd, &r);
        MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    RECT ClientArea() const {
        RECT r;
        GetClientRect(client_, &r);
        return r;
    }

    // The client's children, the topmost first.
    std::vector<HWND> ZOrder() const {
        std::vector<HWND> result;
        for (HWND h = GetWindow(client_, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) result.push_back(h);
        return result;
    }

    static String MenuText(HMENU menu, int position) {
        WCHAR text[128]{};
        GetMenuStringW(menu, UINT(position), text, 128, MF_BYPOSITION);
        return String(text);
    }
    // The window menu's items as "text" (checked ones with a leading '*', separators "-").
    std::vector<String> WindowMenuItems() const { return Items(windowMenu_); }
    static std::vector<String> Items(HMENU menu) {
        std::vector<String> result;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
            if (state & MF_SEPARATOR)
                result.push_back(u"-");
            else
                result.push_back((state & MF_CHECKED ? u"*" : u"") + MenuText(menu, i));
        }
        return result;
    }

    static HBITMAP ItemBitmap(HMENU menu, int position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_BITMAP;
        return GetMenuItemInfoW(menu, UINT(position), TRUE, &info) ? info.hbmpItem : nullptr;
    }

    std::vector<TNote> Notes(UINT message) const {
        std::vector<TNote> result;
        std::copy_if(notes_.begin(), notes_.end(), std::back_inserter(result),
                     [message](const TNote& n) { return n.message == message; });
        return result;
    }

    // Step I runs on the frame's I-th WM_ENTERIDLE while a menu of it is open
    // (with the deepest popup's window); a menu still open after the last
    // step fails the test and is ended.
    using TStep = std::function<void(HWND popup)>;
    void WhileMenuOpen(std::vector<TStep> steps) {
        steps_ = std::move(steps);
        nextStep_ = 0;
    }

    static inline MdiTest* mdi_ = nullptr;
    HWND frame_ = nullptr, client_ = nullptr;
    HMENU bar_ = nullptr, windowMenu_ = nullptr;
    std::vector<TNote> notes_;
    std::vector<String> createdTitles_; // from the creation records documents heard
    std::vector<TStep> steps_;
    size_t nextStep_ = 0;

private:
    static LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (mdi_) mdi_->notes_.push_back(TNote{hwnd, message, wParam, lParam});
        if (mdi_ && message == WM_ENTERIDLE) {
            if (mdi_->nextStep_ < mdi_->steps_.size()) {
                mdi_->steps_[mdi_->nextStep_++](reinterpret_cast<HWND>(lParam));
            } else {
                ADD_FAILURE() << "the menu is still open after the last step";
                EndMenu();
            }
            return 0;
        }
        return DefFrameProcW(hwnd, mdi_ ? mdi_->client_ : nullptr, message, wParam, lParam);
    }
    static LRESULT DocumentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (mdi_) mdi_->notes_.push_back(TNote{hwnd, message, wParam, lParam});
        if (message == WM_CREATE && mdi_) {
            const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            if (const auto* mcs = static_cast<const MDICREATESTRUCTW*>(cs->lpCreateParams))
                mdi_->createdTitles_.push_back(mcs->szTitle);
        }
        return DefMDIChildProcW(hwnd, message, wParam, lParam);
    }
};
