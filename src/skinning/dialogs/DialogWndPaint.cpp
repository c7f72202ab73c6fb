// The painting of a skinned standard dialog. Everything the dialog shows of
// itself is composed once per change into the cache of its skin data: frame,
// title band with icon and text, caption buttons and the client background
// that its children's wrappers ask for. WM_NCPAINT, WM_PAINT and
// WM_ERASEBKGND then only copy rectangles out of that image. The window region
// leaves out the key-coloured corners of the frame and title borders.

#include "skinning/dialogs/DialogWnd.h"

#include <algorithm>
#include <memory>

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/text/Text.h"
#include "platform/win/text/TextTypes.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/dialogs/DialogProviders.h"
#include "skinning/forms/FormGeometry.h"
#include "skins/Bitmap32Blend.h"
#include "skins/DcFills.h"
#include "skins/MaskPainter.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinData.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinNames.h"
#include "skins/SkinUtils.h"
#include "skins/StretchBorderedBitmap.h"

// One flag shared by all dialogs. UpdateDialogRgn raises it before it touches the region, and
// Ac_WMNCPaint lowers it as its last step, so the nested WM_NCPAINT skips the rebuild but still
// paints the frame.
bool DialogRgnSetting = false;

namespace {

// Full red and blue without green, so the value is the same colour in RGB and in BGR byte order.
constexpr TColor kDialogKeyColour = 0xFF00FF;
// DT_VCENTER takes effect only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in
// a caption visible instead of underlining the next letter.
constexpr UINT kDialogCaptionFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
constexpr UINT kDialogCaptionRtlFormat = kDialogCaptionFormat | DT_RIGHT | DT_RTLREADING;
// PaintMaskGlyph's modes: as drawn, and dimmed for a disabled button or an inactive dialog.
constexpr int kDialogGlyphPlain = 1, kDialogGlyphDimmed = 2;
// The corners CopyUnderKeyColor restores from the shadow template.
constexpr int kDialogCornerTopLeft = 13, kDialogCornerTopRight = 14, kDialogCornerBottomLeft = 16,
              kDialogCornerBottomRight = 17;
// A top-left corner taken from the frame's own border mask is at most this large.
constexpr int kDialogCornerLimit = 8;

// What one rebuild of the cached image works with.
struct TDialogImage {
    // The dialog and manager are held by reference, so the struct must not outlive the PaintAll or
    // PaintBorderIcons call that fills it.
    TacDialogWnd& dialog;
    TsSkinManager& manager;
    // Borrowed: this is the FCacheBmp of the dialog's skin data, already sized when the struct is
    // built.
    TBitmap* image;
    TRect shadow;
    TRect frame;        // the image minus the shadow; when iconic only the header
    int headerBottom;   // border height + caption height + shadow top
    bool active;
    bool iconic;
    bool exDrawMode;    // the border form's template draws the frame and the caption band
};

// A non-null result means that both the skin data and the manager's own SkinData exist, so callers
// dereference manager->SkinData after this single check.
TsSkinManager* DialogManager(const TacDialogWnd& dialog) {
    TsSkinManager* manager = dialog.SkinData ? dialog.Manager() : nullptr;
    return manager && manager->SkinData ? manager : nullptr;
}

int DialogPaintState(bool active) { return active ? 1 : 0; }

// The tests run from the outside in, so that a form without a window is not asked for its handle.
bool BorderFormShown(const TacDialogWnd& dialog) {
    return dialog.BorderForm && dialog.BorderForm->AForm && dialog.BorderForm->AForm->HandleAllocated() &&
           IsWindowVisible(dialog.BorderForm->AForm->Handle());
}

// Chooses the glyph set in UpdateIconsIndexes and whether PaintBorderIcons puts space between the
// buttons.
bool HasBigButtons(TFormBorderStyle style) { return style == bsSingle || style == bsSizeable; }

// A 32-bit copy of the image's top Height rows.
std::unique_ptr<TBitmap> TopStripOf(TBitmap* image, int height) {
    // The painters draw into the image while reading what lay beneath, so they read from this
    // separate copy. The height is clamped because a small or minimized window can have a band
    // taller than its image.
    auto strip = CreateBmp32(image->Width(), std::clamp(height, 0, image->Height()));
    BitBlt(strip->Canvas()->Handle(), 0, 0, strip->Width(), strip->Height(), image->Canvas()->Handle(), 0, 0,
           SRCCOPY);
    return strip;
}

// The dialog's icon at the small-icon size; the standard application icon
// when it cannot be drawn.
void DrawTitleIcon(HDC dc, int x, int y, HICON icon) {
    const int width = GetSystemMetrics(SM_CXSMICON), height = GetSystemMetrics(SM_CYSMICON);
    if (DrawIconEx(dc, x, y, icon, width, height, 0, nullptr, DI_NORMAL)) return;
    DrawIconEx(dc, x, y, LoadIconW(nullptr, IDI_APPLICATION), width, height, 0, nullptr, DI_NORMAL);
}

// --- The title ---------------------------------------------------------------------------------

void PaintTitleBand(TDialogImage& f, int captionHeight) {
    TacDialogWnd& d = f.dialog;
    // With exDrawMode the template has already drawn the caption band, so only the icon is added
    // here.
    if (!f.exDrawMode && f.manager.IsValidSkinIndex(d.TitleIndex)) {
        // A minimized dialog is nothing but its header, so the band runs to the frame's bottom,
        // one row below headerBottom.
        const TRect band{f.frame.Left, f.frame.Top, f.frame.Right, f.iconic ? f.frame.Bottom : f.headerBottom};
        // The title's transparent parts show the frame painted before it.
        const auto under = TopStripOf(f.image, band.Bottom);
        PaintSkinItem(d.TitleIndex, d.TitleSection, MakeCacheInfo(under.get(), 0, 0), -1, -1, &f.manager, f.image,
                      TPoint{0, 0}, band, DialogPaintState(f.active));
    }
    if (d.TitleIcon) {
        const int x =
            FormFrameWidth(d.CtrlHandle, d.BorderForm, true) + f.manager.SkinData->BILeftMargin + f.shadow.Left;
        // Centres the icon in border plus caption. With a border of 4, a caption of 23, an icon of
        // 16 and no shadow, y is (4 + 23 - 16) / 2 = 5.
        const int y = (d.BorderHeight() + captionHeight - GetSystemMetrics(SM_CYSMICON)) / 2 + f.shadow.Top;
        DrawTitleIcon(f.image->Canvas()->Handle(), x, y, d.TitleIcon);
    }
}

// Where the caption text may go; empty when there is no room.
TRect CaptionTextRoom(TDialogImage& f) {
    // The room lies between the icon and the buttons. In an image 300 wide with a frame of 4, an
    // icon of 16, 50 for the buttons and no margin or shadow, it runs from 4 + 16 + 4 = 24 to 300
    // - 50 - 6 = 244.
    TacDialogWnd& d = f.dialog;
    const TsSkinData& skin = *f.manager.SkinData;
    TRect room{FormFrameWidth(d.CtrlHandle, d.BorderForm, true) + (d.TitleIcon ? GetSystemMetrics(SM_CXSMICON) : 0) +
                   skin.BILeftMargin + f.shadow.Left + 4,
               f.shadow.Top + 2, f.image->Width() - d.TitleBtnsWidth() - f.shadow.Right - 6, f.headerBottom};
    // Both edges move by the same offset, so the height stays. PaintTitleButton adds this offset
    // to its centred buttons too, which keeps text and buttons in line.
    if (f.exDrawMode) {
        room.Top += skin.ExCenterOffs;
        room.Bottom += skin.ExCenterOffs;
    }
    return room;
}

// The caption's plate of the "CAPTION" section under the text's extent.
void PaintCaptionPlate(TDialogImage& f, const String& caption, const TRect& textRect, UINT format) {
    // Measured on a copy, because DT_CALCRECT writes the text's extent into the rectangle it is
    // given.
    TRect extent = textRect;
    DrawTextOnDC(CanvasTextDC(f.image->Canvas()), caption, extent, format | DT_CALCRECT);
    // A caption longer than its room is cut with an ellipsis, so the plate must not grow past the
    // room either.
    const int width = std::min(extent.Width(), textRect.Width());
    // The plate follows the side the text is aligned to. For a room from 24 to 244 and a text 100
    // wide, it covers 20 to 128 for left-aligned text and 140 to 248 for right-aligned text.
    const int left = (format & DT_RIGHT) ? textRect.Right - width : textRect.Left;
    const TRect plate{left - 4, textRect.Top - 2, left + width + 4, textRect.Bottom + 2};
    // Taken only now, when band and icon are in the image, so that the plate's transparent parts
    // show them.
    const auto under = TopStripOf(f.image, f.headerBottom);
    PaintSkinItem(f.dialog.FCaptionSkinIndex, f.manager.gd[size_t(f.dialog.FCaptionSkinIndex)].ClassName,
                  MakeCacheInfo(under.get(), 0, 0), -1, -1, &f.manager, f.image, TPoint{0, 0}, plate,
                  DialogPaintState(f.active));
}

// Works from the back to the front: band, icon, plate, glow, text. PaintAll calls it directly in
// the normal mode; with exDrawMode PaintShadowTemplate calls it once the template is down. A
// caption height of 0 leaves out the icon as well.
void PaintTitleText(TDialogImage& f) {
    TacDialogWnd& d = f.dialog;
    const int captionHeight = d.CaptionHeight(true);
    if (captionHeight == 0) return;
    PaintTitleBand(f, captionHeight);

    TCanvas* canvas = f.image->Canvas();
    if (const HFONT font = CreateCaptionFont()) canvas->Font()->SetHandle(font);
    // Height and charset come after the handle so that they apply to the font just selected, or to
    // the canvas's present font when no caption font could be made.
    canvas->Font()->SetHeight(GetCaptionFontHeight());
    canvas->Font()->SetCharset(DEFAULT_CHARSET);
    canvas->Brush()->SetStyle(bsClear);

    TRect rect = CaptionTextRoom(f);
    const String& caption = d.Caption;
    // Band and icon are already painted here and stay, even when there is no text to draw or no
    // room for it.
    if (rect.Width() <= 0 || rect.Height() <= 0 || caption.IsEmpty()) return;
    const int textHeight = canvas->TextHeight(caption);
    // The rectangle shrinks to the text's height around the middle of the room, so that plate and
    // glow fit the text. A room from 2 to 27 with text 13 high gives a top of 2 + 12 / 2 = 8 and a
    // bottom of 21.
    rect.Top += (rect.Height() - textHeight) / 2;
    rect.Bottom = rect.Top + textHeight;
    const bool rtl = (d.dwExStyle & (WS_EX_RTLREADING | WS_EX_LAYOUTRTL)) != 0;
    const UINT format = rtl ? kDialogCaptionRtlFormat : kDialogCaptionFormat;

    // The title section supplies the text's colours and glow unless the skin has a "CAPTION"
    // section, which then replaces it for both.
    int textIndex = d.TitleIndex;
    if (f.manager.IsValidSkinIndex(d.FCaptionSkinIndex)) {
        PaintCaptionPlate(f, caption, rect, format);
        textIndex = d.FCaptionSkinIndex;
    }
    // The index can still be invalid when the skin has neither section, and it must not be used to
    // index gd then.
    if (f.manager.IsValidSkinIndex(textIndex)) {
        const TsGeneralData& section = f.manager.gd[size_t(textIndex)];
        const int glowSize = f.active ? section.HotGlowSize : section.GlowSize;
        if (glowSize != 0) {
            // Lives for this one call, so no glow mask is carried over to a later rebuild with
            // another text or state.
            std::unique_ptr<TBitmap> mask;
            PaintTextGlow(f.image, caption, rect, mask, f.active ? section.HotGlowColor : section.GlowColor, glowSize,
                          kGlowAll, format);
        }
    }
    if (d.BorderForm)
        DrawSkinnedText(f.image, caption, true, &f.manager, f.active, textIndex, format, rect);
    else
        WriteSectionText(canvas, caption, true, &f.manager, f.active, textIndex, format, rect);
}

// --- The border form's template ------------------------------------------------------------------

void RestoreCornerFromTemplate(TDialogImage& f, TBitmap* shadowTemplate, int maskIndex, int cornerType,
                               const TRect& corner) {
    if (!f.manager.IsValidImgIndex(maskIndex) || corner.Width() <= 0 || corner.Height() <= 0) return;
    const bool right = cornerType == kDialogCornerTopRight || cornerType == kDialogCornerBottomRight;
    const bool bottom = cornerType == kDialogCornerBottomLeft || cornerType == kDialogCornerBottomRight;
    // Right and bottom corners are located by their distance from the far edge, since image and
    // template differ in size. For an image 300 wide, a template 60 wide and a corner starting at
    // 290, the source starts at 60 - (300 - 290) = 50.
    const int srcX = right ? shadowTemplate->Width() - (f.image->Width() - corner.Left) : corner.Left;
    const int srcY = bottom ? shadowTemplate->Height() - (f.image->Height() - corner.Top) : corner.Top;
    // The source point is held at 0 for a template smaller than that distance.
    CopyUnderKeyColor(f.image, shadowTemplate, corner, cornerType, &f.manager, maskIndex,
                      TPoint{std::max(srcX, 0), std::max(srcY, 0)});
}

// The frame's transparent corners show the template beneath them.
void RestoreFrameCorners(TDialogImage& f, TBitmap* shadowTemplate) {
    TacDialogWnd& d = f.dialog;
    const int frameMask = d.SkinData->BorderIndex;
    if (!f.manager.IsValidImgIndex(frameMask)) return;
    // The title covers the frame's top edge, so its border mask, when it has one, decides the
    // shape of both top corners. The bottom corners come from the frame's mask.
    const int titleMask =
        f.manager.IsValidSkinIndex(d.TitleIndex) ? f.manager.gd[size_t(d.TitleIndex)].BorderIndex : -1;
    const bool byTitle = f.manager.IsValidImgIndex(titleMask);
    const int topMask = byTitle ? titleMask : frameMask;
    const TRect& r = f.frame;
    const int topLeft = f.manager.MaskWidthLeft(topMask), topHeight = f.manager.MaskWidthTop(topMask);
    // With a frame mask 12 wide on the left and 30 high at the top, the corner taken is 8 by 8; a
    // title mask of the same widths gives the full 12 by 30.
    const int leftWidth = byTitle ? topLeft : std::min(topLeft, kDialogCornerLimit);
    const int leftHeight = byTitle ? topHeight : std::min(topHeight, kDialogCornerLimit);
    RestoreCornerFromTemplate(f, shadowTemplate, topMask, kDialogCornerTopLeft,
                              TRect{r.Left, r.Top, r.Left + leftWidth, r.Top + leftHeight});
    RestoreCornerFromTemplate(f, shadowTemplate, topMask, kDialogCornerTopRight,
                              TRect{r.Right - f.manager.MaskWidthRight(topMask), r.Top, r.Right, r.Top + topHeight});
    const int bottomHeight = f.manager.MaskWidthBottom(frameMask);
    RestoreCornerFromTemplate(f, shadowTemplate, frameMask, kDialogCornerBottomLeft,
                              TRect{r.Left, r.Bottom - bottomHeight, r.Left + f.manager.MaskWidthLeft(frameMask),
                                    r.Bottom});
    RestoreCornerFromTemplate(f, shadowTemplate, frameMask, kDialogCornerBottomRight,
                              TRect{r.Right - f.manager.MaskWidthRight(frameMask), r.Bottom - bottomHeight, r.Right,
                                    r.Bottom});
}

// Lays the border form's template into the image in one of two ways. With exDrawMode it supplies
// frame and caption band, and the title goes on top. Otherwise the frame and title are already
// painted, the template is applied with the shadow's widths, and the frame's corners are then
// restored from it.
void PaintShadowTemplate(TDialogImage& f, TBitmap* shadowTemplate) {
    TacDialogWnd& d = f.dialog;
    const int exBorder = f.manager.ConstData.ExBorder;
    const TsMaskData* mask = f.manager.IsValidImgIndex(exBorder) ? &f.manager.ma[size_t(exBorder)] : nullptr;
    const TRect whole{0, 0, f.image->Width(), f.image->Height()};
    const TRect source{0, 0, shadowTemplate->Width(), shadowTemplate->Height()};
    // Used for all four sides when the skin has no such mask. It leaves a thin middle to stretch:
    // a template 21 wide gives margins of 10 and one middle pixel.
    const int half = (shadowTemplate->Width() - 1) / 2;
    const TRect margins = mask ? TRect{mask->WL, mask->WT, mask->WR, mask->WB} : TRect{half, half, half, half};
    if (f.exDrawMode) {
        // The lowest DrawMode bit chooses stretching; without it, or without a mask, the template
        // is tiled.
        const int mode = mask && (mask->DrawMode & 1) ? kBorderedStretch : kBorderedTile;
        const int border = BorderFormBorderWidth(d.BorderForm);
        // The top margin is headerBottom, not the border width, so the caption band counts as part
        // of the template's upper border.
        StretchBorderedBitmap(f.image, shadowTemplate, whole, true, mode, TRect{mode, mode, mode, mode},
                              TRect{border + f.shadow.Left, f.headerBottom, border + f.shadow.Right,
                                    border + f.shadow.Bottom},
                              margins, source);
        // Must follow the template, which would otherwise cover the title. PaintAll leaves out its
        // own call in this mode.
        PaintTitleText(f);
        return;
    }
    const int stretch = kBorderedStretch;
    StretchBorderedBitmap(f.image, shadowTemplate, whole, false, stretch, TRect{stretch, stretch, stretch, stretch},
                          f.shadow, margins, source);
    RestoreFrameCorners(f, shadowTemplate);
}

// --- The caption buttons -----------------------------------------------------------------------

struct TButtonRow {
    // Buttons are placed from right to left; each one painted moves this edge for the next.
    int right;    // the next button's right edge
    int spacing;  // subtracted between buttons
};

// Places one button, stores its rectangle and draws its glyph. The size comes from the button's
// own ImageIndex, even when maskIndex is the restore glyph, so the button keeps its size when the
// dialog is maximized or minimized.
void PaintTitleButton(TDialogImage& f, TButtonRow& row, TsCaptionButton& button, int maskIndex, bool enabled,
                      bool help) {
    TacDialogWnd& d = f.dialog;
    const TsSkinData& skin = *f.manager.SkinData;
    const bool zoomedInBorderForm = d.BorderForm && IsZoomed(d.CtrlHandle);
    const int height = d.ButtonHeight(button.ImageIndex);
    int top;
    // Top alignment needs the big glyph set, since the small one clears HaveAlignment, and a skin
    // with BIVAlign 1. The help button is centred in either case.
    if (button.HaveAlignment && skin.BIVAlign == 1 && !help) {
        top = f.shadow.Top + (d.BorderForm ? skin.BITopMargin : 0) + (zoomedInBorderForm ? 3 : 0);
    } else {
        // Centred like the title icon: with a border of 4, a caption of 23, a button 21 high and
        // no shadow, top is (4 + 23 - 21) / 2 = 3.
        top = (d.BorderHeight() + d.CaptionHeight(true) - height) / 2 + f.shadow.Top +
              (zoomedInBorderForm ? FormFrameWidth(d.CtrlHandle, d.BorderForm, false) / 2 : 0) +
              (f.exDrawMode ? skin.ExCenterOffs : 0);
    }
    const int left = row.right - d.SysButtonWidth(button);
    // In coordinates of the cached image, shadow included. With a right edge of 290, a width of 21
    // and a spacing of 2, the button covers 269 to 290 and the next one ends at 267.
    button.Rect = TRect{left, top, row.right, top + height};
    row.right = left - row.spacing;
    // Checked only after the rectangle and the row are updated, so a button without a glyph still
    // keeps its place.
    if (!f.manager.IsValidImgIndex(maskIndex)) return;
    const int mode = f.active && enabled ? kDialogGlyphPlain : kDialogGlyphDimmed;
    // The state picks the picture within the mask, so a negative one is drawn as the normal state
    // 0. The image is also passed as the background, which lets the title show through the glyph.
    PaintMaskGlyph(f.image, TPoint{left, top}, std::max(button.State, 0), MakeCacheInfo(f.image, 0, 0),
                   f.manager.ma[size_t(maskIndex)], mode);
}

// --- The region ----------------------------------------------------------------------------------

bool DialogKeepsOwnRegion(HWND window) {
    // A window has to return the agreed value to opt out. DefWindowProc answers 0 to messages it
    // does not know, so an ordinary dialog is shaped.
    return SendMessageW(window, kOwnRegionQuery, kOwnRegionAnswer, 0) == LRESULT(kOwnRegionAnswer);
}

// Starts with the full window rectangle and subtracts each rectangle of ArOR, which
// PrepareRgnRects must have filled for the present size. The caller owns the returned region.
HRGN MakeDialogRgn(const TacDialogWnd& dialog, int x, int y) {
    HRGN region = CreateRectRgn(x, y, x + dialog.WndSize.cx, y + dialog.WndSize.cy);
    for (const TRect& r : dialog.ArOR) {
        HRGN corner = CreateRectRgn(x + r.Left, y + r.Top, x + r.Right, y + r.Bottom);
        CombineRgn(region, region, corner, RGN_DIFF);
        DeleteObject(HGDIOBJ(corner));
    }
    return region;
}

// Setting the region the window already has would only repaint it whole once more.
bool WindowHasRegion(HWND window, HRGN region) {
    const HRGN current = CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn reports RGN_ERROR for a window without a region, which counts as different, so
    // a first region is set even if it is a plain rectangle.
    const bool same = GetWindowRgn(window, current) != RGN_ERROR && EqualRgn(current, region);
    DeleteObject(HGDIOBJ(current));
    return same;
}

void CopyFromImage(HDC dc, int x, int y, int width, int height, TBitmap* image, int sx, int sy) {
    // Small windows make strips of no or negative size: a window 6 wide with sides of 4 leaves 6 -
    // 8 = -2 for the bottom strip.
    if (width <= 0 || height <= 0) return;
    BitBlt(dc, x, y, width, height, image->Canvas()->Handle(), sx, sy, SRCCOPY);
}

} // namespace

