// The transparent panel's wrapper on a dialog page (a plain window erased
// with the button face, as a dialog's inner page is) standing on a backdrop
// whose pixels tell their places: the page shows its section over what lies
// under it, its visible children left out of the copy, and has its own
// procedure and pixels back once released.

#include <gtest/gtest.h>

#include <vector>

#include "CommonCtrlFixture.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/CommonCtrlWnd.h"

namespace transpanelwndtest {

using commonctrltest::PlacedColour;
using commonctrltest::Shown;
using skinningtest::BitmapPixel;
using skinningtest::SectionColours;

// Erases a page window into a bitmap filled beforehand with a marker colour, so each probed pixel
// tells whether the wrapper painted it and with what. The fixture builds the page with one visible
// and one hidden child; the tests wrap it in a TacTransPanelWnd and release that wrapper before
// the page is wrapped again or compared with its unskinned state.
constexpr TRect kPageBounds{30, 20, 230, 150};
constexpr TRect kShownChild{10, 10, 60, 30};
constexpr TRect kHiddenChild{100, 10, 150, 30};
// A probed pixel that still has this colour after the erase was not painted.
constexpr TColor kMarker = 0x0A0B0C;

const char16_t kPageClass[] = u"SkinningTestDialogPage";

class TransPanelWnd : public commonctrltest::TCommonCtrlTest {
protected:
    void SetUp() override {
        TCommonCtrlTest::SetUp();
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &DefWindowProcW;
        // A system colour is passed as a class brush by its index plus one, since a null brush
        // means no erasing at all.
        wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
        wc.lpszClassName = kPageClass;
        RegisterClassExW(&wc);
        page_ = Child(kPageClass, 0, kPageBounds);
        // Both children lie in the page's own coordinates and differ in WS_VISIBLE, so visibility
        // alone decides which of them is left out.
        for (const auto& [r, visible] : {std::pair{kShownChild, true}, std::pair{kHiddenChild, false}})
            CreateWindowExW(0, u"STATIC", u"", WS_CHILD | (visible ? WS_VISIBLE : 0), r.Left, r.Top, r.Width(),
                            r.Height(), page_, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        // The windows go first: UnregisterClassW fails while a window of the class exists.
        form_.reset();
        UnregisterClassW(kPageClass, nullptr);
        TCommonCtrlTest::TearDown();
    }

    HWND page_ = nullptr;
};

TEST_F(TransPanelWnd, ThePageShowsItsSectionOverItsParentWithItsVisibleChildrenLeftOut) {
    struct TCase {
        const char* section;
        bool seeThrough;  // the section shows what lies under it
    } cases[] = {{"TRANSPARENT", true}, {"BAR", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.section);
        TacMainWnd* wrapper = new TacTransPanelWnd(page_, nullptr, &Manager(), String(c.section));
        auto bmp = std::make_unique<TBitmap>();
        bmp->SetPixelFormat(pf32bit);
        bmp->SetSize(kPageBounds.Width(), kPageBounds.Height());
        const HDC dc = bmp->Canvas()->Handle();
        const RECT all{0, 0, kPageBounds.Width(), kPageBounds.Height()};
        const HBRUSH marker = CreateSolidBrush(kMarker);
        FillRect(dc, &all, marker);
        DeleteObject(ToGdiObject(marker));

        EXPECT_EQ(SendMessageW(page_, WM_ERASEBKGND, WPARAM(dc), 0), 1);
        // The backdrop's colours go by place in the parent, so a page point is moved by the page's
        // corner: (5, 40) is looked up at (35, 60). "BAR" gives one colour everywhere.
        const auto section = [&](int x, int y) {
            return c.seeThrough ? PlacedColour(kPageBounds.Left + x, kPageBounds.Top + y) : SectionColours("BAR").Color;
        };
        // The first and last pixels of the 200 by 130 page and a point below both children, which
        // end at y = 30.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 40}, std::pair{199, 129}})
            EXPECT_EQ(BitmapPixel(bmp.get(), x, y), section(x, y)) << x << "," << y;
        EXPECT_EQ(BitmapPixel(bmp.get(), kShownChild.Left + 5, kShownChild.Top + 5), kMarker) << "a visible child";
        EXPECT_EQ(BitmapPixel(bmp.get(), kHiddenChild.Left + 5, kHiddenChild.Top + 5),
                  section(kHiddenChild.Left + 5, kHiddenChild.Top + 5))
            << "a hidden child";
        Release(wrapper);
    }
}

TEST_F(TransPanelWnd, ReleasedThePageHasItsProcedureAndItsPixelsBack) {
    const std::vector<TColor> before = Shown(page_);
    const WNDPROC procedure = WNDPROC(GetWindowLongPtrW(page_, GWLP_WNDPROC));
    TacMainWnd* wrapper = new TacTransPanelWnd(page_, nullptr, &Manager(), u"TRANSPARENT");
    RedrawWindow(page_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    // Without a visible change here, equal pixels after the release would prove nothing.
    EXPECT_NE(Shown(page_), before) << "skinned";
    Release(wrapper);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(page_, GWLP_WNDPROC)), procedure);
    RedrawWindow(page_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    EXPECT_EQ(Shown(page_), before);
}

} // namespace transpanelwndtest
