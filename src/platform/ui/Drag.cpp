/*
 * Runs one drag at a time as a TDragSession, whose hidden window captures the mouse and feeds
 * MoveTo and Finish. The session talks to a target by sending CM_DRAG to its window; CMDrag passes
 * the message to the control named in the record, and DoDragMsg turns it into DragOver or
 * DragDrop, with acceptance coming back as the message result. The rest of the code reaches the
 * running session through `current`. Handlers may end the drag or destroy controls midway, so
 * finished_ and the pointers are checked again after they ran.
 */
#include "platform/ui/Drag.h"

#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/ControlStrings.h"
#include "platform/ui/Dock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UtilityWindow.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/WinGeometry.h"
#include "platform/win/User.h"

RTL_PUBLISHED_NONE(TDragObject);
RTL_PUBLISHED_NONE(TBaseDragControlObject);
RTL_PUBLISHED_NONE(TDragControlObject);

// One drag from BeginDrag to the end of its OnEndDrag. The running one is
// `current`; its handlers keep it alive while they run, since each message
// may end it.
class TDragSession : public std::enable_shared_from_this<TDragSession> {
public:
    TDragSession(TControl* control, TDragObject* object, std::unique_ptr<TDragObject> owned, int threshold,
                 bool docking);

    static void Start(std::shared_ptr<TDragSession> session, bool immediate);
    // Ends the drag; the target takes the drop when Drop and it accepts.
    void Finish(bool drop);
    // Ends the drag at once, telling nobody: its control goes away.
    void Abandon();
    void TargetDestroyed(TControl* control);

    TControl* Control() const noexcept { return control_; }
    // When a start handler supplied the object, owned_ is null and that object does not match.
    bool MadeByFramework(const TDragObject* object) const noexcept { return object == owned_.get(); }

private:
    std::optional<LRESULT> CaptureMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void MoveTo(TPoint pos);
    // The control under Pos as its window answers, and that window.
    TControl* FindTarget(TPoint pos, HWND& window);
    // The dock site under Pos that may take the dragged control, and its window.
    TControl* FindDockSite(TPoint pos, HWND& window);
    // Sends Message about the current target to its window; true when it accepts.
    bool AskTarget(TDragMessage message);
    void ShowImage(TControl* target, TPoint pos);
    // Gives the pointer and the cursor back.
    void Release();

    // Null after Abandon, which tells a Finish still under way to skip the drag object's Finished.
    TControl* control_;
    // Points into owned_ when the framework made the object; otherwise the session does not own it
    // and does not delete it.
    TDragObject* object_;
    std::unique_ptr<TDragObject> owned_;
    // Asked for once, at construction; null when the drag has no image.
    IDragImages* images_;
    TPoint startPos_;
    int threshold_;
    bool docking_;
    // The pointer went past the threshold: targets are being asked.
    bool moving_ = false;
    // Set by Release and not cleared again: a session serves one drag.
    bool finished_ = false;
    HWND capture_ = nullptr;
    HCURSOR savedCursor_ = nullptr;
};

namespace {

// Null when no drag runs; while it is set, BeginDrag starts no other.
std::shared_ptr<TDragSession> current;

TPoint CursorPos() {
    POINT p{};
    GetCursorPos(&p);
    return ToTPoint(p);
}

} // namespace

// --- The drag ------------------------------------------------------------------------

TDragSession::TDragSession(TControl* control, TDragObject* object, std::unique_ptr<TDragObject> owned,
                           int threshold, bool docking)
    : control_(control), object_(object), owned_(std::move(owned)), images_(object->GetDragImages()),
      startPos_(CursorPos()), threshold_(threshold), docking_(docking) {}

void TDragSession::Start(std::shared_ptr<TDragSession> session, bool immediate) {
    // The callback holds a bare pointer, which is enough because Release destroys the window
    // before `current` lets go of the session.
    session->capture_ = AllocateHWnd([self = session.get()](UINT message, WPARAM wParam, LPARAM lParam) {
        return self->CaptureMessage(message, wParam, lParam);
    });
    // Set before the capture and the first move, as handlers run by either may look for the
    // running drag.
    current = session;
    session->object_->dragPos_ = session->startPos_;
    session->savedCursor_ = GetCursor();
    SetCapture(session->capture_);
    if (!immediate) return;
    // An immediate drag counts as past the threshold, so a target is asked before the mouse moves
    // at all.
    session->moving_ = true;
    try {
        session->MoveTo(session->startPos_);
    } catch (...) {
        // Without this a throwing handler would leave the capture held and `current` set, blocking
        // later drags.
        session->Finish(false);
        throw;
    }
}

