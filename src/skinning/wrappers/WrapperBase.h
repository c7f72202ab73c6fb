#pragma once
// TacMainWnd, the base of every subclassing wrapper: it takes over the window
// procedure of one window so that the window is painted with the skin while
// its own logic keeps working behind it. A framework control is taken over
// through its WindowProc; a raw window (a standard control of a system
// dialog, anything not made by the framework) through its window procedure,
// which is replaced by a thunk that calls the most derived acWndProc. Either
// way the window carries the property "ACSBSC" with the wrapper while the
// wrapper is attached, so GetWndWrapper finds it from the handle.
//
//   auto* wrapper = new TacMainWnd(editHandle, nullptr, manager, u"EDIT");
//   SendSkinCommandToWnd(editHandle, SkinCmdPaintBorderCache);   // the border image is in
//   wrapper->SkinData->FCacheBmp
//   DetachWnd(editHandle, true, false, wrapper);                // the old procedure is back
//
// A thunk that cannot be taken out of the window because another procedure
// was installed over it is never left calling a freed wrapper: when the
// wrapper goes, the thunk turns into a forwarder to the procedure it replaced
// and frees itself after the window's WM_NCDESTROY.
//
// Descendants override acWndProc and call the base for what they do not
// handle. A constructor cannot reach an override, so a descendant that saves
// standard parameters calls its own SaveStdParams at the end of its
// constructor.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"
#include "platform/rtl/TObject.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Control.h"
#include "platform/win/Types.h"

class TCanvas;
class TsCommonData;
class TsSkinManager;

// The window property that holds a window's wrapper.
inline constexpr char16_t kWrapperProperty[] = u"ACSBSC";

// Set while the controls of a standard dialog (or a combo box's drop-down
// list) are being wrapped; every wrapper copies it at creation.
extern bool DialogMode;

class TacMainWnd : public TObject {
public:
    // Attaches a new wrapper to AHandle. Without ASkinData the wrapper makes
    // its own (with a cache bitmap); with it the data is shared and, without
    // ASkinManager, its manager is used. A data without a section takes
    // SkinSection. Repaint is for the scroll-bar set-up of scrolling wrappers.
    TacMainWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
               const String& SkinSection = String(), bool Repaint = true);
    // Unhooks a wrapper still attached, frees its own skin data.
    ~TacMainWnd() override;

    bool DlgMode = false;
    String Caption;
    TRect WndRect;
    TSize WndSize;
    TPoint WndPos;
    TRect ParentRect;
    HWND ParentWnd = nullptr;
    TControlStyle OldCtrlStyle;
    TWindowProc OldWndProc;         // the control's previous WindowProc; empty unless hooked through it
    WNDPROC OldProc = nullptr;      // the raw window's previous procedure; null unless hooked through it
    HWND CtrlHandle = nullptr;
    TsSkinManager* SkinManager = nullptr;
    TsCommonData* SkinData = nullptr;
    bool DontRepaint = false;
    bool ParamsChanged = false;
    TColor StdColor = 0;
    TColor StdFontColor = 0;
    bool Destroyed = false;
    bool OwnSkinData = false;
    WNDPROC NewWndProcInstance = nullptr;
    int32_t Tag = 0;

    virtual void SaveStdParams() {}
    virtual void RestoreStdParams() {}
    virtual void SetSkinParams() {}
    // The wrapper's window procedure; the answer goes to Message.Result.
    virtual void acWndProc(TMessage& Message);

    // The previous procedure's answer for a message; 0 when not hooked. A
    // WindowProc may change LParam, which is copied back.
    LRESULT CallPrevWndProc(HWND Handle, UINT Msg, WPARAM WParam, LPARAM& LParam);

    // The manager the wrapper works with: its own, else its skin data's.
    TsSkinManager* Manager() const;

    // What the raw window's thunk calls (the hooking's own record).
    struct TThunkTarget;

protected:
    // For descendants that put themselves on the window in their own way:
    // only the handle is set, the rest is theirs (Prepare, a hook,
    // SaveOwnerStyle).
    struct TDeferHook {};
    TacMainWnd(TDeferHook, HWND AHandle) : CtrlHandle(AHandle) {}
    // Creation up to the hook: visual style off, manager and skin data, the
    // data's section, DlgMode, SaveStdParams, Caption.
    void Prepare(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const String& SkinSection);
    // csOpaque added to the owner control's style, the old style kept in OldCtrlStyle.
    void SaveOwnerStyle();
    // Takes the wrapper out of its window: the owner control's style and
    // WindowProc back, or the raw window's procedure back while the thunk
    // still leads. True when the window no longer reaches the wrapper.
    bool Unhook();
    // Turns a thunk that could not be taken out into a forwarder to OldProc.
    void ReleaseThunk();
    // For the destructor of a descendant with a RestoreStdParams of its own
    // (the base destructor reaches only the base's): a wrapper still on its
    // window is taken off it and its own RestoreStdParams runs.
    void ReleaseWithOwnRestore();
    // WM_PAINT of a wrapper that draws everything while the background is
    // erased: the whole window invalidated with erase, then painted through
    // BeginPaint (which erases) and EndPaint; answered 0.
    void PaintOnErase(TMessage& Message);
    // WM_DESTROY and WM_NCDESTROY: the glow goes; passed on while hooked and,
    // answered 0, the wrapper takes itself off (DetachSelf). A wrapper no
    // longer hooked answers as DefWindowProcW, never sending the message round.
    void WMDestroy(TMessage& Message);
    // WM_DESTROY and WM_NCDESTROY (WMDestroy) and WM_UPDATEUISTATE, which is
    // swallowed; true when Message was one of them.
    bool HandledEndOrUIState(TMessage& Message);
    // The skin data's cache made the window's size and painted with the
    // section over what the parent shows under the window.
    void PaintCacheOverParent();
    // The cache that Prepare makes copied whole to the window, or to MessageDC when given.
    void PaintPreparedCache(HDC MessageDC, const std::function<void()>& Prepare);
    // Takes the wrapper off its window without freeing it.
    virtual void DetachSelf();

