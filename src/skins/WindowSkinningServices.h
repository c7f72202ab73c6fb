#pragma once
// What the skin engine uses of the window and control skinning: the skin
// message and its commands, message sending and broadcasting, the per-control
// skin state, the form skin provider and its border window, glow and menu
// clean-up, form animations, layered and iconic-bitmap helpers, the dialog hook
// and the library message box. The window-skinning layer sits above the skin
// engine: what only it can do is declared here (IWindowSkinningServices and the
// abstract provider, border window and menu painter) and registered by it at
// start-up; until then those services are inert (nothing to clear, no fade, no
// snapshot, no window answers SkinCmdGetProvider).
//
// A skin command travels as SkinMessage with the command in the high word of
// wParam and an argument in the low word:
//     SendSkinCommandToWnd(window, SkinCmdIsSkinned, 0) == 1   // a skinned window

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/rtl/Geometry.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/String.h"
#include "platform/ui/Colors.h"
#include "platform/win/Types.h"

class TBitmap;
class TControl;
class TForm;
class TObject;
class TWinControl;
class TsSkinManager;
struct TMessage;

// The window message that carries skin commands: the command in the high word
// of wParam, an argument in the low word, a pointer or value in lParam, the
// answer in the result. 0 until the skin units have started.
extern uint32_t SkinMessage;
inline constexpr uint32_t kSkinMessageNumber = 0xA100;

// The kind of the library message box; it picks the caption and the icon
// (mtCustom: no icon, and no caption unless one is given).
enum TMsgDlgType : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// The buttons of the library message box, as a set of bits.
enum TMsgDlgBtn : uint32_t {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbHelp = 1u << 10,
};
using TMsgDlgButtons = uint32_t;

// Shows a modal message box of that kind with those buttons and answers the
// button pressed (ID*): the registered window skinning's ShowMessageBoxAt
// without caption or position. Until the window skinning registers itself the
// box goes through the program's message-box service, and the help context is
// not used.
int ShowMessageBox(const String& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);

// The caption of a box of that kind: "Warning", "Error", "Information",
// "Confirm"; empty for mtCustom.
String MessageBoxCaption(TMsgDlgType type);
// The window system's style of a box of that kind with those buttons: the
// icon of the kind, and the first layout that holds one of the buttons: with
// OK, MB_OKCANCEL when Cancel is there too, else MB_OK; else with Abort or
// Ignore MB_ABORTRETRYIGNORE; else with Yes or No, MB_YESNOCANCEL when Cancel
// is there too, else MB_YESNO; else with Retry MB_RETRYCANCEL; else MB_OK.
// Help adds MB_HELP.
UINT MessageBoxStyle(TMsgDlgType type, TMsgDlgButtons buttons);

// Desktop composition as the skin engine asks for it: the registered window
// skinning's answer (its desktop-window-manager binding), false until then.
bool IsDwmCompositionEnabled();

// Rectangles of a window region, as the region builders collect them.
using TAOR = std::vector<TRect>;

