// The shared frame measurements of skinned forms (free functions); the skin
// provider's metrics and the caption layout follow in the second half.

#include "skinning/forms/FormGeometry.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinGeometry.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/system/SystemMetrics.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/forms/TitleBar.h"
#include "skinning/forms/TitleOptions.h"
#include "skinning/wrappers/ScrollBar.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"

// Measures the frame of a skinned form and lays out its caption. The free functions answer from
// the window's style, the system metrics and the skin behind the border form; the provider's
// metrics build on them and add the shadow, the menu lines and the scroll bars. CalcItems combines
// these into rectangles for the icon, the caption buttons and the title bar, in the coordinates of
// the frame image, which is CaptionWidth wide. Metrics are computed at each call, except the
// menu's line count and the two system caption heights, which are kept.
bool NoExtBordersWhenMaximized = false;

namespace {

// The skin behind a border form: its owner's manager's loaded skin, or null.
const TsSkinData* GeometryBorderSkin(TacBorderFormCore* borderForm) {
    // SkinData means two things here: on the border form it is the owner's common data, which
    // leads to the manager; on the manager it is the loaded skin.
    if (!borderForm || !borderForm->SkinData) return nullptr;
    const TsSkinManager* manager = borderForm->SkinData->SkinManager();
    return manager ? manager->SkinData.get() : nullptr;
}

bool GeometryToolWindow(TFormBorderStyle style) { return style == bsToolWindow || style == bsSizeToolWin; }

} // namespace

int FormFrameWidth(HWND window, TacBorderFormCore* borderForm, bool checkSkin) {
    if (checkSkin && borderForm) {
        if (const int skinWidth = BorderFormBorderWidth(borderForm)) return skinWidth;
    }
    const DWORD style = DWORD(GetWindowLongW(window, GWL_STYLE));
    // The sizing frame is tested first because a sizeable window with a caption carries WS_BORDER
    // as well; in the other order it would get the dialog frame's width.
    if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if (style & WS_BORDER) return GetSystemMetrics(SM_CXDLGFRAME);
    return 0;
}

int FormFrameHeight(HWND window, TacBorderFormCore* borderForm, bool checkSkin) {
    // A null border form is passed on, so checkSkin has no effect here: the height is either 0 or
    // the system's frame width.
    return borderForm ? 0 : FormFrameWidth(window, nullptr, checkSkin);
}

int SysCaptionHeight(TCustomForm* form) {
    // Both statics are filled at the first call, so a later change of the system metrics does not
    // show here, while CaptionHeight of the provider reads them anew.
    static const int kCaption = GetSystemMetrics(SM_CYCAPTION);
    static const int kSmallCaption = GetSystemMetrics(SM_CYSMCAPTION);
    if (form && GeometryToolWindow(form->BorderStyle()) && form->WindowState() != wsMinimized) return kSmallCaption;
    return kCaption;
}

int BorderFormTitleHeight(TacBorderFormCore* borderForm) {
    const TsSkinData* skin = GeometryBorderSkin(borderForm);
    return skin ? skin->ExTitleHeight : 0;
}

int BorderFormBorderWidth(TacBorderFormCore* borderForm) {
    const TsSkinData* skin = GeometryBorderSkin(borderForm);
    return skin ? skin->ExBorderWidth : 0;
}

int ExTitleDelta(TacBorderFormCore* borderForm) {
    if (!borderForm) return 0;
    // The owner's own top frame is taken off as well. With caption heights of 40 and 23 and a
    // system frame of 8 the result is 40 - 23 - 8 = 9; it goes negative when the skin's title is
    // lower than the two together.
    return borderForm->CaptionHeight(true) - borderForm->CaptionHeight(false) -
           FormFrameWidth(borderForm->OwnerHandle(), borderForm, false);
}

int ExBorderDelta(TacBorderFormCore* borderForm) {
    if (!borderForm) return 0;
    const HWND owner = borderForm->OwnerHandle();
    // A skin border of 12 over a system frame of 8 gives 4. A skin width of 0 falls back to the
    // system frame in both terms and gives 0, and a narrower skin border gives a negative delta.
    return FormFrameWidth(owner, borderForm, true) - FormFrameWidth(owner, borderForm, false);
}

bool IsSizeableWindow(HWND window) { return (DWORD(GetWindowLongW(window, GWL_STYLE)) & WS_THICKFRAME) != 0; }

