#pragma once
// TacDialogWnd, the wrapper of a standard dialog window (class "#32770") that
// the dialog hook decided to skin (DialogHook.h). It draws the dialog's whole
// frame itself from one cached image of the window (its skin data's
// FCacheBmp): border and title from the skin sections, the title icon and
// text, its own caption buttons (close, maximize or restore, minimize, help)
// with hot and pressed states, a window region with transparent corners, and
// the client background that the wrappers of the dialog's children ask for
// with SkinCmdGetBackground. The window system draws no caption buttons: the
// wrapper takes WS_SYSMENU out of the real style (dwStyle keeps it) and drops
// its own system menu (DialogSystemMenu.h).
//
//   auto* wrapper = new TacDialogWnd(dialog, nullptr, DefaultManager, u"DIALOG", false);
//   wrapper->Provider = provider;
//   provider->InitHwndControls(dialog);          // the children first
//   wrapper->InitParams();
//   SendSkinCommandToWnd(dialog, SkinCmdSkinLoaded, LPARAM(DefaultManager));
//
// The class is written in three files: DialogWnd.cpp (construction, geometry,
// button rules, InitParams, the window procedure and the skin commands),
// DialogWndPaint.cpp (the cached image, title, border icons, region and the
// paint messages), DialogCaption.cpp (hit testing, hot and pressed buttons,
// the mouse-button messages, translucent dragging).

#include <cstdint>
#include <memory>

#include "platform/ui/Forms.h"
#include "platform/ui/GraphicsObject.h"
#include "skinning/forms/DialogFrame.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/WindowSkinningServices.h"

class TBitmap;
class TFont;
class TacCtrlAdapter;
class TacProvider;
class TacSystemMenu;
class TacMoveTimer;

// FormState bits of a dialog wrapper: translucent dragging runs
// (kFormStateBlendMoving, as a form's); the border form follows a size change
// of a dialog without visible scroll bars.
inline constexpr uint32_t kDialogStateSizing = 0x01;

// The answer a window gives to kOwnRegionQuery when it keeps its own region.
inline constexpr UINT kOwnRegionQuery = 0xBC4D;
inline constexpr WPARAM kOwnRegionAnswer = 0x41A2;

// The private messages after which a dialog wraps its children again.
inline constexpr UINT kDialogControlsMessage = 0x401;
inline constexpr UINT kDialogRefreshMessage = 0x52E;

class TacDialogWnd : public TacScrollWnd, public TacDialogFrame {
public:
    // The scrolling wrapper's constructor, then: no children wrapped yet,
    // region to build, single border style, active, WM_PAINT forbidden on a
    // window system of version 6 or later, the system menu made and updated,
    // the updating flag set, and the caption-button masks looked up.
    TacDialogWnd(HWND AHandle, TsCommonData* ASkinData = nullptr, TsSkinManager* ASkinManager = nullptr,
                 const String& SkinSection = String(), bool Repaint = true);
    ~TacDialogWnd() override;

    TAOR ArOR;                       // transparent corner rectangles cut out of the region
    int32_t CurrentHT = 0;           // hot or pressed caption button: 0 none, 3, 8, 9, 20, 21
    bool FFormActive = true;
    bool FWMPaintForbidden = false;  // WM_PAINT only validated; lifted when an edit-like child is wrapped
    int32_t FCaptionSkinIndex = -1;  // "CAPTION", -1 when the skin has none
    bool Initialized = false;        // the children were wrapped from the first WM_ERASEBKGND
    TacBorderFormCore* BorderForm = nullptr;
    TsCaptionButton ButtonMin, ButtonMax, ButtonClose, ButtonHelp;
    TRect LastClientRect;
    TBitmap* TitleGlyph = nullptr;   // small-icon copy of the title icon over 0xFF00FF (owned)
    HICON TitleIcon = nullptr;       // the dialog's icon (not owned)
    TFont* TitleFont = nullptr;      // the system caption font (owned)
    uint32_t FormState = 0;          // kFormStateBlendMoving, kDialogStateSizing
    DWORD dwStyle = 0;               // the styles read by InitParams, WS_SYSMENU kept
    DWORD dwExStyle = 0;
    bool RgnChanged = true;          // the region is rebuilt at the next WM_NCPAINT
    TFormBorderStyle BorderStyle = bsSingle;
    TBitmap* TitleBG = nullptr;      // 32-bit copy of the title strip of the cached image (owned)
    TacCtrlAdapter* Adapter = nullptr;  // freed when present
    TForm* CoverForm = nullptr;      // a picture of the dialog over it while it hides (owned)
    TacMoveTimer* MoveTimer = nullptr;  // the fade of a translucent drag while it runs (owned by the application)
    TacSystemMenu* SystemMenu = nullptr;  // owned
    TacProvider* Provider = nullptr;
    int32_t TitleIndex = -1;
    String TitleSection;             // "DIALOGTITLE" or "FORMTITLE"

    void acWndProc(TMessage& Message) override;
    // The window's frame and system menu are its own again.
    void RestoreStdParams() override;

    // --- What the border form and the animations ask (DialogFrame.h) ---
    HWND DialogWindow() const override { return CtrlHandle; }
    TsCommonData* DialogSkinData() const override { return SkinData; }
    TacBorderFormCore*& DialogBorderForm() override { return BorderForm; }
    TForm*& DialogCoverForm() override { return CoverForm; }
    uint32_t DialogFormState() const override { return FormState; }
    TRect DialogLastClientRect() const override { return LastClientRect; }
    TRect CloseButtonRect() const override { return ButtonClose.Rect; }
    TRect HelpButtonRect() const override { return ButtonHelp.Rect; }
    void StartMoveBlending() override;
    void PrintChildren(HDC DC) override;

