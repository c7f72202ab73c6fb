#pragma once
// The string trees: TCustomViewStringTree shows texts asked from the owner
// (OnGetText), draws them clipped or wrapped with an optional static text
// after them, caches the main column's text width inside each node and
// answers searches and hints from the texts; it never stores a text itself.
// TViewStringTree is the published form the application uses.
//   ViewStringTree.cpp       construction, texts, widths, search and hints
//   ViewStringTreePaint.cpp  the cell content: normal and static text

#include "platform/ui/MessageTable.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeExportText.h"

enum class TVSTTextType { ttNormal, ttStatic };
using enum TVSTTextType;

enum class TVTTooltipLineBreakStyle { hlbDefault, hlbForceSingleLine, hlbForceMultiLine };
using enum TVTTooltipLineBreakStyle;

class TCustomViewStringTree;
using TVSTGetTextEvent = std::function<void(TBaseViewTree* sender, PViewNode node, TColumnIndex column,
                                            TVSTTextType textType, String& cellText)>;
using TVTPaintText = std::function<void(TBaseViewTree* sender, TCanvas* targetCanvas, PViewNode node,
                                        TColumnIndex column, TVSTTextType textType)>;
using TVTDrawTextEvent = std::function<void(TBaseViewTree* sender, TCanvas* targetCanvas, PViewNode node,
                                            TColumnIndex column, const String& text, TRect cellRect, bool& defaultDraw)>;
using TVTMeasureTextEvent = std::function<void(TBaseViewTree* sender, TCanvas* targetCanvas, PViewNode node,
                                               TColumnIndex column, const String& text, int& extent)>;
using TVSTShortenStringEvent =
    std::function<void(TBaseViewTree* sender, TCanvas* targetCanvas, PViewNode node, TColumnIndex column,
                       const String& s, int textSpace, String& result, bool& done)>;
using TVSTGetHintEvent = std::function<void(TBaseViewTree* sender, PViewNode node, TColumnIndex column,
                                            TVTTooltipLineBreakStyle& lineBreakStyle, String& hintText)>;
using TVSTNewTextEvent =
    std::function<void(TBaseViewTree* sender, PViewNode node, TColumnIndex column, const String& newText)>;

class TCustomViewStringTree : public TBaseViewTree {
    RTL_CLASS(TCustomViewStringTree, TBaseViewTree);
    UI_MESSAGES(TCustomViewStringTree, TBaseViewTree);

public:
    explicit TCustomViewStringTree(TComponent* owner);
    ~TCustomViewStringTree() override { ReleaseDataTransfer(); }
    TCustomStringTreeOptions* TreeOptions() const noexcept {
        return static_cast<TCustomStringTreeOptions*>(TBaseViewTree::TreeOptions());
    }
    // The offset of the string tree's own per-node data (4 bytes) in every node's internal area.
    uint32_t InternalDataOffset() const noexcept { return internalDataOffset_; }

    const String& DefaultText() const noexcept { return defaultText_; }
    void SetDefaultText(const String& value);
    // The cell's text: DefaultText as changed by OnGetText.
    String Text(PViewNode node, TColumnIndex column);
    String StaticText(PViewNode node, TColumnIndex column);
    // Hands an edited text to the owner and repaints the row.
    void NewText(PViewNode node, TColumnIndex column, const String& text);
    // The main column's text width with both text margins, cached in the node (0: unknown).
    int NodeWidth(PViewNode node, TColumnIndex column) override;
    int CachedTextWidth(PViewNode node) const noexcept;
    virtual int TextWidth(TCanvas* canvas, PViewNode node, const String& text, TColumnIndex column);
    virtual int TextMeasuring(TCanvas* canvas, PViewNode node, const String& text, TColumnIndex column);
    // Height of the node's text (or of Text when given) wrapped in its cell.
    virtual int NodeTextHeight(TCanvas* canvas, PViewNode node, TColumnIndex column, const String& text = {});
    virtual String ShortenText(TCanvas* canvas, PViewNode node, TColumnIndex column, const String& s, int width);
    // 0 when the node's text in the focused column starts with SearchText (or the owner says so), else 1.
    int DoIncrementalSearch(PViewNode node, const String& searchText) override;
    String NodeHintText(PViewNode node, TColumnIndex column, TVTTooltipLineBreakStyle& lineBreakStyle);
    String NodeTooltipText(PViewNode node, TColumnIndex column, TVTTooltipLineBreakStyle& lineBreakStyle);
    String NodeHint(PViewNode node, TColumnIndex column, bool tooltip) override;
    String ItemText(PViewNode node) override { return Text(node, kNoColumn); }
    bool CellIsEmpty(PViewNode node, TColumnIndex column) override;
    void InvalidateRow(PViewNode node) override;
    void ReinitializeNode(PViewNode node, bool recursive) override;
    // What the editor starts from: the cell's font (as OnPaintText leaves it), its text, and
    // the text rectangle, vertically centred to the font's height (ViewStringTreeEditing.cpp).
    virtual void TextInfo(PViewNode node, TColumnIndex column, TFont* font, TRect& r, String& text);
    // The font's text height and the width of "...", measured at every font change.
    int TextHeight();
    int EllipsisWidth();

