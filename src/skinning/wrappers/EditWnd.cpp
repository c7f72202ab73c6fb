// The edit wrapper: an edit-like window's border painted from the section's
// border mask out of a cached image, its skinned bars, the section's colours
// given to the owner control (Color, Font.Color and a published FocusColor)
// and given back exactly on release.

#include "skinning/common/ControlUtilities.h"
#include "skinning/common/LayerState.h"
#include "skinning/wrappers/EditWnd.h"

#include "platform/rtl/Properties.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Font.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/WrapperBase.h"
#include "skins/FramesAndTiles.h"
#include "skins/SkinManager.h"

namespace {

// The window system's major version as this platform reports it.
constexpr int kHostMajorVersion = 6;
// Visual styles stay on a list view from this version on.
constexpr int kListViewThemeVersion = 6;
constexpr int kListViewKind = 10;

// Makes the window work out its frame again without moving, resizing or restacking it.
constexpr UINT kFrameChangedOnly = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER;

const String kFocusColorProp = u"FocusColor";

bool HasFocusColor(TObject* owner) { return owner && GetPropInfo(owner, kFocusColorProp) != nullptr; }

bool Destroying(const TControl* owner) { return owner->ComponentState().Contains(csDestroying); }

// The box starts zeroed, so if GetClipBox fails and writes nothing, the DC counts as having an
// empty clip.
bool EmptyClipBox(HDC dc) {
    RECT box{};
    GetClipBox(dc, &box);
    return box.right <= box.left || box.bottom <= box.top;
}

// A DC other than the one being printed whose clip box is empty: nothing of
// the window would show.
bool ClippedAway(HDC dc, const TsCommonData& data) { return dc && dc != data.PrintDC() && EmptyClipBox(dc); }

// The window's client area in window coordinates.
TRect ClientInWindow(HWND wnd) {
    RECT window{}, client{};
    GetWindowRect(wnd, &window);
    GetClientRect(wnd, &client);
    POINT origin{0, 0};
    ClientToScreen(wnd, &origin);
    // The border thickness comes from the distance between the two origins: a window at (100, 100)
    // whose client starts at (102, 102) and measures 96 x 20 gives {2, 2, 98, 22}.
    const int left = origin.x - window.left, top = origin.y - window.top;
    return TRect{left, top, left + client.right, top + client.bottom};
}

} // namespace

TacEditWnd::TacEditWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const String& SkinSection,
                       bool Repaint)
    : TacBaseWnd(TDeferHook{}, AHandle) {
    // With a null handle nothing below runs: no section is set, no colours are saved and
    // InitScrollWnd is not called.
    if (!AHandle) return;
    // The combo-list and grid wrappers, which keep visual styles in some
    // cases of their own, are descendants to come; the theme library never
    // loads here, so this only runs where one is registered.
    if (ThemeLibrary && SetWindowThemeProc && SkinSection != u"DIALOG") {
        TControl* owner = ASkinData ? ASkinData->FOwnerControl : nullptr;
        // The theme stays only for a list view kind or an owner with a UseXPThemes property.
        // Without skin data it is taken off, since the blank names given to SetWindowTheme switch
        // visual styles off for the window.
        const bool keepTheme =
            ASkinData && ((ASkinData->COC == kListViewKind && kHostMajorVersion >= kListViewThemeVersion) ||
                          (owner && GetPropInfo(owner, u"UseXPThemes")));
        if (!keepTheme) SetWindowThemeProc(AHandle, u" ", u" ");
    }
    CtrlHandle = AHandle;
    FClientRect.Top = -1;
    NewWndProcInstance = nullptr;
    SkinManager = ASkinManager;
    Destroyed = false;
    // Skin data passed in is borrowed and also supplies the manager when none was given. Otherwise
    // the wrapper makes its own and marks it with OwnSkinData.
    if (ASkinData) {
        SkinData = ASkinData;
        if (!SkinManager) SkinManager = ASkinData->SkinManager();
    } else {
        SkinData = new TsCommonData(nullptr, true);
        OwnSkinData = true;
    }
    SkinData->SetSkinSection(SkinSection.empty() ? String(u"EDIT") : SkinSection);
    // Needs SkinData, through which it finds the owner, and has to come before the first
    // SetSkinParams, which would replace the colours to be saved.
    SaveStdParams();
    ParamsChanged = false;
    DlgMode = DialogMode;
    InitScrollWnd(this, AHandle, Repaint);
    SaveOwnerStyle();
}

TacEditWnd::~TacEditWnd() {
    // The owner's colours go back here, once the wrapper is off the window, so that no paint in between gives
    // it the skin's colours again.
    ReleaseWithOwnRestore();
}

