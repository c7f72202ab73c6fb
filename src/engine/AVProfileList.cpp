/*
 * Keeps profiles in an ordered vector, frees them, and loads or saves the custom ones through an
 * INI file. AddProfile and RemoveProfile change the vector, the profile's back pointer and the
 * free notification together, so a profile is in one list at most. A deleted profile takes itself
 * out through its destructor, and the deleting loops rely on that. Loading builds the new profiles
 * aside and touches the list only after the whole file has been read.
 */
#include "engine/AVProfileList.h"

#include <algorithm>

#include "engine/AVProfiles.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"

RTL_PUBLISHED(TAVProfileList, c) {
    c.Property("Categories", &TAVProfileList::Categories, &TAVProfileList::SetCategories);
}

namespace {

// Custom video profiles count too, since their class derives from the audio one.
bool IsCustomKind(const TAVProfile* profile) { return dynamic_cast<const TAVCustomAudioProfile*>(profile); }

// Whether the file holds any key of the profile at Index.
bool HasProfileKeys(const TCustomIniFile& ini, int index) {
    for (const char* name : {"Description", "Extension", "Category", "IsVideo"})
        if (ini.ValueExists(kProfileSection, ProfileKey(name, index))) return true;
    return false;
}

} // namespace

// Each deletion shrinks the vector, because the profile's destructor calls RemoveProfile; without
// that the loop would not end.
TAVProfileList::~TAVProfileList() {
    while (!profiles_.empty()) delete profiles_.back();
}

TAVProfile* TAVProfileList::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return profiles_[static_cast<size_t>(index)];
}

int TAVProfileList::IndexOf(const TAVProfile* profile) const {
    const auto found = std::find(profiles_.begin(), profiles_.end(), profile);
    return found == profiles_.end() ? -1 : static_cast<int>(found - profiles_.begin());
}

void TAVProfileList::AddProfile(TAVProfile* profile) {
    if (profile->profileList_ == this) return;
    if (profile->profileList_) profile->profileList_->RemoveProfile(profile);
    profiles_.push_back(profile);
    profile->profileList_ = this;
    profile->FreeNotification(this);
}

void TAVProfileList::RemoveProfile(TAVProfile* profile) {
    const auto found = std::find(profiles_.begin(), profiles_.end(), profile);
    if (found == profiles_.end()) return;
    profiles_.erase(found);
    profile->RemoveFreeNotification(this);
    profile->profileList_ = nullptr;
}

void TAVProfileList::ClearCustomProfiles() {
    // Runs backwards because a deleted profile leaves the vector and shifts those behind it; the
    // lower indexes still to come stay valid.
    for (int i = Count() - 1; i >= 0; --i)
        if (TAVProfile* profile = profiles_[static_cast<size_t>(i)]; IsCustomKind(profile)) delete profile;
}

void TAVProfileList::LoadCustomProfiles(const TCustomIniFile& ini) {
    // "ProfileCount" is written last: a file without it was cut short, or is no profile list.
    const int count = ini.ReadInteger(kProfileSection, "ProfileCount", -1);
    if (count < 0)
        throw EIniFileException(u"File \"" + ini.FileName() + u"\" holds no profile list: its [" +
                                String(kProfileSection) + u"] section has no valid \"ProfileCount\".");
    // Holds the new profiles outside the list: if a later one cannot be read, they are freed and
    // the old ones remain.
    std::vector<std::unique_ptr<TAVProfile>> read;
    for (int i = 0; i < count; ++i) {
        // With a count of 3 and keys for indexes 0 and 1 only, this stops at 2 and reports 3
        // listed, 2 held.
        if (!HasProfileKeys(ini, i))
            throw EIniFileException(Format(u"File \"%s\" is cut short: it lists %d profiles but holds %d.",
                                           {ini.FileName(), count, i}));
        if (ini.ReadBool(kProfileSection, ProfileKey("IsVideo", i), false))
            read.push_back(std::make_unique<TAVCustomVideoProfile>(this));
        else
            read.push_back(std::make_unique<TAVCustomAudioProfile>(this));
        read.back()->ReadFromIni(ini, i);
    }
    ClearCustomProfiles();
    // The unique_ptr lets go of the profile before the list takes it over, or it would be freed
    // twice.
    for (std::unique_ptr<TAVProfile>& profile : read) profile.release()->SetProfileList(this);
}

void TAVProfileList::SaveCustomProfiles(TCustomIniFile& ini) const {
    // Counts custom profiles only, so the indexes have no gaps: in a list of custom, DVD, custom,
    // the two custom ones get 0 and 1.
    int written = 0;
    for (const TAVProfile* profile : profiles_)
        if (IsCustomKind(profile)) profile->WriteToIni(ini, written++);
    ini.WriteInteger(kProfileSection, "ProfileCount", written);
}

void TAVProfileList::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    // The component may be half destroyed: compare it only.
    const auto found = std::find(profiles_.begin(), profiles_.end(), component);
    if (found != profiles_.end()) profiles_.erase(found);
}

void TAVProfileList::Move(TAVProfile* profile, int newIndex) {
    const int current = IndexOf(profile);
    if (current < 0) return;
    // Clamped before the erase. With 4 profiles, moving the first to 9 gives 3; after the erase 3
    // remain, so begin() + 3 is the end and the profile becomes the last.
    newIndex = std::clamp(newIndex, 0, Count() - 1);
    profiles_.erase(profiles_.begin() + current);
    profiles_.insert(profiles_.begin() + newIndex, profile);
}
