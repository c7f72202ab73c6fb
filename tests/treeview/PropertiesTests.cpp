/*
 * Checks the settings of a tree: the values it starts with, what a setter changes besides its own
 * value, and how settings are carried over. They come from old option names through
 * ApplyLegacyOptions and ApplyLegacyStringOptions, from another options object through
 * SetTreeOptions, or from a whole tree through Assign. Most tests set a value and read it back;
 * where row counts or heights depend on it, ExpectTreeConsistent recounts the tree.
 */
#include <gtest/gtest.h>

#include "TreeRecount.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/graphics/Picture.h"
#include "treeview/ViewStringTree.h"

namespace {

TEST(TreeProperties, ANewStringTreeStartsFromTheDocumentedDefaults) {
    TViewStringTree tree(nullptr);
    // Listed in the order of the colour index. If Count grows, C++ fills the missing places with
    // zero, so a new colour needs its entry here.
    const TColor colors[TVTColors::Count] = {clBtnShadow, clHighlight, clHighlight, clHighlight, clBtnFace,
                                             clBtnShadow, clBtnFace,   clBtnFace,   clWindowText, clHighlight,
                                             clBtnFace,   clHighlight, clHighlight, clHighlight, clBtnShadow};
    for (int i = 0; i < TVTColors::Count; ++i) EXPECT_EQ(tree.Colors()->Color(i), colors[i]) << "colour " << i;
    TStringTreeOptions* options = tree.TreeOptions();
    EXPECT_EQ(options->PaintOptions(), (TVTPaintOptions{toShowButtons, toShowDropmark, toShowRoot, toShowTreeLines,
                                                        toThemeAware, toUseBlendedImages}));
    EXPECT_EQ(options->AnimationOptions(), TVTAnimationOptions{}) << "a new tree does not animate toggles";
    EXPECT_EQ(options->AutoOptions(), (TVTAutoOptions{toAutoDropExpand, toAutoScrollOnExpand, toAutoTristateTracking,
                                                      toAutoDeleteMovedNodes}));
    EXPECT_EQ(options->SelectionOptions(), TVTSelectionOptions{});
    EXPECT_EQ(options->MiscOptions(), (TVTMiscOptions{toAcceptOLEDrop, toFullRepaintOnResize, toInitOnSave,
                                                      toToggleOnDblClick, toWheelPanning, toEditOnClick}));
    EXPECT_EQ(options->StringOptions(), (TVTStringOptions{toSaveCaptions, toAutoAcceptEditChange}));
    EXPECT_EQ(options->ExportMode(), emAll);
    EXPECT_EQ(tree.AnimationDuration(), 200u);
    // -1, not 0: the same value that any negative size is stored as.
    EXPECT_EQ(tree.NodeDataSize(), -1);
    EXPECT_EQ(tree.DefaultNodeHeight(), 18u);
    EXPECT_EQ(tree.Indent(), 18u);
    EXPECT_EQ(tree.Margin(), 4);
    EXPECT_EQ(tree.FocusedColumn(), kNoColumn);
    EXPECT_EQ(tree.BorderStyle(), kSingleBorder);
    EXPECT_TRUE(tree.Background()->Graphic() == nullptr);
    // The setter also switches the option: a duration above 0 turns animated toggling on and 0
    // turns it off. A new tree has 200 with the option off, so the two agree only once the setter
    // has run.
    tree.SetAnimationDuration(100);
    EXPECT_TRUE(options->AnimationOptions().Contains(toAnimatedToggle));
    tree.SetAnimationDuration(0);
    EXPECT_FALSE(options->AnimationOptions().Contains(toAnimatedToggle));
}

TEST(TreeProperties, SettersWithTheirSideEffects) {
    TBaseViewTree tree(nullptr);
    tree.SetRootNodeCount(2);
    PViewNode first = tree.RootNode()->firstChild;
    tree.SetDefaultNodeHeight(30);
    // Zero brings back 18. Were it merely ignored, the 30 set just before would remain.
    tree.SetDefaultNodeHeight(0);
    EXPECT_EQ(tree.DefaultNodeHeight(), 18u);
    tree.SetDefaultNodeHeight(25);
    EXPECT_EQ(first->nodeHeight, 18) << "existing nodes keep their heights";
    // The root takes the new default itself, which changes its total height; the recount below
    // checks that the sum was kept up.
    EXPECT_EQ(tree.RootNode()->nodeHeight, 25);
    ExpectTreeConsistent(tree);

    TCustomImageList custom(nullptr, 16, 16);
    tree.SetCheckImageKind(ckCustom);
    // The custom kind has no images until a list is assigned; there is no fallback to a built-in
    // one.
    EXPECT_EQ(tree.CheckImages(), nullptr);
    tree.SetCustomCheckImages(&custom);
    EXPECT_EQ(tree.CheckImages(), &custom);
    tree.SetCustomCheckImages(nullptr);
    EXPECT_EQ(tree.CheckImages(), nullptr);

    // A name that is not a known format gives -1 and adds no entry.
    EXPECT_EQ(tree.ClipboardFormats()->Add(u"No Such Format"), -1);
    EXPECT_EQ(tree.ClipboardFormats()->Count(), 0);

    // The flat style is refused before anything is stored, so the regular one stays.
    EXPECT_THROW(tree.ScrollBarOptions()->SetScrollBarStyle(sbmFlat), EAssertionFailed);
    EXPECT_EQ(tree.ScrollBarOptions()->ScrollBarStyle(), sbmRegular);
}

TEST(TreeProperties, FreedImageListsAreForgotten) {
    TBaseViewTree tree(nullptr);
    auto images = std::make_unique<TCustomImageList>(nullptr, 16, 16);
    auto states = std::make_unique<TCustomImageList>(nullptr, 16, 16);
    tree.SetImages(images.get());
    tree.SetStateImages(states.get());
    // The lists are destroyed while the tree still refers to them. It has to clear its pointers at
    // that moment, as nothing else tells it.
    images.reset();
    states.reset();
    EXPECT_EQ(tree.Images(), nullptr);
    EXPECT_EQ(tree.StateImages(), nullptr);
}

TEST(TreeOptionsTests, LegacyOptionsTable) {
    const struct {
        std::vector<String> identifiers;
        // The five sets appear in this order in the rows of the table. The second row has one old
        // name for each of them, such as voHotTrack for painting and voFullRowSelect for
        // selection.
        TVTPaintOptions paint;
        TVTSelectionOptions selection;
        TVTAutoOptions autoOptions;
        TVTMiscOptions misc;
        TVTAnimationOptions animation;
    } cases[] = {
        {{u"voShowRoot", u"voMultiSelect"}, {toShowRoot}, {toMultiSelect}, {}, {}, {}},
        {{u"voAnimatedToggle", u"voAutoSort", u"voCheckSupport", u"voHotTrack", u"voFullRowSelect"},
         {toHotTrack}, {toFullRowSelect}, {toAutoSort}, {toCheckSupport}, {toAnimatedToggle}},
        {{u"toShowRoot", u"voNoSuchOption", u"voToggleOnDblClick"}, {}, {}, {}, {toToggleOnDblClick}, {}},
        {{}, {}, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        TViewStringTree tree(nullptr);
        // The names replace the sets and are not added to them: a new tree starts with six paint
        // options, yet the first case ends with toShowRoot alone, and an empty list clears all
        // five sets. An unknown name is skipped and the names after it still count.
        ApplyLegacyOptions(*tree.TreeOptions(), c.identifiers);
        const auto* o = tree.TreeOptions();
        EXPECT_EQ(o->PaintOptions(), c.paint);
        EXPECT_EQ(o->SelectionOptions(), c.selection);
        EXPECT_EQ(o->AutoOptions(), c.autoOptions);
        EXPECT_EQ(o->MiscOptions(), c.misc);
        EXPECT_EQ(o->AnimationOptions(), c.animation);
    }
}

TEST(TreeOptionsTests, LegacyStringOptionsTable) {
    // Every case starts from the defaults, toSaveCaptions and toAutoAcceptEditChange.
    const struct {
        const char* name;
        std::vector<String> identifiers;
        TVTStringOptions expected;
    } cases[] = {
        {"one", {u"soSaveCaptions"}, {toSaveCaptions}},
        {"both", {u"soShowStaticText", u"soSaveCaptions"}, {toSaveCaptions, toShowStaticText}},
        {"none empties the set", {}, {}},
        // Only the old set's names count: neither the new names nor an old-looking third one.
        {"unknown names", {u"toShowStaticText", u"soAutoAcceptEditChange", u"voShowRoot"}, {}},
    };
    for (const auto& c : cases) {
        TViewStringTree tree(nullptr);
        // Here too the set is built anew. No case ends with toAutoAcceptEditChange, although each
        // tree starts with it, since no old name stands for it.
        ApplyLegacyStringOptions(*tree.TreeOptions(), c.identifiers);
        EXPECT_EQ(tree.TreeOptions()->StringOptions(), c.expected) << c.name;
    }
}

TEST(TreeOptionsTests, AssignToCopiesFiveSetsAndStringOptionsButNotTheExportMode) {
    TViewStringTree source(nullptr), target(nullptr);
    TStringTreeOptions* from = source.TreeOptions();
    // Each of the six sets gets a value other than its default, so a set that was not copied shows
    // up below.
    from->SetPaintOptions({toShowRoot, toHotTrack});
    from->SetAnimationOptions({toAnimatedToggle});
    from->SetAutoOptions({toAutoSort});
    from->SetSelectionOptions({toMultiSelect});
    from->SetMiscOptions({toCheckSupport});
    from->SetStringOptions({toShowStaticText});
    from->SetExportMode(emChecked);
    // Copies the values into the target's own options object. Had the target taken over the
    // source's object, its export mode would read emChecked at the end.
    target.SetTreeOptions(from);
    TStringTreeOptions* to = target.TreeOptions();
    EXPECT_EQ(to->PaintOptions(), from->PaintOptions());
    EXPECT_EQ(to->AnimationOptions(), from->AnimationOptions());
    EXPECT_EQ(to->AutoOptions(), from->AutoOptions());
    EXPECT_EQ(to->SelectionOptions(), from->SelectionOptions());
    EXPECT_EQ(to->MiscOptions(), from->MiscOptions());
    EXPECT_EQ(to->StringOptions(), from->StringOptions());
    EXPECT_EQ(to->ExportMode(), emAll);
}

TEST(TreeOptionsTests, SwitchingHiddenNodesOnAndOffEqualsTheRecount) {
    TBaseViewTree tree(nullptr);
    tree.SetRootNodeCount(4);
    PViewNode hidden = tree.RootNode()->firstChild;
    // The hidden node is expanded and has three children, one of them hidden itself, so a whole
    // subtree enters and leaves the count and not just one row.
    tree.ChangeChildCount(hidden, 3);
    tree.ToggleExpanded(hidden);
    tree.SetNodeHidden(hidden, true);
    tree.SetNodeHidden(hidden->lastChild, true);
    // Three of the four root nodes are visible at this point.
    const uint32_t visible = tree.VisibleCount();
    // Off comes second, so the count must also find its way back.
    for (bool on : {true, false}) {
        auto paint = tree.TreeOptions()->PaintOptions();
        if (on) paint.Include(toShowHiddenNodes);
        else paint.Exclude(toShowHiddenNodes);
        tree.TreeOptions()->SetPaintOptions(paint);
        ExpectTreeConsistent(tree);
        // With hidden nodes shown, the node and its three children join: 3 + 4 = 7. Switched off
        // again, it is 3.
        EXPECT_EQ(tree.VisibleCount(), on ? visible + 4 : visible);
    }
}

TEST(TreeAssign, AnotherTreesSettingsButNotItsNodesAndNothingIntoAReadOnlyTree) {
    TBaseViewTree source(nullptr), target(nullptr), readOnly(nullptr);
    source.SetIndent(30);
    source.SetDefaultNodeHeight(22);
    source.SetRootNodeCount(5);
    source.SetChangeDelay(40);
    source.TreeOptions()->SetSelectionOptions({toMultiSelect});
    target.Assign(&source);
    EXPECT_EQ(target.Indent(), 30u);
    EXPECT_EQ(target.DefaultNodeHeight(), 22u);
    EXPECT_EQ(target.ChangeDelay(), 40u);
    // The number of root nodes is a setting and is taken over, but the target makes nodes of its
    // own, as the different first child shows.
    EXPECT_EQ(target.RootNodeCount(), 5u);
    EXPECT_TRUE(target.TreeOptions()->SelectionOptions().Contains(toMultiSelect));
    EXPECT_NE(target.RootNode()->firstChild, source.RootNode()->firstChild);
    ExpectTreeConsistent(target);
    readOnly.TreeOptions()->SetMiscOptions({toReadOnly});
    // The test accepts both a refusal by exception and a silent one; what counts is that the
    // settings stay as they were.
    try {
        readOnly.Assign(&source);
    } catch (const Exception&) {
        // the framework's refusal of an impossible assignment
    }
    // Still the default, not the source's 30.
    EXPECT_EQ(readOnly.Indent(), 18u);
}

} // namespace
