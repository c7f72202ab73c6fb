#pragma once
// The scrolling wrapper's tests: a shown form with the windows the wrapper
// goes on (a multi-line "EDIT" with both bars and a client edge, a "LISTBOX",
// a plain window whose bars are fed by SetScrollInfo), each with a spy in
// front of its own procedure that notes what reaches the window, the scroll
// messages with the test clock's time, and can answer the skin command sent
// before each scroll message.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/nc/ScrollBars.h"
#include "skinning/wrappers/ScrollWnd.h"

namespace scrollwndtest {

// One WM_HSCROLL or WM_VSCROLL as the window got it.
struct TScrollSent {
    UINT Msg = 0;
    int Code = 0;
    int Pos = 0;        // the high word of wParam
    LPARAM LParam = 0;
    uint64_t At = 0;    // the test clock's time
};

class TScrollSpy {
public:
    TScrollSpy(HWND window, const TManualClock& clock) : window_(window), clock_(clock) {
        previous_ = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
        instance_ = MakeObjectInstance([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            messages.push_back({msg, wParam, lParam, 0});
            if (msg == WM_HSCROLL || msg == WM_VSCROLL)
                scrolls.push_back({msg, int(LOWORD(wParam)), int(HIWORD(wParam)), lParam, clock_.Now()});
            if (AnswerBeforeScroll && msg == SkinMessage && SkinCommandOf(wParam) == SkinCmdBeforeScroll) return 1;
            if (msg == Swallowed) return 0;
            return CallWindowProcW(previous_, hwnd, msg, wParam, lParam);
        });
        SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(instance_));
    }
    ~TScrollSpy() {
        if (IsWindow(window_) && WNDPROC(GetWindowLongPtrW(window_, GWLP_WNDPROC)) == instance_)
            SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(previous_));
        FreeObjectInstance(instance_);
    }
    TScrollSpy(const TScrollSpy&) = delete;
    TScrollSpy& operator=(const TScrollSpy&) = delete;

    int Count(UINT msg) const {
        int n = 0;
        for (const TMessage& m : messages) n += m.Msg == msg;
        return n;
    }
    void Forget() {
        messages.clear();
        scrolls.clear();
    }
    WNDPROC Instance() const { return instance_; }

    bool AnswerBeforeScroll = false;
    UINT Swallowed = 0; // noted, then answered 0 without the window's own procedure
    std::vector<TMessage> messages;
    std::vector<TScrollSent> scrolls;

private:
    HWND window_;
    const TManualClock& clock_;
    WNDPROC previous_ = nullptr;
    WNDPROC instance_ = nullptr;
};

enum class TKind { Edit, List, Plain };

inline const char* KindName(TKind kind) {
    return kind == TKind::Edit ? "Edit" : kind == TKind::List ? "ListBox" : "Plain";
}

// Sets a bar's range, page and position.
inline void FeedBar(HWND window, int bar, int min, int max, UINT page, int pos) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = min;
    info.nMax = max;
    info.nPage = page;
    info.nPos = pos;
    SetScrollInfo(window, bar, &info, TRUE);
}

inline SCROLLINFO BarInfo(HWND window, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(window, bar, &info);
    return info;
}

inline RECT ScreenRectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// The client rectangle in screen coordinates.
inline RECT ClientOnScreen(HWND window) {
    RECT c{};
    GetClientRect(window, &c);
    POINT p{0, 0};
    ClientToScreen(window, &p);
    return RECT{p.x, p.y, p.x + c.right, p.y + c.bottom};
}

inline LPARAM ScreenLParam(int x, int y) { return MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y))); }

// A screen point as a client-coordinate lParam of the window.
inline LPARAM ClientLParam(HWND window, int x, int y) {
    POINT p{x, y};
    ScreenToClient(window, &p);
    return MAKELPARAM(WORD(int16_t(p.x)), WORD(int16_t(p.y)));
}

class ScrollWndTest : public skinningtest::TSkinningTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A child window of the form of that kind at Bounds, with its spy; the
    // plain window's bars run 0..100 with a page of 10.
    HWND Make(TKind kind, const TRect& bounds, DWORD extraStyle = 0, DWORD exStyle = 0);
    // A plain top-level window with both bars.
    HWND MakeTopLevel(const TRect& bounds);
    TScrollSpy& Spy(HWND window);
    TacScrollWnd* Wrap(HWND window);
    void Unwrap(HWND window);
    TacScrollWnd* Wrapper(HWND window);

    std::unique_ptr<TForm> form_;

private:
    struct TMade {
        HWND window = nullptr;
        std::unique_ptr<TScrollSpy> spy;
        TacScrollWnd* wrapper = nullptr;
        bool topLevel = false;
    };
    std::vector<TMade> made_;
};

} // namespace scrollwndtest
