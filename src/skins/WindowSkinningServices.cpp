/*
 * Carries skin commands to windows and controls, holds the basic skin state of a control, and
 * forwards what only the window-skinning layer can do. Commands go out as one message number, sent
 * to a window where there is one and performed on the control otherwise. The free functions near
 * the end ask WindowSkinningServices() at each call, so they follow a registration as soon as it
 * changes and fall back to the inert services without one. The broadcast filter, the registered
 * services and the three global variables are shared by all callers and carry no locking here.
 */
#include "skins/WindowSkinningServices.h"

#include <utility>

#include "platform/ui/ControlMessages.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/Font.h"
#include "platform/win/Constants.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/Windows.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"

uint32_t SkinMessage = 0;
bool SkinChangeAnimating = false;
bool KeepStdDialogsUnskinned = true;

namespace {

// Null counts as not being destroyed, so callers can pass the result of a failed dynamic_cast
// straight in.
bool BeingDestroyed(const TComponent* component) {
    return component && component->ComponentState().Contains(csDestroying);
}

// A local static is built on first use, so a filter can be set even while other files' globals are
// still being constructed.
TBroadcastFilter& BroadcastFilter() {
    static TBroadcastFilter filter;
    return filter;
}

TInertWindowSkinningServices inertServices;
IWindowSkinningServices* registeredServices = nullptr;

} // namespace

std::unique_ptr<TBitmap> TInertWindowSkinningServices::MakeFormSnapshot(TacSkinProviderCore*, bool) { return nullptr; }

int TInertWindowSkinningServices::ShowMessageBoxAt(const String& caption, const String& text, TMsgDlgType type,
                                                   TMsgDlgButtons buttons, int, int, int) {
    // The kind's caption is used only when none is given. A warning with Yes and No, for example,
    // gets the caption "Warning" and the style MB_ICONWARNING | MB_YESNO | MB_TASKMODAL.
    return ShowMessageBox(text, caption.empty() ? MessageBoxCaption(type) : caption,
                          MessageBoxStyle(type, buttons) | MB_TASKMODAL);
}

// --- Sending -------------------------------------------------------------------------

LRESULT SendSkinCommandToWnd(HWND window, uint16_t command, LPARAM lParam) {
    // The argument word is 0 here: SkinCmdIsSkinned (7) travels as wParam 0x00070000. A command
    // that needs an argument has to build its own wParam.
    return SendMessageW(window, SkinMessage, MakeWParam(0, command), lParam);
}

LRESULT SendSkinCommand(TControl* control, uint16_t command, LPARAM lParam) {
    if (!control) return 0;
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        // The window is tested for before Handle() is read, so a command goes only to a window
        // that already exists.
        if (BeingDestroyed(windowed) || !windowed->HandleAllocated()) return 0;
        return SendMessageW(windowed->Handle(), SkinMessage, MakeWParam(0, command), lParam);
    }
    return control->Perform(SkinMessage, MakeWParam(0, command), lParam);
}

// Only an answer of exactly 1 counts. BroadcastToChildren looks at the low byte alone, so an
// answer of 0x101 is skinned there and not here.
bool IsSkinnedWnd(HWND window, uint16_t command) { return SendSkinCommandToWnd(window, command, 0) == 1; }

TBroadcastFilter SetBroadcastFilter(TBroadcastFilter filter) {
    return std::exchange(BroadcastFilter(), std::move(filter));
}

