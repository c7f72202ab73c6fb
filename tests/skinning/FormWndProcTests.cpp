// The skinned form's window procedure as the window sees it: which skin
// commands it answers and which it keeps from the form's own procedure in the
// skinned and the unskinned state, the messages it swallows, the redraw lock,
// the background answer of a form that paints itself, skins sent by the skin
// editor, the fall back to the unskinned state when the skin goes and the
// return when it comes, the window leaving the layered state after a hide
// animation, and the menu messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LayeredDesktop.h"
#include "PopupMenuWatch.h"
#include "SkinningFixture.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/LinuxAdaptations.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/LayerState.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/menus/SkinableMenus.h"
#include "skins/SkinLoading.h"
#include "skins/SkinManagerOptions.h"

namespace formwndproctest {

// What the form's own procedure answers to a skin command that reaches it.
constexpr LRESULT kOldProcAnswer = 0x5A5A;

// The messages that reach the form's procedure under the provider. Skin
// commands stop here (answered kOldProcAnswer) but for the provider question,
// which a new provider asks; everything else goes on.
class TOldProcSpy {
public:
    explicit TOldProcSpy(TForm* form) {
        const TWindowProc own = form->WindowProc();
        form->SetWindowProc([this, own](TMessage& m) {
            seen.push_back(m);
            if (SkinMessage && m.Msg == SkinMessage && SkinCommandOf(m.WParam) != SkinCmdGetProvider) {
                m.Result = kOldProcAnswer;
                return;
            }
            own(m);
        });
    }
    int Count(UINT msg) const {
        return int(std::count_if(seen.begin(), seen.end(), [msg](const TMessage& m) { return m.Msg == msg; }));
    }
    int CommandCount(uint16_t command) const {
        return int(std::count_if(seen.begin(), seen.end(), [command](const TMessage& m) {
            return m.Msg == SkinMessage && SkinCommandOf(m.WParam) == command;
        }));
    }

    std::vector<TMessage> seen;
};

// Window-skinning services that note the hide animation and the layered
// state's end; the animation keeps AnimationInProgress set while the test wants.
class TAnimationServices : public TInertWindowSkinningServices {
public:
    void PlayFormHideAnimation(TacSkinProviderCore*) override {
        ++hideAnimations;
        AnimationInProgress = animationRuns;
    }
    bool HideWindowLayered(HWND window, bool hide) override {
        if (!hide) unlayered.push_back(window);
        return false;
    }
    std::unique_ptr<TBitmap> MakeFormSnapshot(TacSkinProviderCore*, bool) override {
        auto snapshot = std::make_unique<TBitmap>();
        snapshot->SetSize(3, 2);
        lastSnapshot = snapshot.get();
        return snapshot;
    }

    bool animationRuns = false;
    int hideAnimations = 0;
    std::vector<HWND> unlayered;
    TBitmap* lastSnapshot = nullptr;
};

class FormWndProc : public skinningtest::TSkinningTest {
protected:
    void SetUp() override {
        TSkinningTest::SetUp();
        TacAnimEffects& effects = *Manager().AnimEffects;
        for (TacFormAnimation* animation : std::initializer_list<TacFormAnimation*>{
                 effects.FormShow.get(), effects.FormHide.get(), effects.DialogShow.get(), effects.DialogHide.get(),
                 effects.Minimizing.get(), effects.SkinChanging.get(), effects.BlendOnMoving.get()})
            animation->Active = false;
    }
    void TearDown() override {
        forms_.clear();
        EditorTargetWnd = nullptr;
        AnimationInProgress = false;
        PreviewMode = false;
        TSkinningTest::TearDown();
    }

    // A shown form whose own procedure the spy watches, then its provider.
    TForm* MakeForm() {
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBounds(40, 40, 320, 240);
        form->Show();
        spies_.push_back(std::make_unique<TOldProcSpy>(form));
        provider_ = new TsSkinProvider(form);
        return form;
    }
    TOldProcSpy& Spy() { return *spies_.back(); }
    TsSkinProvider& Provider() { return *provider_; }
    LRESULT Command(TForm* form, uint16_t command, LPARAM lParam = 0, uint16_t argument = 0) {
        return SendMessageW(form->Handle(), SkinMessage, MakeWParam(argument, command), lParam);
    }

