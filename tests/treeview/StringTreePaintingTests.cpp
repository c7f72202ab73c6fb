// The string tree's texts on screen and their measures, the draw tree's
// owner painting, and real faces drawing Chinese in a row.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <QGuiApplication>

#include "TreePaintFixture.h"
#include "platform/win/User.h"
#include "platform/win/text/Text.h"
#include "platform/win/backend/qt/QtFontEngine.h"
#include "treeview/ViewDrawTree.h"

namespace {

// Text of row 0 starts at x 26, each test-face character a black box 8 wide, inset by 1.
constexpr int kTextLeft = 26;

// Checks that the default text stands in for a missing OnGetText, both in the Text call and on
// screen. Rows are 18 high, so row 1 is sampled from y 18 to 35 and row 2 from y 36 to 53.
TEST(StringTreePainting, WithoutOnGetTextEveryCellShowsNode) {
    TPaintedTree<> t;
    EXPECT_EQ(t.tree->Text(t.rows[1], kNoColumn), u"Node");
    auto dib = t.Render();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // Four boxes of 6 x 14 ink.
        EXPECT_EQ(InkIn(*dib, kTextLeft, row * 18, kTextLeft + 32, row * 18 + 18), 4 * 6 * 14);
        // Nothing may follow the fourth box: four characters of 8 end at x 58, and the rest of the
        // row up to x 200 has to stay free of ink.
        EXPECT_EQ(InkIn(*dib, kTextLeft + 32, row * 18, 200, row * 18 + 18), 0);
    }
}

// Showing the form leaves an area waiting to be painted. ValidateRect clears it, so the later
// GetUpdateRect calls answer for SetDefaultText alone. Without that step the first expectation
// would see the leftover area.
TEST(StringTreePainting, AChangedDefaultTextRepaints) {
    TPaintedTree<> t;
    t.form->Show();
    ValidateRect(t.tree->Handle(), nullptr);
    t.tree->SetDefaultText(u"Node");
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(t.tree->Handle(), &update, FALSE)) << "the same text";
    t.tree->SetDefaultText(u"Item");
    EXPECT_TRUE(GetUpdateRect(t.tree->Handle(), &update, FALSE));
    EXPECT_EQ(t.tree->Text(t.rows[0], kNoColumn), u"Item");
}

// One way of bringing row 0 into a state, and the text colour that must result. setUp runs on a
// fresh tree after the colours are set and before the render.
struct TTextColourCase {
    const char* name;
    std::function<void(TPaintedTree<>&)> setUp;
    TColor ink;
};

// Each case gets its own tree, so no state of one case reaches the next.
TEST(StringTreePainting, TextColoursOfDisabledSelectedAndHotNodes) {
    const TTextColourCase cases[] = {
        {"disabled", [](auto& t) { t.tree->SetNodeDisabled(t.rows[0], true); }, clOlive},
        {"selected in a focused-looking tree", [](auto& t) {
             t.SetPaintOption(toPopupMode, true);
             t.tree->SetNodeSelected(t.rows[0], true);
         }, clHighlightText},
        {"hot with hot tracking", [](auto& t) {
             t.SetPaintOption(toHotTrack, true);
             t.tree->SetHotNode(t.rows[0]);
         }, clPurple},
        {"hot without hot tracking", [](auto& t) { t.tree->SetHotNode(t.rows[0]); }, clBlack},
    };
    for (const TTextColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPaintedTree<> t;
        t.tree->Colors()->SetColor(TVTColors::DisabledColor, clOlive);
        t.tree->Colors()->SetColor(TVTColors::HotColor, clPurple);
        // With a navy fill behind the selected text, a pixel in clHighlightText can only come from
        // the text itself.
        t.tree->Colors()->SetColor(TVTColors::FocusedSelectionColor, clNavy);
        c.setUp(t);
        auto dib = t.Render();
        // The first box has its ink from x 27 to 32, so x 29 at half the height of row 0 lies
        // inside the character.
        EXPECT_EQ(dib->At(kTextLeft + 3, 9), DibPixel(c.ink));
    }
}

TEST(StringTreePainting, HotTextIsUnderlined) {
    TPaintedTree<> t;
    t.SetPaintOption(toHotTrack, true);
    // Counts the pixels of one column that are not white. That way the underline is found whatever
    // colour hot text has.
    auto gapInk = [&] {
        auto dib = t.Render();
        // The gap between the first two boxes (x 33) only carries an underline.
        return 18 - InkIn(*dib, kTextLeft + 7, 0, kTextLeft + 8, 18, DibPixel(clWhite));
    };
    EXPECT_EQ(gapInk(), 0);
    t.tree->SetHotNode(t.rows[0]);
    EXPECT_EQ(gapInk(), 1);
}

