// The page control's wrapper and the page wrappers: a framework page control's
// sheets and a raw tab control's child windows wrapped as pages, a page
// showing the tab control's colour with a 3-pixel strip of its image along the
// tab side, an owner-drawn page control drawing over the skinned tabs, the
// form asked to adapt when the selection changes, and everything given back.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "RecordingProc.h"
#include "TabControlWndFixture.h"
#include "platform/ui/comctrls/PageControl.h"
#include "skinning/common/CommonData.h"
#include "skins/SkinManager.h"

namespace pagewndtest {

using tabwndtest::ItemRect;
using tabwndtest::kTabBounds;
using tabwndtest::TShown;
using skinningtest::TSectionColours;

class PageWnd : public tabwndtest::TTabTest {
protected:
    void TearDown() override {
        // The page control goes before the wrappers' tear-down frees their data.
        ReleaseAll();
        delete pages_;
        pages_ = nullptr;
        data_.clear();
        TTabTest::TearDown();
    }
    void ReleaseAll() {
        for (TacMainWnd*& wrapper : wrappers_) skinningtest::ReleaseWrapper(wrappers_, wrapper);
        ClearPageWndList();
    }

    // A page control of Position with a sheet for every caption, in the test face.
    TPageControl* Pages(TTabPosition position, std::initializer_list<const char16_t*> captions) {
        pages_ = new TPageControl(nullptr);
        pages_->SetParent(backdrop_);
        pages_->SetBounds(kTabBounds.Left, kTabBounds.Top, kTabBounds.Width(), kTabBounds.Height());
        pages_->Font()->SetName(kTestFaceName);
        pages_->Font()->SetHeight(16);
        pages_->SetTabPosition(position);
        for (const char16_t* caption : captions) {
            auto* sheet = new TTabSheet(pages_);
            sheet->SetCaption(caption);
            sheet->SetPageControl(pages_);
        }
        pages_->SetActivePageIndex(0);
        return pages_;
    }
    TacPageControlWnd* WrapPages(TPageControl* pages) {
        data_.push_back(std::make_unique<TsCommonData>(pages, true));
        data_.back()->SetSkinSection(u"PAGECONTROL");
        return Wrap<TacPageControlWnd>(pages->Handle(), data_.back().get());
    }
    // The wrapper of Window among the page wrappers; null when none.
    static TacPageWnd* PageWrapperOf(HWND window) {
        for (TacPageWnd* page : PageWndList())
            if (page->CtrlHandle == window) return page;
        return nullptr;
    }

    TPageControl* pages_ = nullptr;
    std::vector<std::unique_ptr<TsCommonData>> data_;
};

TEST_F(PageWnd, EverySheetIsWrappedAndTheShownOneHasThePageColourOfItsSide) {
    struct TCase {
        TTabPosition position;
        const char* section;
    } cases[] = {{tpTop, "PAGECONTROL"},
                 {tpBottom, "PAGECONTROLBOTTOM"},
                 {tpLeft, "PAGECONTROLLEFT"},
                 {tpRight, "PAGECONTROLRIGHT"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.section);
        TPageControl* pages = Pages(c.position, {u"AAA", u"BBBB"});
        WrapPages(pages);
        for (int i = 0; i < 2; ++i) {
            TacPageWnd* wrapper = PageWrapperOf(pages->Pages(i)->Handle());
            ASSERT_NE(wrapper, nullptr) << i;
            EXPECT_EQ(wrapper->Page, pages->Pages(i));
            EXPECT_EQ(wrapper->SkinData->SkinSection(), u"CHECKBOX");
        }
        const HWND sheet = pages->Pages(0)->Handle();
        Repainted(pages->Handle());
        const TShown shown(sheet);
        const TColor page = Colours(c.section).Color;
        EXPECT_EQ(shown(shown.Width() / 2, shown.Height() / 2), page);
        EXPECT_EQ(shown(4, 4), page);
        EXPECT_EQ(shown(shown.Width() - 5, shown.Height() - 5), page);
        ReleaseAll();
        delete pages_;
        pages_ = nullptr;
    }
}

// A raw tab control's child window is its page. Placed over the tab band, the
// strip along its tab side shows the tab control's image at its place, and
// the rest the page area's colour.
TEST_F(PageWnd, ARawPageShowsTheControlsColourAndAStripOfItsImageOnTheTabSide) {
    struct TCase {
        const char* name;
        DWORD style;
        const char* section;
        TRect page;  // in the tab control
        TRect strip; // in the page
    } cases[] = {{"top", 0, "PAGECONTROL", {20, 10, 220, 110}, {0, 0, 200, 3}},
                 {"bottom", TCS_BOTTOM, "PAGECONTROLBOTTOM", {20, 60, 220, 168}, {0, 105, 200, 108}},
                 {"left", TCS_VERTICAL, "PAGECONTROLLEFT", {10, 20, 110, 160}, {0, 0, 3, 140}},
                 {"right", TCS_VERTICAL | TCS_RIGHT, "PAGECONTROLRIGHT", {160, 20, 270, 160}, {107, 0, 110, 140}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND tabs = Tabs(c.style, {u"AAAA", u"BBBB", u"CCCC", u"DDDD"}, 1);
        const HWND page = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, c.page.Left, c.page.Top,
                                          c.page.Width(), c.page.Height(), tabs, nullptr, nullptr, nullptr);
        ASSERT_NE(page, nullptr);
        auto* wrapper = Wrap<TacPageControlWnd>(tabs);
        TacPageWnd* pageWrapper = PageWrapperOf(page);
        ASSERT_NE(pageWrapper, nullptr);
        EXPECT_EQ(pageWrapper->Page, nullptr);
        Repainted(tabs);
        const TShown shown(page);
        TBitmap* image = wrapper->SkinData->FCacheBmp;
        ASSERT_NE(image, nullptr);
        const TColor colour = Colours(c.section).Color;
        int fromImage = 0;
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x) {
                const bool inStrip = x >= c.strip.Left && x < c.strip.Right && y >= c.strip.Top && y < c.strip.Bottom;
                const TColor expected =
                    inStrip ? skinningtest::BitmapPixel(image, c.page.Left + x, c.page.Top + y) : colour;
                ASSERT_EQ(shown(x, y), expected) << x << "," << y;
                fromImage += inStrip && expected != colour;
            }
        // The strip crosses the tab band: it is not the page colour alone.
        EXPECT_GT(fromImage, 0);
        TacMainWnd* w = wrapper;
        Release(w);
        ClearPageWndList();
        DestroyWindow(tabs);
    }
}

