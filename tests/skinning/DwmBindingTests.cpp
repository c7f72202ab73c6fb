// The desktop-window-manager binding as the skin engine reaches it through the
// window skinning's services. The system's library answers composition as the
// desktop has it and gives harmless answers to every other call. With a library of the test's own entry points put in
// place of the system's loader: composition on or off, attribute and blur
// calls passed through, and the task-bar pictures of a form, fitted into the
// requested box, made while the form's "making iconic" bit is set, and freed
// whether the send succeeded or not.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Colors.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Surface.h"
#include "skinning/common/DwmBinding.h"
#include "skinning/startup/SkinningServices.h"
#include "skins/Bitmap32Blend.h"
#include "skins/WindowSkinningServices.h"

namespace dwmbindingtest {

const HWND kWindow = reinterpret_cast<HWND>(uintptr_t(0x5A5A0));
constexpr TColor kFrameColour = 0x00336699;
constexpr TColor kSnapshotColour = 0x00CC2211;

// One call of an entry point as it arrived.
struct TDwmCall {
    std::string entry;
    HWND window = nullptr;
    DWORD number = 0;           // attribute, flags or blur flags
    int value = 0;              // attribute value, blur's fEnable
    HRGN region = nullptr;      // blur region
    HBITMAP bitmap = nullptr;   // thumbnail or preview
    int width = 0, height = 0;  // of the bitmap during the call
    TColor colour = 0;          // its middle pixel during the call
    POINT offset{-1, -1};       // live preview
    bool makingIconic = false;  // the provider's bit during the call
};

class TRecordingDwm;
TRecordingDwm* recordingDwm = nullptr;

// A desktop-window-manager library of the test's own: loads when Present,
// answers the entries named in Entries, and records every call.
class TRecordingDwm final : public IDwmModuleLookup {
public:
    bool Present = true;
    std::vector<std::string> Entries{"DwmIsCompositionEnabled",    "DwmSetWindowAttribute",
                                     "DwmEnableBlurBehindWindow",  "DwmInvalidateIconicBitmaps",
                                     "DwmSetIconicThumbnail",      "DwmSetIconicLivePreviewBitmap"};
    BOOL Composing = TRUE;
    HRESULT Answer = S_OK; // of every entry
    TacSkinProviderCore* Provider = nullptr;

    int Loads = 0, Frees = 0;
    std::vector<std::string> LookedUp;
    std::vector<TDwmCall> Calls;

    TRecordingDwm() { recordingDwm = this; }
    ~TRecordingDwm() override { recordingDwm = nullptr; }

    HMODULE Load(LPCWSTR name) override {
        ++Loads;
        EXPECT_EQ(std::u16string_view(name), u"DWMAPI.DLL");
        return Present ? kLibrary : nullptr;
    }
    FARPROC Entry(HMODULE library, const char* name) override {
        EXPECT_EQ(library, kLibrary);
        LookedUp.push_back(name);
        if (std::find(Entries.begin(), Entries.end(), name) == Entries.end()) return nullptr;
        return kEntries.at(name);
    }
    void Free(HMODULE library) override {
        EXPECT_EQ(library, kLibrary);
        ++Frees;
    }
    std::vector<std::string> CallNames() const {
        std::vector<std::string> names;
        for (const TDwmCall& call : Calls) names.push_back(call.entry);
        return names;
    }

private:
    static inline const HMODULE kLibrary = reinterpret_cast<HMODULE>(uintptr_t(0xD3A0));

    static TDwmCall& Note(const char* entry, HWND window) {
        TDwmCall call;
        call.entry = entry;
        call.window = window;
        call.makingIconic =
            recordingDwm->Provider && (recordingDwm->Provider->FormState & kFormStateMakingIconic) != 0;
        return recordingDwm->Calls.emplace_back(call);
    }
    static void NoteBitmap(TDwmCall& call, HBITMAP bitmap) {
        call.bitmap = bitmap;
        BITMAP info{};
        if (GetObjectW(ToGdiObject(bitmap), sizeof info, &info) == 0) return;
        call.width = info.bmWidth;
        call.height = info.bmHeight;
        const HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, ToGdiObject(bitmap));
        call.colour = TColor(GetPixel(dc, info.bmWidth / 2, info.bmHeight / 2) & 0xFFFFFF);
        SelectObject(dc, old);
        DeleteDC(dc);
    }

