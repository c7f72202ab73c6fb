// The frame adapter: its hook in the frame's WindowProc, the skin commands it
// answers for the frame, and the frame's painting (plain, from the cached
// image, or copied from a parent's image under a see-through section).

#include "skinning/common/LayerState.h"
#include "skinning/forms/FrameAdapter.h"

#include <utility>

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlBorder.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/SavedDC.h"
#include "skinning/common/SkinCommandHandlers.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/CacheInfo.h"
#include "skins/DcFills.h"
#include "skins/FramesAndTiles.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"

// Assigning the published property goes through SetSkinData, which copies settings into the
// adapter's own data object instead of replacing it.
RTL_PUBLISHED(TsFrameAdapter, c) {
    c.Property("SkinData", &TsFrameAdapter::SkinData, &TsFrameAdapter::SetSkinData);
}

namespace {

// The skin kind of a frame.
constexpr int kFrameKind = 226;
// Section given to a frame whose own section is empty or merely repeats the adapter's class name.
const String kFrameSection = u"GROUPBOX";
// What a skin loaded over a frame (or removed from it) repaints: the frame,
// its children and its non-client area, at once.
constexpr UINT kFrameFullRedraw = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW;
// Leaves out the children and the non-client area: SkinCmdRepaint, which uses it, tells the
// children separately.
constexpr UINT kFrameRepaint = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
constexpr UINT kFrameScrollRedraw = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME;
// Answered to SkinCmdGetColor when the frame shows no single colour.
constexpr TColor kFrameNoColour = TColor(0xFF00FF);

// Each link is tested, so a missing manager or one without skin data counts as no active skin.
bool FrameSkinActive(const TsSkinManager* manager) {
    return manager && manager->SkinData && manager->SkinData->Active;
}

bool FrameInState(const TComponent* component, TComponentStateFlag flag) {
    return component && component->ComponentState().Contains(flag);
}

bool ThirdPartyRule(const TsSkinManager* manager) {
    return manager && manager->SkinningRules().Contains(srThirdParty);
}

// The message to every child control of Frame through its WindowProc.
void PerformOnChildren(TWinControl* frame, TMessage& message) {
    // ControlCount is read again on each pass, so a child that removes itself while handling the
    // message cannot push the index past the end.
    for (int i = 0; i < frame->ControlCount(); ++i)
        frame->Controls(i)->Perform(message.Msg, message.WParam, message.LParam);
}

// A skin command with its argument to every child of Frame.
void BroadcastSkinCommand(TWinControl* frame, uint16_t command, uint16_t argument, LPARAM lParam) {
    // The argument travels in the low word of WParam and the command in the high word: argument 1
    // with command 5 would give 0x00050001.
    TMessage message{SkinMessage, MakeWParam(argument, command), lParam, 0};
    BroadcastToChildren(frame, message);
}

} // namespace

// Shared by the adapter and the closure placed in the frame's WindowProc. It can outlive the
// adapter: a null Adapter tells the closure to hand messages to Previous.
struct TsFrameAdapter::THook {
    TsFrameAdapter* Adapter = nullptr;
    TWindowProc Previous;
};

// --- Life -------------------------------------------------------------------------------------

