// The subclassing frame on real controls with the skin active: a raw "EDIT"
// of the window system's controls (its window procedure replaced) and a TEdit
// (its WindowProc replaced). The wrapper paints its border image from the
// skin, answers the skin commands it owns and passes the rest to the window's
// own procedure exactly once; detached, the window has its own procedure back
// and shows what it showed before. Then chains of procedures installed over a
// wrapper: a wrapper that cannot be taken out of the chain never leaves the
// chain calling it after it is freed, and one that is no longer hooked does
// not send WM_DESTROY round to itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "PixelProbes.h"
#include "WrapperRelease.h"
#include "RecordingProc.h"
#include "SkinningFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/WrapperBase.h"

namespace mainwndtest {

using skinningtest::TMessageLog;
using skinningtest::TRecordingProc;
using skinningtest::BitmapPixel;
using skinningtest::SectionColours;

constexpr UINT kProbe = WM_USER + 41;
constexpr TRect kRawBounds{10, 10, 130, 34};
constexpr TRect kEditBounds{10, 50, 130, 74};

// A TEdit whose own WindowProc notes every message before handling it.
class TRecordingEdit : public TEdit, public TMessageLog {
public:
    explicit TRecordingEdit(TComponent* owner) : TEdit(owner) {
        SetWindowProc([this](TMessage& m) {
            messages.push_back(m);
            WndProc(m);
        });
    }
    ~TRecordingEdit() override { SetWindowProc({}); }
};

// A wrapper that paints its window one colour on WM_PAINT with a DC.
class TColourWrapper : public TacMainWnd {
public:
    using TacMainWnd::TacMainWnd;
    static constexpr TColor kColour = 0x3366CC;
    void acWndProc(TMessage& m) override {
        if (m.Msg == WM_PAINT && m.WParam) {
            const HBRUSH brush = CreateSolidBrush(kColour);
            RECT r{0, 0, 200, 100};
            FillRect(HDC(m.WParam), &r, brush);
            DeleteObject(ToGdiObject(brush));
            return;
        }
        TacMainWnd::acWndProc(m);
    }
};

enum class THook { Raw, Control };

// The window's pixels as the desktop shows them.
std::vector<uint32_t> Shown(HWND window) {
    RedrawWindow(GetAncestor(window, GA_ROOT), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r{};
    GetWindowRect(window, &r);
    return ComposeDesktop(r).pixels;
}

// A form with a raw "EDIT" child window and a TEdit, both showing.
class MainWnd : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(20, 20, 240, 120);
        edit_ = new TRecordingEdit(form_.get());
        edit_->SetParent(form_.get());
        edit_->SetBoundsRect(kEditBounds);
        form_->Show();
        raw_ = CreateWindowExW(0, u"EDIT", u"raw", WS_CHILD | WS_VISIBLE | WS_BORDER, kRawBounds.Left, kRawBounds.Top,
                               kRawBounds.Width(), kRawBounds.Height(), form_->Handle(), nullptr, nullptr, nullptr);
        ASSERT_NE(raw_, nullptr);
        original_ = std::make_unique<TRecordingProc>(raw_);
    }
    void TearDown() override {
        // The window goes first: a recording procedure freed while another
        // stands over it would end the chain before the edit's own procedure.
        form_.reset();
        original_.reset();
        TSkinningTest::TearDown();
    }

    HWND Window(THook hook) { return hook == THook::Raw ? raw_ : edit_->Handle(); }
    // The skin data a wrapper of that window shares: none for the raw window
    // (the wrapper makes its own), the edit's for the TEdit.
    TsCommonData* Data(THook hook) {
        if (hook == THook::Raw) return nullptr;
        if (!editData_) {
            editData_ = std::make_unique<TsCommonData>(edit_, true);
            editData_->SetSkinSection(u"EDIT");
        }
        return editData_.get();
    }
    TacMainWnd* Wrap(THook hook) { return new TacMainWnd(Window(hook), Data(hook), &Manager(), u"EDIT"); }
    int OriginalCount(THook hook, UINT msg) const {
        return hook == THook::Raw ? original_->Count(msg) : edit_->Count(msg);
    }
    std::vector<TMessage> OriginalSkin(THook hook) const {
        return hook == THook::Raw ? original_->Skin() : edit_->Skin();
    }
    void ForgetOriginal() {
        original_->messages.clear();
        edit_->messages.clear();
    }

