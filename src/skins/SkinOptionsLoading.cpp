// Loading a skin's options: where the options text comes from, the load
// sequence, and the global and section values.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/system/SystemMetrics.h"
#include "skins/Gradients.h"
#include "skins/SkinLoading.h"
#include "skins/SkinManager.h"
#include "skins/SkinNames.h"
#include "skins/SkinRecolour.h"
#include "skins/SkinUtils.h"
#include "skins/SkinsBrand.h"
#include "skins/StoredSkins.h"
#include "skins/WindowSkinningServices.h"

namespace {

const String kOptionsFile = u"Options.dat";
// What an INI read gives for a key that is not there.
const String kMissing = u"?";
// A key stored as -1 looks the same as an absent one, so the search goes on to the parent section
// and may end at the default.
constexpr int kMissingInteger = -1;

// The options text of a skin, its names compared exactly.
std::unique_ptr<TMemIniFile> OptionsOf(const TStrings& lines) {
    auto options = std::make_unique<TMemIniFile>(String(), true);
    options->SetStrings(lines);
    return options;
}

std::unique_ptr<TMemIniFile> OptionsOf(TStream& bytes) {
    std::string text(size_t(bytes.Size()), '\0');
    // The size is taken from the whole stream, so reading has to start at its beginning wherever
    // an earlier reader left the position.
    bytes.SetPosition(0);
    bytes.ReadBuffer(text.data(), int64_t(text.size()));
    TStringList lines;
    lines.SetText(SkinTextOf(text));
    return OptionsOf(lines);
}

std::unique_ptr<TMemIniFile> OptionsOfFile(const String& fileName) {
    // Other readers may open the file meanwhile, but writers are kept out, so the text cannot
    // change halfway through. The file closes when this returns.
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    return OptionsOf(file);
}

// During a reload the exception unwinds through TSkinReplacement, whose destructor puts the
// previous skin back.
[[noreturn]] void LoadFails(const String& text) { throw Exception(text); }

// One section's values, as the skin text or the common text gives them.
struct TSectionValues {
    virtual ~TSectionValues() = default;
    virtual String Text(const String& key, const String& defaultValue) const = 0;
    virtual int Integer(const String& key, int defaultValue) const = 0;
    // "1" and "TRUE" in any letter case are true.
    bool Boolean(const String& key, const String& defaultValue) const {
        // "True" becomes "TRUE" and counts as true; "yes", "2" or an empty text count as false.
        const String value = UpperCase(Text(key, defaultValue));
        return value == u"1" || value == u"TRUE";
    }
};

// A section of the skin: each key found in the section itself or, when
// missing there, in the sections its PARENTCLASS chain names. The chain stops
// at a section already on the way.
class TSkinSectionValues final : public TSectionValues {
public:
    // Both arguments are kept as references, so the options and the section name must outlive this
    // object.
    TSkinSectionValues(const TMemIniFile& options, const String& section) : options_(options), section_(section) {}

    String Text(const String& key, const String& defaultValue) const override {
        String value;
        // The test also stores what it read. When FoundAt succeeds, value therefore holds the text
        // of the section where the search stopped.
        const auto found = [&](const String& section) {
            value = options_.ReadString(section, key, kMissing);
            return value != kMissing;
        };
        return FoundAt(found) >= 0 ? value : defaultValue;
    }

