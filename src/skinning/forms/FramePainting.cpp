// How a skinned form's frame image reaches the window: the frame strips on
// non-client painting, the client background on erasing and painting, the
// size grip, the caption cover and the form's skinned scroll bars. Between
// changes every painting here is a set of copies from the image; it is
// rebuilt (PaintAll) only while BGChanged is set.

#include "skinning/common/LayerState.h"
#include "skinning/forms/SkinProvider.h"

#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/system/SystemMetrics.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/DwmBinding.h"
#include "skinning/common/SavedDC.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/FormMessageHelpers.h"
#include "skinning/forms/FormWindowUtils.h"
#include "skinning/wrappers/ScrollBar.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/Bitmap32Blend.h"
#include "skins/DcFills.h"
#include "skins/FramesAndTiles.h"
#include "skins/MaskPainter.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinData.h"
#include "skins/SkinManager.h"

namespace {

// The caption cover's Tag, telling it from the application's own forms.
constexpr int kCaptionCoverTag = -98;
// How the cover is placed: shown, not activated, and not redrawn by the
// window system, so that it keeps the pixels that were on the screen.
constexpr UINT kCaptionCoverPlacement =
    SWP_NOSENDCHANGING | SWP_NOOWNERZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOREDRAW;
// A frameless sizeable window shows this much more than its sizing border.
constexpr int kFramelessStripExtra = 3;


DWORD StyleOf(HWND window) { return DWORD(GetWindowLongW(window, GWL_STYLE)); }

// In this state PaintFrameToDC rebuilds the image on each call, and PaintClient fills the client
// with the form's colour instead of copying the image, unless the form is an MDI form.
bool PlainPainted(const TsCommonData& data) { return (data.CtrlSkinState() & kCtrlSkinStatePlain) != 0; }

// The box starts zeroed, so a GetClipBox call that fails without filling it also counts as an
// empty clip.
bool EmptyClip(HDC dc) {
    RECT box{};
    return GetClipBox(dc, &box) == NULLREGION || box.right <= box.left || box.bottom <= box.top;
}

// An MDI child lying behind a maximized sibling that the MDI form shows instead.
bool HiddenBehindMaximizedSibling(const TsSkinProvider& provider) {
    if (!provider.Form || provider.Form->FormStyle() != fsMDIChild || !MDISkinProvider) return false;
    const TsSkinProvider* active = ActiveChildProvider;
    // The active child is compared with the provider itself, so the maximized child still paints
    // and only its siblings are held back.
    return active && active != &provider && active->Form && active->Form->WindowState() == wsMaximized;
}

// Copies pixel for pixel, without scaling. The two coordinate pairs are separate because a place
// in the window or client generally differs from its place in the image; the caller does that
// mapping and must pass an image that isn't null.
void BlitFromImage(HDC dc, int x, int y, int width, int height, TBitmap* image, int sx, int sy) {
    BitBlt(dc, x, y, width, height, image->Canvas()->Handle(), sx, sy, SRCCOPY);
}

} // namespace