int TitleIconSizeFor(int captionHeight) {
    // A caption height of 0, as for a form without a caption, lands here and gives 1, so the
    // result is never 0.
    if (captionHeight >= -100 && captionHeight <= 8) return 1;
    if (captionHeight >= 9 && captionHeight <= 16) return 8;
    return 16;
}

void SnapToEdge(int& position, int edge, int distance, int size) {
    // Position 795 with size 200 ends at 995; with edge 1000 and distance 10 it moves to 800. An
    // end beyond the edge is pulled back in the same way, and an end exactly distance away stays.
    // Size 0 snaps the near side.
    if (std::abs(position + size - edge) < distance) position = edge - size;
}

TRect FormWorkArea(TCustomForm* form) {
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the structure's size is filled in first.
    info.cbSize = sizeof info;
    const HWND window = form && form->HandleAllocated() ? form->Handle() : nullptr;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) {
        // Without monitor data the primary monitor's work area has to do, for a stay-on-top form
        // too.
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        return ToTRect(area);
    }
    return ToTRect(form && form->FormStyle() == fsStayOnTop ? info.rcMonitor : info.rcWork);
}

// --- The provider's metrics -------------------------------------------------------------------

namespace {

// A button that is not laid out: its rectangle empty at its left edge.
void HideCaptionButton(TsCaptionButton& button) { button.Rect.Right = button.Rect.Left; }

// Images side by side across a mask, or rows of it: a mask that claims none
// still holds one.
int GeometryImageCount(const TsMaskData& mask) { return mask.ImageCount > 0 ? mask.ImageCount : 1; }
// MaskType is the number of rows less one: 0 gives one row, 1 gives two.
int GeometryRowCount(const TsMaskData& mask) { return mask.MaskType >= 0 ? mask.MaskType + 1 : 1; }

// The provider's manager while it has a loaded skin, else null.
TsSkinManager* GeometryManager(const TsSkinProvider& provider) {
    // Callers that get a manager from here may use its SkinData without another test.
    TsSkinManager* manager = provider.FCommonData ? provider.FCommonData->SkinManager() : nullptr;
    return manager && manager->SkinData ? manager : nullptr;
}

DWORD GeometryStyle(const TsSkinProvider& provider) {
    return DWORD(GetWindowLongW(provider.FormHandle(), GWL_STYLE));
}

bool GeometryMinimized(const TsSkinProvider& provider) {
    return provider.Form && provider.Form->WindowState() == wsMinimized;
}

// The thickness of the form's skinned scroll bar of that direction while it
// shows, else 0.
int GeometryBarThickness(const TsSkinProvider& provider, bool horizontal) {
    if (!provider.ListSW) return 0;
    const TacScrollBar* bar = horizontal ? provider.ListSW->sBarHorz.get() : provider.ListSW->sBarVert.get();
    return bar && bar->fScrollVisible ? GetScrollMetric(*bar, 1, true) : 0;
}

} // namespace

int TsSkinProvider::BorderWidth(bool checkSkin) {
    // The form's own BorderWidth lies inside the frame, so this reaches from the window's edge to
    // the client area, where FormFrameWidth measures the frame alone.
    return FormFrameWidth(FormHandle(), BorderForm, checkSkin) + (Form ? Form->BorderWidth() : 0);
}

int TsSkinProvider::BorderHeight(bool checkSkin) {
    return FormFrameHeight(FormHandle(), BorderForm, checkSkin) + (Form ? Form->BorderWidth() : 0);
}

bool TsSkinProvider::HasFrame() {
    if (!Form) return false;
    // A form with bsNone still counts as framed when its window is a child window or it is an MDI
    // child.
    return Form->BorderStyle() != bsNone || (GeometryStyle(*this) & WS_CHILD) || Form->FormStyle() == fsMDIChild;
}

int TsSkinProvider::CaptionHeight(bool checkSkin) {
    const bool minimized = GeometryMinimized(*this);
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so both must be compared; a test for
    // non-zero would take a merely bordered window for one with a caption. A minimized form skips
    // these tests and has a caption height in any case.
    if (!minimized && (!HasFrame() || (GeometryStyle(*this) & WS_CAPTION) != WS_CAPTION)) return 0;
    const int skinTitle = checkSkin ? BorderFormTitleHeight(BorderForm) : 0;
    const int system = Form && GeometryToolWindow(Form->BorderStyle()) && !minimized ? GetSystemMetrics(SM_CYSMCAPTION)
                                                                                      : GetSystemMetrics(SM_CYCAPTION);
    // With FSysExHeight the caption is at least 4 higher than the system's: over a system caption
    // of 23 a skin title of 24 gives 27 and one of 32 stays 32. Without it a skin title replaces
    // the system height even when it is lower.
    if (FSysExHeight) return std::max(skinTitle, system + 4);
    return skinTitle ? skinTitle : system;
}