    // A value found in a parent is taken as a colour.
    int Integer(const String& key, int defaultValue) const override {
        int value = kMissingInteger;
        const auto found = [&](const String& section) {
            value = options_.ReadInteger(section, key, kMissingInteger);
            return value != kMissingInteger;
        };
        const int depth = FoundAt(found);
        if (depth < 0) return defaultValue;
        // The section's own number is returned as stored, while an inherited one goes through
        // ColorToRGB, which turns a system colour constant into its actual colour. This applies to
        // whatever key is asked for, not just to colour keys.
        return depth == 0 ? value : int(ColorToRGB(value));
    }

private:
    // How far up the chain Found is true: 0 for the section itself, -1 nowhere.
    template <class Found>
    int FoundAt(Found found) const {
        // Walks up the chain one PARENTCLASS at a time. If A names B and B names A, the search
        // tries A at depth 0 and B at depth 1, then finds A among the visited sections and gives
        // -1 instead of looping.
        std::vector<String> visited;
        String section = section_;
        for (int depth = 0;; ++depth) {
            if (found(section)) return depth;
            const String parent = options_.ReadString(section, kParentClass, String());
            if (parent.empty() || parent == kMissing || parent == section) return -1;
            // The current section is recorded before its parent is looked up in the list, so a
            // loop is noticed before any section is searched twice.
            visited.push_back(section);
            if (std::find(visited.begin(), visited.end(), parent) != visited.end()) return -1;
            section = parent;
        }
    }

    const TMemIniFile& options_;
    const String& section_;
};

// A section the common text adds: its own keys, else what its parent
// section of the skin holds (Parent), else the defaults.
class TCommonSectionValues final : public TSectionValues {
public:
    // The parent may be null. Otherwise it points into the manager's gd array, so this object must
    // not be used once gd has grown.
    TCommonSectionValues(const TStringList& sections, const String& section, const TsGeneralData* parent)
        : sections_(sections), section_(section), parent_(parent) {}

    // The common-text readers take the default before the key, the reverse of TMemIniFile. With
    // "?" as the default, getting "?" back means the key is absent.
    bool Has(const String& key) const { return ReadSectionString(sections_, section_, kMissing, key) != kMissing; }
    const TsGeneralData* Parent() const noexcept { return parent_; }

