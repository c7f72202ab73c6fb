// The label's face: background, hover fill and frame, the text with its
// shadow (turned when Angle is set), the image, and the measuring that
// AutoSize uses.

#include <algorithm>
#include <array>

#include "controls/XcLabel.h"
#include "controls/XcPlatformCalls.h"
#include "controls/XcRotatedText.h"
#include "controls/XcThemes.h"
#include "supportui/XcCanvasAdapter.h"
#include "platform/ui/Brush.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Pen.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"

namespace {

// The longest text a turned label draws.
constexpr size_t kXcRotatedTextLimit = 4096;

// Y grows downwards, so the top positions take a negative Y: spRightTop with size 3 gives {3, -3}.
TPoint ShadowOffset(TShadowPosition position, int size) {
    switch (position) {
    case spLeftTop: return {-size, -size};
    case spLeftBottom: return {-size, size};
    case spRightBottom: return {size, size};
    case spRightTop: return {size, -size};
    }
    return {};
}

TRect OffsetXcRect(TRect r, TPoint by) { return {r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y}; }

UINT EllipsisFlag(TXcTextEllipsis ellipsis) {
    switch (ellipsis) {
    case teNone: return 0;
    case teWordEllipsis: return DT_WORD_ELLIPSIS;
    case tePathEllipsis: return DT_PATH_ELLIPSIS;
    case teEndEllipsis: return DT_END_ELLIPSIS;
    }
    return 0;
}

} // namespace

String TXcCustomLabel::ShownText(UINT flags, size_t limit) {
    String text = GetLabelText();
    if (text.size() > limit) text = String(text.data(), limit);
    // An empty text (or a lone accelerator mark) still measures one line high.
    if ((flags & DT_CALCRECT) && (text.IsEmpty() || (showAccelChar_ && text == u"&"))) text += u' ';
    return text;
}

UINT TXcCustomLabel::PaintFlags() const {
    UINT flags = DT_EXPANDTABS;
    if (wordWrap_) flags |= DT_WORDBREAK;
    switch (alignment_) {
    case taLeftJustify: flags |= DT_LEFT; break;
    case taRightJustify: flags |= DT_RIGHT; break;
    case taCenter: flags |= DT_CENTER; break;
    }
    return flags;
}

// The inside is filled with whatever brush the caller left, so a clear brush gives the outline
// alone. Right and Bottom lie just outside the client area, hence the minus one: 100 by 20 pixels
// with roundedFrame_ 3 puts the top edge from (3, 0) to (96, 0).
void TXcCustomLabel::DrawChamferedFrame(TColor frameColor) {
    TCanvas* canvas = Canvas();
    canvas->Pen()->SetColor(frameColor);
    canvas->Pen()->SetStyle(psSolid);
    const TRect r = ClientRect();
    const int right = r.Right - 1, bottom = r.Bottom - 1, n = roundedFrame_;
    const std::array<TPoint, 8> octagon{TPoint{r.Left + n, r.Top},  {right - n, r.Top},    {right, r.Top + n},
                                        {right, bottom - n},        {right - n, bottom},   {r.Left + n, bottom},
                                        {r.Left, bottom - n},       {r.Left, r.Top + n}};
    canvas->Polygon(octagon);
}

void TXcCustomLabel::PaintBackground(const TRect& client) {
    TCanvas* canvas = Canvas();
    // An enabled hot-track fill replaces the normal background and frame altogether: this branch
    // returns before frameColor_ is looked at.
    if (HotTrackApplies() && hotTrackOptions_->Enabled()) {
        canvas->Brush()->SetColor(hotTrackOptions_->Color());
        canvas->Brush()->SetStyle(bsSolid);
        if (!hotTrackOptions_->FrameVisible()) {
            canvas->FillRect(client);
        } else if (roundedFrame_ != 0) {
            // Polygon fills as well as outlines, so a transparent label needs the clear brush here
            // to keep what is behind it.
            if (Transparent()) canvas->Brush()->SetStyle(bsClear);
            DrawChamferedFrame(hotTrackOptions_->FrameColor());
        } else {
            canvas->Pen()->SetColor(hotTrackOptions_->FrameColor());
            canvas->Pen()->SetStyle(psSolid);
            canvas->Rectangle(client);
        }
        return;
    }
    canvas->SetFont(Font());
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    // With a chamfered frame the polygon does the filling. The full background fill is left out
    // because it would also colour the corners that the octagon cuts off.
    const bool chamfered = frameColor_ != clNone && roundedFrame_ != 0;
    if (!Transparent() && !chamfered) FillControlBackground(this, canvas, client, true);
    if (Transparent()) canvas->Brush()->SetStyle(bsClear);
    if (frameColor_ == clNone) return;
    if (chamfered) {
        DrawChamferedFrame(frameColor_);
    } else {
        // FrameRect draws its border with the brush and not the pen, so the brush takes the frame
        // colour.
        canvas->Brush()->SetColor(frameColor_);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FrameRect(client);
    }
}