// Measured on first use and then served from FClientRect. A Top of -1, as the constructor leaves
// it, means not measured yet.
const TRect& TacEditWnd::ClientRect() {
    if (FClientRect.Top == -1) FClientRect = ClientInWindow(CtrlHandle);
    return FClientRect;
}

// Leaves early without an owner, the same test as in RestoreStdParams, so colours that were not
// saved are not written back.
void TacEditWnd::SaveStdParams() {
    TControl* owner = SkinData ? SkinData->FOwnerControl : nullptr;
    if (!owner) return;
    StdColor = owner->Color();
    StdFontColor = owner->Font()->Color();
    if (HasFocusColor(owner)) FocusColor = TColor(GetInt64Prop(owner, kFocusColorProp));
}

void TacEditWnd::RestoreStdParams() {
    if (IsWindowVisible(CtrlHandle)) SetWindowPos(CtrlHandle, nullptr, 0, 0, 0, 0, kFrameChangedOnly);
    TControl* owner = SkinData ? SkinData->FOwnerControl : nullptr;
    // The frame change above needs only the window, but an owner already being destroyed must not
    // have its colours or font assigned any more.
    if (!owner || Destroying(owner)) return;
    owner->SetColor(StdColor);
    owner->Font()->SetColor(StdFontColor);
    if (HasFocusColor(owner)) SetInt64Prop(owner, kFocusColorProp, int64_t(FocusColor));
}

// ParamsChanged stays False: the colours are applied again at every paint,
// each assigned only when it differs.
void TacEditWnd::SetSkinParams() {
    // Assigning a colour or font can send messages back to this window. While bPreventStyleChange
    // is set, a nested call returns here and acWndProc hands painting messages on without applying
    // colours again. Every exit after this point has to go through done, or the wrapper would stay
    // blocked and marked as updating.
    if (bPreventStyleChange || !SkinData) return;
    SkinData->SetUpdating(true);
    bPreventStyleChange = true;
    const auto done = [this] {
        SkinData->SetUpdating(false);
        bPreventStyleChange = false;
    };
    TsSkinManager* manager = Manager();
    // Without a valid section the owner keeps the colours it has; only the frame colour is reset.
    if (!manager || !manager->IsValidSkinIndex(SkinData->SkinIndex)) {
        FrameColor = 0;
        done();
        return;
    }
    const TsGeneralData& section = manager->gd[size_t(SkinData->SkinIndex)];
    if (TControl* owner = SkinData->FOwnerControl) {
        // The hot colours need a second state: an active control whose section has States 1 still
        // uses index 0, with States 2 it uses index 1.
        const bool hot = IsActiveState(*SkinData) && section.States > 1;
        if (!SkinData->CustomColor()) {
            const TColor c = GetCtrlColor(*SkinData, hot ? 1 : 0, CtrlHandle);
            if (owner->Color() != c) owner->SetColor(c);
            if (HasFocusColor(owner)) SetInt64Prop(owner, kFocusColorProp, int64_t(c));
            Color = c;
        }
        if (!SkinData->CustomFont()) {
            const TColor fontColor = section.Props[hot ? 1 : 0].FontColor.Color;
            if (owner->Font()->Color() != fontColor) owner->Font()->SetColor(fontColor);
            // The change may have taken the window down with the wrapper on it.
            if (Destroyed) {
                done();
                return;
            }
        }
    } else {
        // With no owner control to carry the colours, they are kept in the wrapper itself. Dialog
        // mode takes the system window colour instead of the section's.
        if (!SkinData->CustomColor()) Color = DlgMode ? clWindow : section.Color;
        FrameColor = manager->SkinData ? int32_t(manager->SkinData->BorderColor) : 0;
    }
    // Makes the cached border stale, so the next NcPaint renders it again with the colours just
    // applied.
    SkinData->BGChanged = true;
    done();
}

void TacEditWnd::RenderBorder(bool PlainFrame) {
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    PaintBorderCache(SkinData, CtrlHandle, PlainFrame);
    UpdateWndCorners(SkinData, 0, this);
}

void TacEditWnd::CopyBorder(HDC DC) {
    TBitmap* cache = SkinData->FCacheBmp;
    if (!cache || cache->Width() <= 0 || cache->Height() <= 0) return;
    // Only the border strips are copied, never the middle. Their size comes from the client's top
    // offset, for example 2 when the client starts two pixels below the window's top edge.
    BitBltBorderStrips(DC, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, ClientRect().Top);
}