void TacDialogWnd::PrepareTitleGlyph() {
    const int width = GetSystemMetrics(SM_CXSMICON), height = GetSystemMetrics(SM_CYSMICON);
    const auto glyph = CreateBmp32(width, height);
    FillDCRect(glyph->Canvas()->Handle(), TRect{0, 0, width, height}, kDialogKeyColour);
    // The small icon is asked for first, since the title draws at that size; the big one is scaled
    // down when there is none.
    TitleIcon = reinterpret_cast<HICON>(SendMessageW(CtrlHandle, WM_GETICON, ICON_SMALL, 0));
    if (!TitleIcon) TitleIcon = reinterpret_cast<HICON>(SendMessageW(CtrlHandle, WM_GETICON, ICON_BIG, 0));
    // Without an icon, TitleIcon stays null, and the title then gives its text the icon's room.
    if (!TitleIcon) return;
    DrawTitleIcon(glyph->Canvas()->Handle(), 0, 0, TitleIcon);
    if (!TitleGlyph) TitleGlyph = new TBitmap();
    // Copies the picture, because the local bitmap is freed on return.
    TitleGlyph->Assign(glyph.get());
}

// Looks up the button masks and the title section again. It depends on BorderStyle and on the
// visibility rules, so it has to run after those change. A skin without "GLOBALINFO" leaves all
// earlier values as they were.
void TacDialogWnd::UpdateIconsIndexes() {
    TsSkinManager* manager = DialogManager(*this);
    if (!manager || manager->GetSkinIndex(u"GLOBALINFO") < 0) return;
    const auto mask = [manager](const char16_t* key) { return manager->GetMaskIndex(u"GLOBALINFO", key); };
    // These are the system's hit codes 8, 9, 20 and 21, the same numbers that CurrentHT and
    // ButtonOfHT use.
    ButtonMin.HitCode = HTMINBUTTON;
    ButtonMax.HitCode = HTMAXBUTTON;
    ButtonClose.HitCode = HTCLOSE;
    ButtonHelp.HitCode = HTHELP;
    TitleIndex = -1;

    const auto takeBigSet = [&] {
        // A close button with neither maximize nor minimize beside it may have a glyph of its own;
        // the common one serves when the skin lacks it.
        const int closeAlone = !VisibleMax() && !VisibleMin() ? mask(u"BICLOSEALONE") : -1;
        ButtonClose.ImageIndex = manager->IsValidImgIndex(closeAlone) ? closeAlone : mask(u"BICONCLOSE");
        ButtonMin.ImageIndex = mask(u"BICONMIN");
        ButtonMax.ImageIndex = mask(u"BICONMAX");
        ButtonHelp.ImageIndex = mask(u"BICONHELP");
        ButtonClose.HaveAlignment = ButtonMin.HaveAlignment = ButtonMax.HaveAlignment = ButtonHelp.HaveAlignment = true;
    };
    if (HasBigButtons(BorderStyle)) {
        takeBigSet();
    } else {
        ButtonClose.ImageIndex = mask(u"SICONCLOSE");
        ButtonMin.ImageIndex = mask(u"SICONMIN");
        ButtonMax.ImageIndex = mask(u"SICONMAX");
        ButtonHelp.ImageIndex = mask(u"SICONHELP");
        // Help alone may borrow the big glyph while the other buttons stay small.
        if (!manager->IsValidImgIndex(ButtonHelp.ImageIndex)) ButtonHelp.ImageIndex = mask(u"BICONHELP");
        ButtonClose.HaveAlignment = ButtonMin.HaveAlignment = ButtonMax.HaveAlignment = ButtonHelp.HaveAlignment =
            false;
        // A skin without a small close glyph gets the complete big set, alignment flags included,
        // so that the two sizes are not mixed.
        if (!manager->IsValidImgIndex(ButtonClose.ImageIndex)) takeBigSet();
    }
    TitleSection = u"DIALOGTITLE";
    TitleIndex = manager->GetSkinIndex(TitleSection);
    if (TitleIndex < 0) {
        TitleSection = u"FORMTITLE";
        TitleIndex = manager->GetSkinIndex(TitleSection);
    }
}

