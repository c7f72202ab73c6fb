/*
 * Saves and restores a form's placement and active control through an app storage, and limits how
 * the window can be resized. Once loaded, the component puts its own handlers into the form's
 * OnShow, OnCloseQuery and OnDestroy: the first show restores, an allowed close saves, and
 * destruction saves if the close did not. The flags restored_ and saved_ tie these paths together.
 * Sizing limits work through a window hook that is switched on while PreventResize is set or a
 * min/max field is nonzero. Setters called during loading put off their work on the form until
 * Loaded.
 */
#include "supportui/XcFormPlacement.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/win/User.h"
#include "support/storage/XcAppStorage.h"
#include "support/storage/XcUtils.h"
#include "supportui/XcFormPlacementLink.h"

RTL_PUBLISHED(TXcWinMinMaxInfo, c) {
    // One getter and setter pair serves all the properties; the index picks the slot in fields_,
    // so each name must be paired with its own constant.
    const auto field = [&c](const char* name, int index) {
        c.Property(name, &TXcWinMinMaxInfo::Field, &TXcWinMinMaxInfo::SetField).Index(index).Default(0);
    };
    field("MaxPosLeft", TXcWinMinMaxInfo::MaxPosLeft);
    field("MaxPosTop", TXcWinMinMaxInfo::MaxPosTop);
    field("MaxSizeHeight", TXcWinMinMaxInfo::MaxSizeHeight);
    field("MaxSizeWidth", TXcWinMinMaxInfo::MaxSizeWidth);
    field("MaxTrackHeight", TXcWinMinMaxInfo::MaxTrackHeight);
    field("MaxTrackWidth", TXcWinMinMaxInfo::MaxTrackWidth);
    field("MinTrackHeight", TXcWinMinMaxInfo::MinTrackHeight);
    field("MinTrackWidth", TXcWinMinMaxInfo::MinTrackWidth);
}

RTL_PUBLISHED(TXcFormPlacement, c) {
    c.Property("Active", &TXcFormPlacement::Active, &TXcFormPlacement::SetActive).Default(true);
    c.Property("AppStorage", &TXcFormPlacement::AppStorage, &TXcFormPlacement::SetAppStorage);
    c.Property("AppStoragePath", &TXcFormPlacement::AppStoragePath, &TXcFormPlacement::SetAppStoragePath);
    c.Property("MinMaxInfo", &TXcFormPlacement::MinMaxInfo, &TXcFormPlacement::SetMinMaxInfo);
    c.Property("Options", &TXcFormPlacement::Options, &TXcFormPlacement::SetOptions);
    c.Property("PreventResize", &TXcFormPlacement::PreventResize, &TXcFormPlacement::SetPreventResize).Default(false);
    c.Property("Version", &TXcFormPlacement::Version, &TXcFormPlacement::SetVersion).Default(0);
    c.Property("VersionCheck", &TXcFormPlacement::VersionCheck, &TXcFormPlacement::SetVersionCheck)
        .Default(fpvcCheckGreaterEqual);
    c.Property("BeforeSavePlacement", &TXcFormPlacement::BeforeSavePlacement);
    c.Property("OnSavePlacement", &TXcFormPlacement::OnSavePlacement);
    c.Property("AfterSavePlacement", &TXcFormPlacement::AfterSavePlacement);
    c.Property("BeforeRestorePlacement", &TXcFormPlacement::BeforeRestorePlacement);
    c.Property("OnRestorePlacement", &TXcFormPlacement::OnRestorePlacement);
    c.Property("AfterRestorePlacement", &TXcFormPlacement::AfterRestorePlacement);
}

namespace {

// Events are optional, so an unassigned one is passed over.
void Notify(const TNotifyEvent& event, TObject* sender) {
    if (event) event(sender);
}

// The frame width a maximized window keeps off the screen, by border style.
POINT FrameSize(TFormBorderStyle style) {
    switch (style) {
    case bsSingle:
    case bsToolWindow: return {GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER)};
    case bsSizeable:
    case bsSizeToolWin: return {GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)};
    case bsDialog: return {GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)};
    // A form without a border has nothing to keep off the screen, so UpdatePlacement puts its
    // maximized corner at 0, 0.
    case bsNone: break;
    }
    return {0, 0};
}

} // namespace

