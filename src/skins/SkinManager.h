#pragma once
// TsSkinManager: the component that owns a loaded skin. This is its core: the
// skin's arrays and records, the lookups that turn section and key names into
// indexes, the colour queries painters ask, and the precomputed indexes
// (ConstData) refreshed after every load. Loading a skin and the component's
// published behaviour build on it.
//
// Lookups compare names exactly (case-sensitive, whole string) and answer the
// first match in array order, -1 when there is none. A section inherits the
// images of the section its ParentClass names; a chain of parents that comes
// back to a section already asked answers -1.

#include <array>
#include <memory>

#include "platform/rtl/Component.h"
#include "platform/rtl/Set.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Events.h"
#include "platform/ui/stdctrls/StdCtrlTypes.h"
#include "skins/SkinData.h"

class TStringList;
class TStrings;
class TControl;
class TMenuItem;
class TFont;
class TBitmap;
class TsStoredSkins;
class TacAnimEffects;
class TacSkinEffects;
class TacMenuSupport;
class ThirdPartyList;
class TsSkinableMenusCore;
struct TSkinLoad;

// Which windows the dialog hook brings under the skin.
enum class TacSkinningRule : uint8_t { srStdForms, srStdDialogs, srThirdParty };
using enum TacSkinningRule;
RTL_ENUM(TacSkinningRule, srStdForms, srStdDialogs, srThirdParty);
using TacSkinningRules = TSet<TacSkinningRule>;

// A standard dialog about to be skinned.
struct TacSysDlgData {
    HWND WindowHandle = nullptr;
};
// Clearing AllowSkinning leaves the dialog unskinned.
using TacSysDlgInit = std::function<void(const TacSysDlgData& DlgData, bool& AllowSkinning)>;
// The extra line beside a popup menu whose first item is FirstItem: its skin
// section, caption, glyph (owned by the menu painter) and whether it shows.
using TacGetExtraLineData = std::function<void(TMenuItem* FirstItem, String& SkinSection, String& Caption,
                                               TBitmap*& Glyph, bool& LineVisible)>;
// What a skinned popup-menu item is drawn and measured with.
struct TacMenuItemData {
    TFont* Font = nullptr;
};
using TacGetPopupItemData =
    std::function<void(TMenuItem* Item, TOwnerDrawState State, TacMenuItemData& ItemData)>;

// The version of the skin library.
inline constexpr char16_t kSkinLibraryVersion[] = u"8.10";

class TsSkinManager;
// The manager whose skin controls without one of their own show; null until
// a manager takes the role.
extern TsSkinManager* DefaultManager;
// Set while a manager tells the windows that its skin is loaded.
extern bool SkinBroadcasting;
// Sent to the application's window to redraw the border of a skinned popup
// menu: given a menu item of it, or its window.
inline constexpr UINT kMenuItemBorderMessage = 0xBCB3;
inline constexpr UINT kMenuWindowBorderMessage = 0xBCB4;
// A WM_COPYDATA message whose wParam is 7 carries a preview skin record
// (TsSkinManager::ApplyPreviewSkin) to Manager; when the record is shown the
// message's result is 1, otherwise it is left as it was.
void ApplyCopyDataSkin(TMessage& message, TsSkinManager* manager);
// Task-bar previews show forms by pictures the program gives; never set here.
extern bool IconicPreviewsEnabled;

class TsSkinManager : public TComponent {
    RTL_CLASS(TsSkinManager, TComponent);

public:
    // The first manager becomes the default one.
    explicit TsSkinManager(TComponent* owner);
    ~TsSkinManager() override;
    // Takes the settings read from a component stream: sends the skin when
    // Active and named.
    void Loaded() override;

    // --- The loaded skin ---------------------------------------------------------
    std::unique_ptr<TsSkinData> SkinData;
    TConstantSkinData ConstData;
    TsGeneralDataArray gd;
    TsMaskArray ma;
    TsPatternArray pa;
    // The image most skin images are areas of; null without a skin.
    std::unique_ptr<TBitmap> MasterBitmap;