// Brings the image up to date if needed, then copies four strips of it: top, left, bottom and
// right. The coordinates are those of a window DC, with the origin at the window's corner. A null
// dc is ignored, so callers pass on the result of GetWindowDC without checking it.
void TsSkinProvider::PaintFrameToDC(HDC dc) {
    TsCommonData* data = SkinData();
    const HWND window = FormHandle();
    if (!data || !window || !dc) return;
    if (data->BGChanged || PlainPainted(*data)) {
        // Worked out before PaintAll, because the tests compare the form with the image as it
        // stood until now.
        const bool relaid = MenuChanged || !data->FCacheBmp || IsSingleStateMask(data->BorderIndex) ||
                            CacheSizeChanged() || !HasFrame();
        if (relaid) ControlsChanged = !FirstInitialized;
        PaintAll();
        // Clearing the flag lets the next call go straight to the copies. For a plain-painted form
        // the condition above still holds, so its image is rebuilt every time.
        data->BGChanged = false;
        data->SetUpdating(false);
    }
    TBitmap* image = data->FCacheBmp;
    if (!image) return;

    const bool minimized = Form->WindowState() == wsMinimized;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
    // test for nonzero would take a window with just a thin border for one with a caption.
    const int top = (StyleOf(window) & WS_CAPTION) == WS_CAPTION ? HeaderHeight() : BorderHeight(true);
    const int side = BorderWidth(true);
    const int bottom = BorderHeight(true);
    // The image row from which the side strips are read, below the caption and menu lines. With a
    // frame of 8, a caption of 30, one menu line of 20 and no inner border it is 8 + 30 + 21 = 59.
    const int source = FormFrameHeight(window, BorderForm, true) + CaptionHeight(true) + (minimized ? 1 : 0) +
                       (MenuPresent() ? LinesCount() * MenuHeight() + 1 : 0) + Form->BorderWidth();
    const int width = image->Width(), height = image->Height(), formHeight = Form->Height();
    BlitFromImage(dc, 0, 0, CaptionWidth(), top, image, 0, 0);
    BlitFromImage(dc, 0, top, side, height - top, image, 0, source);
    BlitFromImage(dc, side, formHeight - bottom, CaptionWidth() - side, bottom, image,
                  FormFrameWidth(window, BorderForm, true) + Form->BorderWidth(), formHeight - bottom);
    BlitFromImage(dc, width - side, top, bottom, height - bottom, image, width - side, source);
}

// Settles a pending window region first, since that may repaint the frame by itself, and then
// paints in one of three ways: just the menu line and inner border when a BorderForm exists, the
// full frame through PaintFrameToDC, or narrow strips along the edges for a sizeable window
// without a skinned frame.
void TsSkinProvider::HandleNCPaint() {
    const HWND window = FormHandle();
    TsCommonData* data = SkinData();
    if (!FDrawNonClientArea || !window || !data) return;
    // The change is stored in the field, so it outlasts this painting.
    if (FResizeMode == rmBorder && IsDwmCompositionEnabled()) FResizeMode = rmStandard;
    if (HiddenBehindMaximizedSibling(*this)) return;
    PrepareMenuLine();

    const bool minimized = Form->WindowState() == wsMinimized;
    // A pending region is left alone while RgnChanging is set; that flag is cleared at the end of
    // a painting that gets all the way through.
    if (RgnChanged && !RgnChanging) {
        if (HasFrame() || IsSizeableWindow(window) || minimized) {
            // Leaves before RgnChanged is cleared, so the region is still pending at the next
            // non-client painting.
            if (minimized && (DWORD(GetWindowLongW(window, GWL_EXSTYLE)) & WS_EX_APPWINDOW)) return;
            if (!BorderForm) BuildRegionRects();
            // Cleared before the region is applied, so that a non-client painting set off by
            // applying it finds nothing pending and doesn't start over.
            RgnChanged = false;
            if (Form->FormState().Contains(fsShowing) && Form->Position() != poDefault &&
                Form->WindowState() != wsMaximized) {
                ApplyWindowRegion(false);
            } else if (!AnimationInProgress) {
                // With a current image the repaint that follows from the region is enough. With
                // BGChanged set the method goes on, because the image has to be rebuilt first.
                ApplyWindowRegion(true);
                // The new region repaints the frame.
                if (!data->BGChanged) return;
            } else {
                ApplyWindowRegion(false);
            }
        } else {
            // A null region gives the window back its full rectangle. No redraw is asked for, as
            // the painting goes on below.
            SetWindowRgn(window, nullptr, FALSE);
        }
    }

    data->SetUpdating(false);
    // Its caption is hidden, and caption buttons taller than it would reach into the client.
    if (skinning::formmessages::MaximizedInSkinnedMDIForm(*this)) return;
    // An image that is missing or has no width yet is treated as a changed one, so the rebuild
    // below covers the first painting too.
    if (!data->FCacheBmp || data->FCacheBmp->Width() == 0) data->BGChanged = true;
    if (data->BGChanged) PaintAll();
    TBitmap* image = data->FCacheBmp;
    if (!image) return;

    // The window DC has its origin at the window's corner rather than the client's, so the copies
    // below can reach the non-client area.
    TSavedDC windowDC(GetWindowDC(window), window);
    const HDC dc = windowDC.Handle();
    if (!dc) return;
    if (BorderForm) {
        const int frame = FormFrameWidth(window, BorderForm, false);
        const int skinFrame = FormFrameWidth(window, BorderForm, true);
        const TRect shadow = ShadowSize();
        const int lines = LinesCount() * MenuHeight();
        const int inner = Form->BorderWidth();
        const int menuTop = CaptionHeight(false) + frame - (FSysExHeight ? 4 : 0);
        const int menuHeight = lines + (MenuLineVisible() ? 1 : 0) + inner;
        // The source ends right above the client's place in the image. With OffsetY() 60, one menu
        // line of 20, a visible menu line and no inner border, it starts at row 39 and is 21 high,
        // so its last row is 59. The shadow margins lie in the image but not in the window, hence
        // the shift by shadow.Left.
        BlitFromImage(dc, frame, menuTop, image->Width() - shadow.Left - shadow.Right, menuHeight, image,
                      skinFrame + shadow.Left, OffsetY() - lines - inner - 1);
        if (inner > 0) {
            const int belowMenu = menuTop + menuHeight;
            const int sideHeight = Form->Height() - belowMenu - frame;
            // The column directly left of the client's place in the image; the form's BorderWidth
            // sets how wide it is.
            BlitFromImage(dc, frame, belowMenu, inner, sideHeight, image, OffsetX() - inner, OffsetY());
            BlitFromImage(dc, frame, Form->Height() - frame - inner, Form->Width() - 2 * frame, inner, image,
                          BorderWidth(true) + shadow.Left, image->Height() - BorderWidth(true) - shadow.Bottom);
            BlitFromImage(dc, Form->Width() - frame - inner, belowMenu, inner, sideHeight, image,
                          image->Width() - BorderWidth(true) - shadow.Right, OffsetY());
        }
    } else if (HasFrame() || !IsSizeableWindow(window) || minimized) {
        PaintFrameToDC(dc);
    } else {
        // Source and target share the same origin here, so the strips are taken from the matching
        // edges of the image.
        BitBltBorderStrips(dc, 0, 0, Form->Width(), Form->Height(), image->Canvas()->Handle(), 0, 0,
                           BorderWidth(true) + kFramelessStripExtra);
    }
    RgnChanging = false;
}

