/*
 * Publishes the skin manager's option objects as named properties with defaults, and copies their
 * values from one object to another. TacAnimEffects owns one object for each kind of animation
 * plus the button effects, and assigning to one of its properties copies into the owned object
 * instead of replacing it. Each Assign takes a source of a matching class and hands anything else,
 * null included, to TPersistent::Assign. Manager pointers are never copied, so an object stays
 * with the manager it was made for.
 */
#include "skins/SkinManagerOptions.h"

#include "platform/rtl/ClassInfo.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"

// The defaults in these blocks repeat what the constructors set, such as 200 for TacMinimizing and
// 100 with atFading for TacSkinChanging. Change both places together, or the declared default no
// longer describes a new object.
RTL_PUBLISHED(TacFormAnimation, c) {
    c.Property("Active", &TacFormAnimation::Active, &TacFormAnimation::Active).Default(true);
    c.Property("Time", &TacFormAnimation::Time, &TacFormAnimation::Time).Default(uint16_t(0));
}

// The kinds that choose how they animate publish Mode.
#define PUBLISH_MODE_ANIMATION(Class, time, mode)                                        \
    RTL_PUBLISHED(Class, c) {                                                            \
        c.Property("Time", &Class::Time, &Class::Time).Default(uint16_t(time));          \
        c.Property("Mode", &Class::Mode, &Class::Mode).Default(mode);                    \
    }
PUBLISH_MODE_ANIMATION(TacFormShow, 0, atAero)
PUBLISH_MODE_ANIMATION(TacFormHide, 0, atAero)
PUBLISH_MODE_ANIMATION(TacDialogShow, 0, atAero)
PUBLISH_MODE_ANIMATION(TacMinimizing, 200, atAero)
PUBLISH_MODE_ANIMATION(TacSkinChanging, 100, atFading)
#undef PUBLISH_MODE_ANIMATION
RTL_PUBLISHED_NONE(TacPageChange);
// This kind starts switched off, unlike the base class, so Active is published again with its own
// default.
RTL_PUBLISHED(TacBlendOnMoving, c) {
    c.Property("Active", &TacBlendOnMoving::Active, &TacBlendOnMoving::Active).Default(false);
    c.Property("Time", &TacBlendOnMoving::Time, &TacBlendOnMoving::Time).Default(uint16_t(1000));
    c.Property("BlendValue", &TacBlendOnMoving::BlendValue, &TacBlendOnMoving::BlendValue).Default(uint8_t(170));
}
RTL_PUBLISHED(TacBtnEffects, c) {
    c.Property("Events", &TacBtnEffects::Events, &TacBtnEffects::Events)
        .Default(TacBtnEvents{beMouseEnter, beMouseLeave, beMouseDown, beMouseUp});
}
RTL_PUBLISHED(TacAnimEffects, c) {
    using A = TacAnimEffects;
    // Get and Set are templates bound to one member each, so the class named here must be the
    // exact type the unique_ptr holds. DialogHide therefore names TacFormHide, as there is no
    // separate class for it.
    c.Property("Buttons", &A::Get<TacBtnEffects, &A::Buttons>, &A::Set<TacBtnEffects, &A::Buttons>);
    c.Property("DialogShow", &A::Get<TacDialogShow, &A::DialogShow>, &A::Set<TacDialogShow, &A::DialogShow>);
    c.Property("FormShow", &A::Get<TacFormShow, &A::FormShow>, &A::Set<TacFormShow, &A::FormShow>);
    c.Property("FormHide", &A::Get<TacFormHide, &A::FormHide>, &A::Set<TacFormHide, &A::FormHide>);
    c.Property("DialogHide", &A::Get<TacFormHide, &A::DialogHide>, &A::Set<TacFormHide, &A::DialogHide>);
    c.Property("Minimizing", &A::Get<TacMinimizing, &A::Minimizing>, &A::Set<TacMinimizing, &A::Minimizing>);
    c.Property("PageChange", &A::Get<TacPageChange, &A::PageChange>, &A::Set<TacPageChange, &A::PageChange>);
    c.Property("SkinChanging", &A::Get<TacSkinChanging, &A::SkinChanging>,
               &A::Set<TacSkinChanging, &A::SkinChanging>);
    c.Property("BlendOnMoving", &A::Get<TacBlendOnMoving, &A::BlendOnMoving>,
               &A::Set<TacBlendOnMoving, &A::BlendOnMoving>);
}
RTL_PUBLISHED(TacSkinEffects, c) {
    // The stored wish is published, not the result of AllowGlowing. On a desktop without layered
    // windows the property still reads true, so the user's choice isn't lost.
    c.Property("AllowGlowing", &TacSkinEffects::StoredAllowGlowing, &TacSkinEffects::SetAllowGlowing).Default(true);
    c.Property("AllowAeroBluring", &TacSkinEffects::AllowAeroBluring, &TacSkinEffects::AllowAeroBluring)
        .Default(true);
}
RTL_PUBLISHED(ThirdPartyList, c) {
    // All the properties share one getter and setter, and Index passes the kind to them:
    // "ThirdEdits" reads List(0) and "ThirdGrids" reads List(5).
    for (int kind = 0; kind < kThirdPartyKindCount; ++kind)
        c.Property(ThirdPartyPropertyNames[size_t(kind)], &ThirdPartyList::List, &ThirdPartyList::SetList).Index(kind);
}

