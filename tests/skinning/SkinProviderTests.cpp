// The form skin provider: who may own it, how it hooks and unhooks its form,
// when it prepares the form, the commands every provider answers, the
// system-menu style, the caption-button glyphs, the skin editor's handshake,
// and the title options it owns.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SkinningFixture.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/forms/TitleOptions.h"
#include "skins/SkinChangeTransition.h"

namespace skinproviders {

// What the form answers when asked for its provider, through its procedure.
TsSkinProvider* ProviderAnswer(TForm* form) {
    // The pointer travels through the message result as a TacSkinProviderCore, so it has to be
    // cast back to exactly that type before dynamic_cast goes down to TsSkinProvider. A zero
    // answer becomes a null pointer, which dynamic_cast passes through as null; tests read that as
    // "no provider is hooked".
    const LRESULT answer = form->Perform(SkinMessage, MakeWParam(0, SkinCmdGetProvider), 0);
    return dynamic_cast<TsSkinProvider*>(reinterpret_cast<TacSkinProviderCore*>(answer));
}

// Counts the entries instead of looking for one, so a form listed twice shows up as 2. Only the
// pointer values are compared, never the form itself, which lets a test ask about a form already
// destroyed.
int ListedTimes(TForm* form) { return int(std::count(SkinnedFormList.begin(), SkinnedFormList.end(), form)); }

// Reads the style from the window itself, not from the form's border icons, because the provider's
// change shows in the window style.
bool HasSysMenuStyle(TForm* form) { return (GetWindowLongW(form->Handle(), GWL_STYLE) & WS_SYSMENU) != 0; }

// Keeps the forms of a test alive until tear-down. A provider is made with its form as owner and
// so goes with that form; a test deletes one by hand only when the removal itself is what it
// checks or when its own window procedure has to be taken off.
class TSkinProviderTest : public skinningtest::TSkinningTest {
protected:
    // The forms, and with them their providers, go while the base fixture is still standing; its
    // own tear-down therefore comes last. The two editor variables are globals that outlive a
    // test, so a window handle left in EditorTargetWnd would change how the next test's form is
    // announced.
    void TearDown() override {
        forms_.clear();
        EditorTargetWnd = nullptr;
        EditorPreviewMode = false;
        skinningtest::TSkinningTest::TearDown();
    }

    // A form of the test (freed in tear-down with what it owns), shown unless Hidden.
    TForm* MakeForm(bool shown = true, TFormBorderStyle border = bsSizeable) {
        // The vector holds pointers, so its growth moves those and not the forms. A raw pointer
        // handed out earlier stays valid when later calls add more forms.
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBorderStyle(border);
        form->SetBounds(40, 40, 320, 240);
        // Even a hidden form gets its window here. A test that needs a form without any window has
        // to build it itself.
        if (shown) form->Show();
        else form->HandleNeeded();
        return form;
    }
    // A provider placed on Form inside its loading bracket, as a stored one is.
    static TsSkinProvider* Streamed(TForm* form) {
        // The loading bracket is what tells a stored provider from one made with a plain new. The
        // pointer is handed back only after EndLoading, so a caller sees the state after loading
        // has ended.
        form->BeginLoading();
        auto* provider = new TsSkinProvider(form);
        form->EndLoading();
        return provider;
    }

