// What the string tree gives its in-place editor: the default edit link and
// the cell's font, text and text rectangle.

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "treeview/StringEditLink.h"
#include "treeview/ViewStringTree.h"

void TCustomViewStringTree::CreateEditor(PViewNode node, TColumnIndex column, TIntfPtr<IVTEditLink>& link) {
    TBaseViewTree::CreateEditor(node, column, link);
    // The default link is made only when the base call left the reference empty, so a link chosen
    // there is kept.
    if (!link) link = MakeIntf<TStringEditLink>();
}

void TCustomViewStringTree::TextInfo(PViewNode node, TColumnIndex column, TFont* font, TRect& r, String& text) {
    font->Assign(Font());
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    // The canvas was just reset to the tree's font, so a difference found below comes from this
    // handler.
    if (OnPaintText) OnPaintText(this, canvas, node, column, ttNormal);
    TFont* painted = canvas->Font();
    const bool changed = painted->Name() != Font()->Name() || painted->Height() != Font()->Height() ||
                         painted->Style() != Font()->Style() || painted->Charset() != Font()->Charset() ||
                         painted->Color() != Font()->Color();
    int height = TextHeight();
    if (changed) {
        font->Assign(painted);
        height = canvas->TextHeight(u"W"); // the font's full height
    }
    text = Text(node, column);
    r = DisplayRect(node, column, true, !node->states.Contains(nsMultiline), true);
    if (TreeOptions()->PaintOptions().Contains(toShowHorzGridLines)) --r.Bottom;
    // Centres the font's height in the row. With Top 100, Bottom 120, a grid line and height 14,
    // Bottom becomes 119, Top moves by (19 - 14) / 2 = 2 to 102, and Bottom ends at 116.
    r.Top += (r.Height() - height) / 2;
    r.Bottom = r.Top + height;
}