void TacDialogWnd::PrintChildren(HDC DC) {
    if (Provider) Provider->PrintHwndControls(CtrlHandle, DC);
}

// Brings the geometry and the image's size up to date on each call, but repaints only when
// BGChanged is set. Code that alters the title, state or skin must therefore set that flag first.
// While a translucent drag runs, the image is left untouched.
void TacDialogWnd::PaintAll() {
    TsSkinManager* manager = DialogManager(*this);
    if ((FormState & kFormStateBlendMoving) || !manager) return;
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    const bool iconic = IsIconic(CtrlHandle);
    const TRect shadow = ShadowSize();
    int width = WndSize.cx, height = WndSize.cy;
    // With a border form the image also holds the outer frame and the shadow. A 300 by 200 window
    // with a title delta of 0, a border delta of 4 and shadows of 10 gets an image of 328 by 224.
    if (BorderForm) {
        height += ExTitleDelta(BorderForm) + ExBorderDelta(BorderForm) + shadow.Top + shadow.Bottom;
        if (!iconic) width += 2 * ExBorderDelta(BorderForm) + shadow.Left + shadow.Right;
    }
    // The skin data owns the bitmap from here on, hence the release.
    if (!SkinData->FCacheBmp) SkinData->FCacheBmp = CreateBmp32(width, height).release();
    else SkinData->FCacheBmp->SetSize(width, height);
    TBitmap* image = SkinData->FCacheBmp;

    const int headerBottom = BorderHeight() + CaptionHeight(true) + shadow.Top;
    TRect frame{shadow.Left, shadow.Top, width - shadow.Right, height - shadow.Bottom};
    // One row below the header, matching PaintCaption, whose side strips also start one row lower
    // when minimized: with a border of 4 and a caption of 23, both give 28.
    if (iconic) frame.Bottom = headerBottom + 1;

    if (SkinData->BGChanged) {
        // A new picture may mean a new size or other corners, so the region is rebuilt as well at
        // the next WM_NCPAINT.
        RgnChanged = true;
        const int index = SkinData->SkinIndex;
        if (manager->IsValidSkinIndex(index)) {
            TDialogImage f{*this, *manager, image, shadow, frame, headerBottom, FormActive(), iconic,
                           BorderForm && manager->SkinData->ExDrawMode == 1};
            if (f.exDrawMode)
                PaintSkinBackground(index, SkinData->SkinSection(), EmptyCacheInfo(), kDialogKeyColour,
                                    SkinData->HotTexture, SkinData->Texture, manager, image, TPoint{0, 0}, frame,
                                    DialogPaintState(f.active));
            else
                PaintCommonDataItem(*SkinData, EmptyCacheInfo(), true, image, TPoint{0, 0}, frame,
                                    DialogPaintState(f.active));
            // Comes before the template, so that RestoreFrameCorners cuts the corners out of the
            // finished title.
            if (!f.exDrawMode) PaintTitleText(f);
            if (BorderForm) {
                // Borrowed from the manager; the border form must not free it.
                BorderForm->ShadowTemplate = f.active ? manager->ShdaTemplate.get() : manager->ShdiTemplate.get();
                if (BorderForm->ShadowTemplate) PaintShadowTemplate(f, BorderForm->ShadowTemplate);
            }
            // Kept on every rebuild, before the buttons: a button repainted
            // alone is drawn over this strip, which must show the title of
            // the present state.
            MakeTitleBG();
            if (CaptionHeight(true) != 0) PaintBorderIcons();
        }
    }
    SkinData->BGChanged = false;
}