TEST_F(PageWnd, AnOwnerDrawnPageControlDrawsItsTabsOverTheSkinnedBackground) {
    TPageControl* pages = Pages(tpTop, {u"AAA", u"BBBB"});
    pages->SetOwnerDraw(true);
    constexpr TColor kDrawn = 0x123456;
    std::vector<std::pair<int, bool>> calls;
    pages->OnDrawTab = [&calls](TPageControl* control, int index, const TRect& rect, bool active) {
        calls.emplace_back(index, active);
        control->Canvas()->Brush()->SetColor(kDrawn);
        control->Canvas()->FillRect(TRect{rect.Left + 8, rect.Top + 8, rect.Right - 8, rect.Bottom - 8});
    };
    WrapPages(pages);
    calls.clear();
    const TShown shown = Repainted(pages->Handle());
    // Tab 1 into the cache, then the selected tab 0 onto the window, on every paint.
    ASSERT_FALSE(calls.empty());
    for (const auto& call : calls) EXPECT_TRUE(call == std::make_pair(1, false) || call == std::make_pair(0, true));
    EXPECT_EQ(calls.back(), std::make_pair(0, true));
    const TSectionColours& tab = Colours("TABTOP");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TRect r = ItemRect(pages->Handle(), i);
        const int mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
        EXPECT_EQ(shown(mx, my), kDrawn);
        EXPECT_EQ(shown(mx, r.Top + 1), tab.Border[i == 0 ? 2 : 0]);
        // Only the handler draws the contents: no caption in the section's colours.
        EXPECT_TRUE(shown.Find(tab.FontColor, r).empty());
        EXPECT_TRUE(shown.Find(tab.HotFontColor, r).empty());
    }
}

TEST_F(PageWnd, ASheetAddedLaterIsWrappedToo) {
    TPageControl* pages = Pages(tpTop, {u"AAA"});
    WrapPages(pages);
    auto* sheet = new TTabSheet(pages);
    sheet->SetCaption(u"BBBB");
    sheet->SetPageControl(pages);
    Repainted(pages->Handle());
    TacPageWnd* wrapper = PageWrapperOf(sheet->Handle());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->Page, sheet);
}

TEST_F(PageWnd, ChangingTheSelectionAsksTheFormToAdaptTheChildren) {
    TPageControl* pages = Pages(tpTop, {u"AAA", u"BBBB"});
    WrapPages(pages);
    skinningtest::TRecordingProc formLog(form_->Handle());
    pages->SetActivePageIndex(1);
    int asked = 0;
    for (const TMessage& m : formLog.Skin())
        if (SkinCommandOf(m.WParam) == SkinCmdAdaptChildren && m.LParam == LPARAM(pages)) ++asked;
    EXPECT_GE(asked, 1);
}

TEST_F(PageWnd, DetachedThePageControlAndItsSheetsAreTheirOwnAgain) {
    TPageControl* pages = Pages(tpBottom, {u"AAA", u"BBBB"});
    const HWND control = pages->Handle(), sheet = pages->Pages(0)->Handle();
    const TShown before = Repainted(control);
    WrapPages(pages);
    EXPECT_EQ(SendSkinCommandToWnd(sheet, SkinCmdIsSkinned), 1);
    const TShown skinned = Repainted(control);
    ASSERT_NE(skinned(4, 4), before(4, 4));
    ReleaseAll();
    EXPECT_TRUE(PageWndList().empty());
    EXPECT_EQ(SendSkinCommandToWnd(control, SkinCmdIsSkinned), 0);
    EXPECT_EQ(SendSkinCommandToWnd(sheet, SkinCmdIsSkinned), 0);
    const TShown after = Repainted(control);
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x) ASSERT_EQ(after(x, y), before(x, y)) << x << "," << y;
}

} // namespace pagewndtest
