// The grid wrappers: a grid's colours set from the skin through its published
// properties and given back exactly, its vertical bar kept at the record
// position of a data-aware grid, its erasing swallowed.

#include "skinning/wrappers/GridWnd.h"

#include <algorithm>
#include <initializer_list>

#include "platform/rtl/Properties.h"
#include "platform/ui/Control.h"
#include "platform/ui/WinControl.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"

namespace {

// The window system's major version as this platform reports it: the 3-D
// fixed cells of a grid are taken out only before version 6.
constexpr int kGridHostMajorVersion = 6;
constexpr int kGridFlatFixedBefore = 6;

constexpr TColor kGridWhite = 0xFFFFFF;
constexpr TColor kGridBlack = 0x000000;

// The paths the grid wrapper may change.
const char16_t* const kGridPaths[] = {
    u"FixedColor",
    u"TitleFont.Color",
    u"FixedFont.Color",
    u"GridFixedLineColor",
    u"GridLineColor",
    u"ControlLook.FixedGradientFrom",
    u"ControlLook.FixedGradientTo",
    u"ControlLook.FixedGradientMirrorFrom",
    u"ControlLook.FixedGradientMirrorTo",
    u"SelectionColor",
    u"SelectionTextColor",
    u"GridStyle.Title.StartColor",
    u"GridStyle.Title.EndColor",
    u"LineColors.FixedColor",
    u"LineColors.DataColor",
    u"LineColors.ShadowColor",
    u"FooterColor",
    u"FooterCellColor",
    u"TitleColor",
    u"IndicatorIconColor",
};

// The standard grid family: a drawing style and the gradient of its fixed cells.
const char16_t* const kDrawingStyle = u"DrawingStyle";
const char16_t* const kGradientStart = u"GradientStartColor";
const char16_t* const kGradientEnd = u"GradientEndColor";

// SetEhSkinParams writes only paths listed here. WriteSavedBack can restore just what SaveProp
// recorded, so a path written there but missing here would keep its skin colour after release.
const char16_t* const kEhPaths[] = {
    u"EvenRowColor",
    u"OddRowColor",
    u"GridLineParams.BrightColor",
    u"GridLineParams.DataHorzColor",
    u"GridLineParams.DataVertColor",
    u"GridLineParams.DarkColor",
    u"RowDetailPanel.Color",
};

// The object holding the last property of a dotted path and that property;
// both null when a step is missing or the last is no integer or enumeration
// that can be read and written.
struct TGridPropAt {
    // The object that directly owns Prop, which for a dotted path is the nested object and not the
    // grid. GetOrdProp and SetOrdProp must be given this one.
    TObject* Holder = nullptr;
    const TPropInfo* Prop = nullptr;
};

// Walks the path one name at a time. For "ControlLook.FixedGradientFrom" the dot is at 11, so the
// first pass takes "ControlLook" and moves on to the object it holds, with start at 12; the second
// pass finds no dot and looks up "FixedGradientFrom" on that object. A null root never enters the
// loop and gives the empty result.
TGridPropAt FindGridProp(TObject* root, const String& path) {
    TObject* object = root;
    size_t start = 0;
    while (object) {
        const size_t dot = path.find(u'.', start);
        const String name = path.substr(start, dot == String::npos ? String::npos : dot - start);
        const TPropInfo* prop = GetPropInfo(object, name);
        if (!prop) return {};
        if (dot == String::npos) {
            // A property that can be read but not written is refused as well, so nothing is
            // recorded that could not be given back.
            const bool usable = (prop->Kind() == tkInteger || prop->Kind() == tkEnumeration) && prop->HasReader() &&
                                prop->HasWriter();
            return usable ? TGridPropAt{object, prop} : TGridPropAt{};
        }
        // A class property that holds no object makes this null, which ends the loop with the
        // empty result.
        object = GetObjPropByName(object, name);
        start = dot + 1;
    }
    return {};
}

// Reads through owner at once, so callers test it for null first.
bool GridDestroying(const TControl* owner) { return owner->ComponentState().Contains(csDestroying); }

// A row colour as the grid shows it: clNone shows the window's colour.
TColor ShownRowColor(int64_t value) { return ColorToRGB(TColor(value) == clNone ? clWindow : TColor(value)); }

} // namespace

