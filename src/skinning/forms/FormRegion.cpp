// The window region of a skinned form: the skin's key-coloured corners left
// out, a maximized form's off-screen frame cut away, and with a border form
// only the client part kept (the border form shows the frame).

#include "skinning/forms/SkinProvider.h"

#include "platform/ui/Forms.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/toplevel/TopLevel.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormGeometry.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinData.h"
#include "skins/SkinNames.h"

namespace {

// Whether Region is the window's region now.
bool IsWindowRegion(HWND window, HRGN region) {
    const HRGN current = CreateRectRgn(0, 0, 0, 0);
    const bool same = GetWindowRgn(window, current) != RGN_ERROR && EqualRgn(current, region);
    DeleteObject(ToGdiObject(current));
    return same;
}

// A window that keeps a region of its own answers this query with its wParam.
constexpr UINT kOwnRegionQuery = 0xBC4D;
constexpr WPARAM kOwnRegionAnswer = 0x41A2;

bool KeepsOwnRegion(HWND window) {
    return SendMessageW(window, kOwnRegionQuery, kOwnRegionAnswer, 0) == LRESULT(kOwnRegionAnswer);
}

bool HasSizeConstraint(const TForm& form) {
    return form.Constraints()->MaxWidth() > 0 || form.Constraints()->MaxHeight() > 0;
}

} // namespace

void TsSkinProvider::BuildRegionRects() {
    ArOR.clear();
    TsSkinManager* manager = SkinData()->SkinManager();
    if (!Form || !manager || !manager->SkinData) return;
    const int width = CaptionWidth();
    const int border = SkinData()->BorderIndex;
    if (manager->IsValidImgIndex(border)) {
        const TsMaskData& mask = manager->ma[size_t(border)];
        CollectMaskRgnRects(ArOR, width, mask, false, 0);
        CollectMaskRgnRects(ArOR, width, mask, true, Form->Height() - mask.WB);
    }
    const int title = TitleSkinIndex();
    if (!manager->IsValidSkinIndex(title)) return;
    const int titleBorder = manager->GetMaskIndex(title, manager->gd[size_t(title)].ClassName, kBordersMask);
    if (manager->IsValidImgIndex(titleBorder))
        CollectMaskRgnRects(ArOR, width, manager->ma[size_t(titleBorder)], false, 0);
}

HRGN TsSkinProvider::RegionFromRects(int x, int y) {
    HRGN region = CreateRectRgn(x, y, x + CaptionWidth(), y + (Form ? Form->Height() : 0));
    for (const TRect& r : ArOR) {
        HRGN corner = CreateRectRgn(x + r.Left, y + r.Top, x + r.Right, y + r.Bottom);
        CombineRgn(region, region, corner, RGN_DIFF);
        DeleteObject(HGDIOBJ(corner));
    }
    return region;
}

void TsSkinProvider::ApplyWindowRegion(bool redraw) {
    if (!FDrawNonClientArea || !Form || !Form->HandleAllocated() || InMenu) return;
    const HWND window = Form->Handle();
    if (!HasFrame() && !IsIconic(window) && !IsSizeableWindow(window)) return;
    if (!FirstInitialized && KeepsOwnRegion(window)) return;
    if (Form->Parent() && Form->DragKind() == dkDock) {
        SetWindowRgn(window, nullptr, redraw);
        return;
    }
    RgnChanging = true;
    HRGN region;
    if (BorderForm) {
        const int frame = FormFrameWidth(window, BorderForm, false);
        region = CreateRectRgn(frame, frame + SysCaptionHeight(Form), Form->Width() - frame, Form->Height() - frame);
    } else if (!IsZoomed(window) || HasSizeConstraint(*Form) || Form->FormStyle() == fsMDIChild) {
        region = RegionFromRects(0, 0);
    } else {
        const int frameX = FormFrameWidth(window, nullptr, false), frameY = FormFrameHeight(window, nullptr, false);
        region = CreateRectRgn(frameX, frameY, Form->Width() - frameX, Form->Height() - frameY);
    }
    RgnChanged = false;
    if (IsIconic(window) && IsWindowRegion(window, region)) {
        // A minimized form builds its region again at each frame paint; setting
        // the same one would only ask for the next paint, for ever.
        DeleteObject(ToGdiObject(region));
    } else {
        SetWindowRgn(window, region, redraw);
    }
    RgnChanging = false;
}

// --- The engine's seam -------------------------------------------------------------------

void TsSkinProvider::RebuildRegion() {
    if (!BorderForm) BuildRegionRects();
    ApplyWindowRegion(true);
}

void TsSkinProvider::ApplyRegion() { ApplyWindowRegion(true); }
