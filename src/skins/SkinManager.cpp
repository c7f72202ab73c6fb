/*
 * Answers which section and which image of the loaded skin belong to a name, and owns the images
 * behind those answers. Sections, masks and patterns sit in arrays and are known by position; a
 * lookup takes the first match and, where a section has no image of its own, can go on to its
 * parent section. InitConstantIndexes runs many lookups in advance through a temporary hash index
 * and stores the positions in ConstData and in the sections themselves. It has to run again after
 * the section or mask array changes, because a stored position means nothing in another array.
 */
#include "skins/SkinManager.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/rtl/DynamicLibrary.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinLoading.h"
#include "skins/SkinManagerOptions.h"
#include "skins/SkinNames.h"
#include "skins/SkinsUnits.h"
#include "skins/StoredSkins.h"

RTL_PUBLISHED(TsSkinManager, c) {
    using M = TsSkinManager;
    c.Property("Active", &M::Active, &M::SetActive).Default(true);
    c.Property("AnimEffects", &M::AnimEffectsObject, &M::SetAnimEffectsObject);
    c.Property("CommonSections", &M::CommonSections, &M::SetCommonSections);
    c.Property("Effects", &M::EffectsObject, &M::SetEffectsObject);
    c.Property("ExtendedBorders", &M::StoredExtendedBorders, &M::SetExtendedBorders).Default(false);
    c.Property("HueOffset", &M::HueOffset, &M::SetHueOffset).Default(0);
    c.Property("InternalSkins", &M::InternalSkins, &M::SetInternalSkins);
    c.Property("IsDefault", &M::IsDefault, &M::SetIsDefault).Default(true);
    c.Property("MenuSupport", &M::MenuSupportObject, &M::SetMenuSupportObject);
    c.Property("Saturation", &M::Saturation, &M::SetSaturation).Default(0);
    c.Property("SkinDirectory", &M::SkinDirectory, &M::SetSkinDirectory);
    c.Property("SkinInfo", &M::SkinInfo, &M::SetSkinInfo).Stored(false);
    c.Property("SkinName", &M::SkinName, &M::SetSkinName);
    c.Property("SkinnedPopups", &M::SkinnedPopups, &M::SetSkinnedPopups).Default(true);
    c.Property("SkinningRules", &M::SkinningRules, &M::SetSkinningRules)
        .Default(TacSkinningRules{srStdForms, srStdDialogs, srThirdParty});
    c.Property("ThirdParty", &M::ThirdPartyObject, &M::SetThirdPartyObject);
    c.Property("Version", &M::Version, &M::SetVersion).Stored(false);
    c.Property("OnActivate", &M::OnActivate, &M::OnActivate);
    c.Property("OnAfterChange", &M::OnAfterChange, &M::OnAfterChange);
    c.Property("OnBeforeChange", &M::OnBeforeChange, &M::OnBeforeChange);
    c.Property("OnDeactivate", &M::OnDeactivate, &M::OnDeactivate);
    c.Property("OnSkinListChanged", &M::OnSkinListChanged, &M::OnSkinListChanged);
    c.Property("OnSysDlgInit", &M::OnSysDlgInit, &M::OnSysDlgInit);
    c.Property("OnGetMenuExtraLineData", &M::OnGetMenuExtraLineData, &M::OnGetMenuExtraLineData);
    c.Property("OnGetPopupItemData", &M::OnGetPopupItemData, &M::OnGetPopupItemData);
}

// Taken by a manager constructed while this is null, and set back to null when that manager is
// destroyed.
TsSkinManager* DefaultManager = nullptr;
bool SkinBroadcasting = false;

namespace {

constexpr TColor kWhite = 0xFFFFFF;

TColor AsColor(COLORREF rgb) { return TColor(rgb); }

} // namespace