    // Sole owner of the forms; clearing it destroys them.
    std::vector<std::unique_ptr<TForm>> forms_;
};

// --- Owners ------------------------------------------------------------------------------

// A provider its form owns goes with the form, after the form's own parts:
// it leaves the form's procedure and list place alone then and nothing is left
// behind (under the address sanitizer, nothing leaks).
TEST_F(TSkinProviderTest, AProviderGoesWithTheFormThatOwnsIt) {
    // Held locally and not made by MakeForm, because the test has to choose the moment of
    // destruction.
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(40, 40, 320, 240);
    form->Show();
    // Copied out before the replacement, so that the wrapper can still call the procedure it
    // displaces.
    const TWindowProc own = form->WindowProc();
    // A procedure too large for the function's own storage: copies of it live on the heap.
    form->SetWindowProc([own, padding = std::string(64, '.')](TMessage& message) { own(message); });
    // Comes after the wrapper is installed, so the procedure the provider finds on the form, and
    // has to release later, is the one with heap storage.
    auto* provider = Streamed(form.get());
    ASSERT_EQ(ProviderAnswer(form.get()), provider);
    // Kept only as an address to compare with the list entries; it is not dereferenced after the
    // reset.
    TForm* gone = form.get();
    form.reset();
    EXPECT_EQ(ListedTimes(gone), 0);
}

TEST_F(TSkinProviderTest, OnlyAFormMayOwnAProvider) {
    TForm* host = MakeForm(false);
    auto* frame = new TFrame(host);
    auto plain = std::make_unique<TComponent>(nullptr);
    // Three kinds of wrong owner: a frame that sits in a form, a bare component, and no owner at
    // all.
    for (TComponent* owner : {static_cast<TComponent*>(frame), plain.get(), static_cast<TComponent*>(nullptr)}) {
        try {
            // When a constructor throws, the new expression releases the memory itself, so there
            // is nothing to delete here. The failure line is reached only if the construction went
            // through.
            new TsSkinProvider(owner);
            ADD_FAILURE() << "a provider was made for a non-form owner";
        } catch (const EAbort& e) {
            EXPECT_EQ(e.Message(), u"TsSkinProvider component may be used with forms only!");
        }
    }
    // The exception must leave no half-made provider registered with its owner, or the owner would
    // later free an object that no longer exists.
    EXPECT_EQ(frame->ComponentCount(), 0);
    EXPECT_EQ(plain->ComponentCount(), 0);
    EXPECT_EQ(host->ComponentCount(), 1) << "only the frame";
}

// --- Hooking ------------------------------------------------------------------------------

TEST_F(TSkinProviderTest, ASecondProviderAtRunTimeStaysInert) {
    TForm* form = MakeForm();
    // Both are made outside a loading bracket on the same form, so the order of construction
    // decides: the first takes the form, the second finds it taken and marks itself with RTEmpty.
    auto* first = new TsSkinProvider(form);
    auto* second = new TsSkinProvider(form);
    EXPECT_FALSE(first->RTEmpty);
    EXPECT_TRUE(second->RTEmpty);
    EXPECT_FALSE(second->OldWndProc) << "the inert provider never hooks the form";
    EXPECT_EQ(ProviderAnswer(form), first);
    EXPECT_EQ(ListedTimes(form), 1);

    // Freeing the inert one leaves the form with the working one.
    delete second;
    EXPECT_EQ(ProviderAnswer(form), first);
    EXPECT_EQ(ListedTimes(form), 1);
    // Only the end of the hooked provider takes the answer and the list entry away. The form then
    // answers the query with zero, which ProviderAnswer turns into null.
    delete first;
    EXPECT_EQ(ProviderAnswer(form), nullptr);
    EXPECT_EQ(ListedTimes(form), 0);
}

TEST_F(TSkinProviderTest, AStoredProviderReplacesAnUninitialisedRunTimeOne) {
    // Stays hidden on purpose: showing the form would initialise the run-time provider, and then
    // it could no longer be replaced.
    TForm* form = MakeForm(false);
    TsSkinProvider* runTime = TsSkinProvider::CreateRT(form);
    EXPECT_TRUE(runTime->RTInit);
    EXPECT_EQ(ProviderAnswer(form), runTime);

    // From here on runTime points to a freed object and must not be touched; the checks below use
    // the stored provider only.
    TsSkinProvider* stored = Streamed(form);
    EXPECT_FALSE(stored->RTEmpty);
    ASSERT_EQ(form->ComponentCount(), 1) << "the run-time provider is freed";
    EXPECT_EQ(form->Components(0), stored);
    EXPECT_EQ(ProviderAnswer(form), stored);
    EXPECT_EQ(ListedTimes(form), 1);
}

TEST_F(TSkinProviderTest, AnInitialisedRunTimeProviderKeepsTheForm) {
    TForm* form = MakeForm();
    TsSkinProvider* runTime = TsSkinProvider::CreateRT(form);
    // A hit test is one of the triggers that complete a run-time provider. It clears RTInit, and
    // that alone turns the outcome around compared with the replacement case above.
    SendMessageW(form->Handle(), WM_NCHITTEST, 0, 0);
    ASSERT_FALSE(runTime->RTInit);

    TsSkinProvider* stored = Streamed(form);
    EXPECT_TRUE(stored->RTEmpty);
    // Both stay components of the form, since the losing stored provider is inert but not freed.
    // In the replacement case the count is 1.
    EXPECT_EQ(form->ComponentCount(), 2);
    EXPECT_EQ(ProviderAnswer(form), runTime);
    EXPECT_EQ(ListedTimes(form), 1);
}

TEST_F(TSkinProviderTest, DestructionGivesTheFormItsProcedureBack) {
    TForm* form = MakeForm();
    int seen = 0;
    const TWindowProc own = form->WindowProc();
    // Installed before the provider, so it becomes the procedure the provider passes messages on
    // to and must restore.
    form->SetWindowProc([&](TMessage& m) {
        if (m.Msg == WM_USER + 7) ++seen;
        own(m);
    });
    auto* provider = new TsSkinProvider(form);
    form->Perform(WM_USER + 7);
    EXPECT_EQ(seen, 1) << "the provider passes the form's messages on";

    delete provider;
    EXPECT_EQ(ProviderAnswer(form), nullptr);
    EXPECT_EQ(ListedTimes(form), 0);
    form->Perform(WM_USER + 7);
    // Exactly one more than before: the wrapper is back in place and reached once per message.
    EXPECT_EQ(seen, 2);
    // The lambda refers to locals of this function, while the form lives on until tear-down. Left
    // in place, it would be called with dead references when the form is destroyed.
    form->SetWindowProc(nullptr);
}

// --- Preparation ----------------------------------------------------------------------------

TEST_F(TSkinProviderTest, AProviderOnAShownFormPreparesItAtOnce) {
    TForm* form = MakeForm();
    // Makes sure the style is there beforehand, so that its absence below can only come from the
    // provider.
    ASSERT_TRUE(HasSysMenuStyle(form));
    auto* provider = new TsSkinProvider(form);
    EXPECT_TRUE(provider->HaveSysMenu);
    EXPECT_FALSE(HasSysMenuStyle(form)) << "the provider draws the caption itself";
    EXPECT_EQ(provider->FCaptionSkinIndex, Section("CAPTION"));
    EXPECT_EQ(provider->SkinData()->SkinIndex, Section("FORM"));
    EXPECT_EQ(form->Color(), Manager().GetGlobalColor());
    // The system menu the form lost comes back as the provider's own popup menu.
    ASSERT_NE(provider->SystemMenu, nullptr);
    EXPECT_EQ(provider->SystemMenu->Owner(), provider);
    EXPECT_EQ(provider->SystemMenu->FForm, form);
    EXPECT_EQ(provider->SystemMenu->WindowHandle(), nullptr);
    EXPECT_NE(provider->SystemMenu->ItemClose, nullptr);
}

TEST_F(TSkinProviderTest, ARunTimeProviderWaitsForItsFirstHitTestFramePaintOrShow) {
    // One trigger and its expected effect. A message of 0 stands for calling Show on a form made
    // hidden; otherwise the message is sent to a form already visible. The flag initialises drives
    // all the expectations after the trigger.
    struct TCase {
        const char* name;
        bool shown;
        UINT message;
        WPARAM wParam;
        bool initialises;
    };
    // For WM_NCPAINT a wParam of 1 means the whole frame, not a region handle. The zero wParam of
    // CM_VISIBLECHANGED reports hiding, which must not count as a show.
    const TCase cases[] = {
        {"hit test", true, WM_NCHITTEST, 0, true},
        {"frame paint", true, WM_NCPAINT, 1, true},
        {"shown", false, 0, 0, true},
        {"another message", true, WM_USER + 1, 0, false},
        {"hidden again", true, CM_VISIBLECHANGED, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TForm* form = MakeForm(c.shown);
        // Unlike a plain new, CreateRT leaves the provider waiting even when the form is already
        // visible, so RTInit is true in every row at this point.
        TsSkinProvider* provider = TsSkinProvider::CreateRT(form);
        EXPECT_TRUE(provider->RTInit);
        EXPECT_FALSE(provider->HaveSysMenu) << "nothing is prepared by the construction";
        EXPECT_TRUE(HasSysMenuStyle(form));
        EXPECT_EQ(provider->FCaptionSkinIndex, -1);

        // SendMessageW returns only after the window has handled the message, so the results can
        // be checked right away without a message loop.
        if (c.message) SendMessageW(form->Handle(), c.message, c.wParam, 0);
        else form->Show();
        EXPECT_EQ(provider->RTInit, !c.initialises);
        EXPECT_EQ(provider->HaveSysMenu, c.initialises);
        EXPECT_EQ(HasSysMenuStyle(form), !c.initialises);
        EXPECT_EQ(provider->FCaptionSkinIndex, c.initialises ? Section("CAPTION") : -1);
    }
}

TEST_F(TSkinProviderTest, AStoredProviderIsPreparedWhenTheFormGetsItsWindow) {
    // Built by hand because MakeForm would create the window, and this test needs the provider
    // loaded before there is one.
    forms_.push_back(std::make_unique<TForm>(nullptr));
    TForm* form = forms_.back().get();
    TsSkinProvider* provider = Streamed(form);
    // Loading has ended, yet nothing can be prepared: the system-menu style and the frame belong
    // to a window that does not exist yet.
    EXPECT_FALSE(form->HandleAllocated());
    EXPECT_FALSE(provider->HaveSysMenu);

    form->Show();
    EXPECT_TRUE(provider->HaveSysMenu);
    EXPECT_FALSE(HasSysMenuStyle(form));
    EXPECT_EQ(provider->FCaptionSkinIndex, Section("CAPTION"));
}

// --- The non-client area's switch -----------------------------------------------------------------

TEST_F(TSkinProviderTest, DrawNonClientAreaGivesBackAndTakesAgainTheSystemMenu) {
    TForm* form = MakeForm();
    auto* provider = new TsSkinProvider(form);
    ASSERT_FALSE(HasSysMenuStyle(form));
    // Gives the window a clipping region for the switch to remove. After a successful call the
    // system owns the region, so the test must not delete it.
    SetWindowRgn(form->Handle(), CreateRectRgn(0, 0, 100, 80), TRUE);

    provider->SetDrawNonClientArea(false);
    EXPECT_TRUE(HasSysMenuStyle(form));
    // GetWindowRgn copies into an existing region, hence the empty one. It remains the test's own
    // and is deleted below. RGN_ERROR is also the answer for a window that has no region.
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(form->Handle(), region), RGN_ERROR) << "the window is not clipped any more";
    DeleteObject(reinterpret_cast<HGDIOBJ>(region));

    provider->SetDrawNonClientArea(true);
    EXPECT_FALSE(HasSysMenuStyle(form));
    EXPECT_TRUE(provider->HaveSysMenu);
}

TEST_F(TSkinProviderTest, AFormWithoutSystemMenuKeepsItsStyle) {
    TForm* form = MakeForm(false);
    // With no border icons the window has no system menu to begin with, which the assertion below
    // confirms before the provider arrives.
    form->SetBorderIcons(TBorderIcons{});
    form->Show();
    ASSERT_FALSE(HasSysMenuStyle(form));
    auto* provider = new TsSkinProvider(form);
    EXPECT_FALSE(provider->HaveSysMenu);
    // Giving the style back has to depend on HaveSysMenu. A provider that never took the style
    // must not add one the form did not ask for.
    provider->SetDrawNonClientArea(false);
    EXPECT_FALSE(HasSysMenuStyle(form));
}

// --- Skin commands -------------------------------------------------------------------------------

TEST_F(TSkinProviderTest, EveryProviderAnswersTheStandingCommandsSkinnedOrNot) {
    TForm* form = MakeForm();
    auto* provider = new TsSkinProvider(form);
    // The order matters: the second pass switches the skin off and goes on with the same form and
    // provider, so it shows that the hook survives the removal.
    for (const bool skinActive : {true, false}) {
        SCOPED_TRACE(skinActive ? "skinned" : "skin removed");
        if (!skinActive) Manager().SetActive(false);
        EXPECT_EQ(form->Perform(SkinMessage, MakeWParam(0, SkinCmdIsSkinned), 0), 1);
        EXPECT_EQ(ProviderAnswer(form), provider);
        EXPECT_EQ(form->Perform(SkinMessage, MakeWParam(0, SkinCmdGetCtrlState), 0),
                  LRESULT(provider->SkinData()->CtrlSkinState()));
        EXPECT_EQ(form->Perform(SkinMessage, MakeWParam(0, SkinCmdGetApplication), 0),
                  reinterpret_cast<LRESULT>(&Application()));
        // The two offsets share one result, X in the low word and Y in the high word, each cut to
        // 16 bits. Offsets of 8 and 30 would give 0x001E0008.
        EXPECT_EQ(form->Perform(SkinMessage, MakeWParam(0, SkinCmdGetClientOffset), 0),
                  LRESULT(MAKELONG(WORD(provider->OffsetX()), WORD(provider->OffsetY()))));
    }
}

TEST_F(TSkinProviderTest, RemovingAndLoadingTheSkinUndoesAndRedoesThePreparation) {
    TForm* form = MakeForm();
    auto* label = new TLabel(form);
    label->SetParent(form);
    // Red is neither the form's colour nor the window text colour, so finding clWindowText after
    // the removal proves that the removal wrote it.
    label->Font()->SetColor(clRed);
    auto* provider = new TsSkinProvider(form);
    ASSERT_EQ(form->Color(), Manager().GetGlobalColor());

    Manager().SetActive(false);
    EXPECT_TRUE(HasSysMenuStyle(form));
    EXPECT_FALSE(provider->HaveSysMenu);
    EXPECT_EQ(form->Color(), clBtnFace);
    EXPECT_EQ(label->Font()->Color(), clWindowText);
    // Section indexes fall back to -1, the same value an unprepared provider carries, so an index
    // from the removed skin cannot be used by mistake.
    EXPECT_EQ(provider->FCaptionSkinIndex, -1);
    EXPECT_EQ(provider->FTitleSkinIndex, -1);

    // The same provider prepares the form a second time, with no new construction; each value
    // undone above has to come back.
    Manager().SetActive(true);
    EXPECT_FALSE(HasSysMenuStyle(form));
    EXPECT_TRUE(provider->HaveSysMenu);
    EXPECT_EQ(form->Color(), Manager().GetGlobalColor());
    EXPECT_EQ(provider->FCaptionSkinIndex, Section("CAPTION"));
    EXPECT_EQ(provider->FTitleSkinIndex, Section("FORMTITLE"));
}

TEST_F(TSkinProviderTest, TheMenuWaitEndsWithAMenuChangeToTheForm) {
    TForm* form = MakeForm();
    int menuChanges = 0;
    const TWindowProc own = form->WindowProc();
    // Sits beneath the provider, so it counts only what reaches the form's former procedure.
    form->SetWindowProc([&](TMessage& m) {
        if (m.Msg == CM_MENUCHANGED) ++menuChanges;
        own(m);
    });
    auto* provider = new TsSkinProvider(form);
    form->Perform(SkinMessage, MakeWParam(0, SkinCmdEndUpdate), 0);
    EXPECT_EQ(menuChanges, 0) << "nothing waits";

    // Sets the menu-wait bit in the control state. The next SkinCmdEndUpdate has to clear that bit
    // and send a single CM_MENUCHANGED; without the bit, as just checked, it sends none.
    provider->SkinData()->BeginMenuWait();
    form->Perform(SkinMessage, MakeWParam(0, SkinCmdEndUpdate), 0);
    EXPECT_EQ(menuChanges, 1);
    EXPECT_EQ(provider->SkinData()->CtrlSkinState() & kCtrlSkinStateMenuWait, 0);
    // The provider goes before the lambda is taken off. It holds the lambda as the procedure to
    // give back, so clearing first would leave it with a reference to this function's locals.
    delete provider;
    form->SetWindowProc(nullptr);
}

TEST_F(TSkinProviderTest, TheBackgroundAnswerStandsInTheFramesCoordinates) {
    TForm* form = MakeForm();
    auto* provider = new TsSkinProvider(form);
    for (const bool ownPainting : {false, true}) {
        SCOPED_TRACE(ownPainting ? "OnPaint" : "section");
        // An empty handler is enough, since its mere presence changes the answer. It stays
        // assigned afterwards, so the section case has to run first.
        if (ownPainting) form->OnPaint = [](TObject*) {};
        TacBackgroundInfo info;
        // Two different, non-zero values show whether the answer adds to the caller's position or
        // replaces it. With offsets of 8 and 30 the section case gives 13 and 37, the image case 8
        // and 30.
        info.X = 5;
        info.Y = 7;
        form->Perform(SkinMessage, MakeWParam(0, SkinCmdGetBackground), reinterpret_cast<LPARAM>(&info));
        if (ownPainting) {
            EXPECT_EQ(info.BgType, kBgTypeImage);
            EXPECT_EQ(info.Bmp, provider->SkinData()->FCacheBmp);
            EXPECT_EQ(info.X, provider->OffsetX());
            EXPECT_EQ(info.Y, provider->OffsetY());
        } else {
            EXPECT_NE(info.BgType, kBgTypeNone);
            EXPECT_EQ(info.X, 5 + provider->OffsetX());
            EXPECT_EQ(info.Y, 7 + provider->OffsetY());
        }
    }
}

// --- Caption buttons ----------------------------------------------------------------------------

TEST_F(TSkinProviderTest, CaptionButtonsTakeTheGlyphsOfTheirSize) {
    // A border style and whether its caption buttons count as big.
    struct TCase {
        TFormBorderStyle border;
        bool big;
    };
    const TCase cases[] = {{bsSizeable, true},    {bsSingle, true},     {bsDialog, false},
                           {bsToolWindow, false}, {bsSizeToolWin, false}, {bsNone, false}};
    // Asks the manager anew on each call, so the same lambda gives the indexes of the edited skin
    // once that is loaded.
    const auto mask = [this](const char16_t* key) { return Manager().GetMaskIndex(u"GLOBALINFO", key); };
    const auto check = [&](bool smallGlyphs) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(int(c.border));
            // Each row gets a fresh form whose border is set before the provider is made.
            auto* provider = new TsSkinProvider(MakeForm(true, c.border));
            // Without the small close glyph small buttons fall back to the big ones, aligned as big ones.
            const bool small = !c.big && smallGlyphs;
            // BigButtons follows the border alone, while the glyph depends on the skin too. A
            // bsDialog form has BigButtons false both times, but takes SICONMIN with the full skin
            // and BICONMIN once the small close glyph is gone.
            EXPECT_EQ(provider->BigButtons, c.big);
            EXPECT_EQ(provider->ButtonMin.ImageIndex, mask(small ? u"SICONMIN" : u"BICONMIN"));
            EXPECT_EQ(provider->ButtonMax.ImageIndex, mask(small ? u"SICONMAX" : u"BICONMAX"));
            EXPECT_EQ(provider->ButtonClose.ImageIndex, mask(small ? u"SICONCLOSE" : u"BICONCLOSE"));
            EXPECT_EQ(provider->ButtonHelp.ImageIndex, mask(small ? u"SICONHELP" : u"BICONHELP"));
            EXPECT_EQ(provider->ButtonMin.HaveAlignment && provider->ButtonMax.HaveAlignment &&
                          provider->ButtonClose.HaveAlignment,
                      !small);
            // The help button differs from the other three: it is aligned only in the fallback.
            // For bsSizeable the expression is false, for bsDialog it is false with small glyphs
            // and true without them.
            EXPECT_EQ(provider->ButtonHelp.HaveAlignment, !c.big && !small);
            EXPECT_EQ(provider->ButtonMin.HitCode, uint32_t(HTREDUCE));
            EXPECT_EQ(provider->ButtonMax.HitCode, uint32_t(HTZOOM));
            EXPECT_EQ(provider->ButtonClose.HitCode, uint32_t(HTCLOSE));
            EXPECT_EQ(provider->UserBtnIndex, mask(u"TITLEBUTTON"));
            // The MDI buttons of a form that is no MDI parent copy the system
            // ones, unless those had to fall back to the big glyphs.
            EXPECT_EQ(provider->MDIMin.ImageIndex, c.big || small ? provider->ButtonMin.ImageIndex : -1);
            EXPECT_EQ(provider->MDIClose.ImageIndex, c.big || small ? provider->ButtonClose.ImageIndex : -1);
        }
    };
    // Without this glyph in the test skin the first check would already run the fallback and prove
    // nothing about small glyphs.
    ASSERT_GE(mask(u"SICONCLOSE"), 0);
    check(true);
    // Only the close key is removed, yet the second check expects the big glyph for all four
    // buttons: the small close glyph decides for the whole set.
    LoadEditedSkin("NoSmallClose", [](skintest::TTestSkin& skin) {
        skinningtest::RemoveSectionKey(skin, "GLOBALINFO", "SICONCLOSE");
    });
    ASSERT_LT(mask(u"SICONCLOSE"), 0);
    check(false);
}

