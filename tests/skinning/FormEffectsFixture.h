#pragma once
// What the tests of the form timers and effects share: shown skinned forms
// with their providers, ticks of the test clock, a record of what layered
// windows were given to show, and the skinning's services answering a plain
// picture for a form snapshot.
//
//   TLayeredRecorder shows;                 // after a TLayeredDesktop(true)
//   provider.SetHotHT(HTCLOSE);
//   Tick(12);
//   EXPECT_EQ(shows.Alphas(window), (std::vector<int>{25, 50}));

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "SkinningFixture.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/Windows.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/toplevel/TopLevel.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/Glow.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/startup/SkinningServices.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinGraphicsValues.h"

namespace formeffectstest {

// Every picture handed to a layered window through the skin engine's entry
// (UpdateLayeredWindowEntry) while it lives, passed on to the entry it found.
// Made after the layered desktop that provides the entry.
class TLayeredRecorder {
public:
    struct TShow {
        HWND window;
        int alpha;
        std::optional<POINT> at;
        SIZE size;
    };

    TLayeredRecorder() : previous_(UpdateLayeredWindowEntry) {
        current_ = this;
        if (previous_) UpdateLayeredWindowEntry = &Record;
    }
    ~TLayeredRecorder() {
        UpdateLayeredWindowEntry = previous_;
        current_ = nullptr;
    }
    TLayeredRecorder(const TLayeredRecorder&) = delete;
    TLayeredRecorder& operator=(const TLayeredRecorder&) = delete;

    // The constant alphas Window was shown with, in order.
    std::vector<int> Alphas(HWND window) const {
        std::vector<int> alphas;
        for (const TShow& show : shows)
            if (show.window == window) alphas.push_back(show.alpha);
        return alphas;
    }
    std::vector<TShow> Of(HWND window) const {
        std::vector<TShow> of;
        for (const TShow& show : shows)
            if (show.window == window) of.push_back(show);
        return of;
    }

    std::vector<TShow> shows;

private:
    static BOOL Record(HWND window, HDC screen, POINT* at, SIZE* size, HDC source, POINT* sourcePoint, COLORREF key,
                       BLENDFUNCTION* blend, DWORD flags) {
        TLayeredRecorder& self = *current_;
        self.shows.push_back(TShow{window, blend ? int(blend->SourceConstantAlpha) : -1,
                                   at ? std::optional<POINT>(*at) : std::nullopt, size ? *size : SIZE{}});
        return self.previous_(window, screen, at, size, source, sourcePoint, key, blend, flags);
    }

    TUpdateLayeredWindowProc previous_;
    inline static TLayeredRecorder* current_ = nullptr;
};

// The skinning's services, whose form snapshot is a plain picture of the
// form's window size in one colour.
class TSnapshotServices final : public TWindowSkinningServices {
public:
    std::unique_ptr<TBitmap> MakeFormSnapshot(TacSkinProviderCore* provider, bool) override {
        RECT r{};
        GetWindowRect(provider->Form->Handle(), &r);
        auto snapshot = CreateBmp32(r.right - r.left, r.bottom - r.top);
        for (int y = 0; y < snapshot->Height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(snapshot->ScanLine(y));
            for (int x = 0; x < snapshot->Width(); ++x) row[x] = kPixel;
        }
        ++snapshots;
        return snapshot;
    }
    static constexpr uint32_t kPixel = 0xFF3060C0;
    int snapshots = 0;
};

// Runs InLoop once when Window's move (or size) loop starts, from inside it:
// the window is subclassed meanwhile. InLoop may move the clock and take the
// timers' ticks (TickTimers) and queue the input that ends the loop.
class TMoveLoopWatch {
public:
    TMoveLoopWatch(HWND window, std::function<void()> inLoop) : window_(window), inLoop_(std::move(inLoop)) {
        current_ = this;
        previous_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(&Proc)));
    }
    ~TMoveLoopWatch() {
        if (IsWindow(window_)) SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(previous_));
        current_ = nullptr;
    }
    TMoveLoopWatch(const TMoveLoopWatch&) = delete;
    TMoveLoopWatch& operator=(const TMoveLoopWatch&) = delete;

    bool ran = false;