// The skin's names hashed once, over arrays that do not change meanwhile: the
// first section of each name, and for each section name and key the first
// image and the first texture. What a section inherits is worked out once per
// section and key: its own image, else its parent's answer.
class TsSkinManager::TNameIndex {
public:
    // The maps' keys are views into the names stored in gd and ma, and the arrays are held by
    // reference. Adding, removing or renaming records while the index lives would leave it
    // pointing at dead or wrong text; writing other fields of a record does no harm.
    explicit TNameIndex(const TsSkinManager& manager) : gd_(manager.gd), ma_(manager.ma) {
        sections_.reserve(gd_.size());
        firstOfName_.resize(gd_.size());
        // try_emplace leaves an existing entry alone, so a repeated name keeps its first position:
        // sections A, B, A give firstOfName_ the values 0, 1, 0.
        for (size_t i = 0; i < gd_.size(); ++i)
            firstOfName_[i] = sections_.try_emplace(gd_[i].ClassName, int(i)).first->second;
        for (size_t i = 0; i < ma_.size(); ++i) {
            const TsMaskData& mask = ma_[i];
            // An image whose section name is unknown has no slot to be filed in. It is only
            // remembered that such images exist, so that Mask knows when a full scan is worth
            // making.
            const int section = Section(mask.ClassName);
            if (section < 0) {
                strayMasks_ = true;
                continue;
            }
            // The size of own_ is the place a new key's record will take, so the record must be
            // appended exactly when the key was added. A known key ignores the offered number and
            // gives back its old place.
            auto [it, added] = keys_.try_emplace(mask.PropertyName, int(own_.size()));
            if (added) own_.emplace_back();
            TOwn& own = own_[size_t(it->second)];
            Note(own.any, section, int(i));
            if (mask.ImgType == itisaTexture) Note(own.texture, section, int(i));
        }
        parents_.resize(gd_.size(), -1);
        for (size_t i = 0; i < gd_.size(); ++i) {
            // An empty parent, a section naming itself and a parent that does not exist all come
            // out as -1, the same three cases in which WithParents stops climbing.
            const String& parent = gd_[i].ParentClass;
            if (!parent.empty() && parent != gd_[i].ClassName) parents_[i] = Section(parent);
        }
    }

    int Section(std::u16string_view name) const {
        const auto it = sections_.find(name);
        return it == sections_.end() ? -1 : it->second;
    }

    // The first image of section Name under Key.
    int Mask(const String& name, const String& key, bool texturesOnly) const {
        // For a known section the filed images are complete, so a miss there is final. Only an
        // unknown section name can still belong to a stray image.
        const int section = Section(name);
        if (section < 0) return strayMasks_ ? Scan(name, key, texturesOnly) : -1;
        const auto it = keys_.find(key);
        return it == keys_.end() ? -1 : OwnOf(own_[size_t(it->second)], section, texturesOnly);
    }

    // The image section SkinIndex (a valid index) has or inherits under Key.
    // The walk up stops at a section already on the way: the sections of a
    // circle have nothing of their own to give.
    int Inherited(int skinIndex, const String& key, bool texturesOnly) {
        const auto it = keys_.find(key);
        if (it == keys_.end()) return -1;
        TOwn& own = own_[size_t(it->second)];
        // Answers for textures and for images of any type are cached apart, since one key can lead
        // to different images. Each list gets its size on the first question about its key.
        std::vector<int>& answers = texturesOnly ? own.inheritedTexture : own.inherited;
        if (answers.empty()) answers.resize(gd_.size(), kUnknown);
        path_.clear();
        int answer = -1;
        // Climbs from the section until something settles the answer. If section 0 has no image,
        // its parent 1 has none and their parent 4 owns image 7, all three are noted on the path
        // and get 7; a later question about section 1 is answered at once.
        for (int i = skinIndex;;) {
            // An answer of -1 is settled too and means that no image exists; the two markers lie
            // below it at -2 and -3.
            if (answers[size_t(i)] >= -1) {
                answer = answers[size_t(i)];
                break;
            }
            // Back at a section of this same walk. The answer is still -1 here, because the walk
            // only moves on from sections that own nothing.
            if (answers[size_t(i)] == kOnTheWay) break;
            answers[size_t(i)] = kOnTheWay;
            path_.push_back(i);
            // A section's images are filed under the first section of its name.
            answer = OwnOf(own, firstOfName_[size_t(i)], texturesOnly);
            if (answer >= 0) break;
            i = parents_[size_t(i)];
            if (i < 0) break;
        }
        // Only the last section visited can own an image, so the whole path shares one answer.
        // This also overwrites the on-the-way marks, which must not outlast the call or the next
        // walk would take them for a circle.
        for (const int i : path_) answers[size_t(i)] = answer;
        return answer;
    }

private:
    static constexpr int kUnknown = -2, kOnTheWay = -3;

    // One key's images by section, own and inherited.
    struct TOwn {
        std::vector<int> any, texture;
        std::vector<int> inherited, inheritedTexture;
    };