TEST_F(TSkinProviderTest, TitleButtonsTakeTheSkinsBackgroundUnlessTheyDrawTheirOwn) {
    forms_.push_back(std::make_unique<TForm>(nullptr));
    TForm* form = forms_.back().get();
    // Opened by hand instead of through Streamed, because the buttons have to be added before
    // loading ends, as stored ones would be.
    form->BeginLoading();
    auto* provider = new TsSkinProvider(form);
    auto* skinned = static_cast<TsTitleButton*>(provider->TitleButtons()->Add());
    auto* own = static_cast<TsTitleButton*>(provider->TitleButtons()->Add());
    own->SetUseSkinData(false);
    form->EndLoading();
    EXPECT_EQ(skinned->Data.ImageIndex, Manager().GetMaskIndex(u"GLOBALINFO", u"TITLEBUTTON"));
    // Equality alone would also hold if the skin had no such mask and both sides were -1.
    EXPECT_GE(skinned->Data.ImageIndex, 0);
    EXPECT_EQ(own->Data.ImageIndex, -1);
}

// --- The skin editor -----------------------------------------------------------------------

class TEditorHandshake : public TSkinProviderTest {
protected:
    // The argument has to be in place before a test constructs a provider, since EditorPreviewMode
    // is already expected to be on right after the construction. The arguments belong to the whole
    // program, so the old ones are saved first.
    void SetUp() override {
        TSkinProviderTest::SetUp();
        savedArguments_ = ProgramArguments();
        SetProgramArguments({u"/acpreview"});
    }
    // The editor window goes before the base tear-down destroys the forms, so nothing they send
    // while closing can reach its procedure.
    void TearDown() override {
        SetProgramArguments(savedArguments_);
        editor_.reset();
        TSkinProviderTest::TearDown();
    }

