/*
 * Answers the OLE drag calls for a list of registered controls and passes them on as events.
 * DragEnter keeps the data object and finds the control under the cursor; DragOver and Drop work
 * on that state, and DragLeave or Drop clears it. FetchData reads the formats at once or starts a
 * worker thread that does. While asyncTransfer_ is set that thread uses the data object and the
 * formats, so clean-up checks the flag first. The multi-target class does the reading by looping
 * over its data formats, and the proxy ties a registration to its parent's window.
 */
#include "controls/dragdrop/DropTarget.h"

#include <algorithm>

#include "controls/dragdrop/DataFormatMap.h"
#include "controls/dragdrop/DropTargetTransfer.h"
#include "controls/dragdrop/FeedbackFormats.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Timer.h"
#include "platform/win/User.h"

RTL_PUBLISHED_NONE(TCustomDropTarget);
RTL_PUBLISHED_NONE(TCustomDropMultiTarget);
RTL_PUBLISHED_NONE(TWinControlProxy);

namespace {

DWORD EffectsOf(TDragTypes types) {
    return (types.Contains(dtCopy) ? DROPEFFECT_COPY : 0) | (types.Contains(dtMove) ? DROPEFFECT_MOVE : 0) |
           (types.Contains(dtLink) ? DROPEFFECT_LINK : 0);
}

// The effect the keys ask for among Allowed, else the first allowed.
DWORD KeyRuleEffect(TShiftState shift, DWORD allowed) {
    const bool shiftKey = shift.Contains(ssShift), ctrlKey = shift.Contains(ssCtrl);
    const DWORD wanted = shiftKey && ctrlKey ? DROPEFFECT_LINK : ctrlKey ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    // With no key held the wish is a move. If only copy and link are allowed, the move is refused
    // here and the loop returns copy, the first in its list.
    if (allowed & wanted) return wanted;
    for (const DWORD effect : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
        if (allowed & effect) return effect;
    return DROPEFFECT_NONE;
}

// Whether Container is Control or holds it, at any depth.
bool Contains(TWinControl* container, TWinControl* control) {
    for (TWinControl* c = control; c; c = c->Parent())
        if (c == container) return true;
    return false;
}

} // namespace

TCustomDropTarget::TCustomDropTarget(TComponent* owner) : TImplements(owner), scrollTimer_(new TTimer(this)) {
    // The timer stays off until ControlScrollTimer finds the cursor at rest where scrolling is
    // wanted.
    scrollTimer_->SetEnabled(false);
    scrollTimer_->SetOnTimer([this](TObject*) { ScrollStep(); });
    CreateDragCursorImage();
}

TCustomDropTarget::~TCustomDropTarget() {
    dataObject_.Reset();
    dropTargetHelper_.Reset();
    // Runs in the destructor body because it still needs targets_ and the proxies, which go with
    // the members and the base class.
    Unregister();
    ImageList_Destroy(imageList_);
}

TShiftState TCustomDropTarget::KeyStateToShiftState(DWORD keyState) noexcept {
    TShiftState shift;
    if (keyState & MK_SHIFT) shift.Include(ssShift);
    if (keyState & MK_CONTROL) shift.Include(ssCtrl);
    if (keyState & MK_LBUTTON) shift.Include(ssLeft);
    if (keyState & MK_RBUTTON) shift.Include(ssRight);
    if (keyState & MK_MBUTTON) shift.Include(ssMiddle);
    if (keyState & MK_ALT) shift.Include(ssAlt);
    return shift;
}

void TCustomDropTarget::GetCompatibleClipboardFormats(TClass dataFormatClass, TClipboardFormats& formats) {
    TDataFormatMap::Instance().GetClipboardFormats(dataFormatClass, formats, ddtTarget);
}

void TCustomDropTarget::Register(TWinControl* target) {
    // Registering a control twice changes nothing, so it never gets a second proxy.
    if (std::find(targets_.begin(), targets_.end(), target) != targets_.end()) return;
    // While the component is loading, controls add up even without MultiTarget. A null target gets
    // this far, so Register(nullptr) can clear a single-target component.
    if (!MultiTarget && !ComponentState().Contains(csLoading)) Unregister();
    if (!target) return;
    // Finds the last registered container of the target and inserts right after it, or at the
    // front when there is none. Containers thus stand before the controls they hold: with a form
    // and an edit registered, a panel between them goes in the middle.
    auto container = std::find_if(targets_.rbegin(), targets_.rend(),
                                  [&](TWinControl* registered) { return Contains(registered, target); });
    targets_.insert(container.base(), target);
    target->FreeNotification(this);
    if (AutoRegister) {
        // The proxy registers the parent from its own CreateWnd, so no handle is asked for here.
        auto* proxy = new TWinControlProxy(this);
        proxy->SetParent(target);
    } else {
        OleCheck(RegisterDragDrop(target->Handle(), this));
    }
}

void TCustomDropTarget::Unregister(TWinControl* target) {
    if (!target) {
        while (!targets_.empty()) Unregister(targets_.back());
        return;
    }
    const auto it = std::find(targets_.begin(), targets_.end(), target);
    if (it == targets_.end()) return;
    // Cleared before the entry goes, so that a drag under way does not keep pointing at a control
    // that is no longer registered.
    if (target == currentTarget_) currentTarget_ = nullptr;
    targets_.erase(it);
    // The path follows the present value of AutoRegister, so that property must not change while
    // controls are registered: a proxy would stay behind, or a direct registration would not be
    // revoked.
    if (AutoRegister) {
        for (int i = target->ControlCount() - 1; i >= 0; --i) {
            auto* proxy = dynamic_cast<TWinControlProxy*>(target->Controls(i));
            // The owner test matters when several drop targets have a proxy on the same control;
            // only this one's proxy may go.
            if (proxy && proxy->Owner() == this) {
                proxy->SetParent(nullptr);
                delete proxy;
                break;
            }
        }
    } else if (target->HandleAllocated()) {
        RevokeDragDrop(target->Handle());
    }
}

void TCustomDropTarget::SetTarget(TWinControl* value) {
    if (value == currentTarget_) return;
    if (MultiTarget && !ComponentState().Contains(csLoading)) Unregister();
    Register(value);
}

void TCustomDropTarget::Notification(TComponent* component, TOperation operation) {
    TDragDropComponent::Notification(component, operation);
    if (operation != opRemove) return;
    const auto it = std::find(targets_.begin(), targets_.end(), component);
    if (it == targets_.end()) return;
    if (*it == currentTarget_) EndDragOverFreedTarget();
    targets_.erase(it); // its window, and the proxy with it, goes with the control
}

// The drag ends without a handler: nothing may reach the control being freed.
// A transfer under way keeps its data until it ends.
void TCustomDropTarget::EndDragOverFreedTarget() {
    // Comes first, because the image and scroll methods skip their work on the control once this
    // is null.
    currentTarget_ = nullptr;
    StopScrollTimer();
    dropTargetHelper_.Reset();
    // ClearFormats raises during a transfer in the multi-target class; EndAsyncTransfer does the
    // clean-up later.
    if (asyncTransfer_) return;
    ClearFormats();
    ReleaseDataObject();
}

TWinControl* TCustomDropTarget::FindTarget(POINT screenPoint) const {
    // The walk goes outwards from the control under the cursor, so the innermost registered
    // control wins over a registered container.
    for (TWinControl* c = FindControl(WindowFromPoint(screenPoint)); c; c = c->Parent())
        if (std::find(targets_.begin(), targets_.end(), c) != targets_.end()) return c;
    return nullptr;
}

TPoint TCustomDropTarget::ClientPoint(POINTL screen) const {
    if (!currentTarget_) return TPoint{screen.x, screen.y};
    return currentTarget_->ScreenToClient(TPoint{screen.x, screen.y});
}

DWORD TCustomDropTarget::ChooseDropEffect(TShiftState shift, TPoint point, DWORD effect) {
    // EffectsOf has no scroll bit, so a DROPEFFECT_SCROLL passed in is dropped here and decided
    // afresh below.
    const DWORD allowed = effect & EffectsOf(DragTypes);
    // With a handler the key rule is skipped: the handler gets every allowed effect and must
    // choose. Its answer is not masked again.
    DWORD result = OnGetDropEffect ? allowed : KeyRuleEffect(shift, allowed);
    if (AutoScroll && (horizontalBar_ || verticalBar_)) {
        if (noScrollZone_.Contains(point))
            result &= ~DROPEFFECT_SCROLL;
        else
            result |= DROPEFFECT_SCROLL;
    }
    // Runs after the scroll bit is set, so the handler can also stop or force scrolling.
    if (OnGetDropEffect) OnGetDropEffect(this, shift, point, result);
    return result;
}

void TCustomDropTarget::HandleEnter(TShiftState shift, TPoint point, DWORD& effect) {
    if (OnEnter) OnEnter(this, shift, point, effect);
}
void TCustomDropTarget::HandleDragOver(TShiftState shift, TPoint point, DWORD& effect) {
    if (OnDragOver) OnDragOver(this, shift, point, effect);
}
void TCustomDropTarget::HandleLeave() {
    if (OnLeave) OnLeave(this);
}

void TCustomDropTarget::HandleDrop(TShiftState shift, TPoint point, DWORD& effect) {
    if (OnDrop) OnDrop(this, shift, point, effect);
    if (effect == DROPEFFECT_NONE || !dataObject_) return;
    // The source deletes its data after a move. With OptimizedMove a move is therefore reported as
    // a copy, and effect takes the reported value only when the write succeeds.
    const DWORD reported = OptimizedMove && effect == DROPEFFECT_MOVE ? DROPEFFECT_COPY : effect;
    if (WriteFeedbackValue<TPerformedDropEffectClipboardFormat>(*dataObject_, reported)) effect = reported;
}

// True means the data was read or a transfer has started. Callers must look at asyncTransfer_ to
// tell the two apart, since after a start the formats are not filled yet.
bool TCustomDropTarget::FetchData(DWORD effect) {
    ClearFormats();
    return StartAsyncTransfer(effect) || ReadFormats();
}

bool TCustomDropTarget::StartAsyncTransfer(DWORD effect) {
    TIntfPtr<IAsyncOperation> operation;
    BOOL async = FALSE;
    // Any missing condition, from the property to a refused StartOperation, leads to false, and
    // FetchData then reads on the calling thread.
    if (!AllowAsyncTransfer || !dataObject_ || !Supports(dataObject_, operation) ||
        operation->GetAsyncMode(&async) != S_OK || !async || Failed(operation->StartOperation(nullptr)))
        return false;
    try {
        if (OnStartAsyncTransfer) OnStartAsyncTransfer(this);
        // Set before the thread exists, so that ReleaseDataObject already keeps the data object
        // when the thread begins to read.
        asyncTransfer_ = true;
        (new TDropTargetTransferThread(*this, effect, operation))->Start();
        return true;
    } catch (...) {
        asyncTransfer_ = false;
        // StartOperation has succeeded by now, so the source must be told that the operation
        // ended, even though the read goes on synchronously.
        operation->EndOperation(E_UNEXPECTED, nullptr, DROPEFFECT_NONE);
        return false;
    }
}

void TCustomDropTarget::ReleaseDataObject() {
    if (!asyncTransfer_) dataObject_.Reset();
}

void TCustomDropTarget::TransferData(DWORD& effect) {
    ReadFormats();
    // The keys and the cursor position of the drop are not carried to the thread; handlers get an
    // empty shift state and the point 0, 0.
    HandleDrop(TShiftState{}, TPoint{}, effect);
}

void TCustomDropTarget::EndAsyncTransfer() {
    // Must come before ClearFormats, which raises in the multi-target class while the flag is set.
    asyncTransfer_ = false;
    ClearFormats();
    dataObject_.Reset();
    currentTarget_ = nullptr;
    if (OnEndAsyncTransfer) OnEndAsyncTransfer(this);
}

DWORD TCustomDropTarget::ReadPreferredDropEffect() {
    return dataObject_ ? ::ReadPreferredDropEffect(*dataObject_) : DROPEFFECT_NONE;
}

HRESULT TCustomDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD& effect) {
    try {
        // During an asynchronous transfer this raises in the multi-target class, so a new drag is
        // answered with E_UNEXPECTED before it can replace the data object in use.
        ClearFormats();
        dataObject_ = data;
        currentTarget_ = FindTarget(POINT{point.x, point.y});
        if (currentTarget_) {
            lastPoint_ = ClientPoint(point);
        } else {
            SetShowImage(false);
            AutoScroll = false;
        }
        mouseSpeed_.Restart(POINT{point.x, point.y}, GetTickCount());
        if (Enabled && dataObject_ && HasValidFormats(*dataObject_)) {
            SetUpAutoScroll();
            // With GetDataOnEnter the formats are filled before OnEnter runs, and Drop does not
            // fetch them again.
            if (GetDataOnEnter && !FetchData(effect)) {
                ReleaseDataObject();
                effect = DROPEFFECT_NONE;
                return DV_E_CLIPFORMAT;
            }
            const TShiftState shift = KeyStateToShiftState(keyState);
            effect = ChooseDropEffect(shift, lastPoint_, effect);
            HandleEnter(shift, lastPoint_, effect);
            // Only the scroll bit or nothing is left, so the drag is refused. Without a data
            // object DragOver calls no handler and Drop answers E_UNEXPECTED.
            if ((effect & ~DROPEFFECT_SCROLL) == 0) ReleaseDataObject();
        } else {
            ReleaseDataObject();
            effect = DROPEFFECT_NONE;
        }
        DragImageEnter(data, point, effect);
        return S_OK;
    } catch (...) {
        ReleaseDataObject();
        effect = DROPEFFECT_NONE;
        return E_UNEXPECTED;
    }
}

