#pragma once
// The option objects a skin manager publishes: the animations of the window
// skinning, the effects it may use, and the lists of control classes it
// treats as one of the standard kinds. Each keeps a pointer to its manager.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/rtl/Persistent.h"
#include "platform/rtl/Set.h"
#include "skins/SkinData.h"
#include "skins/WindowSkinningServices.h"

class TsSkinManager;

// One animation: whether it plays, how long (milliseconds) and how.
class TacFormAnimation : public TPersistent {
    RTL_CLASS(TacFormAnimation, TPersistent);

public:
    explicit TacFormAnimation(TsSkinManager* manager = nullptr, uint16_t time = 0, TacAnimType mode = atAero)
        : Manager(manager), Time(time), Mode(mode) {}
    void Assign(TPersistent* source) override;

    TsSkinManager* Manager;
    bool Active = true;
    uint16_t Time;
    TacAnimType Mode;
};

// Forms appearing, disappearing and dialogs appearing.
class TacFormShow : public TacFormAnimation {
    RTL_CLASS(TacFormShow, TacFormAnimation);
public:
    using TacFormAnimation::TacFormAnimation;
};
class TacFormHide : public TacFormAnimation {
    RTL_CLASS(TacFormHide, TacFormAnimation);
public:
    using TacFormAnimation::TacFormAnimation;
};
class TacDialogShow : public TacFormAnimation {
    RTL_CLASS(TacDialogShow, TacFormAnimation);
public:
    using TacFormAnimation::TacFormAnimation;
};
// Forms shrinking to the task bar and back: 200 ms.
class TacMinimizing : public TacFormAnimation {
    RTL_CLASS(TacMinimizing, TacFormAnimation);
public:
    explicit TacMinimizing(TsSkinManager* manager = nullptr) : TacFormAnimation(manager, 200) {}
};
// Pages of a page control changing.
class TacPageChange : public TacFormAnimation {
    RTL_CLASS(TacPageChange, TacFormAnimation);
public:
    using TacFormAnimation::TacFormAnimation;
};
// Forms fading to a new skin: 100 ms.
class TacSkinChanging : public TacFormAnimation {
    RTL_CLASS(TacSkinChanging, TacFormAnimation);
public:
    explicit TacSkinChanging(TsSkinManager* manager = nullptr) : TacFormAnimation(manager, 100, atFading) {}
};
// Forms turning translucent while they are dragged: off, 170 of 255, 1000 ms.
class TacBlendOnMoving : public TacFormAnimation {
    RTL_CLASS(TacBlendOnMoving, TacFormAnimation);
public:
    explicit TacBlendOnMoving(TsSkinManager* manager = nullptr) : TacFormAnimation(manager, 1000) { Active = false; }
    void Assign(TPersistent* source) override;
    uint8_t BlendValue = 170;
};

enum class TacBtnEvent : uint8_t { beMouseEnter, beMouseLeave, beMouseDown, beMouseUp };
using enum TacBtnEvent;
RTL_ENUM(TacBtnEvent, beMouseEnter, beMouseLeave, beMouseDown, beMouseUp);
using TacBtnEvents = TSet<TacBtnEvent>;

// The button events that fade a button's look.
class TacBtnEffects : public TPersistent {
    RTL_CLASS(TacBtnEffects, TPersistent);

public:
    explicit TacBtnEffects(TsSkinManager* manager = nullptr) : Manager(manager) {}
    void Assign(TPersistent* source) override;

    TsSkinManager* Manager;
    TacBtnEvents Events{beMouseEnter, beMouseLeave, beMouseDown, beMouseUp};
};

class TacAnimEffects : public TPersistent {
    RTL_CLASS(TacAnimEffects, TPersistent);

public:
    explicit TacAnimEffects(TsSkinManager* manager = nullptr);
    ~TacAnimEffects() override;
    void Assign(TPersistent* source) override;

    TsSkinManager* Manager;
    std::unique_ptr<TacBtnEffects> Buttons;
    std::unique_ptr<TacDialogShow> DialogShow;
    std::unique_ptr<TacFormShow> FormShow;
    std::unique_ptr<TacFormHide> FormHide;
    std::unique_ptr<TacFormHide> DialogHide;
    std::unique_ptr<TacMinimizing> Minimizing;
    std::unique_ptr<TacPageChange> PageChange;
    std::unique_ptr<TacSkinChanging> SkinChanging;
    std::unique_ptr<TacBlendOnMoving> BlendOnMoving;

    // The published forms of the objects above: an assigned object's values are copied in.
    template <class T, std::unique_ptr<T> TacAnimEffects::*Member>
    T* Get() const noexcept { return (this->*Member).get(); }
    template <class T, std::unique_ptr<T> TacAnimEffects::*Member>
    void Set(T* value) { (this->*Member)->Assign(value); }
};

// Effects a skin may use when the desktop allows them.
class TacSkinEffects : public TPersistent {
    RTL_CLASS(TacSkinEffects, TPersistent);

public:
    explicit TacSkinEffects(TsSkinManager* manager = nullptr) : Manager(manager) {}
    void Assign(TPersistent* source) override;

    // Glowing caption buttons: wished for, layered windows are there, and
    // no 32-bit process runs on a 64-bit system without composition.
    bool AllowGlowing() const noexcept;
    void SetAllowGlowing(bool value) noexcept { allowGlowing_ = value; }
    bool StoredAllowGlowing() const noexcept { return allowGlowing_; }
    bool AllowAeroBluring = true;

    TsSkinManager* Manager;

private:
    bool allowGlowing_ = true;
};

// The control classes the window skinning treats as each standard kind: one
// class name a line, by kind index (DefaultThirdPartyLists, ThirdPartyKindNames).
class ThirdPartyList : public TPersistent {
    RTL_CLASS(ThirdPartyList, TPersistent);

public:
    void Assign(TPersistent* source) override;

    const String& List(int kind) const { return lists_.at(size_t(kind)); }
    void SetList(int kind, const String& value) { lists_.at(size_t(kind)) = value; }

private:
    std::array<String, kThirdPartyKindCount> lists_;
};

// The property names of the kinds' lists, by kind index.
extern const std::array<const char*, kThirdPartyKindCount> ThirdPartyPropertyNames;
