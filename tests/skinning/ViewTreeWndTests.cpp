// The view-tree wrapper on the program's own string tree: the header's
// columns drawn from "COLHEADER" ("BUTTON" in a skin without it) through the
// tree's advanced header events in the normal, hot and pressed states, the
// sort glyph by the sort direction, the header area beyond the columns in the
// wrapper's own colour; a tree with a header handler of its own keeping it
// and its plain header; the printed image with the rows below the header; and
// on release the events, the header options, the colours and the pixels back.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "WrapperRelease.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/ScrollBar.h"
#include "skinning/wrappers/ViewTreeWnd.h"
#include "skins/SkinManager.h"
#include "treeview/ViewStringTree.h"
#include "treeview/ViewTreeColumns.h"
#include "treeview/ViewTreeHeader.h"

namespace viewtreewndtest {

using skinningtest::DcPixel;
using skinningtest::SectionColours;
using skinningtest::Shown;
using skinningtest::TMemoryDC;
using skinningtest::WindowPixel;

// Paints the tree's header into a memory DC, or prints the whole tree into one, and compares
// single pixels with the colours of the skin sections. The fixture builds the tree and its header
// unskinned; Wrap puts a wrapper on it, PaintedHeader draws the header alone, and Release takes
// the wrapper off so that the tree can be compared with its earlier state. What a test wants to
// find restored has to be read before Wrap, and a tree's own handlers have to be set before it
// too.
constexpr int kHeaderHeight = 22;
// Three columns take 270 pixels of a tree 320 wide, which leaves a strip at the right for the test
// of the area beyond them.
constexpr int kColumnWidth = 90;
// The tree's own colours before wrapping.
constexpr TColor kTreeColor = 0x2B4D6F, kTreeFontColor = 0x6F4D2B;

// A shown form with a string tree of five rows under a visible header of three
// columns (the middle one without a caption), sorted by the first.
class ViewTreeWnd : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(20, 20, 360, 260);
        tree_ = new TViewStringTree(form_.get());
        tree_->SetParent(form_.get());
        tree_->SetBounds(10, 10, 320, 200);
        tree_->SetColor(kTreeColor);
        tree_->Font()->SetColor(kTreeFontColor);
        // The header belongs to the tree, so this pointer is good only as long as the form is.
        header_ = tree_->Header();
        header_->Columns()->AddColumn(u"名称", kColumnWidth);
        header_->Columns()->AddColumn(u"", kColumnWidth);
        header_->Columns()->AddColumn(u"类型", kColumnWidth);
        header_->SetHeight(kHeaderHeight);
        // Added to the default options, not put in their place. hoOwnerDraw is left out, as the
        // tests watch the wrapper switch it on.
        header_->SetOptions(header_->Options() + TVTHeaderOptions{hoVisible, hoShowSortGlyphs, hoHotTrack});
        header_->SetSortColumn(0);
        tree_->SetRootNodeCount(5);
        form_->Show();
        // With the focus off the tree, its frame and background are expected in the section's
        // normal colours, not the hot ones.
        SetFocus(form_->Handle());
    }
    void TearDown() override {
        // The wrappers are released while the tree's window still exists, and the common data they
        // were given goes after them and after the form.
        for (TacViewTreeWnd*& w : wrappers_) Release(w);
        form_.reset();
        data_.reset();
        TSkinningTest::TearDown();
    }

    // The common data is made on the first call and shared by later wrappers, so a test may wrap
    // and release the tree repeatedly.
    TacViewTreeWnd* Wrap() {
        if (!data_) {
            data_ = std::make_unique<TsCommonData>(tree_, true);
            data_->SetSkinSection(u"EDIT");
        }
        auto* wrapper = new TacViewTreeWnd(tree_->Handle(), data_.get(), &Manager(), u"EDIT");
        wrappers_.push_back(wrapper);
        // RDW_FRAME has the border repainted as well, and RDW_UPDATENOW does it before the call
        // returns, so a test reads skinned pixels at once.
        RedrawWindow(tree_->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        return wrapper;
    }
    void Release(TacViewTreeWnd*& wrapper) { skinningtest::ReleaseWrapper(wrappers_, wrapper); }

    // The header painted alone into a memory DC of its size.
    std::unique_ptr<TMemoryDC> PaintedHeader() {
        // The client width goes past the last column, so the picture includes the area beyond the
        // columns.
        const int width = tree_->ClientWidth();
        auto dc = std::make_unique<TMemoryDC>(width, kHeaderHeight, 0x010203);
        header_->Columns()->DrawHeader(dc->Handle(), TRect{0, 0, width, kHeaderHeight}, 0);
        return dc;
    }
    // A skin like the test skin whose "COLHEADER" section is named otherwise.
    void LoadSkinWithoutColumnHeader() {
        skintest::TTestSkin skin = skinningtest::MakeSkinningSkin();
        skin.Settings.Name = "NoColumnHeader";
        const size_t at = skin.Options.find("[COLHEADER]");
        ASSERT_NE(at, std::string::npos);
        // Both headings are 11 characters long. The section's contents stay in the skin, but a
        // lookup of "COLHEADER" finds nothing and gives a negative index. A failed ASSERT in this
        // helper ends the helper, not the test that called it.
        skin.Options.replace(at, 11, "[ROWHEADER]");
        skintest::WriteSkinFolder(skin, Folder());
        Manager().SetSkinName(u"NoColumnHeader");
        ASSERT_TRUE(Manager().Active());
        ASSERT_LT(Manager().GetSkinIndex(u"COLHEADER"), 0);
    }

    std::unique_ptr<TForm> form_;
    TViewStringTree* tree_ = nullptr;
    TVTHeader* header_ = nullptr;
    std::unique_ptr<TsCommonData> data_;
    std::vector<TacViewTreeWnd*> wrappers_;
};