// Can run apart from PaintAll, so it gathers its own image data from the present cache. The order
// close, maximize, minimize, help fixes the places from right to left.
void TacDialogWnd::PaintBorderIcons() {
    TsSkinManager* manager = DialogManager(*this);
    TBitmap* image = SkinData ? SkinData->FCacheBmp : nullptr;
    // Tests dwStyle and not the window's real style, from which WS_SYSMENU has been removed; the
    // real one would hide all the buttons.
    if (!(dwStyle & WS_SYSMENU) || !manager || !image) return;
    const bool iconic = IsIconic(CtrlHandle);
    const TRect shadow = ShadowSize();
    const TsSkinData& skin = *manager->SkinData;
    TDialogImage f{*this,
                   *manager,
                   image,
                   shadow,
                   TRect{shadow.Left, shadow.Top, image->Width() - shadow.Right, image->Height() - shadow.Bottom},
                   BorderHeight() + CaptionHeight(true) + shadow.Top,
                   FormActive(),
                   iconic,
                   BorderForm && skin.ExDrawMode == 1};
    // The second test catches a small-button dialog that fell back to the big set, which needs the
    // big set's spacing.
    const bool spaced = HasBigButtons(BorderStyle) ||
                        ButtonClose.ImageIndex == manager->GetMaskIndex(u"GLOBALINFO", u"BICONCLOSE");
    TButtonRow row{image->Width() - skin.BIRightMargin - shadow.Right - FormFrameWidth(CtrlHandle, BorderForm, true),
                   spaced ? int(skin.BISpacing) : 0};

    // Without a glyph the close button takes no room at all, unlike maximize and minimize, which
    // keep their place.
    if (manager->IsValidImgIndex(ButtonClose.ImageIndex))
        PaintTitleButton(f, row, ButtonClose, ButtonClose.ImageIndex, EnabledClose(), false);
    if (VisibleMax()) {
        if (IsZoomed(CtrlHandle))
            PaintTitleButton(f, row, ButtonMax, RestoreGlyphMask(), EnabledRestore(), false);
        else
            PaintTitleButton(f, row, ButtonMax, ButtonMax.ImageIndex, EnabledMax(), false);
    }
    if (VisibleMin()) {
        // The minimize button of a minimized dialog turns into restore, as the maximize button
        // does when maximized.
        if (iconic)
            PaintTitleButton(f, row, ButtonMin, RestoreGlyphMask(), EnabledRestore(), false);
        else
            PaintTitleButton(f, row, ButtonMin, ButtonMin.ImageIndex, EnabledMin(), false);
    }
    if (VisibleHelp() && manager->IsValidImgIndex(ButtonHelp.ImageIndex))
        PaintTitleButton(f, row, ButtonHelp, ButtonHelp.ImageIndex, true, true);
}