    std::unique_ptr<TForm> form_;
    TRecordingEdit* edit_ = nullptr;
    HWND raw_ = nullptr;
    std::unique_ptr<TRecordingProc> original_;
    std::unique_ptr<TsCommonData> editData_;
};

class MainWndHooks : public MainWnd, public ::testing::WithParamInterface<THook> {};

INSTANTIATE_TEST_SUITE_P(BothHooks, MainWndHooks, ::testing::Values(THook::Raw, THook::Control),
                         [](const auto& info) { return info.param == THook::Raw ? "RawEdit" : "TEdit"; });

TEST_P(MainWndHooks, PaintsTheEditBorderAndGivesTheWindowBackIntact) {
    const THook hook = GetParam();
    const HWND window = Window(hook);
    const std::vector<uint32_t> before = Shown(window);
    const TControlStyle styleBefore = edit_->ControlStyle();
    EXPECT_EQ(GetWndWrapper(window), nullptr) << "never wrapped";

    TacMainWnd* wrapper = Wrap(hook);
    EXPECT_EQ(GetWndWrapper(window), wrapper);
    EXPECT_EQ(SendSkinCommandToWnd(window, SkinCmdIsSkinned), 1);
    if (hook == THook::Raw) {
        EXPECT_EQ(WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC)), wrapper->NewWndProcInstance);
    }
    if (hook == THook::Control) {
        EXPECT_TRUE(edit_->ControlStyle().Contains(csOpaque));
    }

    wrapper->SkinData->BGChanged = true;
    SendSkinCommandToWnd(window, SkinCmdPaintBorderCache);
    EXPECT_FALSE(wrapper->SkinData->BGChanged);
    TBitmap* cache = wrapper->SkinData->FCacheBmp;
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->Width(), kRawBounds.Width());
    ASSERT_EQ(cache->Height(), kRawBounds.Height());
    const auto& edit = SectionColours("EDIT");
    const int w = cache->Width(), h = cache->Height();
    // The normal state's border along each edge, the section's colour inside,
    // and the parent's colour (a form that does not answer: the skin's global
    // colour) in the key-coloured corners.
    for (const auto& [x, y] : {std::pair{w / 2, 1}, std::pair{1, h / 2}, std::pair{w - 2, h / 2}, std::pair{w / 2, h - 2}})
        EXPECT_EQ(BitmapPixel(cache, x, y), edit.Border[0]) << x << "," << y;
    EXPECT_EQ(BitmapPixel(cache, w / 2, h / 2), edit.Color);
    const TColor parentColour = TColor(ColorToRGB(Manager().GetGlobalColor()));
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
        EXPECT_EQ(BitmapPixel(cache, x, y), parentColour) << x << "," << y;

    DetachWnd(window, true, false, wrapper);
    EXPECT_EQ(wrapper, nullptr);
    EXPECT_EQ(GetWndWrapper(window), nullptr);
    EXPECT_EQ(GetPropW(window, kWrapperProperty), nullptr);
    if (hook == THook::Raw) {
        EXPECT_EQ(WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC)), original_->Instance());
    }
    EXPECT_EQ(edit_->ControlStyle(), styleBefore);
    EXPECT_EQ(SendSkinCommandToWnd(window, SkinCmdIsSkinned), 0) << "nothing answers for a wrapper any more";
    EXPECT_EQ(Shown(window), before);
}