TEST_F(ViewTreeWnd, ColumnsAreDrawnFromTheSectionInTheirStates) {
    struct {
        const char* name;
        bool withoutColumnHeader;
        const char* section;
    } const skins[] = {{"column header", false, "COLHEADER"}, {"no column header", true, "BUTTON"}};
    struct {
        const char* name;
        int state;
    } const states[] = {{"normal", 0}, {"hot", 1}, {"pressed", 2}};
    // One wrapper serves both skins, so the second pass also shows that it follows a skin change
    // while it is on the tree.
    Wrap();
    for (const auto& skin : skins) {
        SCOPED_TRACE(skin.name);
        if (skin.withoutColumnHeader) LoadSkinWithoutColumnHeader();
        const auto& colours = SectionColours(skin.section);
        // The state serves as an index into the border colours, 0 to 2, so there must be three.
        ASSERT_GE(colours.Border.size(), 3u);
        for (const auto& s : states) {
            SCOPED_TRACE(s.name);
            // Clears what the pass before left behind: the second skin's normal state comes right
            // after the first skin's pressed one.
            header_->Columns()->ForgetHoverAndDown();
            // The middle column, which has no caption: its top edge and its middle.
            const TPoint middle{kColumnWidth + kColumnWidth / 2, kHeaderHeight / 2};
            // The hover and the press are set through the columns' own hit tests at (135, 11), so
            // no mouse input is needed.
            if (s.state == 1) header_->Columns()->DetermineHoverIndex(middle);
            if (s.state == 2) header_->Columns()->DetermineDownIndex(middle);
            const auto dc = PaintedHeader();
            EXPECT_EQ(DcPixel(dc->Handle(), middle.X, 0), colours.Border[size_t(s.state)]);
            // Hot and pressed share the fill colour; only the top border above tells them apart.
            EXPECT_EQ(DcPixel(dc->Handle(), middle.X, middle.Y), s.state == 0 ? colours.Color : colours.HotColor);
        }
    }
}

TEST_F(ViewTreeWnd, CaptionsTakeTheSectionsFontColourAndTheAreaBeyondTheColumnsTheWrappersColour) {
    Wrap();
    const auto dc = PaintedHeader();
    const auto& header = SectionColours("COLHEADER");
    // Searches the full height of the header from left up to, but not including, right. Text has
    // no fixed pixel to probe, so one match anywhere is enough.
    const auto hasColour = [&](int left, int right, TColor colour) {
        for (int y = 0; y < kHeaderHeight; ++y)
            for (int x = left; x < right; ++x)
                if (DcPixel(dc->Handle(), x, y) == colour) return true;
        return false;
    };
    EXPECT_TRUE(hasColour(0, kColumnWidth, header.FontColor)) << "the first caption";
    // Looks at x from 94 to 175, four pixels inside the middle column on both sides, so that
    // nothing from the neighbouring captions is counted.
    EXPECT_FALSE(hasColour(kColumnWidth + 4, 2 * kColumnWidth - 4, header.FontColor)) << "no caption";
    EXPECT_TRUE(hasColour(2 * kColumnWidth, 3 * kColumnWidth, header.FontColor)) << "the third caption";
    const int beyond = 3 * kColumnWidth + 5;
    // At x = 275 the probe must still be inside the painted picture, or the colour read below
    // would mean nothing.
    ASSERT_LT(beyond, tree_->ClientWidth());
    EXPECT_EQ(DcPixel(dc->Handle(), beyond, kHeaderHeight / 2), SectionColours("EDIT").Color);
}

