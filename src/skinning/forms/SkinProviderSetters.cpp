// The form skin provider's property setters: each stores its value and
// brings the form's frame, border window and system-menu style in step.

#include "platform/ui/Forms.h"
#include "platform/win/LinuxAdaptations.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/TitleBar.h"
#include "skinning/forms/TitleOptions.h"

namespace {

bool ProviderDesigning(const TsSkinProvider& provider) {
    return provider.ComponentState().Contains(csDesigning);
}

// Design time counts as reading too, so in either state SetAllowExtBorders stores its value and
// touches no window.
bool ProviderReading(const TsSkinProvider& provider) {
    return provider.ComponentState().Contains(csLoading) || ProviderDesigning(provider);
}

} // namespace

void TsSkinProvider::SetCaptionAlignment(TAlignment value) {
    if (FCaptionAlignment == value) return;
    FCaptionAlignment = value;
    SkinData()->BGChanged = true;
    if (Form && Form->Visible() && !ProviderDesigning(*this) && SkinData()->Skinned()) RepaintFrame();
}

void TsSkinProvider::SetShowAppIcon(bool value) {
    if (FShowAppIcon == value) return;
    FShowAppIcon = value;
    SkinData()->BGChanged = true;
    if (Form && Form->Visible() && Form->HandleAllocated()) SendMessageW(Form->Handle(), WM_NCPAINT, 0, 0);
}

void TsSkinProvider::SetTitleButtons(TsTitleButtons* value) { FTitleButtons->Assign(value); }

void TsSkinProvider::SetUseGlobalColor(bool value) {
    // There is no early return for an equal value: setting true again fetches the manager's
    // present global colour.
    FUseGlobalColor = value;
    if (!Form) return;
    TsSkinManager* manager = SkinData()->SkinManager();
    if (value && manager && SkinData()->Skinned() && !SkinData()->CustomColor()) Form->SetColor(manager->GetGlobalColor());
    else Form->SetColor(clBtnFace);
}

void TsSkinProvider::SetTitleSkin(const String& value) {
    if (FTitleSkin == value) return;
    FTitleSkin = value;
    // The index belongs to the old name, so it is dropped together with it.
    FTitleSkinIndex = -1;
    SkinData()->BGChanged = true;
    if (!Form || !Form->Visible()) return;
    // A border form shows the title in a window of its own, so that window is brought up to date
    // instead of the form's non-client area.
    if (BorderForm) BorderForm->UpdateExBordersPos(true, 255);
    else if (Form->HandleAllocated()) SendMessageW(Form->Handle(), WM_NCPAINT, 0, 0);
}

void TsSkinProvider::SetMenuLineSkin(const String& value) {
    if (FMenuLineSkin == value) return;
    FMenuLineSkin = value;
    if (ProviderDesigning(*this)) SkinData()->Invalidate();
}

void TsSkinProvider::SetDrawNonClientArea(bool value) {
    if (FDrawNonClientArea == value) return;
    FDrawNonClientArea = value;
    if (ProviderDesigning(*this) || !Form) return;
    if (value) {
        UpdateSysMenuStyle(true);
        // While RTInit is set this step is skipped; FinishRunTimeInit does the delayed set-up once
        // the form becomes visible.
        if (Form->HandleAllocated() && !RTInit && !RTEmpty && SkinData()->Skinned(true))
            SetOwnFrame(Form->Handle(), true);
        if (Form->HandleAllocated() && Form->Showing() && SkinData()->Skinned()) {
            // The flag and the menu line come before RedrawWindow, because RDW_UPDATENOW paints
            // the frame inside that call.
            SkinData()->BGChanged = true;
            PrepareMenuLine();
            if (TsSkinManager* manager = SkinData()->SkinManager()) UpdateBorderForm(manager->ExtendedBorders());
            RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
            UpdateFormScrollBars();
        }
        return;
    }
    // The border form goes first and needs no window of the form; the steps after it undo the
    // skinned frame on the handle, so they stop when there is none.
    UpdateBorderForm(false);
    if (!Form->HandleAllocated()) return;
    const HWND wnd = Form->Handle();
    SetOwnFrame(wnd, false);
    // Null for both names gives the window its default visual theme back.
    if (ThemeLibrary && SetWindowThemeProc) SetWindowThemeProc(wnd, nullptr, nullptr);
    FreeListSW();
    // HaveSysMenu remembers that the form had a system menu, whose style bit may be off while the
    // skin draws the title.
    if (HaveSysMenu) SetWindowLongW(wnd, GWL_STYLE, GetWindowLongW(wnd, GWL_STYLE) | LONG(WS_SYSMENU));
    if (Form->Showing()) SetWindowRgn(wnd, nullptr, TRUE);
}

void TsSkinProvider::SetAllowExtBorders(bool value) {
    if (FAllowExtBorders == value) return;
    FAllowExtBorders = value;
    if (ProviderReading(*this)) return;
    UpdateBorderForm(true);
    SkinData()->BGChanged = true;
    if (Form && Form->HandleAllocated())
        RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TsSkinProvider::SetTitleBar(TsTitleBar* value) {
    // DetachTitleBar takes no argument, so it has to run while FTitleBar still holds the old bar.
    // Setting the same bar again skips it but still updates and repaints.
    if (value != FTitleBar) DetachTitleBar();
    // The bar set wins over any announced one.
    AnnouncedComponents.clear();
    FTitleBar = value;
    UpdateTitleBar();
    RepaintFrame();
}
