// The child-control adapter of a skinned form: which controls it wraps and
// with which wrapper (the manager's class-name lists by index), the sections
// it gives, labels, speed buttons, nested frames and forms, the application's
// veto, keeping one item per control, and giving everything back when the
// skin goes.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "PixelProbes.h"
#include "SkinningFixture.h"
#include "WrappedControlKinds.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/comctrls/ListView.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/comctrls/StatusBar.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/comctrls/TreeView.h"
#include "platform/ui/stdctrls/BitBtn.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/ui/stdctrls/ScrollBar.h"
#include "platform/ui/stdctrls/SpeedButton.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/CtrlAdapter.h"
#include "skinning/forms/FrameAdapter.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/wrappers/ButtonWnd.h"
#include "skinning/wrappers/CheckBoxWnd.h"
#include "skinning/wrappers/ComboBoxWnd.h"
#include "skinning/wrappers/CommonCtrlWnd.h"
#include "skinning/wrappers/EditWnd.h"
#include "skinning/wrappers/GridWnd.h"
#include "skinning/wrappers/ListViewWnd.h"
#include "skinning/wrappers/PanelWnd.h"
#include "skinning/wrappers/SBWnd.h"
#include "skinning/wrappers/SpeedButtonHandler.h"
#include "skinning/wrappers/StatusBarWnd.h"
#include "skinning/wrappers/TabControlWnd.h"
#include "skinning/wrappers/ToolBarVCLWnd.h"
#include "skinning/wrappers/TreeViewWnd.h"
#include "skinning/wrappers/ViewTreeWnd.h"

namespace ctrladaptertest {


// A label that is no TLabel: only the scan of owned components reaches it as a label.
class TOwnedOnlyLabel : public TCustomLabel {
    RTL_CLASS(TOwnedOnlyLabel, TCustomLabel);

public:
    explicit TOwnedOnlyLabel(TComponent* owner) : TCustomLabel(owner) {}
};
RTL_PUBLISHED_NONE(TOwnedOnlyLabel);

// The list indexes of the manager's class-name lists used here.
constexpr int kEditsList = 0, kButtonsList = 1, kScrollBarList = 20, kSpeedButtonList = 17;

// Fixture for the adapter tests. A test sets the class-name lists, makes a form, puts controls on
// it and only then calls Adapt, because the lists, tags and flags are read while the form is
// scanned. Forms live in forms_. Controls, and the provider made by Provide, belong to an owner
// and go with it, so tests keep plain pointers to them.
class CtrlAdapter : public skinningtest::TSkinningTest {
protected:
    // The forms go first, together with the controls and providers they own, while what the base
    // fixture set up is still in place.
    void TearDown() override {
        forms_.clear();
        TSkinningTest::TearDown();
    }

    // A shown 480 x 360 form at (40, 40).
    TForm* MakeForm() {
        // The form has no owner, so forms_ alone keeps it alive. The returned pointer stays valid
        // when the vector grows, since only the unique_ptr moves, and ends with forms_.clear().
        forms_.push_back(std::make_unique<TForm>(nullptr));
        TForm* form = forms_.back().get();
        form->SetBounds(40, 40, 480, 360);
        form->Show();
        return form;
    }
    // A control owned by Owner (the parent when none is given), on Parent at the bounds, with its window.
    template <class T>
    static T* Put(TWinControl* parent, TRect bounds, TComponent* owner = nullptr) {
        // The bounds are edges, not a size: {10, 10, 110, 35} makes a control of 100 x 25 at (10,
        // 10). Giving an owner other than the parent lets a test tell the two relations apart. A
        // windowed control gets its window here, because the adapter does not take one without a
        // window.
        auto* control = new T(owner ? owner : parent);
        control->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        control->SetParent(parent);
        if constexpr (std::is_base_of_v<TWinControl, T>) control->HandleNeeded();
        return control;
    }
    // Every class-name list emptied (a single space, as the defaults of the
    // unused kinds), then the given lists take their texts.
    void UseLists(std::initializer_list<std::pair<int, const char16_t*>> lists) {
        // All lists are overwritten on each call, so nothing from the defaults or from an earlier
        // call in the same test remains. The kind is used as an index without a check and must be
        // one of the manager's lists.
        for (auto& list : Manager().ThirdLists) list->SetText(u" ");
        for (const auto& [kind, text] : lists) Manager().ThirdLists[size_t(kind)]->SetText(text);
    }
    // A run-time provider on Form (no adapter yet).
    static TsSkinProvider* Provide(TForm* form) { return new TsSkinProvider(form); }
    // The provider of Form with its adapter made and the form scanned.
    static TacCtrlAdapter* Adapt(TForm* form) {
        // The form owns the provider, so nothing here frees it. The returned adapter is good only
        // while the provider keeps it: RemoveAdapter or switching the skin off sets
        // provider->Adapter to null, and tests that do so look at the provider again instead of
        // this pointer.
        TsSkinProvider* provider = Provide(form);
        provider->CreateAdapter();
        return provider->Adapter;
    }

