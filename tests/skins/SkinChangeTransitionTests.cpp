// The skin-change transition: the list of skinned forms, the forms of a
// manager found through their providers, the snapshot, freeze and
// unfreeze-with-fade around a skin change, the broadcasts to the
// application's forms, the skinned forms and the wrapped dialogs, the unit's
// start-up and shut-down, and the built-in shadow images. Fake forms record
// every message they get, a provider double answers SkinCmdGetProvider
// and a services double records fades, snapshots and layered pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SkinProviderDouble.h"
#include "SkinningServicesDouble.h"
#include "app/RecordingMessageBoxes.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/ui/graphics/PngOracle.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/input/Input.h"
#include "platform/win/window/Windows.h"
#include "skins/SkinChangeTransition.h"
#include "skins/SkinLoading.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"
#include "skins/SkinManagerUnit.h"
#include "skins/SkinsBrand.h"
#include "skins/WindowSkinningServices.h"

namespace {

// One posted value, the probe, drives the broadcast tests: a fake form or panel that gets it
// writes its name to a shared journal, so the journal's order is the order of delivery. The other
// tests look at what the transition leaves behind: the WM_SETREDRAW messages a form recorded, the
// state bits and picture in its provider, and the calls kept by the services double. The fixture
// puts its own manager, services and message number into the globals before a test makes a form,
// and puts the earlier ones back afterwards.
constexpr UINT kBroadcastProbe = WM_USER + 91;

// Who the probe reached, in order.
using TJournal = std::vector<std::string>;

// The lParam is not kept, so a check can tell messages apart by number and wParam only.
struct TReceived {
    UINT msg;
    WPARAM wParam;
};

// A form that records every message it gets, answers SkinCmdGetProvider
// with its provider (when it has one) and SkinCmdIsSkinned with 1 when told to.
class TFakeForm : public TForm {
public:
    // The window procedure records a message before deciding how to handle it, so the ones
    // answered here and never passed to WndProc are in the record too. The journal may be null;
    // the probe is then recorded but not journalled.
    TFakeForm(TComponent* owner, std::string name, TJournal* journal)
        : TForm(owner), name_(std::move(name)), journal_(journal) {
        SetBounds(40, 40, 300, 200);
        SetWindowProc([this](TMessage& m) {
            received.push_back({m.Msg, m.WParam});
            if (m.Msg == kBroadcastProbe && journal_) journal_->push_back(name_);
            if (m.Msg == SkinMessage) {
                // The command sits in the high word of the wParam. Returning at once keeps the
                // base WndProc from overwriting the answer; with a null provider the message falls
                // through to WndProc like an ordinary one.
                if (HIWORD(m.WParam) == SkinCmdGetProvider && provider) {
                    m.Result = LRESULT(provider);
                    return;
                }
                if (HIWORD(m.WParam) == SkinCmdIsSkinned && skinnedByLibrary) {
                    m.Result = 1;
                    return;
                }
            }
            WndProc(m);
        });
    }
    // The procedure captures this and writes to members of the derived class, which are gone by
    // the time the TForm destructor runs. Taking it out first keeps messages sent during the
    // window's teardown away from them.
    ~TFakeForm() override { SetWindowProc({}); }

    // The wParams of the WM_SETREDRAW messages received.
    std::vector<WPARAM> Redraws() const {
        // A wParam of 0 stops a window's redrawing and 1 resumes it, so {0, 1} reads as one freeze
        // followed by one unfreeze, and an empty list as a form that was left alone.
        std::vector<WPARAM> values;
        for (const TReceived& r : received)
            if (r.msg == WM_SETREDRAW) values.push_back(r.wParam);
        return values;
    }

    const std::string& name() const noexcept { return name_; }
    // Counts since the form was made or since a test last cleared the record.
    int Count(UINT msg) const {
        return int(std::count_if(received.begin(), received.end(), [msg](const TReceived& r) { return r.msg == msg; }));
    }

    // Not owned: the fixture keeps the provider alive. Setting it to null makes a listed form stop
    // answering SkinCmdGetProvider.
    TacSkinProviderCore* provider = nullptr;
    bool skinnedByLibrary = false;
    std::vector<TReceived> received;

private:
    std::string name_;
    // May be null for a form, unlike the panel's journal below.
    TJournal* journal_;
};

// A control the library skins that notes when the probe reaches it.
class TProbedPanel : public TCustomControl {
public:
    // The parent is also the owner, so the panel is freed with it. The procedure is installed
    // before SetParent, so messages caused by joining the parent already go through it. The
    // journal is used unchecked and must not be null.
    TProbedPanel(TWinControl* parent, std::string name, TJournal* journal)
        : TCustomControl(parent), name_(std::move(name)), journal_(journal) {
        SetBounds(0, 0, 50, 20);
        SetWindowProc([this](TMessage& m) {
            if (m.Msg == kBroadcastProbe) journal_->push_back(name_);
            if (m.Msg == SkinMessage && HIWORD(m.WParam) == SkinCmdIsSkinned) {
                m.Result = 1;
                return;
            }
            WndProc(m);
        });
        SetParent(parent);
    }
    ~TProbedPanel() override { SetWindowProc({}); }

private:
    std::string name_;
    TJournal* journal_;
};

// Stands in for the border window: AForm is a real form, so its handle can be compared, while
// shape requests are counted and picture updates keep just their alpha.
class TFakeBorder final : public TBorderFormDouble {
public:
    explicit TFakeBorder(TForm* window) { AForm = window; }
    HRGN MakeRgn() override {
        ++regions;
        // A new region is made for each call and the handle is not kept here, so it belongs to
        // whoever asked for it.
        return CreateRectRgn(0, 0, 10, 10);
    }
    void UpdateExBordersPos(bool, uint8_t alpha) override { updates.push_back(alpha); }

