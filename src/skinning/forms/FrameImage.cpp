// The frame image of a skinned form: everything the form shows outside its
// child controls, composed from the skin into the cache of its skin data.
// Copies of it reach the window, the client area and the border form later;
// the companions kept beside it (the clean strip under the caption buttons,
// the menu line's background) let single pieces be repainted without a rebuild.

#include "skinning/forms/SkinProvider.h"

#include <algorithm>
#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/text/Text.h"
#include "platform/win/text/TextTypes.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlBorder.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/FormMessageHelpers.h"
#include "skinning/forms/TitleBar.h"
#include "skinning/forms/TitleOptions.h"
#include "skins/Bitmap32Blend.h"
#include "skins/MaskPainter.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinChangeTransition.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"
#include "skins/StretchBorderedBitmap.h"

namespace {

// Red and blue are equal here, so the value reads the same as a TColor and as the low 24 bits of a
// 32-bit pixel, which is how MakeGlyph32 compares it.
constexpr TColor kFrameKeyColour = 0xFF00FF;
// The caption glow widens the text in every direction.
constexpr int kCaptionGlowDirections = kGlowAll;
// Measuring, glow and drawing share these flags, so all three lay the text out alike. DT_VCENTER
// works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in a caption visible.
constexpr UINT kCaptionTextFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
// The corners CopyUnderKeyColor fills.
constexpr int kCornerTopLeft = 13, kCornerTopRight = 14, kCornerBottomLeft = 16, kCornerBottomRight = 17;

// What one rebuild of the frame image works with.
struct TFrameContext {
    TsSkinProvider& provider;
    TsCommonData& data;
    TsSkinManager& manager;
    TBitmap* image;
    HWND window;
    // Margins, not coordinates: each member is the width of the shadow on that side of the image.
    TRect shadow;
    bool active;
    bool drawMode1;  // extended borders drawn by the template alone
    int captionHeight;
    // Image row just below the title, shadow included. The menu line and the MDI area are placed
    // from it.
    int titleBottom;
};

// The state index of a section for the form's activity.
int SectionState(const TsSkinManager& manager, int index, bool active) {
    // An invalid index yields state 0. Otherwise the state is capped by what the section has: with
    // one state (or 0, counted as one) an active form still gets 0, with three it gets 1.
    if (!manager.IsValidSkinIndex(index)) return 0;
    return std::min(active ? 1 : 0, std::max(manager.gd[size_t(index)].States, 1) - 1);
}

const String& SectionName(const TsSkinManager& manager, int index) { return manager.gd[size_t(index)].ClassName; }

void PaintSection(TFrameContext& f, int index, const TCacheInfo& cache, const TRect& rect) {
    PaintSkinItem(index, SectionName(f.manager, index), cache, -1, -1, &f.manager, f.image, TPoint{0, 0}, rect,
                  SectionState(f.manager, index, f.active));
}

TRect ImageRect(const TBitmap* image) { return TRect{0, 0, image->Width(), image->Height()}; }

// The frame without its shadow, in image coordinates. An image 200 wide with shadow margins of 10
// left and right gives 10 to 190.
TRect InnerRect(const TFrameContext& f) {
    return TRect{f.shadow.Left, f.shadow.Top, f.image->Width() - f.shadow.Right, f.image->Height() - f.shadow.Bottom};
}

// What lies under a form that sits on a parent control; nothing for a top-level form.
TCacheInfo ParentBackground(TForm* form) {
    // The form's position in its parent goes into the query, so that the background returned
    // belongs to the spot the form covers.
    if (!form->Parent()) return EmptyCacheInfo();
    TacBackgroundInfo info;
    info.X = form->Left();
    info.Y = form->Top();
    QueryControlBGInfo(info, form->Parent(), false);
    return BGInfoToCacheInfo(info);
}

// Copies a Width x Height area between two bitmaps' DCs.
void CopyArea(TBitmap* dst, int dstX, int dstY, int width, int height, TBitmap* src, int srcX, int srcY) {
    if (width <= 0 || height <= 0) return;
    BitBlt(dst->Canvas()->Handle(), dstX, dstY, width, height, src->Canvas()->Handle(), srcX, srcY, SRCCOPY);
}

std::unique_ptr<TBitmap> Bitmap32(int width, int height) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    // Negative sizes become 0, so callers may pass a computed difference unchecked.
    bitmap->SetSize(std::max(width, 0), std::max(height, 0));
    return bitmap;
}

// Valid for 32-bit bitmaps only, as the offset counts four-byte pixels. The row is looked up
// through ScanLine on each call, so the order in which rows lie in memory does not matter; x and y
// are not checked.
uint32_t* PixelAt(TBitmap* bitmap, int x, int y) { return reinterpret_cast<uint32_t*>(bitmap->ScanLine(y)) + x; }

// --- The background ------------------------------------------------------------------------