// --- Skin commands -------------------------------------------------------------------
// Every command of the skin message. lParam carries what the comment names; a
// receiver that does not handle a command passes it on, an unwrapped window
// answers 0. Numbers 12, 24, 39 to 50 and 53 to 59 mean nothing.
inline constexpr uint16_t SkinCmdSkinLoaded = 1;          // lParam the manager
inline constexpr uint16_t SkinCmdSkinRemoved = 2;         // lParam the manager
inline constexpr uint16_t SkinCmdRefresh = 3;             // lParam the manager
inline constexpr uint16_t SkinCmdGetProvider = 4;         // a form answers its provider, or 0
inline constexpr uint16_t SkinCmdBeforeChildPaint = 5;
inline constexpr uint16_t SkinCmdRepaint = 6;
inline constexpr uint16_t SkinCmdIsSkinned = 7;           // a window the library handles answers 1
inline constexpr uint16_t SkinCmdSetUpdating = 8;         // argument 1: updating
inline constexpr uint16_t SkinCmdSetUrgentPainting = 9;   // argument 1: urgent
inline constexpr uint16_t SkinCmdGetUpdating = 10;
inline constexpr uint16_t SkinCmdGetHalfVisible = 11;
inline constexpr uint16_t SkinCmdInvalidateNoSection = 13;
inline constexpr uint16_t SkinCmdMenuBorder = 14;
inline constexpr uint16_t SkinCmdSetSection = 15;         // lParam a TacSectionInfo*
inline constexpr uint16_t SkinCmdPrepareRepaint = 16;     // lParam the manager; to every form before a refresh
inline constexpr uint16_t SkinCmdSetBGChanged = 17;
inline constexpr uint16_t SkinCmdForceRepaint = 18;       // to every screen form when the application activates
inline constexpr uint16_t SkinCmdNeedsMoveRepaint = 19;
inline constexpr uint16_t SkinCmdParentMoved = 20;        // argument 1: also redraw
inline constexpr uint16_t SkinCmdGetColor = 21;           // answers the colour a child should show under it
inline constexpr uint16_t SkinCmdSetHalfVisible = 22;
inline constexpr uint16_t SkinCmdPaintBorderCache = 23;
inline constexpr uint16_t SkinCmdAdaptChildren = 25;      // lParam a control, or 0 for the form
inline constexpr uint16_t SkinCmdGetSkinIndex = 26;       // lParam an int32_t* to write the section index to
inline constexpr uint16_t SkinCmdGetSkinManager = 27;
inline constexpr uint16_t SkinCmdInitDialogCtrls = 28;
inline constexpr uint16_t SkinCmdSetActive = 29;          // lParam the manager
inline constexpr uint16_t SkinCmdSetInactive = 30;        // lParam the manager
inline constexpr uint16_t SkinCmdBeginUpdate = 31;
inline constexpr uint16_t SkinCmdEndUpdate = 32;
inline constexpr uint16_t SkinCmdDropCache = 33;
inline constexpr uint16_t SkinCmdGetBackground = 34;      // fills the TacBackgroundInfo at lParam, or leaves it
inline constexpr uint16_t SkinCmdGetDisabledKind = 35;    // lParam an int32_t* preset to 1
inline constexpr uint16_t SkinCmdGetCtrlState = 36;       // lParam 1: evaluate again and tell the children
inline constexpr uint16_t SkinCmdGetSkinData = 37;        // answers the control's TacCommonDataCore (as TacCommonDataCore*)
inline constexpr uint16_t SkinCmdSetPrintDC = 38;         // lParam the DC, 0 when printing ended
inline constexpr uint16_t SkinCmdBeforeScroll = 51;       // lParam MakeLParam(scroll code, scroll message)
inline constexpr uint16_t SkinCmdAfterScroll = 52;
inline constexpr uint16_t SkinCmdGetApplication = 60;
inline constexpr uint16_t SkinCmdGetClientOffset = 61;
inline constexpr uint16_t SkinCmdTitleChanged = 62;       // lParam 1

// The wParam of a skin command: the command in bits 16-31, the argument in bits 0-15.
constexpr WPARAM MakeWParam(uint16_t argument, uint16_t command) noexcept {
    return WPARAM(uint32_t(command) << 16 | argument);
}
constexpr uint16_t SkinCommandOf(WPARAM wParam) noexcept { return uint16_t(wParam >> 16); }
constexpr uint16_t SkinArgumentOf(WPARAM wParam) noexcept { return uint16_t(wParam); }

// The answer record of a skin command about a section.
struct TacSectionInfo {
    int32_t SkinIndex = -1;
    String Name;
    bool RepaintNeeded = false;
};

// What lies under a child, asked of its parent with SkinCmdGetBackground.
struct TacBackgroundInfo {
    TBitmap* Bmp = nullptr;   // the background image, or null
    TColor Color = 0;         // the colour when there is no image
    int32_t X = 0, Y = 0;     // the child's offset inside Bmp or inside the parent
    TRect R;                  // the rectangle to fill or to draw
    uint8_t BgType = 0;       // 0 not answered, 1 colour, 2 image, 3 parent not ready
    uint8_t PleaseDraw = 0;   // the caller wants the background drawn into DC
    HDC DC = nullptr;
};
inline constexpr uint8_t kBgTypeNone = 0, kBgTypeColor = 1, kBgTypeImage = 2, kBgTypeNotReady = 3;

