// The string tree's exports as HTML and as delimited text, and the text
// formats it renders for the clipboard and drags. Every export writes a header
// row from the visible columns (when there are columns) and one row per node,
// the main column indented by the node's level.

#include <cstring>

#include "platform/rtl/Format.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "treeview/TreeGlobals.h"
#include "treeview/TreeText.h"
#include "treeview/ViewStringTree.h"

namespace {

// The list separator of the CSV format.
constexpr char16_t kCsvListSeparator[] = u",";

// The alignment a cell shows: mirrored for right to left, which also marks the cell.
TAlignment CellAlignment(TAlignment alignment, TBiDiMode biDiMode, std::string& html) {
    // Besides returning the alignment, this appends the dir attribute to html, so it must be
    // called while the cell's opening tag is still being built.
    if (biDiMode == bdLeftToRight) return alignment;
    html += " dir=\"rtl\"";
    if (alignment == taLeftJustify) return taRightJustify;
    if (alignment == taRightJustify) return taLeftJustify;
    return alignment;
}

// Each result starts with a space so that it can be appended straight to an open tag.
const char* HtmlAlign(TAlignment alignment) {
    switch (alignment) {
    case taRightJustify: return " align=right";
    case taCenter: return " align=center";
    default: return " align=left";
    }
}

// A by-value copy of the font properties the export compares. The owner's handler changes the
// canvas font in place, so a reference kept from before the call would show the changed values and
// hide the difference.
struct TFontLook {
    String name;
    int height;
    TFontStyles style;
    TColor color;
    explicit TFontLook(const TFont& font)
        : name(font.Name()), height(font.Height()), style(font.Style()), color(font.Color()) {}
    bool operator==(const TFontLook&) const = default;
};

// A text holding Separator or a double quote (8-bit) or only Separator (UTF-16) goes in double quotes.
String QuotedCell(const String& text, const String& separator, bool doubleQuotes) {
    // An empty separator would be found in every text, so it is ruled out first.
    const bool hasSeparator = !separator.IsEmpty() && text.Std().find(separator.Std()) != std::u16string::npos;
    const bool hasQuote = text.Std().find(u'"') != std::u16string::npos;
    if (!hasSeparator && !(doubleQuotes && hasQuote)) return text;
    std::u16string quoted = u"\"";
    for (char16_t c : text.Std()) {
        quoted += c;
        // Inside a quoted cell a double quote is written twice: a"b becomes "a""b".
        if (doubleQuotes && c == u'"') quoted += c;
    }
    return String(quoted + u"\"");
}

String Repeated(const String& text, uint32_t count) {
    std::u16string out;
    for (uint32_t i = 0; i < count; ++i) out += text.Std();
    return String(out);
}

} // namespace

// ExportFirst and ExportNext must map each source to the same kind of walk, since the exports pair
// them in one loop. A source added to one switch alone would start in one set of nodes and
// continue in another.
PViewNode TCustomViewStringTree::ExportFirst(TExportSource source) {
    switch (source) {
    case xsInitialized: return FirstInitializedNode();
    case xsSelected: return FirstSelectedNode();
    case xsCutCopySet: return FirstCutCopyNode();
    case xsVisible: return FirstVisibleNode(nullptr, true);
    default: return FirstNode();
    }
}

PViewNode TCustomViewStringTree::ExportNext(TExportSource source, PViewNode node) {
    switch (source) {
    case xsInitialized: return NextInitializedNode(node);
    case xsSelected: return NextSelectedNode(node);
    case xsCutCopySet: return NextCutCopyNode(node);
    case xsVisible: return NextVisibleNode(node, true);
    default: return NextNode(node);
    }
}

// Only the two normal states are matched, so a mixed or pressed box is left out in both the
// checked and the unchecked mode.
bool TCustomViewStringTree::NodeIsExported(PViewNode node) {
    switch (TreeOptions()->ExportMode()) {
    case emChecked: return node->checkState == csCheckedNormal;
    case emUnchecked: return node->checkState == csUncheckedNormal;
    default: return true;
    }
}

// The export mode is tested first, so the owner is not asked about nodes the mode already rules
// out. Without a handler the mode alone decides.
bool TCustomViewStringTree::ExportNodeAllowed(TVTExportType exportType, PViewNode node) {
    if (!NodeIsExported(node)) return false;
    return !OnBeforeNodeExport || OnBeforeNodeExport(this, exportType, node);
}

