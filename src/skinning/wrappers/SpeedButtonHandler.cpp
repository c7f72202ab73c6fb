// The speed-button handler: the hook on the control's WindowProc, the skin
// commands it answers, and the rendering of section, caption and glyph into
// the skin data's cache copied onto the parent's DC.

#include "skinning/wrappers/SpeedButtonHandler.h"

#include <algorithm>

#include "platform/rtl/Alignment.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Font.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/PNGGraphic.h"
#include "platform/ui/stdctrls/SpeedButton.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/SkinCommandHandlers.h"
#include "skins/ButtonGlyph.h"
#include "skins/PaintPrimitives.h"
#include "skins/PngDrawing.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"

// Puts a hook in a control's WindowProc that answers skin commands and WM_PAINT itself and hands
// what it does not answer to the former procedure. A paint runs from acWndProc through AC_WMPaint
// to PrepareCache, which lays the section, the caption and then the glyph into the skin data's
// cache, and the finished cache is copied to the DC carried by the message. The layout methods
// measure glyph and caption anew on each call, so nothing has to be invalidated when the button's
// properties change. Hook and handler share a small link object through which each side learns
// that the other is gone.
RTL_PUBLISHED_NONE(TacSpeedButtonHandler);

namespace {

// The caption is measured wrapped within this width.
constexpr int kSpeedCaptionMeasureWidth = 255;
// DT_CALCRECT makes DrawText measure without drawing. The other two flags are the ones DrawCaption
// draws with, so tabs and line breaks count the same in both.
constexpr UINT kSpeedCaptionMeasureFormat = DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK;

// What places glyph and caption; a control that is no speed button has no glyph and centres its caption.
struct TSpeedButtonPlacing {
    TButtonLayout Layout = blGlyphLeft;
    // -1 stands for no fixed margin: ImgRect and CaptionRect then centre the content instead of
    // measuring from an edge.
    int Margin = -1;
    int Spacing = 0;
};

TSpeedButtonPlacing SpeedPlacingOf(TControl* control) {
    if (auto* button = dynamic_cast<TSpeedButton*>(control))
        return TSpeedButtonPlacing{button->Layout(), button->Margin(), button->Spacing()};
    return TSpeedButtonPlacing{};
}

// DrawText flags for the control's reading order: right to left reverses the
// alignment too, the other right-to-left modes only the reading.
UINT SpeedTextBiDiFlags(TControl* control, UINT flags) {
    switch (control->BiDiMode()) {
    case TBiDiMode::bdLeftToRight: return flags;
    case TBiDiMode::bdRightToLeft:
        // Left alignment has no bit of its own, so it shows only as the absence of DT_CENTER and
        // DT_RIGHT. Left therefore gains DT_RIGHT, right loses it, and centred text stays centred.
        if ((flags & (DT_CENTER | DT_RIGHT)) == 0)
            flags |= DT_RIGHT;
        else if (flags & DT_RIGHT)
            flags &= ~DT_RIGHT;
        return flags | DT_RTLREADING;
    default: return flags | DT_RTLREADING;
    }
}

} // namespace

// Rides in the control's WindowProc. When the control goes with its
// WindowProc still hooked, the handler learns that the control is gone.
struct TacSpeedButtonHandler::TLink {
    explicit TLink(TacSpeedButtonHandler* handler) : Handler(handler) {}
    // Runs when the last copy of the hook closure is dropped. Unhook clears Handler beforehand, so
    // a hook replaced on purpose leaves the handler's fields alone.
    ~TLink() {
        if (!Handler) return;
        Handler->Ctrl = nullptr;
        Handler->hooked_ = false;
    }
    TacSpeedButtonHandler* Handler;
};