    // Neither reader looks at the parent. ReadSectionValues makes that choice key by key, using
    // Has and Parent.
    String Text(const String& key, const String& defaultValue) const override {
        return ReadSectionString(sections_, section_, defaultValue, key);
    }
    int Integer(const String& key, int defaultValue) const override {
        return ReadSectionInteger(sections_, section_, defaultValue, key);
    }

private:
    const TStringList& sections_;
    const String& section_;
    const TsGeneralData* parent_;
};

// A gradient text and its steps; a text under two characters has none, and
// then no gradient is painted.
void ReadGradient(const String& text, String& data, TsGradArray& steps, int& percent) {
    data = text;
    steps.clear();
    // Clears a percentage that was read earlier. With GRADIENTPERCENT=50 and no GRADIENTDATA, the
    // default text is a single space, so the 50 becomes 0.
    if (text.size() < 2) percent = 0;
    else ParseGradientData(text, steps);
}

// The section's values from Values; for a common section, a key Values lacks
// takes Parent's value (or the default without a parent).
void ReadSectionValues(TsGeneralData& s, const TSectionValues& values, const TCommonSectionValues* common) {
    // Skin sections pass no common values: their inheritance has already happened inside
    // TSkinSectionValues. For common sections the parent is a finished record, so copying its
    // fields also brings along what it inherited itself.
    const TsGeneralData* parent = common ? common->Parent() : nullptr;
    // Whether the value comes from the text rather than from the parent.
    const auto own = [&](const char16_t* key) { return !common || common->Has(key) || !parent; };
    const auto integer = [&](const char16_t* key, int defaultValue, int TsGeneralData::*field) {
        s.*field = own(key) ? values.Integer(key, defaultValue) : parent->*field;
    };
    const auto colour = [&](const char16_t* key, TColor TsGeneralData::*field) {
        // A missing colour ends up as 0xFFFFFF, which is white. A value copied from the parent has
        // already been through ColorToRGB.
        s.*field = own(key) ? TColor(ColorToRGB(values.Integer(key, 0xFFFFFF))) : parent->*field;
    };
    const auto boolean = [&](const char16_t* key, bool TsGeneralData::*field) {
        s.*field = own(key) ? values.Boolean(key, u"0") : parent->*field;
    };
    const auto font = [&](const char16_t* const keys[5], TsFontColor TsGeneralData::*field) {
        // Kept in the same order as the key arrays passed in, since the loop pairs them by index.
        // Each part is decided separately, so a common section can set its own FONTCOLOR and still
        // take the four others from its parent. Without key or parent, the colour is 0 and the
        // others are -1.
        TColor TsFontColor::*const parts[5] = {&TsFontColor::Color, &TsFontColor::Left, &TsFontColor::Top,
                                               &TsFontColor::Right, &TsFontColor::Bottom};
        for (int i = 0; i < 5; ++i)
            (s.*field).*parts[i] = own(keys[i]) ? values.Integer(keys[i], i == 0 ? 0 : -1) : (parent->*field).*parts[i];
    };
    // GLOW, GLOWMARGIN, GSIZE and HGSIZE are not taken from a common section's parent.
    const auto unshared = [&](const char16_t* key) { return !common || common->Has(key) ? values.Integer(key, 0) : 0; };
    const auto gradient = [&](const char16_t* key, const char16_t* defaultText, String TsGeneralData::*data,
                              TsGradArray TsGeneralData::*steps, int TsGeneralData::*percent) {
        if (own(key)) ReadGradient(values.Text(key, defaultText), s.*data, s.*steps, s.*percent);
        else {
            // The percentage is not copied here, because the integer read before this call has
            // already settled it, possibly from the section's own key. It is just cleared when the
            // inherited text is too short to be a gradient.
            s.*data = parent->*data;
            s.*steps = parent->*steps;
            if ((s.*data).size() < 2) s.*percent = 0;
        }
    };

    colour(u"COLOR", &TsGeneralData::Color);
    boolean(u"RESERVEDBOOLEAN", &TsGeneralData::ReservedBoolean);
    boolean(u"GIVEOWNFONT", &TsGeneralData::GiveOwnFont);
    s.GlowCount = unshared(u"GLOW");
    s.GlowMargin = unshared(u"GLOWMARGIN");
    static const char16_t* const kFontKeys[5] = {u"FONTCOLOR", u"TCLEFT", u"TCTOP", u"TCRIGHT", u"TCBOTTOM"};
    font(kFontKeys, &TsGeneralData::FontColor);
    integer(u"TRANSPARENCY", 0, &TsGeneralData::Transparency);
    integer(u"GRADIENTPERCENT", 0, &TsGeneralData::GradientPercent);
    integer(u"IMAGEPERCENT", 0, &TsGeneralData::ImagePercent);
    // Has to follow the GRADIENTPERCENT read: this step may set that field to 0, and a later read
    // would undo it.
    gradient(u"GRADIENTDATA", u" ", &TsGeneralData::GradientData, &TsGeneralData::GradientArray,
             &TsGeneralData::GradientPercent);
    boolean(u"SHOWFOCUS", &TsGeneralData::ShowFocus);
    boolean(u"FADINGENABLED", &TsGeneralData::FadingEnabled);
    integer(u"FADINGITERATIONS", 5, &TsGeneralData::FadingIterations);
    colour(u"GCOL", &TsGeneralData::GlowColor);
    // Kept in one byte, so values from 0 to 255 survive; 300 would be stored as 44.
    s.GlowSize = uint8_t(unshared(u"GSIZE"));
    integer(u"STATES", 3, &TsGeneralData::States);

    // Props[0] repeats the normal-state fields as they stand now, so it is filled after the
    // gradient step has had its chance to clear the percentage. A field changed below this point
    // would not reach it.
    s.Props[0] = {s.Color,         s.FontColor,     s.GradientPercent, s.GradientData, s.GradientArray,
                  s.ImagePercent,  -1,              s.GlowColor,       s.GlowSize,     s.Transparency};
    // With fewer than two states the hot state looks like the normal one, and the hot keys are not
    // read, so the Hot fields of the record keep their initial values. A section without STATES
    // counts as 3 and goes on to read them.
    if (s.States < 2) {
        s.Props[1] = s.Props[0];
        return;
    }

    static const char16_t* const kHotFontKeys[5] = {u"HOTFONTCOLOR", u"HOTTCLEFT", u"HOTTCTOP", u"HOTTCRIGHT",
                                                    u"HOTTCBOTTOM"};
    font(kHotFontKeys, &TsGeneralData::HotFontColor);
    colour(u"HGCOL", &TsGeneralData::HotGlowColor);
    s.HotGlowSize = uint8_t(unshared(u"HGSIZE"));
    // Not resolved with ColorToRGB here, unlike COLOR: a system colour constant in the section's
    // own HOTCOLOR stays a constant.
    s.HotColor = own(u"HOTCOLOR") ? values.Integer(u"HOTCOLOR", 0xFFFFFF) : parent->HotColor;
    integer(u"HOTTRANSPARENCY", 0, &TsGeneralData::HotTransparency);
    integer(u"HOTGRADIENTPERCENT", 0, &TsGeneralData::HotGradientPercent);
    gradient(u"HOTGRADIENTDATA", u"", &TsGeneralData::HotGradientData, &TsGeneralData::HotGradientArray,
             &TsGeneralData::HotGradientPercent);
    integer(u"HOTIMAGEPERCENT", 0, &TsGeneralData::HotImagePercent);

    s.Props[1] = {s.HotColor,       s.HotFontColor, s.HotGradientPercent, s.HotGradientData, s.HotGradientArray,
                  s.HotImagePercent, -1,             s.HotGlowColor,       s.HotGlowSize,     s.HotTransparency};
}

void ReadGlobalValues(const TMemIniFile& options, TsSkinData& data) {
    const auto integer = [&](const char16_t* key, int defaultValue) {
        return options.ReadInteger(kGlobalInfo, key, defaultValue);
    };
    // These keys are numbers written as text: anything else fails the load.
    const auto strict = [&](const char16_t* key, const char16_t* defaultText) {
        // StrToInt throws on text that is not a number, and nothing on the way catches it, so a
        // single bad key abandons the whole load. Keys read through integer do not take this path.
        return int16_t(StrToInt(options.ReadString(kGlobalInfo, key, defaultText)));
    };
    data.Version = options.ReadFloat(kGlobalInfo, kVersion, 0);
    data.Author = options.ReadString(kGlobalInfo, u"AUTHOR", String());
    data.Description = options.ReadString(kGlobalInfo, u"DESCRIPTION", String());
    data.ExBorderWidth = int16_t(integer(u"BORDERWIDTH", 4));
    data.ExTitleHeight = int16_t(integer(u"TITLEHEIGHT", 30));
    // An explicit 0 is treated like a missing key. This must come before the maximum height, which
    // falls back on the result: TITLEHEIGHT=0 without MAXHEIGHT gives 30 for both, and
    // TITLEHEIGHT=26 gives 26 for both.
    if (data.ExTitleHeight == 0) data.ExTitleHeight = 30;
    data.ExMaxHeight = int16_t(integer(u"MAXHEIGHT", 0));
    if (data.ExMaxHeight == 0) data.ExMaxHeight = data.ExTitleHeight;
    // Without the key, the offset is the system's window frame width, so the same skin can get
    // different values on different machines.
    data.ExContentOffs = int16_t(integer(u"FORMOFFSET", GetSystemMetrics(SM_CXFRAME)));
    data.ExShadowOffs = int16_t(integer(u"ALIGNOFFSET", 0));
    data.ExCenterOffs = int16_t(integer(u"CENTEROFFSET", 0));
    data.ExDrawMode = int16_t(integer(u"BORDERMODE", 0));
    data.Shadow1Color = integer(u"SHADOW1COLOR", 0);
    data.Shadow1Offset = strict(u"SHADOW1OFFSET", u"0");
    data.Shadow1Blur = strict(u"SHADOW1BLUR", u"-1");
    data.Shadow1Transparency = strict(u"SHADOW1TRANSPARENCY", u"0");
    data.BISpacing = int16_t(integer(u"BISPACE", 0));
    data.BIVAlign = int16_t(integer(u"BIVALIGN", 0));
    data.BIRightMargin = int16_t(integer(u"BIRIGHT", 0));
    data.BILeftMargin = int16_t(integer(u"BILEFT", 0));
    data.BITopMargin = int16_t(integer(u"BITOP", 0));
    data.BorderColor = integer(u"BORDERCOLOR", 0);
    data.BIKeepHUE = int16_t(integer(u"BIKEEPHUE", 0));
    data.BICloseGlow = strict(u"BICONCLOSEGLOW", u"0");
    data.BICloseGlowMargin = strict(u"BICONCLOSEGLOWMARGIN", u"0");
    data.BIMaxGlow = strict(u"BICONMAXGLOW", u"0");
    data.BIMaxGlowMargin = strict(u"BICONMAXGLOWMARGIN", u"0");
    data.BIMinGlow = strict(u"BICONMINGLOW", u"0");
    data.BIMinGlowMargin = strict(u"BICONMINGLOWMARGIN", u"0");
    // Any number other than 0 switches this on, unlike the section booleans, which accept just "1"
    // or "TRUE".
    data.UseAeroBluring = integer(u"AEROBLUR", 0) != 0;
    data.ExtShadowColor = integer(u"EXTSHADOW", 0);
}

String NewerVersionText(double version) {
    return Format(u"This skin is of version %s, which the %s release in use does not completely support. "
                  u"Update the components to use this skin.",
                  {FloatToStr(version), String(kSkinsBrand)});
}

String OldVersionText(const String& skinName) {
    return Format(u"An old version of the skin \"%s\" is used. Please update the skins, or contact the %s "
                  u"support for an upgrade of the skin.\nThis notice is shown only when the program is "
                  u"started with /actest.",
                  {skinName, String(kSkinsBrand)});
}

bool StartedForTesting() {
    const auto& arguments = ProgramArguments();
    return std::any_of(arguments.begin(), arguments.end(),
                       [](const String& argument) { return LowerCase(argument) == u"/actest"; });
}

} // namespace