std::string TCustomViewStringTree::ExportToHtml(TExportSource source, const String& caption) {
    TBufferedAnsiString buffer;
    const auto add = [&buffer](std::string_view text) { buffer.Add(text); };
    const auto line = [&buffer](std::string_view text) {
        buffer.Add(text);
        buffer.AddNewLine();
    };
    // The second placeholder, %0:d, reads argument 0 again, so one margin fills both sides: a
    // margin of 4 gives padding-left:4px;padding-right:4px;.
    const std::string padding = Format(u"padding-left:%dpx;padding-right:%0:dpx;", {Margin()}).ToUtf8();
    std::string tableAttributes = " ";
    if (!caption.IsEmpty()) tableAttributes += "caption=\"" + EscapeHtml(EncodeUtf8(caption.Std())) + "\"";
    if (BorderStyle() == kSingleBorder) tableAttributes += Format(u" border=\"%d\" frame=box", {BorderWidth() + 1}).ToUtf8();

    add("<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    line("<style type=\"text/css\">");
    line(CssFont("default", *Font()));
    line(CssFont("header", *Header()->Font()));
    const std::string borderStyle = LineStyle() == lsSolid ? "solid;" : "dotted;";
    const TVTPaintOptions paint = TreeOptions()->PaintOptions();
    if (paint.Contains(toShowHorzGridLines))
        add(".noborder{border-style:" + borderStyle + " border-bottom:1;border-left:0;border-right:0; border-top:0;");
    else
        add(".noborder{border-style:none;");
    add(padding);
    line("}");
    add(".normalborder {border-top:none; border-left:none; vertical-align:top;");
    add(paint.Contains(toShowVertGridLines) ? "border-right:1 " + borderStyle : std::string("border-right:none;"));
    add(paint.Contains(toShowHorzGridLines) ? "border-bottom:1 " + borderStyle : std::string("border-bottom:none;"));
    add(padding + "}");
    line("</style>");
    line("<table class=\"default\" bgcolor=" + HtmlColor(Color()) + tableAttributes +
         " cellspacing=\"0\" cellpadding=" + std::to_string(Margin()) + ">");

    // A first pass finds the deepest level, because the header's colspan is written before any
    // row. It tests NodeIsExported rather than ExportNodeAllowed, so OnBeforeNodeExport is not
    // raised twice for a node. A node the owner refuses later can still widen the table, but
    // header and rows use the same maxLevel and stay aligned.
    uint32_t maxLevel = 0;
    for (PViewNode node = ExportFirst(source); node; node = ExportNext(source, node))
        if (NodeIsExported(node)) maxLevel = std::max(maxLevel, NodeLevel(node));

    const bool columns = HasHeaderColumns();
    // Without header columns a single kNoColumn entry keeps the row loop below running once per
    // node, with a null column pointer.
    const TColumnsArray visible = columns ? Header()->Columns()->VisibleColumns() : TColumnsArray{kNoColumn};
    if (columns) {
        if (OnBeforeHeaderExport) OnBeforeHeaderExport(this, etHTML);
        line("<tr class=\"header\" style=\"" + padding + "\">");
        for (TColumnIndex index : visible) {
            if (OnBeforeColumnExport) OnBeforeColumnExport(this, etHTML, index);
            const TViewTreeColumn* column = Header()->Columns()->Items(index);
            std::string cell = "<th height=\"" + std::to_string(Header()->Height()) + "px\"";
            // CellAlignment may append the dir attribute to cell while the argument is evaluated,
            // which is finished before += adds the align text, so dir comes first in the tag.
            cell += HtmlAlign(CellAlignment(column->CaptionAlignment(), column->BiDiMode(), cell));
            // The main column spans one table column for each indentation level plus one for the
            // text: a maxLevel of 3 gives a colspan of 4.
            if (maxLevel > 0 && index == MainColumn()) cell += " colspan=\"" + std::to_string(maxLevel + 1) + "\"";
            cell += " bgcolor=" + HtmlColor(clBtnFace) + " width=\"" + std::to_string(column->Width()) + "px\">";
            cell += EscapeHtml(EncodeUtf8(column->Text().Std())) + "</th>";
            add(cell);
            if (OnAfterColumnExport) OnAfterColumnExport(this, etHTML, index);
        }
        line("</tr>");
        if (OnAfterHeaderExport) OnAfterHeaderExport(this, etHTML);
    }

    TCanvas* canvas = Canvas();
    for (PViewNode node = ExportFirst(source); node; node = ExportNext(source, node)) {
        if (!ExportNodeAllowed(etHTML, node)) continue;
        const uint32_t level = NodeLevel(node);
        const std::string height = std::to_string(NodeHeight(node)) + "px";
        line(" <tr class=\"default\">");
        for (TColumnIndex index : visible) {
            const TViewTreeColumn* column = columns ? Header()->Columns()->Items(index) : nullptr;
            // Every cell starts from the tree's font, so what OnPaintText did to the cell before
            // does not carry over. An inline style is written only when the handler changed the
            // font for this cell.
            canvas->Font()->Assign(Font());
            const TFontLook before(*canvas->Font());
            if (OnPaintText) OnPaintText(this, canvas, node, index, ttNormal);
            const bool fontChanged = !(TFontLook(*canvas->Font()) == before);
            // Also true when there is no column, which keeps the column->Color() calls below away
            // from a null pointer.
            const bool parentColor = !column || column->Options().Contains(coParentColor);
            std::string row;
            if (IsMainPaintColumn(index)) {
                for (uint32_t i = 0; i < level; ++i) {
                    if (parentColor)
                        row += i == 0 ? " <td height=\"" + height + "\">&nbsp;</td>" : std::string(" <td>&nbsp;</td>");
                    else
                        row += "<td class=\"noborder\" width=\"" + std::to_string(Indent()) + "\" height=\"" + height +
                               "\" bgcolor=" + HtmlColor(column->Color()) + ">&nbsp;</td>";
                }
            }
            if (fontChanged) row += " <td class=\"normalborder\" " + CssFont("", *canvas->Font()) + " height=\"" + height + "\"";
            else row += " <td class=\"normalborder\"  height=\"" + height + "\"";
            const TAlignment alignment = column ? column->Alignment() : Alignment();
            row += HtmlAlign(CellAlignment(alignment, column ? column->BiDiMode() : BiDiMode(), row));
            // Indentation cells and span together fill the maxLevel + 1 table columns of the main
            // column. With maxLevel 3, a node at level 1 has one indentation cell and a colspan of
            // 3; a node at level 3 has three and needs no colspan.
            if (IsMainPaintColumn(index) && maxLevel > 0 && level < maxLevel)
                row += " colspan=\"" + std::to_string(maxLevel - level + 1) + "\"";
            if (!parentColor) row += " bgcolor=" + HtmlColor(column->Color());
            row += ">" + EscapeHtml(EncodeUtf8(Text(node, index).Std())) + "</td>";
            add(row);
        }
        if (OnAfterNodeExport) OnAfterNodeExport(this, etHTML, node);
        line(" </tr>");
    }
    add("</table>");
    return buffer.Take();
}