// How a form changes between two images.
enum class TacAnimType { atFading, atAero };
using enum TacAnimType;
RTL_ENUM(TacAnimType, atFading, atAero);

// --- Sending ----------------------------------------------------------------------------

// SendMessageW(window, SkinMessage, command in the high word, lParam); the answer.
LRESULT SendSkinCommandToWnd(HWND window, uint16_t command, LPARAM lParam = 0);
// A windowed control gets the command through its window: 0 while it is being
// destroyed or has none. Other controls get it dispatched directly. 0 for none.
LRESULT SendSkinCommand(TControl* control, uint16_t command, LPARAM lParam = 0);
// The window answers Command (SkinCmdIsSkinned) with 1.
bool IsSkinnedWnd(HWND window, uint16_t command = SkinCmdIsSkinned);

// Answers true for a child BroadcastToChildren is to pass over.
using TBroadcastFilter = std::function<bool(TControl* child)>;
// Sets the broadcast's filter (empty: none) and returns the previous one.
TBroadcastFilter SetBroadcastFilter(TBroadcastFilter filter);
// Passes Message to every child of Control in order: dispatched directly to
// window-less children and to windowed ones without a window, sent to child
// windows the library handles (the low byte of their answer to
// SkinCmdIsSkinned is not 0), and passed on into the children of the other
// windowed ones unless the broadcast filter passes over them. Stops at a
// child being destroyed. The children's answers are not kept.
void BroadcastToChildren(TWinControl* control, TMessage& message);

// The colour a child of Control should show as background: when Control
// answers SkinCmdIsSkinned with 1, its answer to SkinCmdGetColor (lParam
// 0xFF00FF, the answer when it has none) through ColorToRGB; else its own
// Color through ColorToRGB; 0xFF00FF (none) for no control.
TColor GetControlBGColor(TControl* control);

// The window's class name (at most 128 characters); empty for no window.
String GetWndClassName(HWND window);

// --- Per-control skin state -----------------------------------------------------------------

// What the skin engine reads and writes of the skin state of one skinned
// thing (control, form, frame, wrapped window). The window-skinning layer's
// TacCommonDataCore derives from it and gives it its behaviour; the engine's
// painters take this part.
class TacCommonDataCore : public TPersistent {
    RTL_CLASS(TacCommonDataCore, TPersistent);

public:
    // Owner: a control, a form's provider, a frame adapter, an adapter item or
    // null (a wrapper); FOwnerControl is set when it is a TControl.
    explicit TacCommonDataCore(TObject* owner = nullptr);
    ~TacCommonDataCore() override;

    String FSkinSection;            // upper case; "UNKNOWN" when set empty; empty before the first assignment
    bool FCustomFont = false;       // the owner keeps its own font colours
    bool FCustomColor = false;      // the owner keeps its own colours
    int FHUEOffset = 0;             // hue rotation in degrees for every skin colour of the owner
    int FSaturation = 0;            // saturation change for every skin colour of the owner
    int BorderIndex = -1;
    int SkinIndex = -1;             // -1 when the section is absent
    int Texture = -1;
    int HotTexture = -1;
    bool BGChanged = true;          // the cached image is out of date
    TControl* FOwnerControl = nullptr;
    TObject* FOwnerObject = nullptr;
    TBitmap* FCacheBmp = nullptr;   // the owner's 32-bit cache image (owned), or null
    int COC = 0;                    // control-kind code
    bool FMouseAbove = false;

    // The owner's own manager, else the default one.
    TsSkinManager* SkinManager() const;
    // The section is set, the manager exists, SkinIndex is valid in it and
    // the owner is not being destroyed; with CheckSkinActive the manager's
    // skin must also be active. Any exception while testing gives false.
    bool Skinned(bool checkSkinActive = false) const;