std::optional<LRESULT> TDragSession::CaptureMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages still reach the window while Release takes it down; they must not act on the ended
    // drag.
    if (finished_) return std::nullopt;
    // Finish and Abandon reset `current`, possibly the last other owner, while this method still
    // needs its members.
    const std::shared_ptr<TDragSession> keep = shared_from_this();
    try {
        switch (message) {
        case WM_MOUSEMOVE: {
            // Signed, since the pointer may be left of or above the capture window, and relative
            // to that window.
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(capture_, &p);
            MoveTo(ToTPoint(p));
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: Finish(true); return 0;
        case WM_CAPTURECHANGED:
            // lParam is the window gaining the capture. Losing it to another one cancels the drag;
            // our own ReleaseCapture comes after finished_ is set and is stopped at the top.
            if (HWND(lParam) != capture_) Finish(false);
            return 0;
        // Keys reach the window holding the pointer first (IsKeyMessage).
        case CN_KEYDOWN:
        case CN_KEYUP:
            if (wParam == VK_ESCAPE) {
                Finish(false);
                return 1;
            }
            // Ctrl may change what the target makes of the drag: ask again.
            if (wParam == VK_CONTROL && moving_) MoveTo(object_->dragPos_);
            return 0;
        default: return std::nullopt;
        }
    } catch (...) {
        Finish(false);
        throw;
    }
}

void TDragSession::MoveTo(TPoint pos) {
    // With threshold 5 and a start at (100, 100), a move to (104, 104) does nothing while (105,
    // 100) starts the drag. Once started, coming back near the start does not suspend it.
    if (!moving_ && std::abs(pos.X - startPos_.X) < threshold_ && std::abs(pos.Y - startPos_.Y) < threshold_) return;
    moving_ = true;
    HWND window = nullptr;
    TControl* target = docking_ ? FindDockSite(pos, window) : FindTarget(pos, window);
    if (target != object_->dragTarget_) {
        // dragPos_ still holds the previous position here, so the old target is left at the last
        // point it was told of; the new one is entered at pos.
        AskTarget(dmDragLeave);
        if (finished_) return;
        object_->dragTarget_ = target;
        object_->dragHandle_ = window;
        object_->dragPos_ = pos;
        AskTarget(dmDragEnter);
        if (finished_) return;
    }
    object_->dragPos_ = pos;
    // Without a target the previous client position stays as it was.
    if (target) object_->dragTargetPos_ = target->ScreenToClient(pos);
    const bool accepted = AskTarget(dmDragMove);
    if (finished_) return;
    const TCursor cursor = object_->GetDragCursor(accepted, pos.X, pos.Y);
    ShowImage(target, pos);
    // Set on each move because Windows sends no WM_SETCURSOR while the mouse is captured.
    SetCursor(Screen().Cursors(cursor));
}

TControl* TDragSession::FindTarget(TPoint pos, HWND& window) {
    // The window found may belong to no control of the framework, so the loop climbs to the
    // nearest ancestor that does.
    window = WindowFromPoint(ToPOINT(pos));
    while (window && !FindControl(window)) window = GetParent(window);
    if (!window) return nullptr;
    TDragRec rec{pos, object_, nullptr};
    // Asked by message because the control under the pointer may have no window of its own; the
    // result is that control's address.
    return reinterpret_cast<TControl*>(SendMessageW(window, CM_DRAG, WPARAM(dmFindTarget), LPARAM(&rec)));
}

TControl* TDragSession::FindDockSite(TPoint pos, HWND& window) {
    window = WindowFromPoint(ToPOINT(pos));
    while (window && !FindControl(window)) window = GetParent(window);
    const auto* dragged = dynamic_cast<TWinControl*>(control_);
    // Climbs from the innermost control outwards. Sites inside the dragged control are passed
    // over, since docking there would make it its own ancestor; the search goes on to sites
    // further out.
    for (TWinControl* site = window ? FindControl(window) : nullptr; site; site = site->Parent())
        if (site->DockSite() && !(dragged && dragged->ContainsControl(site))) {
            // Later messages must go to the site's window, not to that of the inner control the
            // pointer is on.
            window = site->Handle();
            return site;
        }
    window = nullptr;
    return nullptr;
}

bool TDragSession::AskTarget(TDragMessage message) {
    // No target counts as a refusal, so empty places show the refusing cursor.
    if (!object_->dragTarget_) return false;
    // The record can live on the stack because SendMessageW returns only after the message was
    // handled.
    TDragRec rec{object_->dragPos_, object_, object_->dragTarget_, docking_};
    return SendMessageW(object_->dragHandle_, CM_DRAG, WPARAM(message), LPARAM(&rec)) != 0;
}

