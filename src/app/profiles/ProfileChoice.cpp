/*
 * Drives two linked drop-down lists and the panel that sums up the chosen profile. Refilling the
 * profile list goes through ListProfiles, which ends in ProfileChange, so the summary, the edit
 * action and the listener follow together. The list items carry pointers to the profiles
 * themselves, which is why EditProfile refills the list after the editor may have deleted some.
 * KeepIn reads the stored indexes, restores from them and then hooks itself into saving.
 */
#include "app/profiles/ProfileChoice.h"

#include "app/profiles/ProfileCheck.h"
#include "app/profiles/ProfileEditorForm.h"
#include "app/profiles/ProfileSummary.h"
#include "app/program/DataModule.h"
#include "app/shared/FullDisk.h"
#include "app/shared/MessageBoxes.h"
#include "engine/AVProfileList.h"
#include "engine/AVProfiles.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Registry.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "support/storage/XcAppRegistryStorage.h"
#include "supportui/XcFormStorage.h"

RTL_PUBLISHED_NONE(TProfileChoice);

namespace {

constexpr const char16_t* kStoredCategory = u"Category";
constexpr const char16_t* kStoredProfile = u"Profile";

// The owner decides how long the combo lives, the parent only where it is shown.
TComboBox* NewDropDownList(TComponent* owner, TWinControl* parent) {
    auto* combo = new TComboBox(owner);
    combo->SetStyle(csDropDownList);
    combo->SetParent(parent);
    return combo;
}

// Index, or 0 when Combo has no such item (-1 when it has none at all).
int ValidIndex(TComboBox* combo, int index) {
    // With 3 items, 5 and -1 both become 0 while 2 stays.
    const int count = combo->Items()->Count();
    if (count == 0) return -1;
    return index >= 0 && index < count ? index : 0;
}

} // namespace

TProfileChoice::TProfileChoice(TComponent* owner, TWinControl* parent, TAVProfileList& profiles)
    : TComponent(owner), profiles_(profiles) {
    cbbCategory = NewDropDownList(this, parent);
    cbbCategory->OnChange = [this](TObject*) { CategoryChange(); };
    cbbProfile = NewDropDownList(this, parent);
    cbbProfile->OnChange = [this](TObject*) { ProfileChange(); };

    alProfile = new TActionList(this);
    actEditProfile = new TAction(this);
    actEditProfile->SetActionList(alProfile);
    actEditProfile->SetCaption(u"自定义");
    // Stays off until ProfileChange finds a custom profile selected.
    actEditProfile->SetEnabled(false);
    actEditProfile->OnExecute = [this](TObject*) { EditProfile(); };
    btnEditProfile = new TButton(this);
    btnEditProfile->SetAction(actEditProfile);
    btnEditProfile->SetParent(parent);

    FrameVideoInfoDst = new TFrameVideoInfo(this);
    FrameVideoInfoDst->SetParent(parent);
}

void TProfileChoice::Restore(int category, int profile) {
    cbbCategory->Items()->Assign(profiles_.Categories());
    const int valid = ValidIndex(cbbCategory, category);
    // The index is set first because ListProfiles reads the category back from the combo. With 4
    // categories, a stored category 7 and profile 3 end as category 0 and profile 0.
    cbbCategory->SetItemIndex(valid);
    // A stored profile counts only within its own category.
    ListProfiles(valid == category ? profile : 0);
}

void TProfileChoice::KeepIn(TXcFormStorage& storage) {
    // The values have to be loaded before they are asked for in the next line.
    storage.StoredValues()->RestoreValues();
    Restore(storage.ReadStoredValue(kStoredCategory).AsInteger(), storage.ReadStoredValue(kStoredProfile).AsInteger());
    // The hook holds this object and the storage by reference, so this object must still exist
    // whenever the storage saves.
    storage.BeforeSavePlacement = [this, &storage](TObject*) { StoreTo(storage); };
}

void TProfileChoice::StoreTo(TXcFormStorage& storage) {
    storage.WriteStoredValue(kStoredCategory, int32_t(cbbCategory->ItemIndex()));
    // An empty list stores -1, which ValidIndex later turns into the first entry if there is one.
    storage.WriteStoredValue(kStoredProfile, int32_t(cbbProfile->ItemIndex()));
}

TAVProfile* TProfileChoice::SelectedProfile() {
    const int item = cbbProfile->ItemIndex();
    // The cast holds because ListProfiles attaches a TAVProfile to each item it adds.
    return item >= 0 ? static_cast<TAVProfile*>(cbbProfile->Items()->Objects(item)) : nullptr;
}

// An index from the old category means nothing in the new one, so the choice starts again at the
// first entry.
void TProfileChoice::CategoryChange() { ListProfiles(0); }