    // A window captioned as the skin editor that answers the announcement
    // with 1 from the Accepting-th send on (0: never).
    void MakeEditor(int accepting) {
        // Assigning frees the editor of an earlier pass, so once this line is done a single window
        // can carry the caption.
        editor_ = std::make_unique<TForm>(nullptr);
        editor_->SetCaption(kEditorCaption);
        editor_->HandleNeeded();
        const TWindowProc own = editor_->WindowProc();
        editor_->SetWindowProc([this, own, accepting](TMessage& m) {
            // Everything but the editor message goes on to the form's own procedure, which the
            // window needs for its ordinary work.
            if (m.Msg != kEditorMessage) return own(m);
            ++sends;
            // A WParam of 3 is the announcement and carries the form's window handle in LParam.
            // Other editor messages are counted but not recorded.
            if (m.WParam == 3) announced.push_back(reinterpret_cast<HWND>(m.LParam));
            // With accepting at 4, sends one to three answer 0 and the fourth answers 1. With
            // accepting at 0 the condition is false on every send.
            m.Result = accepting && sends >= accepting ? 1 : 0;
        });
    }

    int sends = 0;
    std::vector<HWND> announced;

private:
    std::vector<String> savedArguments_;
    std::unique_ptr<TForm> editor_;
};

TEST_F(TEditorHandshake, TheFormIsAnnouncedUntilTheEditorTakesItOrAHundredAndOneTimes) {
    struct TCase {
        int accepting;
        int sends;
    };
    for (const TCase& c : {TCase{0, 101}, TCase{1, 1}, TCase{4, 4}}) {
        SCOPED_TRACE(c.accepting);
        // While a target is set, other forms are not announced, so each pass has to clear it or
        // its new form would stay silent.
        EditorTargetWnd = nullptr;
        sends = 0;
        announced.clear();
        MakeEditor(c.accepting);
        TForm* form = MakeForm(false);
        // The form owns the provider, so the pointer need not be kept. The construction only
        // switches preview mode on; the announcements follow when the form is shown.
        new TsSkinProvider(form);
        EXPECT_TRUE(EditorPreviewMode);
        form->Show();
        EXPECT_EQ(sends, c.sends);
        ASSERT_FALSE(announced.empty());
        EXPECT_EQ(announced.front(), form->Handle());
        // The form becomes the target even when the editor never accepted, as in the first row
        // after 101 sends. Preview mode ends either way.
        EXPECT_EQ(EditorTargetWnd, form->Handle());
        EXPECT_FALSE(EditorPreviewMode);
    }
}

