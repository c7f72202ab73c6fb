#pragma once
// The profile editor: profiles by category, new audio and video profiles of
// the user's own, deleting, and the parameters of the selected one in the
// frame, which changes the shared profile objects at once. "保存并退出"
// saves the custom profiles and closes, unless one of them cannot be
// converted with: then it is shown with what it lacks. Closed otherwise
// (Escape, the close box) it leaves the profiles as it found them. Having no
// buttons of a dialog, the editor takes the dialog keys itself: Enter runs
// "保存并退出" as a default button would, Escape closes it unsaved as the close
// box does.

#include <functional>

#include "app/profiles/ProfileEditorUndo.h"
#include "platform/ui/Forms.h"

class TAction;
class TActionList;
class TAVProfile;
class TAVProfileList;
class TFrameProfile;
class TListBox;
class TToolBar;

class TFormEditProfile : public TForm {
public:
    // Save writes the list's custom profiles.
    TFormEditProfile(TComponent* owner, TAVProfileList& profiles, std::function<void()> save);

    // Selects Profile's category, lists it and shows Profile as the current one.
    void OpenAt(TAVProfile* profile);
    // The profile the editor returns: the last one shown, while it is in the list.
    TAVProfile* CurrentProfile() const;
    // Closed unsaved: the profiles as the editor found them.
    void UndoChanges();

    TToolBar* tbProfiles;
    TActionList* alProfiles;
    TAction* actNewMusic;
    TAction* actNewVideo;
    TAction* actDelProfile;
    TAction* actExit;
    TListBox* lstCategory;
    TListBox* lstProfile;
    TFrameProfile* FrameProfile;

protected:
    void WndProc(TMessage& message) override;

private:
    void BuildToolBar();
    void CategoryClick();
    void ProfileClick();
    void ShowItem(int item);
    void AddProfile(TAVProfile* profile);
    void DeleteProfile();
    // Whether every custom profile can be converted with; else shows the
    // first that cannot and says why.
    bool AllUsable();
    String SelectedCategory();

    TAVProfileList& profiles_;
    std::function<void()> save_;
    TProfileEditorUndo undo_;
    TAVProfile* current_ = nullptr;
};

// Runs the editor over Profiles opened at Profile; returns the editor's
// current profile when it is alive in the list, otherwise null. Closed
// unsaved, it returns Profile.
TAVProfile* EditProfiles(TAVProfileList& profiles, const std::function<void()>& save, TAVProfile* profile);
// The editor over the data module's profile list, saving to "Profiles.ini":
// Profile becomes the editor's current profile, or null when it has none.
void EditProfileDialog(TAVProfile*& profile);
