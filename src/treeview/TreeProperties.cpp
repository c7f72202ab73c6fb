/*
 * Publishes a tree's scroll-bar options and colours as properties and carries changes through to
 * the owning tree. A changed scroll-bar setting that affects the window recreates it, and a
 * changed colour asks for a repaint; both wait until the tree has a window and is not loading.
 * Assign copies from an object of the same class and leaves other sources to TPersistent. The
 * clipboard format list asks the format registry about each description before letting it in.
 */
#include "treeview/TreeProperties.h"

#include "platform/win/User.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeClipboardFormats.h"

RTL_PUBLISHED(TScrollBarOptions, c) {
    using T = TScrollBarOptions;
    // The defaults here repeat the field initialisers in the header; change both together.
    c.Property("AlwaysVisible", &T::AlwaysVisible, &T::SetAlwaysVisible).Default(false);
    c.Property("HorizontalIncrement", &T::HorizontalIncrement, &T::SetHorizontalIncrement).Default(20);
    c.Property("ScrollBars", &T::ScrollBars, &T::SetScrollBars).Default(TScrollStyle::ssBoth);
    c.Property("ScrollBarStyle", &T::ScrollBarStyle, &T::SetScrollBarStyle).Default(sbmRegular);
    c.Property("VerticalIncrement", &T::VerticalIncrement, &T::SetVerticalIncrement).Default(20);
}

TPersistent* TScrollBarOptions::GetOwner() const { return owner_; }

void TScrollBarOptions::RecreateOwnerWindow() {
    // Without a handle there is nothing to recreate, and during loading further properties may
    // still arrive.
    if (owner_->HandleAllocated() && !owner_->ComponentState().Contains(csLoading)) owner_->RecreateWnd();
}

void TScrollBarOptions::SetAlwaysVisible(bool value) {
    if (value == alwaysVisible_) return;
    alwaysVisible_ = value;
    RecreateOwnerWindow();
}

void TScrollBarOptions::SetScrollBars(TScrollStyle value) {
    if (value == scrollBars_) return;
    scrollBars_ = value;
    RecreateOwnerWindow();
}

void TScrollBarOptions::SetScrollBarStyle(TScrollBarStyle value) {
    RTL_ASSERT(value == sbmRegular,
               "Flat scrollbars styles are disabled. Enable UseFlatScrollbars in VTConfig forflat scrollbar support.");
    scrollBarStyle_ = value;
}

void TScrollBarOptions::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TScrollBarOptions*>(source);
    if (!other) return TPersistent::Assign(source);
    // Going through the setters means that equal values do not recreate the window.
    SetAlwaysVisible(other->AlwaysVisible());
    SetHorizontalIncrement(other->HorizontalIncrement());
    SetScrollBars(other->ScrollBars());
    SetScrollBarStyle(other->ScrollBarStyle());
    SetVerticalIncrement(other->VerticalIncrement());
}

namespace {
// Indexed by TVTColors::TIndex, as is the name table below: entry 7 is BorderColor, clBtnFace. A
// new colour needs its place in all three.
constexpr TColor kTreeColorDefaults[TVTColors::Count] = {
    clBtnShadow, clHighlight, clHighlight, clHighlight, clBtnFace,  clBtnShadow, clBtnFace, clBtnFace,
    clWindowText, clHighlight, clBtnFace, clHighlight, clHighlight, clHighlight, clBtnShadow,
};
constexpr const char* kTreeColorNames[TVTColors::Count] = {
    "DisabledColor", "DropMarkColor", "DropTargetColor", "FocusedSelectionColor", "GridLineColor",
    "TreeLineColor", "UnfocusedSelectionColor", "BorderColor", "HotColor", "FocusedSelectionBorderColor",
    "UnfocusedSelectionBorderColor", "DropTargetBorderColor", "SelectionRectangleBlendColor",
    "SelectionRectangleBorderColor", "HeaderHotColor",
};
} // namespace

RTL_PUBLISHED(TVTColors, c) {
    // All colours share one getter and setter; Index(i) tells them which colour is meant.
    for (int i = 0; i < TVTColors::Count; ++i) {
        c.Property(kTreeColorNames[i], &TVTColors::Color, &TVTColors::SetColor)
            .Index(i)
            .Default(kTreeColorDefaults[i])
            .OfType(TColorTypeInfo());
    }
}

TVTColors::TVTColors(TBaseViewTree* owner) : owner_(owner) {
    std::copy(std::begin(kTreeColorDefaults), std::end(kTreeColorDefaults), colors_);
}

TPersistent* TVTColors::GetOwner() const { return owner_; }

// The index must lie in 0 to Count - 1. The value is stored even when no repaint follows, so a
// window created later paints with it.
void TVTColors::SetColor(int index, TColor value) {
    if (colors_[index] == value) return;
    colors_[index] = value;
    if (owner_->ComponentState().Contains(csLoading) || !owner_->HandleAllocated()) return;
    if (index == BorderColor) {
        // The border belongs to the window's frame, which invalidating the client area does not
        // reach, hence RDW_FRAME.
        RedrawWindow(owner_->Handle(), nullptr, nullptr, RDW_FRAME | RDW_NOCHILDREN | RDW_NOERASE | RDW_INVALIDATE);
    } else {
        owner_->Invalidate();
    }
}

void TVTColors::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TVTColors*>(source);
    if (!other) return TPersistent::Assign(source);
    // Copies the whole array and asks for one repaint at most, where SetColor would ask once per
    // changed colour.
    std::copy(std::begin(other->colors_), std::end(other->colors_), colors_);
    if (owner_->UpdateCount() == 0 && owner_->HandleAllocated()) owner_->Invalidate();
}

RTL_PUBLISHED_NONE(TVTClipboardFormats);

// A string list drops duplicates only while it is sorted, so dupIgnore depends on the line before
// it.
TVTClipboardFormats::TVTClipboardFormats(TBaseViewTree* owner) : owner_(owner) {
    SetSorted(true);
    SetDuplicates(dupIgnore);
}

// True when the class registered for the description is the owner's class or an ancestor of it. No
// registry or no match gives false; the format number found is not used.
bool TVTClipboardFormats::RegisteredForOwner(const String& description) const {
    const TClipboardFormatList* registry = ClipboardFormatRegistry();
    if (!registry) return false;
    CLIPFORMAT format = 0;
    const TClass treeClass = registry->FindByDescription(description, format);
    return treeClass && owner_->InheritsFrom(treeClass);
}

int TVTClipboardFormats::AddObject(const String& s, TObject* object) {
    if (!RegisteredForOwner(s)) return -1;
    return TStringList::AddObject(s, object);
}

// An unregistered description is dropped silently, as there is no result to report it with.
void TVTClipboardFormats::InsertObject(int index, const String& s, TObject* object) {
    if (RegisteredForOwner(s)) TStringList::InsertObject(index, s, object);
}