    // The owner's own manager (null: the default one), stored as it is: no
    // indexing again, no owner told (TsCommonData::SetSkinManager does both).
    TsSkinManager* OwnSkinManager() const noexcept { return skinManager_; }
    void SetOwnSkinManager(TsSkinManager* manager) noexcept { skinManager_ = manager; }
    // Open BeginUpdate brackets.
    int UpdateCount() const noexcept { return updateCount_; }
    // The stored updating flag alone; TsCommonData::Updating also asks above.
    bool UpdatingFlag() const noexcept { return updating_; }
    void SetUpdating(bool value) noexcept { updating_ = value; }
    bool UrgentPainting() const noexcept { return urgentPainting_; }
    void SetUrgentPainting(bool value) noexcept { urgentPainting_ = value; }
    // Part of the owner is covered or clipped: its cache is drawn again.
    bool HalfVisible() const noexcept { return halfVisible_; }
    void SetHalfVisible(bool value) noexcept { halfVisible_ = value; }
    bool Focused() const noexcept { return focused_; }
    void SetFocused(bool value) noexcept { focused_ = value; }
    // The glow window shown around the owner, -1 when none.
    int GlowID() const noexcept { return glowID_; }
    void GlowShown(int index) noexcept { glowID_ = index; }
    // What the section's background depends on (UpdateBGType).
    uint16_t BGType() const noexcept { return bgType_; }
    void SetBGType(uint16_t value) noexcept { bgType_ = value; }

    // kCtrlSkinState* bits, changed by what they mean.
    uint16_t CtrlSkinState() const noexcept { return ctrlSkinState_; }
    // Back to "not evaluated", not plain.
    void PlainPaintUnknown() noexcept;
    // Evaluated: plain or not.
    void PlainPaintEvaluated(bool plain) noexcept;
    // Not plain; evaluated or not stays as it is.
    void ClearPlainPaint() noexcept;
    // Painting into DC for WM_PRINT / SkinCmdSetPrintDC: PrintDC and the printing bit together.
    HDC PrintDC() const noexcept { return printDC_; }
    void BeginPrint(HDC dc) noexcept;
    void EndPrint() noexcept;
    // A form paints itself into DC for WM_PRINT: PrintDC alone (0 when done);
    // the printing bit stays its children's, set by SkinCmdSetPrintDC.
    void PrintFormInto(HDC dc) noexcept { printDC_ = dc; }
    // A provider's painting waits for SkinCmdEndUpdate after a menu change.
    void BeginMenuWait() noexcept;
    void EndMenuWait() noexcept;

    // The graphic control served, the owner's window region and the scroll-bar
    // areas to repaint: empty until an owner keeps them.
    TControl* GraphControl() const noexcept { return graphControl_; }
    HRGN Region() const noexcept { return region_; }
    const TRect& InvalidRectH() const noexcept { return invalidRectH_; }
    const TRect& InvalidRectV() const noexcept { return invalidRectV_; }

private:
    friend class TsCommonData;

    int updateCount_ = 0;
    int glowID_ = -1;
    bool updating_ = false;               // painting is suspended; the cache will be rebuilt
    TsSkinManager* skinManager_ = nullptr; // null: the default manager
    bool urgentPainting_ = false;
    bool halfVisible_ = true;
    bool focused_ = false;
    uint16_t ctrlSkinState_ = 2;          // kCtrlSkinState* bits
    uint16_t bgType_ = 0;
    HDC printDC_ = nullptr;
    TControl* graphControl_ = nullptr;
    HRGN region_ = nullptr;
    TRect invalidRectH_, invalidRectV_;
};

// CtrlSkinState bits.
inline constexpr uint16_t kCtrlSkinStatePlain = 0x0001;        // may be painted without an own cache
inline constexpr uint16_t kCtrlSkinStateNotEvaluated = 0x0002;
inline constexpr uint16_t kCtrlSkinStatePrinting = 0x0200;     // PrintDC is set
inline constexpr uint16_t kCtrlSkinStateMenuWait = 0x0400;     // a provider's painting waits for command 32
inline constexpr uint16_t kCtrlSkinStateInUpdate = 0x0800;     // inside BeginUpdate/EndUpdate

// Control kinds (COC) that may show their parent's font colours.
inline constexpr bool MayTakeParentFont(int coc) noexcept { return coc == 32 || coc == 33 || coc == 74; }

// The skin index whose font colours Control shows. Its parent's section
// (from the parent's published "SkinData", else its answer to
// SkinCmdGetSkinIndex) in the hot state when Hot and the section has one:
// above 50 % transparent, the parent's own parent decides (normal state);
// otherwise the parent's section when it gives its own font, else SkinIndex.
// SkinIndex for no manager, no parent or a parent without a valid section.
int ParentFontSkinIndex(TControl* control, int skinIndex, TsSkinManager* manager, bool hot);

