// The string tree's cell content: the cell text (single line, vertically
// centred, or wrapped for multi-line nodes) and the static text after it, in
// the colours of selection, hot tracking and disabled nodes.

#include "platform/ui/Canvas.h"
#include "platform/win/text/Text.h"
#include "treeview/ViewStringTree.h"

namespace {

// What OnPaintText may change of the canvas font that moves the text; the
// name is compared with the tree font's, which the canvas font started from.
struct TStringTreeFontShape {
    int height;
    TFontStyles style;
    // Built from a live font by copying its height and style, so a later change to that font does
    // not alter the snapshot.
    explicit TStringTreeFontShape(const TFont& font) : height(font.Height()), style(font.Style()) {}
    friend bool operator==(const TStringTreeFontShape&, const TStringTreeFontShape&) = default;
};

// Left is the default case, so any value other than right or centre gives DT_LEFT.
UINT AlignmentFlag(TAlignment alignment) {
    switch (alignment) {
    case TAlignment::taRightJustify: return DT_RIGHT;
    case TAlignment::taCenter: return DT_CENTER;
    default: return DT_LEFT;
    }
}

} // namespace

// Without full row selection just the focused column shows the selection; with it every column
// does, provided the paint options include ipDrawSelection.
bool TCustomViewStringTree::CellDrawsSelection(const TVTPaintInfo& paintInfo) const {
    const bool fullRow = TreeOptions()->SelectionOptions().Contains(toFullRowSelect);
    return paintInfo.PaintOptions.Contains(ipDrawSelection) && (paintInfo.Column == FocusedColumn() || fullRow);
}

// Changes the canvas font in place, so both callers first reset it with SetFont. The order
// matters: a selection or drop colour replaces the hot colour, while the hot underline stays.
void TCustomViewStringTree::ApplyHighlightFont(TVTPaintInfo& paintInfo, bool hotTracking) {
    TFont* font = paintInfo.Canvas->Font();
    PViewNode node = paintInfo.Node;
    const TVTPaintOptions paint = TreeOptions()->PaintOptions();
    if (hotTracking && paint.Contains(toHotTrack) && node == HotNode()) {
        font->SetStyle(font->Style() + TFontStyles{fsUnderline});
        font->SetColor(Colors()->Color(TVTColors::HotColor));
    }
    if (!CellDrawsSelection(paintInfo)) return;
    // The drop target is tested before the selection. A selected node that is the drop target with
    // a mode other than dmOnNode therefore gets no highlight colour here.
    if (node == DropTargetNode()) {
        if (LastDropMode() == dmOnNode) font->SetColor(clHighlightText);
    } else if (node->states.Contains(nsSelected) && (Focused() || paint.Contains(toPopupMode))) {
        font->SetColor(clHighlightText);
    }
}

// Normal text goes first because PaintNormalText may correct NodeWidth, from which PaintStaticText
// works out where to begin. Centred cells and multiline nodes get no static text, and an empty
// string skips its own step only.
void TCustomViewStringTree::PaintNodeContent(TVTPaintInfo& paintInfo) {
    PViewNode node = paintInfo.Node;
    const String text = Text(node, paintInfo.Column);
    if (!text.IsEmpty()) PaintNormalText(paintInfo, text);
    if (paintInfo.Alignment != TAlignment::taCenter && !node->states.Contains(nsMultiline) &&
        TreeOptions()->StringOptions().Contains(toShowStaticText)) {
        const String staticText = StaticText(node, paintInfo.Column);
        if (!staticText.IsEmpty()) PaintStaticText(paintInfo, staticText);
    }
}