// The 8-bit export writes only the nodes ExportNodeAllowed lets through,
// reports each with OnAfterNodeExport and doubles quotes inside quoted cells;
// the UTF-16 export writes every node of the source and does none of these.
template <class Buffer>
void TCustomViewStringTree::WriteDelimitedText(Buffer& buffer, TExportSource source, const String& separator,
                                               bool eightBit) {
    // Counts all nodes of the source, also those the 8-bit export skips later. Header and rows pad
    // to this one value, so the columns still line up when the deepest node is left out.
    uint32_t maxLevel = 0;
    for (PViewNode node = ExportFirst(source); node; node = ExportNext(source, node))
        maxLevel = std::max(maxLevel, NodeLevel(node));
    const bool columns = HasHeaderColumns();
    const TColumnsArray visible = columns ? Header()->Columns()->VisibleColumns() : TColumnsArray{};
    if (columns) {
        for (size_t i = 0; i < visible.size(); ++i) {
            buffer.Add(Header()->Columns()->Items(visible[i])->Text());
            if (i + 1 == visible.size()) break;
            // The header puts all the padding after the main caption, while a row splits it around
            // the text: level separators before and maxLevel - level after. With maxLevel 2 both
            // have three separators between the main column's start and the next column, as in
            // "Name,,,Size" and, at level 1, ",A,,5".
            if (visible[i] == MainColumn()) buffer.Add(Repeated(separator, maxLevel));
            buffer.Add(separator);
        }
        buffer.AddNewLine();
    }
    for (PViewNode node = ExportFirst(source); node; node = ExportNext(source, node)) {
        // eightBit is tested first, so the UTF-16 export never raises OnBeforeNodeExport.
        if (eightBit && !ExportNodeAllowed(etText, node)) continue;
        const uint32_t level = NodeLevel(node);
        if (!columns) {
            buffer.Add(Repeated(separator, level));
            buffer.Add(Text(node, kNoColumn));
            buffer.AddNewLine();
            continue;
        }
        for (size_t i = 0; i < visible.size(); ++i) {
            const bool main = visible[i] == MainColumn();
            if (main) buffer.Add(Repeated(separator, level));
            buffer.Add(QuotedCell(Text(node, visible[i]), separator, eightBit));
            if (main) buffer.Add(Repeated(separator, maxLevel - level));
            if (i + 1 < visible.size()) buffer.Add(separator);
        }
        if (eightBit && OnAfterNodeExport) OnAfterNodeExport(this, etText, node);
        buffer.AddNewLine();
    }
}

