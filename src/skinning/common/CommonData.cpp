/*
 * Keeps the skin state of one owner in step with the skin manager it uses. The setters store a
 * value and, unless the owner is still loading, look up the section's indexes again and tell the
 * owner to repaint. UpdateIndexes is the centre: it turns the section name into SkinIndex, from
 * which the background type, the border and texture indexes and the plain-paint bit follow in that
 * order. Owners come in three forms, a control, a provider with a form, or neither, and most
 * operations branch on that. The free functions below read the same indexes to decide about
 * caching, repainting on a move and glowing.
 */
#include "skinning/common/CommonData.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Control.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/input/Input.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonDataOwner.h"
#include "skinning/common/ControlKinds.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/Glow.h"
#include "skins/Bitmap32Blend.h"
#include "skins/ColorShift.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"

using namespace skinning::commondata;

// SkinManager is stored only when ManagerStored says the data has a manager of its own, so data
// that follows the default manager keeps following it after streaming.
RTL_PUBLISHED(TsCommonData, c) {
    using D = TsCommonData;
    c.Property("CustomColor", &D::CustomColor, &D::SetCustomColor).Default(false);
    c.Property("CustomFont", &D::CustomFont, &D::SetCustomFont).Default(false);
    c.Property("SkinManager", &D::SkinManager, &D::SetSkinManager).Stored(&D::ManagerStored);
    c.Property("SkinSection", &D::SkinSection, &D::SetSkinSection);
}

namespace skinning::commondata {

TacSkinProviderCore* ProviderOf(const TsCommonData& data) { return dynamic_cast<TacSkinProviderCore*>(data.FOwnerObject); }

// The result points into the manager's own section list, so fetch it again after a skin change
// instead of keeping it. A non-null result also proves that SkinManager() is not null, which
// callers rely on when they use the manager without a check of their own.
const TsGeneralData* SectionOf(const TsCommonData& data) {
    const TsSkinManager* manager = data.SkinManager();
    if (!manager || !manager->IsValidSkinIndex(data.SkinIndex)) return nullptr;
    return &manager->gd[size_t(data.SkinIndex)];
}

// All active states share the second set of properties: state 2 of a section with 3 states reads
// Props[1], while state 2 of a section with 1 state falls back to Props[0].
const TsGenState& StateProps(const TsGeneralData& section, int state) {
    return section.Props[state > 0 && section.States > 1 ? 1 : 0];
}

// The hue is turned first and the saturation is applied to the turned colour.
TColor ShiftedColor(const TsCommonData& data, TColor color) {
    return ShiftColorSaturation(ShiftColorHue(data.FHUEOffset, color), data.FSaturation);
}

} // namespace skinning::commondata