int TsSkinProvider::HeaderHeight() {
    const HWND window = FormHandle();
    int height;
    if (BorderForm) {
        height = FormFrameHeight(window, BorderForm, false) + CaptionHeight(true);
    } else {
        RECT windowRect{}, clientRect{};
        GetWindowRect(window, &windowRect);
        GetClientRect(window, &clientRect);
        height = (windowRect.bottom - windowRect.top) - (clientRect.bottom - clientRect.top);
        // The difference holds the top and the bottom frame, so one is taken off to leave what
        // lies above the client area. With a frame of 8 and a caption of 23 the difference is 39
        // and the header 31.
        if (CaptionHeight(true) != 0 || (GeometryStyle(*this) & WS_BORDER)) height -= BorderHeight(true);
    }
    height = std::max(height, 0);
    if (GeometryMinimized(*this)) height += FormFrameHeight(window, BorderForm, false);
    if (FCommonData && FCommonData->Skinned()) height -= GeometryBarThickness(*this, true);
    return height;
}

bool TsSkinProvider::MenuLineVisible() {
    // Items are counted whether they are visible or not; MenuPresent is the one that looks for a
    // visible item.
    if (!Form || !Form->Menu() || Form->Menu()->Items()->Count() == 0) return false;
    return Form->FormStyle() != fsMDIChild && Form->BorderStyle() != bsDialog;
}

int TsSkinProvider::MenuHeight() { return MenuLineVisible() ? GetSystemMetrics(SM_CYMENU) - 1 : 0; }

bool TsSkinProvider::MenuPresent() {
    // The form must have a menu of its own that does not merge elsewhere, even where only the
    // active MDI child's items would show in it.
    if (!Form || Form->BorderStyle() == bsDialog || Form->FormStyle() == fsMDIChild || !Form->Menu() ||
        Form->Menu()->AutoMerge())
        return false;
    const auto anyVisible = [](TMainMenu* menu) {
        if (!menu) return false;
        const TMenuItem* items = menu->Items();
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->Visible()) return true;
        return false;
    };
    if (anyVisible(Form->Menu())) return true;
    // The menu of the active MDI child shows in the MDI form's menu line.
    if (Form->FormStyle() == fsMDIForm && ActiveChildProvider && ActiveChildProvider->Form &&
        ActiveChildProvider->Form->FormStyle() == fsMDIChild)
        return anyVisible(ActiveChildProvider->Form->Menu());
    return false;
}

int TsSkinProvider::LinesCount() {
    // A negative FLinesCount means not measured yet. A count once kept is returned as it is until
    // the field is reset, also for a form minimized since. The 0 of the early returns below is not
    // kept, so the next call measures again.
    if (FLinesCount >= 0) return FLinesCount;
    const HWND window = FormHandle();
    if (!Form || !Form->Menu() || GeometryMinimized(*this)) return 0;
    RECT item{};
    if (!GetMenuItemRect(window, Form->Menu()->Handle(), 0, &item)) return 0;
    // The bar ends where the client area (with the form's own border inside
    // the frame) begins. Measured from the client origin rather than back
    // from the window's bottom edge, which would also count a frame the
    // desktop draws outside the window.
    POINT clientOrigin{0, 0};
    // GetMenuItemRect answers in screen coordinates, so the client origin has to be converted
    // before the two are compared.
    ClientToScreen(window, &clientOrigin);
    const int barBottom = clientOrigin.y - Form->BorderWidth();
    // Item 0 lies in the first line, and the rest of the bar below it is divided into lines. With
    // SM_CYMENU 20, an item bottom of 50 and a bar bottom of 86 the gap of 36 holds 36 / 18 = 2
    // more, so 3 lines.
    FLinesCount = item.bottom >= barBottom ? 1 : 1 + (barBottom - item.bottom) / (GetSystemMetrics(SM_CYMENU) - 2);
    return FLinesCount;
}