void TCustomViewStringTree::PaintNormalText(TVTPaintInfo& paintInfo, const String& text) {
    TCanvas* canvas = paintInfo.Canvas;
    PViewNode node = paintInfo.Node;
    canvas->SetFont(Font());
    ApplyHighlightFont(paintInfo, true);
    TRect r = paintInfo.ContentRect;
    r.Left += TextMargin();
    r.Right -= TextMargin();
    canvas->SetTextFlags(0);
    const bool disabled = node->states.Contains(nsDisabled) || !Enabled();
    const UINT readingOrder = BiDiMode() != bdLeftToRight ? DT_RTLREADING : 0;
    // Taken after the hot underline is applied and before the handler runs, so only the handler's
    // changes count as a difference. A changed colour is not compared, as it does not move the
    // text.
    const TStringTreeFontShape before(*canvas->Font());
    if (OnPaintText) OnPaintText(this, canvas, node, paintInfo.Column, ttNormal);
    // Set after OnPaintText, so the disabled colour wins over any colour the handler chose.
    if (disabled) canvas->Font()->SetColor(Colors()->Color(TVTColors::DisabledColor));
    UINT format;
    if (node->states.Contains(nsMultiline)) {
        format = AlignmentFlag(paintInfo.Alignment) | DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS |
                 readingOrder;
    } else {
        // The known NodeWidth no longer fits once the handler has changed height, style or font
        // name, so the text is measured again. A 100 pixel text with a margin of 4 gives 108.
        if (!(TStringTreeFontShape(*canvas->Font()) == before) || canvas->Font()->Name() != Font()->Name())
            paintInfo.NodeWidth = canvas->TextWidth(text) + 2 * TextMargin();
        format = DT_NOPREFIX | DT_VCENTER | DT_SINGLELINE | readingOrder;
        // A column narrower than the text shows its start and "..."; without columns the row has room.
        if (HasHeaderColumns() && r.Width() < paintInfo.NodeWidth - 2 * TextMargin()) {
            // Shortened text keeps right alignment only; centred text falls back to the left,
            // since DT_LEFT is 0 and needs no flag.
            if (paintInfo.Alignment == TAlignment::taRightJustify) format |= DT_RIGHT;
            canvas->Brush()->SetStyle((canvas->TextFlags() & ETO_OPAQUE) ? bsSolid : bsClear);
            DrawTextOut(paintInfo, ShortenText(canvas, node, paintInfo.Column, text, r.Width()), r, format);
            return;
        }
        format |= AlignmentFlag(paintInfo.Alignment);
    }
    // The text flags were cleared before OnPaintText, so ETO_OPAQUE is present only if set since
    // then; it asks for a filled text background, otherwise what lies behind the text stays
    // visible.
    canvas->Brush()->SetStyle((canvas->TextFlags() & ETO_OPAQUE) ? bsSolid : bsClear);
    DrawTextOut(paintInfo, text, r, format);
}

void TCustomViewStringTree::PaintStaticText(TVTPaintInfo& paintInfo, const String& text) {
    TCanvas* canvas = paintInfo.Canvas;
    PViewNode node = paintInfo.Node;
    canvas->SetFont(Font());
    // The static text takes the selection colour only with full row selection, and false keeps the
    // hot tracking look off it.
    if (TreeOptions()->SelectionOptions().Contains(toFullRowSelect)) ApplyHighlightFont(paintInfo, false);
    canvas->SetTextFlags(0);
    if (OnPaintText) OnPaintText(this, canvas, node, paintInfo.Column, ttStatic);
    if (node->states.Contains(nsDisabled) || !Enabled())
        canvas->Font()->SetColor(Colors()->Color(TVTColors::DisabledColor));
    TRect r = paintInfo.ContentRect;
    // The static text takes the space left beside the normal text. With NodeWidth 60 and margin 4,
    // a left edge of 10 moves to 74; in a right-aligned cell a right edge of 200 moves to 136.
    if (paintInfo.Alignment == TAlignment::taRightJustify) r.Right -= paintInfo.NodeWidth + TextMargin();
    else r.Left += paintInfo.NodeWidth + TextMargin();
    canvas->Brush()->SetStyle((canvas->TextFlags() & ETO_OPAQUE) ? bsSolid : bsClear);
    canvas->TextRect(r, const_cast<String&>(text), DT_NOPREFIX | DT_VCENTER | DT_SINGLELINE);
}

// Widens the cell over the empty columns that follow. On return nextNonEmpty is the first column
// not covered, or negative when none is left. A right edge of 100 followed by empty columns of 50
// and 30 becomes 180.
void TCustomViewStringTree::ExtendCellRect(TVTPaintInfo& paintInfo, TColumnIndex& nextNonEmpty) {
    TBaseViewTree::ExtendCellRect(paintInfo, nextNonEmpty);
    if (!TreeOptions()->AutoOptions().Contains(toAutoSpanColumns) || !HasHeaderColumns() ||
        paintInfo.BidiMode != bdLeftToRight)
        return;
    const TViewTreeColumns* columns = Header()->Columns();
    const bool fixed = columns->Items(paintInfo.Column)->Fixed();
    while (nextNonEmpty >= 0) {
        const TViewTreeColumn* next = columns->Items(nextNonEmpty);
        // The span stops at a right-to-left column, at the border between fixed and scrolling
        // columns, and at the first cell with content.
        if (next->BiDiMode() != bdLeftToRight || next->Fixed() != fixed || !CellIsEmpty(paintInfo.Node, nextNonEmpty))
            break;
        paintInfo.CellRect.Right += next->Width();
        nextNonEmpty = columns->NextVisibleColumn(nextNonEmpty);
    }
}

// The handler can draw the text itself and clear defaultDraw, which suppresses the standard
// output. The rectangle is this method's own copy, so the caller's stays unchanged.
void TCustomViewStringTree::DrawTextOut(TVTPaintInfo& paintInfo, const String& text, TRect r, UINT format) {
    bool defaultDraw = true;
    if (OnDrawText) OnDrawText(this, paintInfo.Canvas, paintInfo.Node, paintInfo.Column, text, r, defaultDraw);
    // Without DT_MODIFYSTRING the text is only read.
    if (defaultDraw) paintInfo.Canvas->TextRect(r, const_cast<String&>(text), format & ~DT_MODIFYSTRING);
}
