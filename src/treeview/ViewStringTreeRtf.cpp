// The string tree's export as an RTF table. Fonts and colours are listed as
// the text runs meet them; every character is written as a Unicode control
// word, so the document needs no code page of its own.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "treeview/TreeText.h"
#include "treeview/ViewStringTree.h"

namespace {

// Twips from pixels at the tree's 96 pixels per inch; halves round to even.
constexpr double kRtfPixelsPerInch = 96.0;
// One pixel is 1440 / 96 = 15 twips, so a width of 100 pixels becomes 1500.
int Twips(int pixels) { return int(std::nearbyint(pixels * 1440.0 / kRtfPixelsPerInch)); }

// Collects the body while filling the font and colour lists, because RTF wants both tables ahead
// of the text that refers to them. TakeDocument can therefore build the head only after the last
// run has been added.
class TRtfWriter {
public:
    TRtfWriter() { Add("\\uc1\\trowd\\trgaph70"); }

    void Add(std::string_view text) { body_.Add(text); }

    // Right-to-left swaps left and right, so a left-aligned column there gives \qr. Nothing is
    // written for left, which relies on the caller's preceding \pard having reset the paragraph.
    void Alignment(TAlignment alignment, TBiDiMode biDiMode) {
        if (biDiMode != bdLeftToRight && alignment != taCenter)
            alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
        if (alignment == taRightJustify) Add("\\qr");
        else if (alignment == taCenter) Add("\\qc");
    }

    // Underline, italic and bold are switched on and off within the run, while font, colour and
    // size stay in force and are written only when they differ from the previous run. Empty text
    // writes nothing and leaves that state alone.
    void TextRun(const String& text, const TFont& font) {
        if (text.IsEmpty()) return;
        const TFontStyles style = font.Style();
        if (style.Contains(fsUnderline)) Add("\\ul");
        if (style.Contains(fsItalic)) Add("\\i");
        if (style.Contains(fsBold)) Add("\\b");
        Select(fonts_, font.Name().ToUtf8(), currentFont_, "\\f", 0);
        // Offset 1 skips the empty first entry of the colour table, which stands for the automatic
        // colour, so colors_[0] is \cf1. Fonts count from \f0.
        Select(colors_, ColorToRGB(font.Color()), currentColor_, "\\cf", 1);
        if (font.Size() != currentSize_) {
            currentSize_ = font.Size();
            // \fs counts half points, so size 9 is written as \fs18.
            Add("\\fs" + std::to_string(2 * currentSize_));
        }
        Add(" ");
        for (char16_t unit : text.Std()) {
            // A line feed becomes a paragraph break and a carriage return is dropped, so CR LF
            // gives one break, not two.
            if (unit == u'\n') {
                Add("{\\par}");
            } else if (unit != u'\r') {
                char control[16];
                const int length = std::snprintf(control, sizeof control, "\\u%d\\'3f", int(int16_t(unit)));
                Add(std::string_view(control, size_t(length)));
            }
        }
        if (style.Contains(fsUnderline)) Add("\\ul0");
        if (style.Contains(fsItalic)) Add("\\i0");
        if (style.Contains(fsBold)) Add("\\b0");
    }

    // The font and colour tables, then the body. Leaves the body empty.
    std::string TakeDocument() {
        std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl";
        for (size_t i = 0; i < fonts_.size(); ++i)
            head += "{\\f" + std::to_string(i) + " " + EscapeRtfFontName(fonts_[i]) + ";}";
        head += "}{\\colortbl;";
        for (COLORREF rgb : colors_) {
            // A COLORREF holds red in the low byte, then green, then blue, so 0x0000FF gives
            // \red255\green0\blue0.
            head += "\\red" + std::to_string(rgb & 0xFF) + "\\green" + std::to_string((rgb >> 8) & 0xFF) +
                    "\\blue" + std::to_string((rgb >> 16) & 0xFF) + ";";
        }
        head += '}';
        // Closes the group that the head opened with {\rtf1.
        Add("}");
        const std::string text = body_.Take();
        TBufferedAnsiString document;
        document.Add(std::string_view(head));
        document.Add(std::string_view(text));
        return document.Take();
    }

private:
    // Lists Value when new and writes its control word when it is not the current one.
    template <class Value>
    void Select(std::vector<Value>& list, const Value& value, int& current, const char* word, int offset) {
        auto found = std::find(list.begin(), list.end(), value);
        const int index = int(found - list.begin());
        if (found == list.end()) list.push_back(value);
        else if (index == current) return;
        current = index;
        Add(word + std::to_string(index + offset));
    }