std::string TCustomViewStringTree::ExportToText(TExportSource source, const String& separator) {
    TBufferedAnsiString buffer;
    WriteDelimitedText(buffer, source, separator, true);
    return buffer.Take();
}

String TCustomViewStringTree::ExportToUnicode(TExportSource source, const String& separator) {
    TWideBufferedString buffer;
    WriteDelimitedText(buffer, source, separator, false);
    return String(buffer.Take());
}

// Returns a new global block that the caller owns, or null when the format is not one of these or
// the allocation fails.
HGLOBAL TCustomViewStringTree::RenderTextFormat(CLIPFORMAT format, TExportSource source) {
    const TTreeFormatIds& ids = TreeGlobals().Formats;
    std::string bytes;
    if (format == CF_TEXT) {
        bytes = ExportToText(source, u"\t");
    } else if (format == CF_UNICODETEXT) {
        const String text = ExportToUnicode(source, u"\t");
        bytes.assign(reinterpret_cast<const char*>(text.c_str()), size_t(text.Length()) * 2);
        // This zero byte and the one appended for all formats below form the two-byte UTF-16
        // terminator: "ab" takes 4 + 2 = 6 bytes.
        bytes += '\0';
    } else if (format == ids.Csv && ids.Csv) {
        // An id of 0 would match a request for format 0, so each registered format is also tested
        // for being nonzero.
        bytes = ExportToText(source, kCsvListSeparator);
    } else if ((format == ids.Rtf && ids.Rtf) || (format == ids.RtfNoObjects && ids.RtfNoObjects)) {
        bytes = ExportToRtf(source);
    } else if (format == ids.Html && ids.Html) {
        bytes = HtmlClipboardBlock(ExportToHtml(source));
    } else {
        return nullptr;
    }
    bytes += '\0';
    // The block is movable because the clipboard requires that of memory handed to it. If the
    // allocation fails, GlobalLock returns null, nothing is copied and the null block is passed
    // on.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, bytes.size());
    if (void* data = GlobalLock(block)) {
        std::memcpy(data, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

// The base class answers first, and the text formats are tried only when it does not return S_OK.
// If no text can be rendered either, its result goes back unchanged, so the caller sees the base's
// reason.
HRESULT TCustomViewStringTree::RenderData(const FORMATETC& format, STGMEDIUM& medium, bool forClipboard) {
    const HRESULT base = TBaseViewTree::RenderData(format, medium, forClipboard);
    if (base == S_OK) return base;
    try {
        // The clipboard gets the nodes marked for cut or copy, which can differ from the
        // selection; a drag takes the selected ones.
        HGLOBAL block = RenderTextFormat(format.cfFormat, forClipboard ? xsCutCopySet : xsSelected);
        if (!block) return base;
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = block;
        // With no release object set, whoever receives the medium frees the block, as
        // ReleaseStgMedium does.
        medium.pUnkForRelease = nullptr;
        return S_OK;
    } catch (...) {
        // Rendering runs the owner's handlers and allocates strings, both of which may throw; a
        // C++ exception must not leave through a call that reports by HRESULT.
        return E_FAIL;
    }
}