    std::vector<std::unique_ptr<TForm>> forms_;
};

// Asks the window itself, not the adapter's items, so a test can see both that an item exists and
// that its wrapper is really attached. Null means that the window has no wrapper.
TacMainWnd* WrapperOf(TWinControl* control) { return GetWndWrapper(control->Handle()); }

// --- Which controls, which wrapper ------------------------------------------------------

TEST_F(CtrlAdapter, TheDefaultListsBringOnlyTheButtonToAWrapper) {
    TForm* form = MakeForm();
    auto* button = Put<TButton>(form, {10, 10, 110, 35});
    auto* edit = Put<TEdit>(form, {10, 50, 160, 72});
    TacCtrlAdapter* adapter = Adapt(form);

    // An assertion that ends the test, because GetItem(0) gives null on an empty adapter and the
    // next lines dereference it.
    ASSERT_EQ(adapter->Count(), 1);
    TacAdapterItem* item = adapter->GetItem(0);
    EXPECT_EQ(item->WinCtrl, button);
    EXPECT_EQ(item->Adapter, adapter);
    EXPECT_EQ(item->SkinData->COC, 227);
    EXPECT_EQ(item->SkinData->FOwnerControl, button);
    EXPECT_EQ(item->ScrollWnd, WrapperOf(button));
    EXPECT_NE(dynamic_cast<TacButtonWnd*>(item->ScrollWnd), nullptr);
    EXPECT_EQ(item->SkinData->SkinSection(), u"BUTTON");
    EXPECT_EQ(WrapperOf(edit), nullptr);
    // For the wrapped button only the low byte of the answer is compared, so the upper bits are
    // left open. The edit, which no wrapper answers for, must give zero as a whole.
    EXPECT_EQ(SendSkinCommand(button, SkinCmdIsSkinned) & 0xFF, 1);
    EXPECT_EQ(SendSkinCommand(edit, SkinCmdIsSkinned), 0);

    // With one item, 1 is the first index past the end. Both ends must give null instead of
    // reading outside the items. GetCommonData gives null even for 0, where GetItem does have an
    // item, so the two must not be taken for the same index.
    for (int index : {-1, 1, 7}) EXPECT_EQ(adapter->GetItem(index), nullptr) << index;
    for (int index : {-1, 0, 1}) EXPECT_EQ(adapter->GetCommonData(index), nullptr) << index;
}

// Every list index brings its own wrapper: the class stands in that list only.
TEST_F(CtrlAdapter, EachListGivesTheWrapperOfItsKind) {
    // The wrapper is held as a reference because std::type_info cannot be copied. The maker is a
    // plain function pointer, so the lambdas given to it must not capture anything.
    struct TCase {
        int kind;
        const char16_t* className;
        const std::type_info& wrapper;
        TWinControl* (*make)(TWinControl* form);
    };
    // These three makers serve several rows. The grid probe, for example, stands under 5, 11, 12,
    // 18 and 19 and gets a different wrapper class for most of them, which shows that the list
    // index decides and not the control. Index 17 has no row: it holds speed buttons, which have
    // no window and get a handler instead.
    const auto probe = [](TWinControl* f) -> TWinControl* { return Put<skinningtest::TWrappedKindGrid>(f, {10, 10, 210, 130}); };
    const auto combo = [](TWinControl* f) -> TWinControl* { return Put<TComboBox>(f, {10, 10, 210, 34}); };
    const auto pages = [](TWinControl* f) -> TWinControl* { return Put<TPageControl>(f, {10, 10, 210, 130}); };
    const TCase cases[] = {
        {0, u"TEdit", typeid(TacEditWnd), [](TWinControl* f) -> TWinControl* { return Put<TEdit>(f, {10, 10, 160, 32}); }},
        {1, u"TButton", typeid(TacButtonWnd), [](TWinControl* f) -> TWinControl* { return Put<TButton>(f, {10, 10, 110, 35}); }},
        {2, u"TBitBtn", typeid(TacBitBtnWnd), [](TWinControl* f) -> TWinControl* { return Put<TBitBtn>(f, {10, 10, 110, 35}); }},
        {3, u"TCheckBox", typeid(TacCheckBoxWnd), [](TWinControl* f) -> TWinControl* { return Put<TCheckBox>(f, {10, 10, 160, 30}); }},
        {4, u"TComboBox", typeid(TacComboBoxWnd), combo},
        {5, u"TWrappedKindGrid", typeid(TacGridWnd), probe},
        {6, u"TGroupBox", typeid(TacGroupBoxWnd), [](TWinControl* f) -> TWinControl* { return Put<TGroupBox>(f, {10, 10, 210, 130}); }},
        {7, u"TListView", typeid(TacListViewWnd), [](TWinControl* f) -> TWinControl* { return Put<TListView>(f, {10, 10, 210, 130}); }},
        {8, u"TPanel", typeid(TacPanelWnd), [](TWinControl* f) -> TWinControl* { return Put<TPanel>(f, {10, 10, 210, 130}); }},
        {9, u"TTreeView", typeid(TacTreeViewWnd), [](TWinControl* f) -> TWinControl* { return Put<TTreeView>(f, {10, 10, 210, 130}); }},
        {10, u"TComboBox", typeid(TacWWComboBoxWnd), combo},
        {11, u"TWrappedKindGrid", typeid(TacGridEhWnd), probe},
        {12, u"TWrappedKindGrid", typeid(TacViewTreeWnd), probe},
        {13, u"TPageControl", typeid(TacPageControlWnd), pages},
        {14, u"TPageControl", typeid(TacTabControlWnd), pages},
        {15, u"TToolBar", typeid(TacToolBarVCLWnd), [](TWinControl* f) -> TWinControl* { return Put<TToolBar>(f, {0, 0, 480, 30}); }},
        {16, u"TStatusBar", typeid(TacStatusBarWnd), [](TWinControl* f) -> TWinControl* { return Put<TStatusBar>(f, {0, 300, 480, 320}); }},
        {18, u"TWrappedKindGrid", typeid(TacEditWnd), probe},
        {19, u"TWrappedKindGrid", typeid(TacSpinWnd), probe},
        {20, u"TScrollBar", typeid(TacSBWnd), [](TWinControl* f) -> TWinControl* { return Put<TScrollBar>(f, {10, 10, 210, 27}); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // Must come before the scan in Adapt. Emptying the other lists also keeps a class that the
        // defaults name from matching at a lower index.
        UseLists({{c.kind, c.className}});
        TForm* form = MakeForm();
        TWinControl* control = c.make(form);
        TacCtrlAdapter* adapter = Adapt(form);
        ASSERT_EQ(adapter->Count(), 1);
        TacMainWnd* wrapper = adapter->GetItem(0)->ScrollWnd;
        ASSERT_NE(wrapper, nullptr);
        // The typeid comparison demands the exact class. A dynamic_cast would also accept a
        // wrapper derived from the expected one and could hide a mix-up between related kinds.
        EXPECT_EQ(typeid(*wrapper), c.wrapper);
        EXPECT_EQ(adapter->GetItem(0)->WinCtrl, control);
        // Each row starts without the form of the row before. If an assertion leaves the loop
        // early, TearDown frees the form.
        forms_.clear();
    }
}

// The lower list index wins; the sections of the scroll-control and scroll-bar lists.
TEST_F(CtrlAdapter, TheLowerListWinsAndTheScrollKindsTakeTheirSections) {
    // TButton stands in lists 1, 0 and 20, given here out of order, so the result must follow the
    // index and not the order of the calls. A list holds one class name per line: the match in
    // list 0 is on its second line. TScrollBar is found only in list 20, and the grid only in 18.
    UseLists({{kButtonsList, u"TButton"}, {kEditsList, u"TSomethingElse\nTButton"}, {kScrollBarList, u"TButton\nTScrollBar"},
              {18, u"TWrappedKindGrid"}});
    TForm* form = MakeForm();
    auto* button = Put<TButton>(form, {10, 10, 110, 35});
    auto* bar = Put<TScrollBar>(form, {10, 50, 210, 67});
    // Switched on first, so that the false expected below can only come from the wrapping. The
    // position 30 and the range 10 to 90 are set before the scan as well, and the wrapper must
    // pick them up as nPos, nMin and nMax.
    bar->SetTabStop(true);
    bar->SetParams(30, 10, 90);
    auto* scroller = Put<skinningtest::TWrappedKindGrid>(form, {10, 80, 210, 200});
    TacCtrlAdapter* adapter = Adapt(form);

    ASSERT_EQ(adapter->Count(), 3);
    // List 0 beats list 1, so even a button gets the edit wrapper: the class name alone chooses,
    // and the kind of control is not weighed against it.
    EXPECT_EQ(typeid(*WrapperOf(button)), typeid(TacEditWnd));

    auto* barWrapper = dynamic_cast<TacSBWnd*>(WrapperOf(bar));
    ASSERT_NE(barWrapper, nullptr);
    EXPECT_EQ(barWrapper->SkinData->SkinSection(), u"CHECKBOX");
    EXPECT_EQ(barWrapper->Control, bar);
    EXPECT_FALSE(bar->TabStop());
    EXPECT_EQ(barWrapper->FSI.nMin, 10);
    EXPECT_EQ(barWrapper->FSI.nMax, 90);
    EXPECT_EQ(barWrapper->FSI.nPos, 30);

    // List 18 makes the same wrapper class as list 0. What sets it apart is the section, so the
    // section has to be checked too.
    EXPECT_EQ(typeid(*WrapperOf(scroller)), typeid(TacEditWnd));
    EXPECT_EQ(WrapperOf(scroller)->SkinData->SkinSection(), u"PANEL_LOW");
}

// Three separate reasons to refuse a control: the tag, a missing window, and a wrapper that is
// already attached. IsControlSupported has to give the same verdict as the scan.
TEST_F(CtrlAdapter, ControlsTaggedSkinnedOrWithoutWindowAreLeftAlone) {
    TForm* form = MakeForm();
    auto* tagged = Put<TButton>(form, {10, 10, 110, 35});
    tagged->SetTag(kNeverSkinnedTag);
    // Made without Put, as that would give it a parent and a window. The form owns it and frees
    // it.
    auto* windowless = new TButton(form);
    windowless->SetBounds(10, 50, 100, 25);
    auto* own = Put<TButton>(form, {10, 90, 110, 115});
    auto ownData = std::make_unique<TsCommonData>(own, true);
    // The wrapper is attached before the provider exists, with data held by the test. The scan
    // must leave exactly this wrapper on the window, which the pointer comparison below checks.
    auto* ownWrapper = new TacButtonWnd(own->Handle(), ownData.get(), &Manager());
    TacCtrlAdapter* adapter = Adapt(form);

    EXPECT_EQ(adapter->Count(), 0);
    EXPECT_FALSE(adapter->IsControlSupported(tagged));
    EXPECT_FALSE(adapter->IsControlSupported(windowless));
    EXPECT_FALSE(adapter->IsControlSupported(own));
    EXPECT_EQ(WrapperOf(tagged), nullptr);
    EXPECT_EQ(WrapperOf(own), ownWrapper);
    // The test made this wrapper, so the test detaches it. That has to happen before the function
    // ends: ownData, to which the wrapper was given a pointer, goes with the locals, while the
    // form and its button live on until TearDown.
    TacMainWnd* release = ownWrapper;
    DetachWnd(own->Handle(), true, false, release);
}

// A scan of one container reaches only what lies in it; a control handed in
// alone takes the adapter's default section.
TEST_F(CtrlAdapter, ContainersAndSingleControlsAreAddedOnTheirOwn) {
    // The inner button lies on the panel but is owned by the form. It is still found by a scan of
    // the panel, so what counts there is the parent and not the owner.
    TForm* form = MakeForm();
    auto* outside = Put<TButton>(form, {10, 10, 110, 35});
    auto* panel = Put<TPanel>(form, {150, 10, 450, 200});
    auto* inside = Put<TButton>(panel, {10, 10, 110, 35}, form);
    auto* single = Put<TButton>(form, {10, 50, 110, 75});
    TsSkinProvider* provider = Provide(form);
    // The form's own adapter wrapped everything as the form was skinned: a fresh one starts empty.
    delete std::exchange(provider->Adapter, new TacCtrlAdapter(provider));
    TacCtrlAdapter* adapter = provider->Adapter;

    adapter->AddAllItems(panel);
    ASSERT_EQ(adapter->Count(), 1);
    EXPECT_EQ(adapter->GetItem(0)->WinCtrl, inside);
    EXPECT_EQ(WrapperOf(outside), nullptr);

    // Has to be set before AddNewItem, which reads it for a control handed in without a section.
    // The button then gets PANEL instead of the BUTTON that its list would give.
    adapter->DefaultSection = u"PANEL";
    adapter->AddNewItem(single);
    ASSERT_EQ(adapter->Count(), 2);
    EXPECT_EQ(adapter->GetItem(1)->WinCtrl, single);
    EXPECT_EQ(WrapperOf(single)->SkinData->SkinSection(), u"PANEL");
}

// --- Without third-party skinning nothing happens --------------------------------------

TEST_F(CtrlAdapter, WithoutThirdPartySkinningTheScanChangesNothing) {
    // Leaves out the rule for third-party controls before the provider is made, so no scan takes
    // place under the usual rules.
    Manager().SetSkinningRules({srStdForms, srStdDialogs});
    TForm* form = MakeForm();
    auto* button = Put<TButton>(form, {10, 10, 110, 35});
    auto* label = Put<TLabel>(form, {10, 50, 110, 65});
    // Red and the noted style are marks to compare with: a scan that reached the label would
    // change its colour, as the label test shows. The adapter itself is still made, only without
    // items.
    label->Font()->SetColor(clRed);
    const TControlStyle style = label->ControlStyle();
    TacCtrlAdapter* adapter = Adapt(form);

    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->Count(), 0);
    EXPECT_EQ(WrapperOf(button), nullptr);
    EXPECT_EQ(label->Font()->Color(), clRed);
    EXPECT_EQ(label->ControlStyle(), style);
}

// --- Labels ------------------------------------------------------------------------------

TEST_F(CtrlAdapter, LabelsTakeTheSkinsFontColourUnlessAnOwnedOneIsTagged98) {
    TForm* form = MakeForm();
    struct TCase {
        const char* what;
        TCustomLabel* label;
        bool recoloured;
    };
    // The first two labels are owned by the form and are no TLabel, the last two are TLabel. Tag
    // 98 is put on one of each sort, and it holds back only the first: the tag is not honoured for
    // the TLabel, which is recoloured all the same.
    auto* ownedTagged = Put<TOwnedOnlyLabel>(form, {10, 10, 110, 25});
    ownedTagged->SetTag(98);
    auto* ownedPlain = Put<TOwnedOnlyLabel>(form, {10, 30, 110, 45});
    auto* childTagged = Put<TLabel>(form, {10, 50, 110, 65});
    childTagged->SetTag(98);
    auto* panel = Put<TPanel>(form, {200, 10, 400, 200});
    auto* nested = Put<TLabel>(panel, {10, 10, 110, 25}, form);
    const TCase cases[] = {{"owned, Tag 98", ownedTagged, false},
                           {"owned", ownedPlain, true},
                           {"child, Tag 98", childTagged, true},
                           {"child of a panel", nested, true}};
    for (const TCase& c : cases) {
        // Both marks are set before the scan. A label the adapter takes must lose the red and the
        // csOpaque flag together, and one it leaves must keep both.
        c.label->Font()->SetColor(clRed);
        c.label->SetControlStyle(c.label->ControlStyle() + TControlStyle{csOpaque});
    }
    Adapt(form);

    const TColor skinFont = Manager().GetGlobalFontColor();
    // Guards the test itself: with a red skin font, a recoloured label and an untouched one would
    // look alike.
    ASSERT_NE(skinFont, clRed);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.label->Font()->Color(), c.recoloured ? skinFont : clRed);
        EXPECT_EQ(c.label->ControlStyle().Contains(csOpaque), !c.recoloured);
    }
}

