// The colours of a skinned thing: what it shows as background, what its
// children stand on (the answer to SkinCmdGetBackground) and what its parent
// shows under it.

#include <cmath>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/CommonDataOwner.h"
#include "skinning/common/ControlKinds.h"
#include "skins/Bitmap32Blend.h"
#include "skins/DcFills.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinManager.h"

using namespace skinning::commondata;

namespace {

// The colour under the thing: for an owner control its parent's background
// colour, else the answer of Window's parent window to SkinCmdGetColor; the
// key colour when there is no parent. False when there is neither an owner
// control nor a window to ask.
bool ColourUnder(const TsCommonData& data, HWND window, TColor& colour) {
    if (TControl* owner = data.FOwnerControl) {
        colour = GetControlBGColor(owner->Parent());
        return true;
    }
    if (!window) return false;
    const HWND parent = GetParent(window);
    colour = parent ? TColor(ColorToRGB(TColor(SendSkinCommandToWnd(parent, SkinCmdGetColor)))) : kKeyColor;
    return true;
}

// The owner's own colour: the control's, the provider's form's, or the button face.
TColor OwnColour(const TsCommonData& data) {
    if (data.FOwnerControl) return data.FOwnerControl->Color();
    if (TacSkinProviderCore* provider = ProviderOf(data); provider && provider->Form) return provider->Form->Color();
    return clBtnFace;
}

TColor GlobalColour(TsSkinManager* manager) { return manager ? manager->GetGlobalColor() : TColor(ColorToRGB(clBtnFace)); }

// Case 1 of the background answer: the thing is see-through and keeps no
// image of its own, so whatever it stands on answers. Info's X and Y are the
// asker's position in the thing on the way in and in the image on the way
// out, so they grow by the thing's position in what is asked.
void AskWhatIsUnder(TsCommonData& data, TacBackgroundInfo& info, HWND window) {
    const bool draw = info.PleaseDraw != 0;
    TControl* placed = data.FOwnerControl;
    if (!placed)
        if (TacSkinProviderCore* provider = ProviderOf(data)) placed = provider->Form;
    if (placed && placed->Parent()) {
        info.X += placed->Left();
        info.Y += placed->Top();
        QueryControlBGInfo(info, placed->Parent(), draw);
        return;
    }
    if (!window) {
        info.BgType = kBgTypeColor;
        info.Color = GlobalColour(DefaultManager);
        return;
    }
    const HWND parent = GetParent(window);
    if (parent) {
        RECT r{};
        GetWindowRect(window, &r);
        POINT origin{r.left, r.top};
        ScreenToClient(parent, &origin);
        info.X += origin.x;
        info.Y += origin.y;
    }
    QueryWndBGInfo(info, parent, false);
}

} // namespace

TColor GetCtrlColor(TsCommonData& data, int state, HWND wnd) {
    if (data.Skinned()) {
        const TsGenState& props = StateProps(*SectionOf(data), state);
        const TColor own = props.Color;
        const int t = props.Transparency;
        if (t == 100) {
            TColor under = clBtnFace;
            ColourUnder(data, wnd, under);
            return under;
        }
        if (t > 0 && t < 100) {
            TColor under = clBtnFace;
            if (!ColourUnder(data, wnd, under)) return clBtnFace;
            return MixColors(TColor(ColorToRGB(own)), under, double(100 - t) / 100.0);
        }
        if (t == 0 && !data.FCustomColor) return own;
    }
    return OwnColour(data);
}

void UpdateCtrlColors(TsCommonData& data, bool repaint) {
    auto* owner = dynamic_cast<TWinControl*>(data.FOwnerControl);
    if (!data.Skinned() || !skinning::IsEditLikeKind(data.COC) || !owner || !owner->HandleAllocated()) return;
    const TsGeneralData& section = *SectionOf(data);
    if (!data.FCustomColor) {
        const TColor colour = ShiftedColor(data, section.Color);
        if (owner->Color() != colour) owner->SetColor(colour);
    }
    if (!data.FCustomFont) {
        const TColor colour = ShiftedColor(data, section.FontColor.Color);
        if (owner->Font()->Color() != colour) owner->Font()->SetColor(colour);
    }
    if (repaint) data.Invalidate(false);
}

void FillBGInfo(TsCommonData& data, TacBackgroundInfo& info, int state, HWND wnd) {
    if (!data.Skinned() || data.FCustomColor) {
        info.BgType = kBgTypeColor;
        info.Color = OwnColour(data);
        return;
    }
    const TsGenState& props = StateProps(*SectionOf(data), state);
    const int t = props.Transparency, g = props.GradientPercent, i = props.ImagePercent;
    TBitmap* cache = data.FCacheBmp;
    if (t == 100 && ((data.CtrlSkinState() & kCtrlSkinStatePlain) || !cache || data.BGChanged)) {
        AskWhatIsUnder(data, info, wnd);
        return;
    }
    if (t > 0 && t < 100 && !cache) {
        info.BgType = kBgTypeColor;
        info.Color = kKeyColor;
        return;
    }
    if (t == 0 && g <= 0 && i < 1) {
        info.BgType = kBgTypeColor;
        info.Bmp = cache;
        info.Color = GetCtrlColor(data, state, wnd);
        if (info.PleaseDraw && info.DC) FillDCRect(info.DC, info.R, info.Color);
        return;
    }
    if (t == 0) {
        info.Color = GlobalColour(data.SkinManager());
        if (!cache) {
            info.BgType = kBgTypeColor;
            info.Color = kKeyColor;
            return;
        }
    }
    info.BgType = kBgTypeImage;
    if (info.PleaseDraw && info.DC) {
        // R is in the asker's coordinates; the asker lies at (X, Y) in the image.
        BitBlt(info.DC, info.R.Left, info.R.Top, info.R.Width(), info.R.Height(), cache->Canvas()->Handle(),
               info.X + info.R.Left, info.Y + info.R.Top, SRCCOPY);
        return;
    }
    // The asker's position in the image is its position in the thing (X, Y as given).
    info.Bmp = cache;
}

void GetParentCacheInfo(TsCommonData& data, TCacheInfo& cache) {
    TControl* owner = data.FOwnerControl;
    if (data.Skinned() && owner) {
        TacBackgroundInfo info;
        info.X = owner->Left();
        info.Y = owner->Top();
        info.R = TRect{0, 0, owner->Width(), owner->Height()};
        auto* windowed = dynamic_cast<TWinControl*>(owner);
        if (owner->Parent()) {
            QueryControlBGInfo(info, owner->Parent(), false);
            BGInfoToCacheInfo(info, cache);
            return;
        }
        if (windowed && windowed->ParentWindow()) {
            QueryWndBGInfo(info, windowed->ParentWindow(), false);
            BGInfoToCacheInfo(info, cache);
            return;
        }
    }
    cache.Bmp = nullptr;
    cache.X = cache.Y = 0;
    cache.FillColor = GetCtrlColor(data, 0);
    cache.Ready = false;
}

void GetWndParentCacheInfo(HWND wnd, TCacheInfo& cache) {
    const HWND parent = wnd ? GetParent(wnd) : nullptr;
    if (!parent) {
        cache = EmptyCacheInfo();
        return;
    }
    RECT r{};
    GetWindowRect(wnd, &r);
    POINT origin{r.left, r.top};
    ScreenToClient(parent, &origin);
    TacBackgroundInfo info;
    info.X = origin.x;
    info.Y = origin.y;
    info.R = TRect{0, 0, r.right - r.left, r.bottom - r.top};
    QueryWndBGInfo(info, parent, false);
    BGInfoToCacheInfo(info, cache);
}
