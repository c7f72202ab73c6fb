// Caption buttons of a skinned form: their painting and their hot and pressed states.

#include "skinning/forms/CaptionButtons.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/Types.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/Glow.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/forms/TitleBar.h"
#include "skinning/forms/TitleBarItems.h"
#include "skinning/forms/TitleOptions.h"
#include "skinning/wrappers/ScrollBar.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/Bitmap32Blend.h"
#include "skins/CacheInfo.h"
#include "skins/MaskPainter.h"
#include "skins/SkinData.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

bool CaptionBtnPressed = false;

namespace captionitems {

TsTitleButton* TitleButtonAt(const TsSkinProvider& provider, int index) {
    if (!provider.FTitleButtons || index < 0 || index >= provider.FTitleButtons->Count()) return nullptr;
    return provider.FTitleButtons->Items(index);
}

bool FormMaximized(const TsSkinProvider& provider) {
    return provider.Form && provider.Form->WindowState() == wsMaximized;
}

bool FormHasHelpButton(const TsSkinProvider& provider) {
    return provider.Form && provider.Form->BorderIcons().Contains(biHelp);
}

} // namespace captionitems

namespace {

using namespace captionitems;

// The last hit code of a user title button that hot tracking and hints serve.
constexpr int kLastUserButtonCode = 1255;

// The user title button of a hit code 1000 + i, or null.
TsTitleButton* TitleButtonOfCode(const TsSkinProvider& provider, int hitCode) {
    return TitleButtonAt(provider, hitCode - int(kHitUserButton));
}

// The button record of a hit code: system, MDI or user title button; null for any other code.
TsCaptionButton* CaptionButtonOfCode(TsSkinProvider& provider, int hitCode) {
    switch (hitCode) {
        case HTREDUCE: return &provider.ButtonMin;
        case HTZOOM: return &provider.ButtonMax;
        case HTCLOSE: return &provider.ButtonClose;
        case HTHELP: return &provider.ButtonHelp;
        case kHitMDIClose: return &provider.MDIClose;
        case kHitMDIRestore: return &provider.MDIMax;
        case kHitMDIMinimize: return &provider.MDIMin;
        default: break;
    }
    TsTitleButton* button = TitleButtonOfCode(provider, hitCode);
    return button ? &button->Data : nullptr;
}

void HideEveryTitleButtonHint(const TsSkinProvider& provider) {
    if (!provider.FTitleButtons) return;
    for (int i = 0; i < provider.FTitleButtons->Count(); ++i) provider.FTitleButtons->Items(i)->HideTitleButtonHint();
}

// The button of HitCode back in its normal state, its hint gone.
void MakeButtonNormal(TsSkinProvider& provider, int hitCode) {
    if (TsCaptionButton* button = CaptionButtonOfCode(provider, hitCode)) button->State = 0;
    if (TsTitleButton* titleButton = TitleButtonOfCode(provider, hitCode)) titleButton->HideTitleButtonHint();
}

// --- Painting ---------------------------------------------------------------------------------

// Blend modes of PaintMaskGlyph: as drawn, and faded for a disabled button or an inactive form.
constexpr int kGlyphPlain = 1, kGlyphFaded = 2;

TsSkinManager* PaintingManager(const TsSkinProvider& provider) {
    TsSkinManager* manager = provider.FCommonData ? provider.SkinData()->SkinManager() : nullptr;
    return manager && manager->SkinData ? manager : nullptr;
}

bool SkinAllowsGlowing(const TsSkinManager* manager) {
    return manager && manager->Effects && manager->Effects->AllowGlowing();
}

// Draws the mask Index's state image at (X, Y) of the frame image; nothing for an invalid mask.
void PaintCaptionGlyph(TsSkinProvider& provider, int index, int x, int y, int state, int mode) {
    TsSkinManager* manager = PaintingManager(provider);
    TBitmap* image = provider.SkinData()->FCacheBmp;
    if (!manager || !image || !manager->IsValidImgIndex(index)) return;
    // The glyph's key-coloured pixels keep what the image shows under them.
    const TCacheInfo underneath{image, 0, 0, clNone, true};
    PaintMaskGlyph(image, TPoint{x, y}, state, underneath, manager->ma[size_t(index)], mode);
}

// A button in the frame image as the whole image shows it: a running
// animation draws over the normal image.
void PaintCaptionButtonGlyph(TsSkinProvider& provider, const TsCaptionButton& button, bool enabled) {
    const bool resting = button.State == 0 || button.Timer;
    const int mode = resting && (!provider.FormActive || !enabled) ? kGlyphFaded : kGlyphPlain;
    PaintCaptionGlyph(provider, button.ImageIndex, button.Rect.Left, button.Rect.Top, button.Timer ? 0 : button.State,
                      mode);
}

// A title button's own glyph centred in its place; a 32-bit one with its
// alpha, any other keyed by its bottom-left pixel.
void PaintTitleButtonGlyph(TsSkinProvider& provider, TsTitleButton& button, int shift) {
    TBitmap* glyph = button.Glyph();
    TBitmap* image = provider.SkinData()->FCacheBmp;
    if (!glyph || glyph->Empty() || !image) return;
    const int x = button.Data.Rect.Left + (provider.TitleButtonWidth(&button) - glyph->Width()) / 2 + shift;
    const int y = button.Data.Rect.Top + (provider.CaptionButtonHeight() - glyph->Height()) / 2 + shift;
    if (glyph->PixelFormat() == pf32bit) {
        AlphaBlendBitmap32(TRect{x, y, x + glyph->Width(), y + glyph->Height()},
                           TRect{0, 0, glyph->Width(), glyph->Height()}, image, false, EmptyCacheInfo(), glyph);
        return;
    }
    const TColor key = TColor(GetPixel(glyph->Canvas()->Handle(), 0, glyph->Height() - 1) & 0xFFFFFF);
    CopyKeyedBitmap(image, glyph, x, key, y);
}

// The system menu of the maximized MDI child whose buttons the MDI form shows.
TsSystemMenu* ActiveChildSystemMenu() {
    return ActiveChildProvider ? ActiveChildProvider->SystemMenu : nullptr;
}

bool ActiveChildMaximized() {
    return ActiveChildProvider && ActiveChildProvider->Form &&
           ActiveChildProvider->Form->WindowState() == wsMaximized;
}

// A glyph of GLOBALINFO, else the one of the form's own section under the same key.
int GlobalOrFormMask(const TsSkinProvider& provider, const char16_t* key) {
    TsSkinManager* manager = PaintingManager(provider);
    if (!manager) return -1;
    const int global = manager->GetMaskIndex(u"GLOBALINFO", key);
    if (manager->IsValidImgIndex(global)) return global;
    const TsCommonData* data = provider.SkinData();
    return manager->GetMaskIndex(data->SkinIndex, data->SkinSection(), key);
}

// The MDI restore button shows the small restore glyph while the active child is maximized.
int MDIRestoreGlyph(const TsSkinProvider& provider) {
    if (!ActiveChildMaximized()) return provider.MDIMax.ImageIndex;
    TsSkinManager* manager = PaintingManager(provider);
    const int small = manager ? manager->GetMaskIndex(u"GLOBALINFO", u"SICONNORM") : -1;
    if (manager && manager->IsValidImgIndex(small)) return small;
    const TsCommonData* data = provider.SkinData();
    return manager ? manager->GetMaskIndex(data->SkinIndex, data->SkinSection(), u"BICONNORM") : -1;
}

// The three buttons of the maximized MDI child, centred in the last menu row.
void PaintMDIButtons(TsSkinProvider& provider) {
    TsSkinManager* manager = PaintingManager(provider);
    if (!manager || !provider.MDIButtonsVisible()) return;
    const HWND window = provider.Form->Handle();
    const TRect shadow = provider.ShadowSize();
    const int width = provider.MDIButtonWidth(), height = provider.MDIButtonHeight();
    const int frame = FormFrameWidth(window, provider.BorderForm, true);
    const int menuHeight = provider.MenuHeight();
    const int top = FormFrameHeight(window, provider.BorderForm, true) + provider.CaptionHeight(true) + shadow.Top +
                    (menuHeight - height) / 2 + (provider.LinesCount() - 1) * menuHeight;
    const int right = provider.CaptionWidth() - frame - shadow.Right;
    TsSystemMenu* childMenu = ActiveChildSystemMenu();
    const auto place = [&](TsCaptionButton& button, int left) { button.Rect = TRect{left, top, left + width, top + height}; };
    const auto mode = [&](bool enabled) { return provider.FormActive && enabled ? kGlyphPlain : kGlyphFaded; };

    if (manager->IsValidImgIndex(provider.MDIMin.ImageIndex)) {
        place(provider.MDIMin, right - 3 * (width + 1));
        PaintCaptionGlyph(provider, provider.MDIMin.ImageIndex, provider.MDIMin.Rect.Left, top, provider.MDIMin.State,
                          mode(childMenu && childMenu->EnabledMin()));
    }
    place(provider.MDIMax, right - 2 * width - 2);
    PaintCaptionGlyph(provider, MDIRestoreGlyph(provider), provider.MDIMax.Rect.Left, top, provider.MDIMax.State,
                      mode(childMenu && childMenu->EnabledRestore()));
    if (manager->IsValidImgIndex(provider.MDIClose.ImageIndex)) {
        place(provider.MDIClose, right - width - 1);
        PaintCaptionGlyph(provider, provider.MDIClose.ImageIndex, provider.MDIClose.Rect.Left, top,
                          provider.MDIClose.State, mode(true));
    }
}

// The button a repaint of HitCode concerns, or null (hidden title buttons,
// MDI buttons while they do not show, unknown codes).
TsCaptionButton* RepaintedButton(TsSkinProvider& provider, int hitCode) {
    if (IsMDIButtonCode(hitCode) && !provider.MDIButtonsVisible()) return nullptr;
    if (TsTitleButton* titleButton = TitleButtonOfCode(provider, hitCode))
        return titleButton->Visible() ? &titleButton->Data : nullptr;
    return CaptionButtonOfCode(provider, hitCode);
}

// The glyph a repaint draws and whether the button is enabled; false when
// the button is not repainted at all.
bool RepaintedGlyph(TsSkinProvider& provider, int hitCode, int& glyph, bool& enabled) {
    TsCaptionButton& button = *CaptionButtonOfCode(provider, hitCode);
    glyph = button.ImageIndex;
    enabled = true;
    TsSkinManager* manager = PaintingManager(provider);
    const bool minimized = provider.Form->WindowState() == wsMinimized;
    TsSystemMenu* childMenu = ActiveChildSystemMenu();
    switch (hitCode) {
        case HTZOOM:
            if (FormMaximized(provider)) glyph = manager->ConstData.MaskNormBtn;
            else if (minimized) {
                glyph = GlobalOrFormMask(provider, u"BICONMAX");
                enabled = provider.SystemMenu && provider.SystemMenu->EnabledMax();
            }
            break;
        case HTREDUCE:
            if (minimized) glyph = GlobalOrFormMask(provider, u"BICONNORM");
            break;
        case kHitMDIRestore:
            glyph = MDIRestoreGlyph(provider);
            enabled = !childMenu || childMenu->EnabledRestore();
            break;
        case kHitMDIMinimize:
            if (childMenu && !childMenu->EnabledMin()) return false;
            break;
        default: break;
    }
    return true;
}

// Copies the button's rectangle of the frame image to the form's window.
void ShowButtonOnScreen(TsSkinProvider& provider, const TRect& rect) {
    TBitmap* image = provider.SkinData()->FCacheBmp;
    const HWND window = provider.Form->Handle();
    int dx = 0, dy = 0;
    if (provider.BorderForm) {
        const TRect shadow = provider.ShadowSize();
        dx = -(ExBorderDelta(provider.BorderForm) + shadow.Left);
        dy = -(ExTitleDelta(provider.BorderForm) + shadow.Top);
        if (FormMaximized(provider) && provider.FSysExHeight) dy -= 4;
    }
    const HDC dc = GetWindowDC(window);
    const int saved = SaveDC(dc);
    BitBlt(dc, rect.Left + dx, rect.Top + dy, rect.Width(), rect.Height(), image->Canvas()->Handle(), rect.Left,
           rect.Top, SRCCOPY);
    RestoreDC(dc, saved);
    ReleaseDC(window, dc);
}

// A hot minimize, maximize or close button glows around its place on the
// screen when the skin gives it a glow; any other button loses its glow.
void UpdateButtonGlow(TsSkinProvider& provider, TsCaptionButton& button, int hitCode, int glyph) {
    TsSkinManager* manager = PaintingManager(provider);
    const TsSkinData& skin = *manager->SkinData;
    int size = 0, margin = 0;
    if (button.State == 1) {
        if (hitCode == HTREDUCE) size = skin.BIMinGlow, margin = skin.BIMinGlowMargin;
        else if (hitCode == HTZOOM) size = skin.BIMaxGlow, margin = skin.BIMaxGlowMargin;
        else if (hitCode == HTCLOSE) size = skin.BICloseGlow, margin = skin.BICloseGlowMargin;
    }
    const bool glows = size > 0 && SkinAllowsGlowing(manager) && !provider.Form->Parent() &&
                       provider.Form->FormStyle() != fsMDIChild && manager->IsValidImgIndex(glyph);
    if (!glows) {
        HideGlow(button.GlowID);
        return;
    }
    // A button repainted while it glows keeps its glow rather than gaining a second one.
    if (button.GlowID >= 0 && size_t(button.GlowID) < GlowEffects.size() && GlowEffects[size_t(button.GlowID)]) return;
    const HWND window = provider.BorderForm && provider.BorderForm->AForm ? provider.BorderForm->AForm->Handle()
                                                                           : provider.Form->Handle();
    RECT frame{};
    GetWindowRect(window, &frame);
    const TRect& r = button.Rect;
    const TRect onScreen{frame.left + r.Left, frame.top + r.Top, frame.left + r.Right, frame.top + r.Bottom};
    button.GlowID = ShowGlow(onScreen, TRect{0, 0, r.Width(), r.Height()}, u"GLOBALINFO", manager, window, 255, margin,
                             manager->ma[size_t(glyph)].PropertyName + u"GLOW");
}

// Repaints a button in the frame image and on the screen at once, without animation.
void RepaintButtonDirectly(TsSkinProvider& provider, int hitCode) {
    TsCaptionButton* button = RepaintedButton(provider, hitCode);
    TBitmap* image = provider.SkinData()->FCacheBmp;
    TBitmap* strip = provider.TempBmp;
    if (!button || button->State == -1 || !image || !strip || strip->Empty() || !PaintingManager(provider)) return;
    if (button->Rect.Left <= provider.IconRect().Right) return;
    int glyph = -1;
    bool enabled = true;
    TsTitleButton* titleButton = TitleButtonOfCode(provider, hitCode);
    if (!titleButton && !RepaintedGlyph(provider, hitCode, glyph, enabled)) return;

    // The clean caption under the button, from the strip SaveButtonStrip kept.
    const TRect& r = button->Rect;
    const int stripLeft = provider.CaptionWidth() - 1 - strip->Width();
    BitBlt(image->Canvas()->Handle(), r.Left, r.Top, r.Width(), r.Height(), strip->Canvas()->Handle(),
           r.Left - stripLeft, r.Top, SRCCOPY);
    if (titleButton) {
        const int mode = button->State == 0 && !provider.FormActive ? kGlyphFaded : kGlyphPlain;
        if (titleButton->UseSkinData()) PaintCaptionGlyph(provider, button->ImageIndex, r.Left, r.Top, button->State, mode);
        PaintTitleButtonGlyph(provider, *titleButton, button->State == 2 ? 1 : 0);
    } else {
        const bool faded = (!enabled || button->State == 0) && (!enabled || !provider.FormActive);
        PaintCaptionGlyph(provider, glyph, r.Left, r.Top, button->State, faded ? kGlyphFaded : kGlyphPlain);
    }
    ShowButtonOnScreen(provider, r);
    UpdateButtonGlow(provider, *button, hitCode, glyph);
}

// Buttons fade between their states where the skin lets them glow (or the
// border form draws the caption) on a top-level form at rest.
bool ButtonsAnimate(const TsSkinProvider& provider) {
    const TsSkinManager* manager = PaintingManager(provider);
    return (SkinAllowsGlowing(manager) || provider.BorderForm) && provider.FormState == 0 && !provider.Form->Parent() &&
           provider.Form->FormStyle() != fsMDIChild;
}

} // namespace