// The list is made on the first call and shared by every grid wrapper. Names are compared whole
// with the owner's ClassName(), so a descendant class needs its own entry.
std::vector<String>& GridsEndingThumbDragsThemselves() {
    static std::vector<String> names;
    return names;
}

// --- TacGridWnd -----------------------------------------------------------------------

TacGridWnd::TacGridWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const String& SkinSection,
                       bool Repaint)
    : TacEditWnd(AHandle, ASkinData, ASkinManager, SkinSection, Repaint) {
    // While the base constructor runs, virtual calls do not reach this class, so the grid's
    // properties are recorded here and not left to the SaveStdParams override.
    SaveGridProps();
}

TacGridWnd::~TacGridWnd() {
    // The edit wrapper's destructor gives back only its own colours.
    if (SkinData && !Destroyed) {
        // An owner already in its own destruction is left alone, since writing would run its
        // property setters.
        TControl* owner = SkinData->FOwnerControl;
        if (owner && !GridDestroying(owner)) WriteSavedBack();
    }
}

bool TacGridWnd::OwnerHas(const String& Path) const {
    return SkinData && FindGridProp(SkinData->FOwnerControl, Path).Prop != nullptr;
}

// The first value recorded for a path wins. Later calls find it in Saved and return, so a skin
// colour written in the meantime can't replace the grid's own value.
void TacGridWnd::SaveProp(const String& Path) {
    int64_t value = 0;
    if (SavedValue(Path, value) || !SkinData) return;
    const TGridPropAt at = FindGridProp(SkinData->FOwnerControl, Path);
    // The raw ordinal is kept without resolving it to RGB, so clNone or a system colour comes back
    // as itself and not as the shade it stood for.
    if (at.Prop) Saved.push_back({Path, GetOrdProp(at.Holder, at.Prop)});
}

// Value is left untouched when the path was not saved, so callers either give it a start value or
// test the result.
bool TacGridWnd::SavedValue(const String& Path, int64_t& Value) const {
    const auto it = std::find_if(Saved.begin(), Saved.end(), [&](const TSavedProp& p) { return p.Path == Path; });
    if (it == Saved.end()) return false;
    Value = it->Value;
    return true;
}

// Looks the path up afresh on each call, so no pointer to a nested object is held between calls.
// An equal value is not written, which spares the grid a setter call and whatever repainting that
// brings.
void TacGridWnd::WriteProp(const String& Path, int64_t Value) {
    if (!SkinData) return;
    const TGridPropAt at = FindGridProp(SkinData->FOwnerControl, Path);
    if (at.Prop && GetOrdProp(at.Holder, at.Prop) != Value) SetOrdProp(at.Holder, at.Prop, Value);
}

// Reverse order matters for the standard family: DrawingStyle is saved before the two gradient
// colours, so the colours are written back first and the style last.
void TacGridWnd::WriteSavedBack() {
    for (auto it = Saved.rbegin(); it != Saved.rend(); ++it) WriteProp(it->Path, it->Value);
}

// All three properties are required here, while SaveGridProps asks only for the drawing style and
// lets SaveProp skip a missing gradient colour.
bool TacGridWnd::StandardFamily() const {
    return OwnerHas(kDrawingStyle) && OwnerHas(kGradientStart) && OwnerHas(kGradientEnd);
}

void TacGridWnd::SaveGridProps() {
    for (const char16_t* path : kGridPaths) SaveProp(path);
    if (OwnerHas(kDrawingStyle)) {
        SaveProp(kDrawingStyle);
        SaveProp(kGradientStart);
        SaveProp(kGradientEnd);
    }
}

void TacGridWnd::SaveStdParams() {
    TacEditWnd::SaveStdParams();
    // Reads only paths that are not yet in Saved, so a repeated call adds nothing for those
    // recorded by the constructor.
    SaveGridProps();
}

void TacGridWnd::RestoreStdParams() {
    TacEditWnd::RestoreStdParams();
    TControl* owner = SkinData ? SkinData->FOwnerControl : nullptr;
    // The base step comes first, and the owner is looked up after it, so the test sees the state
    // the base has left.
    if (!owner || GridDestroying(owner)) return;
    WriteSavedBack();
}