// --- One item per control ------------------------------------------------------------------

TEST_F(CtrlAdapter, AControlAddedTwiceKeepsOneItemAndARecreatedWindowGetsANewWrapper) {
    TForm* form = MakeForm();
    auto* button = Put<TButton>(form, {10, 10, 110, 35});
    TacCtrlAdapter* adapter = Adapt(form);
    ASSERT_EQ(adapter->Count(), 1);
    TacAdapterItem* item = adapter->GetItem(0);
    TacMainWnd* first = item->ScrollWnd;

    // Adding the control alone and rescanning the form are two ways to the same control. The
    // checks compare pointers as well as the count, since an item dropped and made again would
    // also leave a count of 1.
    adapter->AddNewItem(button);
    adapter->AddAllItems();
    ASSERT_EQ(adapter->Count(), 1);
    EXPECT_EQ(adapter->GetItem(0), item);
    EXPECT_EQ(item->ScrollWnd, first);
    // A rescan with no section keeps the one the wrapper chose.
    EXPECT_EQ(item->SkinData->SkinSection(), u"BUTTON");

    // The form's own procedure rescans as the new window is made (its parent
    // hears of it): the item of the gone wrapper is dropped and the control
    // is wrapped again, once.
    button->RecreateWnd();
    // Makes sure the new window is there before the control is handed in once more. By then the
    // rescan has already wrapped it, so this call must not bring a second item.
    button->HandleNeeded();
    adapter->AddNewItem(button);
    ASSERT_EQ(adapter->Count(), 1);
    // Fetched afresh, because item and first belong to the old window and must not be used from
    // here on. The comparison is therefore by control and not by item pointer.
    TacAdapterItem* again = adapter->GetItem(0);
    EXPECT_EQ(again->WinCtrl, button);
    ASSERT_NE(again->ScrollWnd, nullptr);
    EXPECT_FALSE(again->ScrollWnd->Destroyed);
    EXPECT_EQ(WrapperOf(button), again->ScrollWnd);
}

