#pragma once
// TacMDIWnd, the wrapper of a skinned multiple-document form's client
// window: the client's background and sunken edge come from the form's
// frame image (its "MDIAREA"), its scroll bars are skinned and move the
// children in steps of 8 pixels, tiling, cascading and new menus keep the
// form's frame and menu line up to date, and every new child is skinned as
// it is made. TsMDIForm makes it (MDIForm.h).
//
// With the active child maximized the child covers the client: the wrapper
// paints neither the client's edge nor its background then, and only has
// the form repaint the background under its graphic controls.

#include "platform/rtl/Geometry.h"
#include "skinning/wrappers/EditWnd.h"

class TCustomForm;
class TsSkinProvider;

// Where the client's wrapper offers every child it makes: the dialog hook
// (dialogs/DialogHook.cpp) sets it to its SkinHookedWindow; null, nowhere.
using TNewWindowOffer = bool (*)(HWND Window, const char16_t* ClassName);
extern TNewWindowOffer MDIChildOffer;

// The pixels one scroll position moves the client's children.
inline constexpr int kMDIScrollStep = 8;

class TacMDIWnd : public TacBaseWnd {
public:
    using TacBaseWnd::TacBaseWnd;
    ~TacMDIWnd() override;

    TCustomForm* FForm = nullptr;
    // The provider's skin data and the provider; not owned.
    TsCommonData* MDISkinData = nullptr;
    TsSkinProvider* SkinProvider = nullptr;

    void acWndProc(TMessage& Message) override;
    // Has the form paint the background under its graphic controls (a maximized child shows).
    void UpdateGraphControls();

    // The client's rectangle at the origin.
    TRect MDIClientWindowRect() const;
    // The client's rectangle in the form's frame image (window coordinates,
    // moved by the shadow and the wider frame when a border form shows).
    TRect MDIAreaRect() const;
    // The client's background into DC (a client DC; with Printing a window DC
    // of the client): the form colour in a skin without "MDIAREA" for a form
    // without an image of its own, else the frame image under the client.
    void PaintMDIArea(HDC DC, bool Printing);
    // The client's edge into its window DC, as PaintMDIArea chooses.
    void PaintMDIBorder(HDC DC);

private:
    // The provider's skin data is skinned.
    bool PaintingApplies() const;
    // The form's active document is maximized.
    bool ChildMaximized() const;
    // The form's section has an image, or the skin an "MDIAREA": the frame image shows the client.
    bool FrameImageShowsClient() const;
    // The part of the frame image under the client is up to date.
    void PrepareFrameImage();

    // The messages handled only while the provider's skin data is set; false for the rest.
    bool HandleMDIMessage(TMessage& Message);
    void WMEraseBkgnd(TMessage& Message);
    void WMNCPaint(TMessage& Message);
    void WMScroll(TMessage& Message);
    void WMArrange(TMessage& Message);
    void WMPrint(TMessage& Message);
    // What follows base handling: the bars' visibility and the form's frame.
    void AfterBaseHandling(const TMessage& Message);
};
