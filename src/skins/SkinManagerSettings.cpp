// The skin manager's settings and what changing them does: loading, sending
// and removing skins, and the lists of skins there are.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <string_view>
#include <filesystem>
#include <system_error>

#include "platform/rtl/DynamicLibrary.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "platform/win/Constants.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/window/Windows.h"
#include "skins/SkinChangeTransition.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinLoading.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"
#include "skins/SkinUtils.h"
#include "skins/StoredSkins.h"
#include "skins/WindowSkinningServices.h"

namespace {

const String kPackedExtension = u".asz";

// Name without a final ".asz" in any case; a name of four characters is kept whole.
String WithoutPackedExtension(const String& name) {
    if (name.size() > kPackedExtension.size() && EndsText(kPackedExtension, name))
        return name.substr(0, name.size() - kPackedExtension.size());
    return name;
}

// True while the component is being read from its stored form. SendSkinLoaded then returns at
// once, and activation isn't reported.
bool Loading(const TComponent& component) {
    const TComponentState state = component.ComponentState();
    return state.Contains(csLoading) || state.Contains(csReading);
}

void Fire(const TNotifyEvent& event, TObject* sender) {
    if (event) event(sender);
}

} // namespace

// An empty list counts as not set and is filled from the defaults; force overwrites the others
// too. The line lists in ThirdLists are then refreshed from the published text, whether or not it
// changed.
void TsSkinManager::LoadThirdLists(bool force) {
    for (int kind = 0; kind < kThirdPartyKindCount; ++kind) {
        if (force || ThirdParty->List(kind).empty()) ThirdParty->SetList(kind, DefaultThirdPartyLists[size_t(kind)]);
        ThirdLists[size_t(kind)]->SetText(ThirdParty->List(kind));
    }
}

// The reverse of LoadThirdLists: edits made in the line lists reach the published text only
// through this call.
void TsSkinManager::StoreThirdLists() {
    for (int kind = 0; kind < kThirdPartyKindCount; ++kind) ThirdParty->SetList(kind, ThirdLists[size_t(kind)]->Text());
}

void TsSkinManager::Loaded() {
    // The base call comes first because SendSkinLoaded does nothing while the component still
    // counts as loading. The directory and class lists are completed next, so they are ready when
    // the forms are told.
    TComponent::Loaded();
    if (skinDirectory_.empty()) skinDirectory_ = DefaultSkinDirectory();
    if (MenuSupport->IcoLineSkin.empty()) MenuSupport->IcoLineSkin = u"ICOLINE";
    LoadThirdLists();
    if (active_ && !skinName_.empty()) SendSkinLoaded(false);
    UpdateDialogHookFlag();
    if (active_) Fire(OnActivate, this);
}

// --- Settings ----------------------------------------------------------------------------

bool TsSkinManager::ExtendedBorders() const noexcept { return extendedBorders_ && LayeredWindowsSupported; }

String TsSkinManager::GetFullSkinDirectory() const { return FullSkinDirectory(skinDirectory_, ProgramFolder()); }