// The remaining button must be at index 0 after the clean-up, so the gap is closed and no empty
// slot is left behind.
TEST_F(CtrlAdapter, CleaningDropsTheItemsWhoseWindowWentAway) {
    TForm* form = MakeForm();
    auto* gone = Put<TButton>(form, {10, 10, 110, 35});
    auto* kept = Put<TButton>(form, {10, 50, 110, 75});
    TacCtrlAdapter* adapter = Adapt(form);
    ASSERT_EQ(adapter->Count(), 2);

    delete gone;
    adapter->CleanItems();
    ASSERT_EQ(adapter->Count(), 1);
    EXPECT_EQ(adapter->GetItem(0)->WinCtrl, kept);
}

// A control of no owner (or of another) tells the provider itself when it is
// freed: its wrapper never saw the window go and must not reach back to it.
TEST_F(CtrlAdapter, ControlsOfNoOwnerFreedBeforeTheFormAreDroppedSafely) {
    // The speed button needs its own list here, as the default lists do not support it. Both sorts
    // of item, windowed and graphic, are then covered by one clean-up.
    UseLists({{kButtonsList, u"TButton"}, {kSpeedButtonList, u"TSpeedButton"}});
    TForm* form = MakeForm();
    // With no owner, neither control is freed by the form's component list, so the test deletes
    // both itself, before the form goes.
    auto* button = new TButton(nullptr);
    button->SetBounds(10, 10, 100, 25);
    button->SetParent(form);
    button->HandleNeeded();
    auto* speed = new TSpeedButton(nullptr);
    speed->SetBounds(10, 50, 30, 30);
    speed->SetParent(form);
    TacCtrlAdapter* adapter = Adapt(form);
    ASSERT_EQ(adapter->Count(), 1);
    ASSERT_EQ(adapter->GraphItems.size(), 1u);

    delete button;
    delete speed;
    adapter->CleanItems();
    EXPECT_EQ(adapter->Count(), 0);
    EXPECT_TRUE(adapter->GraphItems.empty());
}

