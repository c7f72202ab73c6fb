#pragma once
// The records of a loaded skin. A skin lives in memory as three flat arrays
// owned by its manager: sections (gd, one TsGeneralData per section of the
// skin's options), images (ma, one TsMaskData per image value) and large
// photographic patterns (pa), plus one shared MasterBitmap, the global values
// (TsSkinData) and the precomputed indexes (TConstantSkinData). Painters
// address the skin only through indexes into these arrays; -1 always means
// absent.
//
// The records are plain values: the strings and arrays inside belong to the
// record, the bitmaps they point to belong to the manager.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"
#include "platform/ui/Colors.h"

class TBitmap;
class TGraphic;
class TsSkinManager;

// What a skin image is for. Numbered as the skin files give it.
enum class TacImgType : uint8_t { itisaBorder, itisaTexture, itisaGlyph, itisaGlow, itisaPngGlyph };
using enum TacImgType;

// One skin image, in its own bitmap or as an area of the master bitmap.
// The 16-bit fields are 16-bit on purpose: the skin files give them so.
struct TsMaskData {
    TBitmap* Bmp = nullptr;      // own 32-bit image; null when it lies in MasterBitmap
    String ClassName;            // the section it belongs to
    String PropertyName;         // the key it was given under
    TRect R;                     // its area in Bmp (then 0, 0, width, height) or in MasterBitmap
    int16_t ImageCount = 0;      // state images side by side across R
    int16_t MaskType = 0;        // rows minus one: 0 images only, 1 images above their masks, -1 none
    int16_t BorderWidth = 0;     // one width for the four margins when they are not given
    int16_t DrawMode = 0;        // border painting flags (1 stretch, 2 no normal state, 4 centre) or fill mode
    TacImgType ImgType = itisaBorder;
    TsSkinManager* Manager = nullptr;
    int16_t WL = 0, WT = 0, WR = 0, WB = 0; // fixed margins of the nine-part painting
    int16_t CornerType = 0;      // 0 opaque corners, 1 a key-coloured corner pixel, 2 the huge button's border
};

// A photograph too large to keep as a 32-bit bitmap.
struct TsPatternData {
    TGraphic* Img = nullptr;
    String ClassName;
    String PropertyName;
};

// A text colour and its contour colours; -1 means no contour on that side.
struct TsFontColor {
    TColor Color = 0;
    TColor Left = -1, Top = -1, Right = -1, Bottom = -1;
};

using TPercent = uint8_t; // 0..100

// One step of a gradient.
struct TsGradPie {
    uint32_t Color1 = 0, Color2 = 0;
    TPercent Percent = 0;
    int32_t Mode1 = 0, Mode2 = 0;
};
using TsGradArray = std::vector<TsGradPie>;

// The paint values of one state of a section.
struct TsGenState {
    TColor Color = 0;
    TsFontColor FontColor;
    int GradientPercent = 0;
    String GradientData;
    TsGradArray GradientArray;
    int ImagePercent = 0;
    int TextureIndex = -1;
    TColor GlowColor = 0;
    uint8_t GlowSize = 0;
    int Transparency = 0;
};

// Props[0] is the normal state, Props[1] the hot one.
using TsProps = std::array<TsGenState, 2>;

// One section of the skin. The plain and Hot* state values are the ones the
// options give for the normal and hot states; the loader fills them and the
// Props pair from the same keys.
struct TsGeneralData {
    String ParentClass;           // the section whose values and images this one inherits
    String ClassName;
    int States = 3;               // 1: no hot state
    TsProps Props;
    bool GiveOwnFont = false;
    bool ReservedBoolean = false;
    bool ShowFocus = false;
    int GlowCount = 0;
    int GlowMargin = 0;
    int BorderIndex = -1, ImgTL = -1, ImgTR = -1, ImgBL = -1, ImgBR = -1; // mask indexes
    int TextureNormal = -1;
    TColor Color = 0;
    int Transparency = 0;
    int GradientPercent = 0;
    String GradientData;
    TsGradArray GradientArray;
    int ImagePercent = 0;
    TsFontColor FontColor;
    TColor HotColor = 0;
    int HotTransparency = 0;
    int HotGradientPercent = 0;
    String HotGradientData;
    TsGradArray HotGradientArray;
    int HotImagePercent = 0;
    TsFontColor HotFontColor;
    bool FadingEnabled = false;
    int FadingIterations = 5;
    TColor HotGlowColor = 0;
    TColor GlowColor = 0;
    uint8_t HotGlowSize = 0;
    uint8_t GlowSize = 0;
};

using TsGeneralDataArray = std::vector<TsGeneralData>;
using TsMaskArray = std::vector<TsMaskData>;
using TsPatternArray = std::vector<TsPatternData>;