// --- The form skin provider and its border window -------------------------------------------

class TacBorderFormCore;

// FormState bits the skin engine sets and reads.
inline constexpr uint32_t kFormStateSnapshotTaken = 0x1000;
inline constexpr uint32_t kFormStateFrozen = 0x10000;
inline constexpr uint32_t kFormStateHideAnimated = 0x200;
// Set while an iconic bitmap (task-bar thumbnail or live preview) of the form is made.
inline constexpr uint32_t kFormStateMakingIconic = 0x800;

// What the skin engine reads and calls of a form's skin provider (the
// window-skinning layer's TsSkinProvider derives from it); a form answers its
// provider to SkinCmdGetProvider.
class TacSkinProviderCore : public TComponent {
    RTL_CLASS(TacSkinProviderCore, TComponent);

public:
    explicit TacSkinProviderCore(TComponent* owner = nullptr) : TComponent(owner) {}

    uint32_t FormState = 0;
    bool FInAnimation = false;
    bool SkipAnimation = false;
    TBitmap* CoverBmp = nullptr;
    TForm* CoverForm = nullptr;
    TacBorderFormCore* BorderForm = nullptr;
    TForm* Form = nullptr;
    bool FDrawNonClientArea = true;
    bool FAllowAnimation = true;
    bool FAllowExtBorders = true;
    TacCommonDataCore* FCommonData = nullptr;

    virtual void StartMinimizeAnimation() = 0;
    // Whether a restore animation started.
    virtual bool StartRestoreAnimation() = 0;
    // Rebuilds the form's window region from the skin, and applies it.
    virtual void RebuildRegion() = 0;
    virtual void ApplyRegion() = 0;
    // The title height of the form when maximized.
    virtual int MaximizedTitleHeight() = 0;
    virtual void DropSysMenu(int x, int y) = 0;
};

// The layered window that draws a provider's extended border and shadow.
class TacBorderFormCore {
public:
    virtual ~TacBorderFormCore() = default;

    TForm* AForm = nullptr;
    bool ExBorderShowing = false;
    // The owner's skin data (its manager's skin gives the extended border's
    // sizes), set by the owner after creation; not owned.
    TacCommonDataCore* SkinData = nullptr;
    // The skin manager's shadow template for the owner's state, given by the
    // owner's frame painting; not owned.
    TBitmap* ShadowTemplate = nullptr;

    // The window the border form serves; null while it has none.
    virtual HWND OwnerHandle() { return nullptr; }
    // The owner's caption height; with CheckSkin the skin's title height counts.
    virtual int CaptionHeight(bool /*checkSkin*/) { return 0; }

    // The region of the border window (the caller owns it).
    virtual HRGN MakeRgn() = 0;
    virtual void UpdateExBordersPos(bool repaint = true, uint8_t alpha = 255) = 0;
};

// --- Menus ----------------------------------------------------------------------------------------

class TMenuItem;
class TFont;

// What the menu painter keeps of a popup menu while it shows.
struct TacMenuInfo {
    TMenuItem* FirstItem = nullptr;  // the menu's first item: identifies the menu
    TBitmap* Bmp = nullptr;          // the prepared background, owned by the painter's list
    HWND Wnd = nullptr;              // the menu window; null while unknown
    bool HaveExtraLine = false;      // the menu shows the extra line
};

// What the skin engine asks of the menu painter a manager owns (the window
// skinning makes it, TsSkinableMenus).
class TsSkinableMenusCore {
public:
    explicit TsSkinableMenusCore(TsSkinManager* owner) : FOwner(owner) {}
    virtual ~TsSkinableMenusCore() = default;

    TsSkinManager* FOwner;
    // -1 makes the next read measure the border again (after a skin change).
    int FSkinBorderWidth = -1;