void TsSkinProvider::PaintCaptionButtons() {
    if (!HasFrame() || !SkinData()->FCacheBmp || !PaintingManager(*this)) return;
    RestoreButtonStrip();
    if (SystemMenu && HaveSysMenu) {
        PaintCaptionButtonGlyph(*this, ButtonClose, SystemMenu->VisibleClose());
        if (SystemMenu->VisibleMax()) PaintCaptionButtonGlyph(*this, ButtonMax, SystemMenu->EnabledMax());
        if (SystemMenu->VisibleMin()) PaintCaptionButtonGlyph(*this, ButtonMin, SystemMenu->EnabledMin());
        if (FormHasHelpButton(*this)) PaintCaptionButtonGlyph(*this, ButtonHelp, true);
    }
    for (int i = 0; FTitleButtons && i < FTitleButtons->Count(); ++i) {
        TsTitleButton* button = FTitleButtons->Items(i);
        if (!button->Visible()) continue;
        PaintCaptionButtonGlyph(*this, button->Data, button->Enabled());
        button->Data.HitCode = kHitUserButton + uint32_t(i);
        PaintTitleButtonGlyph(*this, *button, 0);
    }
    PaintTitleBarItems(*this);
    PaintMDIButtons(*this);
}

void TsSkinProvider::RepaintCaptionButton(int hitCode) {
    if (TacTitleBarItem* item = TitleBarItemOfCode(*this, hitCode)) {
        if (!item->FVisible) return;
        if (!LayeredWindowsSupported) {
            // No fade without layered windows: the caption shows the new state at once.
            RepaintFrame();
            return;
        }
        // An item fades toward its state in a window of its own, over the border form when there is one.
        TForm* host = BorderForm ? BorderForm->AForm : nullptr;
        const int state = item->ItemState();
        StartItemAnimation(item, state == kItemPressed ? 1 : kItemFadeSteps, host, state != kItemNormal);
        return;
    }
    TsCaptionButton* button = RepaintedButton(*this, hitCode);
    if (!button) return;
    if (!IsMDIButtonCode(hitCode) && ButtonsAnimate(*this)) {
        switch (button->State) {
            case 1: StartButtonAnimation(*button, 1, 10, nullptr, this, true); break;
            case 2: StartButtonAnimation(*button, 2, 1, nullptr, this, true); break;
            default: StartButtonAnimation(*button, 0, 10, nullptr, this, false); break;
        }
        return;
    }
    RepaintButtonDirectly(*this, hitCode);
}