TsFrameAdapter::TsFrameAdapter(TComponent* owner) : TComponent(owner) {
    auto* frame = dynamic_cast<TFrame*>(owner);
    // Thrown before the skin data is allocated and the frame is hooked, so there is nothing to
    // undo.
    if (!frame) {
        Frame = nullptr;
        throw Exception(kFrameAdapterPlacementError);
    }
    FCommonData = new TsCommonData(this, true);
    if (FCommonData->SkinSection().empty() || SameText(FCommonData->SkinSection(), ClassName()))
        FCommonData->SetSkinSection(kFrameSection);
    FCommonData->COC = kFrameKind;
    Frame = frame;
    FCommonData->FOwnerControl = frame;

    // Has to be read before SetWindowProc below; read afterwards it would be the hook itself, and
    // passing a message on would call the hook without end.
    OldWndProc = frame->WindowProc();
    hook_ = std::make_shared<THook>();
    hook_->Adapter = this;
    hook_->Previous = OldWndProc;
    frame->SetWindowProc([hook = hook_](TMessage& message) {
        // The hook may leave the frame's WindowProc while it runs: what it
        // needs is held here.
        const std::shared_ptr<THook> keep = hook;
        if (keep->Adapter)
            keep->Adapter->NewWndProc(message);
        else if (keep->Previous)
            keep->Previous(message);
    });

    // A frame that answers as skinned (through this hook) or has no window
    // yet takes its indexes from the loaded skin at once.
    if (!Frame->HandleAllocated() || SendSkinCommand(Frame, SkinCmdIsSkinned) == 1) FCommonData->UpdateIndexes();
}

// The order matters: the scroll wrapper goes while the frame and the skin data still exist, then
// the hook is detached, and the skin data is deleted last.
TsFrameAdapter::~TsFrameAdapter() {
    // Freed with its frame (its owner), the adapter finds the control half
    // destroyed: its WindowProc is the control's own again and its window
    // gone, so nothing is given back to it.
    const bool frameGoing = FrameInState(Frame, csDestroying);
    if (ListSW && frameGoing) ListSW->Destroyed = true;
    FreeScrollWnd();
    if (hook_) {
        // Cleared even when the WindowProc is not put back, so a closure that is still running or
        // still held somewhere goes to Previous and not to a freed adapter.
        hook_->Adapter = nullptr;
        if (Frame && !frameGoing && OldWndProc) Frame->SetWindowProc(OldWndProc);
    }
    Frame = nullptr;
    // The member is null before the delete begins, so Manager() answers null if it is asked in the
    // meantime.
    delete std::exchange(FCommonData, nullptr);
}

// Copies manager, colour and font choices and section from the given object, which is neither kept
// nor freed here. Null and the adapter's own object are ignored.
void TsFrameAdapter::SetSkinData(TsCommonData* value) {
    if (!value || value == FCommonData) return;
    FCommonData->SetSkinManager(value->OwnSkinManager());
    FCommonData->SetCustomColor(value->CustomColor());
    FCommonData->SetCustomFont(value->CustomFont());
    FCommonData->SetSkinSection(value->SkinSection());
}

void TsFrameAdapter::Loaded() {
    TComponent::Loaded();
    // The question travels through the frame's WindowProc and is answered with 1 by FirstPass, so
    // any other answer means that the hook is not reached.
    if (!Frame || SendSkinCommand(Frame, SkinCmdIsSkinned) != 1) return;
    TsSkinManager* manager = Manager();
    if (!manager) return;
    FCommonData->UpdateIndexes();
    // The frame's popup menus are taken over by the menu painter once it can
    // hook them; until then they show unskinned.
    if (FrameSkinActive(manager) && FCommonData->Skinned() && ThirdPartyRule(manager)) AskForChildAdaptation();
}

TsSkinManager* TsFrameAdapter::Manager() const { return FCommonData ? FCommonData->SkinManager() : nullptr; }

// Either one being destroyed is enough: the frame can go first, and the adapter can also be freed
// on its own.
bool TsFrameAdapter::Going() const {
    return FrameInState(this, csDestroying) || FrameInState(Frame, csDestroying);
}

void TsFrameAdapter::CallOldWndProc(TMessage& message) {
    // A copy: what the frame does may free the adapter.
    if (TWindowProc previous = OldWndProc) previous(message);
}

void TsFrameAdapter::AskForChildAdaptation() { RequestChildAdaptation(Frame); }

// --- The scroll-bar wrapper ------------------------------------------------------------------

void TsFrameAdapter::UpdateScrollWnd() {
    if (Frame) AttachScrollWnd(FCommonData, ListSW);
}