    int regions = 0;
    std::vector<uint8_t> updates;
};

class TFakeProvider final : public TSkinProviderDouble {
public:
    // FCommonData points into this same object, so a provider must stay at one address; the
    // fixture holds it by unique_ptr for that reason. With a null manager the pointer stays null,
    // which is how a test gets a provider without data of its own.
    explicit TFakeProvider(TsSkinManager* manager) : data_(nullptr) {
        data_.SetOwnSkinManager(manager);
        FCommonData = manager ? &data_ : nullptr;
    }
    // CoverBmp is a raw pointer, so a snapshot still held when the test ends is freed here.
    ~TFakeProvider() override { delete CoverBmp; }

    void RebuildRegion() override { ++rebuilds; }
    int MaximizedTitleHeight() override { return titleHeight; }

    int rebuilds = 0;
    int titleHeight = 30;
    // Owns the border double; the provider's BorderForm is a plain pointer to it.
    std::unique_ptr<TFakeBorder> border;

private:
    TacCommonDataCore data_;
};

// The defaulted comparison lets a test compare a whole list of fades, order included, in one
// check.
struct TFade {
    TForm* form;
    int time;
    uint8_t alpha;
    TacAnimType mode;
    bool operator==(const TFade&) const = default;
};

// The bitmap is compared by address, so a match means the very same picture object and not an
// equal copy.
struct TLayered {
    HWND window;
    TBitmap* bitmap;
    uint8_t alpha;
    bool operator==(const TLayered&) const = default;
};

class TRecordingServices final : public TSkinningServicesDouble {
public:
    void PlaySkinChangeAnimation(TForm* form, int time, uint8_t alpha, TacAnimType mode) override {
        fades.push_back({form, time, alpha, mode});
    }
    // The 4 by 4 size marks a picture made here, so a test can tell it from the one that was in
    // CoverBmp before.
    std::unique_ptr<TBitmap> MakeFormSnapshot(TacSkinProviderCore* provider, bool) override {
        snapshots.push_back(provider);
        auto snapshot = std::make_unique<TBitmap>();
        snapshot->SetSize(4, 4);
        return snapshot;
    }
    // The optional position is dropped; the tests look at window, picture and opacity.
    void SetLayeredBitmap(HWND window, TBitmap* bmp, uint8_t alpha, std::optional<TPoint>) override {
        layered.push_back({window, bmp, alpha});
    }
    int DialogWrapperCount() override { return int(wrappers.size()); }
    // The index is not checked, so it must be below DialogWrapperCount. An entry may be null, to
    // play a wrapper without a window.
    HWND DialogWrapperWindow(int index) override { return wrappers[size_t(index)]; }

    std::vector<TFade> fades;
    std::vector<TacSkinProviderCore*> snapshots;
    std::vector<TLayered> layered;
    std::vector<HWND> wrappers;
};

// Several of the things under test are globals, so the fixture saves them, sets known values and
// restores them, which keeps one test's list, flags and default manager from reaching the next.
class SkinChangeTransition : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // The fake forms compare incoming messages with this global, so it has to hold its number
        // before the first form is made.
        SkinMessage = kSkinMessageNumber;
        SkinnedFormList.clear();
        SkinChangeAnimating = false;
        LastMaximizedTitleHeight = 0;
        previousServices_ = SetWindowSkinningServices(&services);
        manager = std::make_unique<TsSkinManager>(nullptr);
        // Providers without data of their own resolve to this manager.
        DefaultManager = manager.get();
    }
    // The order matters. The default manager is restored before the test's manager is freed, so
    // the global does not point at a dead object. The providers go after the base teardown because
    // forms still hold raw pointers to them, and the manager goes last because the providers' data
    // refer to it.
    void TearDown() override {
        SetWindowSkinningServices(previousServices_);
        SkinnedFormList.clear();
        SkinChangeAnimating = false;
        KeepStdDialogsUnskinned = previousKeepDialogs_;
        DefaultManager = previousDefault_;
        SkinMessage = previousMessage_;
        FormTest::TearDown();
        providers_.clear();
        manager.reset();
    }

    // A form with a provider using Manager (none for a null manager, the
    // default one through a provider without its own data when asked),
    // listed, shown unless Hidden.
    TFakeForm* SkinnedForm(const std::string& name, TsSkinManager* using_, bool withBorder = false,
                           bool hidden = false) {
        // Owned by the application, not by the fixture, so a form made in one round of a loop is
        // still alive in the next.
        auto* form = new TFakeForm(&Application(), name, &journal);
        // Growing the vector moves the unique_ptrs but not the providers, so the pointers handed
        // to forms stay valid.
        providers_.push_back(std::make_unique<TFakeProvider>(using_));
        TFakeProvider* provider = providers_.back().get();
        provider->Form = form;
        form->provider = provider;
        if (withBorder) {
            // The border needs a window with a real handle, since locking puts the snapshot into
            // that window.
            auto* window = new TForm(&Application());
            window->HandleNeeded();
            provider->border = std::make_unique<TFakeBorder>(window);
            provider->BorderForm = provider->border.get();
        }
        // A hidden form still gets its window handle, so being hidden is the one thing that sets
        // it apart from a shown form.
        if (hidden)
            form->HandleNeeded();
        else
            form->Show();
        // Handles what showing the form has queued, so that those messages do not turn up later
        // among the ones a test checks.
        PumpMessages();
        AddSkinnedForm(form);
        return form;
    }
    // The cast holds because SkinnedForm attaches nothing but TFakeProvider objects. Not for a
    // form whose provider was set to null.
    static TFakeProvider& ProviderOf(TFakeForm* form) { return *static_cast<TFakeProvider*>(form->provider); }

    TRecordingServices services;
    std::unique_ptr<TsSkinManager> manager;
    TJournal journal;