TEST_F(CtrlAdapter, RemovingAnItemMovesTheLastIntoItsPlaceAndUnwrapsIt) {
    TForm* form = MakeForm();
    TButton* buttons[3];
    // The tops are 10, 50 and 90 and each button is 25 high, so they do not overlap. The order in
    // which they are put on the form is the order of the items.
    for (int i = 0; i < 3; ++i) buttons[i] = Put<TButton>(form, {10, 10 + 40 * i, 110, 35 + 40 * i});
    TacCtrlAdapter* adapter = Adapt(form);
    ASSERT_EQ(adapter->Count(), 3);
    ASSERT_EQ(adapter->GetItem(2)->WinCtrl, buttons[2]);

    // From [0, 1, 2] the list becomes [2, 1]: the last item fills the hole and the others stay
    // put. An index kept from before a removal may therefore name another control, and a loop that
    // removes while counting up would skip the moved one.
    adapter->RemoveItem(0);
    ASSERT_EQ(adapter->Count(), 2);
    EXPECT_EQ(adapter->GetItem(0)->WinCtrl, buttons[2]);
    EXPECT_EQ(adapter->GetItem(1)->WinCtrl, buttons[1]);
    EXPECT_EQ(WrapperOf(buttons[0]), nullptr);
    EXPECT_EQ(SendSkinCommand(buttons[0], SkinCmdIsSkinned), 0);

    // 2 is now equal to the count, so it is the first index out of range. Such indexes are ignored
    // without changing the list.
    for (int index : {2, 9, -1}) adapter->RemoveItem(index);
    EXPECT_EQ(adapter->Count(), 2);
}