void TacGridWnd::SetSkinParams() {
    // The flag is up while SetGridSkinParams writes. A property setter that leads back here
    // returns at once and does not start a second round of writes.
    if (bPreventStyleChange || !SkinData) return;
    TacEditWnd::SetSkinParams();
    // The base call may end with the wrapper marked Destroyed; the grid is then no longer this
    // wrapper's to colour.
    if (Destroyed) return;
    SetGridSkinParams();
}

void TacGridWnd::SetGridSkinParams() {
    TsSkinManager* manager = Manager();
    // The index test also guards the gd lookup below, where a negative SkinIndex cast to size_t
    // would become a huge subscript.
    if (!SkinData->FOwnerControl || !manager || !manager->IsValidSkinIndex(SkinData->SkinIndex)) return;
    // The lines between data cells follow the default manager's edit colours.
    const TsSkinManager* lines = DefaultManager && DefaultManager->SkinData ? DefaultManager : manager;
    const TColor g = manager->GetGlobalColor(), gf = manager->GetGlobalFontColor();
    const TColor e = manager->GetActiveEditColor();
    const TColor lineE = lines->GetActiveEditColor(), lineEF = lines->GetActiveEditFontColor();
    const TColor border = TColor(manager->SkinData->BorderColor);
    const int info = manager->ConstData.IndexGLobalInfo;
    // A skin without a valid info entry falls back to the global colour, so footers and titles get
    // a colour in either case.
    const TColor infoColor = manager->IsValidSkinIndex(info) ? manager->gd[size_t(info)].Color : g;
    const TColor indicator = manager->gd[size_t(SkinData->SkinIndex)].Props[0].FontColor.Color;
    // Names such as SelectionColor are not particular to one grid class. The group below is
    // written only for grids that also publish ControlLook; others keep their own values although
    // these were saved.
    const bool controlLook = HasPropByName(SkinData->FOwnerControl, u"ControlLook");

    bPreventStyleChange = true;
    WriteProp(u"FixedColor", g);
    WriteProp(u"TitleFont.Color", gf);
    if (controlLook) {
        WriteProp(u"FixedFont.Color", gf);
        WriteProp(u"GridFixedLineColor", border);
        WriteProp(u"GridLineColor", MixColors(lineE, lineEF, 0.7));
        WriteProp(u"SelectionColor", manager->GetHighLightColor(true));
        WriteProp(u"SelectionTextColor", manager->GetHighLightFontColor(true));
    }
    WriteProp(u"ControlLook.FixedGradientFrom", MixColors(g, e, 0.5));
    WriteProp(u"ControlLook.FixedGradientTo", g);
    WriteProp(u"ControlLook.FixedGradientMirrorFrom", MixColors(g, kGridBlack, 0.95));
    WriteProp(u"ControlLook.FixedGradientMirrorTo", MixColors(g, kGridWhite, 0.9));
    WriteProp(u"GridStyle.Title.StartColor", MixColors(g, e, 0.5));
    WriteProp(u"GridStyle.Title.EndColor", g);
    WriteProp(u"LineColors.FixedColor", border);
    WriteProp(u"LineColors.DataColor", MixColors(lineE, lineEF, 0.8));
    WriteProp(u"LineColors.ShadowColor", MixColors(lineE, lineEF, 0.8));
    WriteProp(u"FooterColor", infoColor);
    WriteProp(u"FooterCellColor", infoColor);
    WriteProp(u"TitleColor", infoColor);
    WriteProp(u"IndicatorIconColor", indicator);
    int64_t style = 0;
    // The style saved from the grid decides, not the current one, which an earlier run may have
    // changed. A grid saved as gdsClassic keeps that style; one saved as gdsThemed or gdsGradient
    // is set to gdsGradient. The two gradient colours are written in all three cases.
    if (SavedValue(kDrawingStyle, style)) {
        if (TGridDrawingStyle(style) != gdsClassic) WriteProp(kDrawingStyle, int64_t(gdsGradient));
        WriteProp(kGradientStart, MixColors(g, e, 0.5));
        WriteProp(kGradientEnd, g);
    }
    bPreventStyleChange = false;
}