private:
    IWindowSkinningServices* previousServices_ = nullptr;
    // Like the two initialisers around it, this reads the global when the fixture is constructed,
    // which is before SetUp overwrites it.
    TsSkinManager* previousDefault_ = DefaultManager;
    uint32_t previousMessage_ = SkinMessage;
    // A manager that ends loading sets whether dialogs stay unskinned.
    bool previousKeepDialogs_ = KeepStdDialogsUnskinned;
    // Owns the providers of the forms made by SkinnedForm until the forms have been torn down.
    std::vector<std::unique_ptr<TFakeProvider>> providers_;
};

// --- The list -------------------------------------------------------------------------------

TEST_F(SkinChangeTransition, RemovingAFormTakesEveryEntryOfItAndNothingElse) {
    TForm* a = new TForm(&Application());
    TForm* b = new TForm(&Application());
    TForm* c = new TForm(&Application());
    struct TCase {
        const char* name;
        std::vector<TForm*> listed;
        TForm* removed;
        std::vector<TForm*> expected;
    };
    // Removal fills the gap with the last entry, so order is not kept: taking a from {a, b, c}
    // gives {c, b}. The cases with copies at the end cover the trap in this: in {a, b, a, a} the
    // entry moved into the first slot is a again, so that slot has to be looked at once more
    // before going on.
    const std::vector<TCase> cases{
        {"the middle one: the last takes its place", {a, b, c}, b, {a, c}},
        {"the first one", {a, b, c}, a, {c, b}},
        {"the last one", {a, b, c}, c, {a, b}},
        {"listed twice, the copy at the end", {a, b, a}, a, {b}},
        {"listed three times", {a, b, a, a}, a, {b}},
        {"the only entries", {a, a}, a, {}},
        {"not listed", {a, b}, c, {a, b}},
        {"from an empty list", {}, a, {}},
    };
    for (const TCase& c : cases) {
        SkinnedFormList.clear();
        for (TForm* form : c.listed) AddSkinnedForm(form);
        // Also shows that adding appends and accepts a form that is already listed.
        ASSERT_EQ(SkinnedFormList, c.listed) << c.name;
        RemoveSkinnedForm(c.removed);
        EXPECT_EQ(SkinnedFormList, c.expected) << c.name;
    }
}

// --- Freezing and unfreezing ---------------------------------------------------------------

// Only the forms whose provider uses the manager, shown and top-level, are frozen.
TEST_F(SkinChangeTransition, TheFormsOfAManagerAreFoundThroughTheirProviders) {
    TsSkinManager other(nullptr);
    TFakeForm* own = SkinnedForm("own", manager.get());
    TFakeForm* byDefault = SkinnedForm("default", nullptr); // a provider without data: the default manager
    TFakeForm* foreign = SkinnedForm("other manager", &other);
    TFakeForm* unanswered = SkinnedForm("no provider", manager.get());
    // The form stays in the list and its provider stays alive; it merely stops answering, so
    // nothing links it to the manager any more.
    unanswered->provider = nullptr;
    TFakeForm* hidden = SkinnedForm("hidden", manager.get(), false, true);
    TFakeForm* dying = SkinnedForm("being destroyed", manager.get());
    // Marks the form as being destroyed while the object itself lives on, so its record can still
    // be read.
    dying->Destroying();

    LockSkinnedForms(manager.get());
    const std::map<TFakeForm*, bool> frozen{{own, true},        {byDefault, true}, {foreign, false},
                                            {unanswered, false}, {hidden, false},   {dying, false}};
    for (const auto& [form, expected] : frozen) {
        EXPECT_EQ(form->Redraws(), expected ? std::vector<WPARAM>{0} : std::vector<WPARAM>{}) << form->name();
        // Skips the form whose provider was taken away; its redraw record above is the whole check
        // for it.
        if (form->provider) {
            EXPECT_EQ((form->provider->FormState & kFormStateFrozen) != 0, expected) << form->name();
            EXPECT_EQ(form->provider->FInAnimation, expected) << form->name();
        }
    }
    // The record is not cleared after the lock, so a frozen form now shows both messages and a
    // skipped one must still show none. An unfreeze sent to a form that was never frozen would
    // appear here as a lone 1.
    UnlockSkinnedForms(manager.get(), true);
    for (const auto& [form, expected] : frozen) {
        EXPECT_EQ(form->Redraws(), expected ? std::vector<WPARAM>({0, 1}) : std::vector<WPARAM>{}) << form->name();
        if (form->provider) {
            EXPECT_EQ(form->provider->FormState & kFormStateFrozen, 0u) << form->name();
        }
    }
    // A default manager's change does not reach the other manager's form.
    DefaultManager = &other;
    // The own form names its manager, so its record must stay at the two entries from before,
    // while the foreign form gets its first freeze.
    LockSkinnedForms(&other);
    EXPECT_EQ(own->Redraws(), std::vector<WPARAM>({0, 1}));
    EXPECT_EQ(foreign->Redraws(), std::vector<WPARAM>{0});
    UnlockSkinnedForms(&other, false);
    EXPECT_EQ(foreign->Redraws(), std::vector<WPARAM>({0, 1}));
}

