/*
 * Fetches cell texts through the owner's events whenever they are needed and turns them into
 * widths, heights, hints and search answers. NodeWidth drives the measuring: it takes the width
 * kept in the node, or runs FetchText, TextWidth and TextMeasuring and keeps the result.
 * InvalidateRow, ReinitializeNode and a font change write 0 there, which makes the next NodeWidth
 * call measure again.
 */
#include "treeview/ViewStringTree.h"

#include <cstring>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"
#include "treeview/TreeText.h"

RTL_PUBLISHED_NONE(TCustomViewStringTree);
RTL_PUBLISHED_NONE(TViewStringTree);

UI_MESSAGE_MAP(TCustomViewStringTree, t) { t.On<&TCustomViewStringTree::WMSetFont>(WM_SETFONT); }

namespace {
// Bytes of internal data each node of a string tree reserves.
constexpr uint32_t kStringTreeInternalData = 4;
constexpr char16_t kStringTreeEllipsis[] = u"...";

// The bounds DrawTextW computes (DT_CALCRECT in Format) for Text broken into lines as wide as R.
TRect WrappedTextRect(TCanvas* canvas, const String& text, TRect r, UINT format) {
    // DT_MODIFYSTRING would let DrawTextW write the shortened text back, so it is masked off to
    // keep the caller's const text unchanged behind the cast.
    canvas->TextRect(r, const_cast<String&>(text), format & ~DT_MODIFYSTRING);
    return r;
}

// Gives Canvas the tree's font before a text is measured. Assigning an equal font
// would still deselect and select it again for every text; an equal one is kept.
// The names compare as bytes: per character the comparison showed when fitting
// columns over many rows.
void UseMeasuringFont(TCanvas* canvas, TFont* font) {
    const TFont* current = canvas->Font();
    const String& name = current->Name();
    // The lengths are compared before the bytes, so memcmp cannot run past the end of the shorter
    // name.
    const bool same = current->Height() == font->Height() && current->Style() == font->Style() &&
                      current->Charset() == font->Charset() && current->Pitch() == font->Pitch() &&
                      current->Color() == font->Color() && current->PixelsPerInch() == font->PixelsPerInch() &&
                      name.Length() == font->Name().Length() &&
                      std::memcmp(name.c_str(), font->Name().c_str(), size_t(name.Length()) * sizeof(char16_t)) == 0;
    if (!same) canvas->SetFont(font);
}
} // namespace

// A virtual call in a constructor stops at the class being built, so the base constructor cannot
// reach this CreateOptions. The options are therefore replaced here, and once more in
// TViewStringTree for its own type.
TCustomViewStringTree::TCustomViewStringTree(TComponent* owner)
    : TBaseViewTree(owner), internalDataOffset_(ReserveInternalData(kStringTreeInternalData)) {
    // The options object of a string tree is made again with the string options.
    ReplaceOptions(CreateOptions());
}

std::unique_ptr<TCustomViewTreeOptions> TCustomViewStringTree::CreateOptions() {
    return std::make_unique<TCustomStringTreeOptions>(this);
}

std::unique_ptr<TCustomViewTreeOptions> TViewStringTree::CreateOptions() {
    return std::make_unique<TStringTreeOptions>(this);
}

void TCustomViewStringTree::SetDefaultText(const String& value) {
    if (value == defaultText_) return;
    defaultText_ = value;
    if (!ComponentState().Contains(csLoading) && HandleAllocated()) Invalidate();
}

String TCustomViewStringTree::Text(PViewNode node, TColumnIndex column) {
    String text;
    FetchText(node, column, text);
    return text;
}

// An uninitialised node is initialised first, so the owner can set it up before OnGetText asks
// about it. The default text overwrites whatever a reused buffer held and stands when the handler
// changes nothing.
void TCustomViewStringTree::FetchText(PViewNode node, TColumnIndex column, String& text) {
    RTL_ASSERT(node, "Node must not be nil.");
    if (!node->states.Contains(nsInitialized)) InitializeNode(node);
    text = defaultText_;
    if (OnGetText) OnGetText(this, node, column, ttNormal, text);
}

// Starts from an empty string, not DefaultText, so a cell has no static text unless the handler
// supplies one.
String TCustomViewStringTree::StaticText(PViewNode node, TColumnIndex column) {
    String text;
    if (OnGetText) OnGetText(this, node, column, ttStatic, text);
    return text;
}