void TProfileChoice::ListProfiles(int index) {
    const int category = cbbCategory->ItemIndex();
    const String name = category >= 0 ? cbbCategory->Items()->Strings(category) : String();
    cbbProfile->Items()->BeginUpdate();
    cbbProfile->Items()->Clear();
    // Categories are compared without regard to case, and the profiles keep the order of the
    // shared list.
    for (int i = 0; i < profiles_.Count(); ++i)
        if (TAVProfile* profile = profiles_.Items(i); SameText(profile->Category(), name))
            cbbProfile->Items()->AddObject(profile->Description(), profile);
    cbbProfile->Items()->EndUpdate();
    cbbProfile->SetItemIndex(ValidIndex(cbbProfile, index));
    // Called outright, so the summary and the listener are brought up to date even when the index
    // is the same as before but the profile behind it is not.
    ProfileChange();
}

void TProfileChoice::ProfileChange() {
    TAVProfile* profile = SelectedProfile();
    ShowProfileInfo(profile);
    actEditProfile->SetEnabled(dynamic_cast<TAVCustomAudioProfile*>(profile) != nullptr);
    // The listener comes last and finds the summary and the edit action already matching the
    // selection.
    if (OnProfileChange) OnProfileChange();
}

bool TProfileChoice::SelectedProfileUsable() {
    TAVProfile* profile = SelectedProfile();
    const auto* custom = dynamic_cast<const TAVCustomAudioProfile*>(profile);
    // A profile that is not custom is not checked for faults and counts as usable; no selection
    // does not.
    return profile && (!custom || ProfileFaults(*custom).empty());
}

void TProfileChoice::ShowProfileInfo(TAVProfile* profile) {
    // All three parts are emptied first, since the paths below fill only some of them. Otherwise a
    // sound profile would keep the picture details of the one shown before.
    FrameVideoInfoDst->ClearVideoInfo();
    FrameVideoInfoDst->ClearAudioInfo();
    FrameVideoInfoDst->ClearFaults();
    const auto* audio = dynamic_cast<TAVCustomAudioProfile*>(profile);
    if (!audio) return;
    if (const std::vector<String> faults = ProfileFaults(*audio); !faults.empty())
        return FrameVideoInfoDst->ShowFaults(Format(u"配置“%s”无法使用：", {profile->Description()}), faults);
    FrameVideoInfoDst->ShowAudioInfo(audio->AudioEncoderName(), audio->SampleRate(), audio->AudioBitrate(),
                                     int(audio->AudioChannels()));
    if (const auto* video = dynamic_cast<const TAVCustomVideoProfile*>(audio))
        FrameVideoInfoDst->ShowVideoInfo(video->VideoEncoderName(), video->FrameWidth(), video->VideoBitrate(),
                                         video->FrameRateValue(), video->FrameHeight());
}

void TProfileChoice::EditProfile() {
    TAVProfile* profile = SelectedProfile();
    // The dialog can change the pointer: it comes back null when the edited profile was deleted
    // and no other took its place.
    EditProfileDialog(profile);
    if (!profile) {
        ListProfiles(0);
        return;
    }
    // The profile that comes back may belong to another category than the one selected before. If
    // its category is not listed, the selection stays.
    const int category = cbbCategory->Items()->IndexOf(profile->Category());
    if (category >= 0) cbbCategory->SetItemIndex(category);
    ListProfiles(0);
    // Row 0 was already selected and announced by ListProfiles(0), so only a later row needs a
    // second round.
    if (const int item = cbbProfile->Items()->IndexOfObject(profile); item > 0) {
        cbbProfile->SetItemIndex(item);
        ProfileChange();
    }
}

TXcFormStorage* NewProfileStorage(TCustomForm* form, const String& path) {
    auto* storage = new TXcFormStorage(form);
    storage->SetAppStorage(dmGlobal()->appStoreage());
    storage->SetAppStoragePath(path + u"\\");
    storage->SetStoredValuesPath(path);
    storage->OnSaveError = [](TObject*, const std::exception& error) {
        const String hive = ExpandFileName(RegHiveFileName(HKEY_CURRENT_USER));
        // An empty answer means the disk is not the cause, and the box then shows the exception's
        // own text.
        const String full = FullDiskWords(ExtractFilePath(hive));
        ShowError(Format(u"设置无法保存：%s\n%s", {hive, full.IsEmpty() ? ErrorText(error) : full}));
    };
    // Both values are added here so that KeepIn can read them by name. Zero selects the first
    // entry as long as nothing has been saved.
    for (const char16_t* name : {kStoredCategory, kStoredProfile}) {
        auto* value = static_cast<TXcStoredValue*>(storage->StoredValues()->Add());
        value->SetName(name);
        value->SetValue(int32_t(0));
    }
    return storage;
}