    TVSTGetTextEvent OnGetText;
    TVTPaintText OnPaintText;
    TVTDrawTextEvent OnDrawText;
    TVTMeasureTextEvent OnMeasureTextWidth;
    TVSTShortenStringEvent OnShortenString;
    TVSTGetHintEvent OnGetHint;
    TVSTNewTextEvent OnNewText;

    // ---- exports (ViewStringTreeExport.cpp, ViewStringTreeRtf.cpp) ----
    // A table of the source's nodes: HTML (UTF-8), RTF, delimited 8-bit text in the
    // process code page, delimited UTF-16 text.
    std::string ExportToHtml(TExportSource source, const String& caption = {});
    std::string ExportToRtf(TExportSource source);
    std::string ExportToText(TExportSource source, const String& separator);
    String ExportToUnicode(TExportSource source, const String& separator);
    // A text format of the clipboard or a drag in a global block with its terminator; nil
    // for a format that is none of them.
    HGLOBAL RenderTextFormat(CLIPFORMAT format, TExportSource source);
    HRESULT RenderData(const FORMATETC& format, STGMEDIUM& medium, bool forClipboard) override;
    bool NodeIsExported(PViewNode node);

    TVTTreeExportEvent OnBeforeHeaderExport;
    TVTTreeExportEvent OnAfterHeaderExport;
    TVTColumnExportEvent OnBeforeColumnExport;
    TVTColumnExportEvent OnAfterColumnExport;
    TVTNodeExportEvent OnBeforeNodeExport;
    TVTNodeExportEvent OnAfterNodeExport;
    // Kept for owners that assign them; no export raises them.
    TVTTreeExportEvent OnBeforeTreeExport;
    TVTTreeExportEvent OnAfterTreeExport;
    TVTNodeExportEvent OnNodeExport;
    TVTColumnExportEvent OnColumnExport;

protected:
    std::unique_ptr<TCustomViewTreeOptions> CreateOptions() override;
    void PaintNodeContent(TVTPaintInfo& paintInfo) override;
    // With toAutoSpanColumns a left-to-right cell reaches over the empty left-to-right
    // cells after it; a fixed cell stays within the fixed columns, which do not scroll.
    void ExtendCellRect(TVTPaintInfo& paintInfo, TColumnIndex& nextNonEmpty) override;
    virtual void DrawTextOut(TVTPaintInfo& paintInfo, const String& text, TRect r, UINT format);
    // The tree stream carries the main column's text as a caption chunk (ViewStringTreeStream.cpp).
    void WriteNodeChunks(TStream& stream, PViewNode node) override;
    bool ReadTreeChunk(TStream& stream, int version, PViewNode node, int chunkType, int chunkSize) override;
    // OnCreateEditor's link, else the default TStringEditLink.
    void CreateEditor(PViewNode node, TColumnIndex column, TIntfPtr<IVTEditLink>& link) override;

private:
    // The export's walk.
    PViewNode ExportFirst(TExportSource source);
    PViewNode ExportNext(TExportSource source, PViewNode node);
    bool ExportNodeAllowed(TVTExportType exportType, PViewNode node);
    // The delimited text of ExportToText (EightBit) and ExportToUnicode into Buffer.
    template <class Buffer>
    void WriteDelimitedText(Buffer& buffer, TExportSource source, const String& separator, bool eightBit);
    void WMSetFont(TMessage& message);
    // Text(), into a string whose room may be reused.
    void FetchText(PViewNode node, TColumnIndex column, String& text);
    void MeasureFont();
    void ResetAllTextWidths();
    void SetCachedTextWidth(PViewNode node, int width) noexcept;
    void PaintNormalText(TVTPaintInfo& paintInfo, const String& text);
    void PaintStaticText(TVTPaintInfo& paintInfo, const String& text);
    // Font colour and style of a cell that draws selection or hot tracking.
    void ApplyHighlightFont(TVTPaintInfo& paintInfo, bool hotTracking);
    bool CellDrawsSelection(const TVTPaintInfo& paintInfo) const;

    uint32_t internalDataOffset_;
    String defaultText_ = u"Node";
    // Room for the texts NodeWidth measures, kept from one to the next.
    String measuredText_;
    bool fontMeasured_ = false;
    int textHeight_ = 0;
    int ellipsisWidth_ = 0;
};

class TViewStringTree : public TCustomViewStringTree {
    RTL_CLASS(TViewStringTree, TCustomViewStringTree);

public:
    explicit TViewStringTree(TComponent* owner) : TCustomViewStringTree(owner) { ReplaceOptions(CreateOptions()); }
    TStringTreeOptions* TreeOptions() const noexcept {
        return static_cast<TStringTreeOptions*>(TBaseViewTree::TreeOptions());
    }

protected:
    std::unique_ptr<TCustomViewTreeOptions> CreateOptions() override;
};