// The tree keeps no copy: without an OnNewText handler the edited text is lost. InvalidateRow also
// drops the cached width. Scroll bars are left alone while an update is open.
void TCustomViewStringTree::NewText(PViewNode node, TColumnIndex column, const String& text) {
    if (OnNewText) OnNewText(this, node, column, text);
    if (UpdateCount() == 0) SyncScrollBars(false);
    InvalidateRow(node);
}

// ---- widths ----

int TCustomViewStringTree::CachedTextWidth(PViewNode node) const noexcept {
    int32_t width;
    // The slot is raw bytes at an offset counted from the node's start; memcpy reads it without
    // the aliasing and alignment demands of an int pointer.
    std::memcpy(&width, reinterpret_cast<const std::byte*>(node) + internalDataOffset_, sizeof width);
    return width;
}

void TCustomViewStringTree::SetCachedTextWidth(PViewNode node, int width) noexcept {
    const int32_t value = width;
    std::memcpy(reinterpret_cast<std::byte*>(node) + internalDataOffset_, &value, sizeof value);
}

void TCustomViewStringTree::ResetAllTextWidths() {
    // Every record below the root, depth first through the links.
    for (PViewNode run = RootNode()->firstChild; run;) {
        SetCachedTextWidth(run, 0);
        if (run->firstChild) {
            run = run->firstChild;
            continue;
        }
        // A leaf climbs until some record has a next sibling, and reaching the root ends the walk.
        // With A holding B and C, followed by D, the order is A, B, C, back up to A, then D.
        while (run && !run->nextSibling) {
            run = run->parent;
            if (run == RootNode()) run = nullptr;
        }
        if (run) run = run->nextSibling;
    }
}

void TCustomViewStringTree::MeasureFont() {
    const HDC dc = CreateCompatibleDC(nullptr);
    // The font stays owned by Font(), so the old object is selected back before the DC is deleted.
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(Font()->Handle()));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE ellipsis{};
    GetTextExtentPoint32W(dc, kStringTreeEllipsis, 3, &ellipsis);
    SelectObject(dc, old);
    DeleteDC(dc);
    textHeight_ = metrics.tmHeight;
    ellipsisWidth_ = ellipsis.cx;
    fontMeasured_ = true;
}

int TCustomViewStringTree::TextHeight() {
    if (!fontMeasured_) MeasureFont();
    return textHeight_;
}

int TCustomViewStringTree::EllipsisWidth() {
    if (!fontMeasured_) MeasureFont();
    return ellipsisWidth_;
}

// Cached widths belong to the previous font, so all are dropped once the new metrics are taken.
void TCustomViewStringTree::WMSetFont(TMessage& message) {
    InheritedMessage(message);
    MeasureFont();
    ResetAllTextWidths();
}

int TCustomViewStringTree::NodeWidth(PViewNode node, TColumnIndex column) {
    if (!node || node == RootNode()) return 0;
    // A node has room for one width, so other columns are measured on each call.
    const bool cached = IsMainPaintColumn(column);
    int width = cached ? CachedTextWidth(node) : 0;
    // Even an empty text measures as two text margins, so with a nonzero margin it is still told
    // apart from the 0 that means unknown.
    if (width == 0) {
        // The text goes into the buffer the last measured one left; a nested measuring
        // finds it taken and starts a buffer of its own.
        String text = std::move(measuredText_);
        FetchText(node, column, text);
        width = TextWidth(Canvas(), node, text, column);
        measuredText_ = std::move(text);
        if (cached) SetCachedTextWidth(node, width);
    }
    return width;
}

int TCustomViewStringTree::TextWidth(TCanvas* canvas, PViewNode node, const String& text, TColumnIndex column) {
    int width = 2 * TextMargin();
    if (text.IsEmpty()) return width;
    // A tree without a window measures in a memory DC of its own.
    const bool ownDc = !canvas->HandleAllocated() && !HandleAllocated();
    HDC memoryDc = nullptr;
    if (ownDc) {
        memoryDc = CreateCompatibleDC(nullptr);
        canvas->SetHandle(memoryDc);
    }
    UseMeasuringFont(canvas, Font());
    // The handler may change the canvas font for this cell, so it must run after the tree's font
    // is set and before the text is measured.
    if (OnPaintText) OnPaintText(this, canvas, node, column, ttNormal);
    width += TextMeasuring(canvas, node, text, column);
    if (ownDc) {
        // The canvas lets go of the DC before it is deleted, so it never holds a dead handle.
        canvas->SetHandle(nullptr);
        DeleteDC(memoryDc);
    }
    return width;
}