// Returns true when the command is fully answered. On false, acWndProc passes the message on to
// TacBaseWnd, so a case that has already called the base must return true or the base would run
// twice.
bool TacEditWnd::EditSkinCommand(TMessage& Message) {
    switch (SkinCommandOf(Message.WParam)) {
    case SkinCmdRefresh:
        TacBaseWnd::acWndProc(Message);
        if (Message.LParam == LPARAM(Manager())) SetSkinParams();
        return true;
    case SkinCmdRepaint:
        // Acts only on a wrapper that was held back. The flag is cleared, RefreshUpdating may set
        // it again, and the window is redrawn only if it stays clear. The base still gets the
        // command afterwards.
        if (SkinData->UpdatingFlag()) {
            SkinData->SetUpdating(false);
            SkinData->RefreshUpdating();
            if (!SkinData->UpdatingFlag())
                RedrawWindow(CtrlHandle, nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        }
        return false;
    case SkinCmdIsSkinned:
        Message.Result = 1;
        return true;
    case SkinCmdPaintBorderCache:
        RenderBorder(false);
        return true;
    case SkinCmdGetSkinIndex:
        if (Message.LParam) *reinterpret_cast<int32_t*>(Message.LParam) = SkinData->SkinIndex;
        return true;
    case SkinCmdGetBackground: {
        if (!Message.LParam) return false;
        // The window's own procedure answers first. If it filled in a background type, that answer
        // stands; otherwise it is a flat colour for a custom colour, or the section's background.
        Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        auto& info = *reinterpret_cast<TacBackgroundInfo*>(Message.LParam);
        if (info.BgType != kBgTypeNone) return true;
        if (SkinData->CustomColor()) {
            info.BgType = kBgTypeColor;
            info.Color = Color;
        } else {
            FillBGInfo(*SkinData, info, 0, CtrlHandle);
        }
        return true;
    }
    case SkinCmdBeforeScroll:
        // Applies only to windows with the scroll bar at the left. Redrawing is switched off here
        // and on again by SkinCmdAfterScroll, which also invalidates the whole window because
        // nothing was drawn in between. The two commands must come as a pair.
        if (!(GetWindowLongW(CtrlHandle, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR)) return false;
        SendMessageW(CtrlHandle, WM_SETREDRAW, 0, 0);
        return true;
    case SkinCmdAfterScroll:
        if (!(GetWindowLongW(CtrlHandle, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR)) return false;
        SendMessageW(CtrlHandle, WM_SETREDRAW, 1, 0);
        InvalidateRect(CtrlHandle, nullptr, TRUE);
        return true;
    case SkinCmdGetApplication:
        Message.Result = LRESULT(&Application());
        return true;
    default:
        return false;
    }
}

void TacEditWnd::NcPaint() {
    if (AnimationInProgress || SkinData->UpdatingFlag()) return;
    const HDC dc = GetWindowDC(CtrlHandle);
    if (!dc) return;
    const int saved = SaveDC(dc);
    // The DC being printed is painted even with an empty clip box; any other DC without visible
    // area is skipped.
    if (dc == SkinData->PrintDC() || !EmptyClipBox(dc)) {
        // The cache is rendered again only when stale, colours before border. Otherwise the strips
        // below come from the image as it is.
        if (SkinData->BGChanged) {
            if (!ParamsChanged) SetSkinParams();
            RenderBorder(false);
        }
        PaintScrollBars(this, CtrlHandle, dc, -1);
        CopyBorder(dc);
    }
    RestoreDC(dc, saved);
    ReleaseDC(CtrlHandle, dc);
}

void TacEditWnd::Print(TMessage& Message) {
    const HDC dc = HDC(Message.WParam);
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    // The WM_ERASEBKGND and WM_PAINT sent below come back through acWndProc, which drops them
    // while the updating flag is set.
    SkinData->SetUpdating(false);
    SkinData->BGChanged = true;
    if (!ParamsChanged) SetSkinParams();
    PaintBorderCache(SkinData, CtrlHandle, false);
    if (!DlgMode) UpdateWndCorners(SkinData, 0, this);
    // With no DC to print on, the call has still brought the cached image up to date.
    if (!dc) return;
    CopyBorder(dc);
    PaintScrollBars(this, CtrlHandle, dc, -1);
    // The client, clipped to itself: the window's own painting never
    // reaches the border or the bars around it.
    const TRect client = ClientInWindow(CtrlHandle);
    const int saved = SaveDC(dc);
    // Moves the origin to the client's corner: with the client at (2, 2), what the window draws at
    // (0, 0) lands on (2, 2) of the printed image.
    OffsetViewportOrgEx(dc, client.Left, client.Top, nullptr);
    IntersectClipRect(dc, 0, 0, client.Width(), client.Height());
    SendMessageW(CtrlHandle, WM_ERASEBKGND, WPARAM(dc), 0);
    SendMessageW(CtrlHandle, WM_PAINT, WPARAM(dc), 0);
    SendMessageW(CtrlHandle, WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT | PRF_OWNED);
    RestoreDC(dc, saved);
}

// Messages pass in three steps. The first switch runs before the window's own procedure, where
// return swallows a message and break lets it through; TacBaseWnd then handles it; the second
// switch does what needs the result, mostly refreshing the bars. An unskinned wrapper only
// forwards.
void TacEditWnd::acWndProc(TMessage& Message) {
    if (!SkinData || !SkinData->Skinned()) {
        TacBaseWnd::acWndProc(Message);
        return;
    }
    // Zero is WM_NULL, so while SkinMessage is still 0 the second test keeps such messages from
    // being read as skin commands.
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        if (!EditSkinCommand(Message)) TacBaseWnd::acWndProc(Message);
        return;
    }
    const bool visible = IsWindowVisible(CtrlHandle) != FALSE;
    switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The window handles the focus change first; the border follows only when the section has
        // state images and the owner can take the focus by tabbing.
        TacBaseWnd::acWndProc(Message);
        auto* owner = dynamic_cast<TWinControl*>(SkinData->FOwnerControl);
        if (HasStateImages(SkinData) && owner && owner->CanFocus() && owner->TabStop()) {
            SkinData->BGChanged = true;
            SkinData->SetFocused(Message.Msg == WM_SETFOCUS);
            SendMessageW(owner->Handle(), WM_NCPAINT, 1, 0);
        }
        return;
    }
    case WM_PAINT:
        if (!visible || bPreventStyleChange) break;
        if (ClippedAway(HDC(Message.WParam), *SkinData)) return;
        if (SkinData->UpdatingFlag() || (AnimationInProgress && !SkinData->PrintDC())) {
            // BeginPaint and EndPaint validate the update region though nothing is drawn. Without
            // them the system would keep sending WM_PAINT.
            PAINTSTRUCT ps{};
            BeginPaint(CtrlHandle, &ps);
            EndPaint(CtrlHandle, &ps);
            return;
        }
        PaintScrollBars(this, CtrlHandle, nullptr, -1);
        // The colours have to be in place before the window paints its text and background below.
        if (!ParamsChanged) SetSkinParams();
        break;
    case WM_ERASEBKGND:
        if (!visible || bPreventStyleChange) break;
        if (ClippedAway(HDC(Message.WParam), *SkinData) || SkinData->UpdatingFlag()) return;
        if (!ParamsChanged) SetSkinParams();
        if (kHostMajorVersion >= 6 && AnimationInProgress && HDC(Message.WParam) != SkinData->PrintDC()) {
            // Reports the background as erased, so no erasing shows during the animation; printing
            // is let through.
            Message.Result = 1;
            return;
        }
        break;
    case WM_NCPAINT:
        if (!visible || bPreventStyleChange) break;
        NcPaint();
        Message.Result = 0;
        return;
    case WM_PRINT:
        Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        // The window's own printing is done; the border, the bars and the
        // client are printed over it, and nothing prints it again.
        if (Message.Result != 2) Print(Message);
        return;
    case CM_FONTCHANGED:
        // SetSkinParams keeps the updating flag set while it assigns the font colour, so its own
        // change causes no redraw here.
        if (!SkinData->UpdatingFlag())
            RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
        break;
    default:
        break;
    }
    TacBaseWnd::acWndProc(Message);
    // Handling the message may have destroyed the window; nothing after this may touch it or the
    // skin data then.
    if (Destroyed) return;
    switch (Message.Msg) {
    case WM_SIZE:
        // Asked again instead of using visible, which was read before the message was handled.
        if (IsWindowVisible(CtrlHandle)) SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
        break;
    case WM_SETFONT:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDOWN:
    case CN_KEYDOWN:
    case CN_KEYUP:
        // Typing, clicking or a new font can change the scroll position or range, which the
        // skinned bars must follow.
        if (!DontRepaint) RefreshScrollBars(this, true);
        break;
    case EM_REPLACESEL:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_SETCURSEL:
    case LB_SETTOPINDEX:
        RefreshScrollBars(this, true);
        break;
    case LB_GETTOPINDEX:
        // An empty list answers -1 for its top index.
        if (auto* list = dynamic_cast<TCustomListBox*>(SkinData->FOwnerControl);
            list && list->Items()->Count() == 0 && Message.Result == 0)
            Message.Result = -1;
        break;
    case WM_MOUSEMOVE:
        // Makes the window under the pointer the active control, once, as later moves find it
        // already active. Disabled windows and design mode are left out.
        if (DefaultManager && !DefaultManager->ComponentState().Contains(csDesigning) && IsWindowEnabled(CtrlHandle) &&
            DefaultManager->ActiveControl() != CtrlHandle)
            DefaultManager->SetActiveControl(CtrlHandle);
        // With the mouse captured, a drag may be scrolling the content, so the bars are refreshed
        // on each move.
        if (!SkinData->UpdatingFlag() && GetCapture() == CtrlHandle) RefreshScrollBars(this, true);
        break;
    default:
        break;
    }
}
