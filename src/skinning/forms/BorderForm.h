#pragma once
// The border form: a borderless, layered, never-activated tool window around
// a skinned form (owner: its TsSkinProvider) or a skinned dialog (owner: its
// TacDialogWnd) that shows the owner's whole picture (wide border, title and
// soft shadow reaching beyond the owner's rectangle) with per-pixel alpha, has
// a hole where the owner's client area is, lies directly below the owner and
// takes over the mouse for the frame: it hit-tests the frame itself, sets
// cursors, passes the non-client mouse messages on to the owner window and
// lets clicks on the transparent shadow fall through to the windows behind.

#include <cstdint>

#include "platform/ui/Control.h"
#include "skins/WindowSkinningServices.h"

class TForm;
class TacDialogWnd;
class TsSkinProvider;

// Owner state bits the border form reads (the provider's FormState, the dialog's likewise).
inline constexpr uint32_t kOwnerStateResizing = 0x1;
inline constexpr uint32_t kOwnerStateBlendMoving = 0x80;
inline constexpr uint32_t kOwnerStateMinimizing = 0x100;
inline constexpr uint32_t kOwnerStateHiding = 0x200;
inline constexpr uint32_t kOwnerStateSkinChanging = 0x1000;
inline constexpr uint32_t kOwnerStateStretchedHeight = 0x2000;
inline constexpr uint32_t kOwnerStateStretchedWidth = 0x4000;
inline constexpr uint32_t kOwnerStateActivating = 0x8000;

class TacBorderForm : public TacBorderFormCore {
public:
    // Owner: the provider or the dialog wrapper the border form serves.
    explicit TacBorderForm(TsSkinProvider* owner);
    explicit TacBorderForm(TacDialogWnd* owner);
    ~TacBorderForm() override;
    TacBorderForm(const TacBorderForm&) = delete;
    TacBorderForm& operator=(const TacBorderForm&) = delete;

    TsSkinProvider* sp = nullptr;       // the owner when it is a provider
    TacDialogWnd* Dlg = nullptr;        // the owner when it is a dialog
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
    bool MouseAboveTheShadow(TMessage& message);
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
    HRGN MakeRgn(int NewWidth, int NewHeight);
    uint32_t FormState();
    void CreateNewForm();
    void UpdateRgn();
};

// The owner's border form as the window skinning's class, or null (none, or a test's stand-in).
inline TacBorderForm* ExBorderForm(TacBorderFormCore* core) { return dynamic_cast<TacBorderForm*>(core); }