void BroadcastToChildren(TWinControl* control, TMessage& message) {
    if (!control) return;
    // A child's answer may free or add children: the count is read again each time.
    for (int i = 0; i < control->ControlCount(); ++i) {
        TControl* child = control->Controls(i);
        // This ends the current level only. When the call came from the recursion below, the outer
        // loop goes on with the parent's next child.
        if (BeingDestroyed(child)) return;
        auto* windowed = dynamic_cast<TWinControl*>(child);
        if (!windowed || !windowed->HandleAllocated()) {
            // Also reached by a windowed control that has no window yet; its own children are not
            // visited from here.
            child->Perform(message.Msg, message.WParam, message.LParam);
        } else if (uint8_t(SendSkinCommandToWnd(windowed->Handle(), SkinCmdIsSkinned)) != 0) {
            // A window the library handles gets the message itself, and the walk does not go into
            // its children.
            SendMessageW(windowed->Handle(), message.Msg, message.WParam, message.LParam);
        } else if (const TBroadcastFilter& skip = BroadcastFilter(); !skip || !skip(child)) {
            // The unskinned control itself does not get the message; it is only a way to the
            // children inside it.
            BroadcastToChildren(windowed, message);
        }
    }
}

TColor GetControlBGColor(TControl* control) {
    if (!control) return kKeyColor;
    if (SendSkinCommand(control, SkinCmdIsSkinned) == 1)
        return TColor(ColorToRGB(TColor(SendSkinCommand(control, SkinCmdGetColor, LPARAM(kKeyColor)))));
    return TColor(ColorToRGB(control->Color()));
}

String GetWndClassName(HWND window) {
    char16_t buffer[129] = {};
    // The size counts the terminating null, which leaves 128 characters; a longer name is cut. A
    // failed call returns 0 and so gives an empty string.
    const int length = window ? GetClassNameW(window, buffer, 129) : 0;
    return String(buffer, size_t(length > 0 ? length : 0));
}

// --- Per-control skin state ----------------------------------------------------------

RTL_PUBLISHED_NONE(TacCommonDataCore);
RTL_PUBLISHED_NONE(TacSkinProviderCore);
RTL_PUBLISHED(TacMenuSupport, c) {
    using S = TacMenuSupport;
    c.Property("IcoLineSkin", &S::IcoLineSkin, &S::IcoLineSkin);
    c.Property("UseExtraLine", &S::UseExtraLine, &S::UseExtraLine).Default(false);
    c.Property("ExtraLineWidth", &S::ExtraLineWidth, &S::ExtraLineWidth).Default(32);
    c.Property("ExtraLineFont", &S::ExtraLineFont, &S::SetExtraLineFont);
    c.Property("AlphaBlend", &S::AlphaBlend, &S::AlphaBlend).Default(uint8_t(255));
}

TacMenuSupport::TacMenuSupport(TsSkinManager* owner) : Owner(owner), extraLineFont_(std::make_unique<TFont>()) {}

TacMenuSupport::~TacMenuSupport() = default;

// Copies into the owned font, so a pointer obtained earlier from ExtraLineFont() stays valid and
// the caller keeps its own font.
void TacMenuSupport::SetExtraLineFont(TFont* value) { extraLineFont_->Assign(value); }

// Owner is not copied: the options move between managers, the link to the manager does not.
void TacMenuSupport::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TacMenuSupport*>(source);
    if (!other) return TPersistent::Assign(source);
    IcoLineSkin = other->IcoLineSkin;
    UseExtraLine = other->UseExtraLine;
    ExtraLineWidth = other->ExtraLineWidth;
    SetExtraLineFont(other->ExtraLineFont());
    AlphaBlend = other->AlphaBlend;
}

TacCommonDataCore::TacCommonDataCore(TObject* owner)
    : FOwnerControl(dynamic_cast<TControl*>(owner)), FOwnerObject(owner) {}

TacCommonDataCore::~TacCommonDataCore() = default;

TsSkinManager* TacCommonDataCore::SkinManager() const { return skinManager_ ? skinManager_ : DefaultManager; }

// The order matters: the manager is known to exist and SkinIndex to be valid before SkinData is
// read. An owner that is no component cannot report its destruction and passes that test.
bool TacCommonDataCore::Skinned(bool checkSkinActive) const {
    try {
        if (FSkinSection.empty()) return false;
        const TsSkinManager* manager = SkinManager();
        if (!manager || BeingDestroyed(manager) || !manager->IsValidSkinIndex(SkinIndex)) return false;
        if (BeingDestroyed(FOwnerControl) || BeingDestroyed(dynamic_cast<TComponent*>(FOwnerObject))) return false;
        return !checkSkinActive || manager->SkinData->Active;
    } catch (...) {
        return false;
    }
}