void TacGridWnd::acWndProc(TMessage& Message) {
    // Taken before the message is passed on, because handling a skin command can change the
    // answer, and the steps after the base call depend on what held when the message came in.
    const bool skinned = SkinData && SkinData->Skinned();
    TControl* owner = SkinData ? SkinData->FOwnerControl : nullptr;
    if (skinned) {
        switch (Message.Msg) {
        case WM_ERASEBKGND:
            // The grid paints every cell itself.
            SkinData->RefreshUpdating();
            Message.Result = 1;
            return;
        case WM_VSCROLL: {
            // Leaving the switch does not swallow the message: the scroll still reaches the edit
            // wrapper below, with or without the adjustment made here.
            if (!HasPropByName(owner, u"DataSource") || !sBarVert) break;
            const int code = LOWORD(Message.WParam);
            if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) {
                // The bar shows the thumb where it was dragged, not where
                // the record position puts it.
                SCROLLINFO info = sBarVert->ScrollInfo;
                info.cbSize = sizeof info;
                info.fMask = SIF_ALL;
                // With a record position of 10 and a thumb dragged to 40, the window's bar is set
                // to 40. info is a copy, so sBarVert keeps its own record, and the FALSE below
                // leaves the bar undrawn for now.
                info.nPos = info.nTrackPos;
                SetScrollInfo(CtrlHandle, SB_VERT, &info, FALSE);
            } else if (code == SB_ENDSCROLL) {
                // For a class not listed, the end of the drag is followed up with one
                // SB_THUMBPOSITION at the last tracked place. It is sent before SB_ENDSCROLL
                // itself goes on to the base.
                const auto& names = GridsEndingThumbDragsThemselves();
                if (std::find(names.begin(), names.end(), owner->ClassName()) == names.end())
                    SendScroll(CtrlHandle, WM_VSCROLL, SB_THUMBPOSITION, sBarVert->ScrollInfo.nTrackPos);
            }
            break;
        }
        default:
            break;
        }
    }
    // Also worked out before the base call. The LParam test limits it to a removal announced by
    // this wrapper's own manager, and the test for a nonzero SkinMessage keeps WM_NULL, which is
    // 0, from passing as a skin command.
    const bool removedByOwnManager = Message.Msg == SkinMessage && SkinMessage != 0 &&
                                     SkinCommandOf(Message.WParam) == SkinCmdSkinRemoved &&
                                     Message.LParam == LPARAM(Manager());
    TacEditWnd::acWndProc(Message);
    // From here on the wrapper may have been taken off its window, so Destroyed is tested before
    // any member is used.
    if (Destroyed || !skinned) return;
    if (removedByOwnManager && StandardFamily()) {
        // No member may be touched after RecreateWnd, hence the return straight after it.
        if (auto* grid = dynamic_cast<TWinControl*>(owner)) grid->RecreateWnd(); // the wrapper goes with the old window
        return;
    }
    switch (Message.Msg) {
    case WM_PAINT:
        RefreshScrollBars(this, true);
        break;
    case WM_WINDOWPOSCHANGED:
        // A WParam of 1 asks for the whole frame to be painted, not a region. A hidden window is
        // skipped.
        if (IsWindowVisible(CtrlHandle)) SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
        break;
    default:
        break;
    }
}

// --- TacGridEhWnd ---------------------------------------------------------------------

TacGridEhWnd::TacGridEhWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                           const String& SkinSection, bool Repaint)
    : TacGridWnd(AHandle, ASkinData, ASkinManager, SkinSection, Repaint) {
    // The further paths go into the same Saved list, so the base class's destructor and
    // RestoreStdParams write them back too.
    SaveEhProps();
}

void TacGridEhWnd::SaveEhProps() {
    TObject* owner = SkinData ? SkinData->FOwnerControl : nullptr;
    Fixed3D = SetPropHasElement(owner, u"OptionsEh", u"dghFixed3D");
    for (const char16_t* path : kEhPaths) SaveProp(path);
}

void TacGridEhWnd::SaveStdParams() {
    TacGridWnd::SaveStdParams();
    SaveEhProps();
}