// Paints the client background either as a plain fill with border strips or as a copy of the
// image. For an MDI form nothing is drawn into dc: the image is rebuilt if needed and the repaint
// messages go out. The caller saves the DC's state and decides whether the form may paint at all.
void TsSkinProvider::PaintClient(HDC dc, bool full) {
    TsCommonData* data = SkinData();
    if (!Form || !data || !dc) return;
    const bool mdiForm = Form->FormStyle() == fsMDIForm;
    const int clientWidth = Form->ClientWidth(), clientHeight = Form->ClientHeight();
    if (PlainPainted(*data) && !mdiForm) {
        FillDCRect(dc, TRect{0, 0, clientWidth, clientHeight}, FormColor());
        TsSkinManager* manager = data->SkinManager();
        const int border = data->BorderIndex;
        const bool masked = manager && manager->IsValidImgIndex(border);
        const int left = masked ? manager->MaskWidthLeft(border) : 0;
        // Stays 0 unless the form is bsSingle and its border mask is valid, and 0 skips the strips
        // below.
        const int extra =
            masked && Form->BorderStyle() == bsSingle ? GetSystemMetrics(SM_CXDLGFRAME) - left : 0;
        TBitmap* image = data->FCacheBmp;
        if (FDrawNonClientArea && image && extra > 0) {
            const int dx = OffsetX(), dy = OffsetY();
            const int topStrip = manager->MaskWidthTop(border) - extra;
            const int leftStrip = left - extra;
            const int rightStrip = manager->MaskWidthRight(border) - extra;
            const int bottomStrip = manager->MaskWidthBottom(border) - extra;
            // Client point (x, y) lies at (dx + x, dy + y) in the image. For a client 300 wide, a
            // right strip of 2 and dx 8, client column 298 is read from image column 306.
            BlitFromImage(dc, 0, 0, clientWidth, topStrip, image, dx, dy);
            BlitFromImage(dc, 0, 0, leftStrip, clientHeight, image, dx, dy);
            BlitFromImage(dc, clientWidth - rightStrip, 0, rightStrip, clientHeight, image,
                          dx + clientWidth - rightStrip, dy);
            BlitFromImage(dc, 0, clientHeight - bottomStrip, clientWidth, bottomStrip, image, dx,
                          dy + clientHeight - bottomStrip);
        }
    } else {
        // During urgent painting the image is used as it stands, even when stale; BGChanged stays
        // set, so a later painting can rebuild it.
        if (data->BGChanged && !data->UrgentPainting()) PaintAll();
        if (!mdiForm && data->FCacheBmp) {
            const int dx = OffsetX(), dy = OffsetY();
            const TRect client{0, 0, clientWidth, clientHeight};
            CopyCacheToDC(Form, *data, TRect{dx, dy, dx + clientWidth, dy + clientHeight}, 0, 0, false, dc, client);
            // The graphic children are painted afresh on every call: nothing
            // of theirs is kept that a changed image would have to refresh.
            PaintGraphicChildren(dc, Form, TPoint{}, true);
        }
        if (full) {
            // Sent after the rebuild above, so that a child or adapter answering the message finds
            // the new image.
            SendRepaintToChildren(Form);
            TMessage repaint{SkinMessage, MakeWParam(0, SkinCmdRepaint), 0, 0};
            SendToAdapter(repaint);
        }
    }
    // Ends what PaintFrameToDC may have started: it sets this flag when a layout change forces a
    // rebuild before FirstInitialized.
    ControlsChanged = false;
}