TEST_P(MainWndHooks, TextChangesReachTheWindowOnceAndTheCaptionFollows) {
    const THook hook = GetParam();
    const HWND window = Window(hook);
    TacMainWnd* wrapper = Wrap(hook);
    EXPECT_EQ(wrapper->Caption, hook == THook::Raw ? String(u"raw") : String());
    ForgetOriginal();

    SetWindowTextW(window, u"新的文字");
    EXPECT_EQ(OriginalCount(hook, WM_SETTEXT), 1);
    EXPECT_EQ(wrapper->Caption, String(u"新的文字"));

    // A message the wrapper does not know reaches the window once too.
    SendMessageW(window, kProbe, 7, 9);
    EXPECT_EQ(OriginalCount(hook, kProbe), 1);
    DetachWnd(window, true, false, wrapper);
}

TEST_P(MainWndHooks, AnswersItsOwnCommandsAndPassesTheOthersOn) {
    const THook hook = GetParam();
    const HWND window = Window(hook);
    TacMainWnd* wrapper = Wrap(hook);
    TsSkinManager other(nullptr);
    ASSERT_NE(DefaultManager, &other);

    struct TCase {
        const char* name;
        uint16_t command;
        LPARAM lParam;
        bool passedOn;
        bool repaintsCache; // BGChanged set again
    };
    const TCase cases[] = {
        {"skin data", SkinCmdGetSkinData, 0, false, false},
        {"is skinned", SkinCmdIsSkinned, 0, false, false},
        {"refresh by its manager", SkinCmdRefresh, LPARAM(&Manager()), false, true},
        {"refresh by another manager", SkinCmdRefresh, LPARAM(&other), true, false},
        {"skin loaded by another manager", SkinCmdSkinLoaded, LPARAM(&other), true, false},
        {"background without a record", SkinCmdGetBackground, 0, true, false},
        {"a command it does not own", SkinCmdMenuBorder, 5, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        wrapper->SkinData->BGChanged = false;
        ForgetOriginal();
        const LRESULT answer = SendSkinCommandToWnd(window, c.command, c.lParam);
        const std::vector<TMessage> passed = OriginalSkin(hook);
        if (c.passedOn) {
            ASSERT_EQ(passed.size(), 1u);
            EXPECT_EQ(passed[0].WParam, MakeWParam(0, c.command));
            EXPECT_EQ(passed[0].LParam, c.lParam) << "unchanged";
        } else {
            EXPECT_TRUE(passed.empty());
        }
        EXPECT_EQ(wrapper->SkinData->BGChanged, c.repaintsCache);
        if (c.command == SkinCmdGetSkinData) {
            EXPECT_EQ(SkinDataOfAnswer(answer), wrapper->SkinData);
        }
        if (c.command == SkinCmdIsSkinned) {
            EXPECT_EQ(answer, 1);
        }
    }
    DetachWnd(window, true, false, wrapper);
}

TEST_P(MainWndHooks, AnswersFromItsSkinDataAndNotesWhatTheCommandsCarry) {
    const THook hook = GetParam();
    const HWND window = Window(hook);
    TacMainWnd* wrapper = Wrap(hook);
    TsCommonData& data = *wrapper->SkinData;
    ForgetOriginal();

    data.SetUpdating(true);
    EXPECT_EQ(SendSkinCommandToWnd(window, SkinCmdGetUpdating), 1);
    data.SetUpdating(false);
    EXPECT_EQ(SendSkinCommandToWnd(window, SkinCmdGetUpdating), 0);
    EXPECT_EQ(SendSkinCommandToWnd(window, SkinCmdGetApplication), LRESULT(&Application()));
    // The window's own procedure answers no colour, so the section's is given.
    EXPECT_EQ(TColor(SendSkinCommandToWnd(window, SkinCmdGetColor)), SectionColours("EDIT").Color);
    EXPECT_EQ(OriginalSkin(hook).size(), 1u) << "only the colour was asked of the window first";

    TacBackgroundInfo info;
    SendSkinCommandToWnd(window, SkinCmdGetBackground, LPARAM(&info));
    EXPECT_NE(info.BgType, kBgTypeNone);
    EXPECT_EQ(OriginalSkin(hook).size(), 1u);

    const HDC printDC = HDC(uintptr_t(0x4321));
    SendSkinCommandToWnd(window, SkinCmdSetPrintDC, LPARAM(printDC));
    EXPECT_EQ(data.PrintDC(), printDC);
    EXPECT_TRUE(data.CtrlSkinState() & kCtrlSkinStatePrinting);
    SendSkinCommandToWnd(window, SkinCmdSetPrintDC, 0);
    EXPECT_EQ(data.PrintDC(), nullptr);
    EXPECT_FALSE(data.CtrlSkinState() & kCtrlSkinStatePrinting);

    TacSectionInfo section;
    section.Name = u"panel";
    SendSkinCommandToWnd(window, SkinCmdSetSection, LPARAM(&section));
    EXPECT_EQ(data.SkinSection(), String(u"PANEL"));
    EXPECT_EQ(OriginalSkin(hook).size(), 4u) << "print DC twice and the section were passed on";
    DetachWnd(window, true, false, wrapper);
}

TEST_P(MainWndHooks, OrdinaryMessagesItTreatsItself) {
    const THook hook = GetParam();
    const HWND window = Window(hook);
    TacMainWnd* wrapper = Wrap(hook);
    ForgetOriginal();

    SendMessageW(window, WM_UPDATEUISTATE, 0, 0);
    EXPECT_EQ(OriginalCount(hook, WM_UPDATEUISTATE), 0) << "swallowed";

    wrapper->SkinData->BGChanged = false;
    SendMessageW(window, WM_SIZE, 0, 0);
    EXPECT_TRUE(wrapper->SkinData->BGChanged);
    EXPECT_EQ(OriginalCount(hook, WM_SIZE), 1);

    Manager().SetActiveControl(nullptr);
    SendMessageW(window, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(Manager().ActiveControl(), window);
    EXPECT_EQ(OriginalCount(hook, WM_MOUSEMOVE), 1);
    Manager().SetActiveControl(nullptr);
    DetachWnd(window, true, false, wrapper);
}

TEST_P(MainWndHooks, PrintGivesTheMostDerivedWrappersPainting) {
    const THook hook = GetParam();
    const HWND window = Window(hook);
    TacMainWnd* wrapper = new TColourWrapper(window, Data(hook), &Manager(), u"EDIT");
    ForgetOriginal();

    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 20);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(bitmap));
    SendMessageW(window, WM_PRINT, WPARAM(dc), PRF_CLIENT);
    EXPECT_EQ(skinningtest::DcPixel(dc, 5, 5), TColourWrapper::kColour);
    EXPECT_EQ(OriginalCount(hook, WM_PRINT), 0);
    SelectObject(dc, old);
    DeleteObject(ToGdiObject(bitmap));
    DeleteDC(dc);
    DetachWnd(window, true, false, wrapper);
}