namespace {

bool OwnerLoading(const TsCommonData& data) { return InState(data.FOwnerControl, csLoading); }

// The owner control may be sent skin commands: it lives, has a parent and is
// not being built from a stream.
bool OwnerTakesCommands(const TsCommonData& data) {
    TControl* owner = data.FOwnerControl;
    return owner && owner->Parent() && !InState(owner, csLoading) && !InState(owner, csReading) &&
           !InState(owner, csDestroying);
}

// The command travels in the high word of wParam with the low word zero; lParam carries its
// argument.
LRESULT PerformSkinCommand(TControl* control, uint16_t command, LPARAM lParam = 0) {
    return control->Perform(SkinMessage, MakeWParam(0, command), lParam);
}

// Sends Command to whatever stands for the owner: the owner control, or the
// form of a provider.
void TellOwner(const TsCommonData& data, uint16_t command) {
    // An owner control takes precedence, and one being destroyed gets nothing. A wrapped window
    // has neither a control nor a provider, so it is told nothing.
    if (data.FOwnerControl) {
        if (!InState(data.FOwnerControl, csDestroying)) PerformSkinCommand(data.FOwnerControl, command);
    } else if (TacSkinProviderCore* provider = ProviderOf(data); provider && provider->Form) {
        SendSkinCommand(provider->Form, command);
    }
}

// The owner is a component being designed inside a frame.
bool DesignedInFrame(const TsCommonData& data) {
    auto* component = dynamic_cast<TComponent*>(data.FOwnerObject);
    if (!InState(component, csDesigning)) return false;
    // Walks up the whole chain of owners, because the frame may be several levels above the
    // component.
    for (TComponent* owner = component->Owner(); owner; owner = owner->Owner())
        if (dynamic_cast<TFrame*>(owner)) return true;
    return false;
}

bool Designing(const TsCommonData& data) { return InState(dynamic_cast<TComponent*>(data.FOwnerObject), csDesigning); }

// The owner kinds whose plain-paint state is worked out: frames, panels,
// scrolling controls (forms) and page controls.
bool EvaluatesPlainPaint(const TControl* owner) {
    return dynamic_cast<const TFrame*>(owner) || dynamic_cast<const TCustomPanel*>(owner) ||
           dynamic_cast<const TCustomForm*>(owner) || dynamic_cast<const TPageControl*>(owner);
}

// Kinds does not own its numbers; it refers to an array that lives as long as the static table in
// KindSections.
struct TKindSection {
    std::initializer_list<int> Kinds;
    const char16_t* Section;
};

// The section a control kind is painted with when none is set.
const std::array<TKindSection, 19>& KindSections() {
    // No kind stands in two rows, so the order of the rows does not matter. The array size must
    // follow the number of rows: with too large a size the extra rows would be empty and match
    // nothing, with too small a one it does not compile.
    static const std::array<TKindSection, 19> table{{
        {{2, 3, 4, 5, 6, 7, 8, 10, 41, 76, 78, 83, 84, 85, 96, 131, 140, 227}, u"EDIT"},
        {{11, 12, 13, 14, 15, 16, 17, 18, 81, 82}, u"COMBOBOX"},
        {{19}, u"BAR"},
        {{20}, u"BARTITLE"},
        {{32, 33, 152}, u"CHECKBOX"},
        {{51, 59, 68, 73}, u"PANEL"},
        {{52, 58}, u"PANEL_LOW"},
        {{53, 54, 60}, u"TOOLBAR"},
        {{56}, u"DRAGBAR"},
        {{57}, u"TABSHEET"},
        {{74, 226}, u"GROUPBOX"},
        {{75}, u"SPLITTER"},
        {{92, 95}, u"SPEEDBUTTON"},
        {{93, 94}, u"BUTTON"},
        {{98}, u"TOOLBUTTON"},
        {{141, 143}, u"PAGECONTROL"},
        {{151}, u"STATUSBAR"},
        {{161}, u"GAUGE"},
        {{165}, u"TRACKBAR"},
    }};
    return table;
}

} // namespace

// --- The object --------------------------------------------------------------------------

TsCommonData::TsCommonData(TObject* owner, bool createCacheBmp) : TacCommonDataCore(owner) {
    // FCacheBmp is a raw pointer that takes over the bitmap from release(); the destructor deletes
    // it. Without createCacheBmp it is left for PrepareCacheBmp to make.
    if (createCacheBmp) {
        FCacheBmp = CreateBmp32(0, 0).release();
        FCacheBmp->Canvas()->OnChange = nullptr;
    }
}

// The glow is hidden while the owner and manager pointers are still set. Of the objects referred
// to here only the cache bitmap is deleted; the owner and the manager are merely forgotten.
TsCommonData::~TsCommonData() {
    SkinIndex = BorderIndex = Texture = HotTexture = -1;
    RemoveGlow();
    FOwnerControl = nullptr;
    FOwnerObject = nullptr;
    skinManager_ = nullptr;
    delete std::exchange(FCacheBmp, nullptr);
}

