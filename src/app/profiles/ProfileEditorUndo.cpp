/*
 * Snapshots the profile list on construction and rolls it back on Undo. Each custom profile writes
 * its values to an in-memory ini under its list position, and the same position in order_ later
 * reads them back.
 */
#include "app/profiles/ProfileEditorUndo.h"

#include <algorithm>

#include "engine/AVProfileList.h"
#include "engine/AVProfiles.h"

namespace {

bool IsCustom(const TAVProfile* profile) { return dynamic_cast<const TAVCustomAudioProfile*>(profile) != nullptr; }

} // namespace

TProfileEditorUndo::TProfileEditorUndo(TAVProfileList& profiles) : profiles_(profiles) {
    for (int i = 0; i < profiles_.Count(); ++i) {
        TAVProfile* profile = profiles_.Items(i);
        order_.push_back(profile);
        if (IsCustom(profile)) profile->WriteToIni(values_, i);
    }
}

TProfileEditorUndo::~TProfileEditorUndo() = default;

void TProfileEditorUndo::Delete(TAVProfile* profile) {
    profiles_.RemoveProfile(profile);
    deleted_.emplace_back(profile);
}

void TProfileEditorUndo::Keep() { deleted_.clear(); }

void TProfileEditorUndo::Undo() {
    // release() passes ownership back to the list. A profile both added and deleted since the
    // snapshot returns here too, and the search below then frees it.
    for (std::unique_ptr<TAVProfile>& profile : deleted_) profiles_.AddProfile(profile.release());
    deleted_.clear();
    std::vector<TAVProfile*> added;
    for (int i = 0; i < profiles_.Count(); ++i)
        if (std::find(order_.begin(), order_.end(), profiles_.Items(i)) == order_.end())
            added.push_back(profiles_.Items(i));
    for (TAVProfile* profile : added) delete profile;
    // Ascending order, so that each profile placed leaves the places before it settled.
    for (size_t i = 0; i < order_.size(); ++i) {
        order_[i]->SetIndex(static_cast<int>(i));
        if (IsCustom(order_[i])) order_[i]->ReadFromIni(values_, static_cast<int>(i));
    }
}