// The text is 39 characters or 312 pixels long, more than the 200 pixels the image is checked for,
// and the row is 72 high. One line of 16 is centred from y 28 to 43, which is why the areas above
// and below have to be empty.
TEST(StringTreePainting, AMultiLineNodeWraps) {
    TPaintedTree<> t(1);
    t.tree->OnGetText = [](TBaseViewTree*, PViewNode, TColumnIndex, TVSTTextType, String& text) {
        text = u"aaaa bbbb cccc dddd eeee ffff gggg hhhh";
    };
    t.tree->ChangeNodeHeight(t.rows[0], 72);
    auto dib = t.Render();
    EXPECT_EQ(InkIn(*dib, 0, 0, 200, 28) + InkIn(*dib, 0, 44, 200, 72), 0) << "single line: one centred line";
    // The state is set directly in the node, so the row is invalidated by hand before it is
    // rendered again.
    t.rows[0]->states.Include(nsMultiline);
    t.tree->InvalidateRow(t.rows[0]);
    dib = t.Render();
    EXPECT_GT(InkIn(*dib, kTextLeft, 0, 200, 16), 0);
    EXPECT_GT(InkIn(*dib, kTextLeft, 16, 200, 32), 0) << "the second line";
    // Four words with their gaps are 19 characters or 152 pixels, and a fifth would need 192.
    // Eight words therefore take two lines of 16.
    EXPECT_EQ(t.tree->NodeTextHeight(t.tree->Canvas(), t.rows[0], kNoColumn), 32) << "170 pixels hold 4 words a line";
}

// The handler gives the normal and the static text different strings of equal length, so their ink
// is told apart by position or by the total, not by shape.
TEST(StringTreePainting, StaticTextFollowsTheTextExceptCentredOrMultiLine) {
    TPaintedTree<> t(1);
    t.tree->TreeOptions()->SetStringOptions({toShowStaticText});
    t.tree->OnGetText = [](TBaseViewTree*, PViewNode, TColumnIndex, TVSTTextType type, String& text) {
        text = type == ttNormal ? u"ab" : u"cd";
    };
    t.tree->InvalidateRow(t.rows[0]); // the width of "Node" was cached when the node was added
    // "ab" is 16 + 2 x 4 wide: the static text starts at 22 + 24 + 4 = 50.
    auto staticInk = [&] {
        auto dib = t.Render();
        return InkIn(*dib, 50, 0, 66, 18);
    };
    EXPECT_EQ(staticInk(), 2 * 6 * 14);
    t.tree->SetAlignment(TAlignment::taCenter);
    // The whole row is counted here because centring moves the text. A static text drawn as well
    // would double the 168 pixels.
    EXPECT_EQ(InkIn(*t.Render(), 0, 0, 200, 18), 2 * 6 * 14) << "centred: the normal text alone";
    // The alignment goes back first, since centring alone already suppresses the static text and
    // would hide the effect of nsMultiline.
    t.tree->SetAlignment(TAlignment::taLeftJustify);
    t.rows[0]->states.Include(nsMultiline);
    EXPECT_EQ(staticInk(), 0);
}

// OnPaintText is asked while measuring as well as while painting. OnDrawText then decides through
// its bool whether the tree still draws the text itself.
TEST(StringTreePainting, OwnerFontsAndOwnerDrawing) {
    TPaintedTree<> t(1);
    std::vector<TVSTTextType> asked;
    t.tree->OnPaintText = [&](TBaseViewTree*, TCanvas* canvas, PViewNode, TColumnIndex, TVSTTextType type) {
        asked.push_back(type);
        canvas->Font()->SetColor(clRed);
    };
    // Drops the width cached when the node was added; otherwise NodeWidth would have no reason to
    // ask the owner. The new width is four characters of 8 and two margins of 4.
    t.tree->InvalidateRow(t.rows[0]);
    EXPECT_EQ(t.tree->NodeWidth(t.rows[0], kNoColumn), 40);
    EXPECT_EQ(asked, std::vector<TVSTTextType>{ttNormal}) << "measured in the owner's font";
    bool defaultDraw = false;
    int drawn = 0;
    t.tree->OnDrawText = [&](TBaseViewTree*, TCanvas*, PViewNode, TColumnIndex, const String& text, TRect,
                             bool& draw) {
        EXPECT_EQ(text, u"Node");
        ++drawn;
        // False means the owner has done the drawing, so the first render below shows no red
        // although the handler ran once.
        draw = defaultDraw;
    };
    EXPECT_EQ(InkIn(*t.Render(), 0, 0, 200, 18, DibPixel(clRed)), 0);
    EXPECT_EQ(drawn, 1);
    defaultDraw = true;
    EXPECT_EQ(InkIn(*t.Render(), 0, 0, 200, 18, DibPixel(clRed)), 4 * 6 * 14) << "in the owner's colour";
}