// --- TXcWinMinMaxInfo -------------------------------------------------------------------

void TXcWinMinMaxInfo::Assign(TPersistent* source) {
    // A null source or one of another type goes to the base class. Otherwise the fields are copied
    // together and the placement is told once, not once for each field. The link to the target's
    // own placement is not touched.
    auto* other = dynamic_cast<TXcWinMinMaxInfo*>(source);
    if (!other) return TPersistent::Assign(source);
    fields_ = other->fields_;
    if (placement_) placement_->MinMaxInfoModified();
}

void TXcWinMinMaxInfo::SetField(int index, int value) {
    int& field = fields_.at(size_t(index));
    // An unchanged value stops here, which spares the window a placement update and a frame
    // change.
    if (field == value) return;
    field = value;
    if (placement_) placement_->MinMaxInfoModified();
}

// Zero stands for "not set". The placement uses this test to decide whether its window hook is
// needed at all.
bool TXcWinMinMaxInfo::IsDefault() const noexcept {
    for (int field : fields_)
        if (field != 0) return false;
    return true;
}

// Overwrites just the entries that have a nonzero field and leaves the system's values in the
// others. With MinTrackWidth 300 and the rest 0, ptMinTrackSize.x becomes 300 and nothing else
// changes. A limit or position of exactly 0 therefore cannot be asked for.
void TXcWinMinMaxInfo::ApplyTo(MINMAXINFO& info) const {
    const auto copy = [this](LONG& target, TField field) {
        if (fields_[field] != 0) target = fields_[field];
    };
    copy(info.ptMinTrackSize.x, MinTrackWidth);
    copy(info.ptMinTrackSize.y, MinTrackHeight);
    copy(info.ptMaxTrackSize.x, MaxTrackWidth);
    copy(info.ptMaxTrackSize.y, MaxTrackHeight);
    copy(info.ptMaxSize.x, MaxSizeWidth);
    copy(info.ptMaxSize.y, MaxSizeHeight);
    copy(info.ptMaxPosition.x, MaxPosLeft);
    copy(info.ptMaxPosition.y, MaxPosTop);
}

// --- TXcFormPlacement -------------------------------------------------------------------

TXcFormPlacement::TXcFormPlacement(TComponent* owner)
    : TXcComponent(owner), minMaxInfo_(std::make_unique<TXcWinMinMaxInfo>(this)),
      hook_(std::make_unique<TXcWindowHook>(nullptr)) {
    if (dynamic_cast<TCustomForm*>(owner)) options_ = {fpState, fpSize, fpLocation};
    // The hook stays off until AttachOrDetachHook finds a form and a limit to enforce.
    hook_->SetActive(false);
    // The handler captures this, so the hook must not outlive the component; the destructor turns
    // it off and frees it.
    hook_->SetAfterMessage([this](TObject* sender, TMessage& message, bool& handled) { WndMessage(sender, message, handled); });
}

TXcFormPlacement::~TXcFormPlacement() {
    destroying_ = true;
    // Links may live longer than the placement. Clearing their back pointers keeps them from
    // reaching a freed object.
    for (TXcFormPlacementLink* link : links_) link->placement_ = nullptr;
    // At design time Loaded returns before taking the form's events or attaching the hook, so
    // there is nothing to undo.
    if (!Designing()) {
        hook_->SetActive(false);
        GiveBackFormEvents();
    }
    hook_.reset();
}

// Null when the owner is a frame or anything else that is not a form. Callers must test it; stored
// values and links work without a form.
TCustomForm* TXcFormPlacement::Form() const { return dynamic_cast<TCustomForm*>(Owner()); }

void TXcFormPlacement::SetAppStorage(TXcCustomAppStorage* value) {
    TXcCustomAppStorage* current = appStorage_;
    AssignComponentReference(this, value, current);
    appStorage_ = current;
}

void TXcFormPlacement::SetAppStoragePath(const String& value) {
    // The closing backslash lets key names be appended directly: "Forms\Main" becomes
    // "Forms\Main\", and the focus is then kept under "Forms\Main\ActiveControl". An empty path
    // stays empty.
    appStoragePath_ = !value.empty() && value.back() != u'\\' ? value + u"\\" : value;
    if (!Loading()) ResolveStoragePath();
}