// --- The application's say ----------------------------------------------------------------

TEST_F(CtrlAdapter, OnSkinItemVetoesAndReSections) {
    // The edit is listed on purpose. With the default lists it would not be wrapped anyway, and
    // its absence would say nothing about the veto.
    UseLists({{kButtonsList, u"TButton"}, {kEditsList, u"TEdit"}});
    TForm* form = MakeForm();
    auto* button = Put<TButton>(form, {10, 10, 110, 35});
    auto* edit = Put<TEdit>(form, {10, 50, 160, 72});
    auto* label = Put<TLabel>(form, {10, 90, 110, 105});
    TsSkinProvider* provider = Provide(form);
    std::vector<TComponent*> asked;
    provider->SetOnSkinItem([&](TComponent* item, bool& canBeAdded, String& section) {
        asked.push_back(item);
        if (item == edit || item == label) canBeAdded = false;
        if (item == button) section = u"panel";
    });
    // The form was scanned as it was skinned, before the event was set: scanned again with it.
    provider->RemoveAdapter();
    // Set after the old adapter is gone and before the new one is made: the first scan ran without
    // the event and could already have recoloured the label.
    label->Font()->SetColor(clRed);
    provider->CreateAdapter();
    TacCtrlAdapter* adapter = provider->Adapter;

    ASSERT_EQ(adapter->Count(), 1);
    EXPECT_EQ(adapter->GetItem(0)->WinCtrl, button);
    // The handler gave "panel" in lower case, and the section comes out in capitals. It also
    // replaces the BUTTON that the list would have chosen.
    EXPECT_EQ(WrapperOf(button)->SkinData->SkinSection(), u"PANEL");
    EXPECT_EQ(WrapperOf(edit), nullptr);
    EXPECT_EQ(label->Font()->Color(), clRed);
    // Labels get no item, yet the event is raised for them too, so the application can keep a
    // label's colour.
    EXPECT_NE(std::find(asked.begin(), asked.end(), label), asked.end());
}

// --- Speed buttons, frames and forms ------------------------------------------------------------