void TsCommonData::SetCustomColor(bool value) {
    if (FCustomColor == value) return;
    FCustomColor = value;
    // While the owner loads the colours are left alone, since other properties may still change;
    // Loaded calls UpdateCtrlColors itself.
    if (!OwnerLoading(*this)) UpdateCtrlColors(*this, true);
}

void TsCommonData::SetCustomFont(bool value) {
    if (FCustomFont == value) return;
    FCustomFont = value;
    if (!OwnerLoading(*this)) UpdateCtrlColors(*this, true);
}

// Names are kept in upper case, so "edit" is stored as "EDIT". The early exit compares before that
// conversion, so assigning "edit" again runs the whole update once more.
void TsCommonData::SetSkinSection(const String& value) {
    // Empty only before the first assignment: an empty value then still stores "UNKNOWN".
    if (value == FSkinSection && !FSkinSection.empty()) return;
    FSkinSection = value.empty() ? String(u"UNKNOWN") : AnsiUpperCase(value);
    TsSkinManager* manager = SkinManager();
    if (!manager || manager->gd.empty())
        SkinIndex = -1;
    else
        UpdateIndexes();
    // The owner is told only after the indexes are current, because the command chosen depends on
    // whether SkinIndex is valid.
    if (OwnerTakesCommands(*this)) {
        // Inside BeginUpdate and EndUpdate the command is held back, but the glow of the former
        // section is still removed.
        if (!updating_)
            PerformSkinCommand(FOwnerControl, manager && manager->IsValidSkinIndex(SkinIndex) ? SkinCmdRefresh
                                                                                              : SkinCmdSkinRemoved,
                               LPARAM(manager));
        RemoveGlow();
    } else if (!FOwnerControl && ProviderOf(*this)) {
        // A provider gets no command here; its cache is only marked as out of date.
        BGChanged = true;
    }
}

void TsCommonData::SetSkinManager(TsSkinManager* value) {
    // The default manager is kept as "none": the data follows whichever is the default.
    TsSkinManager* stored = value == DefaultManager ? nullptr : value;
    // Compares the stored form, so passing the default manager to data that has none of its own
    // changes nothing.
    if (stored == skinManager_) return;
    skinManager_ = stored;
    // The pointer is already stored at this point; the indexes wait for Loaded, which looks them
    // up through SetDefaultSection.
    if (OwnerLoading(*this)) return;
    TsSkinManager* manager = SkinManager();
    const bool hasSections = manager && !manager->gd.empty();
    if (hasSections)
        UpdateIndexes();
    else
        SkinIndex = -1;
    // For a provider the indexes are brought up to date but no command is sent.
    if (!FOwnerControl && ProviderOf(*this)) return;
    TControl* owner = FOwnerControl;
    if (owner && owner->Parent() && !InState(owner, csDestroying))
        PerformSkinCommand(owner, hasSections && manager->IsValidSkinIndex(SkinIndex) ? SkinCmdRefresh
                                                                                     : SkinCmdSkinRemoved,
                           LPARAM(manager));
}

// A control that is not updating itself asks its parent with SkinCmdGetUpdating, so an update
// begun higher up can hold back the controls below it. Without a manager or at design time the
// answer is false.
bool TsCommonData::Updating() const {
    if (!SkinManager() || Designing(*this)) return false;
    // A plain, inactive thing has no cache of its own to wait for, so its own flag is enough and
    // the parent is not asked.
    if (!NeedsOwnCache(*this)) return updating_;
    if (TControl* owner = FOwnerControl) {
        if (InState(owner, csDestroying) || updating_) return updating_;
        return owner->Parent() && SendSkinCommand(owner->Parent(), SkinCmdGetUpdating) != 0;
    }
    if (TacSkinProviderCore* provider = ProviderOf(*this)) {
        TWinControl* parent = provider->Form ? provider->Form->Parent() : nullptr;
        return parent && SendSkinCommand(parent, SkinCmdGetUpdating) != 0;
    }
    // A wrapped window waits for nothing above it: command 6 repaints it.
    return false;
}