// Puts the owner's name in place of the macro. The result is written back to appStoragePath_, so
// renaming the form afterwards does not move its path. Setting the path, Loaded, StorePlacement
// and LoadPlacement all call this; without the macro it does nothing.
void TXcFormPlacement::ResolveStoragePath() {
    static const String macro = u"%FORM_NAME%";
    // Upper-casing the path makes the search ignore case, in step with rfIgnoreCase in the
    // replacement below.
    if (UpperCase(appStoragePath_).find(macro) == String::npos) return;
    String name;
    if (TCustomForm* form = Form()) {
        name = form->Name();
    } else if (dynamic_cast<TFrame*>(Owner())) {
        // Climbs from the frame to the nearest form and puts each owner's name in front. A frame
        // Frame1 on MainForm gives "Frame1" first, then "MainForm.Frame1", so equal frames on
        // different forms keep separate paths.
        for (TComponent* c = Owner(); c; c = c->Owner()) {
            name = name.empty() ? c->Name() : c->Name() + u"." + name;
            if (dynamic_cast<TCustomForm*>(c)) break;
        }
    } else {
        return;
    }
    appStoragePath_ = StringReplace(appStoragePath_, macro, name, rfIgnoreCase);
}

// --- Values ----------------------------------------------------------------------------

String TXcFormPlacement::PlacementPath(const String& name, bool reading) {
    // Uses appStorage_ without a test, so each caller must check it first. The reading flag is
    // handed on to the storage's name translation.
    return TXcCustomAppStorage::JoinPaths({appStoragePath_, appStorage_->TranslatePropertyName(this, name, reading)});
}

String TXcFormPlacement::PlacementReadString(const String& name, const String& defaultValue) {
    // With no storage or an empty name a read gives the caller's default and a write does nothing.
    // The typed pairs below keep the same rule, so callers need not check for a storage.
    if (!appStorage_ || name.empty()) return defaultValue;
    return appStorage_->ReadString(PlacementPath(name, true), defaultValue);
}

void TXcFormPlacement::PlacementWriteString(const String& name, const String& value) {
    if (appStorage_ && !name.empty()) appStorage_->WriteString(PlacementPath(name, false), value);
}

bool TXcFormPlacement::PlacementReadBool(const String& name, bool defaultValue) {
    if (!appStorage_ || name.empty()) return defaultValue;
    return appStorage_->ReadBool(PlacementPath(name, true), defaultValue);
}

void TXcFormPlacement::PlacementWriteBool(const String& name, bool value) {
    if (appStorage_ && !name.empty()) appStorage_->WriteBool(PlacementPath(name, false), value);
}

double TXcFormPlacement::PlacementReadFloat(const String& name, double defaultValue) {
    if (!appStorage_ || name.empty()) return defaultValue;
    return appStorage_->ReadFloat(PlacementPath(name, true), defaultValue);
}

void TXcFormPlacement::PlacementWriteFloat(const String& name, double value) {
    if (appStorage_ && !name.empty()) appStorage_->WriteFloat(PlacementPath(name, false), value);
}

int TXcFormPlacement::PlacementReadInteger(const String& name, int defaultValue) {
    if (!appStorage_ || name.empty()) return defaultValue;
    return appStorage_->ReadInteger(PlacementPath(name, true), defaultValue);
}

void TXcFormPlacement::PlacementWriteInteger(const String& name, int value) {
    if (appStorage_ && !name.empty()) appStorage_->WriteInteger(PlacementPath(name, false), value);
}

TDateTime TXcFormPlacement::PlacementReadDateTime(const String& name, TDateTime defaultValue) {
    if (!appStorage_ || name.empty()) return defaultValue;
    return appStorage_->ReadDateTimeValue(PlacementPath(name, true), defaultValue);
}

void TXcFormPlacement::PlacementWriteDateTime(const String& name, TDateTime value) {
    if (appStorage_ && !name.empty()) appStorage_->WriteDateTimeValue(PlacementPath(name, false), value);
}

// --- Saving and restoring ----------------------------------------------------------------

