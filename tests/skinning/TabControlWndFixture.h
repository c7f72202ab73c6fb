#pragma once
// The tab and page wrappers' tests: raw tab controls ("SysTabControl32") and
// page controls on the common controls' backdrop, whose every pixel tells its
// place, with captions in the built-in test face (every glyph a solid box), so
// that tabs, page areas and captions can be told apart by the skin's colours.
//
//   const HWND tabs = Tabs(TCS_BOTTOM, {u"AA", u"BB"}, 1);
//   Wrap(tabs);
//   const TShown shown(tabs);
//   EXPECT_EQ(shown(150, 80), Colours("PAGECONTROLBOTTOM").Color);

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "CommonCtrlFixture.h"
#include "WrapperRelease.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/FontEngine.h"
#include "platform/win/text/Text.h"
#include "skinning/wrappers/TabControlWnd.h"

namespace tabwndtest {

using commonctrltest::PlacedColour;

// Where the tab controls stand on the backdrop.
inline constexpr TRect kTabBounds{10, 10, 290, 190};

// What the desktop shows of a window, read by window coordinates.
class TShown {
public:
    explicit TShown(HWND window) : pixels_(skinningtest::Shown(window)) {
        RECT r{};
        GetWindowRect(window, &r);
        width_ = r.right - r.left;
        height_ = r.bottom - r.top;
    }
    TColor operator()(int x, int y) const { return pixels_[size_t(y * width_ + x)]; }
    // The pixels of Colour inside R (clipped to the window).
    std::vector<TPoint> Find(TColor colour, const TRect& r) const {
        std::vector<TPoint> found;
        for (int y = std::max(0, r.Top); y < std::min(height_, r.Bottom); ++y)
            for (int x = std::max(0, r.Left); x < std::min(width_, r.Right); ++x)
                if ((*this)(x, y) == colour) found.push_back(TPoint{x, y});
        return found;
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    std::vector<TColor> pixels_;
    int width_ = 0, height_ = 0;
};

inline TRect ItemRect(HWND tabs, int index) {
    RECT r{};
    SendMessageW(tabs, TCM_GETITEMRECT, WPARAM(index), LPARAM(&r));
    return TRect{r.left, r.top, r.right, r.bottom};
}

inline TRect Grown(const TRect& r, int by) { return TRect{r.Left - by, r.Top - by, r.Right + by, r.Bottom + by}; }

class TTabTest : public commonctrltest::TCommonCtrlTest {
protected:
    void TearDown() override {
        for (TacMainWnd*& wrapper : wrappers_) skinningtest::ReleaseWrapper(wrappers_, wrapper);
        ClearPageWndList();
        form_.reset();
        if (font_) DeleteObject(ToGdiObject(font_));
        TCommonCtrlTest::TearDown();
    }

    // The test face, 16 pixels high.
    HFONT TestFont() {
        if (!font_) {
            LOGFONTW lf{};
            lf.lfHeight = 16;
            lf.lfWeight = FW_NORMAL;
            const std::u16string_view name(kTestFaceName);
            std::copy(name.begin(), name.end(), reinterpret_cast<char16_t*>(lf.lfFaceName));
            font_ = CreateFontIndirectW(&lf);
        }
        return font_;
    }

    // A raw tab control of Style with a tab for every caption, Selected chosen.
    HWND Tabs(DWORD style, std::initializer_list<std::u16string> captions, int selected = 0,
              TRect bounds = kTabBounds) {
        const HWND tabs = Child(u"SysTabControl32", style | WS_CLIPCHILDREN, bounds);
        SendMessageW(tabs, WM_SETFONT, WPARAM(TestFont()), FALSE);
        int index = 0;
        for (const std::u16string& caption : captions) InsertTab(tabs, index++, caption);
        SendMessageW(tabs, TCM_SETCURSEL, WPARAM(selected), 0);
        return tabs;
    }
    static void InsertTab(HWND tabs, int index, std::u16string caption) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = reinterpret_cast<LPWSTR>(caption.data());
        SendMessageW(tabs, TCM_INSERTITEMW, WPARAM(index), LPARAM(&item));
    }

    template <class W = TacTabControlWnd>
    W* Wrap(HWND window, TsCommonData* data = nullptr) {
        auto* wrapper = new W(window, data, &Manager(), u"");
        wrappers_.push_back(wrapper);
        return wrapper;
    }
    void Release(TacMainWnd*& wrapper) { skinningtest::ReleaseWrapper(wrappers_, wrapper); }

    // Repaints Window whole and reads what the desktop shows of it.
    static TShown Repainted(HWND window) {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        return TShown(window);
    }

    std::vector<TacMainWnd*> wrappers_;
    HFONT font_ = nullptr;
};

} // namespace tabwndtest