// The three other forms fail one condition each: plain has no border window, hidden is not shown
// and minimized is not on screen at its size. Just the bordered form meets them all.
TEST_F(SkinChangeTransition, PreparingSnapshotsTheFormsWithABorderWindow) {
    TFakeForm* bordered = SkinnedForm("bordered", manager.get(), true);
    TFakeForm* plain = SkinnedForm("plain", manager.get());
    TFakeForm* hidden = SkinnedForm("hidden", manager.get(), true, true);
    TFakeForm* minimized = SkinnedForm("minimized", manager.get(), true);
    minimized->SetWindowState(wsMinimized);
    PumpMessages();
    ASSERT_EQ(minimized->WindowState(), wsMinimized);
    bordered->SetAlphaBlend(true);
    // An opacity other than 255 makes the source of a value visible: the lock must pass on 200,
    // while the update after the unlock uses 255.
    bordered->SetAlphaBlendValue(200);
    TFakeProvider& provider = ProviderOf(bordered);
    provider.CoverBmp = new TBitmap; // the previous change's picture is replaced

    PrepareSkinChange(manager.get());
    EXPECT_EQ(services.snapshots, std::vector<TacSkinProviderCore*>{&provider});
    EXPECT_NE(provider.FormState & kFormStateSnapshotTaken, 0u);
    ASSERT_NE(provider.CoverBmp, nullptr);
    EXPECT_EQ(provider.CoverBmp->Width(), 4) << "the new snapshot";
    EXPECT_TRUE(provider.FInAnimation);
    for (TFakeForm* form : {plain, hidden, minimized}) {
        EXPECT_EQ(ProviderOf(form).FormState, 0u) << form->name();
        EXPECT_EQ(ProviderOf(form).CoverBmp, nullptr) << form->name();
        EXPECT_FALSE(ProviderOf(form).FInAnimation) << form->name();
    }
    EXPECT_TRUE(bordered->Redraws().empty()) << "preparing freezes nothing";
    EXPECT_TRUE(SkinChangeAnimating);

    // Locking shows the snapshot in the border window, with the form's opacity.
    LockSkinnedForms(manager.get());
    // The expected window is the border's own form and not the skinned form it surrounds.
    const HWND border = provider.BorderForm->AForm->Handle();
    EXPECT_EQ(services.layered, (std::vector<TLayered>{{border, provider.CoverBmp, 200}}));
    // Checked before the unlock, so that the later total of 2 means one region for the lock and
    // one for the unlock.
    EXPECT_EQ(provider.border->regions, 1);
    UnlockSkinnedForms(manager.get(), true);
    EXPECT_EQ(provider.FormState & (kFormStateSnapshotTaken | kFormStateFrozen), 0u);
    EXPECT_FALSE(provider.FInAnimation);
    EXPECT_FALSE(SkinChangeAnimating);
    // The border window gets its new shape and picture at full opacity.
    EXPECT_EQ(provider.border->regions, 2);
    EXPECT_EQ(provider.border->updates, std::vector<uint8_t>{255});
}

// A change that ends without a skin leaves no form frozen, snapshotted or
// marked animating, and no flag that keeps the window skinning from painting.
TEST_F(SkinChangeTransition, CancellingAPreparedChangeClearsEveryMark) {
    TFakeForm* bordered = SkinnedForm("bordered", manager.get(), true);
    TFakeForm* plain = SkinnedForm("plain", manager.get());
    struct TCase {
        const char* name;
        bool locked;
    };
    // Both cases use the same two forms, so the second also shows that a form can go through a new
    // change after a cancelled one.
    for (const TCase& c : {TCase{"prepared", false}, TCase{"prepared and locked", true}}) {
        // Leaves just this case's messages in the record. A change that was merely prepared must
        // then show no redraw message, and a locked one exactly one freeze and one unfreeze.
        for (TFakeForm* form : {bordered, plain}) form->received.clear();
        PrepareSkinChange(manager.get());
        if (c.locked) LockSkinnedForms(manager.get());
        ASSERT_TRUE(SkinChangeAnimating) << c.name;
        ASSERT_NE(ProviderOf(bordered).CoverBmp, nullptr) << c.name;
        // Cancelling must also drop the snapshot, which is why CoverBmp is expected to be null and
        // not just the state bits clear.
        CancelSkinChange(manager.get());
        EXPECT_FALSE(SkinChangeAnimating) << c.name;
        for (TFakeForm* form : {bordered, plain}) {
            EXPECT_EQ(form->provider->FormState, 0u) << c.name << ", " << form->name();
            EXPECT_FALSE(form->provider->FInAnimation) << c.name << ", " << form->name();
            EXPECT_EQ(form->provider->CoverBmp, nullptr) << c.name << ", " << form->name();
            EXPECT_EQ(form->Redraws(), c.locked ? std::vector<WPARAM>({0, 1}) : std::vector<WPARAM>{})
                << c.name << ", " << form->name();
        }
        // The list is never cleared in this test, so a fade from either case would show.
        EXPECT_TRUE(services.fades.empty()) << c.name;
    }
}

