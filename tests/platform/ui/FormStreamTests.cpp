// A form through the component stream: its controls nest as they are
// parented, belong to the form, and take their parents back when read.

#include "ControlFixture.h"

#include "StartedUiUnits.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Timer.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/Panel.h"

namespace {

class FormStreamTest : public FormTest {
protected:
    // The form becomes the owner whatever parent is given, so a control nested in a panel still
    // counts as the form's component and is found there by name.
    template <class T>
    T* Add(const char16_t* name, TWinControl* parent) {
        auto* component = new T(form);
        component->SetName(name);
        if (parent) component->SetParent(parent);
        return component;
    }

    // Declared ahead of form, so it is constructed before the form is created.
    TStartedUiUnits units_;
    TForm* form = Application().CreateForm<TForm>();
};

TEST_F(FormStreamTest, ControlsComeBackOnTheirParentsAndBelongToTheForm) {
    auto* panel = Add<TPanel>(u"pnlOptions", form);
    Add<TEdit>(u"edtFolder", panel)->SetText(u"~/Conversion");
    Add<TLabel>(u"lblFolder", panel);
    // With no parent, the timer can reach the stream through the form's ownership alone.
    auto* timer = new TTimer(form);
    timer->SetName(u"tmrCheck");
    TBytesStream stream;
    WriteComponent(stream, form);

    TForm* copy = Application().CreateForm<TForm>();
    // Writing leaves the position at the end, and reading has to start from the beginning.
    stream.SetPosition(0);
    ReadComponent(stream, copy);
    // Panel, edit, label and timer make 4; an edit read both as the panel's child and as the
    // form's component would push the count past that.
    ASSERT_EQ(copy->ComponentCount(), 4) << "each component once";
    auto* readPanel = dynamic_cast<TPanel*>(copy->FindComponent(u"pnlOptions"));
    auto* readEdit = dynamic_cast<TEdit*>(copy->FindComponent(u"edtFolder"));
    auto* readLabel = dynamic_cast<TLabel*>(copy->FindComponent(u"lblFolder"));
    ASSERT_TRUE(readPanel && readEdit && readLabel);
    EXPECT_EQ(readPanel->Parent(), copy);
    EXPECT_EQ(readEdit->Parent(), readPanel);
    EXPECT_EQ(readLabel->Parent(), readPanel);
    EXPECT_EQ(readEdit->Text(), u"~/Conversion");
    EXPECT_NE(dynamic_cast<TTimer*>(copy->FindComponent(u"tmrCheck")), nullptr);
}

} // namespace