    void Note(std::vector<int>& firsts, int section, int mask) const {
        // Images are noted in ascending order, so keeping the first one gives the lowest position,
        // as a linear search would. A list stays empty until its first image arrives, and OwnOf
        // reads an empty list as no image.
        if (firsts.empty()) firsts.resize(gd_.size(), -1);
        if (firsts[size_t(section)] < 0) firsts[size_t(section)] = mask;
    }

    static int OwnOf(const TOwn& own, int section, bool texturesOnly) {
        const std::vector<int>& firsts = texturesOnly ? own.texture : own.any;
        return section < 0 || firsts.empty() ? -1 : firsts[size_t(section)];
    }

    // Images filed under a name no section has are found by looking at each.
    int Scan(const String& name, const String& key, bool texturesOnly) const {
        // Compares every record in array order, so its result agrees with FindMask run without an
        // index.
        for (size_t i = 0; i < ma_.size(); ++i)
            if ((!texturesOnly || ma_[i].ImgType == itisaTexture) && ma_[i].ClassName == name &&
                ma_[i].PropertyName == key)
                return int(i);
        return -1;
    }

    const TsGeneralDataArray& gd_;
    const TsMaskArray& ma_;
    std::unordered_map<std::u16string_view, int> sections_;
    std::unordered_map<std::u16string_view, int> keys_; // key name -> its place in own_
    std::vector<TOwn> own_;
    bool strayMasks_ = false;
    std::vector<int> firstOfName_; // the first section of each section's name
    std::vector<int> parents_;     // the section each inherits from; -1 for none
    std::vector<int> path_;
};

// Keeps a name index while in scope; a scope inside another uses the outer one's.
class TsSkinManager::TIndexScope {
public:
    // Whether this scope owns the index is decided before one is made. InitMaskIndexes opens a
    // scope inside that of InitConstantIndexes; the inner one finds an index, leaves it alone and
    // does not drop it at its end.
    explicit TIndexScope(TsSkinManager& manager) : manager_(manager), owner_(!manager.index_) {
        if (owner_) manager_.index_ = std::make_unique<TNameIndex>(manager_);
    }
    ~TIndexScope() {
        // From here on lookups search the arrays directly again, so the arrays may change once the
        // outermost scope has ended.
        if (owner_) manager_.index_.reset();
    }
    TIndexScope(const TIndexScope&) = delete;
    TIndexScope& operator=(const TIndexScope&) = delete;

private:
    TsSkinManager& manager_;
    bool owner_;
};

namespace {

// The skin units a program registered on demand start before the first manager's members are made.
TComponent* AfterSkinUnitsStarted(TComponent* owner) {
    // Called while the base class argument is evaluated, which comes before any member initialiser
    // of the manager.
    StartSkinUnitsOnDemand();
    return owner;
}

} // namespace

TsSkinManager::TsSkinManager(TComponent* owner)
    : TComponent(AfterSkinUnitsStarted(owner)),
      SkinData(std::make_unique<TsSkinData>()),
      AnimEffects(std::make_unique<TacAnimEffects>(this)),
      Effects(std::make_unique<TacSkinEffects>(this)),
      MenuSupport(std::make_unique<TacMenuSupport>(this)),
      ThirdParty(std::make_unique<ThirdPartyList>()),
      skinDirectory_(DefaultSkinDirectory()),
      commonSections_(std::make_unique<TStringList>()),
      internalSkins_(std::make_unique<TsStoredSkins>(this)) {
    commonSections_->SetCaseSensitive(true);
    for (auto& list : ThirdLists) {
        list = std::make_unique<TStringList>();
        list->SetCaseSensitive(true);
    }
    LoadThirdLists();
    if (!DefaultManager) {
        DefaultManager = this;
        // The hook is remembered in a flag of its own, so the destructor removes it by that flag
        // and not by whether this manager is still the default one.
        Application().HookMainWindow(TWindowHook::Of<&TsSkinManager::MainWindowHook>(this));
        mainWindowHooked_ = true;
    }
}

TsSkinableMenusCore* TsSkinManager::SkinableMenus() {
    // The painter is made on first use, and again after ReplaceSkinableMenus was given null.
    if (!menuPainter_) menuPainter_ = WindowSkinningServices().MakeSkinableMenus(this);
    return menuPainter_.get();
}

std::unique_ptr<TsSkinableMenusCore> TsSkinManager::ReplaceSkinableMenus(std::unique_ptr<TsSkinableMenusCore> painter) {
    // After the swap the parameter holds the former painter, which goes to the caller together
    // with its ownership. It is null when no painter had been made yet.
    std::swap(painter, menuPainter_);
    return painter;
}