int TsSkinProvider::OffsetX() {
    // The frame image begins with the shadow, so the shadow's left part counts towards the offset.
    if (BorderForm) return BorderWidth(true) + ShadowSize().Left;
    const HWND window = FormHandle();
    RECT windowRect{}, clientRect{};
    GetWindowRect(window, &windowRect);
    GetClientRect(window, &clientRect);
    const int vertical = GeometryBarThickness(*this, false);
    // The left and right frames are equally wide, but the scroll bar lies on one side only and
    // must go before halving: window 800, client 767 and a bar of 17 give (33 - 17) / 2 = 8.
    return ((windowRect.right - windowRect.left) - (clientRect.right - clientRect.left) - vertical) / 2;
}

int TsSkinProvider::OffsetY() {
    if (BorderForm) {
        // MenuHeight is a pixel less than SM_CYMENU for each line, and a single pixel is added
        // once for the whole menu: with SM_CYMENU 20, two lines take 2 * 19 + 1 = 39.
        const int menuHeight = MenuHeight();
        return CaptionHeight(true) + LinesCount() * menuHeight + Form->BorderWidth() + ShadowSize().Top +
               (menuHeight != 0 ? 1 : 0);
    }
    const HWND window = FormHandle();
    RECT windowRect{}, clientRect{};
    GetWindowRect(window, &windowRect);
    GetClientRect(window, &clientRect);
    // What the window has beyond its client area, less the bottom frame and the horizontal scroll
    // bar, is the space above the client area. BorderWidth serves for the bottom frame since both
    // directions share one thickness without a border form.
    return (windowRect.bottom - windowRect.top) - (clientRect.bottom - clientRect.top) -
           ((GeometryStyle(*this) & WS_BORDER) ? BorderWidth(true) : 0) - GeometryBarThickness(*this, true);
}

int TsSkinProvider::CaptionWidth() {
    const TRect shadow = ShadowSize();
    // A minimized form other than the main form is measured by its real window, and no border
    // delta is added to it.
    if (GeometryMinimized(*this) && Form != Application().MainForm()) {
        RECT windowRect{};
        GetWindowRect(FormHandle(), &windowRect);
        return (windowRect.right - windowRect.left) + shadow.Left + shadow.Right;
    }
    // A form 800 wide with a shadow of 10 on each side and a border delta of 4 gives 800 + 10 + 10
    // + 8 = 828.
    return (Form ? Form->Width() : 0) + shadow.Left + shadow.Right + (BorderForm ? 2 * ExBorderDelta(BorderForm) : 0);
}

TRect TsSkinProvider::ShadowSize() {
    // Without a border form the shadow is all zero, so callers add it without asking whether there
    // is one.
    TsSkinManager* manager = BorderForm ? GeometryManager(*this) : nullptr;
    return manager ? manager->FormShadowSize : TRect{};
}

TColor TsSkinProvider::FormColor() {
    TsSkinManager* manager = GeometryManager(*this);
    // The index must be checked before it is used on gd; a custom colour or data that is not
    // skinned leads to the form's own colour instead.
    if (manager && FCommonData->Skinned() && !FCommonData->FCustomColor &&
        manager->IsValidSkinIndex(FCommonData->SkinIndex)) {
        const TsGeneralData& section = manager->gd[size_t(FCommonData->SkinIndex)];
        // The hot colour is taken only for an active form whose section has more than one state.
        return Form && Form->Active() && section.States > 1 ? section.HotColor : section.Color;
    }
    return Form ? ColorToRGB(Form->Color()) : ColorToRGB(clBtnFace);
}

bool TsSkinProvider::TitleIconVisible() {
    if (!Form || !FTitleIcon || !FTitleIcon->Visible() || !FShowAppIcon) return false;
    if (Form->BorderStyle() != bsSingle && Form->BorderStyle() != bsSizeable) return false;
    // FALSE only asks for the menu's handle; TRUE would reset the window's system menu to its
    // default. Null means the window has no such menu, and then no icon is shown.
    return GetSystemMenu(FormHandle(), FALSE) != nullptr;
}

int TsSkinProvider::TitleIconWidth() {
    if (!TitleIconVisible()) return 0;
    // A width of 0 in the options means automatic, by the caption's height: a caption of 23 gives
    // 16. TitleIconHeight decides the same way on its own, so a set width can go with an automatic
    // height.
    return FTitleIcon->Width() ? FTitleIcon->Width() : TitleIconSizeFor(CaptionHeight(true));
}

