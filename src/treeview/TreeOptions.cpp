/*
 * Publishes the option properties, applies changes of them to the owning tree and converts old
 * option identifiers. Each setter compares the new set with the old one, stores it and asks the
 * tree only for what the difference calls for: a repaint, a recount, a cleared selection or a new
 * window. AssignTo and the legacy converters write through the same setters, so copied and
 * converted options have the same effects as ones set directly.
 */
#include "treeview/TreeOptions.h"

#include "treeview/BaseViewTree.h"

// The custom classes publish nothing; the descendants choose what appears as a property.
RTL_PUBLISHED(TCustomViewTreeOptions, c) {}
RTL_PUBLISHED(TViewTreeOptions, c) {
    using T = TViewTreeOptions;
    // Each default here equals the value its field starts with in the class. Change one and the
    // other has to follow.
    c.Property("AnimationOptions", &T::AnimationOptions, &T::SetAnimationOptions).Default(TVTAnimationOptions{});
    c.Property("AutoOptions", &T::AutoOptions, &T::SetAutoOptions).Default(T::kDefaultAutoOptions);
    c.Property("ExportMode", &T::ExportMode, &T::SetExportMode).Default(emAll);
    c.Property("MiscOptions", &T::MiscOptions, &T::SetMiscOptions).Default(T::kDefaultMiscOptions);
    c.Property("PaintOptions", &T::PaintOptions, &T::SetPaintOptions).Default(T::kDefaultPaintOptions);
    c.Property("SelectionOptions", &T::SelectionOptions, &T::SetSelectionOptions).Default(TVTSelectionOptions{});
}
RTL_PUBLISHED(TCustomStringTreeOptions, c) {}
RTL_PUBLISHED(TStringTreeOptions, c) {
    using T = TStringTreeOptions;
    c.Property("AnimationOptions", &T::AnimationOptions, &T::SetAnimationOptions).Default(TVTAnimationOptions{});
    c.Property("AutoOptions", &T::AutoOptions, &T::SetAutoOptions).Default(T::kDefaultAutoOptions);
    c.Property("ExportMode", &T::ExportMode, &T::SetExportMode).Default(emAll);
    c.Property("MiscOptions", &T::MiscOptions, &T::SetMiscOptions).Default(T::kDefaultMiscOptions);
    c.Property("PaintOptions", &T::PaintOptions, &T::SetPaintOptions).Default(T::kDefaultPaintOptions);
    c.Property("SelectionOptions", &T::SelectionOptions, &T::SetSelectionOptions).Default(TVTSelectionOptions{});
    c.Property("StringOptions", &T::StringOptions, &T::SetStringOptions).Default(T::kDefaultStringOptions);
}

TPersistent* TCustomViewTreeOptions::GetOwner() const { return owner_; }

// Expects a non-null owner. The setters use this to hold back repaints and window changes while
// the tree is loading or has no window.
bool TCustomViewTreeOptions::OwnerRunning() const { return !owner_->Loading() && owner_->HandleAllocated(); }

void TCustomViewTreeOptions::SetPaintOptions(TVTPaintOptions value) {
    if (value == paintOptions_) return;
    // The cache worker's walk follows these two.
    for (TVTPaintOption walked : {toShowHiddenNodes, toChildrenAbove}) {
        // Done before the new set is stored, so the worker is interrupted while the options its
        // walk began with are still in force.
        if (value.Contains(walked) != paintOptions_.Contains(walked)) owner_->InterruptCacheBuild();
    }
    const TVTPaintOptions old = paintOptions_;
    paintOptions_ = value;
    const bool hiddenSwitched = old.Contains(toShowHiddenNodes) != value.Contains(toShowHiddenNodes);
    // Whether hidden nodes show changes every count and height they take part in, window or not.
    if (hiddenSwitched) owner_->RecountHiddenNodes();
    if (!OwnerRunning()) return;
    // Themes are off on this desktop, so the theme switches only repaint.
    owner_->Invalidate();
}

void TCustomViewTreeOptions::SetAutoOptions(TVTAutoOptions value) {
    if (value == autoOptions_) return;
    // Compared before the assignment overwrites the old set. Only column spanning alters the
    // picture at once; the other switches are merely stored.
    const bool spanChanged = value.Contains(toAutoSpanColumns) != autoOptions_.Contains(toAutoSpanColumns);
    autoOptions_ = value;
    if (spanChanged && OwnerRunning()) owner_->Invalidate();
}

void TCustomViewTreeOptions::SetSelectionOptions(TVTSelectionOptions value) {
    if (value == selectionOptions_) return;
    const TVTSelectionOptions old = selectionOptions_;
    selectionOptions_ = value;
    // Switching multiple selection either way clears the selection. A constraint does so only when
    // it is turned on, since the nodes selected so far may break it; lifting one cannot make them
    // invalid. This happens even without a window.
    if (old.Contains(toMultiSelect) != value.Contains(toMultiSelect) ||
        (value.Contains(toLevelSelectConstraint) && !old.Contains(toLevelSelectConstraint)) ||
        (value.Contains(toSiblingSelectConstraint) && !old.Contains(toSiblingSelectConstraint)))
        owner_->DeselectAll();
    // Without extended focus the focused column is always the main column. With column 3 focused
    // and main column 0, removing the option moves the focus to 0 and repaints if there is a
    // window.
    if (!value.Contains(toExtendedFocus)) {
        const bool moves = owner_->focusedColumn_ != owner_->MainColumn();
        owner_->focusedColumn_ = owner_->MainColumn();
        if (moves && old.Contains(toExtendedFocus) && owner_->HandleAllocated()) owner_->Invalidate();
    }
}