// The result can still be invalid; PaintTitleButton then reserves the button's place and draws
// nothing.
int TacDialogWnd::RestoreGlyphMask() {
    TsSkinManager* manager = Manager();
    if (!manager) return -1;
    const int global = manager->GetMaskIndex(u"GLOBALINFO", u"BICONNORM");
    if (manager->IsValidImgIndex(global)) return global;
    return manager->GetMaskIndex(SkinData->SkinIndex, SkinData->SkinSection(), u"BICONNORM");
}

void TacDialogWnd::MakeTitleBG() {
    TBitmap* image = SkinData ? SkinData->FCacheBmp : nullptr;
    if (!image) return;
    // The strip reaches down to the caption's bottom in the image, below the shadow's top.
    const auto strip = TopStripOf(image, BorderHeight() + CaptionHeight(true) + ShadowSize().Top);
    if (!TitleBG) TitleBG = new TBitmap();
    TitleBG->Assign(strip.get());
}

// Collects the cut-out rectangles in window coordinates from WndSize, which must be current. The
// frame's mask gives the top and bottom ones, the title's mask adds more at the top. Without a
// skin the list stays empty and the region is the full rectangle.
void TacDialogWnd::PrepareRgnRects() {
    ArOR.clear();
    TsSkinManager* manager = DialogManager(*this);
    if (manager) {
        const int border = SkinData->BorderIndex;
        if (manager->IsValidImgIndex(border)) {
            const TsMaskData& mask = manager->ma[size_t(border)];
            CollectMaskRgnRects(ArOR, WndSize.cx, mask, false, 0);
            // The bottom corners start at the mask's lower border: a window 200 high with a WB of
            // 4 puts them at 196.
            CollectMaskRgnRects(ArOR, WndSize.cx, mask, true, WndSize.cy - mask.WB);
        }
        if (manager->IsValidSkinIndex(TitleIndex)) {
            const int titleBorder = manager->GetMaskIndex(TitleIndex, TitleSection, kBordersMask);
            if (manager->IsValidImgIndex(titleBorder))
                CollectMaskRgnRects(ArOR, WndSize.cx, manager->ma[size_t(titleBorder)], false, 0);
        }
    }
    RgnChanged = false;
}