HRESULT TCustomDropTarget::DragOver(DWORD keyState, POINTL point, DWORD& effect) {
    try {
        if (!currentTarget_) {
            effect = DROPEFFECT_NONE;
            return E_UNEXPECTED;
        }
        const TPoint client = ClientPoint(point);
        const TShiftState shift = KeyStateToShiftState(keyState);
        effect = ChooseDropEffect(shift, client, effect);
        HRESULT result = DV_E_CLIPFORMAT;
        if (dataObject_) {
            HandleDragOver(shift, client, effect);
            result = S_OK;
        }
        ControlScrollTimer(effect, point);
        DragImageMove(point, client, effect);
        // Updated last, because DragImageMove compares the new point with the old one to see
        // whether the cursor moved.
        lastPoint_ = client;
        return result;
    } catch (...) {
        ReleaseDataObject();
        effect = DROPEFFECT_NONE;
        return E_UNEXPECTED;
    }
}

HRESULT TCustomDropTarget::DragLeave() {
    try {
        ClearFormats();
        StopScrollTimer();
        ReleaseDataObject();
        // Needs currentTarget_ for its window handle, so the target is cleared only further down.
        DragImageLeave();
        // OnLeave can still ask for Target. The inner catch clears the target and the helper even
        // when the handler raises, then lets the outer one answer.
        try {
            HandleLeave();
        } catch (...) {
            currentTarget_ = nullptr;
            dropTargetHelper_.Reset();
            throw;
        }
        currentTarget_ = nullptr;
        dropTargetHelper_.Reset();
        return S_OK;
    } catch (...) {
        ReleaseDataObject();
        return E_UNEXPECTED;
    }
}