// The skin a load replaces, kept aside until the new one is complete.
class TsSkinManager::TSkinReplacement {
public:
    // Swapping with the freshly made previous_ leaves the manager with an empty skin to load into,
    // while the old one waits here.
    explicit TSkinReplacement(TsSkinManager& manager) : manager_(manager) { Swap(); }
    // The load did not finish: what it made goes and the previous skin comes back.
    ~TSkinReplacement() {
        if (committed_) return;
        // These calls work on whatever the manager currently holds, so they must run before the
        // swap; afterwards they would free the skin being restored.
        manager_.FreeAllPatterns();
        manager_.FreeAllMasks();
        Swap();
    }
    TSkinReplacement(const TSkinReplacement&) = delete;
    TSkinReplacement& operator=(const TSkinReplacement&) = delete;

    // The new skin stays; the previous one is freed.
    void Commit() {
        // The previous skin goes back into the manager for a moment, because the two Free calls
        // act on the manager's own arrays. The second swap then returns the new skin.
        Swap();
        manager_.FreeAllPatterns();
        manager_.FreeAllMasks();
        Swap();
        committed_ = true;
    }

private:
    // The manager's SkinData record stays the same object; its values change.
    struct TSkin {
        TsSkinData SkinData;
        TConstantSkinData ConstData;
        TsGeneralDataArray gd;
        TsMaskArray ma;
        TsPatternArray pa;
        std::unique_ptr<TBitmap> MasterBitmap, ShdaTemplate, ShdiTemplate;
        TRect FormShadowSize;
    };