int TsSkinProvider::TitleIconHeight() {
    if (!TitleIconVisible()) return 0;
    return FTitleIcon->Height() ? FTitleIcon->Height() : TitleIconSizeFor(CaptionHeight(true));
}

int TsSkinProvider::TitleTopMargin() {
    const bool zoomed = IsZoomed(FormHandle());
    if (!BorderForm) return zoomed ? 6 : 0;
    TsSkinManager* manager = GeometryManager(*this);
    const int shadowTop = ShadowSize().Top;
    if (!manager) return shadowTop;
    const TsSkinData& skin = *manager->SkinData;
    if (zoomed) {
        // A maximized title that is lower than the normal one moves the margin down by the
        // difference: shadow 10, ExTitleHeight 32 and ExMaxHeight 26 give 10 + 4 + 6 = 20.
        int margin = shadowTop + 4;
        if (skin.ExMaxHeight != 0 && skin.ExMaxHeight != skin.ExTitleHeight)
            margin += std::max(0, skin.ExTitleHeight - skin.ExMaxHeight);
        return margin;
    }
    return shadowTop + skin.BITopMargin;
}

int TsSkinProvider::ExMaxTitleHeight() {
    TsSkinManager* manager = GeometryManager(*this);
    if (!manager) return 0;
    // An ExMaxHeight of 0 counts as not set, and the normal title height takes its place.
    return manager->SkinData->ExMaxHeight ? manager->SkinData->ExMaxHeight : manager->SkinData->ExTitleHeight;
}

// The 4 is the same allowance CaptionHeight makes under FSysExHeight: over a system caption of 23
// a title of 32 exceeds by 5, and one of up to 27 by 0.
int TsSkinProvider::ExTitleExcess() { return std::max(0, ExMaxTitleHeight() - SysCaptionHeight(Form) - 4); }

int TsSkinProvider::CaptionButtonWidth(const TsCaptionButton& button) {
    TsSkinManager* manager = GeometryManager(*this);
    if (!manager || !manager->IsValidImgIndex(button.ImageIndex)) return 21;
    const TsMaskData& mask = manager->ma[size_t(button.ImageIndex)];
    // A mask with its own bitmap holds its images side by side: a bitmap 63 wide with 3 images
    // gives a button of 21.
    if (mask.Bmp) return mask.Bmp->Width() / GeometryImageCount(mask);
    return TsSkinManager::MaskFrameWidth(mask);
}

int TsSkinProvider::CaptionButtonHeight() {
    TsSkinManager* manager = GeometryManager(*this);
    if (!manager || !manager->IsValidImgIndex(ButtonClose.ImageIndex)) return 21;
    // The close button's mask decides the height for all caption buttons, since CalcItems gives
    // this one height to each button it places.
    return TsSkinManager::MaskFrameHeight(manager->ma[size_t(ButtonClose.ImageIndex)]);
}

int TsSkinProvider::TitleButtonWidth(TsTitleButton* button) {
    const TBitmap* glyph = button ? button->Glyph() : nullptr;
    const int glyphWidth = glyph && !glyph->Empty() ? glyph->Width() + 2 : 0;
    TsSkinManager* manager = GeometryManager(*this);
    int maskWidth = 21;
    if (manager && manager->IsValidImgIndex(UserBtnIndex)) {
        const TsMaskData& mask = manager->ma[size_t(UserBtnIndex)];
        maskWidth = mask.R.Width() / GeometryImageCount(mask);
    }
    // The wider of the two wins, so a glyph is not cut: one of 24 needs 26 and beats a mask of 21.
    // A null or empty glyph leaves the mask's width.
    return std::max(glyphWidth, maskWidth);
}

int TsSkinProvider::SysButtonCount() {
    if (!SystemMenu || !HaveSysMenu) return 0;
    // Counts from close, maximize and minimize together: with both of the latter hidden and no
    // help button, 3 - 1 - 1 leaves 1.
    return 3 + (Form->BorderIcons().Contains(biHelp) ? 1 : 0) - (SystemMenu->VisibleMin() ? 0 : 1) -
           (SystemMenu->VisibleMax() ? 0 : 1);
}