// Also serves to load the current skin again: there is no early return for an unchanged name, and
// SetActive and SetCommonSections rely on that.
void TsSkinManager::SetSkinName(const String& value) {
    assert(IsMainThread());
    const String previous = skinName_;
    skinName_ = value;
    // An inactive manager only remembers the name as given. The files are looked for when
    // SetActive(true) calls this method again.
    if (!active_) {
        UpdateDialogHookFlag();
        return;
    }
    Fire(OnBeforeChange, this);
    // The transition is prepared before anything is unloaded, while the forms still show the old
    // skin.
    if (ExtendedBorders() && !NonAutoUpdate && AnimEffects->SkinChanging->Active) PrepareSkinChange(this);
    {
        TSkinLoadingScope loading;
        SkinData->Active = false;
        skinName_ = WithoutPackedExtension(value);
        const String packedFile = GetFullSkinDirectory() + skinName_ + kPackedExtension;
        // In a preview an unpacked folder wins over a packed file of the same name; otherwise the
        // packed file wins. With both a folder "Blue" and "Blue.asz" present, a preview loads the
        // folder and a normal change loads the file.
        if (PreviewMode)
            SkinIsPacked = !DirectoryExists(GetFullSkinDirectory() + skinName_) && FileExists(packedFile);
        else
            SkinIsPacked = FileExists(packedFile);
        try {
            if (SkinIsPacked) ReloadPackedSkin();
            else ReloadSkin();
        } catch (const Exception& e) {
            // A failed load is reported to the user and not passed to the caller, and the name
            // goes back to the one before.
            skinName_ = previous;
            ShowErrorMessage(e.Message());
        }
        // This was true on entry but is tested again, because event handlers and the load have run
        // since.
        if (active_) {
            // During a batch of changes the forms aren't told here; EndUpdate does it once for the
            // whole batch.
            if (!NonAutoUpdate) SendSkinLoaded(true);
            if (!Loading(*this)) Fire(OnActivate, this);
        } else {
            CancelSkinChange(this);
            SendSkinRemoved();
            Fire(OnDeactivate, this);
        }
    }
    Fire(OnAfterChange, this);
    UpdateDialogHookFlag();
}

void TsSkinManager::SetActive(bool value) {
    if (value == active_) return;
    active_ = value;
    // Switching on goes through SetSkinName, which loads the skin, tells the forms and fires the
    // events, so nothing else is needed on this path.
    if (value) return SetSkinName(skinName_);
    if (!SkinLoading) SendSkinRemoved();
    InitConstantIndexes();
    UpdateDialogHookFlag();
    Fire(OnDeactivate, this);
}

// Reads the skin again without firing change events or falling back to another name. A failure
// reaches the caller as an exception.
void TsSkinManager::ReloadCurrentSkin() {
    TSkinLoadingScope loading;
    SkinIsPacked = FileExists(GetFullSkinDirectory() + skinName_ + kPackedExtension);
    if (SkinIsPacked) ReloadPackedSkin();
    else ReloadSkin();
}

void TsSkinManager::ReloadForSetting() {
    ReloadCurrentSkin();
    if (!NonAutoUpdate) RepaintForms(true);
}

void TsSkinManager::SetHueOffset(int value) {
    if (value == hueOffset_) return;
    hueOffset_ = value;
    // The value is stored in any case. An inactive manager picks it up at its next load, and a
    // load already under way isn't started again from inside.
    if (active_ && !SkinLoading) ReloadForSetting();
}

void TsSkinManager::SetSaturation(int value) {
    if (value == saturation_) return;
    saturation_ = value;
    if (active_ && !SkinLoading) ReloadForSetting();
}

void TsSkinManager::SetExtendedBorders(bool value) {
    if (value == extendedBorders_) return;
    extendedBorders_ = value;
    // Reloading makes sense only for a skin that is in use; otherwise the new value just waits for
    // the next load.
    if (!active_ || !SkinData->Active || SkinLoading) return;
    CheckShadows();
    ReloadCurrentSkin();
    if (!NonAutoUpdate && !Loading(*this)) RepaintForms(true);
}

void TsSkinManager::SetSkinDirectory(const String& value) {
    if (value == skinDirectory_) return;
    skinDirectory_ = value;
    // Only the path changes here and the loaded skin stays. To take a skin from the new directory,
    // set the name afterwards, as ApplyPreviewSkin does.
    SkinData->SkinPath = GetFullSkinDirectory();
    Fire(OnSkinListChanged, this);
}

void TsSkinManager::SetCommonSections(TStringList* value) {
    // The work is done on a copy, so the caller's list keeps its spaces. A null value leaves the
    // copy empty and so clears the sections.
    TStringList lines;
    if (value) lines.Assign(value);
    for (int i = 0; i < lines.Count(); ++i) {
        const String& line = lines[i];
        // Spaces are removed throughout the line, so "Font Color = 1" becomes "FontColor=1". Lines
        // starting with a semicolon are kept as written.
        if (!line.empty() && !line.starts_with(u';')) lines.SetStrings(i, StringReplace(line, u" ", u"", rfReplaceAll));
    }
    commonSections_->Assign(&lines);
    SetSkinName(skinName_);
}