    static HRESULT IsCompositionEnabled(BOOL* enabled) {
        Note("DwmIsCompositionEnabled", nullptr);
        *enabled = recordingDwm->Composing;
        return recordingDwm->Answer;
    }
    static HRESULT SetWindowAttribute(HWND window, DWORD attribute, const void* value, DWORD size) {
        TDwmCall& call = Note("DwmSetWindowAttribute", window);
        call.number = attribute;
        call.value = size == 4 && value ? *static_cast<const int*>(value) : -1;
        return recordingDwm->Answer;
    }
    static HRESULT EnableBlurBehindWindow(HWND window, const DWM_BLURBEHIND* blur) {
        TDwmCall& call = Note("DwmEnableBlurBehindWindow", window);
        call.number = blur->dwFlags;
        call.value = blur->fEnable;
        call.region = blur->hRgnBlur;
        EXPECT_EQ(blur->fTransitionOnMaximized, 0);
        return recordingDwm->Answer;
    }
    static HRESULT InvalidateIconicBitmaps(HWND window) {
        Note("DwmInvalidateIconicBitmaps", window);
        return recordingDwm->Answer;
    }
    static HRESULT SetIconicThumbnail(HWND window, HBITMAP bitmap, DWORD flags) {
        TDwmCall& call = Note("DwmSetIconicThumbnail", window);
        call.number = flags;
        NoteBitmap(call, bitmap);
        return recordingDwm->Answer;
    }
    static HRESULT SetIconicLivePreviewBitmap(HWND window, HBITMAP bitmap, POINT* offset, DWORD flags) {
        TDwmCall& call = Note("DwmSetIconicLivePreviewBitmap", window);
        call.number = flags;
        if (offset) call.offset = *offset;
        NoteBitmap(call, bitmap);
        return recordingDwm->Answer;
    }

    static inline const std::map<std::string, FARPROC> kEntries{
        {"DwmIsCompositionEnabled", reinterpret_cast<FARPROC>(&IsCompositionEnabled)},
        {"DwmSetWindowAttribute", reinterpret_cast<FARPROC>(&SetWindowAttribute)},
        {"DwmEnableBlurBehindWindow", reinterpret_cast<FARPROC>(&EnableBlurBehindWindow)},
        {"DwmInvalidateIconicBitmaps", reinterpret_cast<FARPROC>(&InvalidateIconicBitmaps)},
        {"DwmSetIconicThumbnail", reinterpret_cast<FARPROC>(&SetIconicThumbnail)},
        {"DwmSetIconicLivePreviewBitmap", reinterpret_cast<FARPROC>(&SetIconicLivePreviewBitmap)},
    };
};

// A form's provider as the skin engine sees it, with its cached frame image.
class TFrameProvider final : public TacSkinProviderCore {
public:
    TFrameProvider(int width, int height) : frame_(CreateBmp32(width, height)) {
        FillBitmap(frame_.get(), kFrameColour);
        data_.FCacheBmp = frame_.get();
        FCommonData = &data_;
    }
    ~TFrameProvider() override { data_.FCacheBmp = nullptr; }

    static void FillBitmap(TBitmap* bitmap, TColor colour) {
        for (int y = 0; y < bitmap->Height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(bitmap->ScanLine(y));
            for (int x = 0; x < bitmap->Width(); ++x)
                row[x] = 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
        }
    }

    void StartMinimizeAnimation() override {}
    bool StartRestoreAnimation() override { return false; }
    void RebuildRegion() override {}
    void ApplyRegion() override {}
    int MaximizedTitleHeight() override { return 0; }
    void DropSysMenu(int, int) override {}

private:
    std::unique_ptr<TBitmap> frame_;
    TacCommonDataCore data_;
};

// A border window that notes its refreshes.
class TRecordingBorder final : public TacBorderFormCore {
public:
    HRGN MakeRgn() override { return nullptr; }
    void UpdateExBordersPos(bool repaint, uint8_t alpha) override {
        updates.push_back(std::string(repaint ? "repaint" : "keep") + " " + std::to_string(alpha));
    }
    std::vector<std::string> updates;
};

