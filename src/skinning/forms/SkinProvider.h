#pragma once
// TsSkinProvider: the component that skins one whole form. Placed on a form
// (inside its loading bracket) or made at run time with CreateRT, it takes
// over the form's window procedure, keeps the form's skin state in a
// TsCommonData of section "FORM", and owns the caption buttons, the system
// menu, the title options and the child-control adapter.
//
//   form->BeginLoading();
//   auto* provider = new TsSkinProvider(form);   // hooks the form at once
//   form->EndLoading();                          // Loaded: prepared when a skin is active
//
//   TsSkinProvider::CreateRT(form);               // prepared at the first hit test, frame paint or show
//
// A second provider on a form at run time stays inert (RTEmpty) unless the
// first was made by CreateRT and never initialised, which it then replaces.
// Destroying the provider gives the form its window procedure back.
//
// The class is implemented by concern:
//   SkinProvider.cpp          life: construction, hooking, preparation, links, the border window
//   SkinProviderSetters.cpp   property setters that bring the frame in step
//   SkinProviderWndProc.cpp   the window procedure put on the form; every message passes it
//   FormSkinCommands.cpp      the skin message: skin loaded, refresh, repaint, updating
//   FormVisibility.cpp        showing and hiding, with the form animations
//   FormPaintMessages.cpp     frame and client painting, sizing, caption text, printing
//   FrameImage.cpp            the frame image composed from the skin into the cache
//   FramePainting.cpp         the frame image brought to the window
//   FormRegion.cpp            the window region
//   FormGeometry.cpp          frame measurements and the caption layout
//   CaptionButtons.cpp        caption buttons: painting, hot and pressed states
//   CaptionHitTest.cpp, CaptionMouse.cpp  the non-client hit test and mouse
//   SystemCommands.cpp        system commands, position changes, the maximized size
//   BorderDrag.cpp            moving and sizing by a rubber band
//   SkinProviderEffects.cpp   minimize, restore and blended-move effects
//   FormMenus.cpp, MenuLineWalk.cpp  the menus hooked to the painter, the menu line (its
//                             items drawn, and what the painter asks of it: MenuLineHost.h)
//   TitleBarItems.cpp         the title bar's items as the form draws them
//   FormMdi.cpp               the MDI main form's side (MDIWnd.h wraps its client)

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/rtl/Alignment.h"
#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"
#include "platform/ui/Control.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/stdctrls/StdCtrlTypes.h"
#include "skinning/menus/MenuLineHost.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"

class TBitmap;
class TTimer;
class TacThreadedTimer;
class TacScrollWnd;
class TsCommonData;
class TsTitleIcon;
class TsTitleButton;
class TsTitleButtons;
class TacAddedTitle;
class TsSystemMenu;
class TacSysSubMenu;
class TsTitleBar;
class TsMDIForm;
class TacCtrlAdapter;
class TComponent;
class TMenuItem;

// One caption button: a system button, an MDI button, or the one inside every
// user title button. Rect is in the coordinates of the form's frame image.
struct TsCaptionButton {
    int32_t State = 0;           // 0 normal, 1 hot, 2 pressed
    int32_t ImageIndex = -1;     // the glyph mask in the skin's mask array; negative: no glyph
    TRect Rect;
    bool HaveAlignment = false;  // follows the skin's top alignment instead of the vertical centre
    int32_t GlowID = -1;         // the glow shown while hot, -1 none
    TTimer* Timer = nullptr;     // the state-fading animation (owned by the provider), or null
    uint32_t HitCode = 0;        // HTREDUCE, HTZOOM, HTCLOSE, HTHELP, 101-103 MDI, 1000 + i title button i
};

// The caption-button hit codes the window system does not define.
inline constexpr uint32_t kHitMDIClose = 101;
inline constexpr uint32_t kHitMDIRestore = 102;
inline constexpr uint32_t kHitMDIMinimize = 103;
inline constexpr uint32_t kHitUserButton = 1000;  // + the title button's index