void TCustomViewTreeOptions::SetMiscOptions(TVTMiscOptions value) {
    if (value == miscOptions_) return;
    const TVTMiscOptions old = miscOptions_;
    miscOptions_ = value;
    // The new options are already stored, so a window made later is created with them and nothing
    // needs to be done now. For an existing window, one recreation serves even if both options
    // tested below changed.
    if (!OwnerRunning()) return;
    if (old.Contains(toCheckSupport) != value.Contains(toCheckSupport)) owner_->Invalidate();
    // A new window registers as a drop target, or not, as the options say.
    if (old.Contains(toFullRepaintOnResize) != value.Contains(toFullRepaintOnResize) ||
        old.Contains(toAcceptOLEDrop) != value.Contains(toAcceptOLEDrop))
        owner_->RecreateWnd();
}

void TCustomViewTreeOptions::AssignTo(TPersistent* dest) {
    auto* other = dynamic_cast<TCustomViewTreeOptions*>(dest);
    // A null or unrelated destination fails the cast and is left to the base class.
    if (!other) return TPersistent::AssignTo(dest);
    other->SetPaintOptions(paintOptions_);
    other->SetAnimationOptions(animationOptions_);
    other->SetAutoOptions(autoOptions_);
    other->SetSelectionOptions(selectionOptions_);
    other->SetMiscOptions(miscOptions_);
}

void TCustomStringTreeOptions::SetStringOptions(TVTStringOptions value) {
    if (value == stringOptions_) return;
    const bool staticChanged = value.Contains(toShowStaticText) != stringOptions_.Contains(toShowStaticText);
    stringOptions_ = value;
    if (staticChanged && OwnerRunning()) Owner()->Invalidate();
}

void TCustomStringTreeOptions::AssignTo(TPersistent* dest) {
    // No early return for other types: a destination without string options still receives the
    // common groups from the base class.
    if (auto* other = dynamic_cast<TCustomStringTreeOptions*>(dest)) other->SetStringOptions(stringOptions_);
    TCustomViewTreeOptions::AssignTo(dest);
}

namespace {
// Adds the option named "to..." to whichever group has it.
template <class E>
bool AddToGroup(TSet<E>& group, const String& name) {
    // A negative value means that this group has no option of that name, and the caller goes on to
    // the next group.
    const int64_t value = GetEnumValue(TypeInfo<E>(), name);
    if (value < 0) return false;
    group.Include(E(value));
    return true;
}

// "toX" for a known old identifier "voX" or "soX" of Old; empty for any other name.
template <class Old>
String NewOptionName(const String& identifier) {
    // The name must be known before its prefix is cut off: "voHotTrack" becomes "toHotTrack",
    // while "xxHotTrack" gives an empty string.
    if (GetEnumValue(TypeInfo<Old>(), identifier) < 0) return {};
    return String(u"to") + identifier.substr(2);
}
} // namespace

void ApplyLegacyOptions(TCustomViewTreeOptions& options, const std::vector<String>& identifiers) {
    // All groups start empty, not with their defaults. An option without an old counterpart, such
    // as toThemeAware, is therefore off after the conversion.
    TVTAnimationOptions animation;
    TVTAutoOptions autoOptions;
    TVTMiscOptions misc;
    TVTPaintOptions paint;
    TVTSelectionOptions selection;
    for (const String& identifier : identifiers) {
        const String name = NewOptionName<TOldVTOption>(identifier);
        if (name.IsEmpty()) continue;
        // The chain of || stops at the first group that accepts the name. Names are unique across
        // the groups, so the order does not affect the result.
        AddToGroup(animation, name) || AddToGroup(autoOptions, name) || AddToGroup(misc, name) ||
            AddToGroup(paint, name) || AddToGroup(selection, name);
    }
    // Each group is written once, when complete, so the tree reacts to the final set and not to
    // every single option.
    options.SetAnimationOptions(animation);
    options.SetAutoOptions(autoOptions);
    options.SetMiscOptions(misc);
    options.SetPaintOptions(paint);
    options.SetSelectionOptions(selection);
}

void ApplyLegacyStringOptions(TCustomStringTreeOptions& options, const std::vector<String>& identifiers) {
    // Starts empty too, so toAutoAcceptEditChange, which has no old name, ends up off although it
    // is on by default.
    TVTStringOptions stringOptions;
    for (const String& identifier : identifiers) {
        const String name = NewOptionName<TOldVTStringOption>(identifier);
        if (!name.IsEmpty()) AddToGroup(stringOptions, name);
    }
    options.SetStringOptions(stringOptions);
}