TacSpeedButtonHandler::TacSpeedButtonHandler(TControl* Btn, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                             const String& SkinSection, bool Repaint)
    : Ctrl(Btn), SkinData(ASkinData) {
    SkinManager = ASkinManager ? ASkinManager : ASkinData ? ASkinData->SkinManager() : nullptr;
    if (SkinData && SkinData->SkinSection().empty()) SkinData->SetSkinSection(SkinSection);
    if (!Ctrl) return;
    // Must be read before SetWindowProc below, or the handler would keep its own hook as the
    // former procedure and call itself without end.
    OldWndProc = Ctrl->WindowProc();
    auto link = std::make_shared<TLink>(this);
    link_ = link;
    // The closure holds the shared pointer and the handler keeps only a weak one. Copies of the
    // closure share one link, whose destructor waits for the last of them; a strong reference in
    // the handler would keep the link alive and the control's end would go unnoticed.
    Ctrl->SetWindowProc([link](TMessage& message) {
        if (TacSpeedButtonHandler* handler = link->Handler) handler->acWndProc(message);
    });
    hooked_ = true;
    // Comes after the hook is in place, so that the paint it causes already reaches acWndProc.
    if (Repaint) RepaintControl();
}

TacSpeedButtonHandler::~TacSpeedButtonHandler() {
    Unhook();
    SkinManager = nullptr;
}

// Runs both when the skin is removed and from the destructor; hooked_ makes the second call do
// nothing. Ctrl stays set, so the control can still be repainted afterwards.
void TacSpeedButtonHandler::Unhook() {
    if (!hooked_) return;
    hooked_ = false;
    // The hook being replaced must not report the control gone.
    if (const std::shared_ptr<TLink> link = link_.lock()) link->Handler = nullptr;
    if (Ctrl) Ctrl->SetWindowProc(OldWndProc);
}

void TacSpeedButtonHandler::RepaintControl() {
    if (Ctrl && Ctrl->Visible()) Ctrl->Repaint();
}

LRESULT TacSpeedButtonHandler::CallPrevWndProc(TControl*, UINT Msg, WPARAM WParam, LPARAM& LParam) {
    if (!OldWndProc) return 0;
    // Result starts at 0, which is what the caller gets when the former procedure leaves it
    // untouched.
    TMessage message{Msg, WParam, LParam, 0};
    OldWndProc(message);
    LParam = message.LParam;
    return message.Result;
}

// Returns true when the command is fully answered; on false acWndProc passes the message to the
// former procedure. Relies on acWndProc having checked that SkinData is not null.
bool TacSpeedButtonHandler::SkinCommand(TMessage& Message) {
    // A command from a manager carries that manager in LParam. It is compared with the skin data's
    // manager, not with the SkinManager field, which can differ when the constructor was given
    // another one.
    const bool fromManager = Message.LParam == LPARAM(SkinData->SkinManager());
    switch (SkinCommandOf(Message.WParam)) {
    case SkinCmdSkinLoaded:
        if (!fromManager) return false;
        HandleCommonMessage(Message, SkinData);
        return true;
    case SkinCmdSkinRemoved:
        // A control in destruction is not unhooked or repainted here; the command just goes on to
        // its former procedure.
        if (!fromManager || Ctrl->ComponentState().Contains(csDestroying)) return false;
        HandleCommonMessage(Message, SkinData);
        // Given back first, so that the control paints its own look.
        Unhook();
        Destroyed = true;
        RepaintControl();
        return true;
    case SkinCmdRefresh:
        if (!fromManager) return false;
        HandleCommonMessage(Message, SkinData);
        RepaintControl();
        return true;
    case SkinCmdRepaint:
        // Answers only while an update is being held back; the flag is cleared before the repaint
        // so that the control no longer counts as updating when it paints.
        if (!SkinData->UpdatingFlag()) return false;
        SkinData->SetUpdating(false);
        RepaintControl();
        return true;
    case SkinCmdIsSkinned:
        Message.Result = 1;
        return true;
    case SkinCmdForceRepaint:
        SkinData->SetUpdating(false);
        SkinData->BGChanged = true;
        RepaintControl();
        // False although work was done, so that the former procedure sees the forced repaint too.
        return false;
    case SkinCmdGetApplication:
        Message.Result = LRESULT(&Application());
        return true;
    default: return false;
    }
}