// When the skin-change flag is raised, and when preparing does nothing.
TEST_F(SkinChangeTransition, PreparingMarksOnlyTheDefaultManagersAnimatedChange) {
    TsSkinManager other(nullptr);
    struct TCase {
        const char* name;
        bool isDefault, animationActive, loading, applicationMinimized;
        bool flagged, snapshotted, flaggedByLock;
    };
    // The flag needs the default manager with its animation active, but the snapshot does not:
    // with the animation off, or for another manager, the picture is still taken and the flag
    // stays down. While loading, preparing does nothing, yet the lock raises the flag. A minimized
    // application stops both.
    const TCase cases[] = {
        {"default, animated", true, true, false, false, true, true, true},
        {"default, animation off", true, false, false, false, false, true, false},
        {"not the default", false, true, false, false, false, true, false},
        {"loading: the lock still freezes", true, true, true, false, false, false, true},
        {"application minimized", true, true, false, true, false, false, false},
    };
    TFakeForm* form = SkinnedForm("bordered", manager.get(), true);
    TFakeProvider& provider = ProviderOf(form);
    for (const TCase& c : cases) {
        // Flag, snapshots and state bits would otherwise carry over from the case before, as the
        // same form and manager serve all of them.
        SkinChangeAnimating = false;
        services.snapshots.clear();
        provider.FormState = 0;
        // The provider names its manager directly, so changing the default does not change whether
        // the form is found, just whether the flag may go up.
        DefaultManager = c.isDefault ? manager.get() : &other;
        manager->AnimEffects->SkinChanging->Active = c.animationActive;
        if (c.loading) manager->BeginLoading();
        Application().MainFormMinimized(c.applicationMinimized);
        PrepareSkinChange(manager.get());
        EXPECT_EQ(SkinChangeAnimating, c.flagged) << c.name;
        EXPECT_EQ(services.snapshots.size(), c.snapshotted ? 1u : 0u) << c.name;
        EXPECT_EQ((provider.FormState & kFormStateSnapshotTaken) != 0, c.snapshotted) << c.name;
        // Locking raises the flag the same way.
        SkinChangeAnimating = false;
        // The flag was lowered just above, so finding it raised can only be the work of this call.
        LockSkinnedForms(manager.get());
        EXPECT_EQ(SkinChangeAnimating, c.flaggedByLock) << c.name;
        UnlockSkinnedForms(manager.get(), false);
        // Pairs with BeginLoading so that the next case starts with a manager that is not loading.
        // It can change KeepStdDialogsUnskinned, which TearDown puts back.
        if (c.loading) manager->EndLoading();
        Application().MainFormMinimized(false);
    }
}

// The fade each frozen form gets with the animation, and the redraws.
TEST_F(SkinChangeTransition, UnlockingFadesWithTheManagersOptions) {
    // Time and mode are expected to arrive unchanged in the fade of the form whose provider paints
    // the frame.
    manager->AnimEffects->SkinChanging->Time = 250;
    manager->AnimEffects->SkinChanging->Mode = atAero;
    TFakeForm* painter = SkinnedForm("paints its frame", manager.get());
    TFakeForm* framed = SkinnedForm("system frame", manager.get());
    // Puts this form on the other path: its frame is left to the system, so the manager's time and
    // mode are not used for it.
    ProviderOf(framed).FDrawNonClientArea = false;
    // Both translucent: the fade keeps the opacity of a form whose provider paints the frame.
    for (TFakeForm* form : {painter, framed}) {
        form->SetAlphaBlend(true);
        form->SetAlphaBlendValue(160);
    }

    struct TCase {
        const char* name;
        bool animationActive, animate;
        std::vector<TFade> fades;
    };
    // Both forms have opacity 160. The painter gets the manager's values, {250, 160, atAero},
    // while the framed form gets {0, 255, atFading}. Either the manager's switch or the animate
    // argument turned off is enough to leave the list empty.
    const std::vector<TCase> cases{
        {"animated", true, true, {{painter, 250, 160, atAero}, {framed, 0, 255, atFading}}},
        {"animation off in the manager", false, true, {}},
        {"unlocked without animation", true, false, {}},
    };
    for (const TCase& c : cases) {
        manager->AnimEffects->SkinChanging->Active = c.animationActive;
        services.fades.clear();
        for (TFakeForm* form : {painter, framed}) form->received.clear();
        ProviderOf(painter).rebuilds = 0;
        LockSkinnedForms(manager.get());
        // No messages are pumped between this call and the WM_PAINT counts below, so a paint that
        // is counted was delivered during the unlock itself and not left waiting in the queue.
        UnlockSkinnedForms(manager.get(), c.animate);
        // The fades depend on both switches, but the rebuild and repaint checks that follow depend
        // on the animate argument alone: with the animation off in the manager there is no fade,
        // yet the regions are rebuilt once and both forms repainted.
        EXPECT_EQ(services.fades, c.fades) << c.name;
        for (TFakeForm* form : {painter, framed}) {
            EXPECT_EQ(form->Redraws(), std::vector<WPARAM>({0, 1})) << c.name << ", " << form->name();
            EXPECT_EQ(form->provider->FormState, 0u) << c.name << ", " << form->name();
            EXPECT_FALSE(form->provider->FInAnimation) << c.name << ", " << form->name();
        }
        // The form whose frame is skinned gets its regions made again after an animated unlock only.
        EXPECT_EQ(ProviderOf(painter).rebuilds, c.animate ? 1 : 0) << c.name;
        // Both are repainted at once after an animated unlock, and only then.
        EXPECT_EQ(painter->Count(WM_PAINT), c.animate ? 1 : 0) << c.name;
        EXPECT_EQ(framed->Count(WM_PAINT), c.animate ? 1 : 0) << c.name;
    }
}