TEST_F(TEditorHandshake, OnlyARecreatedAnnouncedWindowIsAnnouncedAgain) {
    MakeEditor(1);
    TForm* form = MakeForm(false);
    new TsSkinProvider(form);
    form->Show();
    ASSERT_EQ(sends, 1);

    // Another form shown later, or made again, is not announced.
    TForm* other = MakeForm(false);
    new TsSkinProvider(other);
    other->Show();
    // The new window of this form has a handle that was never the target, so the editor hears
    // nothing about it.
    other->RecreateWnd();
    EXPECT_EQ(sends, 1);

    // Recreation replaces the window handle, so the one the editor was given is dead. It needs a
    // second announcement, and EditorTargetWnd has to move to the new handle.
    form->RecreateWnd();
    ASSERT_EQ(sends, 2);
    EXPECT_EQ(announced.back(), form->Handle());
    EXPECT_EQ(EditorTargetWnd, form->Handle());
}

TEST_F(TEditorHandshake, WithoutAnEditorTheHandshakeStopsAtOnce) {
    TForm* form = MakeForm(false);
    new TsSkinProvider(form);
    form->Show();
    // With no editor window to send to, the result is the same as after a finished handshake: the
    // target is recorded and preview mode is over.
    EXPECT_EQ(EditorTargetWnd, form->Handle());
    EXPECT_FALSE(EditorPreviewMode);
}