    std::vector<std::unique_ptr<TOldProcSpy>> spies_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TsSkinProvider* provider_ = nullptr;
};

// --- Skin commands --------------------------------------------------------------------------------

// Skinned, no skin command reaches the form's own procedure, and only the
// listed ones are answered. Unskinned, everything but the standing answers,
// a skin's arrival and the provider question goes to the form's procedure.
TEST_F(FormWndProc, SkinCommandsAnsweredKeptOrPassedOnByState) {
    const std::set<uint16_t> answeredAlways{SkinCmdSkinRemoved, SkinCmdIsSkinned, SkinCmdGetBackground,
                                            SkinCmdGetCtrlState, SkinCmdGetApplication, SkinCmdGetClientOffset};
    const std::set<uint16_t> keptUnskinned{SkinCmdSkinLoaded, SkinCmdGetProvider};
    TForm* form = MakeForm();
    const LRESULT provider = reinterpret_cast<LRESULT>(static_cast<TacSkinProviderCore*>(&Provider()));
    // Commands whose answer may be other than 0 in the skinned state.
    const std::set<uint16_t> answering{SkinCmdGetProvider,   SkinCmdIsSkinned,      SkinCmdGetUpdating,
                                       SkinCmdNeedsMoveRepaint, SkinCmdGetColor,    SkinCmdGetCtrlState,
                                       SkinCmdGetApplication, SkinCmdGetClientOffset};

    for (const bool skinned : {true, false}) {
        SCOPED_TRACE(skinned ? "skinned" : "unskinned");
        if (!skinned) Manager().SetActive(false);
        for (uint16_t command = 0; command <= 70; ++command) {
            SCOPED_TRACE(command);
            Spy().seen.clear();
            const LRESULT answer = Command(form, command);
            const bool passedOn = !skinned && !answeredAlways.contains(command) && !keptUnskinned.contains(command);
            EXPECT_EQ(Spy().CommandCount(command), passedOn ? 1 : 0);
            if (passedOn) {
                EXPECT_EQ(answer, kOldProcAnswer);
            } else if (skinned && !answering.contains(command) && command != SkinCmdGetBackground) {
                EXPECT_EQ(answer, 0) << "an unlisted command is not answered";
            }
        }
        EXPECT_EQ(Command(form, SkinCmdGetProvider), provider);
        EXPECT_EQ(Command(form, SkinCmdIsSkinned), 1);
        EXPECT_EQ(Command(form, SkinCmdGetCtrlState), LRESULT(Provider().SkinData()->CtrlSkinState()));
    }
}

TEST_F(FormWndProc, SkinnedCommandsThatChangeTheProvidersState) {
    TForm* form = MakeForm();
    TsCommonData& data = *Provider().SkinData();

    data.BGChanged = false;
    Command(form, SkinCmdSetUpdating, 0, 1);
    EXPECT_TRUE(data.UpdatingFlag());
    EXPECT_TRUE(data.BGChanged) << "updating on asks for a new image";
    EXPECT_EQ(Command(form, SkinCmdGetUpdating), 1);
    AnimationInProgress = true;
    EXPECT_EQ(Command(form, SkinCmdGetUpdating), 0) << "no repaint is pending while an animation runs";
    AnimationInProgress = false;
    Command(form, SkinCmdRepaint);
    EXPECT_FALSE(data.UpdatingFlag()) << "the parent's update ended";
    EXPECT_EQ(Command(form, SkinCmdGetUpdating), 0);

    data.BGChanged = false;
    Command(form, SkinCmdSetBGChanged);
    EXPECT_TRUE(data.BGChanged);

    Provider().CurrentHT = HTCLOSE;
    CaptionBtnPressed = true;
    Command(form, SkinCmdSetInactive, reinterpret_cast<LPARAM>(&Manager()));
    EXPECT_NE(Provider().CurrentHT, HTCLOSE) << "the mouse left: nothing is hot";
    EXPECT_FALSE(CaptionBtnPressed);

    // Scrolling brackets lock and unlock drawing through the window.
    Command(form, SkinCmdBeforeScroll);
    EXPECT_EQ(Provider().LockCount, 1);
    Command(form, SkinCmdAfterScroll);
    EXPECT_EQ(Provider().LockCount, 0);
}

// Messages after which the frame image must be built again, or emptied, and
// those that leave it alone while the skin data waits for an update.
TEST_F(FormWndProc, MessagesThatMakeTheFrameImageStale) {
    struct TCase {
        const char* name;
        UINT msg;
        WPARAM wParam;
        bool insideUpdate;  // the skin data is inside BeginUpdate/EndUpdate
        bool stale, menuChanged, emptied, rebuilt;
    };
    const TCase cases[] = {
        {"setting changed", WM_SETTINGCHANGE, 0,false, true, false, false, false},
        // The frame is painted at once: the image is made again for the form.
        {"enabled changed", CM_ENABLEDCHANGED, 0,false, false, false, false, true},
        {"menu changed", CM_MENUCHANGED, 0,false, true, true, false, false},
        {"menu changed inside an update", CM_MENUCHANGED, 0, true, false, false, false, false},
        {"hidden", CM_VISIBLECHANGED, 0,false, false, false, true, false},
        {"another message", WM_USER + 7, 0,false, false, false, false, false},
    };
    TForm* form = MakeForm();
    TsCommonData& data = *Provider().SkinData();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        data.FCacheBmp = data.FCacheBmp ? data.FCacheBmp : new TBitmap();
        data.FCacheBmp->SetSize(20, 10);
        data.BGChanged = false;
        Provider().MenuChanged = false;
        if (c.insideUpdate) data.BeginUpdate();
        Spy().seen.clear();
        Provider().SendToProvider(c.msg, c.wParam, 0);
        if (c.insideUpdate) data.EndUpdate();
        EXPECT_EQ(data.BGChanged, c.stale);
        EXPECT_EQ(Provider().MenuChanged, c.menuChanged);
        EXPECT_EQ(data.FCacheBmp->Width() == 0, c.emptied);
        EXPECT_EQ(data.FCacheBmp->Width() == form->Width(), c.rebuilt);
        EXPECT_EQ(Spy().Count(c.msg), 1) << "the form's own procedure sees it too";
    }
}