void TsSkinProvider::SetHotHT(int hitCode, bool repaint) {
    if (!FDrawNonClientArea) return;
    RepaintHighlightedMenuItem();
    if (hitCode != CurrentHT && CurrentHT > 0) {
        const int previous = CurrentHT;
        MakeButtonNormal(*this, previous);
        if (TacTitleBarItem* item = TitleBarItemOfCode(*this, previous)) {
            if (item->FOnMouseLeave) item->FOnMouseLeave(item);
            item->AssignState(kItemNormal);
            HideItemHint(item);
        }
        if (repaint) RepaintCaptionButton(previous);
    }
    CurrentHT = hitCode;
    if (CaptionBtnPressed || hitCode < 1) return;
    if (TsCaptionButton* button = CaptionButtonOfCode(*this, hitCode)) button->State = 1;
    if (hitCode <= kLastUserButtonCode)
        if (TsTitleButton* titleButton = TitleButtonOfCode(*this, hitCode)) titleButton->ShowTitleButtonHint();
    if (TacTitleBarItem* item = TitleBarItemOfCode(*this, hitCode)) {
        if (item->FOnMouseEnter) item->FOnMouseEnter(item);
        item->AssignState(kItemHot);
        ShowItemHint(item);
    }
    if (repaint) RepaintCaptionButton(hitCode);
}