void TsCommonData::SetHUEOffset(int value) {
    if (FHUEOffset == value) return;
    FHUEOffset = value;
    // Loaded looks up the indexes and takes the shifted colours without painting; Invalidate then
    // asks for the one repaint.
    Loaded();
    Invalidate(false);
}

void TsCommonData::SetSaturation(int value) {
    if (FSaturation == value) return;
    FSaturation = value;
    Loaded();
    Invalidate(false);
}

// Needs FSkinSection to be set. The order matters: UpdateBGType and UpdatePlainPaint read the
// section through SkinIndex, and CalcPlainPaint also reads BorderIndex, so both must be assigned
// before the plain state is worked out.
void TsCommonData::UpdateIndexes() {
    // A component designed inside a frame stays without a section, and the manager is not asked at
    // all.
    if (DesignedInFrame(*this)) {
        SkinIndex = Texture = HotTexture = -1;
        return;
    }
    BGChanged = true;
    TsSkinManager* manager = SkinManager();
    // An inactive manager counts as no skin, even when its sections are loaded.
    SkinIndex = manager && manager->Active() ? manager->GetSkinIndex(FSkinSection) : -1;
    UpdateBGType(*this);
    // Back to "not evaluated"; the printing and update bits stay with what set them.
    PlainPaintUnknown();
    if (SkinIndex >= 0) {
        BorderIndex = manager->gd[size_t(SkinIndex)].BorderIndex;
        Texture = manager->GetTextureIndex(SkinIndex, FSkinSection, u"PATTERN");
        HotTexture = manager->GetTextureIndex(SkinIndex, FSkinSection, u"HOTPATTERN");
        // The children are not told here; a caller that wants that uses UpdatePlainPaint with
        // tellChildren.
        UpdatePlainPaint(*this, false);
    } else {
        Texture = HotTexture = -1;
    }
}

