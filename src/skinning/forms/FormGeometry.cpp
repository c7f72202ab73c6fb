// The shared frame measurements of skinned forms (free functions); the skin
// provider's metrics and the caption layout follow in the second half.

#include "skinning/forms/FormGeometry.h"

#include <cstdlib>

#include "platform/ui/Forms.h"
#include "platform/ui/WinGeometry.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/system/SystemMetrics.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"

bool NoExtBordersWhenMaximized = false;

namespace {

// The skin behind a border form: its owner's manager's loaded skin, or null.
const TsSkinData* GeometryBorderSkin(TacBorderForm* borderForm) {
    if (!borderForm || !borderForm->SkinData) return nullptr;
    const TsSkinManager* manager = borderForm->SkinData->SkinManager();
    return manager ? manager->SkinData.get() : nullptr;
}

bool GeometryToolWindow(TFormBorderStyle style) { return style == bsToolWindow || style == bsSizeToolWin; }

} // namespace

int FormFrameWidth(HWND window, TacBorderForm* borderForm, bool checkSkin) {
    if (checkSkin && borderForm) {
        if (const int skinWidth = BorderFormBorderWidth(borderForm)) return skinWidth;
    }
    const DWORD style = DWORD(GetWindowLongW(window, GWL_STYLE));
    if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if (style & WS_BORDER) return GetSystemMetrics(SM_CXDLGFRAME);
    return 0;
}

int FormFrameHeight(HWND window, TacBorderForm* borderForm, bool checkSkin) {
    return borderForm ? 0 : FormFrameWidth(window, nullptr, checkSkin);
}

int SysCaptionHeight(TCustomForm* form) {
    static const int kCaption = GetSystemMetrics(SM_CYCAPTION);
    static const int kSmallCaption = GetSystemMetrics(SM_CYSMCAPTION);
    if (form && GeometryToolWindow(form->BorderStyle()) && form->WindowState() != wsMinimized) return kSmallCaption;
    return kCaption;
}

int BorderFormTitleHeight(TacBorderForm* borderForm) {
    const TsSkinData* skin = GeometryBorderSkin(borderForm);
    return skin ? skin->ExTitleHeight : 0;
}

int BorderFormBorderWidth(TacBorderForm* borderForm) {
    const TsSkinData* skin = GeometryBorderSkin(borderForm);
    return skin ? skin->ExBorderWidth : 0;
}

int ExTitleDelta(TacBorderForm* borderForm) {
    if (!borderForm) return 0;
    return borderForm->CaptionHeight(true) - borderForm->CaptionHeight(false) -
           FormFrameWidth(borderForm->OwnerHandle(), borderForm, false);
}

int ExBorderDelta(TacBorderForm* borderForm) {
    if (!borderForm) return 0;
    const HWND owner = borderForm->OwnerHandle();
    return FormFrameWidth(owner, borderForm, true) - FormFrameWidth(owner, borderForm, false);
}

bool IsSizeableWindow(HWND window) { return (DWORD(GetWindowLongW(window, GWL_STYLE)) & WS_THICKFRAME) != 0; }

int TitleIconSizeFor(int captionHeight) {
    if (captionHeight >= -100 && captionHeight <= 8) return 1;
    if (captionHeight >= 9 && captionHeight <= 16) return 8;
    return 16;
}

void SnapToEdge(int& position, int edge, int distance, int size) {
    if (std::abs(position + size - edge) < distance) position = edge - size;
}

TRect FormWorkArea(TCustomForm* form) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HWND window = form && form->HandleAllocated() ? form->Handle() : nullptr;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) {
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        return ToTRect(area);
    }
    return ToTRect(form && form->FormStyle() == fsStayOnTop ? info.rcMonitor : info.rcWork);
}