    // A field added to TSkin needs its line here, or a failed load will not restore it. Manager
    // state outside TSkin, such as skinName_, active_ and SkinIsPacked, keeps whatever the load
    // has set.
    void Swap() {
        std::swap(previous_.SkinData, *manager_.SkinData);
        std::swap(previous_.ConstData, manager_.ConstData);
        std::swap(previous_.gd, manager_.gd);
        std::swap(previous_.ma, manager_.ma);
        std::swap(previous_.pa, manager_.pa);
        std::swap(previous_.MasterBitmap, manager_.MasterBitmap);
        std::swap(previous_.ShdaTemplate, manager_.ShdaTemplate);
        std::swap(previous_.ShdiTemplate, manager_.ShdiTemplate);
        std::swap(previous_.FormShadowSize, manager_.FormShadowSize);
    }

    TsSkinManager& manager_;
    TSkin previous_;
    bool committed_ = false;
};

// Takes the options from the first source that applies: the preview text, then an options file in
// the skin's folder, then the internal skins. Any exception before Commit, and the early return
// below, bring the previous skin back.
void TsSkinManager::ReloadSkin() {
    if (!active_) return;
    // The order of these locals matters: they are destroyed in reverse, so the previous skin is
    // swapped back while the loading scope is still open.
    TSkinLoadingScope loading;
    TSkinReplacement replacement(*this);
    const String name = StringReplace(skinName_, u"\\", u"/", rfReplaceAll);
    // Written after the swap, so the path lands in the new skin's record and a failed load brings
    // the old path back.
    SkinData->SkinPath = GetFullSkinDirectory() + name + u"/";
    TSkinLoad load;
    if (PreviewOptions) {
        load.Options = OptionsOf(*PreviewOptions);
    } else if (const String file = FindSkinFile(SkinData->SkinPath, kOptionsFile); !file.empty()) {
        SkinIsPacked = false;
        load.Options = OptionsOfFile(file);
    } else {
        // An internal skin has no folder, so the path set above must not stay.
        SkinData->SkinPath.clear();
        int index = internalSkins_->IndexOf(skinName_);
        if (index < 0) {
            if (internalSkins_->Count() == 0) {
                // With no internal skin to fall back on, skinning is switched off without an
                // error. The replacement's destructor still restores the previous skin's data.
                active_ = false;
                return;
            }
            // An unknown name falls back to the first internal skin, and skinName_ follows so that
            // it names what is really loaded.
            index = 0;
            skinName_ = internalSkins_->Items(0)->Name();
        }
        TsStoredSkin& stored = *internalSkins_->Items(index);
        if (stored.PackedData.Size() == 0)
            LoadFails(Format(u"The internal skin \"%s\" holds no data.", {skinName_}));
        // The stored bytes stay the stored skin's; the archive is read from a copy.
        auto packed = std::make_unique<TMemoryStream>();
        packed->LoadFromStream(stored.PackedData);
        load.Convertor = std::make_unique<TacSkinConvertor>();
        load.Convertor->SetPackedData(std::move(packed));
        ReadPackedSkin(load.Convertor);
        // The convertor needs the archive bytes just for the reading above; from here on its
        // unpacked results are used.
        load.Convertor->SetPackedData(nullptr);
        SkinIsPacked = true;
        if (!load.Convertor->Options())
            LoadFails(Format(u"The internal skin \"%s\" has no %s.", {skinName_, String(kOptionsFile)}));
        load.Options = OptionsOf(*load.Convertor->Options());
    }
    LoadOptionsAndImages(load);
    // Reached when nothing above has thrown; until this call the previous skin can still come
    // back.
    replacement.Commit();
}