HRESULT TCustomDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD& effect) {
    HRESULT result = S_OK;
    StopScrollTimer();
    try {
        if (dataObject_) {
            const TShiftState shift = KeyStateToShiftState(keyState);
            const TPoint client = ClientPoint(point);
            effect = ChooseDropEffect(shift, client, effect);
            // After an asynchronous start neither branch runs: the thread calls HandleDrop itself
            // through TransferData.
            if (!GetDataOnEnter && !FetchData(effect))
                effect = DROPEFFECT_NONE;
            else if (!asyncTransfer_)
                HandleDrop(shift, client, effect);
        } else {
            effect = DROPEFFECT_NONE;
            result = E_UNEXPECTED;
        }
    } catch (...) {
        effect = DROPEFFECT_NONE;
        result = E_UNEXPECTED;
    }
    // A block of its own, so the drag image is taken down even when reading the data or the drop
    // handler raised.
    try {
        DragImageDrop(data, point, effect);
        if (!asyncTransfer_) ClearFormats();
    } catch (...) {
        result = E_UNEXPECTED;
    }
    // With a transfer under way the data object and the target stay until EndAsyncTransfer lets
    // them go.
    if (!asyncTransfer_) {
        ReleaseDataObject();
        currentTarget_ = nullptr;
    }
    dropTargetHelper_.Reset();
    return result;
}