// Whatever happens between the lock and the unlock, every form frozen is
// unfrozen once, and a form not frozen gets no unfreeze.
TEST_F(SkinChangeTransition, FreezesStayBalanced) {
    struct TCase {
        const char* name;
        bool hidden, minimizedBefore, formMinimizedBetween, applicationMinimizedBetween;
        std::vector<WPARAM> redraws;
        bool faded;
    };
    // The redraws column says whether the freeze happened, the faded column whether the form could
    // still be seen at the unlock. A form minimized in between therefore has {0, 1} and no fade:
    // it must be unfrozen although there is nothing to animate.
    const TCase cases[] = {
        {"shown", false, false, false, false, {0, 1}, true},
        {"created hidden", true, false, false, false, {}, false},
        {"application minimized", false, true, false, false, {}, false},
        {"form minimized after the lock", false, false, true, false, {0, 1}, false},
        {"application minimized after the lock", false, false, false, true, {0, 1}, false},
    };
    for (const TCase& c : cases) {
        // Forms of earlier cases still exist, so the list is emptied to keep them from being
        // locked again and adding fades to this count.
        SkinnedFormList.clear();
        services.fades.clear();
        TFakeForm* form = SkinnedForm(c.name, manager.get(), false, c.hidden);
        Application().MainFormMinimized(c.minimizedBefore);
        LockSkinnedForms(manager.get());
        if (c.formMinimizedBetween) {
            form->SetWindowState(wsMinimized);
            // Lets the minimizing finish before the unlock looks at the form.
            PumpMessages();
            ASSERT_EQ(form->WindowState(), wsMinimized) << c.name;
        }
        if (c.applicationMinimizedBetween) Application().MainFormMinimized(true);
        UnlockSkinnedForms(manager.get(), true);
        // The form is new in each case, so its record needs no clearing and covers its whole life.
        EXPECT_EQ(form->Redraws(), c.redraws) << c.name;
        EXPECT_EQ(services.fades.size(), c.faded ? 1u : 0u) << c.name;
        EXPECT_EQ(form->provider->FormState & kFormStateFrozen, 0u) << c.name;
        EXPECT_FALSE(form->provider->FInAnimation) << c.name;
        // The minimized mark belongs to the application, so without this it would stay set for the
        // next case.
        Application().MainFormMinimized(false);
    }
}

// The form begins with a title height of 30 and the last known height is 0 from SetUp. The
// provider then reports 26, so the unlock meets a height that has changed and must store it
// without leaving the form restored, hidden or active.
TEST_F(SkinChangeTransition, AMaximizedFormTakesANewTitleHeightAndStaysMaximized) {
    // Without data of its own it follows the default manager, so it is locked and unlocked
    // together with the maximized form.
    TFakeForm* other = SkinnedForm("other", nullptr);
    TFakeForm* form = SkinnedForm("maximized", manager.get(), true);
    form->SetWindowState(wsMaximized);
    PumpMessages();
    ASSERT_EQ(form->WindowState(), wsMaximized);
    // Activates a form other than the maximized one, so that an unlock which activated the
    // maximized form would be noticed.
    other->SetFocus();
    PumpMessages();
    const HWND active = GetActiveWindow();
    ProviderOf(form).titleHeight = 26;

    LockSkinnedForms(manager.get());
    UnlockSkinnedForms(manager.get(), true);
    EXPECT_EQ(LastMaximizedTitleHeight, 26);
    EXPECT_EQ(form->WindowState(), wsMaximized);
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_EQ(GetActiveWindow(), active) << "the active window stays active";
}

// --- Broadcasts ---------------------------------------------------------------------------

// The main form of a test, made by the application; it notes the probe in MainJournal.
TJournal* mainJournal = nullptr;
class TFakeMainForm : public TFakeForm {
public:
    // The application makes this form and passes an owner only, so the journal has to come from
    // the global, which must be set before CreateForm is called.
    explicit TFakeMainForm(TComponent* owner) : TFakeForm(owner, "MDI parent", mainJournal) {}
};