TsSkinManager::~TsSkinManager() {
    // The painter was made with a pointer to this manager, so it goes first, while the manager is
    // still whole. The manager is marked inactive before UpdateDialogHookFlag runs. Masks and
    // patterns hold plain pointers to their bitmaps, which the arrays' own destructors would not
    // free, hence the explicit calls.
    menuPainter_.reset();
    active_ = false;
    UpdateDialogHookFlag();
    extendedBorders_ = false;
    ShdaTemplate.reset();
    ShdiTemplate.reset();
    FreeAllPatterns();
    FreeAllMasks();
    if (DefaultManager == this) {
        UnInstallHook();
        DefaultManager = nullptr;
    }
    if (mainWindowHooked_) Application().UnhookMainWindow(TWindowHook::Of<&TsSkinManager::MainWindowHook>(this));
    StoreThirdLists();
}

// --- Lookups ---------------------------------------------------------------------

int TsSkinManager::GetSkinIndex(const String& name) const {
    if (name.empty()) return -1;
    // Both ways give the first section of that name; the index only saves the search.
    if (index_) return index_->Section(name);
    for (size_t i = 0; i < gd.size(); ++i)
        if (gd[i].ClassName == name) return int(i);
    return -1;
}

int TsSkinManager::FindMask(const String& name, const String& key, bool texturesOnly) const {
    if (index_) return index_->Mask(name, key, texturesOnly);
    for (size_t i = 0; i < ma.size(); ++i) {
        const TsMaskData& mask = ma[i];
        if ((!texturesOnly || mask.ImgType == itisaTexture) && mask.ClassName == name && mask.PropertyName == key)
            return int(i);
    }
    return -1;
}

int TsSkinManager::FindPattern(const String& name, const String& key) const {
    // The name index covers sections and masks but not patterns, so this search is linear even
    // inside an index scope.
    for (size_t i = 0; i < pa.size(); ++i)
        if (pa[i].ClassName == name && pa[i].PropertyName == key) return int(i);
    return -1;
}

// Find(name, key) on the section, then on its parent, and so on up. A chain
// longer than the number of sections has come back to a section already
// asked, which can only answer what it answered before: the search ends
// there with -1.
template <class Find>
int TsSkinManager::WithParents(int skinIndex, const String& name, const String& key, Find find) const {
    // A negative index ends the search before the name is looked at, so callers may pass on a
    // failed GetSkinIndex without a test of their own.
    if (skinIndex < 0 || name.empty()) return -1;
    const String* section = &name;
    // One step more than there are sections is enough for every chain without a circle. With two
    // sections that name each other as parent, the steps ask A, B, A and then give up.
    for (size_t steps = 0; steps <= gd.size(); ++steps) {
        const int found = find(*section, key);
        if (found >= 0) return found;
        // The name has been searched once by now, even for an index past the end; only the climb
        // to a parent needs a real section.
        if (size_t(skinIndex) >= gd.size()) return -1;
        const String& parent = gd[size_t(skinIndex)].ParentClass;
        if (parent.empty() || parent == *section) return -1;
        skinIndex = GetSkinIndex(parent);
        if (skinIndex < 0) return -1;
        // Points at the parent name inside gd, not at a copy, so find must not change the section
        // array.
        section = &parent;
    }
    return -1;
}

// The index answers for a section asked by its own name.
bool TsSkinManager::IndexServes(int skinIndex, const String& name) const {
    // Inherited starts from the index alone. A caller that pairs an index with some other
    // section's name must therefore take the slower way, which searches the given name first and
    // then climbs from the index.
    return index_ && skinIndex >= 0 && size_t(skinIndex) < gd.size() && !name.empty() &&
           gd[size_t(skinIndex)].ClassName == name;
}

int TsSkinManager::GetMaskIndex(int skinIndex, const String& name, const String& key) const {
    if (IndexServes(skinIndex, name)) return index_->Inherited(skinIndex, key, false);
    return WithParents(skinIndex, name, key, [this](const String& n, const String& k) { return FindMask(n, k, false); });
}

int TsSkinManager::GetMaskIndex(const String& name, const String& key) const {
    // This form asks the named section only. An image that the section would inherit from a parent
    // is not found.
    if (name.empty()) return -1;
    return FindMask(name, key, false);
}

int TsSkinManager::GetTextureIndex(int skinIndex, const String& name, const String& key) const {
    if (ma.empty()) return -1;
    if (IndexServes(skinIndex, name)) return index_->Inherited(skinIndex, key, true);
    return WithParents(skinIndex, name, key, [this](const String& n, const String& k) { return FindMask(n, k, true); });
}

