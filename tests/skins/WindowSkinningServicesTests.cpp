// What the skin engine uses of window skinning: skin commands sent to
// controls and windows, the broadcast to children, background colours and
// parent fonts asked of small trees of fake skinned controls, the per-control
// skin state, the inert services before the window skinning registers its
// own, and the library message box.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SkinAwareControls.h"
#include "SkinningServicesDouble.h"
#include "app/RecordingMessageBoxes.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/window/Windows.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"

namespace {

// Each test gets a host of its own, from which it takes the root of its control tree. Tests that
// loop over cases call Root once a case, and what they expect counts only the children added since
// that call.
class SkinCommands : public ::testing::Test {
protected:
    TSkinPanel* Root(TReached* reached = nullptr) { return host_.Root(reached); }

private:
    TSkinCommandHost host_;
};

TEST_F(SkinCommands, SendSkinCommandGoesByWindowOrDirectly) {
    TSkinPanel* root = Root();
    auto* graphic = Child<TSkinGraphic>(root, "graphic");
    auto* windowed = Child<TSkinPanel>(root, "windowed");
    // Built by hand because the order matters: the panel must be invisible before it gets its
    // parent, so that no window is created for it. The assertion on HandleAllocated below confirms
    // this.
    auto* hidden = new TSkinPanel(root, "hidden");
    hidden->SetVisible(false);
    hidden->SetParent(root);
    auto* dying = Child<TSkinPanel>(root, "dying");
    ASSERT_TRUE(windowed->HandleAllocated());
    ASSERT_FALSE(hidden->HandleAllocated());
    ASSERT_TRUE(dying->HandleAllocated());
    // Marked only after its window is known to exist, so a command that does not arrive is held
    // back by the destruction and not by a missing handle.
    dying->Destroying();
    graphic->answers[SkinCmdRefresh] = 42;
    // The two panels that must not be asked would answer 42 as well, so a result of 0 shows that
    // the command did not reach them.
    for (TSkinPanel* c : {windowed, hidden, dying}) c->answers[SkinCmdRefresh] = 42;

    EXPECT_EQ(SendSkinCommand(nullptr, SkinCmdRefresh, 5), 0);
    struct TCase {
        const char* name;
        TControl* control;
        std::vector<std::pair<uint16_t, LPARAM>>* received;
        LRESULT expected;
    };
    const std::vector<TCase> cases{
        {"window-less: dispatched", graphic, &graphic->received, 42},
        {"windowed: through its window", windowed, &windowed->received, 42},
        {"windowed without a window: not asked", hidden, &hidden->received, 0},
        {"windowed being destroyed: not asked", dying, &dying->received, 0},
    };
    for (const TCase& c : cases) {
        c.received->clear();
        EXPECT_EQ(SendSkinCommand(c.control, SkinCmdRefresh, 5), c.expected) << c.name;
        // The expected list follows from the expected result: a case with 42 must have received
        // the command exactly once with parameter 5, and a case with 0 nothing at all.
        const std::vector<std::pair<uint16_t, LPARAM>> expected =
            c.expected ? std::vector<std::pair<uint16_t, LPARAM>>{{SkinCmdRefresh, 5}}
                       : std::vector<std::pair<uint16_t, LPARAM>>{};
        EXPECT_EQ(*c.received, expected) << c.name;
    }
    // By window handle, with the command in the high word.
    windowed->received.clear();
    EXPECT_EQ(SendSkinCommandToWnd(windowed->Handle(), SkinCmdRefresh, 9), 42);
    EXPECT_EQ(windowed->received, (std::vector<std::pair<uint16_t, LPARAM>>{{SkinCmdRefresh, 9}}));
}

// The answer must be exactly 1, so 2 counts as not skinned here, unlike in the broadcast, which
// goes by the low byte. The optional second argument changes the question: the provider panel says
// yes to SkinCmdGetProvider only.
TEST_F(SkinCommands, SkinnedWindowsAnswerOne) {
    TSkinPanel* root = Root();
    auto* skinned = Child<TSkinPanel>(root, "skinned", nullptr, true);
    auto* two = Child<TSkinPanel>(root, "answers 2");
    two->answers[SkinCmdIsSkinned] = 2;
    auto* plain = Child<TSkinPanel>(root, "plain");
    auto* provider = Child<TSkinPanel>(root, "provider");
    provider->answers[SkinCmdGetProvider] = 1;
    EXPECT_TRUE(IsSkinnedWnd(skinned->Handle()));
    EXPECT_FALSE(IsSkinnedWnd(two->Handle()));
    EXPECT_FALSE(IsSkinnedWnd(plain->Handle()));
    EXPECT_FALSE(IsSkinnedWnd(provider->Handle()));
    EXPECT_TRUE(IsSkinnedWnd(provider->Handle(), SkinCmdGetProvider));
}

// The tree: root holds the graphic controls G1 and G3 (window-less children
// come first), then the windowed W1 (skinned), W2 (not skinned; holds the
// graphic G2 and the skinned W3) and W4 (without a window). The filter passes
// over the children of windows that are not skinned; a skinned window gets
// the message whatever the filter says. A window counts as skinned by the low
// byte of its answer.
TEST_F(SkinCommands, BroadcastReachesEveryChildOnce) {
    struct TCase {
        const char* name;
        std::vector<std::string> skipped;
        std::string dying;
        // The names in the order they were reached. While W2 is not skinned it is missing here,
        // because the broadcast goes on to its children instead of giving it the message.
        TReached expected;
        // Replaces a panel's answer to SkinCmdIsSkinned. The empty default lets the other rows
        // leave it out.
        std::map<std::string, LRESULT> skinnedAnswers = {};
    };
    // Being destroyed ends only the loop that meets the child: G3 comes second under the root, so
    // just G1 is reached, whereas G2 ends the walk inside W2 and W4 still follows. In the last row
    // 0x100 has low byte 0, so W1 is not skinned and is left out; 0x102 has low byte 2, so W2 gets
    // the message itself and G2 and W3 are not reached from here.
    const std::vector<TCase> cases{
        {"all", {}, "", {"G1", "G3", "W1", "G2", "W3", "W4"}},
        {"filter passes over the children of W2", {"W2"}, "", {"G1", "G3", "W1", "W4"}},
        {"filter holds back no skinned window", {"W1", "W3"}, "", {"G1", "G3", "W1", "G2", "W3", "W4"}},
        {"filter holds back no window-less child", {"G1", "W4"}, "", {"G1", "G3", "W1", "G2", "W3", "W4"}},
        {"stops at a child being destroyed", {}, "G3", {"G1"}},
        {"stops inside W2 only", {}, "G2", {"G1", "G3", "W1", "W4"}},
        {"skinned by the low byte", {}, "", {"G1", "G3", "W2", "W4"}, {{"W1", 0x100}, {"W2", 0x102}}},
    };
    for (const TCase& c : cases) {
        TReached reached;
        TSkinPanel* root = Root(&reached);
        std::map<std::string, TControl*> byName;
        byName["G1"] = Child<TSkinGraphic>(root, "G1", &reached);
        auto* w1 = Child<TSkinPanel>(root, "W1", &reached, true);
        byName["W1"] = w1;
        auto* w2 = Child<TSkinPanel>(root, "W2", &reached);
        byName["W2"] = w2;
        byName["G2"] = Child<TSkinGraphic>(w2, "G2", &reached);
        byName["W3"] = Child<TSkinPanel>(w2, "W3", &reached, true);
        // W4 is hidden before it gets its parent and so has no window. It cannot be asked whether
        // it is skinned, yet the message still reaches it.
        auto* w4 = new TSkinPanel(root, "W4", &reached);
        w4->SetVisible(false);
        w4->SetParent(root);
        byName["W4"] = w4;
        // Added last but expected right after G1, which shows that window-less children come
        // before windowed ones whatever the order of creation.
        byName["G3"] = Child<TSkinGraphic>(root, "G3", &reached);
        ASSERT_TRUE(w2->HandleAllocated() && !w4->HandleAllocated()) << c.name;
        for (const auto& [name, answer] : c.skinnedAnswers)
            static_cast<TSkinPanel*>(byName[name])->answers[SkinCmdIsSkinned] = answer;
        if (!c.dying.empty()) byName[c.dying]->Destroying();
        std::vector<TControl*> skipped;
        for (const std::string& name : c.skipped) skipped.push_back(byName[name]);
        // A filter returning true passes over a child. Rows that skip nothing install an empty
        // filter, so the broadcast is also tried without one. The filter keeps its own copy of the
        // list, and the previous filter is put back after the broadcast because the setting
        // outlives the test.
        const TBroadcastFilter previous = SetBroadcastFilter(
            skipped.empty() ? TBroadcastFilter()
                            : [skipped](TControl* child) {
                                  return std::find(skipped.begin(), skipped.end(), child) != skipped.end();
                              });
        TMessage probe{kProbe, 1, 2, 0};
        BroadcastToChildren(root, probe);
        SetBroadcastFilter(previous);
        EXPECT_EQ(reached, c.expected) << c.name;
    }
    // With no parent the call has nothing to reach and must simply return.
    TMessage probe{kProbe, 0, 0, 0};
    BroadcastToChildren(nullptr, probe);
}

// A control that answers SkinCmdIsSkinned with 1 is asked for the colour
// (with "none" as lParam); any other shows its own colour.
TEST_F(SkinCommands, BackgroundColourOfAControl) {
    TSkinPanel* root = Root();
    struct TCase {
        const char* name;
        TControl* control;
        TColor expected;
    };
    // Makes a control that says it is skinned and gives the colour passed in, so the callers
    // differ only in that colour.
    const auto skinnedGraphic = [&](const char* name, LRESULT colour) {
        auto* graphic = Child<TSkinGraphic>(root, name);
        graphic->answers[SkinCmdIsSkinned] = 1;
        graphic->answers[SkinCmdGetColor] = colour;
        return graphic;
    };
    auto* answering = skinnedGraphic("answering", 0x123456);
    // An answer of 0 is the colour black. It must not be taken for a missing answer and replaced
    // by the control's own colour.
    auto* black = skinnedGraphic("black", 0);
    auto* system = skinnedGraphic("system colour", clBtnFace);
    auto* silent = Child<TSkinGraphic>(root, "not skinned");
    // Its own colour and the colour it would answer differ, so the result tells whether it was
    // asked for one.
    silent->SetColor(0x00C0DE);
    silent->answers[SkinCmdGetColor] = 0x123456;
    auto* two = Child<TSkinGraphic>(root, "answers 2");
    two->SetColor(clBtnShadow);
    two->answers[SkinCmdIsSkinned] = 2;
    two->answers[SkinCmdGetColor] = 0x123456;
    auto* skinned = Child<TSkinPanel>(root, "skinned window", nullptr, true);
    skinned->answers[SkinCmdGetColor] = 0x00AB00;
    auto* plainWindow = Child<TSkinPanel>(root, "plain window");
    plainWindow->SetColor(clWindow);
    // Says it is skinned but has no window to send the question to, so its own colour must come
    // back.
    auto* noWindow = new TSkinPanel(root, "no window");
    noWindow->SetVisible(false);
    noWindow->SetParent(root);
    noWindow->SetColor(0x010203);
    noWindow->answers[SkinCmdIsSkinned] = 1;
    // With no control the result is 0xFF00FF, the same "none" value that is sent along with the
    // question. System colours are expected as plain RGB, whether they were answered or are the
    // control's own.
    const std::vector<TCase> cases{
        {"no control", nullptr, 0xFF00FF},
        {"answered", answering, 0x123456},
        {"answered black", black, 0},
        {"a system colour answered", system, TColor(ColorToRGB(clBtnFace))},
        {"not skinned: its own colour", silent, 0x00C0DE},
        {"answers 2 to the test: its own colour", two, TColor(ColorToRGB(clBtnShadow))},
        {"a skinned window answers", skinned, 0x00AB00},
        {"a window the skinning does not handle", plainWindow, TColor(ColorToRGB(clWindow))},
        {"a windowed control without a window is not asked", noWindow, 0x010203},
    };
    for (const TCase& c : cases) EXPECT_EQ(GetControlBGColor(c.control), c.expected) << c.name;
    // Fixes the order and the parameters: first the test with 0, then the colour with "none", and
    // each only once.
    EXPECT_EQ(skinned->received, (std::vector<std::pair<uint16_t, LPARAM>>{{SkinCmdIsSkinned, 0}, {SkinCmdGetColor, 0xFF00FF}}));
    EXPECT_TRUE(noWindow->received.empty());
    // Asking for the colour must not create the window as a side effect.
    EXPECT_FALSE(noWindow->HandleAllocated());
}

TEST_F(SkinCommands, ParentFontSectionPassesOverSeeThroughParents) {
    TsSkinManager manager(nullptr);
    // One parent as a case describes it. The hot transparency is stored for each level but counts
    // only for a hot control, for the nearest parent, and when the section has more than one
    // state.
    struct TLevel {
        bool answers;          // the parent has skin state
        int transparency;      // normal state
        int hotTransparency;   // hot state
        bool givesFont;
        int states = 3;
    };
    struct TCase {
        const char* name;
        std::vector<TLevel> parents; // nearest first
        bool hot;
        int expected;                // the section index (the parent's place), or 99 for the control's own
    };
    // Transparency 80 is passed over and 50 is not. In the row with three parents and a hot
    // control, the first is skipped for its hot 80, but the second is judged by its normal 0 and
    // wins with index 1 despite its own hot 80. With one state the hot 80 is not looked at, so
    // index 0 stays.
    const std::vector<TCase> cases{
        {"nearest parent gives its font", {{true, 0, 0, true}, {true, 0, 0, true}}, false, 0},
        {"a see-through parent is passed over", {{true, 80, 0, true}, {true, 0, 0, true}}, false, 1},
        {"transparency 50 is not see-through", {{true, 50, 0, true}, {true, 0, 0, true}}, false, 0},
        {"a parent without a section ends the search", {{false, 0, 0, true}, {true, 0, 0, true}}, false, 99},
        {"a parent keeping its font ends the search", {{true, 0, 0, false}, {true, 0, 0, true}}, false, 99},
        {"none gives a font", {{true, 0, 0, false}, {true, 90, 0, true}}, false, 99},
        {"hot state's transparency", {{true, 0, 80, true}, {true, 0, 0, true}}, true, 1},
        {"past a see-through parent the normal state counts", {{true, 0, 80, true}, {true, 0, 80, true},
                                                                {true, 0, 0, true}}, true, 1},
        {"normal state ignores the hot transparency", {{true, 0, 80, true}, {true, 0, 0, true}}, false, 0},
        {"one-state section: its normal state", {{true, 0, 80, true, 1}, {true, 0, 0, true}}, true, 0},
    };
    for (const TCase& c : cases) {
        TSkinPanel* root = Root();
        manager.gd.clear();
        TWinControl* parent = root;
        // Built from the farthest parent down.
        for (size_t level = c.parents.size(); level-- > 0;) {
            const TLevel& l = c.parents[level];
            auto* panel = Child<TSkinPanel>(parent, "parent");
            if (l.answers) {
                TsGeneralData section;
                section.ClassName = u"S";
                section.States = l.states;
                section.Props[0].Transparency = l.transparency;
                section.Props[1].Transparency = l.hotTransparency;
                section.GiveOwnFont = l.givesFont;
                // The farthest level comes first, so a later, smaller level must not shrink the
                // list: with two parents level 1 makes it 2 long, and a plain resize to 1 for
                // level 0 would drop the section just stored. A section's index thus stays equal
                // to its parent's place.
                manager.gd.resize(std::max(manager.gd.size(), level + 1));
                manager.gd[level] = section;
                // A parent without published skin data answers the section index it is asked for.
                panel->SetWindowProc([panel, inner = panel->WindowProc(), index = int32_t(level)](TMessage& m) {
                    // The command is in the high word of WParam, and LParam points to the integer
                    // that receives the index. Without such a pointer the message goes on to the
                    // old procedure.
                    if (m.Msg == SkinMessage && HIWORD(m.WParam) == SkinCmdGetSkinIndex && m.LParam) {
                        *reinterpret_cast<int32_t*>(m.LParam) = index;
                        // The result 1 tells the asker that the index was written. Levels that do
                        // not answer lack this handler, and the search ends at them.
                        m.Result = 1;
                        return;
                    }
                    inner(m);
                });
            }
            parent = panel;
        }
        auto* control = Child<TSkinGraphic>(parent, "control");
        EXPECT_EQ(ParentFontSkinIndex(control, 99, &manager, c.hot), c.expected) << c.name;
        // Without a manager there are no sections to look up, so the control's own index must come
        // back however the parents answer.
        EXPECT_EQ(ParentFontSkinIndex(control, 99, nullptr, c.hot), 99) << c.name << ": no manager";
    }
}

TEST_F(SkinCommands, WindowClassNames) {
    TSkinPanel* root = Root();
    EXPECT_EQ(GetWndClassName(root->Handle()), root->ClassName());
    // A null handle gives an empty name.
    EXPECT_EQ(GetWndClassName(nullptr), String());
    // Names are read up to 128 characters.
    const String longName = String(std::u16string(150, u'K'));
    // The class exists only to have a name longer than the limit, so the default window procedure
    // is enough. The structure keeps a pointer into longName, which must therefore live until the
    // class is unregistered.
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = reinterpret_cast<LPCWSTR>(longName.c_str());
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND window = CreateWindowExW(0, wc.lpszClassName, nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    // Of the 150 characters registered, the first 128 must come back, with no failure for the
    // rest.
    EXPECT_EQ(GetWndClassName(window), longName.substr(0, 128));
    // The window goes first because Windows does not unregister a class that still has windows.
    DestroyWindow(window);
    UnregisterClassW(wc.lpszClassName, nullptr);
}

// --- Per-control skin state ---------------------------------------------------------------

TEST(SkinCommonData, SkinnedNeedsSectionManagerIndexAndALivingOwner) {
    TsSkinManager own(nullptr), fallback(nullptr);
    // The sizes differ on purpose: index 1 is valid in the control's own manager and past the end
    // in the default one. The row that sets both managers can therefore be skinned only if the own
    // one is used.
    own.gd.resize(2);
    fallback.gd.resize(1);
    struct TCase {
        const char* name;
        String section;
        TsSkinManager* manager;
        TsSkinManager* defaultManager;
        int index;
        bool ownerDying, skinActive;
        bool skinned, skinnedAndActive;
    };
    const std::vector<TCase> cases{
        {"all there", u"BUTTON", &own, nullptr, 1, false, true, true, true},
        {"skin not active", u"BUTTON", &own, nullptr, 1, false, false, true, false},
        {"no section", u"", &own, nullptr, 1, false, true, false, false},
        {"no manager", u"BUTTON", nullptr, nullptr, 0, false, true, false, false},
        {"the default manager serves", u"BUTTON", nullptr, &fallback, 0, false, true, true, true},
        {"index past the default manager's sections", u"BUTTON", nullptr, &fallback, 1, false, true, false, false},
        {"own manager before the default", u"BUTTON", &own, &fallback, 1, false, true, true, true},
        {"negative index", u"BUTTON", &own, nullptr, -1, false, true, false, false},
        {"owner being destroyed", u"BUTTON", &own, nullptr, 1, true, true, false, false},
    };
    // DefaultManager is global and is pointed at a local manager below, so it must be put back
    // before the locals go.
    TsSkinManager* const savedDefault = DefaultManager;
    for (const TCase& c : cases) {
        // Declared before the skin data, which is given a pointer to it, so the owner is destroyed
        // after the data.
        TGraphicControl owner(nullptr);
        if (c.ownerDying) owner.Destroying();
        TacCommonDataCore data(&owner);
        data.FSkinSection = c.section;
        data.SkinIndex = c.index;
        data.SetOwnSkinManager(c.manager);
        DefaultManager = c.defaultManager;
        // Set on both managers, so a row's skinActive holds whichever of them serves.
        own.SkinData->Active = fallback.SkinData->Active = c.skinActive;
        EXPECT_EQ(data.Skinned(), c.skinned) << c.name;
        // The argument true asks for an active skin as well. Only the row with an inactive skin
        // tells the two calls apart.
        EXPECT_EQ(data.Skinned(true), c.skinnedAndActive) << c.name;
    }
    DefaultManager = savedDefault;
}

// --- Services the window skinning registers ------------------------------------------------

class TRecordingServices final : public TSkinningServicesDouble {
public:
    // The argument goes into the recorded text, so the test sees that it was passed on and not
    // only that the call arrived.
    void ClearGlowEffects(bool restore) override { calls.push_back(restore ? "glow+restore" : "glow"); }
    void ClearMenuWndList() override { calls.push_back("menus"); }
    void PlaySkinChangeAnimation(TForm*, int time, uint8_t alpha, TacAnimType mode) override {
        calls.push_back("fade " + std::to_string(time) + " " + std::to_string(alpha) + (mode == atAero ? " aero" : ""));
    }
    void PlayFormHideAnimation(TacSkinProviderCore*) override { calls.push_back("hide"); }
    std::unique_ptr<TBitmap> MakeFormSnapshot(TacSkinProviderCore*, bool) override { return std::make_unique<TBitmap>(); }
    // Of the position only X is recorded, and nothing when none was given, so a missing position
    // differs from one at 0.
    void SetLayeredBitmap(HWND, TBitmap*, uint8_t alpha, std::optional<TPoint> at) override {
        calls.push_back("layered " + std::to_string(alpha) + (at ? " at " + std::to_string(at->X) : ""));
    }
    bool HideWindowLayered(HWND, bool hide) override { return hide; }
    void RefreshIconicBitmaps(HWND) override {}
    bool SendIconicThumbnail(HWND, TacSkinProviderCore*, int, int) override { return true; }
    bool SendIconicLivePreview(HWND, TacSkinProviderCore*) override { return true; }
    // Returns something the inert services do not: code 3 gives 4 here and 0 there.
    LRESULT DialogHookProc(int code, WPARAM, LPARAM) override { return code + 1; }
    int DialogWrapperCount() override { return 1; }
    HWND DialogWrapperWindow(int) override { return GetDesktopWindow(); }
    bool IsDwmCompositionEnabled() override { return true; }
    // Packs both numbers into the result so that one comparison checks them: attribute 7 with size
    // 4 gives 704.
    HRESULT SetDwmWindowAttribute(HWND, DWORD attribute, const void*, DWORD size) override {
        return HRESULT(attribute * 100 + size);
    }
    // Holds the calls in the order they came. Methods whose return value already shows that they
    // were reached add nothing to it.
    std::vector<std::string> calls;
};

TEST(WindowSkinningServices, InertUntilRegisteredThenForwarded) {
    // Registering returns the services registered before, so this also asserts that no earlier
    // test left its own in place.
    ASSERT_EQ(SetWindowSkinningServices(nullptr), nullptr);
    // With nothing registered there is no animation to end the state, so the hide call itself must
    // clear this flag.
    SkinChangeAnimating = true;
    PlayFormHideAnimation(nullptr);
    EXPECT_FALSE(SkinChangeAnimating) << "the hide animation ends at once";
    // These calls have no result to compare; they only have to return while nothing is registered.
    ClearGlowEffects(true);
    ClearMenuWndList();
    PlaySkinChangeAnimation(nullptr, 120, 255, atFading);
    EXPECT_EQ(MakeFormSnapshot(nullptr), nullptr);
    EXPECT_FALSE(SendIconicThumbnail(nullptr, nullptr, 10, 10));
    EXPECT_FALSE(SendIconicLivePreview(nullptr, nullptr));
    EXPECT_EQ(DialogHookProc(3, 0, 0), 0);
    EXPECT_EQ(WindowSkinningServices().DialogWrapperCount(), 0);
    EXPECT_TRUE(KeepStdDialogsUnskinned);
    // A negative HRESULT is a failure, so the caller learns that the attribute was not set.
    EXPECT_LT(SetDwmWindowAttribute(nullptr, 10, nullptr, 0), 0);
    EXPECT_FALSE(IsDwmCompositionEnabled());

    TRecordingServices recording;
    EXPECT_EQ(SetWindowSkinningServices(&recording), nullptr);
    // Set again because the inert hide call cleared it. The recorder does not touch the flag, so
    // it must still be true at the end.
    SkinChangeAnimating = true;
    ClearGlowEffects(true);
    ClearMenuWndList();
    PlaySkinChangeAnimation(nullptr, 120, 200, atAero);
    PlayFormHideAnimation(nullptr);
    EXPECT_NE(MakeFormSnapshot(nullptr), nullptr);
    EXPECT_EQ(DialogHookProc(3, 0, 0), 4);
    EXPECT_TRUE(IsDwmCompositionEnabled());
    EXPECT_EQ(SetDwmWindowAttribute(nullptr, 7, nullptr, 4), 704);
    SetLayeredBitmap(nullptr, nullptr, 200);
    SetLayeredBitmap(nullptr, nullptr, 100, TPoint{12, 3});
    EXPECT_TRUE(HideWindowLayered(nullptr, true));
    // Six entries for the calls that record. The snapshot, the hook, the DWM calls and
    // HideWindowLayered are missing because they are checked by their results.
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"glow+restore", "menus", "fade 120 200 aero", "hide",
                                                         "layered 200", "layered 100 at 12"}));
    EXPECT_TRUE(SkinChangeAnimating) << "the registered animation decides when it ends";
    // Unregistered while the recorder still exists, since the services are held by pointer and the
    // recorder is a local of this test.
    EXPECT_EQ(SetWindowSkinningServices(nullptr), &recording);
    // Clears the global flag that this test left set, so that the tests after it start without an
    // animation running.
    SkinChangeAnimating = false;
}