void TsFrameAdapter::FreeScrollWnd() {
    if (!ListSW) return;
    // ListSW is emptied before the delete, so a message that arrives during it finds no wrapper
    // instead of a half-destroyed one.
    TacScrollWnd* wrapper = std::exchange(ListSW, nullptr);
    delete wrapper;
}

// --- The window procedure --------------------------------------------------------------------

void TsFrameAdapter::NewWndProc(TMessage& message) {
    // Messages pass three stages: FirstPass answers commands that must work without an active
    // skin, Inactive hands everything to the original procedure while the frame is not skinned,
    // and the rest goes to SkinCommand or WindowMessage. The first stage that returns true ends
    // the handling.
    if (!Frame) {
        CallOldWndProc(message);
        return;
    }
    // Zero is WM_NULL, so while SkinMessage is still 0 it must not be taken for a skin command.
    if (message.Msg == SkinMessage && SkinMessage != 0 && FirstPass(message)) return;
    if (Inactive(message)) return;
    if (message.Msg == SkinMessage && SkinMessage != 0)
        SkinCommand(message);
    else
        WindowMessage(message);
}

// True means the command is finished; false lets it go on to the later stages, even if something
// was already done for it here.
bool TsFrameAdapter::FirstPass(TMessage& message) {
    TsSkinManager* manager = Manager();
    // Load, remove and refresh commands carry their manager in LParam. One that names a different
    // manager is not acted on here, so a frame follows only its own.
    const bool fromManager = manager && message.LParam == LPARAM(manager);
    switch (SkinCommandOf(message.WParam)) {
    case SkinCmdSkinLoaded:
        if (!fromManager) return false;
        BroadcastToChildren(Frame, message);
        HandleCommonMessage(message, FCommonData);
        return true;
    case SkinCmdSkinRemoved:
        if (!fromManager) return false;
        // The scroll wrapper goes before the skin data handles the removal, and only then are the
        // children told.
        FreeScrollWnd();
        HandleCommonMessage(message, FCommonData);
        BroadcastToChildren(Frame, message);
        if (Frame->HandleAllocated()) {
            // Nothing is moved or resized; SWP_FRAMECHANGED makes Windows calculate the non-client
            // area again, now without the skin.
            SetWindowPos(Frame->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
            RedrawWindow(Frame->Handle(), nullptr, nullptr, kFrameFullRedraw);
        }
        return true;
    case SkinCmdRefresh:
        if (!fromManager) return false;
        HandleCommonMessage(message, FCommonData);
        // The indexes are renewed before the children hear of the refresh, so a child that asks
        // for the frame's background while handling it is answered from the new index.
        FCommonData->UpdateIndexes();
        BroadcastToChildren(Frame, message);
        if (Frame->HandleAllocated()) RedrawWindow(Frame->Handle(), nullptr, nullptr, kFrameFullRedraw);
        UpdateScrollWnd();
        return true;
    case SkinCmdIsSkinned:
        // Answered whether or not a skin is active: it tells that the adapter's hook is in place,
        // which the constructor and Loaded ask for.
        message.Result = 1;
        return true;
    case SkinCmdPrepareRepaint:
        // The children get the command first; returning false then lets the frame handle it as
        // well.
        BroadcastToChildren(Frame, message);
        return false;
    case SkinCmdGetSkinIndex:
        // A record that is not there is not written.
        if (auto* index = reinterpret_cast<int32_t*>(message.LParam)) *index = FCommonData->SkinIndex;
        return true;
    case SkinCmdBeforeScroll:
    case SkinCmdAfterScroll: {
        // A background that depends on the frame's place is redrawn once the scroll is over.
        const bool movesBackground = SendSkinCommand(Frame, SkinCmdNeedsMoveRepaint) != 0 || RepaintIfMoved(FCommonData);
        if (movesBackground && Frame->HandleAllocated()) {
            const bool after = SkinCommandOf(message.WParam) == SkinCmdAfterScroll;
            // Redrawing goes off before the scroll and on after it, so intermediate positions are
            // not shown; the redraw below then paints frame and children at once.
            SendMessageW(Frame->Handle(), WM_SETREDRAW, after ? 1 : 0, 0);
            if (after) RedrawWindow(Frame->Handle(), nullptr, nullptr, kFrameScrollRedraw);
        }
        return false;
    }
    case SkinCmdGetApplication:
        message.Result = LRESULT(&Application());
        return true;
    default:
        return false;
    }
}

// Returns false only for a frame that is alive, skinned and under an active skin. In every other
// case the original procedure has the message and the later stages never see it.
bool TsFrameAdapter::Inactive(TMessage& message) {
    TsSkinManager* manager = Manager();
    if (!Going() && FCommonData->Skinned() && FrameSkinActive(manager)) return false;
    // The frame appears under an active skin without being skinned itself yet. Its indexes are
    // looked up now, and the children get a load command with the manager in LParam, as FirstPass
    // of a nested frame adapter requires.
    if (FrameSkinActive(manager) && (message.Msg == CM_VISIBLECHANGED || message.Msg == CM_SHOWINGCHANGED) &&
        Frame->HandleAllocated() && !Going()) {
        FCommonData->UpdateIndexes();
        UpdatePlainPaint(*FCommonData, true);
        BroadcastSkinCommand(Frame, SkinCmdSkinLoaded, 1, LPARAM(manager));
    }
    CallOldWndProc(message);
    return true;
}

// Reached only after Inactive has returned false, so the skin data is skinned and the manager
// active when a command arrives here.
void TsFrameAdapter::SkinCommand(TMessage& message) {
    TsCommonData& data = *FCommonData;
    TsSkinManager* manager = Manager();
    switch (SkinCommandOf(message.WParam)) {
    case SkinCmdRepaint: {
        const TControlState state = Frame->ControlState();
        // The frame repaints itself if an update was pending, or if it is plain and neither being
        // recreated nor aligned. A frame with its own cache and no pending update only passes the
        // request to its children.
        if (data.UpdatingFlag() ||
            (!NeedsOwnCache(data) && !state.Contains(csRecreating) && !state.Contains(csAligning))) {
            data.SetUpdating(false);
            if (Frame->HandleAllocated()) RedrawWindow(Frame->Handle(), nullptr, nullptr, kFrameRepaint);
        }
        SendRepaintToChildren(Frame);
        return;
    }
    case SkinCmdSetUpdating:
        // Argument 1 starts the updating state and any other value ends it; the children then get
        // the same message.
        data.SetUpdating(SkinArgumentOf(message.WParam) == 1);
        PerformOnChildren(Frame, message);
        return;
    case SkinCmdGetUpdating:
        // The plain bit wins: with it set the answer is 0 even while the updating flag is on.
        message.Result = !(data.CtrlSkinState() & kCtrlSkinStatePlain) && data.UpdatingFlag() ? 1 : 0;
        return;
    case SkinCmdNeedsMoveRepaint: {
        bool needs = false;
        if (data.SkinIndex >= 0 && manager && manager->IsValidSkinIndex(data.SkinIndex)) {
            const TsGeneralData& section = manager->gd[size_t(data.SkinIndex)];
            // Any share of gradient or image makes the look depend on the place: 30 and 0 give
            // true at once, while 0 and 0 leave the answer to RepaintIfMoved.
            needs = section.GradientPercent + section.ImagePercent > 0 || RepaintIfMoved(&data);
        }
        message.Result = needs ? 1 : 0;
        message.LParam = message.Result;
        return;
    }
    case SkinCmdGetColor:
        if (NeedsOwnCache(data)) {
            message.Result = LRESULT(uint32_t(kFrameNoColour));
            return;
        }
        HandleSkinCommand(message, &data);
        return;
    case SkinCmdGetBackground:
        if (manager && manager->IsValidSkinIndex(data.SkinIndex)) {
            // A stale cache is rebuilt before the background is described. PrepareCache clears
            // BGChanged, so the next child that asks does not cause another rebuild.
            if (data.BGChanged && !data.UpdatingFlag() && NeedsOwnCache(data)) PrepareCache();
            // The record is the sender's; without one there is nothing to fill.
            if (message.LParam) FillBGInfo(data, *reinterpret_cast<TacBackgroundInfo*>(message.LParam), 0);
        }
        return;
    default:
        HandleCommonMessage(message, &data);
        return;
    }
}

// A case that breaks still goes to the original procedure at the end; one that returns has either
// called it already or replaces it.
void TsFrameAdapter::WindowMessage(TMessage& message) {
    TsCommonData& data = *FCommonData;
    switch (message.Msg) {
    case WM_MOVE:
    case WM_SIZE:
        // A size change always makes the background stale, a move only when RepaintIfMoved says
        // so. An earlier true is kept, since only a rebuilt cache may clear it.
        data.BGChanged = data.BGChanged || message.Msg == WM_SIZE || RepaintIfMoved(&data);
        if (data.BGChanged) {
            TMessage changed{SkinMessage, MakeWParam(1, SkinCmdSetBGChanged), 0, 0};
            Frame->Broadcast(changed);
        }
        // The whole client area is invalidated, not just the part a larger size uncovers.
        if (message.Msg == WM_SIZE && Frame->HandleAllocated()) InvalidateRect(Frame->Handle(), nullptr, TRUE);
        break;
    case WM_PAINT:
        if (!Frame->Parent() || FrameInState(this, csDestroying)) break;
        AC_WMPaint(HDC(message.WParam));
        message.Result = 0;
        return;
    case WM_ERASEBKGND:
        if (!Frame->Showing()) break;
        // While a form animation plays nothing is painted, and nothing answered.
        if (AnimationInProgress) return;
        data.RefreshUpdating();
        // A plain frame is painted in this step, a cached one only while its image is current.
        // With a stale image nothing is drawn, yet 1 is answered, and WM_PAINT rebuilds the image.
        if (!data.UpdatingFlag() && (!NeedsOwnCache(data) || !data.BGChanged)) PaintFrame(HDC(message.WParam));
        message.Result = 1;
        return;
    case WM_NCPAINT:
        // The frame has no non-client painting of its own under the skin.
        data.RefreshUpdating();
        message.Result = 0;
        return;
    case WM_PARENTNOTIFY: {
        const WORD event = LOWORD(message.WParam);
        if ((event != WM_CREATE && event != WM_DESTROY) || FrameInState(this, csLoading) ||
            Frame->ControlState().Contains(csCreating))
            break;
        if (event == WM_CREATE && ThirdPartyRule(Manager())) AskForChildAdaptation();
        CallOldWndProc(message);
        // Done after the original handling, when the child window has been added or removed and
        // the scroll range may have changed.
        if (ListSW && IsWindowVisible(ListSW->CtrlHandle)) RefreshScrollBars(ListSW, false);
        return;
    }
    case WM_PRINT: {
        // A pending update would make PaintCached return without drawing, so it is ended before
        // the print.
        data.SetUpdating(false);
        if (!CanUpdateControl(Frame)) return;
        const HDC dc = HDC(message.WParam);
        PaintFrame(dc);
        if (ListSW) PaintScrollBars(ListSW, Frame->Handle(), dc, -1);
        return;
    }
    case CM_VISIBLECHANGED: {
        // The background is marked stale before the original handling; afterwards the frame sends
        // itself a refresh. The manager goes along in LParam because FirstPass accepts the refresh
        // only from the frame's own manager.
        data.BGChanged = true;
        UpdatePlainPaint(data, true);
        CallOldWndProc(message);
        if (TsSkinManager* manager = Manager(); manager && Frame)
            Frame->Perform(SkinMessage, MakeWParam(0, SkinCmdRefresh), LPARAM(manager));
        return;
    }
    case CM_MOUSEENTER: {
        CallOldWndProc(message);
        if (!Frame) return;
        // A child the mouse left for the frame without telling it.
        for (int i = 0; i < Frame->ControlCount(); ++i) {
            TControl* child = Frame->Controls(i);
            if (LPARAM(child) == message.LParam || FrameInState(child, csDestroying)) continue;
            TsCommonData* childData = SkinDataOfAnswer(SendSkinCommand(child, SkinCmdGetSkinData));
            // Only children whose skin data still has FMouseAbove set get the leave message, so
            // their highlight does not stay on.
            if (childData && childData->FMouseAbove) child->Perform(CM_MOUSELEAVE, 0, LPARAM(child));
        }
        if (DefaultManager && Frame->HandleAllocated()) DefaultManager->SetActiveControl(Frame->Handle());
        return;
    }
    case CM_SHOWINGCHANGED:
        UpdatePlainPaint(data, true);
        CallOldWndProc(message);
        // The scroll wrapper is attached after the original handling, once the change of
        // visibility has gone through.
        UpdateScrollWnd();
        if (Frame && ThirdPartyRule(Manager())) AskForChildAdaptation();
        return;
    default:
        break;
    }
    CallOldWndProc(message);
}

// --- Painting ----------------------------------------------------------------------------------

void TsFrameAdapter::AC_WMPaint(HDC dc) {
    if (!Frame || !Frame->HandleAllocated()) return;
    const HWND window = Frame->Handle();
    // A plain frame is painted by the erase step of BeginPaint.
    if (!Going() && Frame->Parent() && !NeedsOwnCache(*FCommonData)) InvalidateRect(window, nullptr, TRUE);
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    // Destroyed after the saved DC state below, so the DC is restored first, and EndPaint still
    // runs if painting throws.
    struct TEndPaint {
        HWND window;
        PAINTSTRUCT* paint;
        ~TEndPaint() { EndPaint(window, paint); }
    } endPaint{window, &paint};
    // The DC from BeginPaint is clipped to the update region and is not used. Painting goes to the
    // DC sent with the message, else to the window's own, which takes in the whole client area.
    const HDC target = dc ? dc : GetDC(window);
    TSavedDC state(target, dc ? nullptr : window);
    // A plain frame needs nothing more here: BeginPaint sent WM_ERASEBKGND, and that already went
    // through PaintFrame.
    if (NeedsOwnCache(*FCommonData)) {
        FCommonData->RefreshUpdating();
        if (!FCommonData->UpdatingFlag()) PaintFrame(target);
    }
}

void TsFrameAdapter::PaintFrame(HDC dc) {
    if (!dc || !Frame) return;
    // While an animation runs, only the print DC is painted; the screen is left alone.
    if (AnimationInProgress && dc != FCommonData->PrintDC()) return;
    if (NeedsOwnCache(*FCommonData))
        PaintCached(dc);
    else
        PaintPlain(dc);
}

void TsFrameAdapter::PaintCached(HDC dc) {
    TsCommonData& data = *FCommonData;
    TSavedDC state(dc, nullptr);
    data.RefreshUpdating();
    if (data.UpdatingFlag()) return;
    const int width = Frame->Width(), height = Frame->Height();
    const TsSkinManager* manager = Manager();
    const TsGeneralData* section =
        manager && manager->IsValidSkinIndex(data.SkinIndex) ? &manager->gd[size_t(data.SkinIndex)] : nullptr;
    // Needs a section without a border and a transparency of exactly 100; at 99 the frame is
    // composed in its cache like any other.
    if (data.BorderIndex < 0 && section && section->Transparency == 100) {
        // Fully see-through: exactly what the parent shows under the frame.
        TacBackgroundInfo info;
        QueryControlBGInfo(info, Frame->Parent(), false);
        if (info.BgType == kBgTypeImage && info.Bmp) {
            // The source point is the frame's place in the parent plus the offset of the parent's
            // image: Left 10 and X 4 copy from column 14.
            BitBlt(dc, 0, 0, width, height, info.Bmp->Canvas()->Handle(), Frame->Left() + info.X,
                   Frame->Top() + info.Y, SRCCOPY);
        } else {
            // The graphic controls are cut out of the fill, so they do not flicker before they are
            // painted below.
            ExcludeGraphicControls(dc, Frame, 0, 0);
            FillDCRect(dc, TRect{0, 0, width, height}, GetCtrlColor(data, 0));
        }
    } else {
        // A frame that was partly outside its parent at the last painting has its image rebuilt.
        data.BGChanged = data.BGChanged || data.HalfVisible();
        if (RepaintIfMoved(&data) && Frame->Parent()) {
            const TRect client = Frame->Parent()->ClientRect();
            // Two opposite corners are tested, one pixel inside. A 100 by 50 frame at 0, 0 tests
            // 1, 1 and 99, 49; in a client area 80 wide the second lies outside, so the frame
            // counts as half visible.
            data.SetHalfVisible(!client.Contains({Frame->Left() + 1, Frame->Top() + 1}) ||
                                !client.Contains({Frame->Left() + width - 1, Frame->Top() + height - 1}));
        } else {
            data.SetHalfVisible(false);
        }
        if (data.BGChanged && !data.UrgentPainting()) PrepareCache();
        const TRect whole{0, 0, width, height};
        CopyCacheToDC(Frame, data, whole, 0, 0, false, dc, whole);
    }
    PaintGraphicChildren(dc, Frame, TPoint{}, true);
    SendRepaintToChildren(Frame);
}

void TsFrameAdapter::PaintPlain(HDC dc) {
    TsCommonData& data = *FCommonData;
    data.SetUpdating(false);
    const int border = MaxBorderWidth(data);
    const HWND window = Frame->HandleAllocated() ? Frame->Handle() : nullptr;
    // Only the print DC is painted as given; otherwise the frame's own.
    const bool ownDC = dc != data.PrintDC() && window;
    const HDC target = ownDC ? GetDC(window) : dc;
    // Releases only a DC taken here: for the print DC the window is null and the caller keeps what
    // it passed.
    struct TReleaseDC {
        HWND window;
        HDC dc;
        ~TReleaseDC() {
            if (window) ReleaseDC(window, dc);
        }
    } release{ownDC ? window : nullptr, target};
    const int width = Frame->Width(), height = Frame->Height();
    const TRect whole{0, 0, width, height};
    {
        // The inner block ends the clipping before the border strips and the graphic controls are
        // painted; with the exclusions still in force those controls would not appear.
        TSavedDC state(target, nullptr);
        ExcludeGraphicControls(target, Frame, 0, 0);
        if (border > 0) {
            TRect inner;
            PaintControlBorder(target, whole, border, inner, 0, data);
        }
        // The fill covers the full rectangle, border included, which is why the border strips are
        // copied from the cached image only afterwards.
        FillDCRect(target, whole, GetCtrlColor(data, 0));
    }
    if (border > 0 && data.FCacheBmp)
        BitBltBorderStrips(target, 0, 0, width, height, data.FCacheBmp->Canvas()->Handle(), 0, 0, border);
    PaintGraphicChildren(target, Frame, TPoint{}, true);
    // A plain frame keeps no image between paintings. The pointer is nulled as it is deleted, and
    // PrepareCache makes a new one if the frame comes to need it.
    delete std::exchange(data.FCacheBmp, nullptr);
}

void TsFrameAdapter::PrepareCache() {
    TsCommonData& data = *FCommonData;
    if (Frame && NeedsOwnCache(data)) {
        // Has to come first: the lines below draw into FCacheBmp, which a plain painting may have
        // deleted.
        PrepareCacheBmp(data);
        data.FCacheBmp->Canvas()->Font()->Assign(Frame->Font());
        TCacheInfo parent;
        GetParentCacheInfo(data, parent);
        PaintCommonDataItem(data, parent, true, data.FCacheBmp, TPoint{}, TRect{0, 0, Frame->Width(), Frame->Height()},
                            0);
    }
    // Cleared for a plain frame too, which has no image to rebuild; otherwise the mark would stay
    // set.
    data.BGChanged = false;
}