    // Applies the manager's skinned-popup setting again.
    virtual void UpdateMenus() = 0;
    // The cached info of the menu of Item, prepared at the given size when
    // missing and a width is given; without an item, the entry of window
    // Wnd. An empty record when none.
    virtual TacMenuInfo GetMenuInfo(TMenuItem* item, int width, int height, HWND wnd) = 0;
    // Region and border of a popup-menu window, from the menu's background.
    virtual void DrawWndBorder(HWND wnd, TBitmap* menuBmp) = 0;
    // Frees every cached menu background.
    virtual void ClearMenuCache() = 0;
};

// The manager's menu options.
class TacMenuSupport : public TPersistent {
    RTL_CLASS(TacMenuSupport, TPersistent);

public:
    explicit TacMenuSupport(TsSkinManager* owner = nullptr);
    ~TacMenuSupport() override;
    // Another menu support's values are copied, the font's too.
    void Assign(TPersistent* source) override;

    TsSkinManager* Owner;
    // The section of the icon column; the manager makes it "ICOLINE" when empty.
    String IcoLineSkin;
    // Popup menus may show the extra line, ExtraLineWidth pixels wide, its
    // caption written upwards in ExtraLineFont.
    bool UseExtraLine = false;
    int ExtraLineWidth = 32;
    TFont* ExtraLineFont() const noexcept { return extraLineFont_.get(); }
    void SetExtraLineFont(TFont* value);
    // The opacity of popup-menu windows: 255 shows them opaque and not
    // layered, any lower value makes them translucent.
    uint8_t AlphaBlend = 255;

private:
    std::unique_ptr<TFont> extraLineFont_;
};

// --- What the window-skinning layer registers --------------------------------------------

// Set while a default manager prepares an animated skin change; cleared when it is played.
extern bool SkinChangeAnimating;
// Standard dialogs stay unskinned while this is set (the default manager keeps it).
extern bool KeepStdDialogsUnskinned;

class IWindowSkinningServices {
public:
    virtual ~IWindowSkinningServices() = default;

    // Frees every glow window; with RestoreForms first gives each glow form its own procedure back.
    virtual void ClearGlowEffects(bool restoreForms) = 0;
    // Frees every menu-window wrapper.
    virtual void ClearMenuWndList() = 0;
    // Fades Form from its frozen snapshot to its new image in 12 ms steps.
    virtual void PlaySkinChangeAnimation(TForm* form, int timeMs, uint8_t alpha, TacAnimType mode) = 0;
    // Plays the form's hide animation, then clears SkinChangeAnimating.
    virtual void PlayFormHideAnimation(TacSkinProviderCore* provider) = 0;
    // A 32-bit image of the skinned form (the caller owns it), or null.
    virtual std::unique_ptr<TBitmap> MakeFormSnapshot(TacSkinProviderCore* provider, bool freeCache) = 0;
    // Shows Bmp (32-bit, premultiplied by its alpha; null: a transparent
    // image of the window's size) in the window made layered, at Destination
    // in screen coordinates (none: where the window is), faded by Alpha.
    virtual void SetLayeredBitmap(HWND window, TBitmap* bmp, uint8_t alpha, std::optional<TPoint> destination) = 0;
    // Hide: makes the window layered at alpha 1 (present, not seen) and
    // answers true, false when it was layered already or layered windows are
    // missing; otherwise, and for Hide false, takes its visible and layered
    // styles away and answers false.
    virtual bool HideWindowLayered(HWND window, bool hide) = 0;
    virtual void RefreshIconicBitmaps(HWND window) = 0;
    virtual bool SendIconicThumbnail(HWND window, TacSkinProviderCore* provider, int width, int height) = 0;
    virtual bool SendIconicLivePreview(HWND window, TacSkinProviderCore* provider) = 0;
    // The thread's dialog hook: skins a standard dialog as it is created, then passes the call on.
    virtual LRESULT DialogHookProc(int code, WPARAM wParam, LPARAM lParam) = 0;
    // Frees everything the dialog hook attached to dialogs, when the hook goes.
    virtual void FreeDialogProviders() = 0;
    // The dialogs the hook has wrapped, by their windows.
    virtual int DialogWrapperCount() = 0;
    virtual HWND DialogWrapperWindow(int index) = 0;
    // The library message box: Caption (empty: the kind's), the kind's icon,
    // the buttons' layout, the help context, and the screen position (X, Y)
    // the skinned box is to take (-1, -1: none); answers the button pressed.
    virtual int ShowMessageBoxAt(const String& caption, const String& text, TMsgDlgType type,
                                 TMsgDlgButtons buttons, int helpContext, int x, int y) = 0;
    // The menu painter of a manager; null while the window skinning has none.
    virtual std::unique_ptr<TsSkinableMenusCore> MakeSkinableMenus(TsSkinManager* owner) = 0;
    // Whether the desktop window manager composes the desktop.
    virtual bool IsDwmCompositionEnabled() = 0;
    // Sets a window attribute of the desktop window manager; E_NOTIMPL without one.
    virtual HRESULT SetDwmWindowAttribute(HWND window, DWORD attribute, const void* value, DWORD size) = 0;
};

