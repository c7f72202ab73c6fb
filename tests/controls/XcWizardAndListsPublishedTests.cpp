/*
 * Checks which properties and events the wizard, page list, settings tree, list box, track bar and
 * related classes publish, and that a value set by name reaches the object. Tables pair classes
 * with names or default values and are run through GetPropInfo, with no object created. The
 * fixture tests then build a wizard or a form with controls, write through the lookup functions
 * such as SetOrdProp and SetObjectProp, and read back through the typed accessors, so that both
 * routes must lead to the same state. The last two tests cover the about entry and the focus frame
 * switch shared by the extended classes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WizardFixture.h"
#include "controls/XcDesktopAlert.h"
#include "controls/XcDesktopAlertForm.h"
#include "controls/XcDesktopAlertStack.h"
#include "controls/XcDirectoryEdit.h"
#include "controls/XcExComCtrls.h"
#include "controls/XcExControls.h"
#include "controls/XcExForms.h"
#include "controls/XcExMask.h"
#include "controls/XcExStdCtrls.h"
#include "controls/XcFilenameEdit.h"
#include "controls/XcImageItems.h"
#include "controls/XcImageListBox.h"
#include "controls/XcLabel.h"
#include "controls/XcPageList.h"
#include "controls/XcPageListTreeView.h"
#include "controls/XcSpeedButton.h"
#include "controls/XcTrackBar.h"
#include "controls/XcValidateEdit.h"
#include "platform/rtl/Properties.h"

namespace {

// One class with the names it must publish. A name may be declared by the class or come from a
// base, as the lookup result is only tested for null.
struct XcPublishedNames {
    TClass cls;
    std::vector<const char*> names;
};

TEST(XcWizardAndListsPublished, EachClassPublishesItsPropertiesAndEvents) {
    const XcPublishedNames cases[] = {
        {TXcWizard::StaticClass(),
         {"ActivePage",          "ButtonBarHeight",     "ShowDivider",         "AutoHideButtonBar",
          "DefaultButtons",      "ShowRouteMap",        "HeaderImages",        "ButtonStart",
          "ButtonLast",          "ButtonBack",          "ButtonNext",          "ButtonFinish",
          "ButtonCancel",        "ButtonHelp",          "Color",               "Font",
          "Enabled",             "Visible",             "OnSelectFirstPage",   "OnSelectLastPage",
          "OnSelectNextPage",    "OnSelectPriorPage",   "OnActivePageChanging", "OnActivePageChanged",
          "OnStartButtonClick",  "OnLastButtonClick",   "OnBackButtonClick",   "OnNextButtonClick",
          "OnFinishButtonClick", "OnCancelButtonClick", "OnHelpButtonClick"}},
        {TXcWizardNavigateButton::StaticClass(), {"Caption", "Glyph", "NumGlyphs", "Layout", "ModalResult", "Width"}},
        {TXcWizardInteriorPage::StaticClass(),
         {"Header", "Panel", "Image", "Title", "Subtitle", "EnabledButtons", "VisibleButtons", "EnableJumpToPage",
          "Caption", "OnPaintPage", "OnEnterPage", "OnExitPage", "OnPage", "OnStartButtonClick", "OnLastButtonClick",
          "OnNextButtonClick", "OnBackButtonClick", "OnCancelButtonClick", "OnFinishButtonClick",
          "OnHelpButtonClick"}},
        {TXcWizardPageHeader::StaticClass(),
         {"Color", "Visible", "Height", "ParentFont", "Title", "Subtitle", "ImageIndex", "ImageOffset",
          "ImageAlignment", "ShowDivider"}},
        {TXcWizardPageTitle::StaticClass(),
         {"Color", "Visible", "Text", "Alignment", "AnchorPlacement", "Anchors", "Indent", "Font"}},
        {TXcWizardPagePanel::StaticClass(), {"Color", "Visible", "BorderWidth"}},
        {TXcWizardImage::StaticClass(), {"Picture", "Alignment", "Layout", "Transparent"}},
        {TXcStandardPage::StaticClass(),
         {"BorderWidth", "Caption", "Color", "DragMode", "Enabled", "Font", "Constraints", "ParentFont",
          "ParentShowHint", "PopupMenu", "ShowHint", "PageIndex", "OnHide", "OnShow", "OnBeforePaint", "OnPaint",
          "OnAfterPaint", "OnMouseEnter", "OnMouseLeave", "OnParentColorChange", "OnResize", "OnEnter", "OnExit"}},
        {TXcPageList::StaticClass(),
         {"ActivePage", "PropagateEnable", "ShowDesignCaption", "Action", "Align", "Anchors", "BiDiMode",
          "BorderWidth", "Constraints", "DragCursor", "DragKind", "DragMode", "Enabled", "PopupMenu", "ShowHint",
          "Visible", "OnChange", "OnChanging", "OnMouseEnter", "OnMouseLeave"}},
        {TXcSettingsTreeView::StaticClass(),
         {"AboutXCL", "PageList", "PageDefault", "PageLinks", "PageNodeImages", "HintColor", "OnGetImageIndex", "OnGetSelectedIndex", "Indent",
          "ReadOnly", "AutoExpand", "OnMouseEnter", "OnMouseLeave", "OnParentColorChange"}},
        {TXcSettingsTreeImages::StaticClass(), {"SelectedIndex", "CollapsedIndex", "ImageIndex", "ExpandedIndex"}},
        {TXcImageListBox::StaticClass(),
         {"Items", "Images", "ImageWidth", "ImageHeight", "Alignment", "ButtonFrame", "ButtonStyle", "ColorHighlight",
          "ColorHighlightText", "FullWidthItemDraw", "ItemHeight", "Sorted", "MultiSelect", "Color", "OnDblClick"}},
        {TXcImageItem::StaticClass(),
         {"Text", "ImageIndex", "Indent", "ListPropertiesUsed", "Font", "ColorHighlight", "ColorHighlightText",
          "Glyph", "Brush"}},
        {TXcTrackBar::StaticClass(),
         {"AboutXCL", "ShowRange", "ToolTips", "ToolTipSide", "HintColor", "OnChanged", "OnToolTip", "OnMouseEnter",
          "OnMouseLeave", "OnParentColorChange", "Max", "Position", "OnChange"}},
    };
    // A null result means the name is not published. EXPECT lets the loops go on after a miss, so
    // one run reports each missing name together with its class.
    for (const XcPublishedNames& c : cases)
        for (const char* name : c.names)
            EXPECT_NE(GetPropInfo(c.cls, String(name)), nullptr) << c.cls->ClassName().ToUtf8() << "." << name;
}

// One published property with its declared default. Booleans, enum values, sets and colours all
// fit the one integer: a boolean is 0 or 1, and a set has one bit for each member.
struct XcPublishedDefault {
    TClass cls;
    const char* name;
    int32_t value;
};

TEST(XcWizardAndListsPublished, OrdinalPropertiesDeclareTheirDefaults) {
    // For the sets, 127 is 0b1111111, the seven lowest bits, one for each of the wizard's seven
    // buttons. VisibleButtons is 4 + 8 + 32 = 44.
    const XcPublishedDefault cases[] = {
        {TXcWizard::StaticClass(), "ButtonBarHeight", 42},
        {TXcWizard::StaticClass(), "ShowDivider", 1},
        {TXcWizard::StaticClass(), "AutoHideButtonBar", 1},
        {TXcWizard::StaticClass(), "DefaultButtons", 1},
        {TXcWizardInteriorPage::StaticClass(), "EnabledButtons", 127},
        // Back, Next and Cancel: bits 2, 3 and 5.
        {TXcWizardInteriorPage::StaticClass(), "VisibleButtons", 0b101100},
        {TXcWizardInteriorPage::StaticClass(), "EnableJumpToPage", 1},
        {TXcWizardPageHeader::StaticClass(), "Height", 70},
        {TXcWizardPageHeader::StaticClass(), "Color", clWindow},
        {TXcWizardPageHeader::StaticClass(), "ImageIndex", -1},
        {TXcWizardPageHeader::StaticClass(), "ImageAlignment", int(TXcWizardImageLeftRight::iaRight)},
        {TXcWizardPageTitle::StaticClass(), "Color", clNone},
        {TXcWizardPageTitle::StaticClass(), "AnchorPlacement", 4},
        {TXcWizardPagePanel::StaticClass(), "BorderWidth", 7},
        {TXcWizardPagePanel::StaticClass(), "Visible", 0},
        {TXcWizardPagePanel::StaticClass(), "Color", clBtnFace},
        {TXcWizardImage::StaticClass(), "Alignment", int(iaStretch)},
        {TXcWizardImage::StaticClass(), "Layout", int(ilStretch)},
        {TXcPageList::StaticClass(), "ShowDesignCaption", int(sdcCenter)},
        {TXcPageList::StaticClass(), "PropagateEnable", 0},
        {TXcSettingsTreeImages::StaticClass(), "SelectedIndex", 2},
        {TXcSettingsTreeImages::StaticClass(), "CollapsedIndex", 0},
        {TXcSettingsTreeImages::StaticClass(), "ImageIndex", -1},
        {TXcSettingsTreeImages::StaticClass(), "ExpandedIndex", 1},
        {TXcImageListBox::StaticClass(), "ButtonStyle", int(fsLighter)},
        {TXcImageListBox::StaticClass(), "ColorHighlight", clHighlight},
        {TXcImageListBox::StaticClass(), "ColorHighlightText", clHighlightText},
        {TXcImageItem::StaticClass(), "ImageIndex", -1},
        {TXcTrackBar::StaticClass(), "ShowRange", 1},
        {TXcTrackBar::StaticClass(), "ToolTips", 0},
        {TXcTrackBar::StaticClass(), "ToolTipSide", int(tsLeft)},
        {TXcTrackBar::StaticClass(), "HintColor", clDefault},
    };
    for (const XcPublishedDefault& c : cases) {
        const TPropInfo* prop = GetPropInfo(c.cls, String(c.name));
        // This has to be an ASSERT, because the next check reads through the pointer. A missing
        // property therefore ends the whole test, and the later rows are not tried.
        ASSERT_NE(prop, nullptr) << c.cls->ClassName().ToUtf8() << "." << c.name;
        EXPECT_EQ(prop->Default(), c.value) << c.cls->ClassName().ToUtf8() << "." << c.name;
    }
}

// The new-conversion wizard, set up through its published properties.
class XcWizardPublishedTest : public XcWizardFormTest {
protected:
    // The base fixture is set up first and the wizard is built on top of it; the tests use wizard
    // and its pages only after both steps.
    void SetUp() override {
        XcWizardFormTest::SetUp();
        BuildConversionWizard();
    }
};

TEST_F(XcWizardPublishedTest, TheBarHeightAndTheVisibleButtonsSetThroughTheLookupLayOutTheBar) {
    // At a bar height of 25 the Next button is left with no height at all. The declared default of
    // 42 is put back before the visible buttons are looked at.
    SetOrdProp(wizard, "ButtonBarHeight", 25);
    EXPECT_EQ(ButtonControl(TXcWizardButtonKind::bkNext)->Height(), 0);
    SetOrdProp(wizard, "ButtonBarHeight", 42);
    // The text names the whole new set and does not add to the old one. Next is visible by default
    // but is not named here, so it drops out and its control must be hidden, while Back stays.
    SetSetProp(pgSettings, "VisibleButtons", u"[bkBack,bkCancel]");
    EXPECT_EQ(pgSettings->VisibleButtons(),
              (TXcWizardButtonSet{TXcWizardButtonKind::bkBack, TXcWizardButtonKind::bkCancel}));
    EXPECT_FALSE(ButtonControl(TXcWizardButtonKind::bkNext)->Visible());
    EXPECT_TRUE(ButtonControl(TXcWizardButtonKind::bkBack)->Visible());
}

TEST_F(XcWizardPublishedTest, TheButtonPropertiesReachTheButtonControls) {
    // The lookup hands back a general object pointer, hence the cast. The ASSERT then makes sure
    // that it is the very object the typed accessor returns before anything is written to it.
    auto* next = static_cast<TXcWizardNavigateButton*>(GetObjectProp(wizard, "ButtonNext"));
    ASSERT_EQ(next, wizard->ButtonNext());
    SetStrProp(next, "Caption", u"下一步");
    SetOrdProp(next, "Width", 90);
    // ButtonNext holds the settings, while ButtonControl gives the control on the bar. Writing to
    // the first must show on the second without any further call.
    EXPECT_EQ(ButtonControl(TXcWizardButtonKind::bkNext)->Caption(), u"下一步");
    EXPECT_EQ(ButtonControl(TXcWizardButtonKind::bkNext)->Width(), 90);
    // Nothing in this test sets the modal result, so mrOk is what the Finish button starts out
    // with.
    EXPECT_EQ(GetOrdProp(wizard->ButtonFinish(), "ModalResult"), mrOk);
}

TEST_F(XcWizardPublishedTest, TheWizardsButtonEventsAreTheButtonControlsClickEvents) {
    int clicks = 0;
    // The lambda is wrapped as a TNotifyEvent first, because std::any keeps the exact type put
    // into it and would otherwise hold the closure's own type. The handler refers to the local
    // counter, so the button must not be clicked after the test body ends.
    SetMethodProp(wizard, "OnNextButtonClick", std::any(TNotifyEvent([&](TObject*) { ++clicks; })));
    EXPECT_TRUE(GetMethodProp(wizard, "OnNextButtonClick").has_value());
    // An event that has no handler reads back as an empty any, which is how set and unset events
    // are told apart.
    EXPECT_FALSE(GetMethodProp(wizard, "OnBackButtonClick").has_value());
    // Next is enabled on the page before the click. The click must then do two things: call the
    // handler exactly once and still move the wizard on to pgFilter, so the handler does not
    // replace the move.
    pgSettings->SetButtonEnabled(TXcWizardButtonKind::bkNext, true);
    ButtonControl(TXcWizardButtonKind::bkNext)->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(wizard->ActivePage(), pgFilter);
}

TEST_F(XcWizardPublishedTest, TheActivePageAndThePageObjectsAreSetThroughTheLookup) {
    // From here on pgSettings is no longer the active page, so the changes below are made to a
    // page that is not the current one.
    SetObjectProp(wizard, "ActivePage", pgFilter);
    EXPECT_EQ(wizard->ActivePage(), pgFilter);
    auto* header = static_cast<TXcWizardPageHeader*>(GetObjectProp(pgSettings, "Header"));
    SetOrdProp(header, "Height", 60);
    // An enum property is set by the name of its value, and the typed accessor then returns the
    // matching constant.
    SetEnumProp(GetObjectProp(pgSettings, "Image"), "Layout", u"ilTile");
    // The title is reached through the header object here but read back through the page's own
    // Title accessor, so both must lead to the same object.
    SetStrProp(GetObjectProp(header, "Title"), "Text", u"设置");
    EXPECT_EQ(pgSettings->Header()->Height(), 60);
    EXPECT_EQ(pgSettings->Image()->Layout(), ilTile);
    EXPECT_EQ(pgSettings->Title()->Text(), u"设置");
}

// The options dialog's controls on a shown form.
class XcOptionsControlsPublishedTest : public FormTest {
protected:
    // The form exists only after the base set-up, and it is shown before a control is added, so
    // the controls in these tests are created on a visible form.
    void SetUp() override {
        FormTest::SetUp();
        form = ShownForm({50, 50, 450, 350});
    }
    // Creates a control with the form as both owner and parent. The caller gets a plain pointer
    // and does not delete it. T needs a constructor that accepts the form.
    template <class T>
    T* Add() {
        auto* control = new T(form);
        control->SetParent(form);
        return control;
    }

    TStartedUiUnits units_;
    TForm* form = nullptr;
};

TEST_F(XcOptionsControlsPublishedTest, ThePageListTakesItsActivePageThroughTheLookup) {
    auto* list = Add<TXcPageList>();
    TXcStandardPage* pages[2] = {new TXcStandardPage(form), new TXcStandardPage(form)};
    // The pages are owned by the form but join the list through SetParent, and the order of these
    // calls gives their index: pages[0] is 0 and pages[1] is 1.
    for (TXcStandardPage* page : pages) page->SetParent(list);
    list->SelectPageIndex(0);
    // Page 0 is selected beforehand, so the check below can pass only if the lookup really changed
    // the active page.
    SetObjectProp(list, "ActivePage", pages[1]);
    EXPECT_EQ(list->ActivePage(), pages[1]);
    // Index 0 is already taken by pages[0]. Setting it on pages[1] moves that page to the front of
    // the list.
    SetOrdProp(pages[1], "PageIndex", 0);
    EXPECT_EQ(list->Pages()[0], pages[1]);
}

TEST_F(XcOptionsControlsPublishedTest, TheSettingsTreeDrivesThePageListItIsGivenThroughTheLookup) {
    auto* list = Add<TXcPageList>();
    TXcStandardPage* pages[2] = {new TXcStandardPage(form), new TXcStandardPage(form)};
    for (TXcStandardPage* page : pages) page->SetParent(list);
    list->SelectPageIndex(0);
    auto* tree = Add<TXcSettingsTreeView>();
    // The cast relies on the settings tree creating its nodes as TXcPageIndexNode; a node of
    // another type would make the SetPageIndex calls below invalid.
    auto* general = static_cast<TXcPageIndexNode*>(tree->Items()->Add(nullptr, u"常规"));
    auto* performance = static_cast<TXcPageIndexNode*>(tree->Items()->Add(nullptr, u"性能"));
    general->SetPageIndex(0);
    performance->SetPageIndex(1);
    // The list is first cast to IPageList, which picks that interface of the object, and is then
    // passed on as the general IInterface the lookup takes. The tree must find IPageList again
    // from it, as the next check shows.
    SetInterfaceProp(tree, "PageList", IntfCast<IInterface>(static_cast<IPageList*>(list)));
    EXPECT_EQ(tree->PageList(), static_cast<IPageList*>(list));
    // The node indexes and the page list are in place before the selection changes. The selected
    // node carries index 1, so the list has to leave page 0 for pages[1].
    tree->SetSelected(performance);
    EXPECT_EQ(list->ActivePage(), pages[1]);
    EXPECT_TRUE(GetInterfaceProp(tree, "PageList"));
}

TEST_F(XcOptionsControlsPublishedTest, TheTrackBarTreeAndListBoxTakeTheirOwnPropertiesThroughTheLookup) {
    auto* bar = Add<TXcTrackBar>();
    // The side is given by its name, the switch as an ordinal with 1 for true. Both differ from
    // the declared defaults, tsLeft and 0, so a write that had no effect would fail.
    SetEnumProp(bar, "ToolTipSide", u"tsTop");
    SetOrdProp(bar, "ToolTips", 1);
    EXPECT_EQ(bar->ToolTipSide(), tsTop);
    EXPECT_TRUE(bar->ToolTips());

    auto* tree = Add<TXcSettingsTreeView>();
    SetOrdProp(tree, "PageDefault", 3);
    // The image settings are an object of their own, so this takes two steps: fetch the object by
    // name, then set its property. The value 5 differs from the default of 2.
    SetOrdProp(GetObjectProp(tree, "PageNodeImages"), "SelectedIndex", 5);
    EXPECT_EQ(tree->PageDefault(), 3);
    EXPECT_EQ(tree->PageNodeImages()->SelectedIndex(), 5);

    auto* box = Add<TXcImageListBox>();
    SetEnumProp(box, "ButtonStyle", u"fsDark");
    EXPECT_EQ(box->ButtonStyle(), fsDark);
    // The lookup must return the live collection and not a copy, since the item is added through
    // the typed accessor below.
    ASSERT_EQ(GetObjectProp(box, "Items"), box->Items());
    TXcImageItem* item = box->Items()->Add();
    SetStrProp(item, "Text", u"水印");
    // The text set on the item also shows in the box's string list, at index 0 as it is the only
    // item.
    EXPECT_EQ(box->Strings()->Strings(0), u"水印");
}

// ListPropertiesUsed says which properties an item takes from its list box. Those are not stored
// with the item, and the ones left out of the set are.
TEST_F(XcOptionsControlsPublishedTest, AnImageItemStoresOnlyTheFontAndColoursItKeepsItself) {
    auto* box = Add<TXcImageListBox>();
    TXcImageItem* item = box->Items()->Add();
    // A new item takes both its colours and its font from the list, so neither is stored.
    EXPECT_FALSE(IsStoredProp(item, "ColorHighlight"));
    EXPECT_FALSE(IsStoredProp(item, "Font"));
    // The set now holds the font alone. Both highlight colours become the item's own and are
    // stored, while the font still comes from the list and is not.
    SetSetProp(item, "ListPropertiesUsed", u"[puFont]");
    EXPECT_TRUE(IsStoredProp(item, "ColorHighlight"));
    EXPECT_TRUE(IsStoredProp(item, "ColorHighlightText"));
    EXPECT_FALSE(IsStoredProp(item, "Font"));
}

} // namespace

TEST(XcWizardAndListsPublished, EveryExtendedBasePublishesTheAboutEntryWhichHoldsNothing) {
    for (TClass cls : {TXcDesktopAlertStack::StaticClass(), TXcDesktopAlert::StaticClass(),
                       TXcLabel::StaticClass(), TXcTrackBar::StaticClass(), TXcSettingsTreeView::StaticClass()})
        EXPECT_NE(GetPropInfo(cls, u"AboutXCL"), nullptr) << cls->ClassName().ToUtf8();
    // The about type publishes no Name, so the entry has nothing of that kind to show or to save.
    EXPECT_EQ(GetPropInfo(TXCLAboutInfo::StaticClass(), u"Name"), nullptr);
    TXcTrackBar bar(nullptr);
    // Objects of two unrelated control classes return equal values, so the entry carries nothing
    // that depends on the object or its class.
    EXPECT_EQ(bar.AboutXCL(), TXcLabel(nullptr).AboutXCL());
}

TEST(XcWizardAndListsPublished, EveryExtendedClassPublishesTheAboutEntryAndEveryWindowedOneTheFocusFrameSwitch) {
    struct Case {
        TClass cls;
        // True where the class must publish DotNetHighlighting. The three rows with false are the
        // graphic control base, the label and the speed button.
        bool windowed;
    } const cases[] = {
        {TXcExCustomControl::StaticClass(), true},   {TXcExGraphicControl::StaticClass(), false},
        {TXcExForm::StaticClass(), true},            {TXcExCustomEdit::StaticClass(), true},
        {TXcExCustomListBox::StaticClass(), true},   {TXcExCustomMaskEdit::StaticClass(), true},
        {TXcExCustomTreeView::StaticClass(), true},  {TXcExTrackBar::StaticClass(), true},
        {TXcValidateEdit::StaticClass(), true},      {TXcFilenameEdit::StaticClass(), true},
        {TXcDirectoryEdit::StaticClass(), true},     {TXcPageList::StaticClass(), true},
        {TXcStandardPage::StaticClass(), true},      {TXcWizard::StaticClass(), true},
        {TXcImageListBox::StaticClass(), true},      {TXcSettingsTreeView::StaticClass(), true},
        {TXcTrackBar::StaticClass(), true},          {TXcFormDesktopAlert::StaticClass(), true},
        {TXcLabel::StaticClass(), false},            {TXcImageSpeedButton::StaticClass(), false},
    };
    for (const Case& c : cases) {
        const std::string name = c.cls->ClassName().ToUtf8();
        EXPECT_NE(GetPropInfo(c.cls, u"AboutXCL"), nullptr) << name;
        const TPropInfo* frame = GetPropInfo(c.cls, u"DotNetHighlighting");
        // The comparison works both ways: a windowed class without the switch fails, and so does a
        // graphic one that has it.
        EXPECT_EQ(frame != nullptr, c.windowed) << name;
        // The pointer is null for the graphic classes, so the default is read only where the
        // switch was found. It must be 0, which means off.
        if (frame) EXPECT_EQ(frame->Default(), 0) << name;
    }
}
