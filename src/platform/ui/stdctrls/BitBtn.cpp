/*
 * Draws a push button with a glyph beside its caption and lets a kind fill in caption, glyph,
 * modal result and default or cancel role in one step. CreateParams makes the window owner-drawn,
 * so painting arrives as CN_DRAWITEM and goes through Draw, which measures the caption, asks
 * CalcButtonLayout for the places and then paints face, glyph, text and focus in that order. The
 * setters store a value and invalidate; positions are worked out afresh at each paint and not
 * kept.
 */
#include "platform/ui/stdctrls/BitBtn.h"

#include "platform/ui/stdctrls/BitBtnGlyphs.h"
#include "platform/win/controls/ButtonPaint.h"
#include "platform/win/controls/ControlTexts.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"

RTL_PUBLISHED(TBitBtn, c) {
    c.Property("Kind", &TBitBtn::Kind, &TBitBtn::SetKind).Default(bkCustom);
    // A glyph that came from a kind is not stored, since SetKind builds it again from the kind
    // alone.
    c.Property("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph).Stored(&TBitBtn::IsCustom);
    c.Property("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs).Default(1);
    c.Property("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout).Default(blGlyphLeft);
    c.Property("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin).Default(-1);
    c.Property("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing).Default(4);
}

UI_MESSAGE_MAP(TBitBtn, t) {
    t.On<&TBitBtn::CNDrawItem>(CN_DRAWITEM);
    t.On<&TBitBtn::CMFontChanged>(CM_FONTCHANGED);
}

namespace {

// What a kind gives its button.
struct TKindValues {
    // Null for bkCustom, so SetKind has to return before it reads the caption for that kind.
    const TResStringRec* caption;
    TModalResult modalResult;
    bool isDefault;
    bool isCancel;
};

TKindValues ValuesOf(TBitBtnKind kind) {
    switch (kind) {
    case bkOK: return {&SMsgDlgOK, mrOk, true, false};
    case bkCancel: return {&SMsgDlgCancel, mrCancel, false, true};
    case bkHelp: return {&SBitBtnHelp, mrNone, false, false};
    case bkYes: return {&SMsgDlgYes, mrYes, true, false};
    case bkNo: return {&SMsgDlgNo, mrNo, false, true};
    // With mrNone here, Click takes its form-closing path unless a ModalResult is set afterwards.
    case bkClose: return {&SBitBtnClose, mrNone, false, false};
    case bkAbort: return {&SMsgDlgAbort, mrAbort, false, true};
    case bkRetry: return {&SMsgDlgRetry, mrRetry, false, false};
    case bkIgnore: return {&SMsgDlgIgnore, mrIgnore, false, false};
    case bkAll: return {&SBitBtnAll, mrAll, true, false};
    case bkCustom: break;
    }
    return {nullptr, mrNone, false, false};
}

// Places Size along one axis: the start of the glyph and of the text.
struct TAxis {
    int glyphStart, textStart;
};

// Works on one axis for both layouts. With extent 100, glyph 16, text 40, margin -1 and spacing 4,
// the margin is (100 - 16 - 4 - 40 + 1) / 2 = 20: glyph first gives glyph 20 and text 40, glyph
// last gives glyph 64 and text 20.
TAxis PlaceAlong(int extent, int glyph, int text, int margin, int spacing, bool glyphFirst) {
    // A lone glyph or text has no gap. This also replaces a spacing of -1, so that with margin -1
    // the single item is centred and not put at a third of the free space.
    if (glyph == 0 || text == 0) spacing = 0;
    if (margin == -1) {
        if (spacing == -1) {
            // The free space is split in three: 100 - 16 - 40 = 44 gives 14 before, 14 between and
            // the remaining 16 after.
            margin = (extent - glyph - text) / 3;
            spacing = margin;
        } else {
            margin = (extent - glyph - spacing - text + 1) / 2;
        }
    } else if (spacing == -1) {
        // The margin is fixed, so what is left is halved between the gap and the far side: with
        // margin 10, 100 - 10 - 16 - 40 = 34 gives a spacing of 17.
        spacing = (extent - margin - glyph - text) / 2;
    }
    if (glyphFirst) return {margin, margin + glyph + spacing};
    const int glyphStart = extent - margin - glyph;
    return {glyphStart, glyphStart - spacing - text};
}

} // namespace

TGlyphLayout CalcButtonLayout(const TRect& client, TSize glyph, TSize text, TButtonLayout layout, int margin,
                              int spacing) {
    const int width = client.Width(), height = client.Height();
    TPoint glyphPos, textPos;
    if (layout == blGlyphLeft || layout == blGlyphRight) {
        const TAxis x = PlaceAlong(width, glyph.cx, text.cx, margin, spacing, layout == blGlyphLeft);
        // Across the layout axis each item is centred by itself, an odd pixel going before it: a
        // glyph of 16 in a height of 21 starts at 3.
        glyphPos = {x.glyphStart, (height - glyph.cy + 1) / 2};
        textPos = {x.textStart, (height - text.cy + 1) / 2};
    } else {
        const TAxis y = PlaceAlong(height, glyph.cy, text.cy, margin, spacing, layout == blGlyphTop);
        glyphPos = {(width - glyph.cx + 1) / 2, y.glyphStart};
        textPos = {(width - text.cx + 1) / 2, y.textStart};
    }
    const TPoint origin{client.Left, client.Top};
    return {{origin.X + glyphPos.X, origin.Y + glyphPos.Y},
            {origin.X + textPos.X, origin.Y + textPos.Y, origin.X + textPos.X + text.cx,
             origin.Y + textPos.Y + text.cy}};
}

// NumGlyphs must not be 0, as it divides the bitmap's width. The state's enum value is the image
// index, so the order of TButtonState has to match the order of the images in the bitmap.
void DrawButtonGlyphImage(HDC dc, TBitmap& glyph, int numGlyphs, TPoint pos, TButtonState state) {
    const int width = glyph.Width() / numGlyphs, height = glyph.Height();
    const int wanted = int(state);
    const bool made = state == bsDisabled && numGlyphs < 2;
    // With two images, bsDown (2) is out of range and falls back to image 0.
    const int index = wanted < numGlyphs ? wanted : 0;
    HDC source = glyph.Canvas()->Handle();
    HBITMAP mask = glyph.MaskHandle();
    if (!made) {
        // MaskBlt uses the second operation, SRCCOPY, where the mask bit is 0, so the glyph's
        // opaque pixels are the 0 bits of the mask.
        MaskBlt(dc, pos.X, pos.Y, width, height, source, index * width, 0, mask, index * width, 0,
                MAKEROP4(0x00AA0029, SRCCOPY));
        return;
    }
    // The disabled look made from the up image: its shape embossed in the shadow colour.
    HDC maskDc = CreateCompatibleDC(dc);
    HGDIOBJ oldMask = SelectObject(maskDc, ToGdiObject(mask));
    HDC shapeDc = CreateCompatibleDC(dc);
    HBITMAP shape = CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ oldShape = SelectObject(shapeDc, ToGdiObject(shape));
    // Inverts the mask, so that 1 bits now mark the glyph's opaque pixels.
    BitBlt(shapeDc, 0, 0, width, height, maskDc, 0, 0, NOTSRCCOPY);
    // A monochrome source takes the target's text colour for 0 bits and its background colour for
    // 1 bits. Black and white turn them into all zeros and all ones, which the raster operation
    // needs to select cleanly between brush and target.
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    constexpr DWORD kBrushWhereSourceIsSet = 0xE20746;
    HGDIOBJ oldBrush = SelectObject(dc, ToGdiObject(GetSysColorBrush(COLOR_BTNHIGHLIGHT)));
    // The highlight goes down first, one pixel right and below; the shadow drawn next covers it
    // where the two overlap, leaving a light edge.
    BitBlt(dc, pos.X + 1, pos.Y + 1, width, height, shapeDc, 0, 0, kBrushWhereSourceIsSet);
    SelectObject(dc, ToGdiObject(GetSysColorBrush(COLOR_BTNSHADOW)));
    BitBlt(dc, pos.X, pos.Y, width, height, shapeDc, 0, 0, kBrushWhereSourceIsSet);
    SelectObject(dc, oldBrush);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    // A bitmap has to be out of its device context before it is deleted. The mask belongs to the
    // glyph and the brushes to the system, so they are only deselected.
    SelectObject(shapeDc, oldShape);
    DeleteObject(ToGdiObject(shape));
    DeleteDC(shapeDc);
    SelectObject(maskDc, oldMask);
    DeleteDC(maskDc);
}

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner), glyph_(std::make_unique<TBitmap>()) {
    // SetGlyph does not invalidate by itself and leaves the repaint to this handler.
    glyph_->OnChange = [this](TObject*) { Invalidate(); };
}

TBitBtn::~TBitBtn() = default;

void TBitBtn::Click() {
    TCustomForm* form = GetParentForm(this);
    // Here TControl::Click replaces TButton::Click. A close button with a ModalResult, or one
    // without a parent form, behaves like any other button.
    if (kind_ == bkClose && form && ModalResult() == mrNone) {
        form->Close();
        TControl::Click();
        return;
    }
    TButton::Click();
}

void TBitBtn::SetKind(TBitBtnKind value) {
    if (kind_ == value) return;
    kind_ = value;
    // Going back to bkCustom keeps the caption, glyph and roles of the previous kind.
    if (value == bkCustom) return;
    const TKindValues values = ValuesOf(value);
    applyingKind_ = true;
    SetCaption(LoadResString(*values.caption));
    SetModalResult(values.modalResult);
    SetDefault(values.isDefault);
    SetCancel(values.isCancel);
    MakeKindGlyph(value, *glyph_);
    // The kind's glyph is a single image, so a count left from an earlier glyph would cut it into
    // strips.
    numGlyphs_ = 1;
    applyingKind_ = false;
    Invalidate();
}

void TBitBtn::SetGlyph(TBitmap* value) {
    glyph_->Assign(value);
    // A glyph set from outside turns the button custom, which also makes the Glyph property
    // stored; caption and modal result stay.
    if (!applyingKind_) kind_ = bkCustom;
}

void TBitBtn::SetNumGlyphs(int value) {
    // The lower bound keeps the division by numGlyphs_ in Draw from meeting 0; the upper one is
    // the number of button states.
    if (value < 1 || value > 4 || value == numGlyphs_) return;
    numGlyphs_ = value;
    Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout value) {
    if (layout_ == value) return;
    layout_ = value;
    Invalidate();
}

void TBitBtn::SetMargin(int value) {
    if (margin_ == value || value < -1) return;
    margin_ = value;
    Invalidate();
}

void TBitBtn::SetSpacing(int value) {
    // Unlike the margin, any value is taken: -1 shares out the space, and a lower one makes glyph
    // and text overlap.
    if (spacing_ == value) return;
    spacing_ = value;
    Invalidate();
}

void TBitBtn::CreateParams(TCreateParams& params) {
    TButton::CreateParams(params);
    // BS_OWNERDRAW is a button type and not a flag, so the inherited type bits are cleared before
    // it is set.
    params.Style = (params.Style & ~BS_TYPEMASK) | BS_OWNERDRAW;
}

void TBitBtn::CMFontChanged(TMessage& m) {
    InheritedMessage(m);
    Invalidate();
}

void TBitBtn::CNDrawItem(TMessage& m) {
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam));
    m.Result = TRUE;
}

void TBitBtn::Draw(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    const bool down = item.itemState & ODS_SELECTED;
    const bool disabled = item.itemState & ODS_DISABLED;
    // Font, colours and background mode changed below are all undone by the RestoreDC at the end.
    const int saved = SaveDC(dc);
    const RECT face = DrawPushButtonFace(dc, item.rcItem, down, item.itemState & ODS_DEFAULT);
    const int shift = down ? 1 : 0;
    // Glyph and text move one pixel right and down while pressed; the focus rectangle is taken
    // from face and stays put.
    const TRect content{face.left + shift, face.top + shift, face.right + shift, face.bottom + shift};

    SelectObject(dc, ToGdiObject(Font()->Handle()));
    const String caption = Caption();
    RECT measured{0, 0, content.Width(), content.Height()};
    // DT_CALCRECT draws nothing and sets right and bottom; as left and top are 0, these are the
    // text's size.
    if (!caption.empty()) DrawTextW(dc, caption.c_str(), int(caption.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
    const TSize text = caption.empty() ? TSize{0, 0} : TSize{measured.right, measured.bottom};
    const TSize glyph = glyph_->Empty() ? TSize{0, 0} : TSize{glyph_->Width() / numGlyphs_, glyph_->Height()};
    const TGlyphLayout placed = CalcButtonLayout(content, glyph, text, layout_, margin_, spacing_);

    if (!glyph_->Empty())
        DrawButtonGlyphImage(dc, *glyph_, numGlyphs_, placed.glyph, disabled ? bsDisabled : down ? bsDown : bsUp);
    SetBkMode(dc, TRANSPARENT);
    RECT r{placed.text.Left, placed.text.Top, placed.text.Right, placed.text.Bottom};
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (disabled) {
        // The same embossing as the glyph's: a highlight copy one pixel off, then the shadow
        // colour over it.
        RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextW(dc, caption.c_str(), int(caption.size()), &shadow, format);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    } else {
        SetTextColor(dc, ColorToRGB(Font()->Color()));
    }
    DrawTextW(dc, caption.c_str(), int(caption.size()), &r, format);
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        const RECT focus{face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
        DrawFocusRect(dc, &focus);
    }
    RestoreDC(dc, saved);
}