// What runs until the window-skinning layer registers itself: no glow windows,
// menu wrappers or wrapped dialogs exist, no form is faded or snapshotted.
// Stand-ins derive from it to answer only the calls they care about.
class TInertWindowSkinningServices : public IWindowSkinningServices {
public:
    void ClearGlowEffects(bool) override {}
    void ClearMenuWndList() override {}
    void PlaySkinChangeAnimation(TForm*, int, uint8_t, TacAnimType) override {}
    void PlayFormHideAnimation(TacSkinProviderCore*) override { SkinChangeAnimating = false; }
    std::unique_ptr<TBitmap> MakeFormSnapshot(TacSkinProviderCore*, bool) override;
    void SetLayeredBitmap(HWND, TBitmap*, uint8_t, std::optional<TPoint>) override {}
    bool HideWindowLayered(HWND, bool) override { return false; }
    void RefreshIconicBitmaps(HWND) override {}
    bool SendIconicThumbnail(HWND, TacSkinProviderCore*, int, int) override { return false; }
    bool SendIconicLivePreview(HWND, TacSkinProviderCore*) override { return false; }
    // Nothing to skin, and the window system keeps no chain of hooks after
    // this one: the call ends here with the answer of an empty chain.
    LRESULT DialogHookProc(int, WPARAM, LPARAM) override { return 0; }
    void FreeDialogProviders() override {}
    int DialogWrapperCount() override { return 0; }
    HWND DialogWrapperWindow(int) override { return nullptr; }
    // The program's message-box service (task-modal), without help or position.
    int ShowMessageBoxAt(const String& caption, const String& text, TMsgDlgType type, TMsgDlgButtons buttons,
                         int helpContext, int x, int y) override;
    std::unique_ptr<TsSkinableMenusCore> MakeSkinableMenus(TsSkinManager*) override { return nullptr; }
    bool IsDwmCompositionEnabled() override { return false; }
    HRESULT SetDwmWindowAttribute(HWND, DWORD, const void*, DWORD) override { return E_NOTIMPL; }
};

// Registers Services (null: the inert ones) and returns the previous registration.
IWindowSkinningServices* SetWindowSkinningServices(IWindowSkinningServices* services);
// The registered services, else the inert ones.
IWindowSkinningServices& WindowSkinningServices();

void ClearGlowEffects(bool restoreForms = false);
void ClearMenuWndList();
void PlaySkinChangeAnimation(TForm* form, int timeMs, uint8_t alpha, TacAnimType mode);
void PlayFormHideAnimation(TacSkinProviderCore* provider);
std::unique_ptr<TBitmap> MakeFormSnapshot(TacSkinProviderCore* provider, bool freeCache = true);
void SetLayeredBitmap(HWND window, TBitmap* bmp, uint8_t alpha, std::optional<TPoint> destination = std::nullopt);
bool HideWindowLayered(HWND window, bool hide);
void RefreshIconicBitmaps(HWND window);
bool SendIconicThumbnail(HWND window, TacSkinProviderCore* provider, int width, int height);
bool SendIconicLivePreview(HWND window, TacSkinProviderCore* provider);
LRESULT DialogHookProc(int code, WPARAM wParam, LPARAM lParam);

// The desktop-window-manager attribute call of the registered window
// skinning; E_NOTIMPL until it registers (and wherever there is no such manager).
HRESULT SetDwmWindowAttribute(HWND window, DWORD attribute, const void* value, DWORD size);