// FormState bits of the provider's own: the form is dragged translucently;
// the scroll-bar wrapper is being attached (UpdateFormScrollBars).
inline constexpr uint32_t kFormStateBlendMoving = 0x80;
inline constexpr uint32_t kFormStateAttachingScrollBars = 0x20000;

enum class TsGripMode { gmNone, gmRightBottom };
using enum TsGripMode;
RTL_ENUM(TsGripMode, gmNone, gmRightBottom);

enum class TsResizeMode { rmStandard, rmBorder };
using enum TsResizeMode;
RTL_ENUM(TsResizeMode, rmStandard, rmBorder);

enum class TacAnimEvent { aeShowing, aeHiding, aeSkinChanging };
using enum TacAnimEvent;
RTL_ENUM(TacAnimEvent, aeShowing, aeHiding, aeSkinChanging);

// Raised after a form animation.
using TacAfterAnimation = std::function<void(TacAnimEvent animType)>;
// Lets the application change the answer to a hit test (WM_NCHITTEST's message).
using TacNCHitTest = std::function<void(TMessage& message)>;
// Lets the application veto or re-section a child control before it is wrapped.
using TAddItemEvent = std::function<void(TComponent* item, bool& canBeAdded, String& skinSection)>;

// The messages the provider's window procedure answers for the skin editor.
inline constexpr uint32_t kEditorMessage = 0xA400;
// The framework's notice that a form's window was made again.
inline constexpr uint32_t kRecreatedWndMessage = 0xB033;
// The caption of the skin editor's window.
inline constexpr char16_t kEditorCaption[] = u"Quorvane Editor";
// The command-line parameter that starts a form in editor preview.
inline constexpr char16_t kPreviewParameter[] = u"/acpreview";

class TsSkinProvider : public TacSkinProviderCore, public TacMenuLineHost {
    RTL_CLASS(TsSkinProvider, TacSkinProviderCore);

public:
    // Raises EAbort "TsSkinProvider component may be used with forms only!"
    // for an owner that is not a TCustomForm.
    explicit TsSkinProvider(TComponent* owner);
    // A provider made at run time: hooked at once, prepared only by LoadInit
    // at the form's first hit test, frame paint or show. InitRT is not used.
    static TsSkinProvider* CreateRT(TComponent* owner, bool initRT = true);
    ~TsSkinProvider() override;

    // The last step of construction: prepares the form unless the provider is
    // inert or made at run time, or no skin is active. The constructor runs it.
    void AfterConstruction();