TEST_F(TEditorHandshake, TheEditorMayAskWhetherTheFormListens) {
    TForm* form = MakeForm();
    new TsSkinProvider(form);
    // Here the message goes the other way, to the form: 4 is the question and gets 1, while a code
    // the provider does not know, such as 9, gets 0.
    EXPECT_EQ(SendMessageW(form->Handle(), kEditorMessage, 4, 0), 1);
    EXPECT_EQ(SendMessageW(form->Handle(), kEditorMessage, 9, 0), 0);
}

// --- Title options ----------------------------------------------------------------------------

TEST_F(TSkinProviderTest, TitleButtonsAreNamedAndCopiedWithoutTheirVisibility) {
    auto* provider = new TsSkinProvider(MakeForm());
    auto* first = static_cast<TsTitleButton*>(provider->TitleButtons()->Add());
    EXPECT_EQ(first->Name(), u"TsTitleButton");
    EXPECT_EQ(first->DisplayName(), u"TsTitleButton");
    EXPECT_TRUE(first->Visible() && first->Enabled() && first->UseSkinData());
    EXPECT_EQ(provider->TitleButtons()->GetOwner(), provider);
    EXPECT_EQ(first->Provider(), provider);

    first->SetName(u"Pin");
    first->SetHint(u"Keep on top");
    first->SetEnabled(false);
    first->SetUseSkinData(false);
    int downs = 0;
    first->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; });
    auto* second = static_cast<TsTitleButton*>(provider->TitleButtons()->Add());
    // The two visibilities are made to differ before the copy. Were both true, the check below
    // could not tell whether Assign had copied the value.
    second->SetVisible(false);
    first->SetVisible(true);
    second->Assign(first);
    EXPECT_EQ(second->Name(), u"Pin");
    EXPECT_EQ(second->Hint(), u"Keep on top");
    EXPECT_FALSE(second->Enabled());
    EXPECT_FALSE(second->UseSkinData());
    EXPECT_FALSE(second->Visible()) << "visibility is not copied";
    // Fired through the copy, so a count of 1 shows that the handler was carried over with the
    // other properties.
    second->DoMouseDown(mbLeft, TShiftState{}, 1, 2);
    EXPECT_EQ(downs, 1);
}