    TBufferedAnsiString body_;
    std::vector<std::string> fonts_;
    std::vector<COLORREF> colors_;
    // -1 matches no list index, so the first run always writes its font and colour.
    int currentFont_ = -1;
    int currentColor_ = -1;
    int currentSize_ = -1;
};

} // namespace

// Defines the cell edges once, then writes a header row if there are columns, and one row for each
// allowed node. Without columns the single entry kNoColumn lets the same loops produce a one-cell
// table.
std::string TCustomViewStringTree::ExportToRtf(TExportSource source) {
    TRtfWriter rtf;
    const bool columns = HasHeaderColumns();
    const TColumnsArray visible = columns ? Header()->Columns()->VisibleColumns() : TColumnsArray{kNoColumn};
    if (columns) {
        int right = 0;
        for (TColumnIndex index : visible) {
            // \cellx wants the right edge of a cell, not its width, so widths add up: columns of
            // 100 and 50 pixels give 1500 and 2250 twips.
            right += Header()->Columns()->Items(index)->Width();
            rtf.Add("\\cellx" + std::to_string(Twips(right)));
        }
        if (OnBeforeHeaderExport) OnBeforeHeaderExport(this, etRTF);
        rtf.Add("\\pard\\intbl");
        for (TColumnIndex index : visible) {
            if (OnBeforeColumnExport) OnBeforeColumnExport(this, etRTF, index);
            const TViewTreeColumn* column = Header()->Columns()->Items(index);
            rtf.Alignment(column->CaptionAlignment(), column->BiDiMode());
            rtf.TextRun(column->Text(), *Header()->Font());
            rtf.Add("\\cell");
            if (OnAfterColumnExport) OnAfterColumnExport(this, etRTF, index);
        }
        rtf.Add("\\row");
        if (OnAfterHeaderExport) OnAfterHeaderExport(this, etRTF);
    } else {
        rtf.Add("\\cellx" + std::to_string(Twips(ClientWidth())));
    }

    TCanvas* canvas = Canvas();
    for (PViewNode node = ExportFirst(source); node; node = ExportNext(source, node)) {
        if (!ExportNodeAllowed(etRTF, node)) continue;
        const uint32_t level = NodeLevel(node);
        for (TColumnIndex index : visible) {
            const String text = Text(node, index);
            rtf.Add("\\pard\\intbl");
            const TViewTreeColumn* column = columns ? Header()->Columns()->Items(index) : nullptr;
            rtf.Alignment(column ? column->Alignment() : Alignment(), column ? column->BiDiMode() : BiDiMode());
            // The font is reset for every cell, otherwise changes made by OnPaintText in one cell
            // would carry over into the next.
            canvas->Font()->Assign(Font());
            if (OnPaintText) OnPaintText(this, canvas, node, index, ttNormal);
            if (IsMainPaintColumn(index) && level >= 1) {
                // The tree structure survives as one tab per level in the main column; top-level
                // nodes have level 0 and get none.
                for (uint32_t i = 0; i < level; ++i) rtf.Add("\\tab");
                rtf.Add(" ");
            }
            rtf.TextRun(text, *canvas->Font());
            rtf.Add("\\cell");
        }
        rtf.Add("\\row");
        if (OnAfterNodeExport) OnAfterNodeExport(this, etRTF, node);
    }
    // Resets the paragraph properties, \intbl among them, so the closing paragraph lies outside
    // the table.
    rtf.Add("\\pard\\par");
    return rtf.TakeDocument();
}
