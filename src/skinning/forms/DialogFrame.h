#pragma once
// TacDialogFrame: what this room asks of a skinned dialog window that draws
// its own frame (the dialog wrapper, dialogs/DialogWnd.h, implements it). The
// border form, the caption-button fades and the show, hide and capture
// animations serve such a window as they serve a form's provider.
//
//   class TacDialogWnd : public TacScrollWnd, public TacDialogFrame { ... };
//   BorderForm = new TacBorderForm(this);          // a border form owned by the dialog

#include <cstdint>

#include "platform/rtl/Geometry.h"
#include "platform/win/Types.h"

class TForm;
class TacBorderFormCore;
class TsCommonData;

class TacDialogFrame {
public:
    virtual ~TacDialogFrame() = default;

    virtual HWND DialogWindow() const = 0;
    virtual TsCommonData* DialogSkinData() const = 0;
    // The dialog's border form and cover form (owned by the dialog).
    virtual TacBorderFormCore*& DialogBorderForm() = 0;
    virtual TForm*& DialogCoverForm() = 0;
    virtual uint32_t DialogFormState() const = 0;
    // The client rectangle last painted.
    virtual TRect DialogLastClientRect() const = 0;
    virtual TRect CloseButtonRect() const = 0;
    virtual TRect HelpButtonRect() const = 0;

    virtual int CaptionHeight(bool CheckSkin = true) = 0;
    // Where the client area lies in the cached image of the window.
    virtual int OffsetX() = 0;
    virtual int OffsetY() = 0;
    virtual TRect ShadowSize() = 0;
    virtual TRect IconRect() = 0;
    virtual bool VisibleHelp() = 0;
    virtual bool VisibleMax() = 0;
    virtual bool VisibleMin() = 0;
    virtual bool EnabledMax() = 0;
    virtual bool EnabledMin() = 0;
    virtual bool EnabledRestore() = 0;

    // The cached image of the whole window, rebuilt when its background changed.
    virtual void PaintAll() = 0;
    virtual void SetHotHT(int i, bool Repaint = true) = 0;
    // Stops and frees every caption button's animation.
    virtual void KillAnimations() = 0;
    virtual void UpdateDialogRgn(bool Redraw = true) = 0;
    // Translucent dragging begins.
    virtual void StartMoveBlending() = 0;
    // The dialog's children printed onto DC (its origin at the client's top-left).
    virtual void PrintChildren(HDC DC) = 0;
};