void TXcCustomLabel::Paint() {
    if (!Enabled()) pressed_ = false;
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    PaintBackground(client);
    // Text drawn with a solid brush would paint its own background over what PaintBackground has
    // just drawn.
    canvas->Brush()->SetStyle(bsClear);

    TRect r{client.Left + margins_.Left + 1, client.Top + margins_.Top, client.Right - margins_.Right - 1,
            client.Bottom - margins_.Bottom};
    const UINT flags = PaintFlags();
    // DT_CALCRECT changes the rectangle it gets, so a copy is measured and the original is then
    // shifted down. With no top margin, a Height of 40 and text 16 high leave 24 free: tlBottom
    // moves the text by 24, tlCenter by 12.
    if (layout_ != tlTop) {
        TRect measured = r;
        DrawLabel(measured, flags | DT_CALCRECT);
        const int free = Height() - measured.Bottom;
        r = OffsetXcRect(r, {0, layout_ == tlBottom ? free : free / 2});
    }
    DrawLabel(r, flags);
    if (showFocus_ && focusControl_ && focusControl_->Focused()) {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->DrawFocusRect({r.Left - 1, r.Top, r.Right + 1, r.Bottom});
    }
}

// Serves both passes: with DT_CALCRECT it leaves the size in rect, without it it draws. Both work
// out font, shadow and image offset here, so the measured size fits what is drawn later.
void TXcCustomLabel::DrawLabelText(TRect& rect, UINT flags) {
    const bool measuring = flags & DT_CALCRECT;
    String text = ShownText(flags, SIZE_MAX);
    if (!showAccelChar_) flags |= DT_NOPREFIX;
    flags |= EllipsisFlag(textEllipsis_);

    TCanvas* canvas = Canvas();
    if (hovered_ && hotTrack_) {
        canvas->SetFont(hotTrackFont_.get());
    } else {
        canvas->SetFont(Font());
        canvas->Font()->SetColor(DefaultTextColor());
    }
    TColor textColor = canvas->Font()->Color();
    TColor shadowColor = shadowColor_;
    int shadowSize = shadowSize_;
    TShadowPosition shadowPos = shadowPos_;
    // A disabled label is embossed even if no shadow is set, with a highlight copy one pixel to
    // the lower right. A configured shadow keeps its size and position but not its colour. This
    // holds while measuring too.
    if (!Enabled()) {
        textColor = clGrayText;
        shadowColor = clBtnHighlight;
        if (shadowSize == 0) {
            shadowSize = 1;
            shadowPos = spRightBottom;
        }
    }
    if (ShowsImage()) rect.Left += ImageWidth() + spacing_;

    if (angle_ != 0) {
        DrawRotatedText(rect, flags, shadowPos, shadowColor, shadowSize);
    } else {
        canvas->Brush()->SetStyle(bsClear);
        TRect shadow = OffsetXcRect(rect, ShadowOffset(shadowPos, shadowSize));
        if (shadowSize > 0) {
            // The shadow call gets its own copy, so nothing it does to the string can reach the
            // main text, which is drawn second to lie on top.
            String copy = text;
            canvas->Font()->SetColor(shadowColor);
            canvas->TextRect(shadow, copy, flags);
        }
        canvas->Font()->SetColor(textColor);
        canvas->TextRect(rect, text, flags);
        // The size must cover both: text of 50 by 16 at the origin with a shadow of 2 to the lower
        // right gives 52 by 18.
        if (measuring && shadowSize > 0)
            rect = {std::min(rect.Left, shadow.Left), std::min(rect.Top, shadow.Top),
                    std::max(rect.Right, shadow.Right), std::max(rect.Bottom, shadow.Bottom)};
    }
    if (ShowsImage() && !measuring) DrawImage();
}

// An item that can paint itself comes first, then one that paints as part of a list; without
// either, the label falls back to plain text. Past the early return exactly one of the two
// painters is set, and ownPainter tells which.
void TXcCustomLabel::DrawProviderItem(TRect& rect, UINT flags) {
    const TIntfPtr<IXcDataItem> item = ProviderItem();
    TIntfPtr<IXcDataItemPainter> painter;
    TIntfPtr<IXcDataItemsPainter> listPainter;
    const bool ownPainter = item && Supports(item, painter);
    if (!ownPainter && !(item && Supports(item, listPainter))) return DrawLabelText(rect, flags);

    TCanvas* canvas = Canvas();
    canvas->SetFont(hovered_ && hotTrack_ ? hotTrackFont_.get() : Font());
    canvas->Brush()->SetColor(Color());
    TXcCanvasAdapter adapter(*canvas);
    const TXcDrawState state = Enabled() ? 0 : TXcDrawState(ODS_DISABLED);
    if (flags & DT_CALCRECT) {
        const TSize size = ownPainter ? painter->Measure(adapter) : listPainter->MeasureItem(adapter, item.get());
        rect.Right = rect.Left + size.cx;
        rect.Bottom = rect.Top + size.cy;
    } else if (ownPainter) {
        painter->Draw(adapter, rect, state);
    } else {
        listPainter->DrawItem(adapter, rect, state, item.get());
    }
}