// Background and border of the whole frame, inside the shadow.
void PaintFrameBackground(TFrameContext& f, const TCacheInfo& parentCache) {
    TsSkinProvider& p = f.provider;
    const int index = f.data.SkinIndex;
    const TRect inner = InnerRect(f);
    const int state = SectionState(f.manager, index, f.active);
    // A plain form gets its flat colour and border strips; a form with a frame, or one on a parent
    // outside draw mode 1, goes through the common data painter; the rest get the bare section
    // background.
    if (f.data.CtrlSkinState() & kCtrlSkinStatePlain) {
        const TColor colour = p.FormColor();
        if (p.BorderForm) {
            FillRect32(f.image, inner, colour, 255);
            // In draw mode 1 the template supplies the border, and without a valid border mask
            // there are no strips to paint, so the flat fill is the whole result.
            if (f.drawMode1 || !f.manager.IsValidImgIndex(f.data.BorderIndex)) return;
        } else {
            // Without a border form only the rows above the client are filled: a caption of 30, a
            // border of 4 and one menu line of 20 give 30 + 4 + 20 + 1 = 55 rows.
            const int band = f.captionHeight + p.BorderWidth(true) + p.LinesCount() * p.MenuHeight() + 1;
            FillRect32(f.image, TRect{0, 0, f.image->Width(), band}, colour, 255);
        }
        TRect client;
        PaintControlBorder(f.image->Canvas()->Handle(), inner, p.BorderWidth(true), client, state, f.data);
    } else if (p.HasFrame() || (p.Form->Parent() && !f.drawMode1)) {
        PaintCommonDataItem(f.data, parentCache, true, f.image, TPoint{0, 0}, inner, state);
    } else {
        PaintSkinBackground(index, f.data.SkinSection(), parentCache, kFrameKeyColour, f.data.HotTexture, f.data.Texture,
                            &f.manager, f.image, TPoint{0, 0}, inner, state);
    }
}

// --- The title icon ----------------------------------------------------------------------------

// The icon shown in the caption of a form without a glyph of its own.
HICON TitleIconHandle(TForm* form, int iconHeight) {
    // Tried in order: the form's own icon, the one the application window reports, the program
    // icon in the size nearer to iconHeight, and last the system's stock icon, which needs no
    // resource of the program.
    if (form->Icon() && !form->Icon()->Empty()) return form->Icon()->Handle();
    if (const LRESULT icon = SendMessageW(Application().Handle(), WM_GETICON, ICON_SMALL2, 0))
        return reinterpret_cast<HICON>(icon);
    const TIcon* shell = iconHeight > 16 ? ProgramLargeIcon.get() : ProgramSmallIcon.get();
    if (shell && !shell->Empty()) return shell->Handle();
    return LoadIconW(nullptr, IDI_APPLICATION);
}

// Draws Icon into Rect of the image; pixels the icon left as they were keep
// their alpha, the others become opaque.
void DrawIconIntoImage(TBitmap* image, const TRect& rect, HICON icon) {
    // The area is clipped to the image because the pixel loop below writes through raw row
    // pointers. The icon itself is still drawn at the unclipped rect, so a partly hidden icon is
    // cut off rather than squeezed.
    const TRect area = TRect{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, image->Width()),
                             std::min(rect.Bottom, image->Height())};
    if (area.Width() <= 0 || area.Height() <= 0 || !icon) return;
    // GDI drawing does not maintain the alpha byte dependably, so the pixels from before are kept
    // to tell afterwards which ones the icon changed.
    const auto saved = Bitmap32(area.Width(), area.Height());
    CopyArea(saved.get(), 0, 0, area.Width(), area.Height(), image, area.Left, area.Top);
    DrawIconEx(image->Canvas()->Handle(), rect.Left, rect.Top, icon, rect.Width(), rect.Height(), 0, nullptr,
               DI_NORMAL);
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x) {
            uint32_t& pixel = *PixelAt(image, area.Left + x, area.Top + y);
            const uint32_t before = *PixelAt(saved.get(), x, y);
            // Only the colour bits are compared. An unchanged colour gets the old pixel back with
            // its alpha, even if GDI cleared that byte; a changed one is forced opaque.
            pixel = (pixel & 0xFFFFFF) == (before & 0xFFFFFF) ? before : pixel | 0xFF000000u;
        }
}

// A glyph that is not 32-bit becomes one, opaque but for its key colour.
void MakeGlyph32(TBitmap* glyph) {
    // The glyph is converted in place, so later paints leave here at once. A glyph that came as
    // 32-bit keeps its own alpha.
    if (glyph->PixelFormat() == pf32bit) return;
    glyph->SetPixelFormat(pf32bit);
    for (int y = 0; y < glyph->Height(); ++y)
        for (int x = 0; x < glyph->Width(); ++x) {
            uint32_t& pixel = *PixelAt(glyph, x, y);
            // Key-coloured pixels get alpha 0 and the others 255, as the conversion gives no
            // usable alpha of its own.
            pixel = (pixel & 0xFFFFFF) == kFrameKeyColour ? pixel & 0xFFFFFF : pixel | 0xFF000000u;
        }
}

