/*
 * Checks with simulated mouse moves and an advancing clock that push buttons, checkboxes and
 * up-down controls ask for hover and leave tracking by themselves. The fixture swaps each
 * control's window procedure for a recorder, which notes the two tracking messages and hands every
 * message on to the original procedure. The recorder reaches its list and that original procedure
 * through statics, so one control is subclassed at a time.
 */
#include "../WindowFixture.h"

#include "platform/win/controls/Controls.h"

namespace controlhover {

// The controls drawn hot by whoever subclasses them ask for hover and leave
// tracking themselves; a subclass records the WM_MOUSEHOVER and WM_MOUSELEAVE
// that reach them.
class ControlHover : public WindowTest {
protected:
    struct TSeen {
        UINT message;
        POINT pt;
    };

    void SetUp() override {
        WindowTest::SetUp();
        parent = Create(kPopup, {0, 0, 200, 120});
        // Spy is a plain callback with no object to work on, so it finds this test's list through
        // the static pointer.
        seen_ = &seen;
    }
    void TearDown() override {
        seen_ = nullptr;
        WindowTest::TearDown();
    }

    HWND Control(const char16_t* cls, DWORD style) {
        const HWND w = CreateWindowExW(0, cls, u"OK", kChild | style, 20, 20, 60, 40, parent, nullptr, nullptr, nullptr);
        // Only the latest control's procedure is kept, so the test destroys each control before it
        // makes the next.
        original_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Spy)));
        return w;
    }
    int Count(UINT message) const {
        int n = 0;
        for (const TSeen& s : seen) n += s.message == message;
        return n;
    }
    void MoveTo(HWND w, int x, int y) {
        DesktopMouseMove(ScreenPoint(w, x, y));
        RunUntilIdle();
    }
    void Rest(uint64_t ms) {
        Advance(ms);
        RunUntilIdle();
    }

    HWND parent = nullptr;
    std::vector<TSeen> seen;

private:
    static LRESULT Spy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (seen_ && (message == WM_MOUSEHOVER || message == WM_MOUSELEAVE))
            seen_->push_back(TSeen{message, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
        return CallWindowProcW(original_, hwnd, message, wParam, lParam);
    }

    static inline std::vector<TSeen>* seen_ = nullptr;
    static inline WNDPROC original_ = nullptr;
};

TEST_F(ControlHover, ButtonsAndUpDownsHearOnceWhenThePointerRestsAndWhenItLeaves) {
    const struct {
        const char16_t* cls;
        DWORD style;
    } controls[] = {{u"BUTTON", BS_PUSHBUTTON}, {u"BUTTON", BS_AUTOCHECKBOX}, {u"msctls_updown32", 0}};
    for (const auto& c : controls) {
        SCOPED_TRACE(String(c.cls).ToUtf8() + " " + std::to_string(c.style));
        seen.clear();
        // The control will cover (20, 20) to (80, 60), so from here the next move counts as
        // entering it.
        MoveTo(parent, 5, 5);
        const HWND w = Control(c.cls, c.style);
        MoveTo(w, 5, 5);
        TRACKMOUSEEVENT query{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
        ASSERT_TRUE(TrackMouseEvent(&query));
        EXPECT_EQ(query.hwndTrack, w);
        EXPECT_EQ(query.dwFlags, TME_HOVER | TME_LEAVE);
        EXPECT_EQ(query.dwHoverTime, 400u);
        // 399 ms and then 1 ms more put the hover exactly at the 400 ms mark.
        Rest(399);
        EXPECT_EQ(Count(WM_MOUSEHOVER), 0);
        Rest(1);
        ASSERT_EQ(Count(WM_MOUSEHOVER), 1);
        EXPECT_EQ(seen.back().pt.x, 5);
        EXPECT_EQ(seen.back().pt.y, 5);
        MoveTo(w, 30, 20);
        Rest(800);
        EXPECT_EQ(Count(WM_MOUSEHOVER), 1) << "once while the pointer stays";
        MoveTo(parent, 5, 5);
        EXPECT_EQ(Count(WM_MOUSELEAVE), 1);
        MoveTo(w, 10, 10);
        Rest(400);
        EXPECT_EQ(Count(WM_MOUSEHOVER), 2) << "asked again on coming back";

        // Held down and dragged out, the captured pointer asks for nothing more.
        DesktopMouseButton(TDesktopButton::Left, true, ScreenPoint(w, 10, 10));
        RunUntilIdle();
        // The control is 60 wide, so 70, 80 and 90 all lie outside it. The count of 2 below is the
        // earlier exit plus this one.
        for (int x = 70; x < 100; x += 10) MoveTo(w, x, 10);
        DesktopMouseButton(TDesktopButton::Left, false, ScreenPoint(w, 90, 10));
        RunUntilIdle();
        EXPECT_EQ(Count(WM_MOUSELEAVE), 2);
        DestroyWindow(w);
    }
}

} // namespace controlhover