// A cached width of 0 means not measured yet. InvalidateRow resets a single row, while a font
// change resets row 1 too, without any call for that row.
TEST(StringTreeWidths, TheMainColumnWidthIsCachedOnPaintAndReset) {
    TPaintedTree<> t;
    t.tree->InvalidateRow(t.rows[0]);
    EXPECT_EQ(t.tree->CachedTextWidth(t.rows[0]), 0);
    EXPECT_EQ(t.tree->CachedTextWidth(t.rows[1]), 40) << "measured when the row came";
    t.Render();
    EXPECT_EQ(t.tree->CachedTextWidth(t.rows[0]), 40) << "filled by the paint";
    t.tree->Font()->SetStyle({fsBold}); // the framework sends WM_SETFONT
    EXPECT_EQ(t.tree->CachedTextWidth(t.rows[1]), 0);
    // The line height and the ellipsis width are measured again for the new font. Bold is no wider
    // in the test face: three dots of 8 make 24.
    EXPECT_EQ(t.tree->TextHeight(), 16);
    EXPECT_EQ(t.tree->EllipsisWidth(), 3 * 8);
}

// Row 0 changes the height and row 1 the colour, so a change that leaked would show in the pair
// recorded for the row after it.
TEST(StringTreeWidths, WhatTheOwnerChangesInTheFontForOneTextIsUndoneForTheNext) {
    // Each text is measured in the tree's font as the owner finds it (height and colour).
    TPaintedTree<> t;
    std::vector<std::pair<int, TColor>> fonts;
    t.tree->OnPaintText = [&](TBaseViewTree*, TCanvas* canvas, PViewNode node, TColumnIndex, TVSTTextType) {
        // Recorded before the handler changes anything, so the pair is the font as the tree hands
        // it over.
        fonts.emplace_back(canvas->Font()->Height(), canvas->Font()->Color());
        if (node == t.rows[0]) canvas->Font()->SetHeight(-32);
        if (node == t.rows[1]) canvas->Font()->SetColor(clRed);
    };
    // The rows were measured when they were added. Without dropping those widths NodeWidth would
    // answer from the cache and the list would stay empty.
    for (PViewNode row : t.rows) t.tree->InvalidateRow(row);
    for (PViewNode row : t.rows) t.tree->NodeWidth(row, kNoColumn);
    const std::pair<int, TColor> treeFont{-16, clBlack};
    EXPECT_EQ(fonts, (std::vector<std::pair<int, TColor>>(3, treeFont)));
}

// The long caption sits in the middle row, so neither the first nor the last row measured could
// give the right range. A row showing "x" would reach only 38, the long one reaches 238.
TEST(StringTreeWidths, MaxRightExtentDrivesTheHorizontalRange) {
    TPaintedTree<> t;
    t.tree->OnGetText = [&](TBaseViewTree*, PViewNode node, TColumnIndex, TVSTTextType, String& text) {
        text = node == t.rows[1] ? u"a rather long caption here" : u"x";
    };
    for (PViewNode row : t.rows) t.tree->InvalidateRow(row);
    t.tree->SyncScrollBars(false);
    // Margin 4 + indent 18 + text margins 8 + 26 characters of 8.
    EXPECT_EQ(t.tree->RangeX(), 4 + 18 + 8 + 26 * 8);
}

// A result of 0 is a match and 1 is none. "xab" contains the searched text but not at its start,
// "Abc" differs only in case, and "ab" shows that a text of equal length matches.
TEST(StringTreeTexts, IncrementalSearchMatchesTheStartCaseSensitively) {
    TPaintedTree<> t(1);
    String caption;
    t.tree->OnGetText = [&](TBaseViewTree*, PViewNode, TColumnIndex, TVSTTextType, String& text) { text = caption; };
    const struct {
        const char16_t* text;
        int result;
    } cases[] = {{u"abc", 0}, {u"xab", 1}, {u"Abc", 1}, {u"ab", 0}};
    for (const auto& c : cases) {
        caption = c.text;
        EXPECT_EQ(t.tree->DoIncrementalSearch(t.rows[0], u"ab"), c.result) << String(c.text).ToUtf8();
    }
}