// A control put on the form, or taken off, evaluates its painting again
// (skin command 36 with 1), it and its children.
TEST_F(FormWndProc, ControlsPutOnTheFormEvaluateTheirPaintingAgain) {
    TForm* form = MakeForm();
    auto* panel = new TPanel(form);
    panel->SetBounds(10, 10, 100, 60);
    auto* inner = new TPanel(form);
    inner->SetParent(panel);
    int panelAsked = 0, innerAsked = 0;
    const auto watch = [](TControl* control, int& asked) {
        const TWindowProc own = control->WindowProc();
        control->SetWindowProc([own, &asked](TMessage& m) {
            if (SkinMessage && m.Msg == SkinMessage && SkinCommandOf(m.WParam) == SkinCmdGetCtrlState && m.LParam == 1)
                ++asked;
            own(m);
        });
    };
    watch(panel, panelAsked);
    watch(inner, innerAsked);
    for (const bool inserted : {true, false}) {
        SCOPED_TRACE(inserted ? "put on" : "taken off");
        panelAsked = innerAsked = 0;
        panel->SetParent(inserted ? form : nullptr);
        EXPECT_GE(panelAsked, 1);
        EXPECT_GE(innerAsked, inserted ? 1 : 0);
    }
    delete panel;
}

// --- Swallowed messages and the redraw lock ----------------------------------------------------------

TEST_F(FormWndProc, SwallowedMessagesReachTheFormsProcedureOnlyUnskinned) {
    TForm* form = MakeForm();
    for (const bool skinned : {true, false}) {
        SCOPED_TRACE(skinned ? "skinned" : "unskinned");
        if (!skinned) Manager().SetActive(false);
        for (const UINT msg : {WM_ENTERIDLE, WM_PRINTCLIENT, UINT(0xB04C), UINT(0xBC4D)}) {
            SCOPED_TRACE(msg);
            Spy().seen.clear();
            const LRESULT answer = SendMessageW(form->Handle(), msg, 0x41A2, 0);
            EXPECT_EQ(Spy().Count(msg), skinned ? 0 : 1);
            if (skinned) {
                EXPECT_EQ(answer, 0);
            }
        }
    }
}

