#pragma once
// What the skin engine uses of the window and control skinning: the skin
// message and its commands, message sending and broadcasting, the per-control
// skin state, the form skin provider and its border window, glow and menu
// clean-up, form animations, layered and iconic-bitmap helpers, the dialog hook
// and the library message box. The window-skinning layer sits above the skin
// engine: what only it can do is declared here (IWindowSkinningServices and the
// abstract provider, border window and menu painter) and registered by it at
// start-up; until then those services are inert (nothing to clear, no fade, no
// snapshot, no window answers SkinCmdGetSkinProvider).
//
// A skin command travels as SkinMessage with the command in the high word of
// wParam and an argument in the low word:
//     SendSkinCommandToWnd(window, SkinCmdIsSkinned, 0) == 1   // a skinned window

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Geometry.h"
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

// The kind of the library message box; it picks the caption and the icon.
enum TMsgDlgType : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3 };

// The buttons of the library message box, as a set of bits.
enum TMsgDlgBtn : uint32_t {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbHelp = 1u << 7,
};
using TMsgDlgButtons = uint32_t;

// Shows a modal message box of that kind with those buttons through the
// program's message-box service and answers the button pressed (ID*). The
// help context is accepted for callers that pass one; the program has no help
// file to open.
int ShowMessageBox(const String& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);

// Desktop composition as the skin engine asks for it: never on here, the
// desktop's compositor (if any) is not ours to steer.
bool IsDwmCompositionEnabled();

// Rectangles of a window region, as the region builders collect them.
using TAOR = std::vector<TRect>;

// --- Skin commands -------------------------------------------------------------------
// The skin engine sends these; their numbers are the library's own.
inline constexpr uint16_t SkinCmdSkinLoaded = 1;        // lParam the manager
inline constexpr uint16_t SkinCmdSkinRemoved = 2;
inline constexpr uint16_t SkinCmdRefresh = 3;           // lParam the manager
inline constexpr uint16_t SkinCmdGetSkinProvider = 4;   // a form answers its TsSkinProvider, or 0
inline constexpr uint16_t SkinCmdIsSkinned = 7;         // a window the library handles answers 1
inline constexpr uint16_t SkinCmdBeforeRefresh = 16;    // to every form before a refresh
inline constexpr uint16_t SkinCmdAppActivated = 18;     // to every screen form when the application activates
inline constexpr uint16_t SkinCmdGetBgColor = 21;       // answers the colour a child should show under it
inline constexpr uint16_t SkinCmdHotGained = 29;        // lParam the manager
inline constexpr uint16_t SkinCmdHotLost = 30;          // lParam the manager
inline constexpr uint16_t SkinCmdGetBackground = 34;    // fills the TacBackgroundInfo at lParam, or leaves it
inline constexpr uint16_t SkinCmdGetCommonData = 37;    // answers the control's TsCommonData

// The wParam of a skin command.
constexpr WPARAM SkinCommandWParam(uint16_t command, uint16_t argument = 0) noexcept {
    return WPARAM(uint32_t(command) << 16 | argument);
}

// The answer record of a skin command about a section.
struct TacSectionInfo {
    int SkinIndex = -1;
    String Name;
    bool RepaintNeeded = false;
};

// What lies under a child, asked of its parent with SkinCmdGetBackground.
struct TacBackgroundInfo {
    TBitmap* Bmp = nullptr;   // the background image, or null
    TColor Color = 0;         // the colour when there is no image
    int32_t X = 0, Y = 0;     // the child's offset inside Bmp or inside the parent
    TRect R;                  // the rectangle to fill or to draw
    uint8_t BgType = 0;       // 0 not answered, 1 colour, 2 image
    uint8_t PleaseDraw = 0;   // the caller wants the background drawn into DC
    HDC DC = nullptr;
};
inline constexpr uint8_t kBgTypeNone = 0, kBgTypeColor = 1, kBgTypeImage = 2;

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
// windows the library handles (SkinCmdIsSkinned), and passed on into the
// children of the other windowed ones. Stops at a child being destroyed.
void BroadcastToChildren(TWinControl* control, TMessage& message);

// The colour a child of Control should show as background: Control's answer to
// SkinCmdGetBgColor through ColorToRGB; 0xFF00FF (none) for no control and for
// a control that does not answer.
TColor GetControlBGColor(TControl* control);