TEST(StringTreeTexts, TheTooltipFallsBackToTheCellText) {
    TPaintedTree<> t(1);
    TVTTooltipLineBreakStyle style = hlbDefault;
    EXPECT_EQ(t.tree->NodeTooltipText(t.rows[0], kNoColumn, style), u"Node");
    t.tree->OnGetHint = [](TBaseViewTree*, PViewNode, TColumnIndex, TVTTooltipLineBreakStyle&, String& hint) {
        hint = u"hint";
    };
    EXPECT_EQ(t.tree->NodeTooltipText(t.rows[0], kNoColumn, style), u"hint");
}

// A draw tree brings no content of its own, so its width without a handler is just the two margins
// of 4. Red lines and a blue selection keep the parts apart from black content.
TEST(DrawTreePainting, WithoutHandlersRowsLinesButtonsAndSelectionButNoContent) {
    TPaintedTree<TCustomViewDrawTree> t;
    t.tree->Colors()->SetColor(TVTColors::TreeLineColor, clRed);
    t.tree->Colors()->SetColor(TVTColors::FocusedSelectionColor, clBlue);
    t.tree->Colors()->SetColor(TVTColors::FocusedSelectionBorderColor, clBlue);
    t.SetPaintOption(toPopupMode, true);
    t.SetSelectionOption(toFullRowSelect, true);
    // The child gives row 2 its button, which is sampled at y 40 because that row spans y 36 to
    // 53.
    t.tree->ChangeChildCount(t.rows[2], 1);
    t.tree->SetNodeSelected(t.rows[1], true);
    EXPECT_EQ(t.tree->NodeWidth(t.rows[0], kNoColumn), 8);
    EXPECT_EQ(t.tree->CellContentMargin(t.rows[0], kNoColumn, 0, nullptr), (TPoint{0, 0}));
    auto dib = t.Render();
    EXPECT_EQ(InkIn(*dib, 18, 0, 200, 100, DibPixel(clBlack)), 0) << "no content beside the buttons";
    // The node is only 8 wide, so blue at x 100 in the middle of row 1 comes from the full-row
    // selection.
    EXPECT_EQ(dib->At(100, 27), DibPixel(clBlue));
    EXPECT_EQ(dib->At(4, 40), DibPixel(clRed)) << "the button's frame";
    EXPECT_GT(InkIn(*dib, 9, 0, 10, 18, DibPixel(clRed)), 3) << "the dotted line";

    std::vector<PViewNode> drawn;
    t.tree->OnOwnerDrawNode = [&](TBaseViewTree*, const TVTPaintInfo& info) { drawn.push_back(info.Node); };
    t.tree->OnOwnerNodeWidth = [](TBaseViewTree*, TCanvas*, PViewNode, TColumnIndex, int& width) { width = 50; };
    t.Render();
    // Each row is drawn once and in order. The child of row 2 does not appear among them.
    EXPECT_EQ(drawn, t.rows);
    // The handler's width is taken as it is, without margins added.
    EXPECT_EQ(t.tree->NodeWidth(t.rows[0], kNoColumn), 50);
}

// Real faces need Qt's font database, which lives with a Qt application.
class StringTreeRealFonts : public ::testing::Test {
protected:
    // A process can hold only one Qt application, so an existing one is used as it is.
    static void SetUpTestSuite() {
        if (QCoreApplication::instance()) return;
        // QGuiApplication keeps referring to argc and argv as long as it lives, so they have to be
        // static like the application itself.
        static int argc = 1;
        static char name[] = "treeview_tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
    void SetUp() override { InstallQtFontEngine(); }
    // Takes the Qt engine out again, so that tests running later do not measure and draw with real
    // faces.
    void TearDown() override { SetFontEngine(nullptr); }
};

TEST_F(StringTreeRealFonts, ChineseCaptionsInTheGuiFontMeasureAndLeaveInk) {
    TPaintedTree<> t(2);
    LOGFONTW gui;
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    t.tree->Font()->SetHandle(CreateFontIndirectW(&gui));
    t.tree->Font()->SetColor(clBlack);
    t.tree->OnGetText = [&](TBaseViewTree*, PViewNode node, TColumnIndex, TVSTTextType, String& text) {
        text = node == t.rows[0] ? u"任务列表" : u"转换 test 中文";
    };
    // The width of a real face depends on the machine, so the test asks only for more than the two
    // margins of 4.
    for (PViewNode node : t.rows) EXPECT_GT(t.tree->NodeWidth(node, kNoColumn), 8);
    auto dib = t.Render();
    for (int row = 0; row < 2; ++row) {
        // Counts everything that is not white instead of using InkIn with one colour, since
        // smoothed glyph edges come in shades between black and white.
        int ink = 0;
        for (int y = row * 18; y < row * 18 + 18; ++y)
            for (int x = 0; x < 200; ++x) ink += dib->At(x, y) != DibPixel(clWhite);
        EXPECT_GT(ink, 20) << row;
    }
}

} // namespace