int TsSkinManager::GetPatternIndex(int skinIndex, const String& name, const String& key) const {
    if (pa.empty()) return -1;
    return WithParents(skinIndex, name, key, [this](const String& n, const String& k) { return FindPattern(n, k); });
}

// --- Image geometry ------------------------------------------------------------------

int TsSkinManager::MaskFrameWidth(const TsMaskData& mask) {
    // Frames lie side by side: three in a width of 90 are 30 wide each, and a remainder is
    // dropped, so a width of 91 gives 30 as well. A count of 0 is answered first because it cannot
    // divide.
    if (mask.ImageCount == 0) return 0;
    if (mask.ImageCount == 1) return mask.R.Width();
    return mask.R.Width() / mask.ImageCount;
}

int TsSkinManager::MaskFrameHeight(const TsMaskData& mask) {
    // The height is shared by MaskType + 1 rows: a height of 60 gives 60 for type 0, 30 for type 1
    // and 20 for type 2. Type -1 needs its own case, as the general formula would divide by zero.
    switch (mask.MaskType) {
    case -1: return 0;
    case 0: return mask.R.Height();
    case 1: return mask.R.Height() / 2;
    default: return mask.R.Height() / (mask.MaskType + 1);
    }
}

int TsSkinManager::MaskWidthLeft(int index) const {
    if (!IsValidImgIndex(index)) return 0;
    const TsMaskData& mask = ma[size_t(index)];
    // The four side widths share one order of choice: the side's own value if positive, then the
    // common BorderWidth, then the size of a whole frame. With WL 0 and BorderWidth 4 the answer
    // is 4.
    if (mask.WL > 0) return mask.WL;
    if (mask.BorderWidth > 0) return mask.BorderWidth;
    if (mask.ImageCount != 0) return MaskFrameWidth(mask);
    // An image count of 0 would give a frame width of 0, so a copy with a count of 1 is measured
    // and the full image width results. The stored record stays as it is.
    TsMaskData single = mask;
    single.ImageCount = 1;
    return MaskFrameWidth(single);
}

int TsSkinManager::MaskWidthTop(int index) const {
    if (!IsValidImgIndex(index)) return 0;
    const TsMaskData& mask = ma[size_t(index)];
    if (mask.WT > 0) return mask.WT;
    if (mask.BorderWidth > 0) return mask.BorderWidth;
    return MaskFrameHeight(mask);
}

int TsSkinManager::MaskWidthRight(int index) const {
    if (!IsValidImgIndex(index)) return 0;
    const TsMaskData& mask = ma[size_t(index)];
    if (mask.WR > 0) return mask.WR;
    if (mask.BorderWidth > 0) return mask.BorderWidth;
    return MaskFrameWidth(mask);
}

int TsSkinManager::MaskWidthBottom(int index) const {
    if (!IsValidImgIndex(index)) return 0;
    const TsMaskData& mask = ma[size_t(index)];
    if (mask.WB > 0) return mask.WB;
    if (mask.BorderWidth > 0) return mask.BorderWidth;
    // The fallback is the height of one row, not of the whole image: 40 pixels with MaskType 1
    // give 20.
    return MaskFrameHeight(mask);
}

// --- Colours -------------------------------------------------------------------------

TColor TsSkinManager::GetGlobalColor() const {
    const int i = ConstData.IndexGLobalInfo;
    // Without a global section the system's button face colour stands in. ColorToRGB turns it, or
    // a system colour stored in the skin, into a plain RGB value.
    return AsColor(ColorToRGB(IsValidSkinIndex(i) ? gd[size_t(i)].Color : clBtnFace));
}

TColor TsSkinManager::GetGlobalFontColor() const {
    const int i = ConstData.IndexGLobalInfo;
    // Without a global section the answer is kKeyColor and not a system colour; the highlight
    // getters below treat the same value as no colour set.
    return IsValidSkinIndex(i) ? AsColor(ColorToRGB(gd[size_t(i)].FontColor.Color)) : kKeyColor;
}

TColor TsSkinManager::GetActiveEditColor() const {
    const int i = ConstData.IndexGLobalInfo;
    // The background comes from the hot colour of the global section, while the matching font
    // colour below comes from the normal state of the EDIT section.
    return AsColor(ColorToRGB(IsValidSkinIndex(i) ? gd[size_t(i)].HotColor : clWindow));
}