void TXcFormPlacement::StorePlacement() {
    if (!appStorage_) return;
    ResolveStoragePath();
    Notify(BeforeSavePlacement, this);
    // LoadPlacement compares this number with the component's version. With checking off it is not
    // written, and a number stored earlier stays.
    if (versionCheck_ != fpvcNocheck) PlacementWriteInteger(u"FormVersion", version_);
    // OnSavePlacement runs before the form's placement and the links are written, while loading
    // does it the other way round.
    DoSavePlacement();
    WritePlacement();
    Notify(AfterSavePlacement, this);
    // Set last, so that a save that throws does not count as done.
    saved_ = true;
}

void TXcFormPlacement::LoadPlacement() {
    if (appStorage_) {
        ResolveStoragePath();
        // A fresh load opens a new round: the form's destruction will save again unless a close
        // does it first.
        saved_ = false;
        // A storage that has no version yet reads as 0. That passes both checks while the
        // component's version is 0, and fails them once it is higher.
        const int stored = PlacementReadInteger(u"FormVersion", 0);
        // With version 3, a stored 2 fails both checks, a stored 4 passes only
        // fpvcCheckGreaterEqual, and a stored 3 passes both. fpvcNocheck accepts whatever is
        // stored.
        const bool restore = versionCheck_ == fpvcNocheck || (versionCheck_ == fpvcCheckGreaterEqual && stored >= version_) ||
                             (versionCheck_ == fpvcCheckEqual && stored == version_);
        if (restore) {
            Notify(BeforeRestorePlacement, this);
            ReadPlacement();
            DoRestorePlacement();
            TCustomForm* form = Form();
            if (options_.Contains(fpActiveControl) && form) {
                // Read after OnRestorePlacement, so a handler can first create or enable the
                // control.
                const String name = appStorage_->ReadString(appStoragePath_ + u"ActiveControl", String());
                auto* control = dynamic_cast<TWinControl*>(form->FindComponent(name));
                // A name that no longer finds a windowed control, or finds one that cannot take
                // the focus, is ignored and the focus stays where it is.
                if (control && control->CanFocus()) form->SetActiveControl(control);
            }
            Notify(AfterRestorePlacement, this);
        }
        // A version that does not match still counts as this life's restore.
        restored_ = true;
    }
    UpdatePlacement();
}

void TXcFormPlacement::WritePlacement() {
    if (TCustomForm* form = Form()) {
        // When the focus is the only option, the form's position, size and state are not written.
        if (options_ != TPlacementOptions{fpActiveControl})
            SaveFormPlacement(*form, *appStorage_, appStoragePath_, options_);
        // With no active control nothing is written, and the name from an earlier save remains.
        if (options_.Contains(fpActiveControl) && form->ActiveControl())
            appStorage_->WriteString(appStoragePath_ + u"ActiveControl", form->ActiveControl()->Name());
    }
    // Outside the form test, so links on a frame are told as well.
    NotifyLinks(true);
}

void TXcFormPlacement::ReadPlacement() {
    if (TCustomForm* form = Form()) RestoreFormPlacement(*form, *appStorage_, appStoragePath_, options_);
    // Set before the links are told: if one of them throws, the next show does not restore again.
    // If restoring the form itself throws, the flag stays false and the next show tries once more.
    restored_ = true;
    NotifyLinks(false);
}

void TXcFormPlacement::RemoveLink(TXcFormPlacementLink* link) { std::erase(links_, link); }

void TXcFormPlacement::NotifyLinks(bool saved) {
    // Walks a copy because a notification may add or remove links. If A's callback removes B, B is
    // still in the copy but no longer in links_, and the search below skips it before its pointer
    // is used. A link added meanwhile waits for the next round.
    for (TXcFormPlacementLink* link : std::vector(links_)) {
        if (std::find(links_.begin(), links_.end(), link) == links_.end()) continue;
        if (saved) link->SaveNotify();
        else link->LoadNotify();
    }
}

void TXcFormPlacement::DoSavePlacement() { Notify(OnSavePlacement, this); }

void TXcFormPlacement::DoRestorePlacement() { Notify(OnRestorePlacement, this); }