void TacSpeedButtonHandler::acWndProc(TMessage& Message) {
    if (!Ctrl) return;
    const auto passOn = [&] {
        // CallPrevWndProc takes LParam by reference and writes back what the procedure left there,
        // so a local carries it out and back into the message.
        LPARAM lParam = Message.LParam;
        Message.Result = CallPrevWndProc(Ctrl, Message.Msg, Message.WParam, lParam);
        Message.LParam = lParam;
    };
    if (!SkinData) {
        passOn();
        return;
    }
    // A SkinMessage of 0 must not match, since WM_NULL is 0 as well and would be taken for a skin
    // command.
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        if (!SkinCommand(Message)) passOn();
        return;
    }
    switch (Message.Msg) {
    case WM_PAINT:
        // Without a skin to paint from, the control shows its own look.
        if (!SkinData->Skinned()) {
            passOn();
            return;
        }
        AC_WMPaint(Message);
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // Set before the message is passed on, so that a repaint caused by the former procedure
        // already sees the new mouse state.
        SkinData->FMouseAbove = Message.Msg == CM_MOUSEENTER;
        SkinData->BGChanged = true;
        passOn();
        // If the handler was unhooked while the message was being passed on, the control looks
        // after its own painting.
        if (!Destroyed) RepaintControl();
        return;
    default: passOn(); return;
    }
}

int TacSpeedButtonHandler::CurrentState() {
    if (auto* button = dynamic_cast<TSpeedButton*>(Ctrl)) {
        const TButtonState state = button->State();
        // Held down wins over the mouse being above. A control that is no TSpeedButton never gets
        // here and knows only states 0 and 1.
        if (state == bsDown || state == bsExclusive) return 2;
    }
    return IsActiveState(*SkinData) ? 1 : 0;
}

TCanvas* TacSpeedButtonHandler::CacheCanvas() {
    // Prepares the bitmap before each use, so the drawing and measuring methods can be called
    // without PrepareCache having run first.
    PrepareCacheBmp(*SkinData);
    return SkinData->FCacheBmp->Canvas();
}

void TacSpeedButtonHandler::AC_WMPaint(TMessage& Message) {
    Message.Result = 0;
    const HDC dc = HDC(Message.WParam);
    if (!dc) return;
    // The DC belongs to the parent's paint, so its state is saved here and put back after the
    // copy.
    const int saved = SaveDC(dc);
    PrepareCache();
    RefreshCacheCorners(*SkinData, 0, kAllCorners);
    TBitmap* cache = SkinData->FCacheBmp;
    BitBlt(dc, 0, 0, Ctrl->Width(), Ctrl->Height(), cache->Canvas()->Handle(), 0, 0, SRCCOPY);
    RestoreDC(dc, saved);
}

void TacSpeedButtonHandler::PrepareCache() {
    TCanvas* canvas = CacheCanvas();
    TBitmap* cache = SkinData->FCacheBmp;
    const int width = Ctrl->Width(), height = Ctrl->Height();
    // The skin data may belong to another owner than the control.
    if (cache->Width() != width || cache->Height() != height) cache->SetSize(width, height);
    canvas->Font()->Assign(Ctrl->Font());

    // What the parent shows under the control; the record's offset is the
    // control's place in the parent's image already.
    TacBackgroundInfo info;
    info.X = Ctrl->Left();
    info.Y = Ctrl->Top();
    info.R = TRect{0, 0, width, height};
    QueryControlBGInfo(info, Ctrl->Parent(), false);
    // A parent whose image is not drawn yet: nothing to paint over.
    if (info.BgType == kBgTypeImage && (!info.Bmp || info.Bmp->Width() == 0)) return;
    const TCacheInfo parentBG = BGInfoToCacheInfo(info);

    const int state = CurrentState();
    PaintCommonDataItem(*SkinData, parentBG, state == 2, state == 2, true, cache, TPoint{}, TRect{0, 0, width, height},
                        state);
    RefreshCacheCorners(*SkinData, state, kAllCorners);
    DrawCaption();
    DrawGlyph();
    // Comes last because the fade has to take in the caption and the glyph as well as the section.
    if (!Ctrl->Enabled()) GrayAndFadeBitmap(cache, kGrayAndFadeFade, Ctrl, TPoint{}, parentBG);
    SkinData->BGChanged = false;
}

