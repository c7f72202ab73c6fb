#include "skinning/common/DwmBinding.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Resample.h"
#include "platform/win/system/Modules.h"
#include "skins/Bitmap32Blend.h"
#include "skins/WindowSkinningServices.h"
#include "support/utils/ScSysInfo.h"

namespace {

// The system's loader.
class TSystemDwmLookup final : public IDwmModuleLookup {
public:
    HMODULE Load(LPCWSTR name) override { return LoadLibraryW(name); }
    FARPROC Entry(HMODULE library, const char* name) override { return GetProcAddress(library, name); }
    void Free(HMODULE library) override { FreeLibrary(library); }
};

TSystemDwmLookup systemDwmLookup;
IDwmModuleLookup* dwmLookup = &systemDwmLookup;

// The entry points found so far; null where not found yet.
struct TDwmSlots {
    TDwmSetIconicThumbnailProc SetIconicThumbnail = nullptr;
    TDwmSetIconicLivePreviewBitmapProc SetIconicLivePreviewBitmap = nullptr;
    TDwmInvalidateIconicBitmapsProc InvalidateIconicBitmaps = nullptr;
    TDwmSetWindowAttributeProc SetWindowAttribute = nullptr;
    TDwmEnableBlurBehindWindowProc EnableBlurBehindWindow = nullptr;
    TDwmIsCompositionEnabledProc IsCompositionEnabled = nullptr;
};
TDwmSlots dwmSlots;

// The desktop window manager came with Windows 6 (Vista).
bool DwmVersion() { return HostVersionRecord().MajorVersion >= 6; }

// Looks Name up into an empty Slot when the library is loaded; the slot's entry.
template <class Proc>
Proc FindDwmEntry(Proc& slot, const char* name) {
    if (!slot && DwmLibrary) slot = reinterpret_cast<Proc>(dwmLookup->Entry(DwmLibrary, name));
    return slot;
}

} // namespace

bool DwmComposing() {
    if (!DwmVersion()) return false;
    LoadDwmLibrary();
    const auto query = FindDwmEntry(dwmSlots.IsCompositionEnabled, "DwmIsCompositionEnabled");
    if (!query) return false;
    BOOL enabled = 0;
    return query(&enabled) == S_OK && enabled != 0;
}

HRESULT DwmAttribute(HWND window, DWORD attribute, const void* value, DWORD size) {
    LoadDwmLibrary();
    const auto set = FindDwmEntry(dwmSlots.SetWindowAttribute, "DwmSetWindowAttribute");
    // Blur comes with the first attribute request that finds the library.
    FindDwmEntry(dwmSlots.EnableBlurBehindWindow, "DwmEnableBlurBehindWindow");
    return set ? set(window, attribute, value, size) : E_NOTIMPL;
}