void TsSkinProvider::SetPressedHT(int hitCode) {
    if (hitCode != CurrentHT && CurrentHT != 0) {
        const int previous = CurrentHT;
        MakeButtonNormal(*this, previous);
        HideEveryTitleButtonHint(*this);
        if (TacTitleBarItem* item = TitleBarItemOfCode(*this, previous)) {
            item->AssignState(kItemNormal);
            HideItemHint(item);
        }
        RepaintCaptionButton(previous);
    }
    CurrentHT = hitCode;
    if (TacTitleBarItem* item = TitleBarItemOfCode(*this, hitCode)) {
        item->AssignState(kItemPressed);
        HideItemHint(item);
        RepaintCaptionButton(hitCode);
        if (item->FStyle == bsTab) {
            // A pressed tab stays down by itself: it is not kept as the pressed item.
            delete item->Timer;
            CurrentHT = -1;
            return;
        }
        CaptionBtnPressed = true;
        return;
    }
    switch (hitCode) {
        case HTZOOM: {
            const bool allowed =
                SystemMenu && (SystemMenu->EnabledMax() || (FormMaximized(*this) && SystemMenu->EnabledRestore()));
            if (!allowed) {
                CurrentHT = 0;
                return;
            }
            ButtonMax.State = 2;
            break;
        }
        case kHitMDIRestore:
            if (SystemMenu && SystemMenu->EnabledMax()) MDIMax.State = 2;
            break;
        default:
            if (TsCaptionButton* button = CaptionButtonOfCode(*this, hitCode)) button->State = 2;
            if (TsTitleButton* titleButton = TitleButtonOfCode(*this, hitCode)) titleButton->HideTitleButtonHint();
            break;
    }
    CaptionBtnPressed = true;
    RepaintCaptionButton(hitCode);
}
