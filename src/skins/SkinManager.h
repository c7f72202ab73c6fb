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
#include "platform/ui/Events.h"
#include "skins/SkinData.h"

class TStringList;
class TsStoredSkins;
class TacAnimEffects;
class TacSkinEffects;
class TacMenuSupport;
class ThirdPartyList;
struct TSkinLoad;

// Which windows the dialog hook brings under the skin.
enum class TacSkinningRule : uint8_t { srStdForms, srStdDialogs, srThirdParty };
using enum TacSkinningRule;
RTL_ENUM(TacSkinningRule, srStdForms, srStdDialogs, srThirdParty);
using TacSkinningRules = TSet<TacSkinningRule>;

class TsSkinManager : public TComponent {
    RTL_CLASS(TsSkinManager, TComponent);

public:
    explicit TsSkinManager(TComponent* owner);
    ~TsSkinManager() override;

    // --- The loaded skin ---------------------------------------------------------
    std::unique_ptr<TsSkinData> SkinData;
    TConstantSkinData ConstData;
    TsGeneralDataArray gd;
    TsMaskArray ma;
    TsPatternArray pa;
    // The image most skin images are areas of; null without a skin.
    std::unique_ptr<TBitmap> MasterBitmap;

    // Whether the manager skins its windows; the shadow templates are made only then.
    bool Active = true;
    // The stored wish for layered shadow borders around forms.
    bool ExtendedBorders = false;
    // The margins the form shadows add on each side; empty without shadows.
    TRect FormShadowSize;
    // The active and inactive form shadow images; null without shadows.
    std::unique_ptr<TBitmap> ShdaTemplate, ShdiTemplate;

    // --- Options of the window skinning ----------------------------------------------
    std::unique_ptr<TacAnimEffects> AnimEffects;
    std::unique_ptr<TacSkinEffects> Effects;
    std::unique_ptr<TacMenuSupport> MenuSupport;
    // Popup menus are skinned.
    bool SkinnedPopups = true;
    // The control classes treated as each standard kind, as set, and as lists
    // (one class name a line; names compared exactly).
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

    // --- Stored settings a load reads ---------------------------------------------------
    // The folder of the skins; relative to the program folder unless it starts with "/".
    String SkinDirectory;
    // The selected skin: a folder under SkinDirectory, a packed file there
    // (without ".asz") or the name of an internal skin.
    String SkinName;
    // Hue rotation in degrees and saturation change in percent of the loaded skin.
    int HueOffset = 0;
    int Saturation = 0;
    // Sections in INI form merged into every loaded skin.
    std::unique_ptr<TStringList> CommonSections;
    // Skins stored with the component.
    std::unique_ptr<TsStoredSkins> InternalSkins;
    // The published forms of the two above: the lists are copied in.
    TStringList* CommonSectionsList() const noexcept { return CommonSections.get(); }
    void SetCommonSectionsList(TStringList* value);
    TsStoredSkins* InternalSkinsList() const noexcept { return InternalSkins.get(); }
    void SetInternalSkinsList(TsStoredSkins* value);
    TacSkinningRules SkinningRules{srStdForms, srStdDialogs, srThirdParty};
    // A stored skin was added, changed or removed.
    TNotifyEvent OnSkinListChanged;
    // The current skin came from a packed file or a stored packed skin.
    bool SkinIsPacked = false;

    // SkinDirectory made absolute, with a trailing "/": ".." at its start
    // stands for the program folder's parent, "./" (or ".\") for the program
    // folder, and a name without a folder separator lies in the program folder.
    String GetFullSkinDirectory() const;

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

// The manager whose skin controls without one of their own show; null until
// a manager takes the role.
extern TsSkinManager* DefaultManager;
