// The page list and the wizard through a form stream: each holds its pages
// in page order with the controls on them, and reads back whole.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "WizardFixture.h"
#include "controls/XcPageList.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"

namespace {

// The classes a reader makes by name, registered for one test.
class TRegisteredClasses {
public:
    // Registration lasts as long as the object, so a failing assertion that leaves the test early
    // still unregisters the classes.
    TRegisteredClasses(std::initializer_list<TClass> classes) : classes_(classes) { RegisterClasses(classes); }
    ~TRegisteredClasses() {
        for (TClass cls : classes_) UnRegisterClass(cls);
    }
    // A copy would unregister the same classes a second time in its destructor.
    TRegisteredClasses(const TRegisteredClasses&) = delete;
    TRegisteredClasses& operator=(const TRegisteredClasses&) = delete;

private:
    // An own copy, since the array behind an initializer list does not outlive the constructor
    // call.
    std::vector<TClass> classes_;
};

// Form's components written and read into a new form.
TForm* ReadIntoNewForm(TForm* form) {
    TBytesStream stream;
    WriteComponent(stream, form);
    TForm* copy = Application().CreateForm<TForm>();
    // Writing leaves the position at the end of the stream; without going back to the start the
    // reader would find nothing.
    stream.SetPosition(0);
    ReadComponent(stream, copy);
    return copy;
}

// Adds class registration to the wizard fixture. As a member, classes_ is in place before a test
// body runs and so before anything is read.
class XcPageStreamTest : public XcWizardFormTest {
protected:
    TRegisteredClasses classes_{TXcPageList::StaticClass(), TXcStandardPage::StaticClass(), TXcWizard::StaticClass(),
                                TXcWizardInteriorPage::StaticClass()};
};

TEST_F(XcPageStreamTest, APageListKeepsItsPagesInPageOrderWithTheirControlsAndItsActivePage) {
    // The page list test works on a plain form of its own, put in the fixture's form variable.
    form = Application().CreateForm<TForm>();
    form->SetBounds(40, 40, 450, 350);
    auto* list = new TXcPageList(form);
    list->SetName(u"plOptions");
    list->SetAlign(alClient);
    list->SetParent(form);
    const char16_t* names[] = {u"pgGeneral", u"pgPerformance", u"pgAdvanced"};
    for (const char16_t* name : names) {
        auto* page = new TXcStandardPage(form);
        page->SetName(name);
        page->SetCaption(name);
        page->SetParent(list);
        auto* edit = new TEdit(form);
        edit->SetText(name);
        edit->SetParent(page);
    }
    // Makes page order differ from creation order: the list becomes pgAdvanced, pgGeneral,
    // pgPerformance. A stream that followed creation order would fail the comparison below. Index
    // 1 is then pgGeneral, which is neither the first page in the list nor the last one added.
    list->ReorderPage(2, 0);
    list->SelectPageIndex(1);

    TForm* copy = ReadIntoNewForm(form);
    auto* read = dynamic_cast<TXcPageList*>(copy->FindComponent(u"plOptions"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Parent(), copy);
    // The form owns the pages and edits while the list and pages are their parents, so a control
    // could be written twice, once by each route. Equal counts rule that out.
    EXPECT_EQ(copy->ComponentCount(), form->ComponentCount()) << "every control once";
    ASSERT_EQ(read->CountPages(), 3);
    for (int i = 0; i < 3; ++i) {
        TXcCustomPage* page = read->PageAt(i);
        // The expected name comes from the reordered original, and since each edit's text was set
        // to its page's name, it also shows that the edit came back on the right page.
        const String name = list->PageAt(i)->Name();
        EXPECT_EQ(page->Name(), name) << i;
        EXPECT_EQ(page->PageList(), read) << i;
        ASSERT_EQ(page->ControlCount(), 1) << i;
        auto* edit = dynamic_cast<TEdit*>(page->Controls(0));
        ASSERT_NE(edit, nullptr) << i;
        EXPECT_EQ(edit->Text(), name) << i;
    }
    EXPECT_EQ(read->ActivePage(), copy->FindComponent(u"pgGeneral"));
}

TEST_F(XcPageStreamTest, AWizardKeepsItsPagesInOrderWithTheirControlsAndOnlyItsOwnButtons) {
    BuildConversionWizard();
    // The copies are looked up by name in the new form, so the wizard and both pages need names
    // before writing.
    wizard->SetName(u"wizNewConversion");
    pgSettings->SetName(u"pgSettings");
    pgFilter->SetName(u"pgFilter");

    TForm* copy = ReadIntoNewForm(form);
    auto* read = dynamic_cast<TXcWizard*>(copy->FindComponent(u"wizNewConversion"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Parent(), copy);
    EXPECT_EQ(copy->ComponentCount(), form->ComponentCount()) << "every control once";
    ASSERT_EQ(read->Pages().Count(), 2);
    TXcWizardCustomPage* settings = read->Pages()[0];
    EXPECT_EQ(settings, copy->FindComponent(u"pgSettings"));
    EXPECT_EQ(read->Pages()[1], copy->FindComponent(u"pgFilter"));
    EXPECT_EQ(settings->Wizard(), read);
    // Compared with the original page and not with fixed values, so the test follows whatever the
    // fixture sets up.
    EXPECT_EQ(settings->VisibleButtons(), pgSettings->VisibleButtons());
    EXPECT_EQ(read->Pages()[1]->Header()->Title()->Text(), pgFilter->Header()->Title()->Text());
    EXPECT_EQ(read->ActivePage(), settings) << "loading activates the first page";
    // Nine in both wizards: buttons that were streamed as well as made by the wizard itself would
    // raise the count of the copy.
    EXPECT_EQ(read->ControlCount(), wizard->ControlCount()) << "the two pages and the wizard's own seven buttons";
    EXPECT_EQ(read->ButtonBack()->Caption(), u"< 返回");
    // Goes two levels down, from page to panel to edit, to show that nested controls are read back
    // too.
    ASSERT_EQ(settings->ControlCount(), 1);
    auto* panel = dynamic_cast<TPanel*>(settings->Controls(0));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->ControlCount(), 1);
    EXPECT_NE(dynamic_cast<TEdit*>(panel->Controls(0)), nullptr);
}

} // namespace