TEST_F(FormWndProc, TheRedrawLockNeverGoesBelowZero) {
    struct TCase {
        const char* name;
        std::vector<WPARAM> sends;
        int lockCount;
    };
    const TCase cases[] = {
        {"on without off", {1}, 0},
        {"on twice after one off", {0, 1, 1}, 0},
        {"two off, one on", {0, 0, 1}, 1},
        {"off", {0}, 1},
    };
    TForm* form = MakeForm();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Provider().LockCount = 0;
        Spy().seen.clear();
        for (const WPARAM on : c.sends) SendMessageW(form->Handle(), WM_SETREDRAW, on, 0);
        EXPECT_EQ(Provider().LockCount, c.lockCount);
        EXPECT_EQ(Spy().Count(WM_SETREDRAW), int(c.sends.size())) << "the window system still switches drawing";
        SendMessageW(form->Handle(), WM_SETREDRAW, 1, 0);
    }
}

// --- The background answer --------------------------------------------------------------------

// A form that paints itself answers with its frame image, rebuilt first when
// stale, in the frame's coordinates, whether or not the asker wants it drawn.
TEST_F(FormWndProc, AFormWithOnPaintAnswersItsFrameImage) {
    TForm* form = MakeForm();
    form->OnPaint = [](TObject*) {};
    TsCommonData& data = *Provider().SkinData();
    for (const uint8_t pleaseDraw : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(pleaseDraw));
        delete data.FCacheBmp;
        data.FCacheBmp = nullptr;
        data.BGChanged = true;
        TacBackgroundInfo info;
        info.X = 5;
        info.Y = 7;
        info.PleaseDraw = pleaseDraw;
        Command(form, SkinCmdGetBackground, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.BgType, kBgTypeImage);
        ASSERT_NE(data.FCacheBmp, nullptr) << "the stale image is rebuilt before it is answered";
        EXPECT_EQ(info.Bmp, data.FCacheBmp);
        EXPECT_EQ(data.FCacheBmp->Width(), form->Width());
        EXPECT_FALSE(data.BGChanged);
        EXPECT_EQ(info.X, Provider().OffsetX());
        EXPECT_EQ(info.Y, Provider().OffsetY());
    }
    EXPECT_EQ(Spy().CommandCount(SkinCmdGetBackground), 0);
}

// --- Skins from the skin editor ---------------------------------------------------------------