void TsSkinManager::SetInternalSkins(TsStoredSkins* value) { internalSkins_->Assign(value); }

void TsSkinManager::SetSkinningRules(TacSkinningRules value) {
    skinningRules_ = value;
    UpdateDialogHookFlag();
}

void TsSkinManager::SetSkinnedPopups(bool value) {
    if (value == skinnedPopups_) return;
    skinnedPopups_ = value;
    // Only switching on in the default manager needs the menus updated. RedrawMenuBorder reads the
    // setting itself at each message.
    if (!value || !IsDefault()) return;
    if (TsSkinableMenusCore* menus = SkinableMenus()) menus->UpdateMenus();
}

void TsSkinManager::SetIsDefault(bool value) {
    // False is ignored while there is a default manager. In all other cases this manager becomes
    // the default, and the forms are then told of its skin or of having none.
    if (!value && DefaultManager) return;
    DefaultManager = this;
    if (active_) SendSkinLoaded(true);
    else SendSkinRemoved();
}

String TsSkinManager::SkinInfo() const {
    if (!active_ || !SkinData->Active) return u"N/A";
    // The invariant format keeps the decimal sign the same in every locale.
    return FloatToStr(SkinData->Version, TFormatSettings::Invariant());
}

void TsSkinManager::UpdateDialogHookFlag() {
    // Standard dialogs are skinned only if the rules contain srStdDialogs and the manager is
    // active, so this must run after a change to either. Managers other than the default leave the
    // shared flag alone.
    if (IsDefault()) KeepStdDialogsUnskinned = !(skinningRules_.Contains(srStdDialogs) && active_);
}

// --- Preview skins -----------------------------------------------------------------------------

namespace {

constexpr uint32_t kPreviewMarker = 0xA400;
constexpr size_t kPreviewNameBytes = 128, kPreviewFolderBytes = 513;
// The record starts with the 4-byte marker, so the name is at 4, the folder at 4 + 128 = 132 and
// the options at 132 + 513 = 645, running to the end.
constexpr size_t kPreviewNameAt = 4, kPreviewFolderAt = kPreviewNameAt + kPreviewNameBytes,
                 kPreviewOptionsAt = kPreviewFolderAt + kPreviewFolderBytes;

// The text of the field at Offset: up to its first NUL, its end or the record's end.
String PreviewField(const uint8_t* record, size_t size, size_t offset, size_t length) {
    if (offset >= size) return {};
    const auto* begin = reinterpret_cast<const char*>(record + offset);
    // The length is cut to what the record holds: at offset 645 in a record of 700 bytes, a length
    // of 700 becomes 55. Without a NUL, find returns npos and substr keeps the whole field.
    const std::string_view field(begin, std::min(length, size - offset));
    return SkinTextOf(field.substr(0, field.find('\0')));
}

} // namespace

bool TsSkinManager::ApplyPreviewSkin(const uint8_t* record, size_t size) {
    // At least one byte of options is required, so a record of 645 bytes or fewer is refused
    // before anything is read from it.
    if (!record || size <= kPreviewOptionsAt) return false;
    uint32_t marker = 0;
    // Copied byte by byte because the record needn't be aligned for a 32-bit read.
    std::memcpy(&marker, record, sizeof marker);
    if (marker != kPreviewMarker) return false;
    const String name = PreviewField(record, size, kPreviewNameAt, kPreviewNameBytes);
    const String folder = PreviewField(record, size, kPreviewFolderAt, kPreviewFolderBytes);
    TStringList options;
    options.SetText(PreviewField(record, size, kPreviewOptionsAt, size));
    PreviewMode = true;
    BeginUpdate();
    // This points at a local list, so it has to be null again before the method is left, by return
    // or by exception.
    PreviewOptions = &options;
    try {
        // The directory goes first because SetSkinName looks for the skin's files in it.
        SetSkinDirectory(folder);
        SetSkinName(name);
    } catch (...) {
        PreviewOptions = nullptr;
        throw;
    }
    PreviewOptions = nullptr;
    // The forms are told now, once for both changes, and without the fade.
    EndUpdate(true, false);
    return true;
}