// The window's class name (at most 128 characters); empty for no window.
String GetWndClassName(HWND window);

// --- Per-control skin state -----------------------------------------------------------------

// The skin state of one control. The window-skinning layer owns one per
// skinned control and gives it its behaviour; the skin engine reads and
// writes these fields.
class TsCommonData : public TPersistent {
    RTL_CLASS(TsCommonData, TPersistent);

public:
    explicit TsCommonData(TControl* ownerControl = nullptr);
    ~TsCommonData() override;

    String FSkinSection;
    int SkinIndex = -1;             // -1 when the section is absent
    int BorderIndex = -1;
    int Texture = -1;
    int HotTexture = -1;
    bool FCustomColor = false;      // the control keeps its own colours
    bool FCustomFont = false;       // the control keeps its own font colours
    int FHUEOffset = 0;             // hue rotation in degrees for every skin colour of the control
    int FSaturation = 0;            // saturation change for every skin colour of the control
    TControl* FOwnerControl = nullptr;
    TObject* FOwnerObject = nullptr;
    TBitmap* FCacheBmp = nullptr;   // the control's 32-bit cache image, or null
    bool BGChanged = true;
    bool FMouseAbove = false;
    int COC = 0;                    // control-kind code

    // The control's own manager, else the default one.
    TsSkinManager* SkinManager() const;
    void SetSkinManager(TsSkinManager* value) { skinManager_ = value; }
    // The section is set, the manager exists, SkinIndex is valid in it and
    // the owner is not being destroyed; with CheckSkinActive the manager's
    // skin must also be active.
    bool Skinned(bool checkSkinActive = false) const;

private:
    TsSkinManager* skinManager_ = nullptr;
};

// Control kinds (COC) that may show their parent's font colours.
inline constexpr bool MayTakeParentFont(int coc) noexcept { return coc == 32 || coc == 33 || coc == 74; }

// The skin index whose font colours Control shows: walking up its parents,
// the first parent section that gives its own font, parents whose
// transparency in that state (Props[1] when Hot and the section has a hot
// state, else Props[0]) is above 50 being passed over; SkinIndex when none.
int ParentFontSkinIndex(TControl* control, int skinIndex, TsSkinManager* manager, bool hot);

// --- The form skin provider and its border window -------------------------------------------

class TacBorderForm;

// FormState bits the skin engine sets and reads.
inline constexpr uint32_t kFormStateSnapshotTaken = 0x1000;
inline constexpr uint32_t kFormStateFrozen = 0x10000;
inline constexpr uint32_t kFormStateHideAnimated = 0x200;

// The skinning of one form; a form answers it to SkinCmdGetSkinProvider.
class TsSkinProvider {
public:
    virtual ~TsSkinProvider() = default;

    uint32_t FormState = 0;
    bool FInAnimation = false;
    bool SkipAnimation = false;
    TBitmap* CoverBmp = nullptr;
    TForm* CoverForm = nullptr;
    TacBorderForm* BorderForm = nullptr;
    TForm* Form = nullptr;
    bool FDrawNonClientArea = true;
    bool FAllowAnimation = true;
    bool FAllowExtBorders = true;
    TsCommonData* FCommonData = nullptr;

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
class TacBorderForm {
public:
    virtual ~TacBorderForm() = default;

    TForm* AForm = nullptr;
    bool ExBorderShowing = false;

    // The region of the border window (the caller owns it).
    virtual HRGN MakeRgn() = 0;
    virtual void UpdateExBordersPos(bool repaint = true, uint8_t alpha = 255) = 0;
};

// --- Menus ----------------------------------------------------------------------------------------

class TMenuItem;

// What the menu painter keeps of a menu: its prepared background, among more.
struct TacMenuInfo {
    TBitmap* Bmp = nullptr;
};

// The menu painter a manager owns.
class TsSkinableMenus {
public:
    explicit TsSkinableMenus(TsSkinManager* owner) : Owner(owner) {}
    virtual ~TsSkinableMenus() = default;

    TsSkinManager* Owner;
    // -1 makes the next paint measure the border again (after a skin change).
    int FSkinBorderWidth = -1;