    // --- Published ---
    TacAddedTitle* AddedTitle() const noexcept { return FAddedTitle; }
    bool AllowAnimation() const noexcept { return FAllowAnimation; }
    void SetAllowAnimation(bool value) noexcept { FAllowAnimation = value; }
    bool AllowExtBorders() const noexcept { return FAllowExtBorders; }
    void SetAllowExtBorders(bool value);
    bool AllowBlendOnMoving() const noexcept { return FAllowBlendOnMoving; }
    void SetAllowBlendOnMoving(bool value) noexcept { FAllowBlendOnMoving = value; }
    TAlignment CaptionAlignment() const noexcept { return FCaptionAlignment; }
    void SetCaptionAlignment(TAlignment value);
    bool DrawNonClientArea() const noexcept { return FDrawNonClientArea; }
    void SetDrawNonClientArea(bool value);
    bool DrawClientArea() const noexcept { return FDrawClientArea; }
    void SetDrawClientArea(bool value) noexcept { FDrawClientArea = value; }
    TsCommonData* SkinData() const noexcept;
    TsGripMode GripMode() const noexcept { return FGripMode; }
    void SetGripMode(TsGripMode value) noexcept { FGripMode = value; }
    bool MakeSkinMenu() const noexcept { return FMakeSkinMenu; }
    void SetMakeSkinMenu(bool value) noexcept { FMakeSkinMenu = value; }
    const String& MenuLineSkin() const noexcept { return FMenuLineSkin; }
    void SetMenuLineSkin(const String& value);
    TsResizeMode ResizeMode() const noexcept { return FResizeMode; }
    void SetResizeMode(TsResizeMode value) noexcept { FResizeMode = value; }
    bool ScreenSnap() const noexcept { return FScreenSnap; }
    void SetScreenSnap(bool value) noexcept { FScreenSnap = value; }
    int SnapBuffer() const noexcept { return FSnapBuffer; }
    void SetSnapBuffer(int value) noexcept { FSnapBuffer = value; }
    bool ShowAppIcon() const noexcept { return FShowAppIcon; }
    void SetShowAppIcon(bool value);
    TacSysSubMenu* SysSubMenu() const noexcept { return FSysSubMenu; }
    TsTitleBar* TitleBar() const noexcept { return FTitleBar; }
    void SetTitleBar(TsTitleBar* value);
    TsTitleButtons* TitleButtons() const noexcept { return FTitleButtons; }
    void SetTitleButtons(TsTitleButtons* value);
    TsTitleIcon* TitleIcon() const noexcept { return FTitleIcon; }
    const String& TitleSkin() const noexcept { return FTitleSkin; }
    void SetTitleSkin(const String& value);
    bool UseGlobalColor() const noexcept { return FUseGlobalColor; }
    void SetUseGlobalColor(bool value);
    const TacAfterAnimation& OnAfterAnimation() const noexcept { return FOnAfterAnimation; }
    void SetOnAfterAnimation(TacAfterAnimation value) { FOnAfterAnimation = std::move(value); }
    const TacNCHitTest& OnExtHitTest() const noexcept { return FOnExtHitTest; }
    void SetOnExtHitTest(TacNCHitTest value) { FOnExtHitTest = std::move(value); }
    const TAddItemEvent& OnSkinItem() const noexcept { return FOnSkinItem; }
    void SetOnSkinItem(TAddItemEvent value) { FOnSkinItem = std::move(value); }

