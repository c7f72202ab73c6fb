#pragma once
// TacMDIWnd, the wrapper of a skinned multiple-document form's client
// window: the client's background and sunken edge come from the form's
// frame image (its "MDIAREA"), its scroll bars are skinned and move the
// children in steps of 8 pixels, tiling, cascading and new menus keep the
// form's frame and menu line up to date, and every new child is skinned as
// it is made. TsMDIForm makes it (MDIForm.h).

#include "skinning/wrappers/ScrollWnd.h"

class TCustomForm;
class TsSkinProvider;

class TacMDIWnd : public TacScrollWnd {
public:
    using TacScrollWnd::TacScrollWnd;
    ~TacMDIWnd() override;

    TCustomForm* FForm = nullptr;
    // The provider's skin data and the provider; not owned.
    TsCommonData* MDISkinData = nullptr;
    TsSkinProvider* SkinProvider = nullptr;

    void acWndProc(TMessage& Message) override;
    // Has the form paint the background under its graphic controls (a maximized child shows).
    void UpdateGraphControls();
};