void TsSkinManager::ReloadPackedSkin() {
    if (!active_) return;
    TSkinLoadingScope loading;
    TSkinReplacement replacement(*this);
    // The name is appended directly, so the skin directory must end with a separator. A name like
    // "Dir\Blue" gives "Dir/Blue.asz" below it.
    const String file = GetFullSkinDirectory() + StringReplace(skinName_, u"\\", u"/", rfReplaceAll) + u".asz";
    TSkinLoad load;
    LoadPackedSkinFile(file, load.Convertor, true);
    if (!load.Convertor) LoadFails(Format(u"The packed skin file \"%s\" does not exist.", {file}));
    if (!load.Convertor->Options())
        LoadFails(Format(u"The packed skin file \"%s\" has no %s.", {file, String(kOptionsFile)}));
    load.Options = OptionsOf(*load.Convertor->Options());
    SkinData->SkinPath = GetFullSkinDirectory();
    LoadOptionsAndImages(load);
    replacement.Commit();
}

void TsSkinManager::LoadOptionsAndImages(TSkinLoad& load) {
    // Read ahead of the other global values because CheckVersion looks at this field, and the
    // record is still a fresh one.
    SkinData->Version = load.Options->ReadFloat(kGlobalInfo, kVersion, 0);
    CheckVersion();
    LoadAllMasks(load);
    LoadAllPatterns(load);
    LoadAllGeneralData(load);
    // Runs last, when gd holds both the skin's sections and those merged from the common text.
    InitConstantIndexes();
}