    // The margins the form shadows add on each side; empty without shadows.
    TRect FormShadowSize;
    // The active and inactive form shadow images; null without shadows.
    std::unique_ptr<TBitmap> ShdaTemplate, ShdiTemplate;
    // The current skin came from a packed file or a stored packed skin.
    bool SkinIsPacked = false;

    // --- Options of the window skinning ----------------------------------------------
    std::unique_ptr<TacAnimEffects> AnimEffects;
    std::unique_ptr<TacSkinEffects> Effects;
    std::unique_ptr<TacMenuSupport> MenuSupport;
    // The control classes treated as each standard kind, as set, and as lists
    // (one class name a line; names compared exactly) made from them by
    // LoadThirdLists.
    std::unique_ptr<ThirdPartyList> ThirdParty;
    std::array<std::unique_ptr<TStringList>, kThirdPartyKindCount> ThirdLists;
    // The published forms of the option objects: an assigned object's values are copied in.
    TacAnimEffects* AnimEffectsObject() const noexcept { return AnimEffects.get(); }
    void SetAnimEffectsObject(TacAnimEffects* value);
    TacSkinEffects* EffectsObject() const noexcept { return Effects.get(); }
    void SetEffectsObject(TacSkinEffects* value);
    TacMenuSupport* MenuSupportObject() const noexcept { return MenuSupport.get(); }
    void SetMenuSupportObject(TacMenuSupport* value);
    ThirdPartyList* ThirdPartyObject() const noexcept { return ThirdParty.get(); }
    void SetThirdPartyObject(ThirdPartyList* value);
    // Each list of ThirdLists takes its ThirdParty text; with Force, or when
    // that text is empty, the kind's default text first.
    void LoadThirdLists(bool force = false);
    // Each ThirdParty text takes its list's lines.
    void StoreThirdLists();

    // --- Settings -------------------------------------------------------------------------
    // Whether the manager skins its windows; setting it loads or removes the skin.
    bool Active() const noexcept { return active_; }
    void SetActive(bool value);
    // Layered shadow borders around forms: wished for, and layered windows are there.
    bool ExtendedBorders() const noexcept;
    bool StoredExtendedBorders() const noexcept { return extendedBorders_; }
    void SetExtendedBorders(bool value);
    // The folder of the skins; relative to the program folder unless it starts with "/".
    const String& SkinDirectory() const noexcept { return skinDirectory_; }
    void SetSkinDirectory(const String& value);
    // The selected skin: a folder under SkinDirectory, a packed file there
    // (a name ending in ".asz" in any case is kept without it) or the name of
    // an internal skin. Setting it loads the skin; a load that fails keeps the
    // previous name and skin and shows why.
    const String& SkinName() const noexcept { return skinName_; }
    void SetSkinName(const String& value);
    // Hue rotation in degrees and saturation change in percent of the loaded skin.
    int HueOffset() const noexcept { return hueOffset_; }
    void SetHueOffset(int value);
    int Saturation() const noexcept { return saturation_; }
    void SetSaturation(int value);
    // Sections in INI form merged into every loaded skin; set, every line that
    // is not empty or a comment loses its spaces and the skin is loaded again.
    TStringList* CommonSections() const noexcept { return commonSections_.get(); }
    void SetCommonSections(TStringList* value);
    // Skins stored with the component; setting copies them.
    TsStoredSkins* InternalSkins() const noexcept { return internalSkins_.get(); }
    void SetInternalSkins(TsStoredSkins* value);
    TacSkinningRules SkinningRules() const noexcept { return skinningRules_; }
    void SetSkinningRules(TacSkinningRules value);
    // Popup menus are skinned.
    bool SkinnedPopups() const noexcept { return skinnedPopups_; }
    void SetSkinnedPopups(bool value);
    // This manager is the default one; setting True makes it so.
    bool IsDefault() const noexcept { return DefaultManager == this; }
    void SetIsDefault(bool value);
    // The loaded skin's version as text with "." ("N/A" without a skin); not settable.
    String SkinInfo() const;
    void SetSkinInfo(const String&) {}
    // The library's version; not settable.
    String Version() const { return kSkinLibraryVersion; }
    void SetVersion(const String&) {}

