#include "skinning/wrappers/WrapperBase.h"
#pragma once
// TacPanelWnd, the wrapper of a panel: a framework panel that takes child
// controls, or a raw panel window of a dialog. The panel's whole face —
// background, border and caption — is painted from a cached image of its
// section, drawn over the parent's background, and its skinned children are
// kept informed (new ones are offered to the form, a skin change is passed
// on to them). A framework panel that takes no child controls is served as
// by the plain wrapper.
//
//   auto data = std::make_unique<TsCommonData>(panel, true);
//   auto* wrapper = new TacPanelWnd(panel->Handle(), data.get(), manager);
//   // BevelOuter bvLowered, BevelInner bvRaised: wrapper->SkinData->SkinSection() == "GROUPBOX"
//
// Without a section given, a framework panel's bevels choose it:
//   outer lowered, inner raised    "GROUPBOX"
//   outer lowered, inner other     "PANEL_LOW"
//   outer raised, inner lowered    "GROUPBOX"
//   outer raised, inner other      "PANEL"
//   outer none or space            "PANEL_LOW" with a border style, else "CHECKBOX"


class TCanvas;
class TCustomPanel;

class TacPanelWnd : public TacMainWnd {
public:
    TacPanelWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                const String& SkinSection = String(), bool Repaint = true);
    // Still on its window: taken off, the panel asked to paint itself again.
    ~TacPanelWnd() override;

    // The owner control as a panel; null for a raw window.
    TCustomPanel* Panel = nullptr;

    void acWndProc(TMessage& Message) override;
    // The panel's own look asked back (released, or the skin removed).
    void RestoreStdParams() override;
    // The section over the parent's background into the cache and the
    // caption written inside the bevels.
    virtual void PrepareCache();
    // The face from the cache into ADC (null: the window's DC), the children
    // left out, then the graphic children painted and the windowed ones told
    // to repaint.
    virtual void AC_WMPaint(HDC ADC);
    // The border strips (the window's frame, when it has one) from the cache.
    void AC_WMNCPaint(HDC ADC);
    // The caption centred in R on ACanvas, in the section's font colours.
    void WriteText(const TRect& R, TCanvas* ACanvas, HDC ADC);

private:
    // The owner takes child controls: only then is the panel served here.
    bool ServesPanel() const;
    // Whether the cache must be painted again at the next paint.
    bool HalfVisible = false;
};