TEST_F(CtrlAdapter, ListedSpeedButtonsGetAHandlerSectionedByFlatness) {
    TForm* form = MakeForm();
    auto* unlisted = Put<TSpeedButton>(form, {10, 10, 40, 40});
    EXPECT_FALSE(Adapt(form)->IsControlSupported(unlisted));
    forms_.clear();

    UseLists({{kSpeedButtonList, u"TSpeedButton"}});
    form = MakeForm();
    auto* flat = Put<TSpeedButton>(form, {10, 10, 40, 40});
    // Set before the scan, since the section is chosen as the handler is made: SPEEDBUTTON_SMALL
    // for a flat button, SPEEDBUTTON for a raised one.
    flat->SetFlat(true);
    auto* raised = Put<TSpeedButton>(form, {50, 10, 80, 40});
    TacCtrlAdapter* adapter = Adapt(form);

    // Speed buttons have no window, so they are kept in GraphItems and Count stays 0. Code that
    // wants every skinned control has to go through both.
    ASSERT_EQ(adapter->GraphItems.size(), 2u);
    EXPECT_EQ(adapter->Count(), 0);
    for (TacGraphItem* item : adapter->GraphItems) {
        ASSERT_NE(item->Handler, nullptr);
        EXPECT_EQ(item->Handler->Ctrl, item->Ctrl);
        EXPECT_EQ(item->SkinData->COC, 227);
        EXPECT_EQ(item->SkinData->SkinSection(), item->Ctrl == flat ? u"SPEEDBUTTON_SMALL" : u"SPEEDBUTTON");
    }
    EXPECT_EQ(SendSkinCommand(raised, SkinCmdIsSkinned), 1);
    adapter->AddNewItem(flat);
    EXPECT_EQ(adapter->GraphItems.size(), 2u);
}

TEST_F(CtrlAdapter, ANestedFrameGetsAFrameAdapterAndANestedFormAProvider) {
    TForm* form = MakeForm();
    auto* frame = Put<TFrame>(form, {10, 10, 210, 150});
    auto* inner = new TForm(form);
    // Without a border and with a parent, the inner form lies inside the outer one like any other
    // child.
    inner->SetBorderStyle(bsNone);
    inner->SetParent(form);
    inner->SetBounds(220, 10, 200, 150);
    inner->Show();
    TacCtrlAdapter* adapter = Adapt(form);

    EXPECT_EQ(adapter->Count(), 0);
    TsFrameAdapter* frameAdapter = nullptr;
    // The frame adapter is a component of the frame itself, so it is looked for there and not
    // among the adapter's items, which stay empty. The inner form's provider is found in the same
    // way below.
    for (int i = 0; i < frame->ComponentCount(); ++i)
        if (auto* a = dynamic_cast<TsFrameAdapter*>(frame->Components(i))) frameAdapter = a;
    ASSERT_NE(frameAdapter, nullptr);
    EXPECT_EQ(frameAdapter->SkinData()->SkinSection(), u"GROUPBOX");

    TsSkinProvider* innerProvider = nullptr;
    for (int i = 0; i < inner->ComponentCount(); ++i)
        if (auto* p = dynamic_cast<TsSkinProvider*>(inner->Components(i))) innerProvider = p;
    ASSERT_NE(innerProvider, nullptr);
    EXPECT_EQ(innerProvider->SkinData()->SkinSection(), u"FORM");
    EXPECT_EQ(SendSkinCommand(inner, SkinCmdIsSkinned) & 0xFF, 1);

    // Skinned now, neither is taken again.
    adapter->AddAllItems();
    // Counted again after the second scan, each match adding 1. A frame taken twice would show 2
    // here, while the search above would simply keep the last one found.
    int frameAdapters = 0;
    for (int i = 0; i < frame->ComponentCount(); ++i) frameAdapters += dynamic_cast<TsFrameAdapter*>(frame->Components(i)) != nullptr;
    EXPECT_EQ(frameAdapters, 1);
}

// --- The provider drives it ----------------------------------------------------------------

TEST_F(CtrlAdapter, TheProviderPassesMessagesToWrappedControlsAndFreesTheAdapterWithTheSkin) {
    TForm* form = MakeForm();
    auto* button = Put<TButton>(form, {10, 10, 110, 35});
    TsSkinProvider* provider = Provide(form);
    provider->CreateAdapter();
    ASSERT_NE(provider->Adapter, nullptr);

    int seen = 0;
    // The present procedure is kept and every message is passed on to it, so the wrapper goes on
    // working while the probe counts. Only a message with all three values right is counted.
    const TWindowProc wrapped = button->WindowProc();
    button->SetWindowProc([&](TMessage& m) {
        if (m.Msg == WM_USER + 7 && m.WParam == 3 && m.LParam == 4) ++seen;
        wrapped(m);
    });
    TMessage message{WM_USER + 7, 3, 4, 0};
    provider->SendToAdapter(message);
    EXPECT_EQ(seen, 1);
    // Put back before the adapter is removed, so that the unwrapping finds the procedure it
    // expects. The probe also refers to locals of this test and must not outlive them.
    button->SetWindowProc(wrapped);

    provider->RemoveAdapter();
    EXPECT_EQ(provider->Adapter, nullptr);
    EXPECT_EQ(WrapperOf(button), nullptr);
}