TSize TacSpeedButtonHandler::GlyphSize() {
    auto* button = dynamic_cast<TSpeedButton*>(Ctrl);
    if (!button || !button->Glyph() || button->Glyph()->Empty()) return TSize{0, 0};
    // The images lie side by side in one bitmap: a glyph 64 pixels wide with NumGlyphs 4 gives a
    // width of 16. The lower bound of 1 prevents a division by zero.
    return TSize{button->Glyph()->Width() / std::max(1, button->NumGlyphs()), button->Glyph()->Height()};
}

TSize TacSpeedButtonHandler::TextRectSize() {
    const String caption = Ctrl->Caption();
    if (caption.empty()) return TSize{0, 0};
    TCanvas* canvas = CacheCanvas();
    canvas->Font()->Assign(Ctrl->Font());
    const HDC dc = canvas->Handle();
    const int saved = SaveDC(dc);
    SelectObject(dc, ToGdiObject(canvas->Font()->Handle()));
    RECT r{0, 0, kSpeedCaptionMeasureWidth, 0};
    DrawTextW(dc, caption.c_str(), int(caption.size()), &r, kSpeedCaptionMeasureFormat);
    RestoreDC(dc, saved);
    return TSize{std::max(0, int(r.right - r.left)), std::max(0, int(r.bottom - r.top))};
}

// Example: a 100 x 30 button, glyph 16 x 16, text 40 x 13, spacing 4, margin -1, glyph left. x0 is
// (100 - 60) / 2 = 20 and y is (30 - 16) / 2 = 7, so the glyph covers 20 to 36 across. CaptionRect
// continues at 36 + 4 = 40 and ends at 80, which leaves 20 pixels on both sides.
TRect TacSpeedButtonHandler::ImgRect() {
    const TSize glyph = GlyphSize(), text = TextRectSize();
    const TSpeedButtonPlacing placing = SpeedPlacingOf(Ctrl);
    const int W = Ctrl->Width(), H = Ctrl->Height(), w = glyph.cx, h = glyph.cy, margin = placing.Margin;
    const bool captioned = !Ctrl->Caption().empty();
    // Spacing counts only between two things: without a glyph or without a caption it would push
    // the centred content off the middle.
    const int sx = w > 0 && captioned ? placing.Spacing : 0, sy = h > 0 && captioned ? placing.Spacing : 0;
    const int x0 = (W - (w + sx + text.cx)) / 2, y0 = (H - (h + sy + text.cy)) / 2;
    int x = 0, y = 0;
    switch (placing.Layout) {
    case blGlyphLeft:
        x = margin == -1 ? x0 : margin;
        y = (H - h) / 2;
        break;
    case blGlyphRight:
        // Mirrors the left case: with the numbers above x is 100 - 20 - 16 = 64, and the caption
        // then starts at 64 - 4 - 40 = 20.
        x = margin == -1 ? W - x0 - w : W - w - margin;
        y = (H - h) / 2;
        break;
    case blGlyphTop:
        x = (W - w) / 2;
        y = margin == -1 ? y0 : margin;
        break;
    case blGlyphBottom:
        x = (W - w) / 2;
        y = margin == -1 ? H - y0 - h : H - h - margin;
        break;
    }
    if (CurrentState() == 2) ++x, ++y;
    return TRect{x, y, x + w, y + h};
}