int TsSkinProvider::ButtonsStripWidth() {
    TsSkinManager* manager = GeometryManager(*this);
    const int spacing = manager && BigButtons ? manager->SkinData->BISpacing : 0;
    int width = manager ? manager->SkinData->BIRightMargin : 0;
    if (SystemMenu && HaveSysMenu) {
        // Widths follow each button's current ImageIndex, which CalcItems sets for the maximize,
        // minimize and help buttons before it asks for this sum. The close button brings no
        // spacing: a right margin of 8, three buttons of 30 and a spacing of 2 give 8 + 30 + 32 +
        // 32 = 102.
        width += CaptionButtonWidth(ButtonClose);
        if (SystemMenu->VisibleMax()) width += CaptionButtonWidth(ButtonMax) + spacing;
        if (SystemMenu->VisibleMin()) width += CaptionButtonWidth(ButtonMin) + spacing;
        if (Form->BorderIcons().Contains(biHelp)) width += CaptionButtonWidth(ButtonHelp) + spacing;
    }
    const int titleButtons = FTitleButtons ? FTitleButtons->Count() : 0;
    if (titleButtons > 0) width += 6;
    for (int i = 0; i < titleButtons; ++i) width += TitleButtonWidth(FTitleButtons->Items(i)) + spacing;
    return width;
}

int TsSkinProvider::TitleBarStripWidth(int mask) {
    TsSkinManager* manager = GeometryManager(*this);
    const int frame =
        manager && manager->IsValidImgIndex(mask) ? TsSkinManager::MaskFrameWidth(manager->ma[size_t(mask)]) : 0;
    // The strip reaches one mask frame beyond the buttons on both sides: a frame of 10 around 102
    // gives 122. An invalid mask adds nothing.
    return 2 * frame + ButtonsStripWidth();
}

int TsSkinProvider::MDIButtonWidth() {
    TsSkinManager* manager = GeometryManager(*this);
    if (!manager || !manager->IsValidImgIndex(MDIClose.ImageIndex)) return 16;
    const TsMaskData& mask = manager->ma[size_t(MDIClose.ImageIndex)];
    // A bitmap of its own is read as three images across and, in MDIButtonHeight, two rows,
    // whatever the mask's counts say: 48 by 32 gives buttons of 16 by 16. Without a bitmap the
    // mask's own counts divide its rectangle.
    return mask.Bmp ? mask.Bmp->Width() / 3 : mask.R.Width() / GeometryImageCount(mask);
}

int TsSkinProvider::MDIButtonHeight() {
    TsSkinManager* manager = GeometryManager(*this);
    if (!manager || !manager->IsValidImgIndex(MDIClose.ImageIndex)) return 16;
    const TsMaskData& mask = manager->ma[size_t(MDIClose.ImageIndex)];
    return mask.Bmp ? mask.Bmp->Height() / 2 : mask.R.Height() / GeometryRowCount(mask);
}

bool TsSkinProvider::MDIButtonsVisible() {
    if (!ActiveChildProvider || !ActiveChildProvider->Form || !Form || Form->FormStyle() != fsMDIForm || !Form->Menu())
        return false;
    TForm* child = ActiveChildProvider->Form;
    // A maximized MDI child shows its buttons in the MDI form's menu line, so the parent needs a
    // menu and the child its system menu icon.
    return child->WindowState() == wsMaximized && child->BorderIcons().Contains(biSystemMenu);
}

bool TsSkinProvider::GripVisible() {
    return FGripMode == gmRightBottom && !IsZoomed(FormHandle()) && IsSizeableWindow(FormHandle());
}

TPoint TsSkinProvider::GripPosition(int mask) {
    TsSkinManager* manager = GeometryManager(*this);
    const TsMaskData* grip = manager && manager->IsValidImgIndex(mask) ? &manager->ma[size_t(mask)] : nullptr;
    const TBitmap* image = FCommonData ? FCommonData->FCacheBmp : nullptr;
    // Before there is a cached image, the size it would be expected to have is used.
    const int imageWidth = image ? image->Width() : CaptionWidth();
    const int imageHeight = image ? image->Height() : (Form ? Form->Height() : 0);
    const int frame = FormFrameWidth(FormHandle(), BorderForm, true);
    const TRect shadow = ShadowSize();
    // Counted back from the far corner over the shadow, the frame, the grip and one more pixel: an
    // image 828 wide with a grip of 16, a frame of 12 and a shadow of 10 puts the left side at 828
    // - 16 - 12 - 10 - 1 = 789.
    return TPoint{imageWidth - (grip ? TsSkinManager::MaskFrameWidth(*grip) : 0) - frame - shadow.Right - 1,
                  imageHeight - (grip ? TsSkinManager::MaskFrameHeight(*grip) : 0) - frame - shadow.Bottom - 1};
}