class FormWndProcEditor : public FormWndProc {
protected:
    // A preview record carrying the loaded skin's own options text.
    std::vector<uint8_t> PreviewOfLoadedSkin() {
        const std::filesystem::path options = Folder() / skinningtest::kSkinningSkinName / "Options.dat";
        std::ifstream in(options, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_FALSE(text.empty()) << options;
        const std::string name = skinningtest::kSkinningSkinName, folder = Folder().string();
        std::vector<uint8_t> record(4 + 128 + 513 + text.size() + 1, 0);
        const uint32_t marker = 0xA400;
        std::memcpy(record.data(), &marker, 4);
        std::copy(name.begin(), name.end(), record.begin() + 4);
        std::copy(folder.begin(), folder.end(), record.begin() + 4 + 128);
        std::copy(text.begin(), text.end(), record.begin() + 4 + 128 + 513);
        return record;
    }
    LRESULT SendSkin(TForm* form, std::vector<uint8_t>& record) {
        COPYDATASTRUCT copy{7, DWORD(record.size()), record.data()};
        return SendMessageW(form->Handle(), WM_COPYDATA, 7, reinterpret_cast<LPARAM>(&copy));
    }
};

TEST_F(FormWndProcEditor, OnlyTheAnnouncedWindowAppliesASkinSentToIt) {
    TForm* form = MakeForm();
    TForm* other = MakeForm();
    std::vector<uint8_t> record = PreviewOfLoadedSkin();
    struct TCase {
        const char* name;
        HWND announced;
        bool applied;
    };
    for (const TCase& c : {TCase{"nobody announced", nullptr, false}, TCase{"another form", other->Handle(), false},
                           TCase{"this form", form->Handle(), true}}) {
        SCOPED_TRACE(c.name);
        EditorTargetWnd = c.announced;
        PreviewMode = false;
        EXPECT_EQ(SendSkin(form, record), c.applied ? 1 : 0);
        EXPECT_EQ(PreviewMode, c.applied);
        EXPECT_TRUE(Manager().SkinData->Active);
    }
}

// A skin sent while one is being applied (here by whoever watches the skin
// change) is not applied inside the first.
TEST_F(FormWndProcEditor, ASkinSentWhileOneIsAppliedIsIgnored) {
    TForm* form = MakeForm();
    EditorTargetWnd = form->Handle();
    std::vector<uint8_t> record = PreviewOfLoadedSkin();
    int changes = 0;
    LRESULT nested = -1;
    Manager().OnAfterChange = [&](TObject*) {
        if (++changes == 1) nested = SendSkin(form, record);
    };
    EXPECT_EQ(SendSkin(form, record), 1);
    EXPECT_EQ(changes, 1) << "the nested transfer changed nothing";
    EXPECT_EQ(nested, 0);
    Manager().OnAfterChange = nullptr;

    EXPECT_EQ(SendSkin(form, record), 1) << "after the transfer the next one applies";
}

// --- Losing and regaining the skin -------------------------------------------------------------------

TEST_F(FormWndProc, RemovingTheSkinHandsTheFormBackAndLoadingTakesItAgain) {
    TForm* form = MakeForm();
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->Font()->SetColor(clRed);
    const HWND window = form->Handle();
    Provider().PaintAll();
    SetWindowRgn(window, CreateRectRgn(0, 0, 100, 80), TRUE);
    ASSERT_NE(Provider().SkinData()->FCacheBmp, nullptr);
    ASSERT_TRUE(HasOwnFrame(window));

    Manager().SetActive(false);
    EXPECT_EQ(label->Font()->Color(), clWindowText);
    EXPECT_EQ(Provider().SkinData()->FCacheBmp, nullptr) << "the frame image is gone";
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(window, region), RGN_ERROR) << "the window is not clipped any more";
    DeleteObject(reinterpret_cast<HGDIOBJ>(region));
    EXPECT_FALSE(HasOwnFrame(window)) << "the desktop decorates the window again";
    // Everything goes to the form's own procedure now.
    for (const UINT msg : {WM_ENTERIDLE, WM_NCHITTEST, UINT(0xB04C), UINT(0xBC4D)}) {
        Spy().seen.clear();
        SendMessageW(window, msg, 0, 0);
        EXPECT_EQ(Spy().Count(msg), 1) << msg;
    }
    EXPECT_EQ(Command(form, SkinCmdSetBGChanged), kOldProcAnswer);

    Spy().seen.clear();
    Manager().SetActive(true);
    EXPECT_EQ(Spy().CommandCount(SkinCmdSkinLoaded), 0) << "the skin's arrival is never passed on";
    EXPECT_TRUE(HasOwnFrame(window));
    EXPECT_EQ(Provider().FCaptionSkinIndex, Section("CAPTION"));
    EXPECT_EQ(Provider().FTitleSkinIndex, Section("FORMTITLE"));
    Spy().seen.clear();
    SendMessageW(window, WM_ENTERIDLE, 0, 0);
    EXPECT_EQ(Spy().Count(WM_ENTERIDLE), 0) << "skinned again";
    EXPECT_EQ(Command(form, SkinCmdSetBGChanged), 0);
    EXPECT_EQ(Spy().CommandCount(SkinCmdSetBGChanged), 0);
}