// Only the two plain-paint bits change: 0x0201 (printing, plain) becomes 0x0202 (printing, not
// evaluated). The cast is needed because ~ and | work in int.
void TacCommonDataCore::PlainPaintUnknown() noexcept {
    ctrlSkinState_ = uint16_t((ctrlSkinState_ & ~kCtrlSkinStatePlain) | kCtrlSkinStateNotEvaluated);
}

// Both bits are cleared first, so plain and not evaluated are never left set together: 0x0202
// becomes 0x0201 when plain and 0x0200 when not.
void TacCommonDataCore::PlainPaintEvaluated(bool plain) noexcept {
    ctrlSkinState_ = uint16_t((ctrlSkinState_ & ~(kCtrlSkinStatePlain | kCtrlSkinStateNotEvaluated)) |
                              (plain ? kCtrlSkinStatePlain : 0));
}

void TacCommonDataCore::ClearPlainPaint() noexcept { ctrlSkinState_ &= uint16_t(~kCtrlSkinStatePlain); }

void TacCommonDataCore::BeginPrint(HDC dc) noexcept {
    printDC_ = dc;
    ctrlSkinState_ |= kCtrlSkinStatePrinting;
}

void TacCommonDataCore::EndPrint() noexcept {
    printDC_ = nullptr;
    ctrlSkinState_ &= uint16_t(~kCtrlSkinStatePrinting);
}

void TacCommonDataCore::BeginMenuWait() noexcept { ctrlSkinState_ |= kCtrlSkinStateMenuWait; }

void TacCommonDataCore::EndMenuWait() noexcept { ctrlSkinState_ &= uint16_t(~kCtrlSkinStateMenuWait); }

// Climbs one parent per turn until a section decides. With a hot parent at 80 % in its hot state,
// lying on a form at 0 %, the parent is passed over and the form's normal state decides: its index
// if it gives its own font, else skinIndex.
int ParentFontSkinIndex(TControl* control, int skinIndex, TsSkinManager* manager, bool hot) {
    if (!manager) return skinIndex;
    bool hotState = hot;
    for (TControl* from = control; from && from->Parent();) {
        TWinControl* parent = from->Parent();
        // The parent's published skin data, else its answer to SkinCmdGetSkinIndex.
        int32_t index = -1;
        if (auto* data = dynamic_cast<const TacCommonDataCore*>(GetObjPropByName(parent, u"SkinData")))
            index = data->SkinIndex;
        else
            SendSkinCommand(parent, SkinCmdGetSkinIndex, LPARAM(&index));
        // The index starts at -1 on each turn, so a parent that does not answer ends the search
        // here instead of reusing the index found below it.
        if (!manager->IsValidSkinIndex(index)) return skinIndex;
        const TsGeneralData& section = manager->gd[size_t(index)];
        // A section with a single state uses entry 0 even when hot. Exactly 50 is not see-through,
        // and a see-through parent without a parent of its own decides for itself.
        if (section.Props[hotState && section.States > 1 ? 1 : 0].Transparency > 50 && parent->Parent()) {
            // A see-through parent shows what lies under it: its own parent decides, in the normal state.
            from = parent;
            hotState = false;
            continue;
        }
        return section.GiveOwnFont ? index : skinIndex;
    }
    return skinIndex;
}

// --- What the window-skinning layer registers ---------------------------------------

IWindowSkinningServices* SetWindowSkinningServices(IWindowSkinningServices* services) {
    // The pointer is not owned: the services must outlive their registration, and the caller can
    // put the returned one back later.
    return std::exchange(registeredServices, services);
}

IWindowSkinningServices& WindowSkinningServices() {
    return registeredServices ? *registeredServices : static_cast<IWindowSkinningServices&>(inertServices);
}