// The position in this table is the kind index, so its order has to match DefaultThirdPartyLists
// and the lists in ThirdPartyList. Moving a name would attach it to another kind's classes.
const std::array<const char*, kThirdPartyKindCount> ThirdPartyPropertyNames = {
    "ThirdEdits",      "ThirdButtons",     "ThirdBitBtns",      "ThirdCheckBoxes",    "ThirdComboBoxes",
    "ThirdGrids",      "ThirdGroupBoxes",  "ThirdListViews",    "ThirdPanels",        "ThirdTreeViews",
    "ThirdWWEdits",    "ThirdGridEh",      "ThirdViewTrees",    "ThirdPageControl",   "ThirdTabControl",
    "ThirdToolBar",    "ThirdStatusBar",   "ThirdSpeedButton",  "ThirdScrollControl", "ThirdUpDown",
    "ThirdScrollBar",
};

// Any animation kind is accepted as the source, so a TacFormShow can take its values from a
// TacMinimizing.
void TacFormAnimation::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TacFormAnimation*>(source);
    if (!other) return TPersistent::Assign(source);
    Active = other->Active;
    Time = other->Time;
    Mode = other->Mode;
}

void TacBlendOnMoving::Assign(TPersistent* source) {
    TacFormAnimation::Assign(source);
    // A source of another animation kind has no blend value, so the current one is kept.
    if (auto* other = dynamic_cast<TacBlendOnMoving*>(source)) BlendValue = other->BlendValue;
}

void TacBtnEffects::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TacBtnEffects*>(source);
    if (!other) return TPersistent::Assign(source);
    Events = other->Events;
}

// Every part gets the same manager pointer, and the parts live exactly as long as this object.
TacAnimEffects::TacAnimEffects(TsSkinManager* manager)
    : Manager(manager),
      Buttons(std::make_unique<TacBtnEffects>(manager)),
      DialogShow(std::make_unique<TacDialogShow>(manager)),
      FormShow(std::make_unique<TacFormShow>(manager)),
      FormHide(std::make_unique<TacFormHide>(manager)),
      DialogHide(std::make_unique<TacFormHide>(manager)),
      Minimizing(std::make_unique<TacMinimizing>(manager)),
      PageChange(std::make_unique<TacPageChange>(manager)),
      SkinChanging(std::make_unique<TacSkinChanging>(manager)),
      BlendOnMoving(std::make_unique<TacBlendOnMoving>(manager)) {}

TacAnimEffects::~TacAnimEffects() = default;

void TacAnimEffects::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TacAnimEffects*>(source);
    if (!other) return TPersistent::Assign(source);
    // The values go into the existing parts, so pointers to them stay valid and the two objects
    // share nothing afterwards.
    Buttons->Assign(other->Buttons.get());
    DialogShow->Assign(other->DialogShow.get());
    FormShow->Assign(other->FormShow.get());
    FormHide->Assign(other->FormHide.get());
    DialogHide->Assign(other->DialogHide.get());
    Minimizing->Assign(other->Minimizing.get());
    PageChange->Assign(other->PageChange.get());
    SkinChanging->Assign(other->SkinChanging.get());
    BlendOnMoving->Assign(other->BlendOnMoving.get());
}

void TacSkinEffects::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TacSkinEffects*>(source);
    if (!other) return TPersistent::Assign(source);
    // The stored wish is copied, not what the present desktop allows.
    allowGlowing_ = other->allowGlowing_;
    AllowAeroBluring = other->AllowAeroBluring;
}

bool TacSkinEffects::AllowGlowing() const noexcept {
    // The wish alone isn't enough: each of the three conditions can veto, and they are evaluated
    // at every call, so a change in either global shows at once.
    return allowGlowing_ && LayeredWindowsSupported && !Wow64WithoutComposition;
}

void ThirdPartyList::Assign(TPersistent* source) {
    auto* other = dynamic_cast<ThirdPartyList*>(source);
    if (!other) return TPersistent::Assign(source);
    lists_ = other->lists_;
}