void TDragSession::ShowImage(TControl* target, TPoint pos) {
    if (!images_) return;
    if (target && !target->ControlStyle().Contains(csDisplayDragImage)) {
        if (images_->Dragging()) images_->EndDrag();
    } else if (images_->Dragging()) {
        images_->DragMove(pos.X, pos.Y);
    } else {
        // Reached on the first move and again when the pointer leaves a target over which the
        // image was taken away.
        images_->BeginDrag(GetDesktopWindow(), pos.X, pos.Y);
    }
}

void TDragSession::Release() {
    // Must come first: ReleaseCapture sends WM_CAPTURECHANGED at once, which would otherwise enter
    // Finish.
    finished_ = true;
    const HWND capture = std::exchange(capture_, nullptr);
    // After a lost capture another window may hold the mouse, and it must keep it.
    if (GetCapture() == capture) ReleaseCapture();
    DeallocateHWnd(capture);
    SetCursor(savedCursor_);
}

void TDragSession::Finish(bool drop) {
    if (finished_) return;
    // A handler below may free the dragged control, and Abandon then resets `current` in the
    // middle of this method.
    const std::shared_ptr<TDragSession> keep = shared_from_this();
    if (images_ && images_->Dragging()) images_->EndDrag();
    Release();
    // Clears `current` on return and on a throw alike, but only after the handlers: DoDragMsg
    // still needs it to find the source, and a BeginDrag from OnEndDrag is ignored.
    struct TEnded {
        ~TEnded() { current.reset(); }
    } ended;
    // Each handler may free the target (TargetDestroyed forgets it) or the dragged control (Abandon).
    object_->dropped_ = moving_ && drop;
    // The operand order matters: a moving drag sends the leave even when it is cancelled, and drop
    // is tested afterwards. The answer to this leave decides whether the drop is accepted.
    const bool accepted = moving_ && AskTarget(dmDragLeave) && drop;
    TPoint targetPos;
    // The leave handler may have destroyed the target; the point then stays at its initial value.
    if (accepted && object_->dragTarget_) targetPos = object_->dragTarget_->ScreenToClient(object_->dragPos_);
    AskTarget(accepted ? dmDragDrop : dmDragCancel);
    if (control_) object_->Finished(accepted ? object_->dragTarget_ : nullptr, targetPos.X, targetPos.Y, accepted);
}

void TDragSession::Abandon() {
    // Cleared even if the drag has already finished, for the Finish that may be waiting further up
    // the stack.
    control_ = nullptr;
    if (!finished_) Release();
    current.reset();
}

void TDragSession::TargetDestroyed(TControl* control) {
    if (object_->dragTarget_ != control) return;
    // With no target, AskTarget sends nothing more, so the dead control and its window are not
    // addressed.
    object_->dragTarget_ = nullptr;
    object_->dragHandle_ = nullptr;
}

void CancelDrag() {
    // The copy keeps the session alive while Finish resets `current`.
    if (const std::shared_ptr<TDragSession> session = current) session->Finish(false);
}

void DragControlDestroyed(TControl* control) {
    const std::shared_ptr<TDragSession> session = current;
    if (!session) return;
    if (session->Control() == control)
        session->Abandon();
    else
        session->TargetDestroyed(control);
}

// --- Drag objects ------------------------------------------------------------------

TCursor TDragObject::GetDragCursor(bool accepted, int, int) { return accepted ? crDrag : crNoDrop; }

void TDragObject::HideDragImage() {
    if (IDragImages* images = GetDragImages()) images->HideDragImage();
}

void TDragObject::ShowDragImage() {
    if (IDragImages* images = GetDragImages()) images->ShowDragImage();
}

void TBaseDragControlObject::Finished(TObject* target, int x, int y, bool accepted) {
    if (!accepted) control_->DragCanceled();
    EndDrag(target, x, y);
}

void TBaseDragControlObject::EndDrag(TObject* target, int x, int y) { control_->DoEndDrag(target, x, y); }

TCursor TDragControlObject::GetDragCursor(bool accepted, int, int) {
    return accepted ? Control()->DragCursor() : crNoDrop;
}

IDragImages* TDragControlObject::GetDragImages() { return Control()->GetDragImages(); }

// --- TControl's side -----------------------------------------------------------------