void TsCommonData::Invalidate(bool updateNow) {
    if (TControl* owner = FOwnerControl) {
        if (InState(owner, csDestroying) || InState(owner, csLoading)) return;
        // Set before the checks below, so that an owner without a window yet still finds its cache
        // marked as out of date when it is painted later.
        BGChanged = true;
        auto* windowed = dynamic_cast<TWinControl*>(owner);
        if (windowed && !windowed->HandleAllocated()) return;
        if (owner->ControlState().Contains(csCreating) || owner->ControlState().Contains(csReadingState) ||
            InState(owner, csReading))
            return;
        // A windowed control without a parent control may still sit in a foreign parent window;
        // then it can be repainted as well.
        if (!owner->Parent() && !(windowed && windowed->ParentWindow())) return;
        if (windowed)
            RedrawWindow(windowed->Handle(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME | (updateNow ? RDW_UPDATENOW : 0));
        else
            owner->Repaint();
    } else if (TacSkinProviderCore* provider = ProviderOf(*this)) {
        BGChanged = true;
        if (provider->Form && provider->Form->HandleAllocated())
            RedrawWindow(provider->Form->Handle(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    }
}

// Calls nest through updateCount_, and each needs its EndUpdate. The owner hears of every
// BeginUpdate but only of the outermost EndUpdate.
void TsCommonData::BeginUpdate() {
    ++updateCount_;
    updating_ = true;
    ctrlSkinState_ |= kCtrlSkinStateInUpdate;
    TellOwner(*this, SkinCmdBeginUpdate);
}

void TsCommonData::EndUpdate(bool repaint) {
    --updateCount_;
    // Painting is allowed again at once; only the outermost call tells the owner.
    updating_ = false;
    ctrlSkinState_ &= uint16_t(~kCtrlSkinStateInUpdate);
    // An inner call returns before its repaint argument is looked at, so only the argument of the
    // outermost call decides whether the owner is repainted.
    if (updateCount_ > 0) return;
    TellOwner(*this, SkinCmdEndUpdate);
    if (repaint) Invalidate(false);
}

// Comes after streaming and also serves as the refresh after a hue or saturation change. The
// section is settled first, because the Skinned test depends on the indexes it sets.
void TsCommonData::Loaded() {
    SetDefaultSection(*this);
    TControl* owner = FOwnerControl;
    if (!Skinned() || !owner || !owner->Parent() || InState(owner, csLoading)) return;
    if (dynamic_cast<TWinControl*>(owner)) RequestChildAdaptation(owner);
    UpdateCtrlColors(*this, false);
}

void TsCommonData::RemoveGlow() {
    if (glowID_ != -1) HideGlow(glowID_);
}

// --- Free operations ---------------------------------------------------------------------------

TsCommonData* SkinDataOfAnswer(LRESULT answer) {
    // The number must be read back as the same base pointer SkinDataAnswer stored, since a pointer
    // to the derived class may differ from it. The dynamic_cast then gives null for a zero answer
    // or for another derived class.
    return dynamic_cast<TsCommonData*>(reinterpret_cast<TacCommonDataCore*>(answer));
}

LRESULT SkinDataAnswer(TsCommonData* data) { return LRESULT(static_cast<TacCommonDataCore*>(data)); }

// For example kind 95 gives "SPEEDBUTTON" and kind 93 gives "BUTTON".
String DefaultSectionOfKind(int coc) {
    for (const TKindSection& row : KindSections())
        if (std::find(row.Kinds.begin(), row.Kinds.end(), coc) != row.Kinds.end()) return String(row.Section);
    return String();
}

void SetDefaultSection(TsCommonData& data) {
    // A section already set is kept, also "UNKNOWN"; only its indexes are looked up again.
    if (!data.FSkinSection.empty()) {
        data.UpdateIndexes();
        return;
    }
    String section = DefaultSectionOfKind(data.COC);
    if (section.empty() && data.FOwnerObject) section = data.FOwnerObject->ClassName();
    data.SetSkinSection(section);
}

bool RepaintIfMoved(const TsCommonData* data) {
    if (!data || data->UrgentPainting() || !data->Skinned()) return true;
    if (!data->FOwnerControl || !data->FOwnerControl->Enabled()) return true;
    const TsGeneralData* section = SectionOf(*data);
    // An opaque section looks the same wherever it stands, so moving it needs no repaint and the
    // parent is not asked.
    if (!section || section->Transparency <= 0) return false;
    return ParentNeedsMoveRepaint(*data);
}

bool ParentNeedsMoveRepaint(const TsCommonData& data) {
    TWinControl* parent = data.FOwnerControl ? data.FOwnerControl->Parent() : nullptr;
    return parent && parent->HandleAllocated() && SendSkinCommand(parent, SkinCmdNeedsMoveRepaint) != 0;
}

bool NeedsOwnCache(const TsCommonData& data) {
    return !(data.CtrlSkinState() & kCtrlSkinStatePlain) || IsActiveState(data);
}

bool IsActiveState(const TsCommonData& data) {
    TControl* owner = data.FOwnerControl;
    if (!owner || InState(owner, csDestroying) || !owner->Enabled() || InState(owner, csDesigning)) return false;
    if (data.Focused()) return true;
    auto* windowed = dynamic_cast<TWinControl*>(owner);
    // A panel holding the input focus does not count as active by this test; it does only when
    // Focused() says so.
    if (windowed && !dynamic_cast<TCustomPanel*>(owner) && windowed->HandleAllocated() &&
        windowed->Handle() == GetFocus())
        return true;
    return data.FMouseAbove && !skinning::IsContainerKind(data.COC);
}

void UpdateBGType(TsCommonData& data) {
    data.SetBGType(0);
    const TsGeneralData* section = SectionOf(data);
    if (!section) return;
    // The parts add up to one number: an image gives 4 and a gradient with mode 2 gives 3,
    // together 7; a gradient with mode 0 alone gives 2.
    uint16_t kind = section->ImagePercent > 0 ? 0x4 : 0;
    if (section->GradientPercent != 0 && !section->GradientArray.empty()) {
        switch (section->GradientArray.front().Mode1) {
        case 0: kind += 2; break;
        case 1: kind += 1; break;
        case 2: kind += 3; break;
        default: break;
        }
    }
    data.SetBGType(kind);
}

// The tests run from the border inwards, and the first one that needs more than a flat fill
// answers 0. Without a section there is nothing skinned to draw, so the answer is 1.
int CalcPlainPaint(TsCommonData& data) {
    TsSkinManager* manager = data.SkinManager();
    const TsGeneralData* section = SectionOf(data);
    if (!section) return 1;
    if (manager->IsValidImgIndex(data.BorderIndex)) {
        const TsMaskData& mask = manager->ma[size_t(data.BorderIndex)];
        // The sums decide, not the single margins: 15 and 15 still pass with 30, while 16 and 15
        // make 31 and rule out plain painting.
        if ((mask.DrawMode & 0x4) || mask.WL + mask.WR > 30 || mask.WT + mask.WB > 30) return 0;
    }
    // A fully transparent thing shows its parent, so the parent's plain bit becomes its own
    // answer. The parent can be asked only once it has a window; until then the result is 2.
    if (section->Transparency == 100) {
        if (manager->IsValidImgIndex(section->TextureNormal) && manager->ma[size_t(section->TextureNormal)].DrawMode == 10)
            return 0;
        TWinControl* parent = data.FOwnerControl ? data.FOwnerControl->Parent() : nullptr;
        if (!parent) return 0;
        if (!parent->HandleAllocated()) return 2;
        return int(SendSkinCommand(parent, SkinCmdGetCtrlState) & kCtrlSkinStatePlain);
    }
    // What is left here is partly transparent, which means mixing with the parent, or opaque,
    // which goes on to the next tests.
    if (section->Transparency != 0) return 0;
    if (section->ImagePercent != 0 || section->GradientPercent != 0) return 0;
    if (TacSkinProviderCore* provider = ProviderOf(data); provider && provider->Form) {
        // A form with its own paint handler draws over its background, so a flat fill would not be
        // the whole picture.
        if (auto* form = dynamic_cast<TCustomForm*>(provider->Form); form && form->OnPaint) return 0;
    }
    for (const int corner : {section->ImgTL, section->ImgTR, section->ImgBL, section->ImgBR})
        if (manager->IsValidImgIndex(corner)) return 0;
    return 1;
}

// The old result is cleared first, so an owner of a kind that is not evaluated, or a result of 2,
// leaves no stale plain bit behind.
void UpdatePlainPaint(TsCommonData& data, bool tellChildren) {
    data.ClearPlainPaint();
    const auto setEvaluated = [&data](int r, bool mayBePlain) {
        if (r == 2) return; // still "not evaluated"
        data.PlainPaintEvaluated((r & 1) && mayBePlain);
    };
    if (TControl* owner = data.FOwnerControl) {
        if (EvaluatesPlainPaint(owner)) setEvaluated(CalcPlainPaint(data), true);
        auto* windowed = dynamic_cast<TWinControl*>(owner);
        // Comes after the owner's own bit is set, so a child that asks back while handling the
        // message gets the new state.
        if (tellChildren && windowed)
            for (int i = 0; i < windowed->ControlCount(); ++i)
                SendSkinCommand(windowed->Controls(i), SkinCmdGetCtrlState, 1);
    } else if (TacSkinProviderCore* provider = ProviderOf(data)) {
        const auto* form = dynamic_cast<TCustomForm*>(provider->Form);
        // The main form of an MDI application is never marked plain, whatever the calculation
        // says.
        setEvaluated(CalcPlainPaint(data), !(form && form->FormStyle() == fsMDIForm));
    }
}

// A glow is shown at most once: GlowID stays other than -1 while one is up, and further calls
// return early. Nothing happens when the section has no glow or the manager's effects do not allow
// it.
void ShowGlowFor(TsCommonData& data, bool hideIfShown, HWND wnd) {
    TsSkinManager* manager = data.SkinManager();
    const TsGeneralData* section = SectionOf(data);
    if (!section || !manager->Effects || !manager->Effects->AllowGlowing() || section->GlowCount < 1) return;
    TRect rect, clip;
    HWND relativeTo = nullptr;
    if (TControl* owner = data.FOwnerControl) {
        if (!data.FMouseAbove || owner->ControlState().Contains(csLButtonDown) ||
            (hideIfShown && data.GlowID() != -1)) {
            data.RemoveGlow();
            return;
        }
        if (data.GlowID() != -1) return;
        TCustomForm* form = GetParentForm(owner, true);
        if (form && form->HandleAllocated()) relativeTo = form->Handle();
        auto* windowed = dynamic_cast<TWinControl*>(owner);
        if (windowed && windowed->HandleAllocated()) {
            // The rectangle is in screen coordinates, whereas the clip box of the window's own
            // device context counts from the window's top left corner.
            RECT r{};
            GetWindowRect(windowed->Handle(), &r);
            rect = TRect{r.left, r.top, r.right, r.bottom};
            HDC dc = GetWindowDC(windowed->Handle());
            RECT box{};
            GetClipBox(dc, &box);
            ReleaseDC(windowed->Handle(), dc);
            clip = TRect{box.left, box.top, box.right, box.bottom};
        } else {
            const TPoint origin = owner->Parent() ? owner->Parent()->ClientToScreen(TPoint{owner->Left(), owner->Top()})
                                                  : TPoint{owner->Left(), owner->Top()};
            rect = TRect{origin.X, origin.Y, origin.X + owner->Width(), origin.Y + owner->Height()};
            // The part of the control its parent shows, in control coordinates.
            const int parentWidth = owner->Parent() ? owner->Parent()->ClientWidth() : owner->Width();
            const int parentHeight = owner->Parent() ? owner->Parent()->ClientHeight() : owner->Height();
            // A control 50 wide at Left -10 in a parent 30 wide gets a clip from 10 to 40: max(0,
            // 10) on the left, min(50, 30 + 10) on the right.
            clip = TRect{std::max(0, -owner->Left()), std::max(0, -owner->Top()),
                         std::min(owner->Width(), parentWidth - owner->Left()),
                         std::min(owner->Height(), parentHeight - owner->Top())};
        }
    } else if (wnd) {
        if (data.GlowID() != -1) return;
        RECT r{};
        GetWindowRect(wnd, &r);
        rect = TRect{r.left, r.top, r.right, r.bottom};
        HDC dc = GetWindowDC(wnd);
        RECT box{};
        GetClipBox(dc, &box);
        ReleaseDC(wnd, dc);
        clip = TRect{box.left, box.top, box.right, box.bottom};
        // With no form to ask, the top-level window above the wrapped one takes its place.
        relativeTo = GetAncestor(wnd, GA_ROOT);
    } else {
        return;
    }
    data.GlowShown(ShowGlow(rect, clip, data.FSkinSection, manager, relativeTo, 255, section->GlowMargin, u"GLOW"));
}

// Margins of 3, 5, 4 and 2 give 5, so one number covers all four sides.
int MaxBorderWidth(const TsCommonData& data) {
    const TsSkinManager* manager = data.SkinManager();
    if (!manager || !manager->IsValidImgIndex(data.BorderIndex)) return 0;
    const TsMaskData& mask = manager->ma[size_t(data.BorderIndex)];
    if (mask.DrawMode & 0x2) return 0;
    return std::max({int(mask.WT), int(mask.WL), int(mask.WR), int(mask.WB)});
}