// The image follows the vertical layout but is kept from rising above the top margin: 32 pixels of
// image in a Height of 20 centre at -6, which max replaces with margins_.Top.
void TXcCustomLabel::DrawImage() {
    int y = margins_.Top;
    if (layout_ == tlCenter) y = (Height() - ImageHeight()) / 2;
    if (layout_ == tlBottom) y = Height() - ImageHeight() - margins_.Bottom;
    images_->Draw(Canvas(), margins_.Left, std::max(y, margins_.Top), imageIndex_, Enabled());
}

// Draws with a copy of the font whose baseline is turned. The measured size already includes
// margins and image, so a caller must not add them again.
void TXcCustomLabel::DrawRotatedText(TRect& rect, UINT flags, TShadowPosition shadowPos, TColor shadowColor,
                                     int shadowSize) {
    const String text = ShownText(flags, kXcRotatedTextLimit);
    TCanvas* canvas = Canvas();
    canvas->SetFont(hovered_ ? hotTrackFont_.get() : Font());
    const TSize extent = canvas->TextExtent(text);
    LOGFONTW lf{};
    CheckOSResult(GetObjectW(ToGdiObject(canvas->Font()->Handle()), sizeof lf, &lf) != 0);
    // GDI counts escapement in tenths of a degree, so an angle of 45 becomes 450. The precision
    // below asks for TrueType because raster fonts cannot be turned freely.
    lf.lfEscapement = angle_ * 10;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    canvas->Font()->SetHandle(CreateFontIndirectW(&lf));
    canvas->Brush()->SetStyle(bsClear);

    const TXcRotatedBox box = RotatedBox(angle_, extent.cx, extent.cy);
    if (flags & DT_CALCRECT) {
        rect.Right = rect.Left + box.Width() + ImageWidth() + margins_.Left + margins_.Right;
        rect.Bottom = rect.Top + box.Height() + margins_.Top + margins_.Bottom;
        return;
    }
    TPoint origin = RotatedTextOrigin(box, angle_, AutoSize(), alignment_, ClientWidth(), ClientHeight());
    if (ShowsImage() && alignment_ != taRightJustify)
        origin.X += alignment_ == taLeftJustify ? ImageWidth() : ImageWidth() / 2;
    origin.X += margins_.Left;
    origin.Y += margins_.Top;
    if (shadowSize > 0) {
        const TPoint offset = ShadowOffset(shadowPos, shadowSize);
        canvas->Font()->SetColor(shadowColor);
        canvas->TextOut(origin.X + offset.X, origin.Y + offset.Y, text);
    }
    canvas->Font()->SetColor(Font()->Color());
    if (!Enabled()) {
        canvas->Font()->SetColor(clBtnHighlight);
        canvas->TextOut(origin.X + 1, origin.Y + 1, text);
        canvas->Font()->SetColor(clBtnShadow);
    }
    canvas->TextOut(origin.X, origin.Y, text);
}

// Does nothing while the label is being read or loaded, without AutoSize, or once adjustAllowed_
// is cleared, as the end of this method does; the flag must be set again before the next
// measuring.
void TXcCustomLabel::AdjustLabelBounds() {
    if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading) || !AutoSize() ||
        !adjustAllowed_)
        return;
    const TRect client = ClientRect();
    TRect r{client.Left + 1, client.Top, client.Right - 1, client.Bottom};
    const HDC screen = GetDC(nullptr);
    auto* canvas = static_cast<TControlCanvas*>(Canvas());
    canvas->PaintOn(screen, [&] {
        if (angle_ != 0) {
            DrawRotatedText(r, DT_CALCRECT, shadowPos_, shadowColor_, shadowSize_);
            return;
        }
        TRect inner{r.Left + margins_.Left, r.Top + margins_.Top, r.Right - margins_.Right,
                    r.Bottom - margins_.Bottom};
        DrawLabel(inner, DT_CALCRECT | DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0));
        r = {inner.Left - margins_.Left, inner.Top - margins_.Top, inner.Right + margins_.Right,
             inner.Bottom + margins_.Bottom};
    });
    ReleaseDC(nullptr, screen);
    // Gives back the pixel taken from each side above: text 50 wide without margins or image ends
    // at 51, and the label becomes 52 wide.
    r.Left -= 1;
    r.Right += 1;
    if (ShowsImage()) r.Bottom = std::max(r.Bottom, r.Top + ImageHeight());
    int left = Left();
    // Keeps the right edge in place: at Left 100, a width going from 80 to 60 moves Left to 120.
    if (alignment_ == taRightJustify && !ShowsImage()) left += Width() - r.Right;
    SetBounds(left, Top(), r.Right, r.Bottom);
    adjustAllowed_ = false;
}