    // SkinDirectory made absolute, with a trailing "/": ".." at its start
    // stands for the program folder's parent, "./" (or ".\") for the program
    // folder, and a name without a folder separator lies in the program folder.
    String GetFullSkinDirectory() const;

    // --- Sending the skin to the windows -------------------------------------------
    // Skin changes are not sent while set (BeginUpdate, EndUpdate).
    bool NonAutoUpdate = false;
    // Set while the skin is being taken from the windows.
    bool SkinRemoving = false;
    // When Active: the skin is sent to every window, which repaints with Repaint.
    void UpdateSkin(bool repaint = true);
    // Every form refreshes its look; with Lock frozen meanwhile.
    void RepaintForms(bool lock = true);
    void BeginUpdate() noexcept { NonAutoUpdate = true; }
    // Sends the skin (UpdateSkin with Repaint); without AllowAnimation the
    // skin-change fade is left out of it.
    void EndUpdate(bool repaint = false, bool allowAnimation = true);
    // Tells every window that this skin is loaded; with Repaint they repaint.
    void SendSkinLoaded(bool repaint);
    // Tells every window that the skin is gone, then frees it.
    void SendSkinRemoved();
    // The names of the skins there are, sorted (case ignored): the internal
    // skins, and in the skin directory the folders holding "Options.dat"
    // (stUnpacked) and the ".asz" files named without that ending (stPacked).
    // Answers the first name found, internal skins first; empty for none.
    enum TacSkinTypes { stUnpacked, stPacked, stAllSkins };
    String GetSkinNames(TStrings& list, TacSkinTypes kind = stAllSkins) const;
    void GetSkinNames(TStrings& list, TacSkinTypes kind, String& firstName) const {
        firstName = GetSkinNames(list, kind);
    }

    // The window shown hot under the mouse: the window losing the role gets
    // SkinCmdSetInactive, the one taking it SkinCmdSetActive, each with the
    // manager. A hot graphic control is released first; when it refuses, the
    // window stays as it was.
    HWND ActiveControl() const noexcept { return activeControl_; }
    void SetActiveControl(HWND value);
    // The graphic control shown hot under the mouse. Clearing it is refused
    // while the control says the mouse is above it (its SkinCmdGetSkinData
    // answer); a control replaced gets SkinCmdSetInactive with the manager, and a
    // control set clears ActiveControl.
    TControl* ActiveGraphControl() const noexcept { return activeGraphControl_; }
    void SetActiveGraphControl(TControl* value);

    // Shows the skin another program sends for preview: Record holds the
    // marker 0xA400 (32 bits), the skin's name (128 bytes), its folder (513)
    // and its options text (up to 30001), each text ending at its first NUL
    // or where its field or the record ends. Loads the skin from that text
    // and answers true; a record without the marker or too short for the
    // folder is ignored (false).
    bool ApplyPreviewSkin(const uint8_t* record, size_t size);

    // Asks the desktop to show Window by its own picture in task-bar previews;
    // only while previews are enabled (IconicPreviewsEnabled), which they
    // never are here.
    static void SetIconicRepresentation(HWND window, bool flag);

    // The last minimize or restore request of the application's window (a
    // form's provider also keeps a pending maximize of its own).
    enum TShowAction { saIgnore, saRestore, saMinimize, saMaximize };
    TShowAction ShowState = saIgnore;
    // The default manager's hook on the application's window (installed while
    // it lives): minimizing and restoring with the skin's animations, the
    // skinned system menu of the task-bar button, skin command
    // SkinCmdForceRepaint to every form when the program becomes active, and
    // redrawing skinned popup-menu borders (kMenuItemBorderMessage,
    // kMenuWindowBorderMessage). True when it handled Message.
    bool MainWindowHook(TMessage& message);