void TControl::BeginDrag(bool immediate, int threshold) {
    // A form is neither dragged nor docked: it has a window of its own.
    if (dynamic_cast<TCustomForm*>(this)) throw EInvalidOperation(LoadResString(SCannotDragForm));
    // A second drag is ignored silently, whereas a form throws even while another drag runs.
    if (current) return;
    // The press that led here is over for the control: it lets go of the pointer.
    if (controlState_.Contains(csLButtonDown)) {
        const TPoint p = ScreenToClient(CursorPos());
        // The release is simulated at the pointer. The WORD casts keep the low 16 bits, so -3
        // travels as 0xFFFD and reads back as -3 when unpacked as signed.
        Perform(WM_LBUTTONUP, 0, MAKELPARAM(WORD(p.X), WORD(p.Y)));
    }
    const bool docking = dragKind_ == dkDock;
    TDragObject* object = nullptr;
    if (docking) {
        // A variable of its own, because the handler takes a reference to this pointer type and a
        // TDragObject* could not bind to it.
        TDragDockObject* dockObject = nullptr;
        DoStartDock(dockObject);
        object = dockObject;
    } else {
        DoStartDrag(object);
    }
    // Stays empty when the handler gave an object, which leaves its ownership with the program.
    std::unique_ptr<TDragObject> owned;
    if (!object) {
        if (docking) owned = std::make_unique<TDragDockObject>(this);
        else owned = std::make_unique<TDragControlObject>(this);
        object = owned.get();
    }
    // A negative threshold stands for the mouse's setting; zero is kept and lets the first mouse
    // move start the drag.
    TDragSession::Start(std::make_shared<TDragSession>(this, object, std::move(owned),
                                                       threshold < 0 ? Mouse().DragThreshold() : threshold, docking),
                        immediate && !docking);
}

void TControl::BeginAutoDrag() { BeginDrag(Mouse().DragImmediate(), Mouse().DragThreshold()); }

void TControl::EndDrag(bool drop) {
    // Ends only a drag of this very control; one of another control runs on.
    if (Dragging()) current->Finish(drop);
}

bool TControl::Dragging() const { return current && current->Control() == this; }

void TControl::DoStartDrag(TDragObject*& dragObject) {
    if (OnStartDrag) OnStartDrag(this, dragObject);
}

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    // Without a handler the control refuses. With one, accept starts as true, so a handler that
    // leaves it untouched accepts.
    accept = false;
    if (!OnDragOver) return;
    accept = true;
    OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y) {
    if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::DoEndDrag(TObject* target, int x, int y) {
    if (OnEndDrag) OnEndDrag(this, target, x, y);
}

void TControl::CMDrag(TMessage& m) {
    const TCMDrag drag(m);
    TDragRec* rec = drag.DragRec();
    switch (drag.DragMessage()) {
    case dmFindTarget: {
        TControl* found = nullptr;
        if (auto* windowed = dynamic_cast<TWinControl*>(this))
            found = windowed->ControlAtPos(ScreenToClient(rec->Pos), false);
        // When no child lies at the point, the window's own control is the target, so the answer
        // is not null.
        m.Result = LRESULT(found ? found : this);
        return;
    }
    // Reaches no handler: a target already heard dmDragLeave from Finish.
    case dmDragCancel: return;
    default:
        if (rec->Target) rec->Target->DoDragMsg(m);
        return;
    }
}

void TControl::DoDragMsg(TMessage& m) {
    const TCMDrag drag(m);
    const TDragRec* rec = drag.DragRec();
    // The framework's own drag object stands for the control it drags.
    TObject* source = rec->Source;
    if (current && current->MadeByFramework(rec->Source)) source = current->Control();
    const TPoint p = ScreenToClient(rec->Pos);
    switch (drag.DragMessage()) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
        // A dock site takes every control; the drag object docks it.
        if (rec->Docking) {
            // Leave is answered with 1 as well, which Finish needs in order to count the drop as
            // accepted.
            m.Result = 1;
            return;
        }
        // The cast below reuses the message number as the drag state, so the build must stop if
        // the two enums drift apart.
        static_assert(int(dmDragEnter) == int(dsDragEnter) && int(dmDragLeave) == int(dsDragLeave) &&
                      int(dmDragMove) == int(dsDragMove));
        bool accept = false;
        DragOver(source, p.X, p.Y, TDragState(int(drag.DragMessage())), accept);
        m.Result = accept;
        return;
    }
    case dmDragDrop:
        // For docking, the drag object's Finished moves the control, and OnDragDrop is not fired.
        if (!rec->Docking) DragDrop(source, p.X, p.Y);
        return;
    default: return;
    }
}