    // --- Lifecycle and services ---
    void LoadInit();
    void PrepareForm();
    // The window procedure the provider installs on its form.
    void NewWndProc(TMessage& message);
    // The form's window; null without one.
    HWND FormHandle() const;
    // Hands Message to the form's previous window procedure.
    void CallOldWndProc(TMessage& message) {
        if (OldWndProc) OldWndProc(message);
    }
    // Runs NewWndProc on a message made of the three values (not through the window); the result.
    LRESULT SendToProvider(uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual void CreateAdapter();
    void RemoveAdapter();
    void SendToAdapter(TMessage& message);
    void UpdateBorderForm(bool allow);
    void UpdateSysMenuStyle(bool active);
    void StopButtonAnimations();
    String TitleSkinSection() const;
    int TitleSkinIndex();
    void InitCaptionButtons();
    void UpdateTitleBar();

    // --- Menus (FormMenus.cpp, MenuLineWalk.cpp) ---
    // Once per preparation: the main menu's top items get the menu-line
    // handlers, then MenusInitialized := UpdateMenu.
    void PrepareMenuLine();
    // The main menu's handle and the window's menu bar are made again (with a
    // right-to-left locale also laid out again); false without items, and
    // when re-entered through the messages that causes.
    bool UpdateMenu();
    // Hooks (Active) or unhooks the menus among the form's components (frames
    // included) to the skinned painter; only under the default manager.
    void InitMenuItems(bool active);
    // The frame image is made again with a new menu line, and repainted.
    void RepaintMenu();
    // Calls the advanced-draw handler of every visible top item of the menu
    // line on the frame image, the active MDI child's items in their groups;
    // TitleBottom is the line's top in the image.
    void PaintMenuLineItems(int titleBottom);
    // Draws an item of the main menu on the frame image and copies it to the
    // window: the hot-item painting's repaint of a single item.
    void PaintMenuLineItem(TMenuItem* item, const TRect& rect, TOwnerDrawState state);
    // The menu-line item the window system left drawn highlighted goes back to normal.
    void RepaintHighlightedMenuItem();
    // The pop-up system menu: the skinned one, or the window menu without skinned popups.
    void DropSysMenu(int x, int y) override;

    // --- MDI (FormMdi.cpp) ---
    // Makes (Active) the MDI form support that wraps the client window, or frees it.
    void HookMDI(bool active);
    // OnPaint of MDIIconsForm: the MDI buttons strip of the frame image.
    void MdiIcoFormPaint(TObject* sender);
    // OnClick of a window-menu entry made for an MDI child: brings that child
    // to the front as the active one; nothing once it is closed.
    void MDIChildItemClick(TObject* sender);
    // WM_INITMENUPOPUP with skinned popups: the window menu lists the MDI
    // children as items of its own (each once), the system menu greys Size.
    void BuildMDIWindowMenu(TMessage& message);
    // --- The frame image (FrameImage.cpp) ---
    // Rebuilds the form's frame image (the cache of its skin data) when
    // BGChanged is set: border, caption band, title icon and text, added
    // title, menu line, grip, client background and what OnPaint draws.
    void PaintAll();
    void PaintTitleIcon();
    // Keeps (and puts back) the clean caption area under the caption buttons.
    void SaveButtonStrip(bool allRows);
    void RestoreButtonStrip();

    // --- Frame and client painting (FramePainting.cpp) ---
    // Rebuilds a stale image and copies its frame strips into a window DC.
    void PaintFrameToDC(HDC dc);
    // The bodies of WM_NCPAINT, WM_ERASEBKGND and WM_PAINT.
    void HandleNCPaint();
    void HandleEraseBkgnd(HDC dc);
    void HandlePaint(TMessage& message);
    // The client background from the image; with Full the children repaint too.
    void PaintClient(HDC dc, bool full);
    // Marks the image stale and repaints the frame at once.
    void RepaintFrame();
    // The skinned scroll bars of the form (ListSW) follow whether it is skinned.
    void UpdateFormScrollBars();
    // The window that hides the caption while its text changes (CaptForm).
    void ShowCaptionCover(bool fullHeight);
    void FreeCaptionCover();
    // The cover's OnPaint (draws nothing) and window procedure (drops WM_ERASEBKGND).
    void CaptFormPaint(TObject* sender);
    void NewCaptFormProc(TMessage& message);

    // --- Caption buttons and the hit test (CaptionButtons.cpp) ---
    // Draws every caption button, title button, title-bar item and MDI button into the frame image.
    void PaintCaptionButtons();
    // Repaints the button of HitCode in the frame image and on the screen.
    void RepaintCaptionButton(int hitCode);
    // Makes the button of HitCode hot and the previous one normal (0: none hot).
    void SetHotHT(int hitCode, bool repaint = true);
    void SetPressedHT(int hitCode);
    // The answer to WM_NCHITTEST for the message's screen point.
    int HitTest(const TMessage& message);
    // The body of WM_NCMOUSEMOVE: hot tracking of the caption items.
    void HandleNCMouseMove(TMessage& message);

    // --- Caption mouse, system commands and dragging (CaptionMouse.cpp, SystemCommands.cpp, BorderDrag.cpp) ---
    void WMNCHitTest(TMessage& message);
    void WMNCMouseMove(TMessage& message);
    void WMNCLButtonDown(TMessage& message);
    // WM_NCLBUTTONUP and WM_LBUTTONUP.
    void WMNCLButtonUp(TMessage& message);
    void WMNCLButtonDblClk(TMessage& message);
    void WMNCRButtonDown(TMessage& message);
    void WMNCRButtonUp(TMessage& message);
    void WMMouseMove(TMessage& message);
    void WMSysCommand(TMessage& message);
    void WMWindowPosChanging(TMessage& message);
    // WM_GETMINMAXINFO: the maximized position and size within the work area.
    void AdjustMaxInfo(TMessage& message);
    // The rubber band of ResizeMode rmBorder, in screen coordinates.
    void StartBorderDrag(int x, int y);
    void DrawDragFrame(int x, int y);
    void EndBorderDrag(int x, int y);
    // The framework's mouse-wheel notice, after the form's own procedure.
    void ForwardMouseWheel(TMessage& message);

    // --- Painting, sizing and visibility (FormPaintMessages.cpp, FormVisibility.cpp) ---
    void WMNCPaint(TMessage& message);
    void WMNCActivate(TMessage& message);
    void WMEraseBkgnd(TMessage& message);
    void WMPaint(TMessage& message);
    void WMSize(TMessage& message);
    void WMSetText(TMessage& message);
    void WMPrint(TMessage& message);
    void WMShowWindow(TMessage& message);
    void WMWindowPosChanged(TMessage& message);
    void CMShowingChanged(TMessage& message);

    // --- The window region (FormRegion.cpp) ---
    // ArOR: the key-coloured corners of the border and title masks, window coordinates.
    void BuildRegionRects();
    // The form's rectangle at (X, Y) less ArOR; the caller owns the region.
    HRGN RegionFromRects(int x, int y);
    // Gives the window the region its state asks for.
    void ApplyWindowRegion(bool redraw);

    // Announces Wnd to the skin editor while the preview asks for it (see kEditorCaption).
    static void SendEditorHandshake(HWND wnd);

    // --- Geometry (FormGeometry.cpp) ---
    int BorderWidth(bool checkSkin = true);
    int BorderHeight(bool checkSkin = true);
    bool HasFrame();
    int CaptionHeight(bool checkSkin = true);
    int HeaderHeight();
    bool MenuLineVisible();
    int MenuHeight();
    // --- The menu line as the menu painter draws it (MenuLineHost.h, MenuLineWalk.cpp) ---
    TForm* MenuLineForm() const override { return Form; }
    TBitmap* MenuLineFrameImage() const override;
    TBitmap* MenuLineImage() const override { return MenuLineBmp; }
    bool MenuLineOnBorderForm() const override { return BorderForm != nullptr; }
    TPoint MenuLineItemPlace(const TRect& rect, bool onFrameImage) override;
    bool MenuPresent();
    int LinesCount();
    int OffsetX();
    int OffsetY();
    int CaptionWidth();
    TRect ShadowSize();
    TColor FormColor();
    bool TitleIconVisible();
    int TitleIconWidth();
    int TitleIconHeight();
    int TitleTopMargin();
    int ExMaxTitleHeight();
    int ExTitleExcess();
    int CaptionButtonWidth(const TsCaptionButton& button);
    int CaptionButtonHeight();
    int TitleButtonWidth(TsTitleButton* button);
    int SysButtonCount();
    int ButtonsStripWidth();
    int TitleBarStripWidth(int mask);
    int MDIButtonWidth();
    int MDIButtonHeight();
    bool MDIButtonsVisible();
    bool GripVisible();
    TPoint GripPosition(int mask);
    bool CacheSizeChanged();
    TPoint FormScreenOrigin();
    bool IsSingleStateMask(int index);
    bool ExtBordersAllowed();
    void CalcItems();
    const TRect& IconRect() const;

    // --- The engine's seam ---
    void StartMinimizeAnimation() override;
    bool StartRestoreAnimation() override;
    // Runs a blended move of the form (returns when the move ends), then puts the form back.
    void StartMoveBlending();
    void EndMoveBlending();
    // (FormRegion.cpp) ArOR rebuilt unless a border form shows the frame, then
    // the region applied with a repaint; ApplyRegion only applies it.
    void RebuildRegion() override;
    void ApplyRegion() override;
    int MaximizedTitleHeight() override;

    // --- Fields, in the order the provider declares them ---
    TAOR ArOR;
    bool RgnChanged = true;
    int CurrentHT = 0;
    TBitmap* TempBmp = nullptr;
    bool FMakeSkinMenu = false;
    bool FShowAppIcon = true;
    bool ControlsChanged = false;
    bool HaveSysMenu = false;
    TAlignment FCaptionAlignment = taLeftJustify;
    TsTitleIcon* FTitleIcon = nullptr;
    TsTitleButtons* FTitleButtons = nullptr;
    TsGripMode FGripMode = gmNone;
    TsResizeMode FResizeMode = rmStandard;
    bool FirstInitialized = false;
    bool FScreenSnap = false;
    int FSnapBuffer = 10;
    bool FUseGlobalColor = true;
    String FTitleSkin;
    String FMenuLineSkin;
    int UserBtnIndex = -1;
    TAddItemEvent FOnSkinItem;
    TacNCHitTest FOnExtHitTest;
    TacAfterAnimation FOnAfterAnimation;
    TacAddedTitle* FAddedTitle = nullptr;
    bool FAllowBlendOnMoving = true;
    TRect FIconRect;
    bool FDrawClientArea = true;
    TacSysSubMenu* FSysSubMenu = nullptr;
    TsTitleBar* FTitleBar = nullptr;
    int FHeaderHeight = 0;
    int LockCount = 0;
    bool ClearButtons = false;
    bool MenusInitialized = false;
    bool RegionChanged = false;
    bool CaptChanged = false;
    bool CaptRgnChanged = false;
    bool FMenuOwnerDraw = false;
    TBitmap* FGlow1 = nullptr;
    TBitmap* FGlow2 = nullptr;
    TRect NormalBounds;
    TsCaptionButton ButtonMin, ButtonMax, ButtonClose, ButtonHelp, MDIMin, MDIMax, MDIClose;
    TRect LastClientRect;
    bool FSysExHeight = false;
    int FTitleSkinIndex = -1;
    int VCenter = 0;
    int FCaptionSkinIndex = -1;
    TacThreadedTimer* FormTimer = nullptr;
    bool RTInit = false;
    bool RTEmpty = false;
    bool InAero = false;
    bool InMenu = false;
    TsSkinManager::TShowAction ShowAction = TsSkinManager::saIgnore;
    bool fAnimating = false;
    TacScrollWnd* ListSW = nullptr;
    TacCtrlAdapter* Adapter = nullptr;
    bool RgnChanging = false;
    bool BigButtons = false;
    bool MenuChanged = true;
    TWindowProc OldWndProc;
    TsMDIForm* MDIForm = nullptr;
    bool FormActive = false;
    TBitmap* MenuLineBmp = nullptr;
    int FLinesCount = -1;
    TsSystemMenu* SystemMenu = nullptr;
    TForm* CaptForm = nullptr;
    TWindowProc OldCaptFormProc;
    // The main-menu item the window system last drew highlighted on the
    // window (command, rectangle in window coordinates); 0 for none.
    UINT HighlightedMenuCommand = 0;
    TRect HighlightedMenuRect;
    // The MDI children the window menu's entries name, by the entries' index.
    std::vector<TForm*> WindowMenuChildren;

protected:
    // After streaming: LoadInit when the form's skin is active.
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    TsSkinProvider(TComponent* owner, bool runTime);
    // The close button takes the skin's lone-close glyph (no minimize or maximize shows).
    bool CloseButtonAlone() const;
    // Answers the skin commands every provider answers, skinned or not; false
    // for a message it leaves to the rest of the procedure.
    bool HandleAlwaysAnswered(TMessage& message);
    void HandleSkinRemoved(TMessage& message);
    // --- The window procedure (SkinProviderWndProc.cpp, FormSkinCommands.cpp) ---
    // The adapter wraps the children of Owner (null: the form) again, or is made.
    void WrapChildControls(TWinControl* owner = nullptr);
    // The answer to SkinCmdGetBackground.
    void AnswerBackground(TacBackgroundInfo* info);
    // The form's own update flag, or an update of a parent of an embedded form.
    bool FormUpdating() const;
    // The form is destroying or not skinned: everything goes to the old procedure.
    void UnskinnedWndProc(TMessage& message);
    // The provider's manager loaded a skin while the form was unskinned, or skinned.
    void TakeSkinWhileUnskinned();
    void TakeSkinWhileSkinned();
    // A form hidden unskinned plays the hide animation, then leaves the layered
    // state once the animation has ended (LeaveLayeredAfterHide, on a timer).
    void PlayUnskinnedHideAnimation();
    void LeaveLayeredAfterHide();
    void SkinnedSkinCommand(TMessage& message);
    // Skin command 3 from the provider's manager.
    void RefreshSkin(TMessage& message);
    // The message table of the skinned state.
    void SkinnedMessage(TMessage& message);
    // The menu and MDI messages (FormMenus.cpp, FormMdi.cpp).
    void WMMeasureItem(TMessage& message);
    void WMDrawItem(TMessage& message);
    void WMContextMenu(TMessage& message);
    void WMInitMenuPopup(TMessage& message);
    void WMEnterMenuLoop(TMessage& message);
    void WMExitMenuLoop(TMessage& message);
    // WM_MDIACTIVATE and WM_MDIDESTROY.
    void WMMDIActivate(TMessage& message);
    void WMCreate(TMessage& message);
    void WMActivate(TMessage& message);
    void WMClose(TMessage& message);
    void WMActivateApp(TMessage& message);
    void WMChildActivate(TMessage& message);
    void WMCopyData(TMessage& message);
    void WMStyleChanged(TMessage& message);
    void WMSetIcon(TMessage& message);
    void WMParentNotify(TMessage& message);
    void CMVisibleChanged(TMessage& message);
    void CMMenuChanged(TMessage& message);
    void CMControlListChange(TMessage& message);
    void CMRecreateWnd(TMessage& message);
    // Components the form announced while they were still being made (what
    // they are is not known yet); a title bar among them is linked when the
    // title bar is next refreshed.
    std::vector<TComponent*> AnnouncedComponents;
    TTimer* LayeredExitTimer = nullptr;  // owned (as a component)
    uint64_t LayeredExitDue = 0;         // GetTickCount64 after which the layered state goes anyway
    // A run-time provider's first hit test, frame paint or show finishes its initialisation.
    void FinishRunTimeInit();
    // Takes the scroll-bar wrapper off the form.
    void FreeListSW();
    // Links the form's last title bar when none is linked.
    void LinkLastTitleBar();
    // Links the first title bar among the announced components when none is
    // linked; the announcements are then forgotten.
    void LinkAnnouncedTitleBar();
    // Lets go of the title bar: its items lose the provider's painter.
    void DetachTitleBar();
    // The form's answer to skin command 4 through its window procedure, or null.
    static TsSkinProvider* ProviderOfForm(TForm* form);
    void ApplyGlobalColor();
};

// Draws the size grip of Provider's form at its GripPosition into DC.
void PaintFormGrip(HDC dc, TsSkinProvider* provider);

// The provider of the MDI main form that has hooked its MDI client, or null.
extern TsSkinProvider* MDISkinProvider;
// The provider of the MDI child activated last, or null.
extern TsSkinProvider* ActiveChildProvider;
// A caption button was pressed and not yet released; while set no button becomes hot.
extern bool CaptionBtnPressed;
// An MDI child was made while the active child of the MDI main form was
// maximized; cleared at the next client painting.
extern bool ChildCreatedMaximized;

// The borderless form that shows the MDI buttons strip over the menu line
// while a menu loop of the MDI main form with a maximized child runs; null otherwise.
extern TForm* MDIIconsForm;
// The Tag bit of the window-menu entries made for MDI children (the child's index below it).
inline constexpr intptr_t kMDIChildEntryTag = 0x200;
// The draw state of a menu-line item painted into the frame image: no accelerators shown.
inline constexpr TOwnerDrawState kMenuLineItemState{odNoAccel, odReserved1};
// The MDI main form's frame image is made again after its children changed
// (nothing without MDISkinProvider); Full also updates now and moves the border form.
void RefreshMDIParentFrame(bool full);

// The form was started for the skin editor's preview ("/acpreview" first on the command line).
extern bool EditorPreviewMode;
// The window announced to the skin editor; null until one is.
extern HWND EditorTargetWnd;
