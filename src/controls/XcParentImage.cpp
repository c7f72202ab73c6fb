/*
 * Builds the picture behind a control by having the parent, then the siblings below it, paint into
 * the control's DC. Before each one the viewport origin is shifted so its drawing lands where it
 * appears on screen relative to the control. TXcPaintCopyScope restores the DC each time, so that
 * origins and clip regions do not add up.
 */
#include "controls/XcParentImage.h"

#include "controls/XcSavedDc.h"
#include "platform/ui/WinControl.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"

namespace {

// Reaches the parent's own painting, without its children.
struct TXcParentPainter : TWinControl {
    using TWinControl::PaintWindow;
};

// Flags a control csPaintCopy and saves the DC; both undone at the end, also on failure.
class TXcPaintCopyScope {
public:
    TXcPaintCopyScope(TControl* control, HDC dc) : control_(control), saved_(dc) {
        control_->SetControlState(control_->ControlState() + TControlState{csPaintCopy});
    }
    ~TXcPaintCopyScope() { control_->SetControlState(control_->ControlState() - TControlState{csPaintCopy}); }
    TXcPaintCopyScope(const TXcPaintCopyScope&) = delete;
    TXcPaintCopyScope& operator=(const TXcPaintCopyScope&) = delete;

private:
    TControl* control_;
    TXcSavedDc saved_;
};

// Edges that merely touch do not count: a right edge at 10 and a left edge at 10 do not intersect.
bool XcRectsIntersect(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

} // namespace

void CopyParentImage(TControl* control, TCanvas* canvas) {
    TWinControl* parent = control ? control->Parent() : nullptr;
    if (!parent) return;
    const HDC dc = canvas->Handle();
    const TRect bounds = control->BoundsRect();
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    {
        TXcPaintCopyScope copy(parent, dc);
        // For a control at (30, 20) and an origin of (0, 0) this gives (-30, -20), so the parent's
        // point (30, 20) lands on the control's corner.
        SetViewportOrgEx(dc, origin.x - bounds.Left, origin.y - bounds.Top, nullptr);
        const TRect client = parent->ClientRect();
        IntersectClipRect(dc, client.Left, client.Top, client.Right, client.Bottom);
        parent->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
        void (TWinControl::*paintWindow)(HDC) = &TXcParentPainter::PaintWindow;
        (parent->*paintWindow)(dc);
    }
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* sibling = parent->Controls(i);
        // Siblings from the control onwards lie above it and are left out.
        if (sibling == control) break;
        if (!sibling->Visible() || !XcRectsIntersect(sibling->BoundsRect(), bounds)) continue;
        TXcPaintCopyScope copy(sibling, dc);
        SetViewportOrgEx(dc, origin.x + sibling->Left() - bounds.Left, origin.y + sibling->Top() - bounds.Top, nullptr);
        IntersectClipRect(dc, 0, 0, sibling->Width(), sibling->Height());
        sibling->Perform(WM_PAINT, WPARAM(dc), 0);
    }
}