void ClearGlowEffects(bool restoreForms) { WindowSkinningServices().ClearGlowEffects(restoreForms); }
void ClearMenuWndList() { WindowSkinningServices().ClearMenuWndList(); }
void PlaySkinChangeAnimation(TForm* form, int timeMs, uint8_t alpha, TacAnimType mode) {
    WindowSkinningServices().PlaySkinChangeAnimation(form, timeMs, alpha, mode);
}
void PlayFormHideAnimation(TacSkinProviderCore* provider) { WindowSkinningServices().PlayFormHideAnimation(provider); }
std::unique_ptr<TBitmap> MakeFormSnapshot(TacSkinProviderCore* provider, bool freeCache) {
    return WindowSkinningServices().MakeFormSnapshot(provider, freeCache);
}
void SetLayeredBitmap(HWND window, TBitmap* bmp, uint8_t alpha, std::optional<TPoint> destination) {
    WindowSkinningServices().SetLayeredBitmap(window, bmp, alpha, destination);
}
bool HideWindowLayered(HWND window, bool hide) { return WindowSkinningServices().HideWindowLayered(window, hide); }
void RefreshIconicBitmaps(HWND window) { WindowSkinningServices().RefreshIconicBitmaps(window); }
bool SendIconicThumbnail(HWND window, TacSkinProviderCore* provider, int width, int height) {
    return WindowSkinningServices().SendIconicThumbnail(window, provider, width, height);
}
bool SendIconicLivePreview(HWND window, TacSkinProviderCore* provider) {
    return WindowSkinningServices().SendIconicLivePreview(window, provider);
}
LRESULT DialogHookProc(int code, WPARAM wParam, LPARAM lParam) {
    return WindowSkinningServices().DialogHookProc(code, wParam, lParam);
}

HRESULT SetDwmWindowAttribute(HWND window, DWORD attribute, const void* value, DWORD size) {
    return WindowSkinningServices().SetDwmWindowAttribute(window, attribute, value, size);
}

// --- The library message box -------------------------------------------------------

String MessageBoxCaption(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return u"Warning";
    case mtError: return u"Error";
    case mtInformation: return u"Information";
    case mtConfirmation: return u"Confirm";
    case mtCustom: break;
    }
    // Reached by mtCustom and by any value outside the enumeration.
    return String();
}

// Icon and layout are chosen separately and joined. mtConfirmation with Yes, No and Cancel gives
// MB_ICONQUESTION | MB_YESNOCANCEL.
UINT MessageBoxStyle(TMsgDlgType type, TMsgDlgButtons buttons) {
    UINT style = 0;
    switch (type) {
    case mtWarning: style = MB_ICONWARNING; break;
    case mtError: style = MB_ICONERROR; break;
    case mtInformation: style = MB_ICONINFORMATION; break;
    case mtConfirmation: style = MB_ICONQUESTION; break;
    case mtCustom: break;
    }
    // True when at least one bit of the set is present, so Abort alone already picks the
    // three-button layout.
    const auto has = [buttons](TMsgDlgButtons set) { return (buttons & set) != 0; };
    // The first match wins: OK together with Yes and No shows OK only. MB_OK is 0, so a set
    // matching no branch, such as Cancel alone, also shows an OK box.
    if (has(mbOK))
        style |= has(mbCancel) ? MB_OKCANCEL : MB_OK;
    else if (has(mbAbort | mbIgnore))
        style |= MB_ABORTRETRYIGNORE;
    else if (has(mbYes | mbNo))
        style |= has(mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
    else if (has(mbRetry))
        style |= MB_RETRYCANCEL;
    if (has(mbHelp)) style |= MB_HELP;
    return style;
}

int ShowMessageBox(const String& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
    // The empty caption leaves the choice to the services, and -1, -1 asks for no position.
    return WindowSkinningServices().ShowMessageBoxAt(String(), text, type, buttons, helpContext, -1, -1);
}

bool IsDwmCompositionEnabled() { return WindowSkinningServices().IsDwmCompositionEnabled(); }