void ApplyCopyDataSkin(TMessage& message, TsSkinManager* manager) {
    constexpr WPARAM kPreviewSkin = 7;
    if (!manager || message.Msg != WM_COPYDATA || message.WParam != kPreviewSkin) return;
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(message.LParam);
    // The block belongs to the sender and is valid only while this message is handled, so nothing
    // may keep a pointer into it.
    if (!data || !data->lpData) return;
    if (manager->ApplyPreviewSkin(static_cast<const uint8_t*>(data->lpData), data->cbData)) message.Result = 1;
}

// --- Task-bar previews ------------------------------------------------------------------------

bool IconicPreviewsEnabled = false;

void TsSkinManager::SetIconicRepresentation(HWND window, bool flag) {
    if (!IconicPreviewsEnabled) return;
    constexpr DWORD kHasIconicBitmap = 10, kForceIconicRepresentation = 7;
    // The attribute is a four-byte BOOL, so the one-byte bool can't be passed directly.
    const BOOL value = flag;
    // The iconic representation is forced only if the window accepted the first attribute.
    if (SetDwmWindowAttribute(window, kHasIconicBitmap, &value, sizeof value) == S_OK)
        SetDwmWindowAttribute(window, kForceIconicRepresentation, &value, sizeof value);
    RefreshIconicBitmaps(window);
}

// --- The hot control ------------------------------------------------------------------------

void TsSkinManager::SetActiveControl(HWND value) {
    if (value == activeControl_) return;
    // A graphic control has no window of its own and must give up the hot state first. If it
    // refuses because the mouse is still above it, the active window stays as it was.
    if (activeGraphControl_ && !ChangeActiveGraphControl(nullptr)) return;
    const HWND previous = activeControl_;
    // The new value is stored before either window is told, so code run by those messages already
    // sees it.
    activeControl_ = value;
    if (previous) SendSkinCommandToWnd(previous, SkinCmdSetInactive, LPARAM(this));
    if (value) SendSkinCommandToWnd(value, SkinCmdSetActive, LPARAM(this));
}

void TsSkinManager::SetActiveGraphControl(TControl* value) { ChangeActiveGraphControl(value); }

// Returns false only when asked to clear the control while the mouse is still above it. Moving on
// to another control isn't checked this way.
bool TsSkinManager::ChangeActiveGraphControl(TControl* value) {
    if (value == activeGraphControl_) return true;
    TControl* const previous = activeGraphControl_;
    if (!value && previous) {
        const auto* data = reinterpret_cast<const TacCommonDataCore*>(SendSkinCommand(previous, SkinCmdGetSkinData));
        if (data && data->FMouseAbove) return false;
    }
    activeGraphControl_ = value;
    // A window control and a graphic control are never both recorded as active.
    if (value) activeControl_ = nullptr;
    if (previous) SendSkinCommand(previous, SkinCmdSetInactive, LPARAM(this));
    return true;
}

// --- Sending ----------------------------------------------------------------------------------

void TsSkinManager::UpdateSkin(bool repaint) {
    if (active_) SendSkinLoaded(repaint);
}

void TsSkinManager::EndUpdate(bool repaint, bool allowAnimation) {
    NonAutoUpdate = false;
    TacSkinChanging& fade = *AnimEffects->SkinChanging;
    const bool fading = fade.Active;
    // The fade is switched off just for this update. Its old setting comes back on the normal path
    // and when UpdateSkin throws.
    if (!allowAnimation) fade.Active = false;
    try {
        UpdateSkin(repaint);
    } catch (...) {
        fade.Active = fading;
        throw;
    }
    fade.Active = fading;
}