// Paints the background with the graphic controls cut out of the clip, then those controls on top,
// so their areas don't show bare background in between.
void TsSkinProvider::HandleEraseBkgnd(HDC dc) {
    TsCommonData* data = SkinData();
    const HWND window = FormHandle();
    if (!data || !window) return;
    const bool printing = (data->CtrlSkinState() & kCtrlSkinStatePrinting) != 0;
    // The form's own client DC replaces the given one when that is null, or, with InAero, when its
    // clip is empty or when printing is on and it isn't the PrintDC.
    const bool own = !dc || (InAero && (EmptyClip(dc) || (printing && dc != data->PrintDC())));
    TSavedDC ownDC(own ? GetDC(window) : nullptr, window);
    if (own) dc = ownDC.Handle();
    if (!dc) return;
    data->SetUpdating(false);
    if (fAnimating || FormPartDying(Form) || HiddenBehindMaximizedSibling(*this)) return;
    {
        // This inner block ends before the graphic children are painted. The exclusion below must
        // be undone by then, or it would clip away the very areas they paint in.
        TSavedDC state(dc, nullptr);
        ExcludeGraphicControls(dc, Form, 0, 0);
        PaintClient(dc, true);
        if (GripVisible()) {
            // The grip stands at its place in the image; the DC's origin is the client's.
            OffsetWindowOrgEx(dc, OffsetX(), OffsetY(), nullptr);
            // GripPosition gives image coordinates, which the moved origin turns into client ones:
            // with OffsetX() 8, a grip at image column 300 lands at client column 292.
            PaintFormGrip(dc, this);
        }
    }
    PaintGraphicChildren(dc, Form, TPoint{}, true);
}

