#pragma once
// Docking: a control whose DragKind is dkDock drags itself (TControl::BeginDrag,
// the drag of Drag.h). OnStartDock may give the drag object; without one the
// framework makes a TDragDockObject. The targets are dock sites: the windowed
// control under the pointer, or its nearest parent, whose DockSite is set,
// other than the dragged control and what lies inside it; a site takes every
// control. The drag shows the default cursor and no image. It starts only
// once the pointer has passed the threshold, also when asked to start at once:
// a click leaves the control where it is.
//
// Released over a site, the control is docked there: the site becomes its
// parent and the dragged rectangle's top-left its position (ManualDock).
// Released anywhere else, it floats alone in a TCustomDockForm whose client
// area is the dragged rectangle (ManualFloat). Escape leaves it where it
// was. OnEndDock then
// tells the site or the floating window and the pointer in its client
// coordinates (null and 0, 0 when the control stayed).
//
//   panel->SetDragKind(dkDock);
//   panel->SetDragMode(dmAutomatic);
//   sidebar->SetDockSite(true);   // the panel docks there, or floats elsewhere

#include "platform/ui/Drag.h"
#include "platform/ui/Forms.h"

class TDragDockObject : public TBaseDragControlObject {
    RTL_CLASS(TDragDockObject, TBaseDragControlObject);

public:
    // Takes the control's rectangle and the pointer as the drag starts.
    explicit TDragDockObject(TControl* control);
    // The rectangle the control takes where it is dropped, in screen
    // coordinates: its own, moved as far as the pointer has.
    TRect DockRect() const;
    TCursor GetDragCursor(bool accepted, int x, int y) override;
    // Docks the control on an accepting site, floats it when dropped elsewhere; then EndDrag.
    void Finished(TObject* target, int x, int y, bool accepted) override;

protected:
    // The control's OnEndDock.
    void EndDrag(TObject* target, int x, int y) override;

private:
    TRect startRect_;
    TPoint startPos_;
};

// The window a floating control lies in alone: a sizeable tool window whose
// client area the control fills. It goes away (Release) once the control
// leaves it; the control gets back the alignment it had before.
class TCustomDockForm : public TCustomForm {
    RTL_CLASS(TCustomDockForm, TCustomForm);
    UI_MESSAGES(TCustomDockForm, TCustomForm);

public:
    explicit TCustomDockForm(TComponent* owner);
    // Puts Control in, filling the client area.
    void TakeClient(TControl* control);

private:
    void CMControlListChange(TMessage& message);

    TAlign clientAlign_ = alNone;
};