// --- The library message box ------------------------------------------------------------------

// Until the window skinning registers itself the box goes through the
// program's message-box service. The layout is the first that holds one of
// the buttons (OK, then Abort or Ignore, then Yes or No, then Retry).
TEST(LibraryMessageBox, TheKindPicksCaptionAndIconTheButtonsTheLayout) {
    struct TCase {
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        const char16_t* caption;
        uint32_t flags;
    };
    // The rows with mixed buttons show the order: Abort with Yes gives the Abort layout, and Yes
    // with OK gives plain OK. Cancel only widens a layout: No with Cancel gives Yes/No/Cancel,
    // while Cancel alone, like no button at all, falls back to OK. Help is a flag added to the
    // layout, and mtCustom has neither caption nor icon.
    const std::vector<TCase> cases{
        {mtWarning, mbOK, u"Warning", MB_ICONWARNING | MB_OK},
        {mtError, mbOK, u"Error", MB_ICONERROR | MB_OK},
        {mtInformation, mbOK, u"Information", MB_ICONINFORMATION | MB_OK},
        {mtConfirmation, mbYes | mbNo, u"Confirm", MB_ICONQUESTION | MB_YESNO},
        {mtConfirmation, mbYes | mbNo | mbCancel, u"Confirm", MB_ICONQUESTION | MB_YESNOCANCEL},
        {mtConfirmation, mbNo | mbCancel, u"Confirm", MB_ICONQUESTION | MB_YESNOCANCEL},
        {mtConfirmation, mbYes, u"Confirm", MB_ICONQUESTION | MB_YESNO},
        {mtWarning, mbOK | mbCancel, u"Warning", MB_ICONWARNING | MB_OKCANCEL},
        {mtError, mbAbort | mbRetry | mbIgnore, u"Error", MB_ICONERROR | MB_ABORTRETRYIGNORE},
        {mtError, mbIgnore, u"Error", MB_ICONERROR | MB_ABORTRETRYIGNORE},
        {mtError, mbAbort | mbYes, u"Error", MB_ICONERROR | MB_ABORTRETRYIGNORE},
        {mtError, mbRetry | mbCancel, u"Error", MB_ICONERROR | MB_RETRYCANCEL},
        {mtError, mbRetry, u"Error", MB_ICONERROR | MB_RETRYCANCEL},
        {mtInformation, mbOK | mbHelp, u"Information", MB_ICONINFORMATION | MB_OK | MB_HELP},
        {mtWarning, mbYes | mbOK, u"Warning", MB_ICONWARNING | MB_OK},
        {mtWarning, mbCancel, u"Warning", MB_ICONWARNING | MB_OK},
        {mtWarning, 0, u"Warning", MB_ICONWARNING | MB_OK},
        {mtCustom, mbOK, u"", MB_OK},
    };
    for (const TCase& c : cases) {
        // A new recorder for each row, so the count of one box below holds. It is declared before
        // the scope that installs it and so outlives it.
        TRecordingMessageBoxes boxes;
        TMessageBoxServiceScope scope(boxes);
        // IDOK is expected even for layouts without an OK button: the result is what the service
        // answers, not something worked out from the buttons.
        EXPECT_EQ(ShowMessageBox(u"text", c.type, c.buttons, 7), IDOK);
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Text, String(u"text"));
        EXPECT_EQ(boxes.Boxes[0].Caption, String(c.caption)) << int(c.type);
        // MB_TASKMODAL is added in each row, so the table leaves it out.
        EXPECT_EQ(boxes.Boxes[0].Flags, c.flags | MB_TASKMODAL) << int(c.type) << " " << c.buttons;
    }
}