// Paints into the DC passed in WParam if there is one, otherwise into that of BeginPaint. Outside
// animations BeginPaint runs in both cases, so the update region is validated either way.
void TsSkinProvider::HandlePaint(TMessage& message) {
    const HWND window = FormHandle();
    TsCommonData* data = SkinData();
    if (!window || !data) return;
    PAINTSTRUCT paint{};
    const HDC given = reinterpret_cast<HDC>(message.WParam);
    if (fAnimating || (AnimationInProgress && !given) || FormPartDying(Form)) {
        // The empty pair validates the update region. Returning without it would leave the region
        // dirty, and Windows would keep sending WM_PAINT.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return;
    }
    // This point is reached during an animation only with a given DC. BeginPaint is then left out,
    // so the window's own update region stays as it is.
    const bool begun = !AnimationInProgress;
    const HDC painted = begun ? BeginPaint(window, &paint) : nullptr;
    const HDC dc = given ? given : painted;
    if (dc) {
        TSavedDC state(dc, nullptr);
        TCanvas* canvas = Form->Canvas();
        canvas->Lock();
        if (Form->Parent()) data->SetUpdating(data->Updating());
        if (!HiddenBehindMaximizedSibling(*this)) PaintClient(dc, true);
        canvas->Unlock();
    }
    if (begun) EndPaint(window, &paint);
}

// Marks the image as changed and paints at once instead of waiting for a non-client message. A
// maximized MDI child hands the work to the MDI form, and a form with a BorderForm to that window;
// any other form paints its own frame.
void TsSkinProvider::RepaintFrame() {
    TsCommonData* data = SkinData();
    const HWND window = FormHandle();
    if (FInAnimation || !window || !Form->Visible() || !FDrawNonClientArea || !data) return;
    if (FormPartDying(Form) || Form->ControlState().Contains(csDestroyingHandle) || !data->Skinned()) return;
    if (skinning::formmessages::MaximizedInSkinnedMDIForm(*this)) {
        const HWND parent = MDISkinProvider->FormHandle();
        if (!parent) return;
        // The parent's image has to be marked too, as PaintFrameToDC would otherwise copy the old
        // one.
        MDISkinProvider->SkinData()->BGChanged = true;
        TSavedDC parentDC(GetWindowDC(parent), parent);
        MDISkinProvider->PaintFrameToDC(parentDC.Handle());
        return;
    }
    if (BorderForm) {
        // Both pointers are nulled right after the delete, so nothing called from
        // UpdateExBordersPos meets a freed glow.
        delete FGlow1;
        FGlow1 = nullptr;
        delete FGlow2;
        FGlow2 = nullptr;
        data->BGChanged = true;
        BorderForm->UpdateExBordersPos(true, 255);
        return;
    }
    data->BGChanged = true;
    TSavedDC windowDC(GetWindowDC(window), window);
    if (!data->FCacheBmp)
        if (TsSkinManager* manager = data->SkinManager()) UpdateBorderForm(manager->ExtendedBorders());
    PaintFrameToDC(windowDC.Handle());
}

// Switches between the skinned scroll bars and the flat ones of the system library, according to
// whether the form is skinned. Repeated calls are harmless: a live ListSW is kept and only a
// destroyed one is replaced.
void TsSkinProvider::UpdateFormScrollBars() {
    if (!Form || FormPartDying(Form) || (FormState & kFormStateAttachingScrollBars)) return;
    TsCommonData* data = SkinData();
    const HWND window = FormHandle();
    if (!data || !window) return;
    // Marks the switch as running. Attaching or freeing may lead back into this method, and the
    // test at the top then turns the nested call away.
    FormState |= kFormStateAttachingScrollBars;
    struct TAttaching {
        uint32_t& state;
        // The destructor clears the bit however the method is left, an exception included; a bit
        // left set would block every later call.
        ~TAttaching() { state &= ~kFormStateAttachingScrollBars; }
    } attaching{FormState};
    if (data->Skinned()) {
        // The flat scroll bars are released before the skinned wrapper is attached, and the other
        // branch goes the opposite way round, so the two don't handle the same window at once.
        if (FlatSBUninitProc) FlatSBUninitProc(window);
        if (ListSW && ListSW->Destroyed) FreeListSW();
        if (!ListSW) ListSW = new TacScrollWnd(window, data, data->SkinManager(), data->SkinSection(), true);
    } else {
        FreeListSW();
        if (FlatSBInitProc) FlatSBInitProc(window);
    }
}

