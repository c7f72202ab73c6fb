/*
 * Declares the option enumerations with their name tables and the classes that hold one value of
 * each group for a tree. Getters hand out copies, and a change goes back through a setter, which
 * compares it with the stored set and may act on the owner. The custom classes carry the state and
 * the behaviour, while their descendants only publish it. The old enumerations at the end serve to
 * recognise identifiers, which are then looked up by name among the new options.
 */
#pragma once
// The behaviour switches of a tree, grouped in five option sets plus the
// export mode (and, for string trees, the string options). Writing a set
// applies its immediate consequences to the running owner tree; every other
// effect is read by the tree where it matters.

#include "platform/rtl/Persistent.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/TypeInfo.h"

class TBaseViewTree;

// "using enum" brings the names of all these enumerations into one scope, so an option name may
// occur in only one of them. A change of toShowHiddenNodes or toChildrenAbove also stops a cache
// build in progress, and one of toShowHiddenNodes recounts the nodes.
enum class TVTPaintOption {
    toHideFocusRect, toHideSelection, toHotTrack, toPopupMode, toShowBackground, toShowButtons,
    toShowDropmark, toShowHorzGridLines, toShowRoot, toShowTreeLines, toShowVertGridLines, toThemeAware,
    toUseBlendedImages, toGhostedIfUnfocused, toFullVertGridLines, toAlwaysHideSelection,
    toUseBlendedSelection, toStaticBackground, toChildrenAbove, toFixedIndent, toUseExplorerTheme,
    toHideTreeLinesIfThemed, toShowHiddenNodes,
};
using enum TVTPaintOption;
// Repeats the enumerators in the same order. The legacy conversion finds options by name, so a new
// enumerator belongs in both lists.
RTL_ENUM(TVTPaintOption, toHideFocusRect, toHideSelection, toHotTrack, toPopupMode, toShowBackground,
         toShowButtons, toShowDropmark, toShowHorzGridLines, toShowRoot, toShowTreeLines, toShowVertGridLines,
         toThemeAware, toUseBlendedImages, toGhostedIfUnfocused, toFullVertGridLines, toAlwaysHideSelection,
         toUseBlendedSelection, toStaticBackground, toChildrenAbove, toFixedIndent, toUseExplorerTheme,
         toHideTreeLinesIfThemed, toShowHiddenNodes);
using TVTPaintOptions = TSet<TVTPaintOption>;

// Only stored when written; the tree is told nothing.
enum class TVTAnimationOption { toAnimatedToggle, toAdvancedAnimatedToggle };
using enum TVTAnimationOption;
RTL_ENUM(TVTAnimationOption, toAnimatedToggle, toAdvancedAnimatedToggle);
using TVTAnimationOptions = TSet<TVTAnimationOption>;

// Of these, only toAutoSpanColumns repaints the tree when it changes.
enum class TVTAutoOption {
    toAutoDropExpand, toAutoExpand, toAutoScroll, toAutoScrollOnExpand, toAutoSort, toAutoSpanColumns,
    toAutoTristateTracking, toAutoHideButtons, toAutoDeleteMovedNodes, toDisableAutoscrollOnFocus,
    toAutoChangeScale, toAutoFreeOnCollapse, toDisableAutoscrollOnEdit, toAutoBidiColumnOrdering,
};
using enum TVTAutoOption;
RTL_ENUM(TVTAutoOption, toAutoDropExpand, toAutoExpand, toAutoScroll, toAutoScrollOnExpand, toAutoSort,
         toAutoSpanColumns, toAutoTristateTracking, toAutoHideButtons, toAutoDeleteMovedNodes,
         toDisableAutoscrollOnFocus, toAutoChangeScale, toAutoFreeOnCollapse, toDisableAutoscrollOnEdit,
         toAutoBidiColumnOrdering);
using TVTAutoOptions = TSet<TVTAutoOption>;

// Changing toMultiSelect, or turning on one of the two constraints, drops the current selection.
// Leaving out toExtendedFocus ties the focused column to the main column.
enum class TVTSelectionOption {
    toDisableDrawSelection, toExtendedFocus, toFullRowSelect, toLevelSelectConstraint, toMiddleClickSelect,
    toMultiSelect, toRightClickSelect, toSiblingSelectConstraint, toCenterScrollIntoView, toSimpleDrawSelection,
};
using enum TVTSelectionOption;
RTL_ENUM(TVTSelectionOption, toDisableDrawSelection, toExtendedFocus, toFullRowSelect, toLevelSelectConstraint,
         toMiddleClickSelect, toMultiSelect, toRightClickSelect, toSiblingSelectConstraint,
         toCenterScrollIntoView, toSimpleDrawSelection);
using TVTSelectionOptions = TSet<TVTSelectionOption>;