DWORD TCustomDropTarget::PasteFromClipboard() {
    ClearFormats();
    // A paste has no control under the cursor, so handlers see a null Target.
    currentTarget_ = nullptr;
    TIntfPtr<IDataObject> clipboard;
    OleCheck(OleGetClipboard(clipboard));
    dataObject_ = clipboard;
    DWORD effect = DROPEFFECT_NONE;
    try {
        effect = ReadPreferredDropEffect();
        effect = FetchData(effect) ? effect : DROPEFFECT_NONE;
        HandleDrop(TShiftState{}, TPoint{}, effect);
        // Written after HandleDrop, because the drop handler may still change the effect or refuse
        // the paste by setting it to 0.
        if (effect != DROPEFFECT_NONE) WriteFeedbackValue<TPasteSucceededClipboardFormat>(*dataObject_, effect);
    } catch (...) {
        ReleaseDataObject();
        throw;
    }
    ReleaseDataObject();
    return effect;
}

bool TCustomDropTarget::CanPasteFromClipboard() {
    TIntfPtr<IDataObject> clipboard;
    OleCheck(OleGetClipboard(clipboard));
    return HasValidFormats(*clipboard);
}

TCustomDropMultiTarget::TCustomDropMultiTarget(TComponent* owner) : TCustomDropTarget(owner) {
    CreateDataFormats();
    // Moves are off by default: a drag with no key held asks for a move, finds it not allowed and
    // becomes a copy.
    DragTypes = TDragTypes{dtCopy, dtLink};
}