// The form's menus as the skin goes, comes back, or is refreshed: the menu
// bar is made again each time (the form hears CM_MENUCHANGED), and the menu
// line's items and the popup menus are unhooked from the skinned painter and
// hooked again. A refresh by another manager changes nothing.
TEST_F(FormWndProc, SkinChangesRebuildTheMenuBarAndHookTheMenusInTurn) {
    Manager().ReplaceSkinableMenus(std::make_unique<TsSkinableMenus>(&Manager()));
    TForm* form = MakeForm();
    skinningtest::AddMenu(form);
    TMenuItem* top = form->Menu()->Items()->Items(0);
    auto* popup = new TPopupMenu(form);
    auto* popupItem = new TMenuItem(form);
    popupItem->SetCaption(u"复制");
    popup->Items()->Add(popupItem);
    const auto lineHooked = [&] { return bool(top->OnAdvancedDrawItem) && bool(top->OnMeasureItem); };
    const auto popupHooked = [&] { return bool(popupItem->OnAdvancedDrawItem) && popup->OwnerDraw(); };

    Spy().seen.clear();
    Manager().SetActive(false);
    EXPECT_FALSE(lineHooked());
    EXPECT_FALSE(popupHooked());
    EXPECT_GT(Spy().Count(CM_MENUCHANGED), 0) << "the menu bar is made again";

    Spy().seen.clear();
    Manager().SetActive(true);
    EXPECT_TRUE(lineHooked()) << "the menus are hooked again";
    EXPECT_TRUE(popupHooked());
    EXPECT_GT(Spy().Count(CM_MENUCHANGED), 0);
    EXPECT_EQ(Provider().MDIForm, nullptr) << "no MDI client to hook";
    EXPECT_EQ(MDISkinProvider, nullptr);

    for (const bool ownManager : {true, false}) {
        SCOPED_TRACE(ownManager);
        top->OnAdvancedDrawItem = nullptr;
        top->OnMeasureItem = nullptr;
        Spy().seen.clear();
        Command(form, SkinCmdRefresh, ownManager ? reinterpret_cast<LPARAM>(&Manager()) : 0);
        EXPECT_EQ(lineHooked(), ownManager);
        EXPECT_EQ(Spy().Count(CM_MENUCHANGED) > 0, ownManager);
    }
}

// The skin's arrival while the form is skinned: the sections are found again
// and the frame is painted at once through the provider's own handler.
TEST_F(FormWndProc, TheSkinArrivingWhileSkinnedRepaintsTheFrame) {
    TForm* form = MakeForm();
    Provider().FCaptionSkinIndex = -7;
    Provider().FTitleSkinIndex = -7;
    TsCommonData& data = *Provider().SkinData();
    ASSERT_NE(data.FCacheBmp, nullptr);
    constexpr TColor kMarker = 0x123456;
    data.FCacheBmp->Canvas()->SetPixel(0, 0, kMarker);
    data.BGChanged = false;
    Spy().seen.clear();
    Command(form, SkinCmdSkinLoaded, reinterpret_cast<LPARAM>(&Manager()));
    EXPECT_EQ(Provider().FCaptionSkinIndex, Section("CAPTION"));
    EXPECT_EQ(Provider().FTitleSkinIndex, Section("FORMTITLE"));
    EXPECT_EQ(Provider().SkinData()->SkinIndex, Section("FORM"));
    EXPECT_NE(data.FCacheBmp->Canvas()->Pixel(0, 0), kMarker) << "the frame image was made again";
    EXPECT_FALSE(data.BGChanged);
    EXPECT_EQ(Spy().Count(WM_NCPAINT), 0) << "the provider painted the frame itself";
    EXPECT_EQ(Spy().CommandCount(SkinCmdSkinLoaded), 0);
    EXPECT_TRUE(HasOwnFrame(form->Handle()));
}

// --- Hiding while unskinned -----------------------------------------------------------------