private:
    friend void HookWnd(TacMainWnd* Wrapper, HWND Wnd);
    friend void DetachWnd(HWND Wnd, bool FreeWrapper, bool FullRedraw, TacMainWnd*& Wrapper);

    // What the raw window's thunk calls; shared with the thunk, so that the
    // thunk outlives the wrapper when it cannot be taken out of the window.
    std::shared_ptr<TThunkTarget> thunkTarget_;
    // OldCtrlStyle holds the owner control's style from before wrapping.
    bool ownerStyleSaved_ = false;
    // The answer of the base procedure to a skin command; true when done.
    bool HandleSkinMessage(TMessage& Message);
};

// The text of a window (its whole caption), empty for none.
String WrappedWindowText(HWND window);
// The wrapper of a window; null when it is not wrapped.
TacMainWnd* GetWndWrapper(HWND Wnd);
// Whether the wrapper's acWndProc is running for a message of its raw window
// (further up the stack): such a wrapper must not be freed yet.
bool WrapperRunning(const TacMainWnd* Wrapper);
// Puts Wrapper on Wnd: the property, then the control's WindowProc, a form
// provider's form's WindowProc or, for a raw window, the window procedure.
void HookWnd(TacMainWnd* Wrapper, HWND Wnd);
// Takes Wrapper off Wnd. A raw window whose procedure was replaced again
// after hooking keeps that procedure; the wrapper then stays not Destroyed.
// With FreeWrapper the wrapper is freed and Wrapper set to null.
void DetachWnd(HWND Wnd, bool FreeWrapper, bool FullRedraw, TacMainWnd*& Wrapper);

// With Full the frame is recomputed and repainted (SetWindowPos with
// SWP_FRAMECHANGED), else WM_NCPAINT is sent.
void RedrawNonClient(HWND Wnd, bool Full);
// The window's rectangle, parent, the parent's rectangle (all screen), its
// size (never negative) and its position in the parent's client area.
void GetWndGeometry(HWND Wnd, HWND& ParentWnd, TRect& WndRect, TPoint& WndPos, TSize& WndSize, TRect& ParentRect);
// Message to every child control of Control, recursively; without Control
// sent to every direct child window of Wnd.
void PassToChildren(TControl* Control, HWND Wnd, TMessage& Message);
// A manager exists, the section and its border are valid, and the border has
// more than one image or the section more than one state.
bool HasStateImages(const TsCommonData* SkinData);
// Sends SkinCmdAdaptChildren to the top-level window above Wnd.
void AskTopLevelToAdapt(HWND Wnd);

// The DC a wrapper paints on: the one its message gave, else the window's
// own, released when this goes.
class TWrapperDC {
public:
    TWrapperDC(HWND Wnd, HDC Given);
    ~TWrapperDC();
    TWrapperDC(const TWrapperDC&) = delete;
    TWrapperDC& operator=(const TWrapperDC&) = delete;
    HDC Handle() const noexcept { return dc_; }

private:
    HWND wnd_;
    HDC given_, dc_;
};

// Renders the cached border image of a wrapped window when BGChanged: the
// parent's background, the section painted over it (the state of focus or
// hover when the border has state images), dimmed for a disabled owner.
// With PlainFrame and a skin border colour: clWindow framed in that colour.
void PaintBorderCache(TsCommonData* SkinData, HWND Wnd, bool PlainFrame);
// Replaces the pixels of the cached image's corners where the border image
// of State shows the key colour with what lies under the window.
void UpdateWndCorners(TsCommonData* SkinData, int State, TacMainWnd* Wrapper);

// The font of the non-client metrics: Kind 1 caption, 2 small caption,
// 3 menu, 4 status, 5 message; 0 for another kind or when they cannot be read.
HFONT CreateSystemFont(int Kind);
// Gives Canvas that font; nothing when there is none.
void SetCanvasSystemFont(TCanvas* Canvas, int Kind);

// Sets a published ordinal property of Control when it has one by that name.
void SetOrdPropIfPresent(TObject* Control, const String& PropName, int64_t Value);
// A published colour property as RGB; 0 when Control has none by that name.
COLORREF GetColorPropRGB(TObject* Control, const String& PropName);