void TsSkinManager::SendSkinLoaded(bool repaint) {
    if (Loading(*this)) return;
    ClearGlowEffects();
    if (repaint) LockSkinnedForms(this);
    if (TsSkinableMenusCore* menus = SkinableMenus()) menus->FSkinBorderWidth = -1;
    // The skin counts as inactive until the constant indexes are set up again and every form has
    // had the message.
    SkinData->Active = false;
    {
        // The earlier value is restored instead of false, so a send nested inside another doesn't
        // end the outer one's broadcast.
        const bool previous = SkinBroadcasting;
        SkinBroadcasting = true;
        InitConstantIndexes();
        TMessage message = MakeMessageRec(SkinMessage, MakeWParam(0, SkinCmdSkinLoaded), LPARAM(this), 0);
        BroadcastToAppForms(message);
        SkinBroadcasting = previous;
    }
    SkinData->Active = true;
    InstallHook();
    // The forms were already locked above, so RepaintForms mustn't lock them a second time.
    if (repaint) RepaintForms(false);
}

void TsSkinManager::SendSkinRemoved() {
    SkinRemoving = true;
    ClearGlowEffects();
    // The hook goes before the forms are told, so a dialog opened meanwhile doesn't pass through
    // it.
    UnInstallHook();
    SkinData->Active = false;
    TMessage message = MakeMessageRec(SkinMessage, MakeWParam(0, SkinCmdSkinRemoved), LPARAM(this), 0);
    BroadcastToAppForms(message);
    // The patterns, masks and graphics data are released after the broadcast, because forms may
    // still use them while handling the message.
    FreeAllPatterns();
    FreeAllMasks();
    gd.clear();
    SkinRemoving = false;
}

// Sends two rounds: every form prepares before the first one refreshes. Pass lock as false when
// the forms are already locked; they are unlocked here either way unless a skin is loading, when
// neither step is done.
void TsSkinManager::RepaintForms(bool lock) {
    TMessage before = MakeMessageRec(SkinMessage, MakeWParam(0, SkinCmdPrepareRepaint), LPARAM(this), 0);
    BroadcastToAppForms(before);
    TMessage refresh = MakeMessageRec(SkinMessage, MakeWParam(0, SkinCmdRefresh), LPARAM(this), 0);
    if (SkinLoading) {
        BroadcastToAppForms(refresh);
    } else {
        if (lock) LockSkinnedForms(this);
        BroadcastToAppForms(refresh);
        UnlockSkinnedForms(this, true);
    }
    RedrawDialogWrappers();
}

// Fills the list in sorted order but returns the first name found before sorting, with internal
// skins ahead of those on disk. Internal "Zen" and a folder "Aqua" return "Zen", while the list
// starts with "Aqua". Internal skins are listed whatever the kind.
String TsSkinManager::GetSkinNames(TStrings& list, TacSkinTypes kind) const {
    list.Clear();
    TStringList names;
    for (int i = 0; i < internalSkins_->Count(); ++i) names.Add(internalSkins_->Items(i)->Name());
    const String directory = GetFullSkinDirectory();
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<String> found;
    // The error code keeps a missing or unreadable directory from throwing: the loop ends and the
    // names found so far are returned.
    for (fs::directory_iterator it(fs::path(directory.ToUtf8()), error), end; !error && it != end;
         it.increment(error)) {
        const String name = String::FromUtf8(it->path().filename().string());
        if (it->is_directory(error)) {
            if (kind == stPacked || name.starts_with(u'.')) continue;
            // A folder counts as a skin only if it has an Options.dat.
            if (!FindSkinFile(directory + name + u"/", u"Options.dat").empty()) found.push_back(name);
        } else if (kind != stUnpacked && name.size() > kPackedExtension.size() && name.ends_with(kPackedExtension)) {
            found.push_back(name.substr(0, name.size() - kPackedExtension.size()));
        }
    }
    for (const String& name : found) names.Add(name);
    const String first = names.Count() > 0 ? names[0] : String();
    names.Sort();
    list.Assign(&names);
    return first;
}

void TsSkinManager::RedrawDialogWrappers() {
    IWindowSkinningServices& services = WindowSkinningServices();
    for (int i = 0; i < services.DialogWrapperCount(); ++i) {
        const HWND window = services.DialogWrapperWindow(i);
        // Hidden dialogs are skipped. For the others RDW_UPDATENOW repaints the frame and children
        // before the call returns.
        if (IsWindowVisible(window))
            RedrawWindow(window, nullptr, nullptr,
                         RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    }
}
