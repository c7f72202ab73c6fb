#pragma once
// The wizards' output-profile choice: a combo of profile categories, a combo
// of the chosen category's profiles, the summary of the chosen profile and
// "自定义", which edits it in the profile editor. The two indexes live in
// the wizard's stored values "Category" and "Profile"; indexes the lists no
// longer have select their first entries, and a category without profiles
// leaves the profile combo empty.

#include <functional>

#include "platform/ui/Forms.h"

class TAction;
class TActionList;
class TAVProfile;
class TAVProfileList;
class TButton;
class TComboBox;
class TFrameVideoInfo;
class TXcFormStorage;

class TProfileChoice : public TComponent {
    RTL_CLASS(TProfileChoice, TComponent);

public:
    // Its controls are its own, placed on Parent; the caller sets their bounds.
    TProfileChoice(TComponent* owner, TWinControl* parent, TAVProfileList& profiles);

    // Lists the categories and selects Category, then Profile within it;
    // out of range: the first category and its first profile.
    void Restore(int category, int profile);
    // Restores the choice from Storage's stored values, read from its storage
    // first, and puts the two indexes among them whenever Storage saves (with
    // the form's placement, as the form closes or goes).
    void KeepIn(TXcFormStorage& storage);

    // Null when the category has no profile.
    TAVProfile* SelectedProfile();
    // A selected profile the engine can convert with: a custom one without
    // faults (those are shown in place of its summary).
    bool SelectedProfileUsable();

    TComboBox* cbbCategory;
    TComboBox* cbbProfile;
    TActionList* alProfile;
    TAction* actEditProfile;
    TButton* btnEditProfile;
    TFrameVideoInfo* FrameVideoInfoDst;

    // After every change of the selected profile.
    std::function<void()> OnProfileChange;

private:
    void CategoryChange();
    void ProfileChange();
    void ShowProfileInfo(TAVProfile* profile);
    void EditProfile();
    // Lists the profiles of the selected category and selects Index (the first when out of range).
    void ListProfiles(int index);
    // Puts the two indexes among Storage's stored values (nothing is written).
    void StoreTo(TXcFormStorage& storage);

    TAVProfileList& profiles_;
};

// The form storage of a wizard on the data module's registry storage: its
// placement under Path\ and the values "Category" and "Profile" (0) under Path.
// A save that fails (a full disk) is told in a box that names the registry's
// file and the cause; the wizard closes and goes as ever.
TXcFormStorage* NewProfileStorage(TCustomForm* form, const String& path);