TEST_F(CtrlAdapter, AWindowedControlGivenToTheFormIsAdded) {
    // The adapter is made on an empty form, so a later item can come only from the control added
    // afterwards.
    TForm* form = MakeForm();
    TsSkinProvider* provider = Provide(form);
    provider->CreateAdapter();
    ASSERT_EQ(provider->Adapter->Count(), 0);
    // The button belongs to this second form but lies on the first. InsertComponent then gives it
    // to the first form, and after that there must be exactly one item for it.
    auto* other = MakeForm();
    auto* button = Put<TButton>(form, {10, 10, 110, 35}, other);

    form->InsertComponent(button);
    ASSERT_EQ(provider->Adapter->Count(), 1);
    EXPECT_EQ(provider->Adapter->GetItem(0)->WinCtrl, button);
}

// --- A form of every kind ------------------------------------------------------------------

// Every wrapped control shows skinned pixels; taking the skin away gives each
// its procedure, colours and unskinned pixels back.
TEST_F(CtrlAdapter, EveryKindIsSkinnedAndGivenBackWhenTheSkinGoes) {
    UseLists({{0, u"TEdit"}, {1, u"TButton"}, {2, u"TBitBtn"}, {3, u"TCheckBox"}, {4, u"TComboBox"},
              {5, u"TWrappedKindGrid"}, {6, u"TGroupBox"}, {7, u"TListView"}, {8, u"TPanel"}, {9, u"TTreeView"},
              {13, u"TPageControl"}, {15, u"TToolBar"}, {16, u"TStatusBar"}, {17, u"TSpeedButton"},
              {20, u"TScrollBar"}});
    TForm* form = MakeForm();
    // The order matters: plain, colours and fontColours run parallel to this vector, and the grid
    // is picked out below as controls[5]. A control put in before it shifts that index.
    std::vector<TWinControl*> controls = {
        Put<TEdit>(form, {10, 40, 130, 62}),        Put<TButton>(form, {140, 40, 240, 65}),
        Put<TBitBtn>(form, {250, 40, 350, 65}),     Put<TCheckBox>(form, {360, 40, 470, 60}),
        Put<TComboBox>(form, {10, 75, 130, 99}),    Put<skinningtest::TWrappedKindGrid>(form, {140, 75, 240, 155}),
        Put<TGroupBox>(form, {250, 75, 350, 155}),  Put<TListView>(form, {360, 75, 470, 155}),
        Put<TPanel>(form, {10, 165, 130, 225}),     Put<TTreeView>(form, {140, 165, 240, 245}),
        Put<TPageControl>(form, {250, 165, 350, 245}), Put<TScrollBar>(form, {360, 165, 470, 182}),
        Put<TToolBar>(form, {0, 0, 480, 30}),       Put<TStatusBar>(form, {0, 300, 480, 320}),
    };
    // Kept apart from the others because it has no window: it has no handle to take pixels from
    // and is counted in GraphItems.
    auto* speed = Put<TSpeedButton>(form, {360, 200, 400, 240});
    // Its own colour: a control taking its parent's would follow the form, whose colours are not the adapter's.
    controls[5]->SetColor(clWindow);
    std::vector<std::vector<TColor>> plain;
    std::vector<TColor> colours, fontColours;
    for (TWinControl* control : controls) {
        // The unskinned look has to be taken before the provider is made. It serves twice: the
        // skinned pixels must differ from it, and the pixels after the skin is gone must equal it.
        plain.push_back(skinningtest::Shown(control->Handle()));
        colours.push_back(control->Color());
        fontColours.push_back(control->Font()->Color());
    }

    TsSkinProvider* provider = Provide(form);
    provider->CreateAdapter();
    ASSERT_EQ(provider->Adapter->Count(), int(controls.size()));
    ASSERT_EQ(provider->Adapter->GraphItems.size(), 1u);
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i]->ClassName().ToUtf8());
        EXPECT_NE(WrapperOf(controls[i]), nullptr);
        EXPECT_NE(skinningtest::Shown(controls[i]->Handle()), plain[i]);
    }

    // Switching the manager off makes the provider drop its adapter by itself, without a call to
    // RemoveAdapter. The provider stays alive and can still be asked.
    Manager().SetActive(false);
    EXPECT_EQ(provider->Adapter, nullptr);
    EXPECT_EQ(SendSkinCommand(speed, SkinCmdIsSkinned), 0);
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i]->ClassName().ToUtf8());
        EXPECT_EQ(WrapperOf(controls[i]), nullptr);
        EXPECT_EQ(SendSkinCommand(controls[i], SkinCmdIsSkinned), 0);
        EXPECT_EQ(controls[i]->Color(), colours[i]);
        EXPECT_EQ(controls[i]->Font()->Color(), fontColours[i]);
        EXPECT_EQ(skinningtest::Shown(controls[i]->Handle()), plain[i]);
    }
}

} // namespace ctrladaptertest