    // The thread's dialog hook, which skins standard dialogs: one for the
    // thread, installed and removed by whichever manager is the default one.
    bool GlobalHookInstalled = false;
    void InstallHook();
    void UnInstallHook();
    // The painter of skinned menus, made by the window skinning on first use;
    // null while the window skinning has not registered itself.
    TsSkinableMenusCore* SkinableMenus();
    // Gives the manager another painter (null: made again on first use); answers the one it had.
    std::unique_ptr<TsSkinableMenusCore> ReplaceSkinableMenus(std::unique_ptr<TsSkinableMenusCore> painter);

    // --- Events -------------------------------------------------------------------------
    TNotifyEvent OnActivate, OnDeactivate, OnBeforeChange, OnAfterChange;
    // A stored skin was added, changed or removed, or the skin directory changed.
    TNotifyEvent OnSkinListChanged;
    // Asked by the dialog skinning before a standard dialog is skinned.
    TacSysDlgInit OnSysDlgInit;
    // Asked by the menu painter for a popup menu's extra line and for each item's font.
    TacGetExtraLineData OnGetMenuExtraLineData;
    TacGetPopupItemData OnGetPopupItemData;

    // --- Loading ----------------------------------------------------------------------
    // Loads SkinName from its folder, from preview text (PreviewOptions) or from
    // the internal skins; nothing when not Active. A folder that does not exist
    // with no internal skins makes the manager inactive; a name not found among
    // internal skins that exist takes the first of them. The new skin replaces
    // the loaded one only when the whole load succeeds: on an exception the
    // previous skin is kept as it was.
    void ReloadSkin();
    // Loads the packed file SkinDirectory/SkinName.asz; nothing when not Active.
    // A missing file is a load error.
    void ReloadPackedSkin();
    // Reads GLOBALINFO into SkinData and every section into gd, merges
    // CommonSections, fills the sections' image indexes and recolours.
    void LoadAllGeneralData(TSkinLoad& load);
    // Warns about a skin version this library does not fully support, and, in
    // a test run ("/actest" among the arguments), about an old one.
    void CheckVersion();
    // Frees the images and the master bitmap, then loads the master bitmap and
    // every image value of the options.
    void LoadAllMasks(TSkinLoad& load);
    // Frees the patterns, then loads every JPEG value of the options.
    void LoadAllPatterns(TSkinLoad& load);
    // Whether a border image has key-coloured corners (1), is the huge
    // button's border (2) or neither (0).
    int DetectCornerType(const TsMaskData& mask) const;

    // --- Lookups -------------------------------------------------------------------
    // The first section named Name; -1 for an empty name or none.
    int GetSkinIndex(const String& name) const;
    // The first image of section Name under Key; else the same asked of the
    // section's parent, and so on up. -1 for a negative index or empty name.
    int GetMaskIndex(int skinIndex, const String& name, const String& key) const;
    // The first image of section Name under Key, without asking parents.
    int GetMaskIndex(const String& name, const String& key) const;
    // As the first GetMaskIndex, over texture images only.
    int GetTextureIndex(int skinIndex, const String& name, const String& key) const;
    // As the first GetMaskIndex, over the patterns.
    int GetPatternIndex(int skinIndex, const String& name, const String& key) const;
    bool IsValidImgIndex(int index) const noexcept { return index >= 0 && size_t(index) < ma.size(); }
    bool IsValidSkinIndex(int index) const noexcept {
        return SkinData && index >= 0 && size_t(index) < gd.size();
    }