TEST(MainWndFonts, OnlyTheFiveKindsOfTheNonClientMetricsGiveAFont) {
    const struct {
        int kind;
        bool font;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {6, false}, {-1, false}};
    for (const auto& c : cases) {
        const HFONT font = CreateSystemFont(c.kind);
        EXPECT_EQ(font != nullptr, c.font) << c.kind;
        if (font) DeleteObject(ToGdiObject(font));
    }
}

// --- Chains --------------------------------------------------------------------------

class MainWndChains : public MainWnd {};

TEST_F(MainWndChains, AForeignProcedureOverAFreedWrapperStillReachesTheOriginalOnce) {
    TacMainWnd* a = Wrap(THook::Raw);
    auto b = std::make_unique<TRecordingProc>(raw_);

    DetachWnd(raw_, true, false, a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(raw_, GWLP_WNDPROC)), b->Instance()) << "the foreign procedure stays";
    EXPECT_EQ(GetWndWrapper(raw_), nullptr);

    ForgetOriginal();
    SendMessageW(raw_, kProbe, 1, 2);
    SetWindowTextW(raw_, u"after");
    EXPECT_EQ(b->Count(kProbe), 1);
    EXPECT_EQ(original_->Count(kProbe), 1);
    EXPECT_EQ(original_->Count(WM_SETTEXT), 1);

    // Destroyed with the freed wrapper's thunk still in the chain: the
    // original sees the end of its window once.
    DestroyWindow(raw_);
    EXPECT_EQ(original_->Count(WM_NCDESTROY), 1);
    raw_ = nullptr;
}