// The window skinning's services, able to capture a whole form (a plain
// picture of 200 x 200) the way form snapshots will.
class TSnapshottingServices final : public TWindowSkinningServices {
public:
    std::unique_ptr<TBitmap> MakeFormSnapshot(TacSkinProviderCore*, bool freeCache) override {
        EXPECT_FALSE(freeCache) << "the form keeps its cache";
        ++snapshots;
        auto snapshot = CreateBmp32(200, 200);
        TFrameProvider::FillBitmap(snapshot.get(), kSnapshotColour);
        return snapshot;
    }
    int snapshots = 0;
};

// The window skinning's services registered and the binding's loader chosen
// for the test's length; the library loaded meanwhile is freed at the end.
class DwmBinding : public ::testing::Test {
protected:
    void SetUp() override { previousServices_ = SetWindowSkinningServices(&services_); }
    void TearDown() override {
        SetWindowSkinningServices(previousServices_);
        if (dwm_) {
            EXPECT_EQ(SetDwmModuleLookup(nullptr), dwm_.get());
            EXPECT_EQ(DwmLibrary, nullptr);
            EXPECT_EQ(dwm_->Loads > 0 && dwm_->Present ? 1 : 0, dwm_->Frees) << "freed once when it was loaded";
        }
    }
    // Puts a library of recording entry points in place.
    TRecordingDwm& Dwm() {
        if (!dwm_) {
            dwm_ = std::make_unique<TRecordingDwm>();
            SetDwmModuleLookup(dwm_.get());
        }
        return *dwm_;
    }
    void UseServices(IWindowSkinningServices& services) { SetWindowSkinningServices(&services); }

private:
    TWindowSkinningServices services_;
    IWindowSkinningServices* previousServices_ = nullptr;
    std::unique_ptr<TRecordingDwm> dwm_;
};

// --- The system's library ---------------------------------------------------------------------

// The system's library answers only whether the desktop is composed (here
// the headless desktop, as the test sets it); every other call answers
// harmlessly, composed or not.
TEST_F(DwmBinding, TheSystemsLibraryAnswersCompositionAndTheRestHarmlessly) {
    for (const bool composed : {false, true}) {
        SCOPED_TRACE(composed);
        SetHeadlessComposition(composed);
        TFrameProvider provider(400, 400);
        const BOOL one = 1;
        EXPECT_EQ(IsDwmCompositionEnabled(), composed);
        EXPECT_EQ(SetDwmWindowAttribute(kWindow, DWMWA_TRANSITIONS_FORCEDISABLED, &one, sizeof one), E_NOTIMPL);
        EXPECT_FALSE(SendIconicThumbnail(kWindow, &provider, 200, 100));
        EXPECT_FALSE(SendIconicLivePreview(kWindow, &provider));
        RefreshIconicBitmaps(kWindow);
        EnableBlurBehind(kWindow, true);
        DisableDwmTransitions(kWindow, true);
        EXPECT_NE(DwmLibrary, nullptr);
        EXPECT_EQ(provider.FormState, 0u);
    }
    SetHeadlessComposition(false);
    FreeDwmLibrary();
}

// A library that does not load, or loads without the entry points: the same
// answers, no entry point is called, and a failed load or lookup is tried
// again on the next call. Blur never loads the library or looks its entry up.
TEST_F(DwmBinding, AMissingLibraryOrEntryIsAskedForAgainAndNeverCalled) {
    struct TCase {
        const char* name;
        bool present;
        std::vector<std::string> entries;
        int loadsAfterTwoRounds;
    } cases[] = {
        {"no library", false, {}, 10},
        {"no entries", true, {}, 1},
        {"only blur", true, {"DwmEnableBlurBehindWindow"}, 1},
    };
    TFrameProvider provider(400, 400);
    for (const TCase& c : cases) {
        TRecordingDwm& dwm = Dwm();
        dwm.Present = c.present;
        dwm.Entries = c.entries;
        const BOOL one = 1;
        for (int round = 0; round < 2; ++round) {
            EXPECT_FALSE(IsDwmCompositionEnabled()) << c.name;
            EXPECT_EQ(SetDwmWindowAttribute(kWindow, 2, &one, sizeof one), E_NOTIMPL) << c.name;
            EXPECT_FALSE(SendIconicThumbnail(kWindow, &provider, 200, 100)) << c.name;
            EXPECT_FALSE(SendIconicLivePreview(kWindow, &provider)) << c.name;
            RefreshIconicBitmaps(kWindow);
            DisableDwmTransitions(kWindow, true);
        }
        EXPECT_EQ(dwm.Loads, c.loadsAfterTwoRounds) << c.name << ": a load is tried again until it succeeds";
        const int composition = int(std::count(dwm.LookedUp.begin(), dwm.LookedUp.end(), "DwmIsCompositionEnabled"));
        EXPECT_EQ(composition, c.present ? 4 : 0) << c.name << ": a missing entry is looked up again";
        EXPECT_TRUE(dwm.Calls.empty()) << c.name;
        // After the attribute requests blur was looked up when the library was there.
        dwm.LookedUp.clear();
        EnableBlurBehind(kWindow, true);
        EXPECT_TRUE(dwm.LookedUp.empty()) << c.name;
        EXPECT_EQ(dwm.CallNames(), c.entries) << c.name << ": blur is called once its entry is known";
        EXPECT_EQ(provider.FormState, 0u) << c.name;
        SetDwmModuleLookup(&dwm); // forgets the library and its entries
        dwm.Calls.clear();
        dwm.LookedUp.clear();
        dwm.Loads = 0;
        dwm.Frees = 0;
    }
}