void TacDialogWnd::UpdateDialogRgn(bool Redraw) {
    // A borderless dialog is left unshaped unless it is minimized, and so is a window that keeps
    // its own region.
    if ((!IsIconic(CtrlHandle) && BorderStyle == bsNone) || DialogKeepsOwnRegion(CtrlHandle)) return;
    DialogRgnSetting = true;
    HRGN region;
    if (BorderForm) {
        const int border = FormFrameWidth(CtrlHandle, BorderForm, false);
        // The border form shows frame and caption, so the dialog is cut down to its inside. A 300
        // by 200 window with a border of 4 and a caption of 23 keeps 4, 27 to 296, 196.
        region = CreateRectRgn(border, CaptionHeight(false) + border, WndSize.cx - border, WndSize.cy - border);
    } else {
        region = MakeDialogRgn(*this, 0, 0);
    }
    // An unused region must be deleted here. After a successful SetWindowRgn the system owns the
    // region, so it is not deleted on that path.
    if (WindowHasRegion(CtrlHandle, region))
        DeleteObject(HGDIOBJ(region));
    else
        SetWindowRgn(CtrlHandle, region, Redraw);
}

void TacDialogWnd::Ac_WMNCPaint(TMessage&) {
    if (Provider) Provider->InitHwndControls(CtrlHandle);
    // The rectangles are collected before the region is built from them. The flag test stops the
    // WM_NCPAINT sent from within SetWindowRgn from starting the same work again.
    if (RgnChanged && !DialogRgnSetting && (BorderStyle != bsNone || (dwStyle & WS_THICKFRAME))) {
        PrepareRgnRects();
        UpdateDialogRgn(true);
    }
    if (const HDC dc = GetWindowDC(CtrlHandle)) {
        const int saved = SaveDC(dc);
        PaintCaption(dc);
        RestoreDC(dc, saved);
        ReleaseDC(CtrlHandle, dc);
    }
    if (SkinData) SkinData->SetUpdating(false);
    DialogRgnSetting = false;
}