// Three of these act on a running tree: toCheckSupport repaints it, toFullRepaintOnResize and
// toAcceptOLEDrop recreate its window.
enum class TVTMiscOption {
    toAcceptOLEDrop, toCheckSupport, toEditable, toFullRepaintOnResize, toGridExtensions, toInitOnSave,
    toReportMode, toToggleOnDblClick, toWheelPanning, toReadOnly, toVariableNodeHeight, toFullRowDrag,
    toNodeHeightResize, toNodeHeightDblClickResize, toEditOnClick, toEditOnDblClick,
};
using enum TVTMiscOption;
RTL_ENUM(TVTMiscOption, toAcceptOLEDrop, toCheckSupport, toEditable, toFullRepaintOnResize, toGridExtensions,
         toInitOnSave, toReportMode, toToggleOnDblClick, toWheelPanning, toReadOnly, toVariableNodeHeight,
         toFullRowDrag, toNodeHeightResize, toNodeHeightDblClickResize, toEditOnClick, toEditOnDblClick);
using TVTMiscOptions = TSet<TVTMiscOption>;

// A single choice, unlike the other groups, which are sets.
enum class TVTExportMode { emAll, emChecked, emUnchecked };
using enum TVTExportMode;
RTL_ENUM(TVTExportMode, emAll, emChecked, emUnchecked);

// The first two also exist in the old string option set; toAutoAcceptEditChange does not.
enum class TVTStringOption { toSaveCaptions, toShowStaticText, toAutoAcceptEditChange };
using enum TVTStringOption;
RTL_ENUM(TVTStringOption, toSaveCaptions, toShowStaticText, toAutoAcceptEditChange);
using TVTStringOptions = TSet<TVTStringOption>;

// Holds the option groups of one tree and passes changes on to it. Writing a value equal to the
// stored one has no effect, so the setters can be called freely with unchanged sets.
class TCustomViewTreeOptions : public TPersistent {
    RTL_CLASS(TCustomViewTreeOptions, TPersistent);

public:
    // The defaults are constants because they are used twice, as the fields' initial values and as
    // the defaults of the published properties.
    static constexpr TVTPaintOptions kDefaultPaintOptions{toShowButtons, toShowDropmark, toShowRoot,
                                                          toShowTreeLines, toThemeAware, toUseBlendedImages};
    static constexpr TVTAutoOptions kDefaultAutoOptions{toAutoDropExpand, toAutoScrollOnExpand,
                                                        toAutoTristateTracking, toAutoDeleteMovedNodes};
    static constexpr TVTMiscOptions kDefaultMiscOptions{toAcceptOLEDrop, toFullRepaintOnResize, toInitOnSave,
                                                        toToggleOnDblClick, toWheelPanning, toEditOnClick};

    // The owner must not be null, since setters call it unchecked. The fields get their defaults
    // directly, not through the setters, so the owner is not called during construction.
    explicit TCustomViewTreeOptions(TBaseViewTree* owner) : owner_(owner) {}

    TBaseViewTree* Owner() const noexcept { return owner_; }
    TPersistent* GetOwner() const override;

    // Returns a copy; including an option in it leaves the tree untouched. To switch one option,
    // take the copy, change it and pass it to SetPaintOptions.
    TVTPaintOptions PaintOptions() const noexcept { return paintOptions_; }
    // Any difference repaints a running tree, unlike the other setters, which react to particular
    // options only.
    void SetPaintOptions(TVTPaintOptions value);
    TVTAnimationOptions AnimationOptions() const noexcept { return animationOptions_; }
    void SetAnimationOptions(TVTAnimationOptions value) { animationOptions_ = value; }
    TVTAutoOptions AutoOptions() const noexcept { return autoOptions_; }
    void SetAutoOptions(TVTAutoOptions value);
    TVTSelectionOptions SelectionOptions() const noexcept { return selectionOptions_; }
    // Can clear the selection and move the focused column even while the tree is loading or has no
    // window.
    void SetSelectionOptions(TVTSelectionOptions value);
    TVTMiscOptions MiscOptions() const noexcept { return miscOptions_; }
    // May recreate the owner's window, so a window handle fetched before the call may no longer be
    // valid after it.
    void SetMiscOptions(TVTMiscOptions value);
    TVTExportMode ExportMode() const noexcept { return exportMode_; }
    void SetExportMode(TVTExportMode value) { exportMode_ = value; }

protected:
    // Writes through the destination's setters, so it is the destination's tree that reacts.
    void AssignTo(TPersistent* dest) override;
    // The owner reacts to option changes only once it runs: not loading, window made.
    bool OwnerRunning() const;

private:
    // Not owned; the tree has to outlive this object, or later writes reach a dangling pointer.
    TBaseViewTree* owner_;
    TVTPaintOptions paintOptions_ = kDefaultPaintOptions;
    TVTAnimationOptions animationOptions_;
    TVTAutoOptions autoOptions_ = kDefaultAutoOptions;
    // Starts empty: single selection, no extended focus and no constraints.
    TVTSelectionOptions selectionOptions_;
    TVTMiscOptions miscOptions_ = kDefaultMiscOptions;
    TVTExportMode exportMode_ = emAll;
};

