#pragma once
// The border form: a borderless, layered, never-activated tool window around
// a skinned form (owner: its TsSkinProvider) or a skinned dialog (owner: its
// window, a TacDialogFrame) that shows the owner's whole picture (wide border, title and
// soft shadow reaching beyond the owner's rectangle) with per-pixel alpha, has
// a hole where the owner's client area is, lies directly below the owner and
// takes over the mouse for the frame: it hit-tests the frame itself, sets
// cursors, passes the non-client mouse messages on to the owner window and
// lets clicks on the transparent shadow fall through to the windows behind.
//
//   provider->BorderForm = new TacBorderForm(provider);
//   border->SkinData = provider->FCommonData;
//   border->SkinData->BGChanged = true;
//   border->UpdateExBordersPos(true, 255);        // painted, placed and shown
//
// The class is written in four files: BorderForm.cpp (construction, the
// owner's answers, offsets and regions), BorderFormPosition.cpp
// (UpdateExBordersPos), BorderFormHitTest.cpp (hit test, shadow test, cursor)
// and BorderFormProc.cpp (the border window's procedure).

#include <cstdint>

#include "platform/ui/Control.h"
#include "skins/WindowSkinningServices.h"

class TForm;
class TObject;
class TacDialogFrame;
class TsSkinManager;
class TsSkinProvider;
class TsSkinData;
struct WINDOWPOS;

// Owner state bits the border form reads (the provider's FormState, the dialog's likewise).
inline constexpr uint32_t kOwnerStateResizing = 0x1;
inline constexpr uint32_t kOwnerStateBlendMoving = 0x80;
inline constexpr uint32_t kOwnerStateMinimizing = 0x100;
inline constexpr uint32_t kOwnerStateHiding = 0x200;
inline constexpr uint32_t kOwnerStateSkinChanging = 0x1000;
inline constexpr uint32_t kOwnerStateStretchedHeight = 0x2000;
inline constexpr uint32_t kOwnerStateStretchedWidth = 0x4000;
inline constexpr uint32_t kOwnerStateActivating = 0x8000;

// The Tag of every border window.
inline constexpr intptr_t kBorderFormTag = -98;
// The border window's extended style: never activated, layered, a tool window.
inline constexpr LONG kBorderFormExStyle = 0x08080080;
// The border window put in its z-order place and shown there, neither moved,
// sized, activated nor redrawn.
inline constexpr UINT kBorderShownInPlace = 0x065B;

class TacBorderForm : public TacBorderFormCore {
public:
    // Owner: the provider or the dialog wrapper the border form serves; the
    // border window is made at once.
    explicit TacBorderForm(TsSkinProvider* owner);
    explicit TacBorderForm(TacDialogFrame* owner);
    // Stops the owner's caption-button animations and frees the window.
    ~TacBorderForm() override;
    TacBorderForm(const TacBorderForm&) = delete;
    TacBorderForm& operator=(const TacBorderForm&) = delete;

    // Fields in order (AForm, ExBorderShowing, ShadowTemplate and SkinData are the engine's view's).
    TsSkinProvider* sp = nullptr;       // the owner when it is a provider
    TacDialogFrame* DialogOwner = nullptr;  // the owner when it is a dialog window
    TPoint LastTopLeft;                 // the window's top-left while the owner is dragged blended
    bool acInMouseMsg = false;          // a mouse message above the shadow changes the region
    TWindowProc OldBorderProc;          // the border window's own procedure
    HWND ParentHandle = nullptr;        // the border window's owner before the owner window took that place
    bool ResetRgn = false;              // the region has a one-pixel hole to close

    void BorderProc(TMessage& message);
    // The hit-test code of a WM_NCHITTEST-shaped message (screen point), -1 for none.
    int Ex_WMNCHitTest(TMessage& message);
    // Sets the cursor for a WM_SETCURSOR; false when not handled.
    bool Ex_WMSetCursor(TMessage& message);
    // The message's point lies on the shadow (outside the visible frame) of a
    // form that is not maximized; the owner's hot button is cleared then.
    bool MouseAboveTheShadow(TMessage& message);
    // Positions, repaints and shows the border window.
    void UpdateExBordersPos(bool Redraw = true, uint8_t Blend = 255) override;
    void KillAnimations();
    // How far the border window's top-left lies left of and above the owner window's.
    int OffsetX();
    int OffsetY();
    HWND OwnerHandle() override;
    TRect ShadowSize();
    void SetHotHT(int code, bool repaint = true);
    int CaptionHeight(bool CheckSkin) override;
    int MenuHeight();
    TRect IconRect();
    void PaintAll();
    HRGN MakeRgn() override { return MakeRgn(0, 0); }
    // The border window's region (the caller owns it): the whole window less
    // the part the owner shows itself; 0 without a window.
    HRGN MakeRgn(int NewWidth, int NewHeight);
    uint32_t FormState();
    void CreateNewForm();
    // Closes the one-pixel hole a click above the shadow made.
    void UpdateRgn();

private:
    TacDialogFrame* Dialog() const;
    TsSkinManager* Manager() const;
    // The loaded skin of the owner's manager, or null.
    const TsSkinData* Skin() const;
    HWND BorderHandle() const;
    bool OwnerMaximized();
    bool OwnerMinimized();
    // The owner window's system frame width.
    int FrameWidth();
    // The border window's width and height.
    TPoint BorderSize();
    // The part of the border window that the owner window shows itself.
    TRect ContentRect(int NewWidth, int NewHeight);
    // The region DWM blurs behind the border window (the caller owns it).
    HRGN BlurRgn();
    // --- Hit test (BorderFormHitTest.cpp) ---
    // The 1-based number of the caption button under P, 0 for none.
    int ButtonNumberAt(TPoint p);
    // The hit code of button number Number; -1 for none.
    int ButtonCode(int number);
    int SizingCode(TPoint p);
    bool OnSizeGrip(TPoint p, TPoint screenPoint);
    // --- The procedure (BorderFormProc.cpp) ---
    void Forward(const TMessage& message, WPARAM wParam);
    void WMShowWindow(TMessage& message);
    void WMWindowPosChanged(TMessage& message);
    void WMNCLButtonDown(TMessage& message);
    void WMNCLButtonDblClk(TMessage& message);
    void StretchForm(bool horizontal);
    void SnapToWorkArea(WINDOWPOS& pos);
    // A mouse message above the shadow opens the pixel under the mouse.
    void PassToWindowBehind(const TMessage& message);

    bool placingTopmost_ = false;  // the stay-on-top placement runs (it sends WM_WINDOWPOSCHANGED again)
};

// The owner's border form as the window skinning's class, or null (none, or a test's stand-in).
inline TacBorderForm* ExBorderForm(TacBorderFormCore* core) { return dynamic_cast<TacBorderForm*>(core); }
