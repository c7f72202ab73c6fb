/*
 * Answers skin commands and ordinary window messages for a control through its TsCommonData.
 * HandleCommonMessage passes skin messages to HandleSkinCommand, which finds the handler by
 * command number in kAnswerByCommand, and sorts the other messages in a switch. Handlers mainly
 * mark state, above all BGChanged and the updating flag, for a later paint, and pass commands on
 * to children or ask the parent. A result of false lets the caller go on, even where state has
 * changed or Message.Result is written. Section data is read only after a check that the section
 * index is usable.
 */
#include "skinning/common/SkinCommandHandlers.h"

#include <array>
#include <cstdint>

#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Control.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Themes.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/win/Constants.h"
#include "platform/win/message/Messages.h"
#include "platform/win/paint/Paint.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/ControlKinds.h"
#include "skinning/common/ControlUtilities.h"
#include "skinning/common/Glow.h"
#include "skins/SkinManager.h"

namespace {

// --- What the handlers ask of the skin data and its owner ------------------------------------

bool HandlerComponentDying(const TComponent* component) {
    return component && component->ComponentState().Contains(csDestroying);
}

// Null when there is no owner or when it is a control without a window of its own.
TWinControl* HandlerWindowedOwner(const TsCommonData& data) { return dynamic_cast<TWinControl*>(data.FOwnerControl); }

// The section of skinned data; the caller has checked Skinned().
const TsGeneralData& HandlerSection(const TsCommonData& data) { return data.SkinManager()->gd[size_t(data.SkinIndex)]; }

// The section index is valid in the effective manager (the section is known).
bool HandlerSectionKnown(const TsCommonData& data) {
    const TsSkinManager* manager = data.SkinManager();
    return manager && manager->IsValidSkinIndex(data.SkinIndex);
}

// Commands 1, 2 and 3 name their manager; data that follows another one ignores them.
bool FromOwnManager(const TMessage& message, const TsCommonData& data) {
    // LParam is compared as an address and not read through. Data without a manager ignores the
    // command as well.
    const TsSkinManager* manager = data.SkinManager();
    return manager && reinterpret_cast<const TsSkinManager*>(message.LParam) == manager;
}

// The cache is kept for the next paint, shrunk to nothing.
void EmptyCache(TsCommonData& data) {
    if (data.FCacheBmp) data.FCacheBmp->SetSize(0, 0);
}

bool HasNoGlow(int coc) { return skinning::IsNoGlowKind(coc) || (coc >= 92 && coc <= 94); }

bool HandlerOwnerDesigned(const TControl* control) { return control && control->ComponentState().Contains(csDesigning); }

void RedrawFrame(TWinControl* owner) {
    if (owner && owner->HandleAllocated()) RedrawWindow(owner->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

// Sends WM_NCPAINT at once, with 1 for the whole frame, where RedrawFrame only invalidates. State
// that the painting reads must be set before the call, and owner must not be null.
void RepaintFrame(TsCommonData& data, TWinControl* owner) {
    data.BGChanged = true;
    if (owner->HandleAllocated()) SendMessageW(owner->Handle(), WM_NCPAINT, 1, 0);
}

// Command 21's mix: T out of 256 of the way from the section's colour S to the
// parent's colour P, per red, green and blue byte; the top byte is P's.
TColor MixTowardParent(TColor section, TColor parent, int transparency) {
    // A section byte of 200, a parent byte of 100 and a transparency of 64 give (200 * 256 + 64 *
    // -100) >> 8 = 175, a quarter of the way to the parent.
    const uint32_t s = uint32_t(section), p = uint32_t(parent);
    uint32_t result = p & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int sc = int(s >> shift & 0xFF), pc = int(p >> shift & 0xFF);
        result |= uint32_t((sc * 256 + transparency * (pc - sc)) >> 8 & 0xFF) << shift;
    }
    return TColor(result);
}

// --- The skin commands the common handler takes ----------------------------------------------
// Each answers in Message.Result and returns true when the command is fully
// answered; false lets the caller go on with its own handling.

bool OnSkinLoaded(TMessage& message, TsCommonData& data) {
    if (!FromOwnManager(message, data)) return false;
    // The indexes are looked up first, so the plain-paint update after them works with those of
    // the new skin.
    data.UpdateIndexes();
    UpdatePlainPaint(data, false);
    return false;
}

bool OnSkinRemoved(TMessage& message, TsCommonData& data) {
    if (!FromOwnManager(message, data)) return false;
    // A manager being destroyed is let go here, so the data does not keep a pointer to it.
    if (HandlerComponentDying(data.SkinManager())) data.SetOwnSkinManager(nullptr);
    // Index numbers belong to the skin that is going; -1 keeps them from being used on another
    // one.
    data.BorderIndex = data.SkinIndex = data.Texture = data.HotTexture = -1;
    data.SetUpdating(true);
    EmptyCache(data);
    // Edits are tested first because they are windowed controls too and would otherwise fall into
    // the label branch. Colours marked as the user's own are left alone.
    if (auto* edit = dynamic_cast<TCustomEdit*>(data.FOwnerControl)) {
        if (!data.CustomColor()) edit->SetColor(clWindow);
        if (!data.CustomFont()) edit->Font()->SetColor(clWindowText);
        RedrawFrame(edit);
    } else if (TWinControl* owner = HandlerWindowedOwner(data)) {
        for (int i = 0; i < owner->ControlCount(); ++i)
            if (auto* label = dynamic_cast<TLabel*>(owner->Controls(i))) label->Font()->SetColor(clWindowText);
    }
    return false;
}

// Unlike removal, this clears the updating flag and marks the background stale, so the control can
// paint again with fresh colours.
bool OnRefresh(TMessage& message, TsCommonData& data) {
    if (!FromOwnManager(message, data)) return false;
    data.BGChanged = true;
    data.SetUpdating(false);
    UpdateCtrlColors(data, true);
    UpdatePlainPaint(data, false);
    return false;
}

// Answers 1 without looking at the data, so a control that has no valid section answers the same.
bool OnIsSkinned(TMessage& message, TsCommonData&) {
    message.Result = 1;
    return true;
}

// WParam carries the command and an argument; 1 switches the flag on and any other argument
// switches it off.
bool OnSetUpdating(TMessage& message, TsCommonData& data) {
    data.SetUpdating(SkinArgumentOf(message.WParam) == 1);
    message.Result = 0;
    return false;
}

bool OnSetUrgentPainting(TMessage& message, TsCommonData& data) {
    data.SetUrgentPainting(SkinArgumentOf(message.WParam) == 1);
    return false;
}

bool OnGetUpdating(TMessage& message, TsCommonData& data) {
    // A stale background counts as updating too, even when the flag itself is off.
    message.Result = data.BGChanged || data.UpdatingFlag() ? 1 : 0;
    return true;
}

bool OnGetHalfVisible(TMessage& message, TsCommonData& data) {
    message.Result = data.HalfVisible() ? 1 : 0;
    return true;
}

bool OnInvalidateNoSection(TMessage&, TsCommonData& data) {
    if (data.SkinSection().empty()) data.Invalidate(false);
    return false;
}

// A null record is ignored and the section stays as it was.
bool OnSetSection(TMessage& message, TsCommonData& data) {
    if (const auto* info = reinterpret_cast<const TacSectionInfo*>(message.LParam)) data.SetSkinSection(info->Name);
    return false;
}

bool OnSetBGChanged(TMessage&, TsCommonData& data) {
    data.BGChanged = true;
    return false;
}

// A fully transparent section shows what lies under it, so the question goes to the parent, which
// may pass it further up. Otherwise a gradient or image share above 0 is enough for 1: gradient 0
// and image 30 answer 1. With an unknown section the command stays unanswered.
bool OnNeedsMoveRepaint(TMessage& message, TsCommonData& data) {
    if (!HandlerSectionKnown(data)) return false;
    const TsGeneralData& section = HandlerSection(data);
    if (section.Transparency == 100 && data.FOwnerControl && data.FOwnerControl->Parent())
        message.Result = SendSkinCommand(data.FOwnerControl->Parent(), SkinCmdNeedsMoveRepaint);
    else
        message.Result = section.GradientPercent + section.ImagePercent > 0 || RepaintIfMoved(&data) ? 1 : 0;
    return true;
}

bool OnParentMoved(TMessage& message, TsCommonData& data) {
    // Asked once and before BGChanged is touched, so the mark and the children's notice below rest
    // on the same answer. BGChanged is only ever switched on here.
    const bool repaintIfMoved = RepaintIfMoved(&data);
    data.BGChanged = data.BGChanged || repaintIfMoved;
    if (TWinControl* owner = HandlerWindowedOwner(data)) {
        // Argument 1 asks for the repaint as well; RDW_ALLCHILDREN takes the child windows along
        // in the same call.
        if (SkinArgumentOf(message.WParam) == 1 && owner->HandleAllocated())
            RedrawWindow(owner->Handle(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_NOINTERNALPAINT | RDW_NOERASE | RDW_ALLCHILDREN);
        if (repaintIfMoved)
            for (int i = 0; i < owner->ControlCount(); ++i) {
                TControl* child = owner->Controls(i);
                // A child being destroyed is passed over, since it may no longer be able to handle
                // the command.
                if (!HandlerComponentDying(child)) SendSkinCommand(child, SkinCmdParentMoved);
            }
    }
    message.Result = 0;
    return false;
}

// The colour Parent answers to command 21 when it takes part in skinning;
// none (0xFF00FF) for a window that knows no skin command (it would answer 0, black).
TColor ParentColorAnswer(TWinControl* parent) {
    if (!parent->HandleAllocated() || !IsSkinnedWnd(parent->Handle())) return TColor(0xFF00FF);
    return TColor(uint32_t(SendSkinCommandToWnd(parent->Handle(), SkinCmdGetColor)));
}

// Gives the colour a child would see behind it: the section's when opaque, the parent's when fully
// transparent, a mix in between, and the owner's own colour when unskinned. A parent with this
// handler may ask its own parent in turn, so the answer can come from several levels up.
bool OnGetColor(TMessage& message, TsCommonData& data) {
    TControl* owner = data.FOwnerControl;
    if (!owner) return false;
    const TColor ownColor = TColor(ColorToRGB(owner->Color()));
    TColor answer = ownColor;
    if (data.Skinned()) {
        const TsGeneralData& section = HandlerSection(data);
        TWinControl* parent = owner->Parent();
        if (section.Transparency <= 0) {
            answer = section.Color;
        } else if (section.Transparency >= 100) {
            // A parent that shows no colour of its own: the colour it keeps.
            if (parent) answer = ParentColorAnswer(parent);
            if (parent && answer == TColor(0xFF00FF)) answer = parent->Color();
        } else {
            TColor under = parent ? ParentColorAnswer(parent) : ownColor;
            // The mix works on separate colour bytes, so a system colour has to be resolved to RGB
            // first.
            if (parent && under == TColor(0xFF00FF)) under = TColor(ColorToRGB(parent->Color()));
            answer = MixTowardParent(section.Color, under, section.Transparency);
        }
    }
    // Passing through uint32_t keeps a set top bit from spreading over the upper half of a 64-bit
    // result.
    message.Result = LRESULT(uint32_t(answer));
    return true;
}

// The command only switches the flag on; its argument is not looked at.
bool OnSetHalfVisible(TMessage&, TsCommonData& data) {
    data.SetHalfVisible(true);
    return false;
}

// Fault-safe: a record that is not there is not written; the command stays unanswered.
bool OnGetSkinIndex(TMessage& message, TsCommonData& data) {
    auto* index = reinterpret_cast<int32_t*>(message.LParam);
    if (!index) return false;
    *index = data.SkinIndex;
    message.Result = 1;
    return true;
}

bool OnDropCache(TMessage&, TsCommonData& data) {
    // A control without a cache bitmap ends the descent: its children are not told either.
    if (!data.FCacheBmp) return false;
    if (TWinControl* owner = HandlerWindowedOwner(data))
        for (int i = 0; i < owner->ControlCount(); ++i) {
            auto* child = dynamic_cast<TWinControl*>(owner->Controls(i));
            if (child && child->HandleAllocated()) SendSkinCommand(child, SkinCmdDropCache);
        }
    EmptyCache(data);
    data.BGChanged = true;
    // Set together with BGChanged, so OnGetUpdating answers 1 after the drop.
    data.SetUpdating(true);
    return false;
}

bool OnGetBackground(TMessage& message, TsCommonData& data) {
    // The record belongs to the sender and is filled in place; the result 1 tells that this was
    // done.
    auto* info = reinterpret_cast<TacBackgroundInfo*>(message.LParam);
    if (!info) return false;
    // Children stand on what the control shows now: its hot background while it is active.
    FillBGInfo(data, *info, IsActiveState(data) ? 1 : 0);
    message.Result = 1;
    return true;
}

bool OnGetCtrlState(TMessage& message, TsCommonData& data) {
    // LParam 1 only forces the update and leaves Message.Result as it came. Otherwise the state is
    // worked out when first asked for and then answered from the stored value.
    if (message.LParam == 1) {
        UpdatePlainPaint(data, true);
        return true;
    }
    if (data.CtrlSkinState() & kCtrlSkinStateNotEvaluated) UpdatePlainPaint(data, false);
    message.Result = data.CtrlSkinState();
    return true;
}

bool OnGetSkinData(TMessage& message, TsCommonData& data) {
    message.Result = SkinDataAnswer(&data);
    return true;
}

// A device context in LParam begins printing and 0 ends it, so the sender has to follow the first
// command with a second one.
bool OnSetPrintDC(TMessage& message, TsCommonData& data) {
    if (message.LParam)
        data.BeginPrint(reinterpret_cast<HDC>(message.LParam));
    else
        data.EndPrint();
    return true;
}

// The answer is given, but the caller still goes on with the command.
bool OnGetApplication(TMessage& message, TsCommonData&) {
    message.Result = LRESULT(&Application());
    return false;
}

using TCommandAnswer = bool (*)(TMessage& message, TsCommonData& data);

struct TCommandRow {
    uint16_t command;
    TCommandAnswer answer;
};

// Every command the common handler takes part in; the others are left to the caller.
constexpr TCommandRow kCommonCommands[] = {
    {SkinCmdSkinLoaded, OnSkinLoaded},
    {SkinCmdSkinRemoved, OnSkinRemoved},
    {SkinCmdRefresh, OnRefresh},
    {SkinCmdIsSkinned, OnIsSkinned},
    {SkinCmdSetUpdating, OnSetUpdating},
    {SkinCmdSetUrgentPainting, OnSetUrgentPainting},
    {SkinCmdGetUpdating, OnGetUpdating},
    {SkinCmdGetHalfVisible, OnGetHalfVisible},
    {SkinCmdInvalidateNoSection, OnInvalidateNoSection},
    {SkinCmdSetSection, OnSetSection},
    {SkinCmdSetBGChanged, OnSetBGChanged},
    {SkinCmdNeedsMoveRepaint, OnNeedsMoveRepaint},
    {SkinCmdParentMoved, OnParentMoved},
    {SkinCmdGetColor, OnGetColor},
    {SkinCmdSetHalfVisible, OnSetHalfVisible},
    {SkinCmdGetSkinIndex, OnGetSkinIndex},
    {SkinCmdDropCache, OnDropCache},
    {SkinCmdGetBackground, OnGetBackground},
    {SkinCmdGetCtrlState, OnGetCtrlState},
    {SkinCmdGetSkinData, OnGetSkinData},
    {SkinCmdSetPrintDC, OnSetPrintDC},
    {SkinCmdGetApplication, OnGetApplication},
};

// The rows by command number, for a lookup without a search.
constexpr uint16_t kLastCommand = SkinCmdTitleChanged;
// Filled at compile time and null for commands without a row. A row numbered above kLastCommand
// would not compile, so that constant must cover the highest command in the table; of two rows
// with the same number the later one wins.
constexpr std::array<TCommandAnswer, kLastCommand + 1> kAnswerByCommand = [] {
    std::array<TCommandAnswer, kLastCommand + 1> answers{};
    for (const TCommandRow& row : kCommonCommands) answers[row.command] = row.answer;
    return answers;
}();

// --- Ordinary messages ---------------------------------------------------------------------------

void OnOwnerMoved(TsCommonData& data) {
    // Perform reaches the owner directly, so this also serves controls without a window. Argument
    // 1 makes OnParentMoved redraw the children too.
    if (RepaintIfMoved(&data)) {
        data.BGChanged = true;
        if (data.FOwnerControl) data.FOwnerControl->Perform(SkinMessage, MakeWParam(1, SkinCmdParentMoved), 0);
    }
    // The glow is a separate window at a fixed screen position and would stay behind when the
    // control moves.
    data.RemoveGlow();
}

void OnOwnerSized(TsCommonData& data) {
    if (!data.Skinned()) return;
    data.BGChanged = true;
    TWinControl* owner = HandlerWindowedOwner(data);
    // A gradient is spread over the control's size, so a resize changes what lies under children
    // that stay in place. With no gradient they are not told.
    if (owner && HandlerSection(data).GradientPercent >= 1)
        for (int i = 0; i < owner->ControlCount(); ++i) {
            TControl* child = owner->Controls(i);
            const TAnchors anchors = child->Anchors();
            // Children that keep their distance to the right or bottom edge move
            // with it, and the gradient under them is redrawn with the parent.
            if (HandlerComponentDying(child) || anchors.Contains(akRight) || anchors.Contains(akBottom)) continue;
            child->Perform(SkinMessage, MakeWParam(1, SkinCmdParentMoved), 0);
        }
    data.RemoveGlow();
}

void OnFocusChanged(TsCommonData& data, bool focused) {
    TWinControl* owner = HandlerWindowedOwner(data);
    // Controls that cannot take the focus or are not tab stops keep their state and are not
    // repainted.
    if (!owner || !owner->CanFocus() || !owner->TabStop()) return;
    data.BGChanged = true;
    data.SetFocused(focused);
    if (!skinning::IsEditLikeKind(data.COC)) return;
    // Gaining focus redraws only when the section has more than one state to show; losing it
    // redraws any visible edit-like owner, skinned or not.
    if (focused ? data.Skinned() && HandlerSection(data).States > 1 : owner->Visible()) RedrawFrame(owner);
}

// Serves font and enabled changes alike: mouse and focus marks are reset for both, but the glow
// goes only when the owner is now disabled.
void OnFontOrEnabledChanged(TsCommonData& data) {
    data.FMouseAbove = false;
    data.SetFocused(false);
    if (data.FOwnerControl && !data.FOwnerControl->Enabled()) data.RemoveGlow();
}

void OnVisibleChanged(TMessage& message, TsCommonData& data) {
    TControl* owner = data.FOwnerControl;
    if (!owner || HandlerComponentDying(owner) || !data.FCacheBmp) return;
    // A nonzero WParam means the control is being shown. Hiding empties the cache, giving up its
    // pixels while nothing needs them.
    if (message.WParam != 0) {
        data.SetUpdating(false);
    } else {
        EmptyCache(data);
        if (auto* windowed = dynamic_cast<TWinControl*>(owner))
            for (int i = 0; i < windowed->ControlCount(); ++i) {
                TControl* child = windowed->Controls(i);
                auto* windowedChild = dynamic_cast<TWinControl*>(child);
                // Children with a window get the command as a window message; the others, and
                // those whose window does not exist yet, get it through Perform.
                if (windowedChild && windowedChild->HandleAllocated())
                    SendSkinCommandToWnd(windowedChild->Handle(), SkinCmdDropCache);
                else
                    child->Perform(SkinMessage, MakeWParam(0, SkinCmdDropCache), 0);
            }
    }
    data.BGChanged = true;
}

void OnMouseEnter(TsCommonData& data) {
    if (!data.FOwnerControl || HandlerOwnerDesigned(data.FOwnerControl) || !data.Skinned()) return;
    // Set before the frame repaint at the end, which paints at once and could otherwise miss the
    // mark. Containers are left out, as the mouse over them is usually over a child.
    if (!skinning::IsContainerKind(data.COC)) data.FMouseAbove = true;
    TWinControl* owner = HandlerWindowedOwner(data);
    // Controls without a window stop here with only the mouse mark set. The active control is
    // recorded in the default manager, even when the data follows another one.
    if (!owner || !DefaultManager) return;
    if (owner->HandleAllocated()) DefaultManager->SetActiveControl(owner->Handle());
    if (!HasNoGlow(data.COC)) ShowGlowFor(data);
    if (skinning::IsEditLikeKind(data.COC) && HandlerSection(data).States > 1) RepaintFrame(data, owner);
}

// Undoes OnMouseEnter, but without needing a default manager or several states, so the mark and
// glow are cleared even if those changed in between. The mark goes first because the repaint
// happens at once.
void OnMouseLeave(TsCommonData& data) {
    TControl* owner = data.FOwnerControl;
    if (!owner || HandlerOwnerDesigned(owner) || !data.Skinned()) return;
    if (!skinning::IsContainerKind(data.COC)) data.FMouseAbove = false;
    if (!HasNoGlow(data.COC)) data.RemoveGlow();
    auto* windowed = dynamic_cast<TWinControl*>(owner);
    if (windowed && owner->Visible() && skinning::IsEditLikeKind(data.COC)) RepaintFrame(data, windowed);
}

bool OnUpdateUIState(TsCommonData& data) {
    // For a skinned control the message counts as fully handled, so the caller does not go on with
    // it.
    if (data.Skinned()) return true;
    // Themes are off in the framework, so this never runs today; it keeps a
    // themed control from painting its own look under an unskinned one.
    TWinControl* owner = HandlerWindowedOwner(data);
    if (ThemeServices().ThemesEnabled() && owner && SetWindowThemeProc)
        SetWindowThemeProc(owner->Handle(), nullptr, nullptr);
    return false;
}

} // namespace

bool HandleSkinCommand(TMessage& message, TsCommonData* skinData) {
    // While SkinMessage is 0 it equals WM_NULL, so such a message must not be taken for a skin
    // command.
    if (!skinData || message.Msg != SkinMessage || SkinMessage == 0) return false;
    const uint16_t command = SkinCommandOf(message.WParam);
    // The command number comes from the message and can be any 16-bit value, such as 65535, so its
    // range is checked before the table is read.
    if (command >= kAnswerByCommand.size() || !kAnswerByCommand[command]) return false;
    return kAnswerByCommand[command](message, *skinData);
}

bool HandleCommonMessage(TMessage& message, TsCommonData* skinData) {
    if (!skinData) return false;
    TsCommonData& data = *skinData;
    if (message.Msg == SkinMessage && SkinMessage != 0) return HandleSkinCommand(message, skinData);
    // Apart from WM_UPDATEUISTATE on skinned data, these messages answer false: the work here is a
    // side effect and the control's own handling still follows.
    switch (message.Msg) {
    case WM_MOVE: OnOwnerMoved(data); break;
    case WM_SIZE: OnOwnerSized(data); break;
    case WM_SETFOCUS: OnFocusChanged(data, true); break;
    case WM_KILLFOCUS: OnFocusChanged(data, false); break;
    case WM_FONTCHANGE:
    case CM_ENABLEDCHANGED: OnFontOrEnabledChanged(data); break;
    case WM_CONTEXTMENU:
        // The menu painter takes a control's popup menu over once it can hook
        // one; until then the popup menu shows unskinned.
        break;
    case WM_UPDATEUISTATE: return OnUpdateUIState(data);
    case WM_PARENTNOTIFY:
        // The low word names the event; only the creation of a child window matters here, and only
        // for a windowed owner.
        if (LOWORD(message.WParam) == WM_CREATE && HandlerWindowedOwner(data))
            RequestChildAdaptation(data.FOwnerControl);
        break;
    case CM_VISIBLECHANGED: OnVisibleChanged(message, data); break;
    case CM_MOUSEENTER: OnMouseEnter(data); break;
    case CM_MOUSELEAVE: OnMouseLeave(data); break;
    case CM_SHOWINGCHANGED:
        // Loaded() runs at each such message that finds the owner visible, not just at the first.
        if (data.FOwnerControl && data.FOwnerControl->Visible()) data.Loaded();
        break;
    default: break;
    }
    return false;
}
