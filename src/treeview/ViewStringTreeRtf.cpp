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
int Twips(int pixels) { return int(std::nearbyint(pixels * 1440.0 / kRtfPixelsPerInch)); }

class TRtfWriter {
public:
    std::string body = "\\uc1\\trowd\\trgaph70";

    void Alignment(TAlignment alignment, TBiDiMode biDiMode) {
        if (biDiMode != bdLeftToRight && alignment != taCenter)
            alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
        if (alignment == taRightJustify) body += "\\qr";
        else if (alignment == taCenter) body += "\\qc";
    }

    void TextRun(const String& text, const TFont& font) {
        if (text.IsEmpty()) return;
        const TFontStyles style = font.Style();
        if (style.Contains(fsUnderline)) body += "\\ul";
        if (style.Contains(fsItalic)) body += "\\i";
        if (style.Contains(fsBold)) body += "\\b";
        Select(fonts_, font.Name().ToUtf8(), currentFont_, "\\f", 0);
        Select(colors_, ColorToRGB(font.Color()), currentColor_, "\\cf", 1);
        if (font.Size() != currentSize_) {
            currentSize_ = font.Size();
            body += "\\fs" + std::to_string(2 * currentSize_);
        }
        body += ' ';
        for (char16_t unit : text.Std()) {
            if (unit == u'\n') {
                body += "{\\par}";
            } else if (unit != u'\r') {
                char control[16];
                const int length = std::snprintf(control, sizeof control, "\\u%d\\'3f", int(int16_t(unit)));
                body.append(control, size_t(length));
            }
        }
        if (style.Contains(fsUnderline)) body += "\\ul0";
        if (style.Contains(fsItalic)) body += "\\i0";
        if (style.Contains(fsBold)) body += "\\b0";
    }

    std::string Document() const {
        std::string document = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl";
        for (size_t i = 0; i < fonts_.size(); ++i)
            document += "{\\f" + std::to_string(i) + " " + EscapeRtfFontName(fonts_[i]) + ";}";
        document += "}{\\colortbl;";
        for (COLORREF rgb : colors_) {
            document += "\\red" + std::to_string(rgb & 0xFF) + "\\green" + std::to_string((rgb >> 8) & 0xFF) +
                        "\\blue" + std::to_string((rgb >> 16) & 0xFF) + ";";
        }
        document.reserve(document.size() + body.size() + 2);
        document += '}';
        document += body;
        document += '}';
        return document;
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
        body += word + std::to_string(index + offset);
    }

    std::vector<std::string> fonts_;
    std::vector<COLORREF> colors_;
    int currentFont_ = -1;
    int currentColor_ = -1;
    int currentSize_ = -1;
};

} // namespace

std::string TCustomViewStringTree::ExportToRtf(TExportSource source) {
    TRtfWriter rtf;
    const bool columns = HasHeaderColumns();
    const TColumnsArray visible = columns ? Header()->Columns()->VisibleColumns() : TColumnsArray{kNoColumn};
    if (columns) {
        int right = 0;
        for (TColumnIndex index : visible) {
            right += Header()->Columns()->Items(index)->Width();
            rtf.body += "\\cellx" + std::to_string(Twips(right));
        }
        if (OnBeforeHeaderExport) OnBeforeHeaderExport(this, etRTF);
        rtf.body += "\\pard\\intbl";
        for (TColumnIndex index : visible) {
            if (OnBeforeColumnExport) OnBeforeColumnExport(this, etRTF, index);
            const TViewTreeColumn* column = Header()->Columns()->Items(index);
            rtf.Alignment(column->CaptionAlignment(), column->BiDiMode());
            rtf.TextRun(column->Text(), *Header()->Font());
            rtf.body += "\\cell";
            if (OnAfterColumnExport) OnAfterColumnExport(this, etRTF, index);
        }
        rtf.body += "\\row";
        if (OnAfterHeaderExport) OnAfterHeaderExport(this, etRTF);
    } else {
        rtf.body += "\\cellx" + std::to_string(Twips(ClientWidth()));
    }

    TCanvas* canvas = Canvas();
    for (PViewNode node = ExportFirst(source); node; node = ExportNext(source, node)) {
        if (!ExportNodeAllowed(etRTF, node)) continue;
        const uint32_t level = NodeLevel(node);
        for (TColumnIndex index : visible) {
            const String text = Text(node, index);
            rtf.body += "\\pard\\intbl";
            const TViewTreeColumn* column = columns ? Header()->Columns()->Items(index) : nullptr;
            rtf.Alignment(column ? column->Alignment() : Alignment(), column ? column->BiDiMode() : BiDiMode());
            canvas->Font()->Assign(Font());
            if (OnPaintText) OnPaintText(this, canvas, node, index, ttNormal);
            if (IsMainPaintColumn(index) && level >= 1) {
                for (uint32_t i = 0; i < level; ++i) rtf.body += "\\tab";
                rtf.body += ' ';
            }
            rtf.TextRun(text, *canvas->Font());
            rtf.body += "\\cell";
        }
        rtf.body += "\\row";
        if (OnAfterNodeExport) OnAfterNodeExport(this, etRTF, node);
    }
    rtf.body += "\\pard\\par";
    return rtf.Document();
}