// A registered window skinning shows the box: with no caption, no position
// and the help context the caller gave.
TEST(LibraryMessageBox, GoesThroughTheRegisteredWindowSkinning) {
    // Overrides only the message box and takes the rest from the inert services, so registering it
    // changes nothing else.
    struct TBoxes : TInertWindowSkinningServices {
        int ShowMessageBoxAt(const String& caption, const String& text, TMsgDlgType type, TMsgDlgButtons buttons,
                             int helpContext, int x, int y) override {
            // Keeps the arguments as they arrive and answers IDRETRY, which the other path would
            // not give here, so the result also shows who showed the box.
            shown.push_back({caption, text, type, buttons, helpContext, x, y});
            return IDRETRY;
        }
        struct TShown {
            String caption, text;
            TMsgDlgType type;
            TMsgDlgButtons buttons;
            int helpContext, x, y;
        };
        std::vector<TShown> shown;
    } services;
    // Installed only to prove that it stays unused: a box that still took the program's service
    // would be recorded here.
    TRecordingMessageBoxes boxes;
    TMessageBoxServiceScope scope(boxes);
    IWindowSkinningServices* previous = SetWindowSkinningServices(&services);
    EXPECT_EQ(ShowMessageBox(u"text", mtError, mbRetry | mbCancel, 12), IDRETRY);
    // Put back before the checks, because a failing ASSERT leaves the function at once and the
    // pointer to the local services would stay registered.
    SetWindowSkinningServices(previous);
    EXPECT_TRUE(boxes.Boxes.empty());
    ASSERT_EQ(services.shown.size(), 1u);
    const auto& shown = services.shown[0];
    // The kind is mtError, yet no caption is passed: with a registered skinning the choice of
    // caption is left to it, and the kind is handed over unchanged.
    EXPECT_EQ(shown.caption, String());
    EXPECT_EQ(shown.text, String(u"text"));
    EXPECT_EQ(shown.type, mtError);
    EXPECT_EQ(shown.buttons, TMsgDlgButtons(mbRetry | mbCancel));
    EXPECT_EQ(shown.helpContext, 12);
    EXPECT_EQ(shown.x, -1);
    EXPECT_EQ(shown.y, -1);
}

} // namespace