// The options of the base tree as published.
class TViewTreeOptions : public TCustomViewTreeOptions {
    // Adds neither state nor behaviour; it exists to publish the inherited properties.
    RTL_CLASS(TViewTreeOptions, TCustomViewTreeOptions);

public:
    using TCustomViewTreeOptions::TCustomViewTreeOptions;
};

// Adds the string options to the common groups. They have their own setter and join in assignment,
// and other code can keep handling the object as a TCustomViewTreeOptions.
class TCustomStringTreeOptions : public TCustomViewTreeOptions {
    RTL_CLASS(TCustomStringTreeOptions, TCustomViewTreeOptions);

public:
    static constexpr TVTStringOptions kDefaultStringOptions{toSaveCaptions, toAutoAcceptEditChange};

    using TCustomViewTreeOptions::TCustomViewTreeOptions;
    TVTStringOptions StringOptions() const noexcept { return stringOptions_; }
    // Only a change of toShowStaticText repaints, and only in a running tree.
    void SetStringOptions(TVTStringOptions value);

protected:
    // Copies the string options if the destination has them, then leaves the rest to the base
    // class.
    void AssignTo(TPersistent* dest) override;

private:
    TVTStringOptions stringOptions_ = kDefaultStringOptions;
};

// The options class of TViewStringTree.
class TStringTreeOptions : public TCustomStringTreeOptions {
    // Publishes the same properties as TViewTreeOptions plus StringOptions. Neither class derives
    // from the other, so a new common property has to be registered for both.
    RTL_CLASS(TStringTreeOptions, TCustomStringTreeOptions);

public:
    using TCustomStringTreeOptions::TCustomStringTreeOptions;
};

// The identifiers of the old single option set, read from old form streams.
enum class TOldVTOption {
    // Every name here has a counterpart in one of the five groups that differs only in the prefix,
    // as voEditable and toEditable do. Renaming a new option would silently break its conversion.
    voAcceptOLEDrop, voAnimatedToggle, voAutoDropExpand, voAutoExpand, voAutoScroll, voAutoSort,
    voAutoSpanColumns, voAutoTristateTracking, voCheckSupport, voDisableDrawSelection, voEditable,
    voExtendedFocus, voFullRowSelect, voGridExtensions, voHideFocusRect, voHideSelection, voHotTrack,
    voInitOnSave, voLevelSelectConstraint, voMiddleClickSelect, voMultiSelect, voRightClickSelect,
    voPopupMode, voShowBackground, voShowButtons, voShowDropmark, voShowHorzGridLines, voShowRoot,
    voShowTreeLines, voShowVertGridLines, voSiblingSelectConstraint, voToggleOnDblClick,
};
using enum TOldVTOption;
// The converter checks identifiers against these names; one missing here would be skipped as
// unknown.
RTL_ENUM(TOldVTOption, voAcceptOLEDrop, voAnimatedToggle, voAutoDropExpand, voAutoExpand, voAutoScroll,
         voAutoSort, voAutoSpanColumns, voAutoTristateTracking, voCheckSupport, voDisableDrawSelection, voEditable,
         voExtendedFocus, voFullRowSelect, voGridExtensions, voHideFocusRect, voHideSelection, voHotTrack,
         voInitOnSave, voLevelSelectConstraint, voMiddleClickSelect, voMultiSelect, voRightClickSelect,
         voPopupMode, voShowBackground, voShowButtons, voShowDropmark, voShowHorzGridLines, voShowRoot,
         voShowTreeLines, voShowVertGridLines, voSiblingSelectConstraint, voToggleOnDblClick);

// Applies an old option set given by its identifiers: the five groups are
// emptied, then each known "voX" adds "toX" to its group; unknown names are
// ignored.
void ApplyLegacyOptions(TCustomViewTreeOptions& options, const std::vector<String>& identifiers);

// The identifiers of the old string option set, read from old form streams.
enum class TOldVTStringOption { soSaveCaptions, soShowStaticText };
using enum TOldVTStringOption;
// Looked up in the same way, with "so" in place of "vo" as the prefix to be replaced.
RTL_ENUM(TOldVTStringOption, soSaveCaptions, soShowStaticText);

// Applies an old string option set given by its identifiers: the string options
// are emptied, then each known "soX" adds "toX"; unknown names are ignored.
void ApplyLegacyStringOptions(TCustomStringTreeOptions& options, const std::vector<String>& identifiers);