TColor TsSkinManager::GetActiveEditFontColor() const {
    const int i = GetSkinIndex(u"EDIT");
    return IsValidSkinIndex(i) ? AsColor(ColorToRGB(gd[size_t(i)].Props[0].FontColor.Color)) : clWindowText;
}

TColor TsSkinManager::GetHighLightColor(bool focused) const {
    TColor color = -1;
    const int selection = GetSkinIndex(u"SELECTION");
    if (IsValidSkinIndex(selection)) {
        const TsGeneralData& section = gd[size_t(selection)];
        // The second state's values are used only when the section has more than one state; a
        // section with a single state looks the same focused or not.
        color = section.Props[focused && section.States > 1 ? 1 : 0].Color;
    }
    // Both -1 and kKeyColor count as no colour, whether SELECTION is absent or leaves its colour
    // unset. The next choice is the hot colour of MENUITEM, where white is refused as well. So an
    // unset SELECTION and a white MENUITEM end at the system's clHighlight.
    if (color == -1 || color == kKeyColor) {
        const int item = GetSkinIndex(u"MENUITEM");
        const TColor hot = IsValidSkinIndex(item) ? gd[size_t(item)].HotColor : -1;
        color = (hot == -1 || hot == kKeyColor || hot == kWhite) ? clHighlight : hot;
    }
    return AsColor(ColorToRGB(color));
}

TColor TsSkinManager::GetHighLightFontColor(bool focused) const {
    const int selection = GetSkinIndex(u"SELECTION");
    if (IsValidSkinIndex(selection)) {
        const TsGeneralData& section = gd[size_t(selection)];
        const TColor color = section.Props[focused && section.States > 1 ? 1 : 0].FontColor.Color;
        // An unset colour falls through to MENUITEM's hot font colour and then to clHighlightText.
        // White is accepted here, unlike in GetHighLightColor.
        if (color != -1 && color != kKeyColor) return color;
    }
    const int item = GetSkinIndex(u"MENUITEM");
    if (IsValidSkinIndex(item)) {
        const TColor color = gd[size_t(item)].HotFontColor.Color;
        if (color != -1 && color != kKeyColor) return AsColor(ColorToRGB(color));
    }
    return clHighlightText;
}

// --- Precomputed indexes -----------------------------------------------------------