// The loop ends only if each format leaves the list as it is destroyed.
TCustomDropMultiTarget::~TCustomDropMultiTarget() {
    while (DataFormats()->Count() > 0) delete (*DataFormats())[DataFormats()->Count() - 1];
}

void TCustomDropMultiTarget::HandleAcceptFormat(TCustomDataFormat& format, bool& accept) {
    if (OnAcceptFormat) OnAcceptFormat(this, format, accept);
}

bool TCustomDropMultiTarget::HasValidFormats(IDataObject& data) {
    TIntfPtr<IEnumFORMATETC> formats;
    if (data.EnumFormatEtc(DATADIR_GET, formats) != S_OK || !formats || formats->Reset() != S_OK) return false;
    FORMATETC offered;
    // One accepted format is enough. A format that the handler turns down is asked about again for
    // each further offered entry it matches, so OnAcceptFormat can run several times for it.
    while (formats->Next(1, &offered, nullptr) == S_OK) {
        for (int i = 0; i < DataFormats()->Count(); ++i) {
            TCustomDataFormat& format = *(*DataFormats())[i];
            if (!format.AcceptFormat(offered) || !format.HasValidFormats(data)) continue;
            bool accept = true;
            HandleAcceptFormat(format, accept);
            if (accept) return true;
        }
    }
    return false;
}

bool TCustomDropMultiTarget::ReadFormats() {
    bool result = false;
    for (int i = 0; i < DataFormats()->Count(); ++i) {
        TCustomDataFormat& format = *(*DataFormats())[i];
        if (!format.HasValidFormats(*DataObject())) continue;
        bool accept = true;
        HandleAcceptFormat(format, accept);
        // No early exit here, unlike HasValidFormats: every accepted format is read, and one
        // success makes the result true.
        if (accept && format.GetData(*DataObject())) result = true;
    }
    return result;
}

void TCustomDropMultiTarget::ClearFormats() {
    if (AsyncTransfer()) throw Exception(u"Can't clear data while async data transfer is in progress");
    for (int i = 0; i < DataFormats()->Count(); ++i) (*DataFormats())[i]->Clear();
}

TWinControlProxy::TWinControlProxy(TCustomDropTarget* owner) : TWinControl(owner), dropTarget_(owner) {}

void TWinControlProxy::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ExStyle |= WS_EX_TRANSPARENT;
}

// Runs for each new window of the proxy. Registering the parent here renews the registration after
// the parent's window was made anew.
void TWinControlProxy::CreateWnd() {
    TWinControl::CreateWnd();
    OleCheck(RegisterDragDrop(Parent()->Handle(), dropTarget_));
    SetVisible(false);
    SetWidth(0);
}

void TWinControlProxy::DestroyWnd() {
    // HandleAllocated is tested first, so Handle() is not asked of a parent that has no window.
    if (Parent() && Parent()->HandleAllocated()) RevokeDragDrop(Parent()->Handle());
    SetVisible(true);
    TWinControl::DestroyWnd();
}