    // The margins of the nine-part painting of image Index: the fixed margin
    // when above 0, else BorderWidth when above 0, else the frame's width or
    // height (MaskWidthLeft counts an image of ImageCount 0 as one). 0 for an
    // invalid index.
    int MaskWidthLeft(int index) const;
    int MaskWidthTop(int index) const;
    int MaskWidthRight(int index) const;
    int MaskWidthBottom(int index) const;
    // The frame of one state image: 0 for an ImageCount of 0, else the width
    // of R divided among the images (toward zero).
    static int MaskFrameWidth(const TsMaskData& mask);
    // 0 for a MaskType of -1, else the height of R divided among the rows.
    static int MaskFrameHeight(const TsMaskData& mask);

    // --- Colours ------------------------------------------------------------------------
    // The global section's colour; the button face without one.
    TColor GetGlobalColor() const;
    // The global section's font colour; 0xFF00FF without one.
    TColor GetGlobalFontColor() const;
    // The global section's hot colour; the window colour without one.
    TColor GetActiveEditColor() const;
    // The edit section's font colour; clWindowText (the constant) without one.
    TColor GetActiveEditFontColor() const;
    // The selection's colour, else the menu item's hot colour, else the
    // system highlight colour.
    TColor GetHighLightColor(bool focused) const;
    // The selection's font colour as stored, else the menu item's hot font
    // colour, else clHighlightText (the constant).
    TColor GetHighLightFontColor(bool focused) const;

    // --- Precomputed indexes ---------------------------------------------------------
    // Fills ConstData from the arrays, then InitMaskIndexes and CheckShadows.
    void InitConstantIndexes();
    // Fills every section's border, corner and texture indexes.
    void InitMaskIndexes();
    // Makes the form shadow templates and FormShadowSize; without Active or
    // ExtendedBorders there are none and FormShadowSize is empty.
    void CheckShadows();

    // Frees the images' own bitmaps (last first; one that several records
    // share once), empties ma and frees MasterBitmap.
    void FreeAllMasks();
    // Frees the pattern images (last first, each once) and empties pa.
    void FreeAllPatterns();

private:
    std::unique_ptr<TsSkinableMenusCore> menuPainter_;
    bool active_ = true;
    bool extendedBorders_ = false;
    String skinDirectory_;
    String skinName_;
    int hueOffset_ = 0;
    int saturation_ = 0;
    std::unique_ptr<TStringList> commonSections_;
    std::unique_ptr<TsStoredSkins> internalSkins_;
    TacSkinningRules skinningRules_{srStdForms, srStdDialogs, srThirdParty};
    bool skinnedPopups_ = true;
    HWND activeControl_ = nullptr;
    bool mainWindowHooked_ = false;
    TControl* activeGraphControl_ = nullptr;

    void PlayMainFormHideAnimation();
    bool MinimizeMainForm();
    bool RestoreMainForm();
    bool RedrawMenuBorder(TMessage& message);
    // Sets ActiveGraphControl; false when the control refuses to let go.
    bool ChangeActiveGraphControl(TControl* value);

    // Standard dialogs stay unskinned unless the default manager is Active and
    // its rules skin them.
    void UpdateDialogHookFlag();
    // Loads SkinName again from its packed file when there is one, else as ReloadSkin does.
    void ReloadCurrentSkin();
    // Loads the skin again after a change of a setting it depends on, and repaints.
    void ReloadForSetting();
    // Redraws the visible dialogs the dialog hook skins.
    void RedrawDialogWrappers();

    class TNameIndex;
    class TSkinReplacement;

    // The steps every load shares once its options are found.
    void LoadOptionsAndImages(TSkinLoad& load);
    // Adds the sections of CommonSections the skin does not have.
    void MergeCommonSections();
    class TIndexScope;

    bool IndexServes(int skinIndex, const String& name) const;
    int FindMask(const String& name, const String& key, bool texturesOnly) const;
    int FindPattern(const String& name, const String& key) const;
    template <class Find>
    int WithParents(int skinIndex, const String& name, const String& key, Find find) const;

    // While InitConstantIndexes runs, the names of gd and ma are hashed once
    // and the lookups answer from that index; it answers what the scans
    // answer and goes when the call ends.
    std::unique_ptr<TNameIndex> index_;
};


