#pragma once
// TsFrameAdapter skins one frame: placed on the frame (its owner), it gives
// the frame a skin section ("GROUPBOX" unless another is set), takes the
// frame's WindowProc over, paints the frame's background from the skin,
// answers the skin message for it and keeps a scroll-bar wrapper on the
// frame's window while the frame is skinned. The frame gets its WindowProc
// back when the adapter goes.
//
//   auto* adapter = new TsFrameAdapter(frame);       // owned by the frame
//   adapter->SkinData()->SetSkinSection(u"PANEL");
//   SendSkinCommand(frame, SkinCmdIsSkinned) == 1;   // also without an active skin
//
// Painting follows the skin data's plain-paint state: a plain frame is filled
// with its colour and framed with the section's border strips; any other is
// painted from its cached image, or, for a fully transparent section without
// a border, copied from what its parent shows under it. Nothing is painted
// while a form animation plays, except into the skin data's print DC.
//
// The adapter lives as long as its frame: freed together with the frame it
// gives nothing back to the half-destroyed control.

#include <memory>

#include "platform/rtl/Component.h"
#include "platform/ui/Control.h"
#include "platform/win/Types.h"

class TFrame;
class TacScrollWnd;
class TsCommonData;
class TsSkinManager;

// What the adapter raises when its owner is not a frame.
inline constexpr char16_t kFrameAdapterPlacementError[] = u"TsFrameAdapter adapter must be placed on the handled frame";

class TsFrameAdapter : public TComponent {
    RTL_CLASS(TsFrameAdapter, TComponent);

public:
    // Raises Exception(kFrameAdapterPlacementError) when Owner is not a frame.
    explicit TsFrameAdapter(TComponent* owner);
    ~TsFrameAdapter() override;
    TsFrameAdapter(const TsFrameAdapter&) = delete;
    TsFrameAdapter& operator=(const TsFrameAdapter&) = delete;

    // Published. The adapter keeps its own skin data: setting copies the
    // published settings (section, manager, custom colour and font) of Value.
    TsCommonData* SkinData() const noexcept { return FCommonData; }
    void SetSkinData(TsCommonData* value);

    TsCommonData* FCommonData = nullptr;  // owned; FOwnerControl is the frame, COC 226
    TFrame* Frame = nullptr;              // the owner; null once the adapter is going
    TWindowProc OldWndProc;               // the frame's WindowProc from before the adapter
    TacScrollWnd* ListSW = nullptr;       // the frame's scroll-bar wrapper while skinned (owned)

    // The frame's WindowProc while the adapter is on it.
    void NewWndProc(TMessage& message);
    // WM_PAINT: paints through BeginPaint/EndPaint on DC, or on the frame's
    // own DC when DC is 0.
    void AC_WMPaint(HDC dc);
    // The frame's face on DC; nothing for DC 0, or during a form animation
    // unless DC is the skin data's print DC.
    void PaintFrame(HDC dc);
    // Renders the section into the cached image when the frame paints
    // through it; BGChanged is cleared either way.
    void PrepareCache();

protected:
    void Loaded() override;

private:
    // Rides in the frame's WindowProc: the adapter while it lives, else the
    // procedure it replaced.
    struct THook;
    std::shared_ptr<THook> hook_;

    TsSkinManager* Manager() const;
    bool Going() const;
    void CallOldWndProc(TMessage& message);
    // True when the skin command is fully answered here (the first pass, skinned or not).
    bool FirstPass(TMessage& message);
    // The inactive case; true when it applies (the message went to OldWndProc).
    bool Inactive(TMessage& message);
    void SkinCommand(TMessage& message);
    void WindowMessage(TMessage& message);
    void PaintPlain(HDC dc);
    void PaintCached(HDC dc);
    // Keeps ListSW in step with the frame's skin.
    void UpdateScrollWnd();
    void FreeScrollWnd();
    void AskForChildAdaptation();
};
