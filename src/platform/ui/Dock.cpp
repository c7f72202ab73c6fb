/*
 * Turns the end of a docking drag into a new place for the control. The drag object notes where
 * the control and the pointer stood at the start, and DockRect shifts that rectangle by the
 * pointer's travel. Finished then docks the control on a site, floats it in a TCustomDockForm or
 * leaves it alone, and reports through OnEndDock.
 */
#include "platform/ui/Dock.h"

#include "platform/ui/Application.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/WinControl.h"

RTL_PUBLISHED_NONE(TDragDockObject);
RTL_PUBLISHED_NONE(TCustomDockForm);

UI_MESSAGE_MAP(TCustomDockForm, t) { t.On<&TCustomDockForm::CMControlListChange>(CM_CONTROLLISTCHANGE); }

namespace {

// The control's rectangle in screen coordinates.
TRect ScreenRect(TControl* control) {
    // Bounds are relative to the parent's client area; without a parent they are taken as screen
    // coordinates.
    const TRect bounds = control->BoundsRect();
    TWinControl* parent = control->Parent();
    const TPoint origin = parent ? parent->ClientToScreen(bounds.TopLeft()) : bounds.TopLeft();
    return {origin.X, origin.Y, origin.X + bounds.Width(), origin.Y + bounds.Height()};
}

} // namespace

// --- The drag object -------------------------------------------------------------------

TDragDockObject::TDragDockObject(TControl* control)
    : TBaseDragControlObject(control), startRect_(ScreenRect(control)), startPos_(Mouse().CursorPos()) {}

TRect TDragDockObject::DockRect() const {
    // With the control's left edge at 100, the pointer pressed at 110 and now at 150, dx is 40 and
    // the left edge becomes 140: the pointer keeps its grip 10 pixels in.
    const int dx = DragPos().X - startPos_.X, dy = DragPos().Y - startPos_.Y;
    return {startRect_.Left + dx, startRect_.Top + dy, startRect_.Right + dx, startRect_.Bottom + dy};
}

TCursor TDragDockObject::GetDragCursor(bool, int, int) { return crDefault; }

void TDragDockObject::Finished(TObject* target, int x, int y, bool accepted) {
    TControl* control = Control();
    if (auto* site = dynamic_cast<TWinControl*>(target); accepted && site) {
        // The move comes before EndDrag, so an OnEndDock handler finds the control already in its
        // new parent.
        control->ManualDock(site, site->ScreenToClient(DockRect().TopLeft()));
        EndDrag(site, x, y);
    } else if (Dropped()) {
        control->ManualFloat(DockRect());
        // Read only now, since ManualFloat may just have created this parent.
        TWinControl* host = control->Parent();
        const TPoint at = host->ScreenToClient(DragPos());
        EndDrag(host, at.X, at.Y);
    } else {
        control->DragCanceled();
        EndDrag(nullptr, 0, 0);
    }
}

void TDragDockObject::EndDrag(TObject* target, int x, int y) { Control()->DoEndDock(target, x, y); }

// --- The floating window ---------------------------------------------------------------

TCustomDockForm::TCustomDockForm(TComponent* owner) : TCustomForm(owner) { SetBorderStyle(bsSizeToolWin); }

void TCustomDockForm::TakeClient(TControl* control) {
    // Saved before SetAlign overwrites it; the size is likewise read before the new parent and
    // alignment can change it.
    clientAlign_ = control->Align();
    SetClientWidth(control->Width());
    SetClientHeight(control->Height());
    SetCaption(control->Caption());
    control->SetParent(this);
    control->SetAlign(alClient);
}

void TCustomDockForm::CMControlListChange(TMessage& message) {
    InheritedMessage(message);
    // The control in wParam; lParam is set when it comes in.
    if (message.LParam || ComponentState().Contains(csDestroying)) return;
    reinterpret_cast<TControl*>(message.WParam)->SetAlign(clientAlign_);
    if (ControlCount() == 0) Release();
}

// --- TControl's side -----------------------------------------------------------------

void TControl::ManualDock(TWinControl* site, TPoint at) {
    SetParent(site);
    SetBounds(at.X, at.Y, Width(), Height());
}

void TControl::ManualFloat(const TRect& screenRect) {
    // A control that already floats keeps its window, which is then only moved.
    TCustomDockForm* host = dynamic_cast<TCustomDockForm*>(Parent());
    if (!host) {
        host = new TCustomDockForm(&Application());
        host->TakeClient(this);
    }
    // The frame around the client area is the window's own: measured, not assumed.
    const TPoint frame = host->ClientOrigin();
    // If the window's left is 200 and its client area starts at 208, the frame is 8 wide, so a
    // rectangle starting at 500 puts the window at 492.
    host->SetBounds(screenRect.Left - (frame.X - host->Left()), screenRect.Top - (frame.Y - host->Top()),
                    host->Width(), host->Height());
    host->Show();
}

bool TControl::Floating() const { return dynamic_cast<TCustomDockForm*>(Parent()) != nullptr; }

void TControl::DoStartDock(TDragDockObject*& dragObject) {
    if (OnStartDock) OnStartDock(this, dragObject);
}

void TControl::DoEndDock(TObject* target, int x, int y) {
    if (OnEndDock) OnEndDock(this, target, x, y);
}