private:
    static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        TMoveLoopWatch& self = *current_;
        if (message == WM_ENTERSIZEMOVE && !self.ran) {
            self.ran = true;
            self.inLoop_();
        }
        return CallWindowProcW(self.previous_, window, message, wParam, lParam);
    }

    HWND window_;
    std::function<void()> inLoop_;
    WNDPROC previous_ = nullptr;
    inline static TMoveLoopWatch* current_ = nullptr;
};

// A stand-in for the shell's task bar: a window of its class ("Shell_TrayWnd")
// at Bounds (screen), with, on request, the chain of windows the shell puts
// its buttons in. Destroyed with the object.
class TTaskBar {
public:
    explicit TTaskBar(const TRect& bounds, bool withButtonChain = false) {
        for (const char16_t* name : {u"Shell_TrayWnd", u"ReBarWindow32", u"MSTaskSwWClass"}) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.lpszClassName = name;
            RegisterClassW(&wc);
        }
        window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, u"Shell_TrayWnd", nullptr, WS_POPUP | WS_VISIBLE,
                                 bounds.Left, bounds.Top, bounds.Width(), bounds.Height(), nullptr, nullptr, nullptr,
                                 nullptr);
        if (!withButtonChain) return;
        const HWND rebar = CreateWindowExW(0, u"ReBarWindow32", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, bounds.Width(),
                                           bounds.Height(), window, nullptr, nullptr, nullptr);
        const HWND tasks = CreateWindowExW(0, u"MSTaskSwWClass", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, bounds.Width(),
                                           bounds.Height(), rebar, nullptr, nullptr, nullptr);
        CreateWindowExW(0, u"ToolbarWindow32", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, bounds.Width(), bounds.Height(),
                        tasks, nullptr, nullptr, nullptr);
    }
    ~TTaskBar() {
        if (IsWindow(window)) DestroyWindow(window);
    }
    TTaskBar(const TTaskBar&) = delete;
    TTaskBar& operator=(const TTaskBar&) = delete;

    HWND window = nullptr;
};

// Moves the clock on and takes only the timers' ticks (inside a modal loop).
inline void TickTimers(TManualClock& clock, uint64_t ms) {
    clock.Advance(ms);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessageW(&msg);
}

// The alpha a window was last given through SetLayeredWindowAttributes; -1 for none.
inline int ConstantAlpha(HWND window) {
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) || !(flags & LWA_ALPHA)) return -1;
    return alpha;
}

inline bool Layered(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

class TFormEffectsTest : public skinningtest::TSkinningTest {
protected:
    static constexpr int kLeft = 60, kTop = 50, kWidth = 400, kHeight = 300;

    void SetUp() override {
        TSkinningTest::SetUp();
        // The forms are given their providers by the tests, not by the dialog hook.
        Manager().SetSkinningRules({srThirdParty});
        previousServices_ = SetWindowSkinningServices(&Services);
    }
    void TearDown() override {
        CaptionBtnPressed = false;
        forms_.clear();
        FreeGlowEffects(true);
        SetWindowSkinningServices(previousServices_);
        TSkinningTest::TearDown();
    }

    // A shown, active, sizeable 400 x 300 form at (60, 50) with its provider, the frame image built.
    TsSkinProvider& MakeSkinnedForm(TBorderIcons icons = TBorderIcons{biSystemMenu, biMinimize, biMaximize}) {
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBorderIcons(icons);
        form->SetBounds(kLeft, kTop, kWidth, kHeight);
        form->SetCaption(u"Wa");
        // The provider meets the form before it shows (as it takes a border form where the skin gives one).
        form->HandleNeeded();
        auto* provider = new TsSkinProvider(form);
        form->Show();
        provider->SkinData()->BGChanged = true;
        provider->PaintAll();
        // Active and laid out as the pointer will find it.
        DesktopActivate(form->Handle());
        RunUntilIdle();
        return *provider;
    }
    void Tick(uint64_t ms) {
        Clock().Advance(ms);
        RunUntilIdle();
    }

    // The screen point at a point of the window.
    static POINT ScreenPoint(HWND window, TPoint p) {
        RECT r{};
        GetWindowRect(window, &r);
        return POINT{r.left + p.X, r.top + p.Y};
    }

    // Registered for the test's length.
    TSnapshotServices Services;

private:
    std::vector<std::unique_ptr<TForm>> forms_;
    IWindowSkinningServices* previousServices_ = nullptr;
};

} // namespace formeffectstest