void TsSkinManager::LoadAllGeneralData(TSkinLoad& load) {
    const TMemIniFile& options = *load.Options;
    ReadGlobalValues(options, *SkinData);
    CheckVersion();

    gd.clear();
    TStringList sections;
    options.ReadSections(sections);
    gd.reserve(size_t(sections.Count()));
    for (int i = 0; i < sections.Count(); ++i) {
        const String& name = sections[i];
        // The reference is used just within this pass; the next emplace_back is free to move the
        // array.
        TsGeneralData& section = gd.emplace_back();
        section.ClassName = name;
        section.ParentClass = options.ReadString(name, kParentClass, String());
        ReadSectionValues(section, TSkinSectionValues(options, name), nullptr);
    }
    // Follows the loop because the merge looks in gd for parents and for names already taken. It
    // precedes the steps below so that they run with the added sections in place.
    MergeCommonSections();

    InitMaskIndexes();
    ApplyHueOffset(*this, hueOffset_);
    ApplySaturation(*this, saturation_);
}

void TsSkinManager::MergeCommonSections() {
    if (commonSections_->Count() == 0) return;
    TStringList common;
    ParseSections(*commonSections_, common);
    // Limits the parent search to the skin's own sections. If the skin has 40 and the common text
    // adds A, then B with A as its parent, A sits at index 40, the search covers 0 to 39, and B is
    // treated as having no parent.
    const size_t loaded = gd.size();
    for (int i = 0; i < common.Count(); ++i) {
        const String& name = common[i];
        // The skin's own section wins over a common one of the same name, and so does an earlier
        // common section. Letter case counts here, while the parent search below ignores it.
        if (std::any_of(gd.begin(), gd.end(), [&](const TsGeneralData& s) { return s.ClassName == name; })) continue;
        // Taken anew on each pass, because the push_back at the end may move the array and leave
        // older iterators and parent pointers dangling.
        const auto begin = gd.begin(), end = gd.begin() + ptrdiff_t(loaded);
        TsGeneralData section;
        section.ClassName = name;
        section.ParentClass = UpperCase(ReadSectionString(common, name, u"-1", kParentClass));
        const auto parent = std::find_if(begin, end, [&](const TsGeneralData& s) {
            return UpperCase(s.ClassName) == section.ParentClass;
        });
        const TCommonSectionValues values(common, name, parent == end ? nullptr : &*parent);
        // The same object serves as the source of values and as the common section whose Has and
        // Parent decide on inheritance.
        ReadSectionValues(section, values, &values);
        gd.push_back(std::move(section));
    }
}

void TsSkinManager::CheckVersion() {
    const double version = SkinData->Version;
    String text;
    // Versions from 7 to 8.99 pass silently and 9.0 gets the warning. A skin without VERSION reads
    // as 0 and so counts as old, which shows when testing.
    if (version > 8.99) text = NewerVersionText(version);
    else if (version < 7 && StartedForTesting()) text = OldVersionText(skinName_);
    if (text.empty()) return;
    // The box itself is a standard dialog: it shows unskinned.
    const bool dialogsSkinned = skinningRules_.Contains(srStdDialogs);
    skinningRules_.Exclude(srStdDialogs);
    try {
        ShowMessageBox(text, mtWarning, mbOK);
    } catch (...) {
        if (dialogsSkinned) skinningRules_.Include(srStdDialogs);
        throw;
    }
    if (dialogsSkinned) skinningRules_.Include(srStdDialogs);
}