TEST_F(ViewTreeWnd, TheSortGlyphFollowsTheSortDirection) {
    Wrap();
    struct {
        const char* name;
        TSortDirection direction;
        const char* section;
    } const cases[] = {{"ascending", sdAscending, "SCROLLBTNTOP"}, {"descending", sdDescending, "SCROLLBTNBOTTOM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        header_->SetSortDirection(c.direction);
        const auto dc = PaintedHeader();
        const TColor glyph = SectionColours(c.section).Glyph.at(0);
        // The opposite arrow's colour is looked for as well, so a glyph that ignores the
        // direction, or both drawn together, fails the test.
        const TColor other = SectionColours(c.direction == sdAscending ? "SCROLLBTNBOTTOM" : "SCROLLBTNTOP").Glyph.at(0);
        bool shown = false, otherShown = false;
        for (int y = 0; y < kHeaderHeight; ++y)
            for (int x = 0; x < kColumnWidth; ++x) {
                // Only the first column is searched, as it is the sorted one; both flags stay set
                // once a pixel has matched.
                shown = shown || DcPixel(dc->Handle(), x, y) == glyph;
                otherShown = otherShown || DcPixel(dc->Handle(), x, y) == other;
            }
        EXPECT_TRUE(shown);
        EXPECT_FALSE(otherShown);
    }
}

TEST_F(ViewTreeWnd, ReleasedTheTreeHasItsEventsHeaderColoursAndPixelsBack) {
    const HWND window = tree_->Handle();
    // Options, pixels and procedure are all read before Wrap, as the wrapper changes the header's
    // options and the picture.
    const TVTHeaderOptions options = header_->Options();
    const std::vector<TColor> before = Shown(window);
    const WNDPROC procedure = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
    TacViewTreeWnd* wrapper = Wrap();
    // The tree came without handlers, so the wrapper installs both of its own.
    EXPECT_TRUE(wrapper->OwnsHeaderDraw());
    EXPECT_TRUE(wrapper->OwnsHeaderQuery());
    EXPECT_TRUE(header_->Options().Contains(hoOwnerDraw));
    EXPECT_EQ(tree_->Color(), SectionColours("EDIT").Color);
    const std::vector<TColor> skinned = Shown(window);
    EXPECT_NE(skinned, before);
    EXPECT_EQ(WindowPixel(window, 40, 0), TColor(SectionColours("EDIT").Border[0])) << "the border";

    Release(wrapper);
    // Both events were empty before wrapping, so having them back means having them empty.
    EXPECT_FALSE(tree_->OnAdvancedHeaderDraw);
    EXPECT_FALSE(tree_->OnHeaderDrawQueryElements);
    EXPECT_EQ(header_->Options(), options);
    EXPECT_EQ(tree_->Color(), kTreeColor);
    EXPECT_EQ(tree_->Font()->Color(), kTreeFontColor);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC)), procedure);
    EXPECT_EQ(Shown(window), before);
}