    // Styles, border style, title glyph, masks and title font; WS_SYSMENU taken
    // out of the real style. Called once the children are wrapped.
    void InitParams();

    // --- Geometry (DialogWnd.cpp) ---
    int CaptionHeight(bool CheckSkin = true) override;
    int HeaderHeight();
    int BorderHeight();
    // Where the client area lies in the cached image.
    int OffsetX() override;
    int OffsetY() override;
    TRect ShadowSize() override;
    TRect IconRect() override;
    // Height and width of a caption-button mask (21 for an invalid one).
    int ButtonHeight(int Index);
    int SysButtonWidth(const TsCaptionButton& Btn);
    int TitleBtnsWidth();
    // A screen point relative to the window's top-left corner (WndRect read again).
    TPoint CursorToPoint(int x, int y);

    // --- Button rules (DialogWnd.cpp) ---
    bool VisibleClose();
    bool VisibleMax() override;
    bool VisibleMin() override;
    bool VisibleHelp() override;
    bool VisibleRestore();
    bool EnabledClose();
    bool EnabledMax() override;
    bool EnabledMin() override;
    bool EnabledRestore() override;
    bool FormActive() const { return FFormActive; }

    // Creates (Allow) or frees the external border form.
    void UpdateBorderForm(bool Allow);
    // Stops and frees every caption button's animation.
    void KillAnimations() override;

    // --- Painting (DialogWndPaint.cpp) ---
    // The cached image of the whole window, rebuilt when BGChanged.
    void PaintAll() override;
    void PaintBorderIcons();
    // The four frame strips from the cached image onto DC.
    void PaintCaption(HDC DC);
    // The client area from the cached image onto DC, then SkinCmdRepaint to the children.
    void PaintForm(HDC& DC, bool SendUpdated = true);
    void PrepareTitleGlyph();
    void MakeTitleBG();
    void UpdateIconsIndexes();
    // The restore glyph: "BICONNORM" of "GLOBALINFO", else of the dialog's own section.
    int RestoreGlyphMask();
    void PrepareRgnRects();
    void UpdateDialogRgn(bool Redraw = true) override;
    void Ac_WMPaint(TMessage& Message);
    void Ac_WMNCPaint(TMessage& Message);
    void Ac_WMNCActivate(TMessage& Message);
    void Ac_DrawStaticItem(TMessage& Message);

    // --- Caption buttons and mouse (DialogCaption.cpp) ---
    int HTProcess(TMessage& Message);
    // The 1-based position from the right of the caption button under x; 0 for none.
    int TitleButtonAt(int x);
    bool AboveBorder(TMessage& Message);
    void SetHotHT(int i, bool Repaint = true) override;
    void SetPressedHT(int i);
    void RepaintButton(int i);
    void DropSysMenu(int x, int y);
    void Ac_WMNCHitTest(TMessage& Message);
    void Ac_WMNCLButtonDown(TMessage& Message);
    void Ac_WMLButtonUp(TMessage& Message);

    // The caption button of a hit code (8, 9, 20, 21); null for others.
    TsCaptionButton* ButtonOfHT(int i);
    // The saved window procedure's answer becomes the message's.
    void CallSavedProc(TMessage& Message);

private:
    // The skin commands the dialog answers itself; true when finished.
    bool AnswerSkinCommand(TMessage& Message);
    void AnswerBackground(TacBackgroundInfo* Info);
    // The messages of the first stage; true when finished.
    bool WMSize(TMessage& Message);
    bool WMWindowPosChanged(TMessage& Message);
    bool WMCommand(TMessage& Message);
    void WMShowWindow(TMessage& Message);
    void WMNCPaint(TMessage& Message);
    void WMNCLButtonDblClk(const TMessage& Message);
    // What follows the scroll-window handling of a message that proceeded.
    void PostProcess(const TMessage& Message);
    // The provider wraps the dialog's children (new ones only).
    void WrapChildren();
    void RefreshGeometry();
    bool BorderFormVisible() const;
    // The one brush answered to WM_CTLCOLORDLG, made again when the skin's
    // global colour changed.
    HBRUSH DialogBrush();

    TOwnedGdiHandle<HBRUSH> dialogBrush_;
    // Set from the window's WM_DESTROY: its frame is not given back then.
    bool windowGoing_ = false;
    TColor dialogBrushColour_ = 0;
};

// Set by SetPressedHT, cleared by SetHotHT whenever the hot code changes: a
// caption button acts on release only while it is set.
extern bool DialogCaptionBtnPressed;
// Set while a dialog's window region is applied, so that the WM_NCPAINT that
// SetWindowRgn causes does not rebuild it again.
extern bool DialogRgnSetting;

// Translucent dragging of a dialog (DialogCaption.cpp).
void StartBlendOnMoving(TacDialogWnd* Dialog);
void StopBlendOnMoving(TacDialogWnd* Dialog);

// SendMessageW of one message to every direct child window.
void SendMsgToChildWnds(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Excludes from DC's clip region every visible direct child of Wnd (moved by
// OffsetX, OffsetY), but for a "static" with WS_TABSTOP and children whose
// style has the low three bits set (group boxes).
void ExcludeChildRects(HDC DC, HWND Wnd, int OffsetX, int OffsetY);
// The window's text as a wide string.
String GetWndText(HWND Wnd);