void TsSkinManager::InitConstantIndexes() {
    // The index lives until the function returns, so the many lookups below hash their names
    // instead of each searching the arrays.
    TIndexScope scope(*this);
    TConstantSkinData& c = ConstData;

    // Must be set before the first use of the lambda below, which reads it again on every call.
    c.IndexGLobalInfo = GetSkinIndex(kGlobalInfo);
    const auto global = [&](const char16_t* key) { return GetMaskIndex(c.IndexGLobalInfo, kGlobalInfo, key); };
    if (c.IndexGLobalInfo < 0) {
        // Every field is written in both branches. ConstData outlives a skin, and a position left
        // over from an earlier one would point at an unrelated image.
        c.CheckBoxChecked = c.CheckBoxUnChecked = c.CheckBoxGrayed = -1;
        c.RadioButtonChecked = c.RadioButtonUnChecked = c.RadioButtonGrayed = -1;
        c.SmallCheckBoxChecked = c.SmallCheckBoxUnChecked = c.SmallCheckBoxGrayed = -1;
        c.ExBorder = -1;
        c.GripRightBottom = c.GripHorizontal = c.GripVertical = -1;
    } else {
        c.CheckBoxChecked = global(u"BOXCHECKED");
        c.CheckBoxUnChecked = global(u"BOXUNCHECKED");
        c.CheckBoxGrayed = global(u"BOXGRAYED");
        c.RadioButtonChecked = global(u"RADIOCHECKED");
        c.RadioButtonUnChecked = global(u"RADIOUNCHECKED");
        c.RadioButtonGrayed = global(u"RADIOGRAYED");
        c.SmallCheckBoxChecked = global(u"SMALLCHECKED");
        c.SmallCheckBoxUnChecked = global(u"SMALLUNCHECKED");
        c.SmallCheckBoxGrayed = global(u"SMALLGRAYED");
        c.ExBorder = global(u"EXBORDER");
        c.GripRightBottom = global(u"GRIPIMAGE");
        c.GripHorizontal = global(u"GRIPHORZ");
        c.GripVertical = global(u"GRIPVERT");
    }

    // A section's own images, inherited ones included.
    const auto mask = [&](int index, const String& section, const String& key) {
        return GetMaskIndex(index, section, key);
    };
    // An image looked up only when its section exists. A skin without the
    // section has no such image: the index of an earlier skin must not survive.
    const auto maskIfSection = [&](int index, const String& section, const String& key) {
        return index < 0 ? -1 : GetMaskIndex(index, section, key);
    };

    const String comboButton = u"COMBOBTN";
    c.ComboBtnIndex = GetSkinIndex(comboButton);
    // The border is looked up by name only and is not inherited; the two textures below go through
    // the section index and do climb to its parents.
    c.ComboBtnBorder = GetMaskIndex(comboButton, kBordersMask);
    c.ComboBtnBG = GetTextureIndex(c.ComboBtnIndex, comboButton, kPattern);
    c.ComboBtnBGHot = GetTextureIndex(c.ComboBtnIndex, comboButton, kHotPattern);
    c.ComboGlyph = GetMaskIndex(u"COMBOBOX", kGlyphMask);

    // The helpers write through references into ConstData. For a missing section the index is -1,
    // the lookup answers -1 for it, and both fields are overwritten.
    const auto tab = [&](const char16_t* name, int& index, int& border) {
        const String section = name;
        index = GetSkinIndex(section);
        border = mask(index, section, kBordersMask);
    };
    tab(u"TABTOP", c.IndexTabTop, c.MaskTabTop);
    tab(u"TABBOTTOM", c.IndexTabBottom, c.MaskTabBottom);
    tab(u"TABLEFT", c.IndexTabLeft, c.MaskTabLeft);
    tab(u"TABRIGHT", c.IndexTabRight, c.MaskTabRight);

    const auto scrollButton = [&](const char16_t* name, int& index, int& border, int& bg, int& bgHot, int& arrow) {
        const String section = name;
        index = GetSkinIndex(section);
        border = mask(index, section, kBordersMask);
        // Unlike the combo button's backgrounds, these accept an image of any type under the
        // pattern keys, not textures alone.
        bg = mask(index, section, kPattern);
        bgHot = mask(index, section, kHotPattern);
        arrow = maskIfSection(index, section, kGlyphMask);
    };
    scrollButton(u"SCROLLBTNTOP", c.IndexScrollTop, c.MaskScrollTop, c.IndexBGScrollTop, c.IndexBGHotScrollTop,
                 c.MaskArrowTop);
    scrollButton(u"SCROLLBTNBOTTOM", c.IndexScrollBottom, c.MaskScrollBottom, c.IndexBGScrollBottom,
                 c.IndexBGHotScrollBottom, c.MaskArrowBottom);
    scrollButton(u"SCROLLBTNLEFT", c.IndexScrollLeft, c.MaskScrollLeft, c.IndexBGScrollLeft, c.IndexBGHotScrollLeft,
                 c.MaskArrowLeft);
    scrollButton(u"SCROLLBTNRIGHT", c.IndexScrollRight, c.MaskScrollRight, c.IndexBGScrollRight,
                 c.IndexBGHotScrollRight, c.MaskArrowRight);

    const auto slider = [&](const char16_t* name, int& index, int& border, int& glyph, int& bg, int& bgHot) {
        const String section = name;
        index = GetSkinIndex(section);
        border = mask(index, section, kBordersMask);
        glyph = maskIfSection(index, section, kGlyphMask);
        bg = mask(index, section, kPattern);
        bgHot = mask(index, section, kHotPattern);
    };
    slider(u"SCROLLSLIDERV", c.IndexSliderVert, c.MaskSliderVert, c.MaskSliderGlyphVert, c.ScrollSliderBGVert,
           c.ScrollSliderBGHotVert);
    slider(u"SCROLLSLIDERH", c.IndexSliderHorz, c.MaskSliderHorz, c.MaskSliderGlyphHorz, c.ScrollSliderBGHorz,
           c.ScrollSliderBGHotHorz);

    // No branch is needed for a missing global section: with its index at -1, each of these
    // lookups answers -1.
    c.MaskCloseBtn = global(u"BICONCLOSE");
    c.MaskCloseAloneBtn = global(u"BICLOSEALONE");
    c.MaskMaxBtn = global(u"BICONMAX");
    c.MaskNormBtn = global(u"BICONNORM");
    c.MaskMinBtn = global(u"BICONMIN");
    c.MaskHelpBtn = global(u"BICONHELP");
    c.MaskCloseSmall = global(u"SICONCLOSE");
    c.MaskMaxSmall = global(u"SICONMAX");
    c.MaskNormSmall = global(u"SICONNORM");
    c.MaskMinSmall = global(u"SICONMIN");
    c.MaskHelpSmall = global(u"SICONHELP");

    const auto scrollBar = [&](const char16_t* name, int& index, int& border, int& bg, int& bgHot) {
        const String section = name;
        index = GetSkinIndex(section);
        border = mask(index, section, kBordersMask);
        bg = mask(index, section, kPattern);
        bgHot = mask(index, section, kHotPattern);
    };
    scrollBar(u"SCROLLBAR1H", c.IndexScrollBar1H, c.MaskScrollBar1H, c.BGScrollBar1H, c.BGHotScrollBar1H);
    scrollBar(u"SCROLLBAR1V", c.IndexScrollBar1V, c.MaskScrollBar1V, c.BGScrollBar1V, c.BGHotScrollBar1V);
    scrollBar(u"SCROLLBAR2H", c.IndexScrollBar2H, c.MaskScrollBar2H, c.BGScrollBar2H, c.BGHotScrollBar2H);
    scrollBar(u"SCROLLBAR2V", c.IndexScrollBar2V, c.MaskScrollBar2V, c.BGScrollBar2V, c.BGHotScrollBar2V);

    c.IndexWebBtn = GetSkinIndex(u"WEBBUTTON");

    InitMaskIndexes();
    CheckShadows();
}