TRect TacSpeedButtonHandler::CaptionRect() {
    const TSize text = TextRectSize();
    const TSpeedButtonPlacing placing = SpeedPlacingOf(Ctrl);
    const int W = Ctrl->Width(), H = Ctrl->Height(), tx = text.cx, ty = text.cy, margin = placing.Margin;
    // Shifts the centred position of a button held down. Where the glyph decides the coordinate,
    // the shift comes in through ImgRect instead and must not be added twice.
    const int d = CurrentState() == 2 ? 1 : 0;
    const int middleX = d + (W - tx) / 2, middleY = d + (H - ty) / 2;
    int x = middleX, y = middleY;
    // A width of 0 means no glyph, so the margin applies to the caption itself. With glyph right,
    // margin 5, width 100 and text 40 the caption starts at 55.
    if (GlyphSize().cx == 0) {
        if (margin != -1) {
            switch (placing.Layout) {
            case blGlyphLeft: x = margin; break;
            case blGlyphRight: x = W - margin - tx; break;
            case blGlyphTop: y = margin; break;
            case blGlyphBottom: y = H - margin - ty; break;
            }
        }
    } else {
        const TRect glyph = ImgRect();
        const int spacing = placing.Spacing;
        switch (placing.Layout) {
        case blGlyphLeft: x = glyph.Right + spacing; break;
        case blGlyphRight: x = glyph.Left - spacing - tx; break;
        case blGlyphTop: y = glyph.Bottom + spacing; break;
        case blGlyphBottom: y = glyph.Top - spacing - ty; break;
        }
    }
    return TRect{x, y, x + tx, y + ty};
}

void TacSpeedButtonHandler::DrawCaption() {
    if (Ctrl->Caption().empty()) return;
    CacheCanvas()->Font()->Assign(Ctrl->Font());
    TRect r = CaptionRect();
    DoDrawText(r, AlignmentTextFlags(Ctrl, taLeftJustify) | DT_EXPANDTABS | DT_WORDBREAK);
}

void TacSpeedButtonHandler::DoDrawText(TRect& Rect, UINT Flags) {
    // DT_SINGLELINE would defeat the word wrapping that the caption was measured with, so it is
    // taken out whatever the caller passed.
    const UINT flags = SpeedTextBiDiFlags(Ctrl, Flags) & ~UINT(DT_SINGLELINE);
    TCanvas* canvas = CacheCanvas();
    SetBkMode(canvas->Handle(), TRANSPARENT);
    // States 1 and 2 are not told apart for the text: both pass true here.
    DrawControlText(canvas, Ctrl->Caption(), true, CurrentState() != 0, *SkinData, flags, Rect);
}

void TacSpeedButtonHandler::DrawGlyph() {
    auto* button = dynamic_cast<TSpeedButton*>(Ctrl);
    if (!button) return;
    TBitmap* glyph = button->Glyph();
    if (!glyph || glyph->Empty()) return;
    // Every bitmap here is a device-independent section already.
    const TRect r = ImgRect();
    TBitmap* cache = SkinData->FCacheBmp;
    // Several images, or one without 32-bit pixels, need an image chosen or a transparent colour
    // handled, and go through DrawButtonGlyph with the current state.
    if (button->NumGlyphs() > 1 || glyph->PixelFormat() != pf32bit) {
        DrawButtonGlyph(glyph, cache, r, button->Down() ? 1 : 0, 0, CurrentState(), kButtonGlyphHalfBlend,
                        button->Enabled(), button->NumGlyphs());
        return;
    }
    // One 32-bit image: laid over the button by its own alpha.
    TPNGGraphic image;
    image.Assign(glyph);
    DrawPng32(image, CacheCanvas(), r);
}