// The global values of the loaded skin.
class TsSkinData {
public:
    String SkinPath;      // the skin's folder with its trailing separator; empty for internal skins
    bool Active = false;  // a skin is loaded and sent to the windows
    double Version = 0;
    String Author, Description;
    TColor Shadow1Color = 0;
    int16_t Shadow1Offset = 0, Shadow1Blur = 0, Shadow1Transparency = 0;
    int16_t ExBorderWidth = 0, ExTitleHeight = 0, ExMaxHeight = 0, ExContentOffs = 0, ExShadowOffs = 0,
            ExCenterOffs = 0, ExDrawMode = 0;
    TColor FXColor = 0;
    TColor BorderColor = 0;
    int16_t BISpacing = 0, BIVAlign = 0, BIRightMargin = 0, BILeftMargin = 0, BITopMargin = 0, BIKeepHUE = 0;
    int16_t BICloseGlow = 0, BICloseGlowMargin = 0, BIMaxGlow = 0, BIMaxGlowMargin = 0, BIMinGlow = 0,
            BIMinGlowMargin = 0;
    bool UseAeroBluring = false;
    TColor ExtShadowColor = 0;
};

// Indexes resolved once per loaded skin so that painters need no name
// lookups. All 32-bit: a skin may hold more than 32767 images.
struct TConstantSkinData {
    int IndexGLobalInfo = -1;
    int ExBorder = -1;
    int IndexTabTop = -1, IndexTabBottom = -1, IndexTabLeft = -1, IndexTabRight = -1;
    int MaskTabTop = -1, MaskTabBottom = -1, MaskTabLeft = -1, MaskTabRight = -1;
    int IndexScrollTop = -1, IndexScrollBottom = -1, IndexScrollLeft = -1, IndexScrollRight = -1;
    int MaskScrollTop = -1, MaskScrollBottom = -1, MaskScrollLeft = -1, MaskScrollRight = -1;
    int IndexBGScrollTop = -1, IndexBGScrollBottom = -1, IndexBGScrollLeft = -1, IndexBGScrollRight = -1;
    int IndexBGHotScrollTop = -1, IndexBGHotScrollBottom = -1, IndexBGHotScrollLeft = -1, IndexBGHotScrollRight = -1;
    int MaskCloseBtn = -1, MaskCloseAloneBtn = -1, MaskMaxBtn = -1, MaskNormBtn = -1, MaskMinBtn = -1,
        MaskHelpBtn = -1;
    int MaskCloseSmall = -1, MaskMaxSmall = -1, MaskNormSmall = -1, MaskMinSmall = -1, MaskHelpSmall = -1;
    int MaskArrowTop = -1, MaskArrowBottom = -1, MaskArrowLeft = -1, MaskArrowRight = -1;
    int IndexSliderVert = -1, IndexSliderHorz = -1;
    int MaskSliderVert = -1, MaskSliderHorz = -1;
    int MaskSliderGlyphVert = -1, MaskSliderGlyphHorz = -1;
    int ScrollSliderBGHorz = -1, ScrollSliderBGHotHorz = -1, ScrollSliderBGVert = -1, ScrollSliderBGHotVert = -1;
    int IndexScrollBar1H = -1, IndexScrollBar1V = -1, IndexScrollBar2H = -1, IndexScrollBar2V = -1;
    int MaskScrollBar1H = -1, MaskScrollBar1V = -1, MaskScrollBar2H = -1, MaskScrollBar2V = -1;
    int BGScrollBar1H = -1, BGScrollBar1V = -1, BGScrollBar2H = -1, BGScrollBar2V = -1;
    int BGHotScrollBar1H = -1, BGHotScrollBar1V = -1, BGHotScrollBar2H = -1, BGHotScrollBar2V = -1;
    int CheckBoxChecked = -1, CheckBoxUnChecked = -1, CheckBoxGrayed = -1;
    int RadioButtonChecked = -1, RadioButtonUnChecked = -1, RadioButtonGrayed = -1;
    int SmallCheckBoxChecked = -1, SmallCheckBoxUnChecked = -1, SmallCheckBoxGrayed = -1;
    int ComboBtnIndex = -1;
    int ComboBtnBorder = -1;
    int ComboBtnBG = -1, ComboBtnBGHot = -1;
    int ComboGlyph = -1;
    int GripRightBottom = -1, GripHorizontal = -1, GripVertical = -1;
    int IndexWebBtn = -1;
};

// The standard control kinds the window skinning recognises by class name:
// the manager's default list texts (one class name a line; " " for an empty
// list) and the kind names, both by kind index.
inline constexpr int kThirdPartyKindCount = 21;
extern const std::array<const char16_t*, kThirdPartyKindCount> DefaultThirdPartyLists;
extern const std::array<const char16_t*, kThirdPartyKindCount> ThirdPartyKindNames;