void TacGridEhWnd::RestoreStdParams() {
    TacGridWnd::RestoreStdParams();
    TControl* owner = SkinData ? SkinData->FOwnerControl : nullptr;
    if (!owner || GridDestroying(owner)) return;
    // Only the option needs work here; the row and line colours were already written back by the
    // base call. Clearing the flag keeps a second release from touching the option again.
    if (Fixed3DRemoved) {
        ChangeSetPropElement(owner, u"OptionsEh", u"dghFixed3D", Fixed3D);
        Fixed3DRemoved = false;
    }
}

void TacGridEhWnd::SetSkinParams() {
    if (bPreventStyleChange || !SkinData) return;
    TacGridWnd::SetSkinParams();
    // Tested again because the base step can end with the wrapper off its window.
    if (Destroyed) return;
    SetEhSkinParams();
}

void TacGridEhWnd::SetEhSkinParams() {
    TsSkinManager* manager = Manager();
    TControl* owner = SkinData->FOwnerControl;
    if (!owner || !manager || !manager->IsValidSkinIndex(SkinData->SkinIndex)) return;
    const TColor g = manager->GetGlobalColor();
    const TColor e = manager->GetActiveEditColor(), ef = manager->GetActiveEditFontColor();
    // SetGridSkinParams lowered the flag when it finished, so it is raised again for this second
    // group of writes.
    bPreventStyleChange = true;
    // Flat fixed cells suit the skin where the window system draws 3-D ones
    // without visual styles of its own.
    if (kGridHostMajorVersion < kGridFlatFixedBefore && Fixed3D && SetPropHasElement(owner, u"OptionsEh", u"dghFixed3D")) {
        ChangeSetPropElement(owner, u"OptionsEh", u"dghFixed3D", false);
        Fixed3DRemoved = true;
    }
    // The saved values are compared, since after one run the current ones are the skin's. An even
    // colour of clNone and an odd one of clWindow resolve to the same RGB, so that grid counts as
    // unstriped and both properties stay as they are.
    int64_t even = 0, odd = 0;
    const bool hasEven = SavedValue(u"EvenRowColor", even), hasOdd = SavedValue(u"OddRowColor", odd);
    // Rows shown alike stay alike: the skin colours only grids that stripe them.
    if (hasEven && hasOdd && ShownRowColor(even) != ShownRowColor(odd)) {
        WriteProp(u"EvenRowColor", MixColors(ef, e, 0.1));
        WriteProp(u"OddRowColor", e);
    }
    WriteProp(u"GridLineParams.BrightColor", MixColors(kGridWhite, e, 0.2));
    WriteProp(u"GridLineParams.DataHorzColor", MixColors(ef, e, 0.2));
    WriteProp(u"GridLineParams.DataVertColor", MixColors(ef, e, 0.2));
    WriteProp(u"GridLineParams.DarkColor", MixColors(kGridBlack, g, 0.3));
    WriteProp(u"RowDetailPanel.Color", g);
    bPreventStyleChange = false;
}

void TacGridEhWnd::acWndProc(TMessage& Message) {
    TacGridWnd::acWndProc(Message);
    // WM_PARENTNOTIFY carries the child's event in the low word of WParam; only the creation of a
    // child is of interest.
    if (Destroyed || Message.Msg != WM_PARENTNOTIFY || LOWORD(Message.WParam) != WM_CREATE) return;
    TsSkinManager* manager = Manager();
    TControl* owner = SkinData ? SkinData->FOwnerControl : nullptr;
    if (!manager || !owner || !manager->SkinningRules().Contains(srThirdParty)) return;
    // While the form is being designed or still loading, no adaptation is asked for.
    if (owner->ComponentState().Contains(csDesigning) || owner->ComponentState().Contains(csLoading)) return;
    // The form wraps the child windows the grid just made (its editors).
    HWND top = CtrlHandle;
    // Climbs until a window lacks WS_CHILD or has no parent. The style is tested because GetParent
    // returns the owner of a popup window, and without the test the climb would go on from a form
    // into the window that owns it.
    while (HWND parent = GetParent(top)) {
        if (!(GetWindowLongW(top, GWL_STYLE) & WS_CHILD)) break;
        top = parent;
    }
    // Sent to the top window with the grid as the argument, so the receiver can tell whose
    // children to look at.
    SendSkinCommandToWnd(top, SkinCmdAdaptChildren, LPARAM(owner));
}