// Notes the probe reaching a subclassed window, then passes every message on.
WNDPROC clientProcedure = nullptr;
LRESULT NoteClientProbe(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kBroadcastProbe && mainJournal) mainJournal->push_back("MDI client");
    // A procedure obtained from SetWindowLongPtr may be a special handle instead of a plain
    // function address, so it must be called through CallWindowProcW.
    return CallWindowProcW(clientProcedure, window, message, wParam, lParam);
}

// The application's own forms from the last made to the first, then the listed forms.
TEST_F(SkinChangeTransition, BroadcastToAppFormsSkipsFormsTheLibrarySkins) {
    auto* first = new TFakeForm(&Application(), "first", &journal);
    first->HandleNeeded();
    auto* skinned = new TFakeForm(&Application(), "skinned", &journal);
    // Makes the form answer SkinCmdIsSkinned with 1, so the pass over the application's forms
    // leaves it out and it is reached through the list instead.
    skinned->skinnedByLibrary = true;
    skinned->HandleNeeded();
    mainJournal = &journal;
    auto* parent = Application().CreateForm<TFakeMainForm>();
    // The MDI client window exists only for a form of this style, and the handle must be made
    // before that window can be subclassed.
    parent->SetFormStyle(fsMDIForm);
    parent->HandleNeeded();
    ASSERT_NE(parent->ClientHandle(), nullptr);
    clientProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(parent->ClientHandle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NoteClientProbe)));
    auto* last = new TFakeForm(&Application(), "last", &journal);
    last->HandleNeeded();
    new TProbedPanel(last, "child of last", &journal);
    auto* mdiChild = new TFakeForm(&Application(), "MDI child", &journal);
    mdiChild->SetFormStyle(fsMDIChild);
    mdiChild->HandleNeeded();
    auto* dying = new TFakeForm(&Application(), "being destroyed", &journal);
    dying->HandleNeeded();
    dying->Destroying();
    auto* loading = new TFakeForm(&Application(), "loading", &journal);
    loading->HandleNeeded();
    loading->BeginLoading();
    // Set directly with a single entry, so a second delivery to any other form could not come from
    // the list.
    SkinnedFormList = {skinned};

    TMessage probe{kBroadcastProbe, 1, 2, 0};
    BroadcastToAppForms(probe);
    // The forms were made as first, skinned, MDI parent, last, MDI child, being destroyed,
    // loading. Going backwards, the final three are passed over, then come last with its panel,
    // the MDI parent with its client window, and first. The skinned form is missing from its place
    // between them and comes at the end, once.
    EXPECT_EQ(journal, (TJournal{"last", "child of last", "MDI parent", "MDI client", "first", "skinned"}));
    loading->EndLoading();
    // The client window gets its own procedure back while it still exists, and the global journal
    // pointer is cleared because the journal ends with the fixture.
    SetWindowLongPtrW(parent->ClientHandle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(clientProcedure));
    mainJournal = nullptr;
}

// The dialogs are not in the list of skinned forms, so the probe can reach them only through the
// windows the services double reports.
TEST_F(SkinChangeTransition, BroadcastToSkinnedFormsReachesChildrenAndVisibleDialogs) {
    TFakeForm* one = SkinnedForm("one", manager.get());
    new TProbedPanel(one, "child of one", &journal);
    SkinnedForm("two", manager.get());
    TFakeForm* dying = SkinnedForm("being destroyed", manager.get());
    dying->Destroying();
    auto* shownDialog = new TFakeForm(&Application(), "shown dialog", &journal);
    shownDialog->Show();
    auto* hiddenDialog = new TFakeForm(&Application(), "hidden dialog", &journal);
    hiddenDialog->HandleNeeded();
    // The hidden dialog and the null window come before the shown one, so the loop has to skip
    // both and carry on to reach it.
    services.wrappers = {hiddenDialog->Handle(), nullptr, shownDialog->Handle()};
    PumpMessages();
    journal.clear();

    TMessage probe{kBroadcastProbe, 1, 2, 0};
    BroadcastToSkinnedForms(probe);
    EXPECT_EQ(journal, (TJournal{"one", "child of one", "two", "shown dialog"}));
}

// --- Start-up and shut-down -------------------------------------------------------------

TEST_F(SkinChangeTransition, StartUpLoadsTheProgramIconsAndShutDownEmptiesTheList) {
    InitializeSkinChangeTransition();
    ASSERT_NE(ProgramSmallIcon, nullptr);
    ASSERT_NE(ProgramLargeIcon, nullptr);
    EXPECT_EQ(ProgramSmallIcon->Width(), 16);
    EXPECT_EQ(ProgramLargeIcon->Width(), 32);
    AddSkinnedForm(new TForm(&Application()));
    // A value other than 0, so that the reset at shut-down can be seen.
    LastMaximizedTitleHeight = 20;
    FinalizeSkinChangeTransition();
    EXPECT_EQ(ProgramSmallIcon, nullptr);
    EXPECT_EQ(ProgramLargeIcon, nullptr);
    EXPECT_TRUE(SkinnedFormList.empty());
    EXPECT_EQ(LastMaximizedTitleHeight, 0);
}

// --- The built-in shadow images -----------------------------------------------------------

uint32_t PixelAt(TBitmap& bitmap, int x, int y) { return reinterpret_cast<const uint32_t*>(bitmap.ScanLine(y))[x]; }