TEST_F(MainWndChains, AWrapperOverAWrapperKeepsItsPlaceWhenTheOneBelowIsFreed) {
    TacMainWnd* a = Wrap(THook::Raw);
    TacMainWnd* b = new TacMainWnd(raw_, nullptr, &Manager(), u"EDIT");
    EXPECT_EQ(GetWndWrapper(raw_), b);

    DetachWnd(raw_, true, false, a);
    EXPECT_EQ(GetWndWrapper(raw_), b) << "the upper wrapper's mark is its own";
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(raw_, GWLP_WNDPROC)), b->NewWndProcInstance);
    ForgetOriginal();
    EXPECT_EQ(SendSkinCommandToWnd(raw_, SkinCmdIsSkinned), 1);
    SendMessageW(raw_, kProbe, 0, 0);
    EXPECT_EQ(original_->Count(kProbe), 1);

    // Taking the upper one off puts the lower one's thunk back, which now
    // only forwards.
    DetachWnd(raw_, true, false, b);
    ForgetOriginal();
    EXPECT_EQ(SendSkinCommandToWnd(raw_, SkinCmdIsSkinned), 0);
    SendMessageW(raw_, kProbe, 0, 0);
    EXPECT_EQ(original_->Count(kProbe), 1);
    EXPECT_EQ(original_->Skin().size(), 1u);
}

TEST_F(MainWndChains, ADetachThatCannotRestoreLeavesTheWrapperWorkingUntilItIsFreed) {
    TacMainWnd* a = Wrap(THook::Raw);
    auto b = std::make_unique<TRecordingProc>(raw_);

    DetachWnd(raw_, false, false, a);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->Destroyed) << "nothing was restored";
    EXPECT_EQ(GetWndWrapper(raw_), nullptr);
    ForgetOriginal();
    SendMessageW(raw_, kProbe, 0, 0);
    EXPECT_EQ(original_->Count(kProbe), 1);

    // The foreign procedure goes away and gives the window the thunk back;
    // freeing the wrapper then restores the original procedure.
    b.reset();
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(raw_, GWLP_WNDPROC)), a->NewWndProcInstance);
    DetachWnd(raw_, true, false, a);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrW(raw_, GWLP_WNDPROC)), original_->Instance());
}

TEST_F(MainWndChains, AnUnhookedWrapperReachedByDestroyDoesNotSendItRoundAgain) {
    TacMainWnd* a = Wrap(THook::Raw);
    DetachWnd(raw_, false, false, a);
    ASSERT_TRUE(a->Destroyed);
    ASSERT_EQ(a->OldProc, nullptr);

    EXPECT_EQ(skinningtest::DeepestReentry(raw_, a, WM_DESTROY), 1);
    DetachWnd(raw_, true, false, a);
}

TEST_F(MainWndChains, DestroyingAWrappedWindowDetachesTheWrapper) {
    for (const THook hook : {THook::Raw, THook::Control}) {
        SCOPED_TRACE(hook == THook::Raw ? "raw" : "TEdit");
        const HWND window = Window(hook);
        TacMainWnd* wrapper = Wrap(hook);
        ForgetOriginal();
        if (hook == THook::Raw)
            DestroyWindow(window);
        else
            edit_->RecreateWnd(); // the old window goes through the wrapper
        EXPECT_TRUE(wrapper->Destroyed);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(OriginalCount(hook, WM_DESTROY), 1);
        if (hook == THook::Raw) {
            EXPECT_EQ(original_->Count(WM_NCDESTROY), 1);
            raw_ = nullptr;
        } else {
            ForgetOriginal();
            SendMessageW(edit_->Handle(), kProbe, 0, 0);
            EXPECT_EQ(edit_->Count(kProbe), 1) << "the edit's own WindowProc is back";
        }
        DetachWnd(window, true, false, wrapper);
    }
}

} // namespace mainwndtest