// The attribute request that fails for want of a library leaves blur unknown:
// blur does nothing then, even once composition has loaded the library.
TEST_F(DwmBinding, BlurAfterAFailedAttributeRequestDoesNothing) {
    TRecordingDwm& dwm = Dwm();
    dwm.Present = false;
    const BOOL one = 1;
    EXPECT_EQ(SetDwmWindowAttribute(kWindow, DWMWA_TRANSITIONS_FORCEDISABLED, &one, sizeof one), E_NOTIMPL);
    EnableBlurBehind(kWindow, true);
    dwm.Present = true;
    EXPECT_TRUE(IsDwmCompositionEnabled());
    EnableBlurBehind(kWindow, true);
    EXPECT_EQ(dwm.CallNames(), std::vector<std::string>{"DwmIsCompositionEnabled"});
}

// --- With the library --------------------------------------------------------------------------

TEST_F(DwmBinding, CompositionIsOnOnlyWhenTheQuerySucceedsAndSaysSo) {
    struct TCase {
        BOOL composing;
        HRESULT answer;
        bool enabled;
    } cases[] = {{TRUE, S_OK, true}, {FALSE, S_OK, false}, {TRUE, E_FAIL, false}, {2, S_OK, true}};
    for (const TCase& c : cases) {
        TRecordingDwm& dwm = Dwm();
        dwm.Composing = c.composing;
        dwm.Answer = c.answer;
        EXPECT_EQ(IsDwmCompositionEnabled(), c.enabled) << c.composing << " " << c.answer;
        EXPECT_EQ(IsDwmCompositionEnabled(), c.enabled) << "asked again, not remembered";
        EXPECT_EQ(dwm.Loads, 1);
    }
    EXPECT_EQ(Dwm().Calls.size(), 8u);
}

// Transitions are switched only while the desktop is composed; attributes
// and their answers pass unchanged; blur sends its record.
TEST_F(DwmBinding, AttributesTransitionsAndBlurReachTheEntryPoints) {
    TRecordingDwm& dwm = Dwm();
    dwm.Answer = 0x1234;
    const int value = 77;
    EXPECT_EQ(SetDwmWindowAttribute(kWindow, 9, &value, sizeof value), 0x1234);
    dwm.Answer = S_OK;
    DisableDwmTransitions(kWindow, true);
    DisableDwmTransitions(kWindow, false);
    dwm.Composing = FALSE;
    DisableDwmTransitions(kWindow, true);
    const HRGN region = CreateRectRgn(0, 0, 10, 10);
    EnableBlurBehind(kWindow, true, region);
    EnableBlurBehind(kWindow, false);
    DeleteObject(ToGdiObject(region));

    std::vector<std::string> seen;
    for (const TDwmCall& call : dwm.Calls) {
        std::string line = call.entry;
        if (call.entry == "DwmSetWindowAttribute" || call.entry == "DwmEnableBlurBehindWindow")
            line += " " + std::to_string(call.number) + " " + std::to_string(call.value) +
                    (call.region == region && region ? " region" : "");
        EXPECT_TRUE(call.window == kWindow || call.entry == "DwmIsCompositionEnabled") << line;
        seen.push_back(line);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "DwmSetWindowAttribute 9 77",
                        "DwmIsCompositionEnabled", "DwmSetWindowAttribute 3 1",
                        "DwmIsCompositionEnabled", "DwmSetWindowAttribute 3 0",
                        "DwmIsCompositionEnabled",
                        "DwmEnableBlurBehindWindow 3 -1 region",
                        "DwmEnableBlurBehindWindow 1 0",
                    }));
}