int TCustomViewStringTree::TextMeasuring(TCanvas* canvas, PViewNode node, const String& text, TColumnIndex column) {
    int extent = canvas->TextWidth(text);
    // The one-line extent serves as the wrapping width, and the result is the width of the
    // rectangle DrawTextW computes for the broken lines.
    if (node->states.Contains(nsMultiline)) {
        UINT format = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_END_ELLIPSIS;
        format |= Alignment() == TAlignment::taRightJustify ? DT_RIGHT
                  : Alignment() == TAlignment::taCenter     ? DT_CENTER
                                                            : DT_LEFT;
        if (BiDiMode() != bdLeftToRight) format |= DT_RTLREADING;
        extent = WrappedTextRect(canvas, text, TRect{0, 0, extent, 0}, format).Width();
    }
    if (OnMeasureTextWidth) OnMeasureTextWidth(this, canvas, node, column, text, extent);
    return extent;
}

// The text wraps between the indented left edge and the client width less one text margin. With
// both margins 4, an indent of 18, level 2 and toShowRoot, left is 8 + 3 * 18 = 62; a client width
// of 300 leaves 296 - 62 = 234 pixels.
int TCustomViewStringTree::NodeTextHeight(TCanvas* canvas, PViewNode node, TColumnIndex column, const String& text) {
    const String s = text.IsEmpty() ? Text(node, column) : text;
    int left = Margin() + TextMargin();
    if (IsMainPaintColumn(column)) left += int(Indent()) * int(NodeLevel(node) + (TreeOptions()->PaintOptions().Contains(toShowRoot) ? 1 : 0));
    UINT format = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX;
    if (BiDiMode() != bdLeftToRight) format |= DT_RIGHT | DT_RTLREADING;
    UseMeasuringFont(canvas, Font());
    TRect r{left, 0, ClientWidth() - TextMargin(), 0};
    return WrappedTextRect(canvas, s, r, format).Height();
}

String TCustomViewStringTree::ShortenText(TCanvas* canvas, PViewNode node, TColumnIndex column, const String& s,
                                          int width) {
    String result;
    bool done = false;
    if (OnShortenString) OnShortenString(this, canvas, node, column, s, width, result, done);
    // A handler that sets done has the last word, even with an empty result.
    if (done) return result;
    return TruncateWithEllipsis(canvas->Handle(), s, width, EllipsisWidth());
}

void TCustomViewStringTree::InvalidateRow(PViewNode node) {
    if (node && node != RootNode()) SetCachedTextWidth(node, 0);
    TBaseViewTree::InvalidateRow(node);
}

void TCustomViewStringTree::ReinitializeNode(PViewNode node, bool recursive) {
    if (node && node != RootNode()) SetCachedTextWidth(node, 0);
    TBaseViewTree::ReinitializeNode(node, recursive);
}

bool TCustomViewStringTree::CellIsEmpty(PViewNode node, TColumnIndex column) {
    // A cell with text is empty only when the owner says so.
    if (Text(node, column).IsEmpty()) return true;
    return OnGetCellIsEmpty && TBaseViewTree::CellIsEmpty(node, column);
}

// ---- search and hints ----

int TCustomViewStringTree::DoIncrementalSearch(PViewNode node, const String& searchText) {
    if (OnIncrementalSearch) return TBaseViewTree::DoIncrementalSearch(node, searchText);
    // Pos counts from 1, so only a match at the very start gives 0: "ab" is found at 1 in "abc"
    // but at 2 in "cab".
    return Pos(searchText, Text(node, FocusedColumn())) == 1 ? 0 : 1;
}

String TCustomViewStringTree::NodeHintText(PViewNode node, TColumnIndex column,
                                           TVTTooltipLineBreakStyle& lineBreakStyle) {
    String hint = Hint();
    if (OnGetHint) OnGetHint(this, node, column, lineBreakStyle, hint);
    return hint;
}

// The line break style a handler picks is dropped here; a caller that needs it must use
// NodeHintText or NodeTooltipText directly.
String TCustomViewStringTree::NodeHint(PViewNode node, TColumnIndex column, bool tooltip) {
    TVTTooltipLineBreakStyle lineBreakStyle = hlbDefault;
    return tooltip ? NodeTooltipText(node, column, lineBreakStyle) : NodeHintText(node, column, lineBreakStyle);
}

String TCustomViewStringTree::NodeTooltipText(PViewNode node, TColumnIndex column,
                                              TVTTooltipLineBreakStyle& lineBreakStyle) {
    if (!OnGetHint) return Text(node, column);
    return NodeHintText(node, column, lineBreakStyle);
}
