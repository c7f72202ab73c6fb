// The cached image of a skinned thing: made and sized to its owner, and
// copied onto a device context around the children that stand over it.

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/CommonDataOwner.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"

using namespace skinning::commondata;

namespace {

void ExcludeRect(HDC dc, const TRect& r) { ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom); }

// A child window drawn as a group box: a button whose style's three low bits
// are all set, without a sunken client edge.
bool IsGroupBoxWindow(HWND window) {
    return (DWORD(GetWindowLongW(window, GWL_STYLE)) & 0x7) == BS_GROUPBOX &&
           !(DWORD(GetWindowLongW(window, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE);
}

// Leaves only the frame of a group box out of the clip: the caption strip
// (as high as the box answers to SkinCmdGetSkinManager) and the side and
// bottom strips of the "GROUPBOX" section's border. Nothing without a
// default manager.
void ExcludeGroupBoxFrame(HDC dc, HWND box, const TRect& r) {
    TsSkinManager* manager = DefaultManager;
    if (!manager) return;
    const int section = manager->GetSkinIndex(u"GROUPBOX");
    const int mask = manager->GetMaskIndex(section, u"GROUPBOX", u"BORDERSMASK");
    // The box's answer to this command is used as the height of its caption in pixels; zero or
    // less leaves the caption strip in the clip.
    const int top = int(SendSkinCommandToWnd(box, SkinCmdGetSkinManager));
    const int left = manager->MaskWidthLeft(mask), right = manager->MaskWidthRight(mask);
    const int bottom = manager->MaskWidthBottom(mask);
    // The limits keep each strip inside the box: with Top 10, Bottom 25 and a caption of 20 the
    // strip ends at 25, not at 30.
    if (top > 0) ExcludeRect(dc, TRect{r.Left, r.Top, r.Right, std::min(r.Top + top, r.Bottom)});
    if (left > 0) ExcludeRect(dc, TRect{r.Left, r.Top, std::min(r.Left + left, r.Right), r.Bottom});
    if (right > 0) ExcludeRect(dc, TRect{std::max(r.Right - right, r.Left), r.Top, r.Right, r.Bottom});
    if (bottom > 0) ExcludeRect(dc, TRect{r.Left, std::max(r.Bottom - bottom, r.Top), r.Right, r.Bottom});
}

// Copies without scaling: the size comes from the destination, and only the top left corner of the
// source is used.
void CopyCache(TsCommonData& data, const TRect& source, HDC dc, const TRect& destination) {
    BitBlt(dc, destination.Left, destination.Top, destination.Width(), destination.Height(),
           data.FCacheBmp->Canvas()->Handle(), source.Left, source.Top, SRCCOPY);
}

} // namespace

void PrepareCacheBmp(TsCommonData& data) {
    if (!data.FCacheBmp) {
        // From here on the data owns the bitmap, and its destructor deletes it.
        data.FCacheBmp = CreateBmp32(0, 0).release();
        data.FCacheBmp->Canvas()->OnChange = nullptr;
    }
    // A device-independent bitmap keeps its pixels in memory the program can address, so the
    // handle type is put right before each use.
    if (data.FCacheBmp->HandleType() != bmDIB) data.FCacheBmp->SetHandleType(bmDIB);
    if (TControl* owner = data.FOwnerControl) {
        // Negative sizes count as zero. The bitmap is resized only when the size really differs,
        // and without an owner control it keeps the size it has.
        const int width = std::max(owner->Width(), 0), height = std::max(owner->Height(), 0);
        if (data.FCacheBmp->Width() != width || data.FCacheBmp->Height() != height)
            data.FCacheBmp->SetSize(width, height);
    }
}

// Works by clipping: the areas of covering children are cut out of the clip, then the whole
// rectangle is copied in one go. Without a cache nothing is drawn.
void CopyCacheToDC(TControl* control, TsCommonData& data, const TRect& source, int yOffset, int xOffset,
                   bool refreshCorners, HDC dc, const TRect& destination) {
    if (!data.FCacheBmp) return;
    if (refreshCorners) RefreshCacheCorners(data, 0, kAllCorners);
    // The clip changes below last until RestoreDC, so the caller gets its device context back as
    // it was. Any early return added in between must restore it too.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, destination.Left, destination.Top, destination.Right, destination.Bottom);
    if (auto* container = dynamic_cast<TWinControl*>(control)) {
        for (int i = 0; i < container->ControlCount(); ++i) {
            TControl* child = container->Controls(i);
            if (!child->Visible()) continue;
            TRect r = child->BoundsRect();
            // Moves the child from the container's coordinates to those of the device context: a
            // child from 10 to 60 with an xOffset of 2 is tested and cut out at 12 to 62.
            r.Left += xOffset;
            r.Right += xOffset;
            r.Top += yOffset;
            r.Bottom += yOffset;
            if (!RectsOverlap(destination, r)) continue;
            const bool graphic = !dynamic_cast<TWinControl*>(child);
            // Graphic children have no window and are drawn on this same surface, so copying over
            // them would wipe them out. A windowed child is cut out only when it is opaque or
            // being designed; under any other the cache is still copied.
            if (graphic || InState(child, csDesigning) || child->ControlStyle().Contains(csOpaque)) ExcludeRect(dc, r);
        }
    }
    CopyCache(data, source, dc, destination);
    RestoreDC(dc, saved);
}

// Does for a bare window what CopyCacheToDC does for a control. With no control objects to ask, it
// goes through the child windows and cuts out every visible one, whether opaque or not.
void CopyCacheToWndDC(HWND window, TsCommonData& data, const TRect& source, int yOffset, int xOffset,
                      bool refreshCorners, HDC dc, const TRect& destination) {
    if (!data.FCacheBmp) return;
    if (refreshCorners) RefreshCacheCorners(data, 0, kAllCorners);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, destination.Left, destination.Top, destination.Right, destination.Bottom);
    // Both rectangles come in screen coordinates; taking off the window's corner makes the child's
    // relative to the window.
    RECT own{};
    GetWindowRect(window, &own);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Tests the child's own style bit, so a child counts as visible even while a window above
        // it is hidden.
        if (!(DWORD(GetWindowLongW(child, GWL_STYLE)) & WS_VISIBLE)) continue;
        RECT c{};
        GetWindowRect(child, &c);
        const TRect r{c.left - own.left - xOffset, c.top - own.top - yOffset, c.right - own.left - xOffset,
                      c.bottom - own.top - yOffset};
        // A group box loses only its frame from the clip, so the cache is still copied to its
        // inside.
        if (IsGroupBoxWindow(child))
            ExcludeGroupBoxFrame(dc, child, r);
        else
            ExcludeRect(dc, r);
    }
    CopyCache(data, source, dc, destination);
    RestoreDC(dc, saved);
}