// Lays a borderless window over the caption, the whole window or, with a BorderForm, the menu
// lines, to hold the pixels on screen while the form beneath changes. It is created on first use
// and reused until FreeCaptionCover.
void TsSkinProvider::ShowCaptionCover(bool fullHeight) {
    const HWND window = FormHandle();
    if (!window || !FDrawNonClientArea || FInAnimation || LockCount > 0) return;
    const bool mdiChild = Form->FormStyle() == fsMDIChild;
    if (mdiChild && MDISkinProvider && MDISkinProvider->LockCount > 0) return;
    // With a BorderForm only the menu lines would be covered, so without a menu there is nothing
    // to do.
    if ((BorderForm && !Form->Menu()) || (FormState & kFormStateBlendMoving)) return;

    RECT bounds{};
    GetWindowRect(window, &bounds);
    int x = bounds.left, y = bounds.top, width = bounds.right - bounds.left, height = HeaderHeight();
    if (BorderForm) {
        const int frame = FormFrameWidth(window, BorderForm, false);
        const int lines = LinesCount() * MenuHeight();
        x += frame;
        // Starts one row above the menu lines, and the height adds two rows in all: one line of 20
        // gives a cover 22 high.
        y += OffsetY() - lines - ShadowSize().Top - ExTitleDelta(BorderForm) - 1;
        width -= 2 * frame;
        height = lines + 2;
    } else if (fullHeight) {
        height = bounds.bottom - bounds.top;
    }
    if (mdiChild && MDISkinProvider && MDISkinProvider->Form) {
        const HWND client = MDISkinProvider->Form->ClientHandle();
        RECT outer{}, inner{};
        GetWindowRect(client, &outer);
        GetClientRect(client, &inner);
        // Half the difference between the outer and client size is the MDI client's edge. With an
        // outer width of 804, an inner width of 800 and Left 10, x is 10 + 2 + 2 = 14 before the
        // conversion to the screen. Only the position is replaced; width and height stay as
        // computed above.
        POINT origin{Form->Left() + 2 + ((outer.right - outer.left) - inner.right) / 2,
                     Form->Top() + 2 + ((outer.bottom - outer.top) - inner.bottom) / 2};
        ClientToScreen(MDISkinProvider->FormHandle(), &origin);
        x = origin.x;
        y = origin.y;
    }

    if (!CaptForm) {
        CaptForm = new TForm(&Application());
        CaptForm->SetTag(kCaptionCoverTag);
        CaptForm->SetBorderStyle(bsNone);
        CaptForm->OnPaint = [this](TObject* sender) { CaptFormPaint(sender); };
        // Kept so that NewCaptFormProc can pass messages on and FreeCaptionCover can put it back.
        OldCaptFormProc = CaptForm->WindowProc();
        CaptForm->SetWindowProc([this](TMessage& message) { NewCaptFormProc(message); });
    }
    const bool topmost = (DWORD(GetWindowLongW(window, GWL_EXSTYLE)) & WS_EX_TOPMOST) != 0;
    // Inserting after the window that precedes the form puts the cover directly above the form. If
    // there is none, GetWindow returns null, which equals HWND_TOP.
    const HWND above = topmost ? HWND_TOPMOST : GetWindow(window, GW_HWNDPREV);
    // Placed first, then shown with a repaint: a window shown here starts with
    // what lies beneath its place, and the cover paints nothing over that.
    const HWND cover = CaptForm->Handle();
    SetWindowPos(cover, above, x, y, width, height, kCaptionCoverPlacement & ~SWP_SHOWWINDOW);
    // SWP_NOZORDER makes the null second argument ignored; without it the cover would jump to the
    // top.
    SetWindowPos(cover, nullptr, 0, 0, 0, 0,
                 (kCaptionCoverPlacement & ~SWP_NOREDRAW) | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

// The member is nulled first, so code that runs during the deletion sees no cover. The original
// window procedure goes back before the delete, so the closing messages no longer pass through
// this provider.
void TsSkinProvider::FreeCaptionCover() {
    if (!CaptForm) return;
    TForm* cover = CaptForm;
    CaptForm = nullptr;
    cover->SetWindowProc(OldCaptFormProc);
    OldCaptFormProc = nullptr;
    delete cover;
}

void TsSkinProvider::CaptFormPaint(TObject*) {
    // The cover paints nothing: it keeps what was on the screen.
}

void TsSkinProvider::NewCaptFormProc(TMessage& message) {
    // Swallowed because the default erasing would fill the cover with its colour and wipe out the
    // pixels it holds.
    if (message.Msg == WM_ERASEBKGND) return;
    if (OldCaptFormProc) OldCaptFormProc(message);
}

// Composes background and grip glyph in an off-screen piece and copies it over in one go, so no
// half-drawn grip shows. The position is in image coordinates, so the caller has to shift the DC's
// origin when it draws into a client DC, as HandleEraseBkgnd does.
void PaintFormGrip(HDC dc, TsSkinProvider* provider) {
    TsCommonData* data = provider ? provider->SkinData() : nullptr;
    TsSkinManager* manager = data ? data->SkinManager() : nullptr;
    TBitmap* image = data ? data->FCacheBmp : nullptr;
    if (!dc || !manager || !manager->SkinData || !image || !provider->Form) return;
    const int mask = manager->ConstData.GripRightBottom;
    if (!manager->IsValidImgIndex(mask)) return;
    const TsMaskData& grip = manager->ma[size_t(mask)];
    const int gripWidth = TsSkinManager::MaskFrameWidth(grip), gripHeight = TsSkinManager::MaskFrameHeight(grip);
    if (gripWidth <= 0 || gripHeight <= 0) return;
    const TPoint at = provider->GripPosition(mask);
    const std::unique_ptr<TBitmap> piece = CreateBmp32(gripWidth, gripHeight);
    const HDC pieceDC = piece->Canvas()->Handle();

    // Held while the image is read, and released before the glyph is painted, which works on the
    // piece alone.
    image->Canvas()->Lock();
    TacBackgroundInfo background;
    QueryControlBGInfo(background, provider->Form, false);
    if (background.BgType == kBgTypeImage) {
        BlitFromImage(pieceDC, 0, 0, gripWidth, gripHeight, image, at.X, at.Y);
    } else {
        FillDCRect(pieceDC, TRect{0, 0, gripWidth, gripHeight}, background.Color);
        // The skin's border reaches further in than the window's frame: its
        // inner part runs on under the grip.
        const int frame = FormFrameWidth(provider->FormHandle(), provider->BorderForm, true);
        const int border = data->BorderIndex;
        const int right = manager->MaskWidthRight(border), bottom = manager->MaskWidthBottom(border);
        // How far the skin's border runs past the frame. With a right mask of 10 and a frame of 8,
        // the 2 image columns just inside the frame go to the right edge of the piece.
        const int innerRight = right - frame, innerBottom = bottom - frame;
        if (innerRight > 0 && innerBottom > 0) {
            const TRect shadow = provider->ShadowSize();
            BlitFromImage(pieceDC, gripWidth - innerRight, 0, innerRight, gripHeight, image,
                          image->Width() - right - shadow.Right, image->Height() - frame - gripHeight - shadow.Bottom);
            BlitFromImage(pieceDC, 0, gripHeight - innerBottom, gripWidth, innerBottom, image,
                          image->Width() - frame - gripWidth - shadow.Right, image->Height() - bottom - shadow.Bottom);
        }
    }
    image->Canvas()->Unlock();
    // Describes the piece as its own background, so the glyph blends with what was just put there.
    const TCacheInfo self{piece.get(), 0, 0, background.Color, true};
    PaintMaskGlyph(piece.get(), TPoint{0, 0}, 0, self, grip, 1);
    BitBlt(dc, at.X, at.Y, gripWidth, gripHeight, pieceDC, 0, 0, SRCCOPY);
}