void TXcFormPlacement::UpdatePlacement() {
    TCustomForm* form = Form();
    // Does nothing before the window exists. With PreventResize or a min/max limit set, the hook
    // governs the sizes and the placement is left alone.
    if (!form || !form->HandleAllocated() || Loading() || preventResize_ || !minMaxInfo_->IsDefault()) return;
    WINDOWPLACEMENT placement{};
    // The Windows placement calls require the structure's length to be filled in beforehand.
    placement.length = sizeof placement;
    GetWindowPlacement(form->Handle(), &placement);
    // SetWindowPlacement also applies the show command, so without this a hidden form would
    // appear.
    if (!IsWindowVisible(form->Handle())) placement.showCmd = SW_HIDE;
    const POINT frame = FrameSize(form->BorderStyle());
    // A frame 4 pixels wide and high gives -4, -4.
    placement.ptMaxPosition = {-frame.x, -frame.y};
    SetWindowPlacement(form->Handle(), &placement);
}

// --- The form ------------------------------------------------------------------------

void TXcFormPlacement::Loaded() {
    // Read before the inherited call, which ends the loading state.
    const bool wasLoading = Loading();
    TXcComponent::Loaded();
    if (Designing()) return;
    ResolveStoragePath();
    if (wasLoading) TakeOverFormEvents();
    // Applies the limits that were streamed in, since the setters leave the hook alone while
    // loading.
    AttachOrDetachHook();
}

void TXcFormPlacement::TakeOverFormEvents() {
    TCustomForm* form = Form();
    // Taking the events twice would save the component's own handlers as the form's, and FormShow
    // would then call itself without end.
    if (!form || formEventsTaken_) return;
    formEventsTaken_ = true;
    // The form's former handlers are kept and called from the component's own, so both run.
    savedShow_ = std::exchange(form->OnShow, [this](TObject* sender) { FormShow(sender); });
    savedCloseQuery_ =
        std::exchange(form->OnCloseQuery, [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); });
    savedDestroy_ = std::exchange(form->OnDestroy, [this](TObject* sender) { FormDestroy(sender); });
    formHadMaximize_ = form->BorderIcons().Contains(biMaximize);
    if (preventResize_) ApplyPreventResize();
}

void TXcFormPlacement::GiveBackFormEvents() {
    TCustomForm* form = Form();
    // A form being freed has lost its events already.
    if (!form || !formEventsTaken_ || form->ComponentState().Contains(csDestroying)) return;
    formEventsTaken_ = false;
    form->OnShow = std::move(savedShow_);
    form->OnCloseQuery = std::move(savedCloseQuery_);
    form->OnDestroy = std::move(savedDestroy_);
}

void TXcFormPlacement::FormShow(TObject* sender) {
    // Only the first show restores. A form hidden and shown again keeps the place the user gave
    // it.
    if (active_ && appStorage_ && !restored_) {
        try {
            // An exception is reported here instead of leaving the handler, so the form's own
            // OnShow still runs. It comes after the restore and sees the restored placement.
            LoadPlacement();
        } catch (const std::exception& error) {
            Application().HandleException(error);
        }
    }
    Notify(savedShow_, sender);
}

void TXcFormPlacement::FormCloseQuery(TObject* sender, bool& canClose) {
    // The form's handler decides first; if it refuses the close, nothing is saved.
    if (savedCloseQuery_) savedCloseQuery_(sender, canClose);
    TCustomForm* form = Form();
    if (!canClose || !active_ || !appStorage_ || !form || !form->HandleAllocated()) return;
    try {
        StorePlacement();
    } catch (const std::exception& error) {
        // Told once: the form's going does not try it again.
        saved_ = true;
        // canClose is left true, so a storage that fails does not keep the form open.
        ReportSaveError(error);
    }
}

void TXcFormPlacement::FormDestroy(TObject* sender) {
    // Covers forms that are freed without a close query, and those whose query did not lead to a
    // save.
    if (active_ && appStorage_ && !saved_) {
        destroying_ = true;
        try {
            StorePlacement();
        } catch (const std::exception& error) {
            ReportSaveError(error);
        }
        // The component itself is still alive at this point; its destructor sets the flag for
        // good.
        destroying_ = false;
    }
    // The form's handler runs after the save, so what it tears down was still there to be stored.
    Notify(savedDestroy_, sender);
}

void TXcFormPlacement::ReportSaveError(const std::exception& error) {
    // An assigned handler takes the place of the application's own error display.
    if (OnSaveError) OnSaveError(this, error);
    else Application().HandleException(error);
}

void TXcFormPlacement::Notification(TComponent* component, TOperation operation) {
    TXcComponent::Notification(component, operation);
    // When the storage is removed, the reference is dropped; from then on saving and loading do
    // nothing.
    if (operation == opRemove && component == appStorage_) appStorage_ = nullptr;
}