// A form hidden while unskinned (its section missing from the skin) plays
// the hide animation and leaves the layered state only once the animation
// has ended, or at the latest one second after the animation's own time.
TEST_F(FormWndProc, AfterTheHideAnimationTheWindowLeavesTheLayeredState) {
    struct TCase {
        const char* name;
        bool animationEnds;
        uint64_t waitBeforeEnd, waitAfter;
        bool unlayeredBeforeEnd;
    };
    const TCase cases[] = {
        {"animation ends", true, 150, 10, false},
        {"animation never ends", false, 200 + 1000 - 10, 10, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        skinningtest::TLayeredDesktop layered(true);
        TAnimationServices services;
        IWindowSkinningServices* previous = SetWindowSkinningServices(&services);
        services.animationRuns = true;
        Manager().AnimEffects->FormHide->Active = true;
        Manager().AnimEffects->FormHide->Time = 200;
        TForm* form = MakeForm();
        const HWND window = form->Handle();
        Provider().SkinData()->SetSkinSection(u"NOSUCHSECTION");
        ASSERT_FALSE(Provider().SkinData()->Skinned(true));

        form->Hide();
        EXPECT_EQ(services.hideAnimations, 1);
        EXPECT_TRUE(Provider().SkipAnimation) << "no second animation while this one plays";
        Clock().Advance(c.waitBeforeEnd);
        RunUntilIdle();
        EXPECT_TRUE(services.unlayered.empty()) << "the animation still runs";
        if (c.animationEnds) AnimationInProgress = false;
        Clock().Advance(c.waitAfter);
        RunUntilIdle();
        EXPECT_EQ(services.unlayered, std::vector<HWND>{window});
        EXPECT_FALSE(Provider().SkipAnimation);
        Clock().Advance(100);
        RunUntilIdle();
        EXPECT_EQ(services.unlayered.size(), 1u) << "once";

        AnimationInProgress = false;
        forms_.clear();
        SetWindowSkinningServices(previous);
    }
}

// Closing with the hide animation on keeps the form's snapshot as its frame
// image for the animation to play from.
TEST_F(FormWndProc, ClosingKeepsTheSnapshotAsTheFrameImage) {
    TAnimationServices services;
    IWindowSkinningServices* previous = SetWindowSkinningServices(&services);
    TForm* form = MakeForm();
    TsCommonData& data = *Provider().SkinData();
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "hide animation" : "no hide animation");
        Manager().AnimEffects->FormHide->Active = animated;
        Manager().AnimEffects->FormHide->Time = 200;
        form->Show();
        data.BGChanged = true;
        services.lastSnapshot = nullptr;
        Spy().seen.clear();
        SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
        EXPECT_EQ(Spy().Count(WM_CLOSE), 1);
        EXPECT_FALSE(form->Visible());
        EXPECT_EQ(services.lastSnapshot != nullptr, animated);
        if (animated) {
            EXPECT_EQ(data.FCacheBmp, services.lastSnapshot);
        }
        EXPECT_EQ(data.BGChanged, !animated);
        EXPECT_EQ(Provider().FormState & kFormStateHideAnimated, 0u);
    }
    forms_.clear();
    SetWindowSkinningServices(previous);
}

// --- Menu messages -----------------------------------------------------------------------------

// A form that is no MDI main form leaves its popups' preparation to its own
// procedure, and only with skinned popups; the other menu messages reach it.
TEST_F(FormWndProc, PopupPreparationReachesTheFormOnlyWithSkinnedPopups) {
    TForm* form = MakeForm();
    for (const bool skinnedPopups : {false, true}) {
        SCOPED_TRACE(skinnedPopups);
        Manager().SetSkinnedPopups(skinnedPopups);
        Spy().seen.clear();
        SendMessageW(form->Handle(), WM_INITMENUPOPUP, 0, 0);
        EXPECT_EQ(Spy().Count(WM_INITMENUPOPUP), skinnedPopups ? 1 : 0);
    }
    MEASUREITEMSTRUCT measure{};
    for (const UINT msg : {WM_MEASUREITEM, WM_CONTEXTMENU, WM_ENTERMENULOOP, WM_EXITMENULOOP, WM_MDIACTIVATE}) {
        Spy().seen.clear();
        SendMessageW(form->Handle(), msg, 0, msg == WM_MEASUREITEM ? reinterpret_cast<LPARAM>(&measure) : 0);
        EXPECT_EQ(Spy().Count(msg), 1) << msg;
    }
}

// The task bar's system-menu request drops the system menu at the cursor
// without reaching the form's own procedure.
TEST_F(FormWndProc, TheTaskBarsSystemMenuRequestDropsTheMenuAtTheCursor) {
    TForm* form = MakeForm();
    SetCursorPos(150, 120);
    skinningtest::TPopupMenuWatch watch;
    SendMessageW(form->Handle(), WM_POPUPSYSTEMMENU, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(watch.Opened(), (std::vector<TPoint>{{150, 120}}));
    EXPECT_EQ(Spy().Count(WM_POPUPSYSTEMMENU), 0);
}

} // namespace formwndproctest