namespace {

// The picture of the form the task bar is shown: the form's cached frame
// image. (A minimize animation's saved image takes its place once form
// animations keep one.) Null when there is none or it is empty.
TBitmap* PreviewSource(TacSkinProviderCore* provider) {
    TBitmap* source = provider && provider->FCommonData ? provider->FCommonData->FCacheBmp : nullptr;
    return source && source->Width() > 0 && source->Height() > 0 ? source : nullptr;
}

// Sets the provider's bit for an iconic bitmap in the making for its lifetime.
class TMakingIconic {
public:
    explicit TMakingIconic(TacSkinProviderCore* provider) : provider_(provider) {
        provider_->FormState |= kFormStateMakingIconic;
    }
    ~TMakingIconic() { provider_->FormState &= ~kFormStateMakingIconic; }
    TMakingIconic(const TMakingIconic&) = delete;
    TMakingIconic& operator=(const TMakingIconic&) = delete;

private:
    TacSkinProviderCore* provider_;
};

// Source resampled into Target (its size kept); false when the source is too small to resample.
bool ResampleInto(TBitmap* source, TBitmap* target) {
    try {
        ResampleBitmap(source, target, target->Width(), 1, target->Height());
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace

HMODULE DwmLibrary = nullptr;

IDwmModuleLookup* SetDwmModuleLookup(IDwmModuleLookup* lookup) {
    FreeDwmLibrary();
    return std::exchange(dwmLookup, lookup ? lookup : &systemDwmLookup);
}

void LoadDwmLibrary() {
    if (!DwmLibrary) DwmLibrary = dwmLookup->Load(u"DWMAPI.DLL");
}

void FreeDwmLibrary() {
    dwmSlots = TDwmSlots{};
    if (DwmLibrary) dwmLookup->Free(std::exchange(DwmLibrary, nullptr));
}

void DisableDwmTransitions(HWND window, bool disable) {
    if (!DwmComposing()) return;
    const BOOL value = disable ? 1 : 0;
    DwmAttribute(window, DWMWA_TRANSITIONS_FORCEDISABLED, &value, sizeof value);
}

void EnableBlurBehind(HWND window, bool enable, HRGN region) {
    if (!DwmLibrary || !dwmSlots.EnableBlurBehindWindow) return;
    DWM_BLURBEHIND blur;
    blur.dwFlags = region ? DWM_BB_ENABLE | DWM_BB_BLURREGION : DWM_BB_ENABLE;
    blur.fEnable = enable ? BOOL(-1) : 0;
    blur.hRgnBlur = region;
    dwmSlots.EnableBlurBehindWindow(window, &blur);
}

// --- What the skin engine reaches through the services -----------------------------------

void RefreshDwmIconicBitmaps(HWND window) {
    if (!DwmVersion()) return;
    // Never loads the library: nothing asked for previews before it was loaded.
    if (const auto refresh = FindDwmEntry(dwmSlots.InvalidateIconicBitmaps, "DwmInvalidateIconicBitmaps"))
        refresh(window);
}

bool SendDwmIconicThumbnail(HWND window, TacSkinProviderCore* provider, int width, int height,
                            const TFormSnapshotter& takeSnapshot) {
    if (!DwmVersion() || width <= 0 || height <= 0) return false;
    LoadDwmLibrary();
    const auto send = FindDwmEntry(dwmSlots.SetIconicThumbnail, "DwmSetIconicThumbnail");
    if (!send) return false;
    TBitmap* source = PreviewSource(provider);
    if (!source) return false;
    // The source fitted into the requested box, its proportions kept.
    const long double w = source->Width(), h = source->Height();
    int thumbWidth = width, thumbHeight = height;
    if (static_cast<long double>(width) / height > w / h)
        thumbWidth = int(std::llround(height * w / h));
    else
        thumbHeight = int(std::llround(width * h / w));
    if (thumbWidth <= 0 || thumbHeight <= 0) return false;

    const TMakingIconic making(provider);
    const std::unique_ptr<TBitmap> thumbnail = CreateBmp32(thumbWidth, thumbHeight);
    if (!ResampleInto(source, thumbnail.get())) return false;
    if (send(window, thumbnail->Handle(), 0) != S_OK) return false;
    // The frame image holds no child controls: a complete picture follows
    // when the form can be captured whole.
    if (const std::unique_ptr<TBitmap> snapshot = takeSnapshot(provider)) {
        if (ResampleInto(snapshot.get(), thumbnail.get())) send(window, thumbnail->Handle(), 0);
        if (provider->BorderForm) provider->BorderForm->UpdateExBordersPos(false, 255);
    }
    return true;
}

bool SendDwmIconicLivePreview(HWND window, TacSkinProviderCore* provider, const TFormSnapshotter& takeSnapshot) {
    if (!DwmVersion()) return false;
    LoadDwmLibrary();
    const auto send = FindDwmEntry(dwmSlots.SetIconicLivePreviewBitmap, "DwmSetIconicLivePreviewBitmap");
    if (!send) return false;
    TBitmap* source = PreviewSource(provider);
    if (!source) return false;

    const TMakingIconic making(provider);
    POINT clientOffset{0, 0};
    // The whole form when it can be captured, else its frame image.
    const std::unique_ptr<TBitmap> snapshot = takeSnapshot(provider);
    TBitmap* picture = snapshot ? snapshot.get() : source;
    const bool sent = send(window, picture->Handle(), &clientOffset, DWM_SIT_DISPLAYFRAME) == S_OK;
    if (snapshot && provider->BorderForm) provider->BorderForm->UpdateExBordersPos(false, 255);
    return sent;
}
