#include <algorithm>

#include "../GdiFixture.h"
#include "../TextFixture.h"
#include "../WindowFixture.h"

#include "platform/win/controls/Controls.h"
#include "platform/win/paint/Surface.h"

namespace textdirection {

// Standard controls on a plain top-level window, captions in the built-in test
// face (glyphs are boxes 8 pixels apart, 16 high, inset by one pixel), so a
// two-letter caption's ink is 15 pixels wide from one pixel into its place.
class TextDirection : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        const LOGFONTW lf = LogFont(kTestFaceName, 16);
        font_ = CreateFontIndirectW(&lf);
        top_ = Create(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200});
    }
    void TearDown() override {
        WindowTest::TearDown();
        DeleteObject(ToGdiObject(font_));
    }

    HWND Make(const char16_t* cls, DWORD style, DWORD exStyle, RECT r, const char16_t* text = u"OK") {
        const HWND w = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                       r.right - r.left, r.bottom - r.top, top_, HMENU(7), nullptr, nullptr);
        SendMessageW(w, WM_SETFONT, WPARAM(font_), FALSE);
        return w;
    }
    uint32_t PixelIn(HWND control, int x, int y) {
        UpdateWindow(top_);
        POINT pt{x, y};
        MapWindowPoints(control, top_, &pt, 1);
        return WindowSurface(top_)->Pixel(pt.x, pt.y) & 0xFFFFFF;
    }
    // The columns [first, last + 1) holding the text colour in rows Top to Bottom, from X on.
    std::pair<int, int> InkColumns(HWND control, int x, int top, int bottom, COLORREF ink) {
        RECT client;
        GetClientRect(control, &client);
        std::pair<int, int> span{client.right, 0};
        for (int y = top; y < bottom; ++y)
            for (int c = x; c < client.right; ++c)
                if (PixelIn(control, c, y) == (PixelOf(ink) & 0xFFFFFF)) {
                    span.first = std::min(span.first, c);
                    span.second = std::max(span.second, c + 1);
                }
        return span;
    }

    HWND top_ = nullptr;
    HFONT font_ = nullptr;
};

// WS_EX_RIGHT puts the caption against the right end of its area (a push
// button's face is inset by 2, a group box's caption by 8); without it the
// caption keeps the kind's own alignment.
TEST_F(TextDirection, RightAlignedControlsEndTheirCaptionAtTheRightOfItsArea) {
    const struct {
        const char* name;
        const char16_t* cls;
        DWORD style;
        int width;
        int scanFrom, top, bottom; // where the caption's ink is looked for, clear of frames and glyphs
        int left, right;           // where the caption's ink ends (past its last column), as is and right-aligned
    } cases[] = {
        {"push button", u"BUTTON", BS_PUSHBUTTON, 75, 3, 10, 20, 29 + 16 - 1, 73 - 1},
        {"check box", u"BUTTON", BS_AUTOCHECKBOX, 80, 14, 10, 20, 17 + 16 - 1, 80 - 1},
        {"radio button", u"BUTTON", BS_AUTORADIOBUTTON, 80, 14, 10, 20, 17 + 16 - 1, 80 - 1},
        {"static", u"STATIC", SS_LEFT, 80, 0, 2, 14, 16 - 1, 80 - 1},
        {"centred static", u"STATIC", SS_CENTER, 80, 0, 2, 14, 32 + 16 - 1, 80 - 1},
        {"group box", u"BUTTON", BS_GROUPBOX, 80, 0, 2, 7, 8 + 16 - 1, 80 - 8 - 1},
    };
    for (const auto& c : cases) {
        for (const bool right : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (right ? " right-aligned" : ""));
            const HWND w = Make(c.cls, c.style, right ? WS_EX_RIGHT : 0, RECT{10, 10, 10 + c.width, 40});
            const COLORREF ink = GetSysColor(c.cls[0] == u'S' ? COLOR_WINDOWTEXT : COLOR_BTNTEXT);
            const auto [first, last] = InkColumns(w, c.scanFrom, c.top, c.bottom, ink);
            EXPECT_EQ(last, right ? c.right : c.left);
            EXPECT_EQ(last - first, 16 - 2) << "the whole caption, not cut";
            DestroyWindow(w);
        }
    }
}

// WS_EX_RTLREADING puts a combo box's button at the left; the field, the
// edit of a drop-down and a click on the button follow it.
TEST_F(TextDirection, AComboReadingRightToLeftHasItsButtonAtTheLeft) {
    const int button = GetSystemMetrics(SM_CXVSCROLL);
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        const HWND list = Make(u"COMBOBOX", CBS_DROPDOWNLIST, rtl ? WS_EX_RTLREADING : 0, RECT{10, 10, 160, 200});
        SendMessageW(list, CB_ADDSTRING, 0, LPARAM(u"OK"));
        RECT client;
        GetClientRect(list, &client);
        const int mid = client.bottom / 2;
        const uint32_t face = PixelOf(GetSysColor(COLOR_BTNFACE)) & 0xFFFFFF;
        const uint32_t field = PixelOf(GetSysColor(COLOR_WINDOW)) & 0xFFFFFF;
        // Three pixels into the button's face, clear of its frame and arrow, and the same place at the other end.
        const int buttonLeft = rtl ? 2 : client.right - 2 - button;
        const int otherLeft = rtl ? client.right - 2 - button : 2;
        EXPECT_EQ(PixelIn(list, buttonLeft + 3, mid), face);
        EXPECT_EQ(PixelIn(list, otherLeft + 3, mid), field);
        Click(list, rtl ? 2 + button / 2 : client.right - 2 - button / 2, mid);
        RunUntilIdle();
        EXPECT_TRUE(SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) << "the button opens the list";
        SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
        DestroyWindow(list);

        const HWND combo = Make(u"COMBOBOX", CBS_DROPDOWN, rtl ? WS_EX_RTLREADING : 0, RECT{10, 10, 160, 200});
        const HWND edit = GetWindow(combo, GW_CHILD);
        ASSERT_NE(edit, nullptr);
        RECT r;
        GetWindowRect(edit, &r);
        MapWindowPoints(nullptr, combo, reinterpret_cast<POINT*>(&r), 2);
        GetClientRect(combo, &client);
        if (rtl) {
            EXPECT_EQ(r.left, 2 + button + 1);
            EXPECT_EQ(r.right, client.right - 3);
        } else {
            EXPECT_EQ(r.left, 3);
            EXPECT_EQ(r.right, client.right - 2 - button - 1);
        }
        EXPECT_EQ(GetWindowLongPtrW(edit, GWL_EXSTYLE) & WS_EX_RTLREADING, rtl ? WS_EX_RTLREADING : 0);
        DestroyWindow(combo);
    }
}

// WS_EX_LAYOUTRTL is kept and reported, and mirrors nothing: children sit and
// controls paint as without it.
TEST_F(TextDirection, AMirroredLayoutIsReportedButMirrorsNothing) {
    std::vector<uint32_t> plain;
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "plain");
        const HWND w = Make(u"BUTTON", BS_PUSHBUTTON, mirrored ? WS_EX_LAYOUTRTL : 0, RECT{10, 10, 85, 40});
        EXPECT_EQ(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_LAYOUTRTL, mirrored ? WS_EX_LAYOUTRTL : 0);
        EXPECT_EQ(ScreenPoint(w, 0, 0).x, 10);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 75; ++x) pixels.push_back(PixelIn(w, x, y));
        if (mirrored)
            EXPECT_EQ(pixels, plain);
        else
            plain = pixels;
        DestroyWindow(w);
    }
}

} // namespace textdirection