// --- Sizing --------------------------------------------------------------------------

void TXcFormPlacement::SetPreventResize(bool value) {
    // Ignored when the owner is not a form.
    if (!Form() || value == preventResize_) return;
    preventResize_ = value;
    UpdatePlacement();
    // While loading, Loaded applies it once the form's maximize button is known.
    if (!Designing() && !Loading()) ApplyPreventResize();
}

void TXcFormPlacement::ApplyPreventResize() {
    TCustomForm* form = Form();
    if (!form) return;
    // Recorded only when the lock goes on. When it comes off, the button is already gone and
    // reading it would lose the form's original setting.
    if (preventResize_) formHadMaximize_ = form->BorderIcons().Contains(biMaximize);
    // Changing the border icons may make the form raise its events. With active_ off, a show,
    // close query or destroy raised meanwhile neither restores nor saves.
    const bool wasActive = std::exchange(active_, false);
    TBorderIcons icons = form->BorderIcons();
    // The button comes back only if the form had it before and is not a dialog. A form that never
    // had one does not gain it when the lock is lifted.
    if (preventResize_ || !formHadMaximize_ || form->BorderStyle() == bsDialog)
        icons.Exclude(biMaximize);
    else
        icons.Include(biMaximize);
    form->SetBorderIcons(icons);
    active_ = wasActive;
    if (!Loading()) AttachOrDetachHook();
}

// Called by the min/max object after a change. UpdatePlacement acts once all fields are back at
// zero, and the hook is then switched on or off to match.
void TXcFormPlacement::MinMaxInfoModified() {
    UpdatePlacement();
    if (!Loading()) AttachOrDetachHook();
}

void TXcFormPlacement::AttachOrDetachHook() {
    TCustomForm* form = Form();
    // Remembered so that switching the hook off also refreshes the frame and the old limits are
    // dropped.
    const bool wasHooked = hook_->Active();
    if (form && (preventResize_ || !minMaxInfo_->IsDefault())) {
        hook_->SetControl(form);
        hook_->SetActive(true);
    } else {
        hook_->SetActive(false);
    }
    // A changed frame makes the window answer its tracking sizes again, so
    // the desktop learns the new limits.
    if ((wasHooked || hook_->Active()) && form && form->HandleAllocated())
        SetWindowPos(form->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Runs after the window has handled the message, so Result and the MINMAXINFO already hold its
// answer and are adjusted here. PreventResize takes precedence: while it is set, the min/max
// fields are not applied.
void TXcFormPlacement::WndMessage(TObject*, TMessage& message, bool&) {
    TCustomForm* form = Form();
    if (!form) return;
    if (preventResize_) {
        switch (message.Msg) {
        case WM_GETMINMAXINFO:
            // Only a visible window is locked, so a restore before the first show can still change
            // the size.
            if (form->HandleAllocated() && IsWindowVisible(form->Handle())) {
                auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
                // Equal minimum and maximum leave no room to drag: a form of 640 by 480 gets 640
                // by 480 for both.
                info->ptMinTrackSize = {form->Width(), form->Height()};
                info->ptMaxTrackSize = {form->Width(), form->Height()};
                message.Result = 1;
            }
            break;
        case WM_NCHITTEST:
            // The range covers the sizing borders and corners, from HTLEFT (10) to HTBOTTOMRIGHT
            // (17). Reported as HTNOWHERE, they no longer start a resize; the caption and client
            // area keep their codes.
            if (message.Result >= HTSIZEFIRST && message.Result <= HTSIZELAST) message.Result = HTNOWHERE;
            break;
        case WM_INITMENUPOPUP:
            // The form's own menu handling has run; the window menu loses sizing.
            if (HIWORD(message.LParam)) {
                // The high word of LParam is nonzero for the window menu only, so the form's other
                // popup menus are not touched.
                const auto menu = reinterpret_cast<HMENU>(message.WParam);
                EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
                EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
                message.Result = 1;
            }
            break;
        default: break;
        }
    } else if (message.Msg == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
        if (!minMaxInfo_->IsDefault())
            minMaxInfo_->ApplyTo(*info);
        else
            info->ptMaxPosition = {0, 0};
        message.Result = 1;
    }
}