// --- The caption text -------------------------------------------------------------------------

bool RightToLeftAlignment(TForm* form) { return form->BiDiMode() == bdRightToLeft; }
// Wider than RightToLeftAlignment: the reading-only mode changes the order of the text but does
// not mirror where it sits.
bool RightToLeftReading(TForm* form) {
    return form->BiDiMode() == bdRightToLeft || form->BiDiMode() == bdRightToLeftReadingOnly;
}

// The colour of the added title: the title's font colour unless it names
// none, darkened toward it while the form is inactive.
TColor AddedTitleColour(const TFrameContext& f, TColor colour, int titleIndex) {
    if (!f.manager.IsValidSkinIndex(titleIndex)) return colour;
    const TsGeneralData& title = f.manager.gd[size_t(titleIndex)];
    // Both clNone and clWindowText count as no colour chosen, so the title section's hot or normal
    // font colour is used as it is.
    if (colour == clNone || colour == clWindowText) return f.active ? title.HotFontColor.Color : title.FontColor.Color;
    return f.active ? colour : MixColors(colour, title.FontColor.Color, 0.5);
}

// Works in one pass: find the free room, measure both texts, place a common box by alignment, then
// draw plate, glow and caption, and the added title behind it. It draws over what the image
// already holds, so the title background has to be there first.
void PaintCaptionText(TFrameContext& f) {
    TsSkinProvider& p = f.provider;
    if (f.captionHeight == 0 || !p.DrawNonClientArea()) return;
    const TsSkinData& skin = *f.manager.SkinData;
    const bool plate = f.manager.IsValidSkinIndex(p.FCaptionSkinIndex);
    const TsTitleBar* bar = p.TitleBar();
    // With a title bar the text sits between its left and right groups of items.
    const int left = bar ? bar->FBarRect.Left + bar->FLeftWidth + 8
                         : FormFrameWidth(f.window, p.BorderForm, true) +
                               (p.TitleIconVisible() ? p.TitleIconWidth() : 0) + skin.BILeftMargin + f.shadow.Left +
                               4 + (plate ? 2 : 0);
    // Left and right bound the room for both texts together. Without a title bar the right end
    // stays 12 pixels clear of the button strip and the shadow.
    const int right = bar ? bar->FBarRect.Right - bar->FRightWidth - 8
                          : f.image->Width() - p.ButtonsStripWidth() - f.shadow.Right - 12;
    const int room = right - left;
    // On a very narrow form the buttons and the icon take all the width, and no text is drawn.
    if (room <= 0) return;

    TacAddedTitle& added = *p.AddedTitle();
    const bool showCaption = bar ? bar->ShowCaption() : added.ShowMainCaption();
    const String caption = showCaption ? p.Form->Caption() : String();
    TCanvas* canvas = f.image->Canvas();
    TSize addedSize{0, 0};
    // Measured with its own font before the caption font replaces it on the canvas; the width is
    // needed below to align both texts as one.
    if (!added.Text().IsEmpty()) {
        canvas->Font()->Assign(added.Font());
        addedSize = canvas->TextExtent(added.Text());
    }
    canvas->Font()->SetHandle(CreateCaptionFont());
    canvas->Font()->SetCharset(GetDefFontCharSet());
    canvas->Brush()->SetStyle(bsClear);
    // With the caption hidden, the added title supplies the line height while the caption width
    // counts as 0, so the box is still centred on the right row.
    const TSize captionSize = showCaption ? canvas->TextExtent(caption) : addedSize;
    const int captionWidth = showCaption ? captionSize.cx : 0;
    const int textWidth = captionWidth + addedSize.cx + 4;

    // Centres the line on the title's middle row: a centre of 20 and a text height of 15 give a
    // top of 20 - 7 = 13 and a bottom of 28.
    TRect box{left, (bar ? bar->FBarVCenter : p.VCenter) - captionSize.cy / 2, right, 0};
    box.Bottom = box.Top + captionSize.cy;
    TAlignment alignment = p.CaptionAlignment();
    // Right-to-left alignment swaps left and right; centred text stays as it is.
    if (RightToLeftAlignment(p.Form) && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    if (alignment == taRightJustify) {
        // With left 40, right 340 and a text width of 100 the box starts at 240. Text wider than
        // the room keeps starting at left, so that its end is cut and not its beginning.
        if (textWidth < room) box.Left = right - textWidth;
    } else if (alignment == taCenter) {
        // For the same 40 to 340 and a width of 100, the start is 40 + (300 - 100) / 2 = 140; max
        // keeps an overlong text from starting under the icon. The right end covers the caption
        // alone, leaving the place after it to the added title.
        box.Left = std::max(left, left + (room - textWidth) / 2);
        box.Right = std::min(box.Left + captionWidth, right);
    }
    UINT flags = kCaptionTextFlags;
    if (RightToLeftReading(p.Form)) flags |= DT_RTLREADING;

    const int titleIndex = p.TitleSkinIndex();
    TRect textRect{box.Left, box.Top, box.Left, box.Bottom};
    if (showCaption && !caption.IsEmpty()) {
        textRect = box;
        // DT_CALCRECT draws nothing and only fits the rect to the text. It may run past the box
        // and changes the height, so the right end is cut back and top and bottom are restored,
        // which keeps the text on its row.
        DrawTextOnDC(CanvasTextDC(canvas), caption, textRect, flags | DT_CALCRECT);
        textRect.Right = std::min(textRect.Right, box.Right);
        textRect.Top = box.Top;
        textRect.Bottom = box.Bottom;
        int textIndex = titleIndex;
        if (plate) {
            const TRect plateRect{textRect.Left - 4, textRect.Top - 2, textRect.Right + 4, textRect.Bottom + 2};
            // The plate is painted into the same image it takes its background from, so the title
            // rows are copied first and the copy serves as the source.
            const auto band = Bitmap32(f.image->Width(), f.titleBottom);
            CopyArea(band.get(), 0, 0, band->Width(), band->Height(), f.image, 0, 0);
            PaintSection(f, p.FCaptionSkinIndex, MakeCacheInfo(band.get(), 0, 0), plateRect);
            // On a plate the text colours and the glow come from the plate's section instead of
            // the title's.
            textIndex = p.FCaptionSkinIndex;
        }
        if (f.manager.IsValidSkinIndex(textIndex)) {
            const TsGeneralData& section = f.manager.gd[size_t(textIndex)];
            const int glowSize = f.active ? section.HotGlowSize : section.GlowSize;
            if (glowSize != 0) {
                // Active and inactive forms have separate glow masks. The kept mask is handed to
                // PaintTextGlow through a unique_ptr, and what that holds afterwards is stored
                // back; release keeps it from deleting the bitmap the provider goes on holding.
                TBitmap*& cached = f.active ? p.FGlow1 : p.FGlow2;
                std::unique_ptr<TBitmap> mask(cached);
                PaintTextGlow(f.image, caption, textRect, mask, f.active ? section.HotGlowColor : section.GlowColor,
                              glowSize, kCaptionGlowDirections, flags);
                cached = mask.release();
            }
        }
        if (p.BorderForm)
            DrawSkinnedText(f.image, caption, true, p.Form->Enabled(), &f.manager, f.active, textIndex, flags,
                            textRect);
        else
            WriteSectionText(canvas, caption, true, &f.manager, f.active, textIndex, flags, textRect);
    }

    if (added.Text().IsEmpty() || addedSize.cx + 4 <= 4) return;
    // The added title follows the caption as measured and cut, 4 pixels on; without a caption it
    // takes the aligned start of the box.
    const int start = showCaption && !caption.IsEmpty() ? textRect.Right + 4 : box.Left;
    TRect addedRect{start, box.Top, start + addedSize.cx + 4, box.Bottom};
    canvas->Font()->Assign(added.Font());
    // The colour is set after Assign, which brings the font's own colour along and would overwrite
    // it.
    canvas->Font()->SetColor(AddedTitleColour(f, added.Font()->Color(), titleIndex));
    canvas->Brush()->SetStyle(bsClear);
    DrawTextOnDC(CanvasTextDC(canvas), added.Text(), addedRect, flags);
}

// --- The title, the menu line, the MDI area --------------------------------------------------

void PaintFormTitle(TFrameContext& f, const TCacheInfo& parentCache) {
    // Paints the section first, then the icon, then the strip behind the caption buttons. In draw
    // mode 1 the section is left out, because the stretched template already forms the band and
    // would be covered.
    TsSkinProvider& p = f.provider;
    if (f.captionHeight == 0 || !p.DrawNonClientArea()) return;
    const int title = p.TitleSkinIndex();
    if (f.manager.IsValidSkinIndex(title) && !f.drawMode1)
        PaintSection(f, title, parentCache,
                     TRect{f.shadow.Left, f.shadow.Top, f.image->Width() - f.shadow.Right, f.titleBottom});
    p.PaintTitleIcon();
    if (p.SysButtonCount() <= 0) return;
    const int strip = f.manager.GetMaskIndex(f.data.SkinIndex, f.data.SkinSection(), u"TITLEBAR");
    if (!f.manager.IsValidImgIndex(strip)) return;
    // The strip lies at the right end of the title and starts its own width before CaptionWidth.
    const TRect rect{p.CaptionWidth() - p.TitleBarStripWidth(strip), 0, f.image->Width(),
                     FormFrameHeight(f.window, p.BorderForm, false) + f.captionHeight};
    PaintMaskRect(f.image, rect, SectionState(f.manager, f.data.SkinIndex, f.active), false,
                  f.manager.ma[size_t(strip)], EmptyCacheInfo());
}

// The maximized active MDI child shows its icon at the start of the MDI form's menu line.
TForm* MDIChildWithIcon(const TsSkinProvider& p) {
    // Holds for the provider of the MDI form alone; any other provider gets null and draws no
    // child icon.
    if (MDISkinProvider != &p || !ActiveChildProvider || !ActiveChildProvider->Form) return nullptr;
    TForm* child = ActiveChildProvider->Form;
    if (child->WindowState() != wsMaximized || !child->BorderIcons().Contains(biSystemMenu)) return nullptr;
    return child;
}

void PaintMenuLine(TFrameContext& f, const TCacheInfo& imageCache) {
    // The order matters: background, clean copy into MenuLineBmp, child icon, items. Anything
    // painted before the copy becomes part of the background that items are later redrawn on.
    TsSkinProvider& p = f.provider;
    const int menuHeight = p.MenuHeight();
    if (!p.MenuLineVisible() || !p.MenuPresent() || menuHeight <= 0 || !p.DrawNonClientArea() ||
        !f.manager.SkinnedPopups())
        return;
    int index = p.MenuLineSkin().IsEmpty() ? -1 : f.manager.GetSkinIndex(p.MenuLineSkin());
    // A missing or unknown custom section falls back to MENULINE; if the skin lacks that too, the
    // frame background stays visible behind the items.
    if (!f.manager.IsValidSkinIndex(index)) index = f.manager.GetSkinIndex(u"MENULINE");
    const int lines = p.LinesCount();
    // One extra row closes the band: two lines of 20 give 41.
    const int bandHeight = lines * menuHeight + 1;
    const TRect band{f.shadow.Left, f.titleBottom, f.image->Width() - f.shadow.Right, f.titleBottom + bandHeight};
    if (f.manager.IsValidSkinIndex(index)) PaintSection(f, index, imageCache, band);

    TBitmap* line = p.MenuLineBmp;
    line->SetPixelFormat(pf32bit);
    line->SetSize(std::max(p.CaptionWidth() - f.shadow.Left - f.shadow.Right, 0), bandHeight);
    const int border = p.Form->BorderWidth();
    // The source is counted back from the client origin: with OffsetY 60, one line of 20 and no
    // form border the copy starts at row 60 - 20 - 0 - 1 = 39 and ends just above the client.
    CopyArea(line, 0, 0, line->Width(), line->Height(), f.image, p.OffsetX() - border,
             p.OffsetY() - lines * menuHeight - border - 1);

    if (TForm* child = MDIChildWithIcon(p)) {
        // Two pixels less than the line, leaving one free above and one below the icon.
        const int side = menuHeight - 2;
        const int x = FormFrameWidth(f.window, p.BorderForm, true) + f.shadow.Left + 1;
        DrawIconIntoImage(f.image, TRect{x, f.titleBottom + 1, x + side, f.titleBottom + 1 + side},
                          TitleIconHandle(child, side));
    }
    p.PrepareMenuLine();
    p.PaintMenuLineItems(f.titleBottom);
}

void PaintMDIArea(TFrameContext& f) {
    TsSkinProvider& p = f.provider;
    if (p.Form->FormStyle() != fsMDIForm || !p.MDIForm) return;
    const int index = f.manager.GetSkinIndex(u"MDIAREA");
    if (!f.manager.IsValidSkinIndex(index)) return;
    const HWND client = p.Form->ClientHandle();
    // A client window with a sunken edge shows its area inside that edge, so the rect is moved in
    // by the system's edge size on each side.
    const bool sunken = client && (GetWindowLongW(client, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    const int edgeX = sunken ? GetSystemMetrics(SM_CXEDGE) : 0, edgeY = sunken ? GetSystemMetrics(SM_CYEDGE) : 0;
    const int border = p.BorderWidth(true), menuHeight = p.MenuHeight();
    // The top skips the title, the menu lines and the form's border width, plus the one extra row
    // of the menu band whenever there is a menu height.
    const TRect rect{edgeX + border + f.shadow.Left,
                     edgeY + (p.MenuPresent() ? p.LinesCount() * menuHeight : 0) + f.titleBottom +
                         p.Form->BorderWidth() + (menuHeight != 0 ? 1 : 0),
                     f.image->Width() - border - edgeX - f.shadow.Right,
                     f.image->Height() - border - edgeY - f.shadow.Bottom};
    PaintSection(f, index, EmptyCacheInfo(), rect);
}

// --- The extended border ---------------------------------------------------------------------

TRect MarginsOf(const TsMaskData& mask) { return TRect{mask.WL, mask.WT, mask.WR, mask.WB}; }

// The lowest bit of DrawMode chooses stretching for the edges; without it they are tiled.
int EdgeMode(const TsMaskData& mask) { return (mask.DrawMode & 1) ? kBorderedStretch : kBorderedTile; }

// Fills the key-coloured corner of Mask at Corner of the image from the same corner of the template.
void FillCornerFromTemplate(TFrameContext& f, TBitmap* shadowTemplate, int maskIndex, int cornerType, TRect corner) {
    if (!f.manager.IsValidImgIndex(maskIndex) || corner.Width() <= 0 || corner.Height() <= 0) return;
    const bool rightSide = cornerType == kCornerTopRight || cornerType == kCornerBottomRight;
    const bool bottomSide = cornerType == kCornerBottomLeft || cornerType == kCornerBottomRight;
    // Right and bottom corners keep their distance from the far edge: in an image 300 wide, a
    // corner at 280 lies 20 from the right, so a template 100 wide is read from column 80. Left
    // and top corners use the same coordinates in both.
    const int srcX = rightSide ? shadowTemplate->Width() - (f.image->Width() - corner.Left) : corner.Left;
    const int srcY = bottomSide ? shadowTemplate->Height() - (f.image->Height() - corner.Top) : corner.Top;
    CopyUnderKeyColor(f.image, shadowTemplate, corner, cornerType, &f.manager, maskIndex,
                      TPoint{std::max(srcX, 0), std::max(srcY, 0)});
}

void PaintExtendedBorder(TFrameContext& f, TBitmap* shadowTemplate, const TCacheInfo& parentCache) {
    // Lays the shadow template around the finished frame. In draw mode 1 the template makes up the
    // title as well; otherwise the corners the frame masks leave in the key colour are filled from
    // it afterwards.
    TsSkinProvider& p = f.provider;
    const int exBorder = f.manager.ConstData.ExBorder;
    const TsMaskData* mask = f.manager.IsValidImgIndex(exBorder) ? &f.manager.ma[size_t(exBorder)] : nullptr;
    const TRect templateRect = ImageRect(shadowTemplate);
    // Without a border mask the template is split around its middle: a width of 101 gives margins
    // of 50 and one column left to stretch.
    const int half = (shadowTemplate->Width() - 1) / 2;
    const TRect fallback{half, half, half, half};
    const TRect stretched{kBorderedStretch, kBorderedStretch, kBorderedStretch, kBorderedStretch};

    if (f.drawMode1) {
        const int h = f.image->Height(), caption = f.captionHeight, border = p.BorderWidth(true);
        TRect margins = fallback;
        int mode = kBorderedStretch;
        if (mask) {
            // Top and bottom margins are limited so that they cannot overlap on a low form: a
            // height of 100 and a caption of 30 allow at most 35 + 30 = 65 above and 35 below,
            // together exactly 100.
            margins = TRect{mask->WL, std::min<int>(mask->WT, (h - caption) / 2 + caption), mask->WR,
                            std::min<int>(mask->WB, (h - caption) / 2)};
            mode = EdgeMode(*mask);
        }
        const TRect content{border + f.shadow.Left, f.shadow.Top + caption, border + f.shadow.Right,
                            border + f.shadow.Bottom};
        StretchBorderedBitmap(f.image, shadowTemplate, ImageRect(f.image), true, mode, TRect{mode, mode, mode, mode},
                              content, margins, templateRect);
        // The template is the caption band too: only the icon, the strip and the text go over it.
        PaintFormTitle(f, parentCache);
        // Icon, strip and text have to come after the stretch, which would paint over them.
        // PaintAll leaves them out in this mode, so they are drawn once.
        PaintCaptionText(f);
        return;
    }

    const int mode = mask ? EdgeMode(*mask) : kBorderedStretch;
    StretchBorderedBitmap(f.image, shadowTemplate, ImageRect(f.image), mask && mask->DrawMode != 0, mode,
                          mask ? TRect{mode, mode, mode, mode} : stretched, f.shadow,
                          mask ? MarginsOf(*mask) : fallback, templateRect);

    // The frame's transparent corners show the template beneath them.
    const TRect inner = InnerRect(f);
    const int formMask = f.data.BorderIndex;
    const int title = p.TitleSkinIndex();
    const int titleMask = f.manager.IsValidSkinIndex(title) ? f.manager.gd[size_t(title)].BorderIndex : -1;
    const bool byTitle = f.manager.IsValidImgIndex(titleMask);
    // The upper corners are shaped by the title's border mask if it has one, since the title is
    // painted over the frame there; otherwise by the form's. The lower corners use the form's
    // mask.
    const int topMask = byTitle ? titleMask : formMask;
    if (f.manager.IsValidImgIndex(topMask)) {
        const TsMaskData& top = f.manager.ma[size_t(topMask)];
        const int leftWidth = byTitle ? top.WL : std::min<int>(top.WL, 8);
        const int leftHeight = byTitle ? top.WT : std::min<int>(top.WT, 8);
        FillCornerFromTemplate(f, shadowTemplate, topMask, kCornerTopLeft,
                               TRect{inner.Left, inner.Top, inner.Left + leftWidth, inner.Top + leftHeight});
        FillCornerFromTemplate(f, shadowTemplate, topMask, kCornerTopRight,
                               TRect{inner.Right - top.WR, inner.Top, inner.Right, inner.Top + top.WT});
    }
    if (f.manager.IsValidImgIndex(formMask)) {
        const TsMaskData& bottom = f.manager.ma[size_t(formMask)];
        FillCornerFromTemplate(f, shadowTemplate, formMask, kCornerBottomLeft,
                               TRect{inner.Left, inner.Bottom - bottom.WB, inner.Left + bottom.WL, inner.Bottom});
        FillCornerFromTemplate(f, shadowTemplate, formMask, kCornerBottomRight,
                               TRect{inner.Right - bottom.WR, inner.Bottom - bottom.WB, inner.Right, inner.Bottom});
    }
}

// --- What the form paints itself ---------------------------------------------------------------

void PaintOnPaintIntoImage(TsSkinProvider& p, TBitmap* image) {
    TCanvas* canvas = p.Form->Canvas();
    // The form's canvas is pointed at the image for the handler, so its own DC is remembered here
    // and set back at the end.
    const HDC formDC = canvas->Handle();
    const HDC dc = image->Canvas()->Handle();
    canvas->SetHandle(dc);
    const int saved = SaveDC(dc);
    // The negative origin shifts the drawing: what the handler paints at (0, 0) lands at (OffsetX,
    // OffsetY), where the client begins in the image. RestoreDC undoes it before the image is used
    // again.
    SetWindowOrgEx(dc, -p.OffsetX(), -p.OffsetY(), nullptr);
    canvas->Lock();
    p.Form->OnPaint(p.Form);
    canvas->Unlock();
    RestoreDC(dc, saved);
    canvas->SetHandle(formDC);
}

} // namespace

// Rebuilds the image when BGChanged is set, in layers from back to front: background, grip, title,
// menu line, text, MDI area, extended border, buttons, and last the form's own OnPaint. With a
// valid image it only ends the updating state.
void TsSkinProvider::PaintAll() {
    TsCommonData* data = SkinData();
    if (!Form || !data || !Form->HandleAllocated()) return;
    // These exits come before BGChanged is touched, so a rebuild that was due stays due for the
    // next call.
    if (Form->ControlState().Contains(csCreating) || (FormState & (kFormStateBlendMoving | kFormStateHideAnimated)) ||
        data->SkinIndex < 0)
        return;
    TsSkinManager* manager = data->SkinManager();
    if (!manager || !manager->SkinData) return;

    const HWND window = Form->Handle();
    const TRect shadow = ShadowSize();
    // A minimized form other than the main one shows just its caption, so the image is its frame,
    // the caption and 2 rows, whatever height the form reports.
    const bool iconic = Form->WindowState() == wsMinimized && Form != Application().MainForm();
    int height = iconic ? FormFrameHeight(window, BorderForm, false) + CaptionHeight(true) + 2 : Form->Height();
    if (BorderForm)
        height += ExBorderDelta(BorderForm) + ExTitleDelta(BorderForm) + shadow.Top + shadow.Bottom +
                  (MenuHeight() != 0 ? 1 : 0);

    // The first call creates the cache and settles the plain-paint state, which the painting below
    // branches on. The children are then asked for their state, unless the form is still loading.
    if (!data->FCacheBmp) {
        data->FCacheBmp = new TBitmap();
        data->FCacheBmp->SetPixelFormat(pf32bit);
        data->FCacheBmp->SetSize(CaptionWidth(), height);
        UpdatePlainPaint(*data, false);
        if (!Form->ComponentState().Contains(csLoading)) {
            TMessage message{SkinMessage, MakeWParam(0, SkinCmdGetCtrlState), 1, 0};
            BroadcastToChildren(Form, message);
        }
    }
    if (Form->FormStyle() == fsMDIForm && MenuChanged && ActiveChildProvider && ActiveChildProvider->Form) {
        TForm* child = ActiveChildProvider->Form;
        // While a maximized child is being shown the rebuild is put off; MenuChanged and BGChanged
        // stay set, so a later call makes up for it.
        if (child->WindowState() == wsMaximized && child->FormState().Contains(fsShowing)) return;
    }

    if (data->BGChanged) {
        CalcItems();
        RgnChanged = true;
        TBitmap* image = data->FCacheBmp;
        // The form may have been resized since the cache was created, so the image takes the
        // current size before anything is painted.
        image->SetSize(CaptionWidth(), height);
        const int captionHeight = CaptionHeight(true);
        TFrameContext f{*this,
                        *data,
                        *manager,
                        image,
                        window,
                        shadow,
                        FormActive,
                        BorderForm && manager->SkinData->ExDrawMode == 1,
                        captionHeight,
                        iconic ? image->Height() - shadow.Bottom
                               : FormFrameHeight(window, BorderForm, false) + captionHeight + shadow.Top};
        // Forms in the plain-paint state get neither the grip nor their OnPaint in the image.
        const bool fullPaint = !(data->CtrlSkinState() & kCtrlSkinStatePlain);
        const TCacheInfo parentCache = ParentBackground(Form);
        if (manager->IsValidSkinIndex(data->SkinIndex)) PaintFrameBackground(f, parentCache);
        if (GripVisible() && fullPaint) {
            data->BGChanged = false;
            PaintFormGrip(image->Canvas()->Handle(), this);
        }
        // Refers to the image as it stands with background and grip, offset to the client, so that
        // the menu line can blend with what lies under it.
        const TCacheInfo imageCache = MakeCacheInfo(image, OffsetX(), OffsetY());
        if (!f.drawMode1) PaintFormTitle(f, parentCache);
        PaintMenuLine(f, imageCache);
        // The caption text has three places and runs in one of them: here for a border form,
        // inside PaintExtendedBorder in draw mode 1, and in the else branch below without a border
        // form.
        if (BorderForm && !f.drawMode1) PaintCaptionText(f);
        PaintMDIArea(f);
        if (BorderForm) {
            // The border form borrows the template for the current activity; the manager goes on
            // owning it.
            BorderForm->ShadowTemplate = FormActive ? manager->ShdaTemplate.get() : manager->ShdiTemplate.get();
            if (BorderForm->ShadowTemplate) PaintExtendedBorder(f, BorderForm->ShadowTemplate, parentCache);
        } else {
            PaintCaptionText(f);
        }
        // The caption buttons are drawn over the clean strip kept here.
        // The client is painted from this image: a maximized MDI child, whose
        // buttons may reach below its hidden caption, draws none.
        if (captionHeight != 0 && FDrawNonClientArea && !skinning::formmessages::MaximizedInSkinnedMDIForm(*this)) {
            // The strip has to be saved before the buttons are painted, or RestoreButtonStrip
            // would bring old buttons back.
            SaveButtonStrip(true);
            PaintCaptionButtons();
        }
        MenuChanged = false;
        data->BGChanged = false;
        // Runs last, so the handler paints over the finished skin, and after the button strip was
        // saved, so nothing it draws gets into that copy.
        if (Form->OnPaint && fullPaint) PaintOnPaintIntoImage(*this, image);
        FirstInitialized = true;
        // Cleared once more because the handler is the form's own code and may have set it again;
        // otherwise painting could ask for a rebuild each time.
        data->BGChanged = false;
    }
    data->SetUpdating(false);
}

void TsSkinProvider::PaintTitleIcon() {
    TsCommonData* data = SkinData();
    if (!Form || !data || !data->FCacheBmp || !TitleIconVisible()) return;
    TBitmap* image = data->FCacheBmp;
    TBitmap* glyph = FTitleIcon->Glyph();
    // Without a glyph the icon is scaled to the title icon size; a glyph is blended at its own
    // size from the same corner.
    if (!glyph || glyph->Empty()) {
        DrawIconIntoImage(image, TRect{FIconRect.Left, FIconRect.Top, FIconRect.Left + TitleIconWidth(),
                                       FIconRect.Top + TitleIconHeight()},
                          TitleIconHandle(Form, TitleIconHeight()));
        return;
    }
    // Comes before the blend, which needs the alpha channel a glyph of fewer bits does not have.
    MakeGlyph32(glyph);
    glyph->SetTransparentColor(0xFF00FF);
    glyph->SetTransparent(true);
    AlphaBlendBitmap32(TRect{FIconRect.Left, FIconRect.Top, FIconRect.Left + glyph->Width(),
                             FIconRect.Top + glyph->Height()},
                       ImageRect(glyph), image, false, EmptyCacheInfo(), glyph);
}

void TsSkinProvider::SaveButtonStrip(bool allRows) {
    TsCommonData* data = SkinData();
    if (!Form || !data || !data->FCacheBmp || !TempBmp) return;
    const HWND window = Form->Handle();
    // The width and height take in the frame and the shadow, so the strip covers the whole corner
    // the buttons lie in, with some room to spare.
    const int captionRows = FormFrameHeight(window, BorderForm, true) + CaptionHeight(true);
    const int width = FormFrameWidth(window, BorderForm, true) + ButtonsStripWidth() + ShadowSize().Right + 10;
    const int height = captionRows + FormFrameWidth(window, BorderForm, false) + MenuHeight() + ShadowSize().Top;
    TempBmp->SetPixelFormat(data->FCacheBmp->PixelFormat());
    TempBmp->SetSize(width, height);
    // With a CaptionWidth of 400 and a strip of 120 the copy starts at column 400 - 1 - 120 = 279.
    // When allRows is false TempBmp still gets its full height, but only the caption rows are
    // copied.
    CopyArea(TempBmp, 0, 0, width, allRows ? height : captionRows, data->FCacheBmp, CaptionWidth() - 1 - width, 0);
}

void TsSkinProvider::RestoreButtonStrip() {
    TsCommonData* data = SkinData();
    if (!data || !data->FCacheBmp || !TempBmp || TempBmp->Empty()) return;
    // Finds the column the same way as SaveButtonStrip, from the width of the saved bitmap. This
    // fits only while CaptionWidth is what it was when the strip was saved, so a resize needs a
    // rebuild first.
    CopyArea(data->FCacheBmp, CaptionWidth() - 1 - TempBmp->Width(), 0, TempBmp->Width(), TempBmp->Height(), TempBmp,
             0, 0);
}
