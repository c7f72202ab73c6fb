#include "skinning/wrappers/WrapperBase.h"
#pragma once
// The wrappers of a standard dialog's static controls (given by the dialog
// provider's class table, DialogProviders.h): TacStaticWnd for text statics,
// TacIconWnd for icon and bitmap statics, TacEdgeWnd for icon and bitmap
// statics with a static edge (only the 2-pixel edge is skinned; the window's
// own painting stays inside) and TacLinkWnd for link controls. Each paints
// its section over the parent's background into the cache bitmap, draws its
// content into the cache and copies the result to the window.
//
//   new TacStaticWnd(label, nullptr, manager, u"CHECKBOX", true);


class TBitmap;

class TacStaticWnd : public TacMainWnd {
public:
    using TacMainWnd::TacMainWnd;

    // A focusable static (WS_TABSTOP) or one with WS_EX_STATICEDGE keeps its
    // own painting: every message goes to the frame's procedure.
    void acWndProc(TMessage& Message) override;
    // The section into the cache, the content over it (PaintText) and, when
    // PaintText says so, the cache onto the message's DC (or the whole window).
    virtual void AC_WMPaint(TMessage& Message);
    // The caption into the cache; whether the cache is to be copied to the window.
    virtual bool PaintText();

protected:
    // The section into the cache over the parent's background and the
    // content over it; then, when PaintText says so, the cache onto the
    // message's DC (or the whole window), whole or only its 2-pixel border.
    void PaintCache(TMessage& Message, bool BorderOnly);
};

class TacEdgeWnd : public TacStaticWnd {
public:
    using TacStaticWnd::TacStaticWnd;

    void acWndProc(TMessage& Message) override;
    // As the static's, but only the 2-pixel border is copied to the window.
    void AC_WMPaint(TMessage& Message) override;
};

class TacIconWnd : public TacStaticWnd {
public:
    // IsBmp: the style's low two bits are not SS_ICON.
    TacIconWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
               const String& SkinSection = String(), bool Repaint = true);
    ~TacIconWnd() override;

    bool IsBmp = false;
    // A copy of the static's bitmap, read at the first paint (owned; the
    // static's own bitmap stays the static's). 32-bit only for a 32-bit DIB.
    TBitmap* FBmp = nullptr;

    // The icon at (0, 0) in its own size, or the bitmap clipped to the window
    // (a 32-bit one drawn with its alpha); false without either.
    bool PaintText() override;
};

class TacLinkWnd : public TacStaticWnd {
public:
    using TacStaticWnd::TacStaticWnd;

    // Painted while its background is erased; WM_PAINT only validates.
    void acWndProc(TMessage& Message) override;
    // The caption without its "<A>" and "</A>" tags, underlined, 4 pixels wider than the window.
    bool PaintText() override;
};
