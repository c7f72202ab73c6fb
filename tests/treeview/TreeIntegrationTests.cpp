// The tree as a framework control: copying another tree with its header, the
// read-only refusal, focus on a disabled or hidden form, the operation
// bracket, and a descendant's column class.

#include <gtest/gtest.h>

#include <memory>

#include "TreePaintFixture.h"
#include "platform/rtl/Exceptions.h"
#include "treeview/TreeProperties.h"
#include "treeview/ViewTreeHeader.h"

namespace {

// A column type that differs from the standard one only in its class, so that a dynamic_cast can
// tell which class the header created. It takes over the constructors of its base.
class TTaggedColumn : public TViewTreeColumn {
    RTL_CLASS(TTaggedColumn, TViewTreeColumn);

public:
    using TViewTreeColumn::TViewTreeColumn;
};

class TTaggedColumnTree : public TBaseViewTree {
public:
    using TBaseViewTree::TBaseViewTree;
    // The class that the header's AddColumn instantiates for this tree. A descendant overrides it
    // to get its own columns without touching the header.
    TClass ColumnClass() const override { return TTaggedColumn::StaticClass(); }
};

} // namespace

RTL_PUBLISHED_NONE(TTaggedColumn);

TEST(TreeIntegration, AssignCopiesTheHeaderAndRecreatesTheWindowForOtherScrollBars) {
    // The target is a string tree and the source a base tree, so the copy also works between
    // different tree classes. The source has no form and needs none.
    TPaintedTree<> target(0);
    TBaseViewTree source(nullptr);
    TVTHeader* header = source.Header();
    header->Columns()->AddColumn(u"文件", 150);
    header->Columns()->AddColumn(u"大小", 60);
    header->SetStyle(hsXPStyle);
    header->SetSortColumn(1);
    header->SetHeight(24);
    source.ScrollBarOptions()->SetScrollBars(TScrollStyle::ssVertical);
    // Read before the assignment. The fixture has already created the target's window, so there is
    // a handle to compare with afterwards.
    const HWND before = target.tree->Handle();

    target.tree->Assign(&source);
    TVTHeader* copied = target.tree->Header();
    // An assertion, because the lines below index the columns and would go out of range on a short
    // list.
    ASSERT_EQ(copied->Columns()->Count(), 2);
    EXPECT_EQ(String((*copied->Columns())[0]->Text()), String(u"文件"));
    EXPECT_EQ((*copied->Columns())[1]->Width(), 60);
    EXPECT_EQ(copied->Style(), hsXPStyle);
    EXPECT_EQ(copied->SortColumn(), 1);
    EXPECT_EQ(copied->Height(), 24);
    EXPECT_EQ(target.tree->ScrollBarOptions()->ScrollBars(), TScrollStyle::ssVertical);
    // The handle must differ: the scroll bars are part of how the window is created, so taking
    // over ssVertical makes the tree build a new window. Code that keeps a handle across Assign
    // must fetch it again.
    EXPECT_NE(target.tree->Handle(), before);
}

TEST(TreeIntegration, AReadOnlyTreeRefusesTheAssignmentAndCopiesNothing) {
    TBaseViewTree source(nullptr), readOnly(nullptr);
    source.SetIndent(30);
    source.Header()->Columns()->AddColumn(u"文件", 150);
    // Only the receiving tree is read-only; the option on a source would not be tested by this.
    readOnly.TreeOptions()->SetMiscOptions({toReadOnly});
    EXPECT_THROW(readOnly.Assign(&source), EConvertError);
    // The indent is still 18 and not the source's 30, and no columns arrived: the refusal comes
    // before anything is copied, so no half-assigned tree is left.
    EXPECT_EQ(readOnly.Indent(), 18u);
    EXPECT_FALSE(readOnly.HasHeaderColumns());
}

TEST(TreeIntegration, NoFocusOnADisabledOrHiddenForm) {
    struct Case {
        const char* name;
        bool formEnabled, formVisible, canFocus;
    };
    for (const Case& c : {Case{"enabled and shown", true, true, true}, Case{"disabled", false, true, false},
                          Case{"hidden", true, false, false}}) {
        SCOPED_TRACE(c.name);
        // A new form for each case, so that a disabled or hidden state cannot leak into the next
        // one.
        TPaintedTree<> t(0);
        // Shown first in every case, so the hidden case tests a form that was visible and then
        // hidden, not one that was never shown.
        t.form->Show();
        t.form->SetEnabled(c.formEnabled);
        if (!c.formVisible) t.form->Hide();
        EXPECT_EQ(t.tree->CanFocus(), c.canFocus);
    }
}

TEST(TreeIntegration, EndOperationWithoutBeginAsserts) {
    TBaseViewTree tree(nullptr);
    // The balanced pair brings the tree back to no open operation, so the assertion below fires
    // for one end too many, even after earlier valid use.
    tree.BeginOperation();
    tree.EndOperation();
    EXPECT_THROW(tree.EndOperation(), EAssertionFailed);
}

TEST(TreeIntegration, ADescendantsColumnClassIsWhatAddColumnMakes) {
    TTaggedColumnTree tree(nullptr);
    // The cast yields null for a plain TViewTreeColumn, so a result other than null proves that
    // the class from ColumnClass was used.
    EXPECT_NE(dynamic_cast<TTaggedColumn*>(tree.Header()->Columns()->AddColumn(u"文件", 150)), nullptr);
}