bool TsSkinProvider::CacheSizeChanged() {
    const TBitmap* image = FCommonData ? FCommonData->FCacheBmp : nullptr;
    return !image || image->Width() != CaptionWidth() || image->Height() != (Form ? Form->Height() : 0);
}

TPoint TsSkinProvider::FormScreenOrigin() {
    const HWND window = FormHandle();
    if (!Form || Form->FormStyle() != fsMDIChild) {
        RECT windowRect{};
        GetWindowRect(window, &windowRect);
        return TPoint{windowRect.left, windowRect.top};
    }
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // An MDI child's corner is worked back from its client origin: client origin (108, 131) with a
    // frame of 8 and a caption of 23 gives (100, 100).
    return TPoint{origin.x - FormFrameWidth(window, BorderForm, true),
                  origin.y - FormFrameHeight(window, BorderForm, true) -
                      (GeometryMinimized(*this) ? 0 : CaptionHeight(true))};
}

bool TsSkinProvider::IsSingleStateMask(int index) {
    // No index, no skin and an invalid index all count as a single state, so callers need not test
    // for them first.
    if (index < 0) return true;
    TsSkinManager* manager = GeometryManager(*this);
    return !manager || !manager->IsValidImgIndex(index) || manager->ma[size_t(index)].ImageCount == 1;
}

bool TsSkinProvider::ExtBordersAllowed() {
    TsSkinManager* manager = GeometryManager(*this);
    if (!manager || !manager->ExtendedBorders() || !FAllowExtBorders) return false;
    return !NoExtBordersWhenMaximized || !(Form && Form->WindowState() == wsMaximized);
}

const TRect& TsSkinProvider::IconRect() const { return FIconRect; }

// --- The caption layout -----------------------------------------------------------------------