TEST_F(ViewTreeWnd, HandlersOfTheTreesOwnAreKeptAndOnlyTheWrappersRemoved) {
    int ownDraws = 0, ownQueries = 0;
    const auto ownDraw = [&](TVTHeader*, THeaderPaintInfo&, THeaderPaintElements) { ++ownDraws; };
    const auto ownQuery = [&](TVTHeader*, THeaderPaintInfo&, THeaderPaintElements& elements) {
        ++ownQueries;
        // Emptying the set asks for no header element to be drawn by the owner.
        elements = {};
    };
    // A draw handler of the tree's own keeps the wrapper out altogether: no owner drawing and no
    // query handler. With only a query handler, the wrapper still takes the drawing and switches
    // the header over, but leaves the query to the tree.
    struct {
        const char* name;
        bool draw, query;     // the tree's own handlers before wrapping
        bool switched;        // the header goes over to owner drawing
        bool wrapperQuery;    // the wrapper's query handler is installed
    } const cases[] = {
        {"own draw handler", true, false, false, false},
        {"own draw and query handlers", true, true, false, false},
        {"own query handler", false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null value also clears the handler that the case before left on the tree.
        tree_->OnAdvancedHeaderDraw = c.draw ? TVTAdvancedHeaderPaintEvent(ownDraw) : nullptr;
        tree_->OnHeaderDrawQueryElements = c.query ? TVTHeaderPaintQueryElementsEvent(ownQuery) : nullptr;
        TacViewTreeWnd* wrapper = Wrap();
        EXPECT_EQ(header_->Options().Contains(hoOwnerDraw), c.switched);
        EXPECT_EQ(wrapper->OwnsHeaderDraw(), !c.draw);
        EXPECT_EQ(wrapper->OwnsHeaderQuery(), c.wrapperQuery);
        Release(wrapper);
        EXPECT_EQ(bool(tree_->OnAdvancedHeaderDraw), c.draw);
        EXPECT_EQ(bool(tree_->OnHeaderDrawQueryElements), c.query);
        EXPECT_FALSE(header_->Options().Contains(hoOwnerDraw));
        // What is left still works: the tree's own handlers are called when asked.
        if (c.draw && c.query) {
            // In this case the wrapper never switched owner drawing on, so the test does it,
            // because the header's query is expected only in that mode.
            header_->SetOptions(header_->Options() + TVTHeaderOptions{hoOwnerDraw});
            // Counts from earlier paints are dropped, so that only the paint below can satisfy the
            // check.
            ownQueries = 0;
            PaintedHeader();
            EXPECT_GT(ownQueries, 0);
            // Taken off again, because the next case has to see the wrapper itself switch it on.
            header_->SetOptions(header_->Options() - TVTHeaderOptions{hoOwnerDraw});
        }
    }
}

TEST_F(ViewTreeWnd, ThePrintedImageHasTheRowsBelowTheHeader) {
    TacViewTreeWnd* wrapper = Wrap();
    RECT frame{};
    GetWindowRect(tree_->Handle(), &frame);
    // The window rectangle is in screen coordinates; the printed image starts at its corner, so
    // only the differences count.
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // The frame is as wide as the left inset of the wrapper's client rectangle. The top inset also
    // holds the 22 pixels of the header, so the rows start at edge + 22.
    const int edge = wrapper->ClientRect().Left;
    ASSERT_EQ(wrapper->ClientRect().Top, edge + kHeaderHeight) << "the header lies in the frame";
    // Read after wrapping, so this is the skinned background and not kTreeColor.
    const TColor rows = ColorToRGB(tree_->Color());
    // The middle of the column without a caption, where no text can cover the probed pixels.
    const int x = edge + kColumnWidth + kColumnWidth / 2;
    // Asked for the frame only (as for a drag image), the wrapper still prints the rows.
    for (const LPARAM parts : {LPARAM(PRF_NONCLIENT), LPARAM(PRF_CLIENT | PRF_NONCLIENT)}) {
        SCOPED_TRACE(parts);
        TMemoryDC printed(width, height, 0x010203);
        SendMessageW(tree_->Handle(), WM_PRINT, WPARAM(printed.Handle()), parts);
        EXPECT_EQ(DcPixel(printed.Handle(), x, edge), SectionColours("COLHEADER").Border[0]) << "the header";
        EXPECT_NE(DcPixel(printed.Handle(), x, edge + kHeaderHeight - 1), rows) << "still the header";
        EXPECT_EQ(DcPixel(printed.Handle(), x, edge + kHeaderHeight + 1), rows) << "the rows start below it";
        EXPECT_EQ(DcPixel(printed.Handle(), x, height - edge - 3), rows) << "the rows";
        EXPECT_EQ(DcPixel(printed.Handle(), 40, 0), TColor(SectionColours("EDIT").Border[0])) << "the border";
    }
}

TEST_F(ViewTreeWnd, ThumbTrackingScrollsTheTreeToWhereTheSkinnedThumbIs) {
    // Enough rows to overflow the view, so that there is a vertical scroll bar and 120 is within
    // its range.
    tree_->SetRootNodeCount(200);
    TacViewTreeWnd* wrapper = Wrap();
    ASSERT_NE(wrapper->sBarVert, nullptr);
    RefreshScrollBars(wrapper, false);
    // The tracked position is put into the skinned bar as well as into the message, as it would
    // stand during a drag of the thumb.
    wrapper->sBarVert->ScrollInfo.nTrackPos = 120;
    SendMessageW(tree_->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 120), 0);
    EXPECT_EQ(GetScrollPos(tree_->Handle(), SB_VERT), 120);
    // The offset is negative because the contents move up as the position grows.
    EXPECT_EQ(tree_->OffsetY(), -120);
}

} // namespace viewtreewndtest