// Copies the frame around the client area, leaving the client to PaintForm. It does nothing with a
// border form, which shows the frame itself.
void TacDialogWnd::PaintCaption(HDC DC) {
    if (BorderForm || !SkinData) return;
    if (SkinData->BGChanged) {
        PaintAll();
        SkinData->BGChanged = false;
        SkinData->SetUpdating(false);
    }
    TBitmap* image = SkinData->FCacheBmp;
    if (!image) return;
    const int side = FormFrameWidth(CtrlHandle, BorderForm, true);
    const int bottom = BorderHeight();
    const int top = (IsIconic(CtrlHandle) ? 1 : 0) + BorderHeight() + CaptionHeight(true);
    const int cx = WndSize.cx, cy = WndSize.cy;
    // For a 300 by 200 window with sides and bottom of 4 and a header of 27, the side strips are 4
    // by 173 starting at y 27, and the bottom strip is 292 by 4 at 4, 196.
    CopyFromImage(DC, 0, 0, cx, HeaderHeight(), image, 0, 0);
    CopyFromImage(DC, 0, top, side, cy - top, image, 0, top);
    CopyFromImage(DC, side, cy - bottom, cx - 2 * side, bottom, image, side, cy - bottom);
    CopyFromImage(DC, cx - side, top, side, cy - top, image, image->Width() - side, top);
}