TEST_F(TSkinProviderTest, ANewGlyphDropsTheButtonsFade) {
    auto* provider = new TsSkinProvider(MakeForm());
    auto* button = static_cast<TsTitleButton*>(provider->TitleButtons()->Add());
    // The provider owns the timer, so freeing it shows as one component fewer. The count is
    // therefore taken after this line.
    button->Data.Timer = new TTimer(provider);
    const int components = provider->ComponentCount();

    TBitmap glyph;
    glyph.SetSize(8, 8);
    button->SetGlyph(&glyph);
    // The pointer has to be cleared as well as the timer freed, or the button would keep a
    // dangling one.
    EXPECT_EQ(button->Data.Timer, nullptr);
    EXPECT_EQ(provider->ComponentCount(), components - 1) << "the fade is freed";
}

TEST_F(TSkinProviderTest, TheOptionsStartWithTheirDefaults) {
    auto* provider = new TsSkinProvider(MakeForm());
    EXPECT_EQ(provider->AddedTitle()->Font()->Color(), clNone);
    EXPECT_TRUE(provider->AddedTitle()->ShowMainCaption());
    EXPECT_EQ(provider->AddedTitle()->FOwner, provider);
    EXPECT_TRUE(provider->TitleIcon()->Visible());
    EXPECT_EQ(provider->TitleIcon()->Width(), 0);
    EXPECT_EQ(provider->TitleIcon()->Height(), 0);
    EXPECT_EQ(provider->SnapBuffer(), 10);
    EXPECT_EQ(provider->TitleSkinSection(), u"FORMTITLE");
    // Setting the section by name has to renew the index at once; the name alone would leave the
    // title on the FORMTITLE section.
    provider->SetTitleSkin(u"CAPTION");
    EXPECT_EQ(provider->TitleSkinIndex(), Section("CAPTION"));
}

} // namespace skinproviders
