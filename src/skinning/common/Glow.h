#pragma once
// Glow windows around controls whose section has a glow: a borderless,
// click-through layered form (Tag -98, extended style 0x080800A0) placed just
// above the control's window, showing the section's glow image (the mask
// named by the mask name followed by "0") stretched around the control with
// its own alpha. ShowGlow answers the glow's index in GlowEffects (-1 when
// none was shown); HideGlow removes it and sets the index to -1. Glows exist
// only where layered windows do (LayeredWindowsSupported).
//
//   int glow = ShowGlow(rect, visible, u"EDIT", manager, form, 255, 3, u"GLOW");
//   HideGlow(glow);                            // glow == -1

#include <cstdint>
#include <vector>

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"
#include "platform/ui/Control.h"
#include "platform/win/Types.h"
#include "platform/win/gdi/GdiTypes.h"

class TBitmap;
class TForm;
class TsSkinManager;

class TacGlowEffect : public TObject {
    RTL_CLASS(TacGlowEffect, TObject);

public:
    TacGlowEffect() = default;
    // A window still there gets its procedure back and is freed at once when
    // the skin manager is being destroyed or the application terminates,
    // otherwise released (freed after the pending messages).
    ~TacGlowEffect() override;
    TacGlowEffect(const TacGlowEffect&) = delete;
    TacGlowEffect& operator=(const TacGlowEffect&) = delete;

    TsSkinManager* SkinManager = nullptr; // whose masks are used
    int MaskIndex = -1;                   // the glow mask
    int Margin = 0;                       // pixels of the control covered by the image's inner edge
    TForm* Wnd = nullptr;                 // the glow window (owned)
    TBitmap* AlphaBmp = nullptr;          // the image, only while the window is being shown (owned)
    TWindowProc OldWndProc;               // the form's own procedure

    // AlphaBmp made Width x Height, transparent, with the glow mask stretched into it.
    virtual void CreateAlphaBmp(int width, int height);
    // Makes, places and shows the glow window around R (screen coordinates),
    // of which RealRect (control coordinates) is visible; the parts of the
    // image beside hidden parts of the control are cut off. Nothing when the
    // window exists. Alpha is not used.
    virtual void Show(const TRect& r, const TRect& realRect, uint8_t alpha, HWND wndHandle);
    // WM_NCHITTEST answers HTTRANSPARENT; everything else goes to OldWndProc.
    virtual void NewWndProc(TMessage& message);
};

// The glows shown; a hidden glow's slot holds null.
extern std::vector<TacGlowEffect*> GlowEffects;
// Set while a glow window is being freed (the dialog hook ignores its destruction).
extern bool GlowWindowFreeing;

int ShowGlow(const TRect& r, const TRect& realRect, const String& section, TsSkinManager* manager, HWND wnd,
             uint8_t alpha, int margin, const String& maskName);
// Frees the glow of Index with its window (given its procedure back first);
// nothing for an index outside GlowEffects or of a freed glow. Index becomes -1.
void HideGlow(int& index);
// Frees every glow; with FreeWindows each glow window first gets its own
// procedure back and is freed. What the skin engine's ClearGlowEffects runs.
void FreeGlowEffects(bool FreeWindows);

// How glow images are blended: over the screen, by their own alpha (set by StartGlowBlend).
extern BLENDFUNCTION GlowBlend;
void StartGlowBlend();