// Draws into the DC passed in WParam, or into the client DC when there is none. GetDC, unlike
// BeginPaint, does not validate the update region, so that is left to the caller.
void TacDialogWnd::Ac_WMPaint(TMessage& Message) {
    const HDC given = reinterpret_cast<HDC>(Message.WParam);
    HDC dc = given ? given : GetDC(CtrlHandle);
    if (!dc) return;
    const int saved = SaveDC(dc);
    if (SkinData) SkinData->SetUpdating(false);
    // Keeps the background copy off the children, which would otherwise be overpainted and
    // flicker.
    ExcludeChildRects(dc, CtrlHandle, 0, 0);
    PaintForm(dc, true);
    // Removes the child exclusions again, which matters for a DC that belongs to the sender.
    RestoreDC(dc, saved);
    if (!given) ReleaseDC(CtrlHandle, dc);
}

void TacDialogWnd::PaintForm(HDC& DC, bool SendUpdated) {
    if (!SkinData) return;
    if (SkinData->BGChanged) PaintAll();
    if (TBitmap* image = SkinData->FCacheBmp) {
        const TRect shadow = ShadowSize();
        // Client point 0, 0 lies inside the image: with a side of 4, a header of 27 and no shadow
        // it is pixel 4, 27. The size asked for is the whole window's; a client DC clips the
        // excess.
        CopyFromImage(DC, 0, 0, WndSize.cx, WndSize.cy, image,
                      FormFrameWidth(CtrlHandle, BorderForm, true) + shadow.Left, shadow.Top + HeaderHeight());
    }
    // Sent after the image is up to date, because the children take their background from it.
    if (SendUpdated) SendRepaintToChildWindows(CtrlHandle);
}

// The picture depends on the active state, so it is marked stale and the frame, client and
// children are invalidated. Without RDW_UPDATENOW the rebuild waits for the paint messages that
// follow.
void TacDialogWnd::Ac_WMNCActivate(TMessage&) {
    if (SkinData) SkinData->BGChanged = true;
    InvalidateRect(CtrlHandle, nullptr, FALSE);
    RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
    if (BorderFormShown(*this)) BorderForm->UpdateExBordersPos(true, 255);
}

void TacDialogWnd::Ac_DrawStaticItem(TMessage& Message) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
    // The item's text is then drawn without a filled box, so the skinned background stays visible
    // behind it.
    if (item && item->hDC) SetBkMode(item->hDC, TRANSPARENT);
}