// Pixels are read as 32-bit values with alpha in the top byte, hence the shift by 24 for the
// shadow's strength and the mask 0xFFFFFF for its colour.
TEST(SkinShadowImages, StartUpDecodesBothAndShutDownFreesThem) {
    InitializeSkinManagerUnit();
    ASSERT_NE(ShadowImageActive, nullptr);
    ASSERT_NE(ShadowImageInactive, nullptr);
    for (TBitmap* image : {ShadowImageActive.get(), ShadowImageInactive.get()}) {
        EXPECT_EQ(image->PixelFormat(), pf32bit);
        EXPECT_EQ(image->Width(), 48);
        EXPECT_EQ(image->Height(), 48);
        // Gives 24, a column and row halfway along each side, away from the corners.
        const int middle = image->Width() / 2;
        EXPECT_EQ(PixelAt(*image, middle, middle), 0u) << "the form's place shows through";
        EXPECT_EQ(PixelAt(*image, 0, 0), 0u) << "the outer corner is clear";
        EXPECT_GT(PixelAt(*image, middle, 8) >> 24, 0u) << "a shadow next to the form's top";
        EXPECT_EQ(PixelAt(*image, middle, 8) & 0xFFFFFF, 0u) << "black";
        // Weaker outwards on each side.
        EXPECT_LT(PixelAt(*image, middle, 2) >> 24, PixelAt(*image, middle, 8) >> 24);
        // The right side mirrors the top: in a width of 48 the column 39 is 8 pixels in from the
        // last one, 47, and 45 is 2 pixels in, matching rows 8 and 2 above.
        EXPECT_LT(PixelAt(*image, 45, middle) >> 24, PixelAt(*image, 39, middle) >> 24);
    }
    // One point beside each edge of the form's place: top, left, bottom and right.
    for (const auto& [x, y] : {std::pair{24, 8}, std::pair{8, 24}, std::pair{24, 40}, std::pair{40, 24}})
        EXPECT_GT(PixelAt(*ShadowImageActive, x, y) >> 24, PixelAt(*ShadowImageInactive, x, y) >> 24)
            << "the active form's shadow is darker at " << x << "," << y;
    FinalizeSkinManagerUnit();
    EXPECT_EQ(ShadowImageActive, nullptr);
    EXPECT_EQ(ShadowImageInactive, nullptr);
}

TEST(SkinManagerUnit, TheVersionSwitchShowsTheLibraryOnce) {
    // The arguments are shared by the whole process, so they are saved here and put back at the
    // end.
    const std::vector<String> arguments = ProgramArguments();
    // An unrelated argument gives no box. The switch given twice, in different letter case, gives
    // one box and not two.
    for (const auto& [given, boxes] : {std::pair{std::vector<String>{u"--x"}, 0u},
                                      std::pair{std::vector<String>{u"/ACVer", u"/acver"}, 1u}}) {
        // Made anew for each case, so the count starts at zero, and the scope sends boxes to the
        // recorder in place of the screen.
        TRecordingMessageBoxes recorder;
        TMessageBoxServiceScope scope(recorder);
        SetProgramArguments(given);
        // The arguments must be in place before this call, since it is the start-up that looks for
        // the switch.
        InitializeSkinManagerUnit();
        FinalizeSkinManagerUnit();
        ASSERT_EQ(recorder.Boxes.size(), boxes);
        // Without a box there is no first element to read.
        if (boxes) {
            EXPECT_NE(recorder.Boxes[0].Text.find(kSkinsBrand), String::npos);
            EXPECT_NE(recorder.Boxes[0].Text.find(u"8.10"), String::npos);
        }
    }
    SetProgramArguments(arguments);
}

TEST(SkinShadowImages, WhiteTransparentPixelsAreCleared) {
    // Four pixels: white transparent, white opaque, black half-transparent, red transparent.
    static const std::vector<uint8_t> png =
        WritePngSamples(4, 1, 6, {255, 255, 255, 0, 255, 255, 255, 255, 0, 0, 0, 128, 255, 0, 0, 0});
    // Statics are set up once, so repeating the test in one process does not register the resource
    // again, and the picture's bytes stay alive for as long as the entry points at them.
    static const TResourceEntry entry{u"RCDATA", u"SHADOWTESTIMAGE", png.data(), png.data() + png.size()};
    static const bool registered = RegisterResources({&entry, 1});
    ASSERT_TRUE(registered);
    std::unique_ptr<TBitmap> image = LoadShadowImageResource(u"SHADOWTESTIMAGE");
    ASSERT_NE(image, nullptr);
    // The source pixel is white with alpha 0, which would read as 0x00FFFFFF if it were not
    // cleared.
    EXPECT_EQ(PixelAt(*image, 0, 0), 0u);
    EXPECT_EQ(PixelAt(*image, 1, 0), 0xFFFFFFFFu);
    // The alpha of 128 is 0x80 in the top byte, over black.
    EXPECT_EQ(PixelAt(*image, 2, 0), 0x80000000u);
    // Alpha 0 alone does not clear a pixel: this red one keeps its colour, so the rule applies to
    // white.
    EXPECT_EQ(PixelAt(*image, 3, 0), 0x00FF0000u);
    // An unknown name gives a null picture and not an exception.
    EXPECT_EQ(LoadShadowImageResource(u"NOSUCHSHADOW"), nullptr);
}

} // namespace