    // Applies the manager's skinned-popup setting again.
    virtual void UpdateMenus() = 0;
    // The cached info (with its prepared background) of a menu item or menu window.
    virtual TacMenuInfo* GetMenuInfo(TMenuItem* item, HWND window) = 0;
    // Region and border of a popup-menu window, drawn into Bmp.
    virtual void DrawWndBorder(HWND window, TBitmap* bmp) = 0;
};

// The manager's menu options.
class TacMenuSupport : public TPersistent {
    RTL_CLASS(TacMenuSupport, TPersistent);

public:
    explicit TacMenuSupport(TsSkinManager* owner = nullptr) : Owner(owner) {}

    TsSkinManager* Owner;
    // The section of the icon column; the manager makes it "ICOLINE" when empty.
    String IcoLineSkin;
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
    virtual void PlayFormHideAnimation(TsSkinProvider* provider) = 0;
    // A 32-bit image of the skinned form (the caller owns it), or null.
    virtual std::unique_ptr<TBitmap> MakeFormSnapshot(TsSkinProvider* provider, bool freeCache) = 0;
    virtual void SetLayeredBitmap(HWND window, TBitmap* bmp, uint8_t alpha) = 0;
    virtual void HideWindowLayered(HWND window, bool hide) = 0;
    virtual void RefreshIconicBitmaps(HWND window) = 0;
    virtual bool SendIconicThumbnail(HWND window, TsSkinProvider* provider, int width, int height) = 0;
    virtual bool SendIconicLivePreview(HWND window, TsSkinProvider* provider) = 0;
    // The thread's dialog hook: skins a standard dialog as it is created, then passes the call on.
    virtual LRESULT DialogHookProc(int code, WPARAM wParam, LPARAM lParam) = 0;
    // The dialogs the hook has wrapped, by their windows.
    virtual int DialogWrapperCount() = 0;
    virtual HWND DialogWrapperWindow(int index) = 0;
};

// What runs until the window-skinning layer registers itself: no glow windows,
// menu wrappers or wrapped dialogs exist, no form is faded or snapshotted.
// Stand-ins derive from it to answer only the calls they care about.
class TInertWindowSkinningServices : public IWindowSkinningServices {
public:
    void ClearGlowEffects(bool) override {}
    void ClearMenuWndList() override {}
    void PlaySkinChangeAnimation(TForm*, int, uint8_t, TacAnimType) override {}
    void PlayFormHideAnimation(TsSkinProvider*) override { SkinChangeAnimating = false; }
    std::unique_ptr<TBitmap> MakeFormSnapshot(TsSkinProvider*, bool) override;
    void SetLayeredBitmap(HWND, TBitmap*, uint8_t) override {}
    void HideWindowLayered(HWND, bool) override {}
    void RefreshIconicBitmaps(HWND) override {}
    bool SendIconicThumbnail(HWND, TsSkinProvider*, int, int) override { return false; }
    bool SendIconicLivePreview(HWND, TsSkinProvider*) override { return false; }
    // Nothing to skin, and the window system keeps no chain of hooks after
    // this one: the call ends here with the answer of an empty chain.
    LRESULT DialogHookProc(int, WPARAM, LPARAM) override { return 0; }
    int DialogWrapperCount() override { return 0; }
    HWND DialogWrapperWindow(int) override { return nullptr; }
};

// Registers Services (null: the inert ones) and returns the previous registration.
IWindowSkinningServices* SetWindowSkinningServices(IWindowSkinningServices* services);
// The registered services, else the inert ones.
IWindowSkinningServices& WindowSkinningServices();

void ClearGlowEffects(bool restoreForms = false);
void ClearMenuWndList();
void PlaySkinChangeAnimation(TForm* form, int timeMs, uint8_t alpha, TacAnimType mode);
void PlayFormHideAnimation(TsSkinProvider* provider);
std::unique_ptr<TBitmap> MakeFormSnapshot(TsSkinProvider* provider, bool freeCache = true);
void SetLayeredBitmap(HWND window, TBitmap* bmp, uint8_t alpha);
void HideWindowLayered(HWND window, bool hide);
void RefreshIconicBitmaps(HWND window);
bool SendIconicThumbnail(HWND window, TsSkinProvider* provider, int width, int height);
bool SendIconicLivePreview(HWND window, TsSkinProvider* provider);
LRESULT DialogHookProc(int code, WPARAM wParam, LPARAM lParam);

// The desktop-window-manager attribute call: there is no such manager here,
// so it fails with E_NOTIMPL.
HRESULT SetDwmWindowAttribute(HWND window, DWORD attribute, const void* value, DWORD size);