// Refreshing never loads the library; once it is loaded the refresh is passed on.
TEST_F(DwmBinding, RefreshWaitsForTheLibraryToBeLoadedByAnotherCall) {
    TRecordingDwm& dwm = Dwm();
    RefreshIconicBitmaps(kWindow);
    EXPECT_EQ(dwm.Loads, 0);
    EXPECT_TRUE(dwm.Calls.empty());
    IsDwmCompositionEnabled();
    RefreshIconicBitmaps(kWindow);
    EXPECT_EQ(dwm.CallNames(), (std::vector<std::string>{"DwmIsCompositionEnabled", "DwmInvalidateIconicBitmaps"}));
}

// --- Task-bar pictures -------------------------------------------------------------------------

// The frame image fitted into the requested box, its proportions kept, sent
// while the provider's bit is set; the bit is clear afterwards and the
// thumbnail freed. A 0 size answers false without loading the library.
TEST_F(DwmBinding, TheThumbnailFitsTheFrameImageIntoTheRequestedBox) {
    // The resampler keeps a plain colour exactly where the sizes divide evenly.
    struct TCase {
        int frameWidth, frameHeight, width, height;
        bool sent;
        int sentWidth, sentHeight;
        bool evenly;
    } cases[] = {
        {400, 400, 200, 100, true, 100, 100, true},
        {400, 400, 100, 200, true, 100, 100, true},
        {400, 400, 300, 300, true, 300, 300, false},
        {400, 200, 100, 100, true, 100, 50, true},
        {200, 400, 100, 100, true, 50, 100, true},
        {300, 200, 100, 100, true, 100, 67, false}, // 66.67 rounds to 67
        {400, 400, 0, 100, false, 0, 0, false},
        {400, 400, 100, 0, false, 0, 0, false},
        {1000, 10, 10, 100, false, 0, 0, false}, // 10 x 0.1: nothing to send
    };
    for (const TCase& c : cases) {
        TRecordingDwm& dwm = Dwm();
        TFrameProvider provider(c.frameWidth, c.frameHeight);
        dwm.Provider = &provider;
        const std::string name = std::to_string(c.width) + " x " + std::to_string(c.height) + " of " +
                                 std::to_string(c.frameWidth) + " x " + std::to_string(c.frameHeight);
        EXPECT_EQ(SendIconicThumbnail(kWindow, &provider, c.width, c.height), c.sent) << name;
        EXPECT_EQ(provider.FormState, 0u) << name;
        if (c.width == 0 || c.height == 0) {
            EXPECT_EQ(dwm.Loads, 0) << name << ": the library is not loaded";
        }
        if (c.sent) {
            ASSERT_EQ(dwm.Calls.size(), 1u) << name;
            const TDwmCall& call = dwm.Calls[0];
            EXPECT_EQ(call.window, kWindow);
            EXPECT_EQ(call.number, 0u);
            EXPECT_EQ(call.width, c.sentWidth) << name;
            EXPECT_EQ(call.height, c.sentHeight) << name;
            if (c.evenly) {
                EXPECT_EQ(call.colour, kFrameColour) << name << ": the frame image, resampled";
            }
            EXPECT_TRUE(call.makingIconic) << name;
            EXPECT_EQ(GetObjectType(ToGdiObject(call.bitmap)), 0u) << name << ": the thumbnail is freed";
        } else {
            EXPECT_TRUE(dwm.Calls.empty()) << name;
        }
        SetDwmModuleLookup(&dwm);
        dwm.Calls.clear();
        dwm.Loads = dwm.Frees = 0;
    }
}

// A failed send answers false and frees its thumbnail; no complete picture follows.
TEST_F(DwmBinding, AFailedThumbnailSendFreesItsBitmap) {
    TSnapshottingServices services;
    UseServices(services);
    TRecordingDwm& dwm = Dwm();
    TFrameProvider provider(400, 400);
    dwm.Provider = &provider;
    dwm.Answer = E_FAIL;
    EXPECT_FALSE(SendIconicThumbnail(kWindow, &provider, 200, 100));
    ASSERT_EQ(dwm.Calls.size(), 1u);
    EXPECT_TRUE(dwm.Calls[0].makingIconic);
    EXPECT_EQ(GetObjectType(ToGdiObject(dwm.Calls[0].bitmap)), 0u);
    EXPECT_EQ(services.snapshots, 0);
    EXPECT_EQ(provider.FormState, 0u);
}