void TsSkinProvider::CalcItems() {
    // The steps build on each other: first the centre line and header height, then the icon from
    // the left, the buttons from the right, and last the title bar in the gap that is left.
    // Without a skin or a form the previous layout stays.
    TsSkinManager* manager = GeometryManager(*this);
    if (!manager || !Form) return;
    const TsSkinData& skin = *manager->SkinData;
    const HWND window = FormHandle();
    const bool zoomed = IsZoomed(window);
    const TRect shadow = ShadowSize();
    const int captionHeight = CaptionHeight(true);

    // The caption band and the line its items are centred on.
    int alignedTop;
    if (BorderForm) {
        const int maxTitle = ExMaxTitleHeight();
        // The centre of a title band of maxTitle that ends at the caption's bottom: shadow 10,
        // caption 32 and title 26 give 10 + 32 - 26 + 13 = 29.
        VCenter = shadow.Top + captionHeight - maxTitle + maxTitle / 2;
        FHeaderHeight = captionHeight + shadow.Top;
        alignedTop = TitleTopMargin();
        if (Form->WindowState() != wsMaximized || skin.ExTitleHeight == skin.ExMaxHeight) VCenter += skin.ExCenterOffs;
    } else {
        VCenter = captionHeight / 2;
        alignedTop = zoomed ? 7 : 0;
        FHeaderHeight = FormFrameHeight(window, nullptr, true) + captionHeight + shadow.Top;
        // Half the frame moves the line to the middle of the whole header: caption 23 and frame 8
        // give 11 + 4 = 15 in a header of 31.
        VCenter += FormFrameWidth(window, nullptr, true) / 2;
    }
    if (zoomed) VCenter += 2;

    const int frame = FormFrameWidth(window, BorderForm, true);
    FIconRect.Left = frame + skin.BILeftMargin + shadow.Left;
    if (TitleIconVisible()) {
        FIconRect.Right = FIconRect.Left + TitleIconWidth();
        FIconRect.Top = VCenter - TitleIconHeight() / 2;
        FIconRect.Bottom = FIconRect.Top + TitleIconHeight();
    } else {
        // An empty width marks the missing icon, and the title bar then begins at this left edge.
        FIconRect.Right = FIconRect.Left;
    }

    // Buttons from the right edge leftwards; spacing only between normal-size ones.
    int x = CaptionWidth() - skin.BIRightMargin - shadow.Right - frame;
    const int fullRight = x;  // the caption's right end before the buttons, for the title bar
    const int buttonHeight = CaptionButtonHeight();
    const int spacing = BigButtons ? skin.BISpacing : 0;
    // Takes x as the button's right edge and moves it on to the left, so the calls must run from
    // right to left. With x at 790, a width of 30 and a spacing of 2 the button starts at 760 and
    // the next one ends at 758.
    const auto place = [&](TsCaptionButton& button, int width) {
        button.Rect.Right = x;
        button.Rect.Left = x - width;
        // Only a button with HaveAlignment in a skin whose BIVAlign is 1 hangs from the top
        // margin; others are centred on VCenter.
        button.Rect.Top = button.HaveAlignment && skin.BIVAlign == 1 ? alignedTop : VCenter - buttonHeight / 2;
        button.Rect.Bottom = button.Rect.Top + buttonHeight;
        x = button.Rect.Left - spacing;
    };

    if (SystemMenu && HaveSysMenu) {
        place(ButtonClose, CaptionButtonWidth(ButtonClose));
        if (SystemMenu->VisibleMax()) {
            // The image must be chosen before the width is asked for, since CaptionButtonWidth
            // reads it from ImageIndex.
            ButtonMax.ImageIndex = zoomed ? manager->ConstData.MaskNormBtn : manager->ConstData.MaskMaxBtn;
            place(ButtonMax, CaptionButtonWidth(ButtonMax));
        } else {
            HideCaptionButton(ButtonMax);
        }
        if (SystemMenu->VisibleMin()) {
            // The minimize button turns into a restore button only while the window really is an
            // icon and the form is not the main form.
            const bool restoresFromIcon = Form->WindowState() == wsMinimized && IsIconic(window) &&
                                          Form != Application().MainForm();
            ButtonMin.ImageIndex = restoresFromIcon ? manager->ConstData.MaskNormBtn : manager->ConstData.MaskMinBtn;
            place(ButtonMin, CaptionButtonWidth(ButtonMin));
        } else {
            HideCaptionButton(ButtonMin);
        }
        if (Form->BorderIcons().Contains(biHelp)) {
            ButtonHelp.ImageIndex = manager->ConstData.MaskHelpBtn;
            x -= 6;
            place(ButtonHelp, CaptionButtonWidth(ButtonHelp));
        } else {
            HideCaptionButton(ButtonHelp);
        }
    } else {
        HideCaptionButton(ButtonClose);
    }

    const int titleButtons = FTitleButtons ? FTitleButtons->Count() : 0;
    if (titleButtons > 0) {
        x -= 6;
        for (int i = 0; i < titleButtons; ++i) {
            TsTitleButton* button = FTitleButtons->Items(i);
            // A hidden button leaves x where it is, so the next one closes the gap.
            if (!button->Visible()) continue;
            button->Data.ImageIndex =
                button->UseSkinData() && manager->IsValidImgIndex(UserBtnIndex) ? UserBtnIndex : -1;
            place(button->Data, TitleButtonWidth(button));
            // The code counts positions in the list, hidden buttons included, so subtracting
            // kHitUserButton gives the index for Items again.
            button->Data.HitCode = kHitUserButton + uint32_t(i);
        }
    }
    // The title bar gets the band between the icon and the buttons and places its items there.
    if (FTitleBar) {
        FTitleBar->FFullRight = fullRight;
        FTitleBar->FBarVCenter = VCenter;
        const bool icon = FIconRect.Right > FIconRect.Left && FIconRect.Bottom > FIconRect.Top;
        // The items stay off the skin's strip behind the caption buttons, whose frame would cross them.
        int right = x - 6;
        if (SysButtonCount() > 0) {
            const int strip = manager->GetMaskIndex(SkinData()->SkinIndex, SkinData()->SkinSection(), u"TITLEBAR");
            // The nearer limit wins: with a caption width of 828 and a strip of 122 the items end
            // at 706, even if the buttons alone would allow 715.
            if (manager->IsValidImgIndex(strip)) right = std::min(right, CaptionWidth() - TitleBarStripWidth(strip));
        }
        FTitleBar->FBarRect = TRect{FIconRect.Right + (icon ? 6 : 0), TitleTopMargin(), right, FHeaderHeight};
        // Must come last, as it works from the fields set just above.
        FTitleBar->CalcSizes();
    }
}