void TsSkinManager::InitMaskIndexes() {
    // Does nothing when called from InitConstantIndexes, whose index is still in place; a direct
    // call builds an index for its own duration.
    TIndexScope scope(*this);
    for (size_t i = 0; i < gd.size(); ++i) {
        TsGeneralData& section = gd[i];
        // The global section is passed over, so its image fields keep the values they already had.
        if (section.ClassName == kGlobalInfo) continue;
        const int index = int(i);
        const String& name = section.ClassName;
        section.BorderIndex = GetMaskIndex(index, name, kBordersMask);
        section.ImgTL = GetMaskIndex(index, name, kImgTopLeft);
        section.ImgTR = GetMaskIndex(index, name, kImgTopRight);
        section.ImgBL = GetMaskIndex(index, name, kImgBottomLeft);
        section.ImgBR = GetMaskIndex(index, name, kImgBottomRight);
        section.TextureNormal = GetTextureIndex(index, name, kPattern);
        section.Props[0].TextureIndex = section.TextureNormal;
        // Written only for a section with more than one state; otherwise the second state's
        // texture index is left untouched.
        if (section.States > 1) section.Props[1].TextureIndex = GetTextureIndex(index, name, kHotPattern);
    }
}

// The manager keeps the object it made in its constructor and hands the value to Assign; the
// pointer passed in is not stored. The three setters below work the same way.
void TsSkinManager::SetAnimEffectsObject(TacAnimEffects* value) { AnimEffects->Assign(value); }

void TsSkinManager::SetEffectsObject(TacSkinEffects* value) { Effects->Assign(value); }

void TsSkinManager::SetMenuSupportObject(TacMenuSupport* value) { MenuSupport->Assign(value); }

void TsSkinManager::SetThirdPartyObject(ThirdPartyList* value) { ThirdParty->Assign(value); }


// --- Freeing -----------------------------------------------------------------------

// Records are copied freely; a bitmap two of them point to is freed once.
template <class Records, class Member>
void FreeOwned(Records& records, Member member) {
    // If records 2 and 5 share a bitmap, record 5 deletes it and the set then stops record 2 from
    // deleting it again. The set compares addresses only and never reads through them.
    std::unordered_set<const void*> freed;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        auto*& owned = (*it).*member;
        if (owned && freed.insert(owned).second) delete owned;
        // Owned refers to the pointer inside the record, so no record is left with a dead address,
        // not even one whose bitmap was deleted through another.
        owned = nullptr;
    }
    records.clear();
}

void TsSkinManager::FreeAllMasks() {
    // Empties ma, so this must not run inside an index scope, whose keys view the names stored
    // there. Positions kept in ConstData and in the sections are not reset here; they are stale
    // until InitConstantIndexes runs again.
    FreeOwned(ma, &TsMaskData::Bmp);
    MasterBitmap.reset();
}

// Patterns own their images in the same way as masks, so a shared image is deleted once and pa
// ends up empty; GetPatternIndex then answers -1 at once.
void TsSkinManager::FreeAllPatterns() { FreeOwned(pa, &TsPatternData::Img); }