// No frame image, an empty one or no provider: nothing to show.
TEST_F(DwmBinding, WithoutAFrameImageNoPictureIsSent) {
    TRecordingDwm& dwm = Dwm();
    TFrameProvider empty(0, 0);
    TFrameProvider none(10, 10);
    none.FCommonData->FCacheBmp = nullptr;
    for (TacSkinProviderCore* provider : {static_cast<TacSkinProviderCore*>(&empty), static_cast<TacSkinProviderCore*>(&none),
                                     static_cast<TacSkinProviderCore*>(nullptr)}) {
        EXPECT_FALSE(SendIconicThumbnail(kWindow, provider, 200, 100));
        EXPECT_FALSE(SendIconicLivePreview(kWindow, provider));
        if (provider) {
            EXPECT_EQ(provider->FormState, 0u);
        }
    }
    EXPECT_TRUE(dwm.Calls.empty());
}

// The live preview shows the frame image as it is, at offset (0, 0) with the
// frame flag; its answer is whether the send succeeded.
TEST_F(DwmBinding, TheLivePreviewSendsTheFrameImage) {
    for (const HRESULT answer : {S_OK, E_FAIL}) {
        TRecordingDwm& dwm = Dwm();
        TFrameProvider provider(400, 300);
        dwm.Provider = &provider;
        dwm.Answer = answer;
        EXPECT_EQ(SendIconicLivePreview(kWindow, &provider), answer == S_OK);
        ASSERT_EQ(dwm.Calls.size(), 1u);
        const TDwmCall& call = dwm.Calls[0];
        EXPECT_EQ(call.number, DWM_SIT_DISPLAYFRAME);
        EXPECT_EQ(call.offset.x, 0);
        EXPECT_EQ(call.offset.y, 0);
        EXPECT_EQ(call.width, 400);
        EXPECT_EQ(call.height, 300);
        EXPECT_EQ(call.colour, kFrameColour);
        EXPECT_TRUE(call.makingIconic);
        EXPECT_EQ(provider.FormState, 0u);
        EXPECT_NE(GetObjectType(ToGdiObject(call.bitmap)), 0u) << "the frame image stays the form's";
        dwm.Calls.clear();
    }
}

// Where the whole form can be captured, the thumbnail is sent a second time
// from the capture (same size) and the live preview shows the capture; the
// border window is refreshed after each capture without repainting.
TEST_F(DwmBinding, ACompleteCaptureOfTheFormFollowsTheFrameImage) {
    TSnapshottingServices services;
    UseServices(services);
    TRecordingDwm& dwm = Dwm();
    TFrameProvider provider(400, 400);
    TRecordingBorder border;
    provider.BorderForm = &border;
    dwm.Provider = &provider;

    EXPECT_TRUE(SendIconicThumbnail(kWindow, &provider, 200, 100));
    ASSERT_EQ(dwm.Calls.size(), 2u);
    EXPECT_EQ(dwm.Calls[0].colour, kFrameColour);
    EXPECT_EQ(dwm.Calls[1].colour, kSnapshotColour);
    EXPECT_EQ(dwm.Calls[1].width, 100);
    EXPECT_EQ(dwm.Calls[1].height, 100);
    EXPECT_TRUE(dwm.Calls[1].makingIconic);

    EXPECT_TRUE(SendIconicLivePreview(kWindow, &provider));
    ASSERT_EQ(dwm.Calls.size(), 3u);
    EXPECT_EQ(dwm.Calls[2].colour, kSnapshotColour);
    EXPECT_EQ(dwm.Calls[2].width, 200);
    EXPECT_EQ(GetObjectType(ToGdiObject(dwm.Calls[2].bitmap)), 0u) << "the capture is freed";
    EXPECT_EQ(services.snapshots, 2);
    EXPECT_EQ(border.updates, (std::vector<std::string>{"keep 255", "keep 255"}));
    EXPECT_EQ(provider.FormState, 0u);
    provider.BorderForm = nullptr;
}

} // namespace dwmbindingtest
