/*
 * Edits the shared profile list in a modal form, working on the live profiles and taking the
 * changes back unless they are saved. A category click fills the profile list, a profile click
 * hands the profile to the frame, and the toolbar adds, deletes or saves. The undo object receives
 * the list before any edit; saving ends in its Keep, while leaving in another way makes
 * EditProfiles call UndoChanges. The remembered profile is a plain pointer, so CurrentProfile
 * looks it up in the list before giving it out.
 */
#include "app/profiles/ProfileEditorForm.h"

#include <algorithm>
#include <memory>

#include "app/profiles/ProfileCheck.h"
#include "app/profiles/ProfileParameters.h"
#include "app/program/DataModule.h"
#include "app/program/ShellArtwork.h"
#include "app/shared/MessageBoxes.h"
#include "engine/AVProfileList.h"
#include "engine/AVProfiles.h"
#include "engine/BuiltinProfiles.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/comctrls/ToolButton.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/ListBox.h"

namespace {

// The pictures' category is not edited here: its profiles are fixed.
String ImagesCategory() { return String(ProfileCategoryNames[size_t(TProfileCategory::pcImages)]); }

// The toolbar's buttons hold a 48 x 48 picture above their caption; the lists
// and the frame start below them.
constexpr int kEditorButtonWidth = 96;
constexpr int kEditorButtonHeight = 68;
// The bar does not grow with its buttons: its height leaves room for their edges.
constexpr int kEditorBarHeight = kEditorButtonHeight + 4;
// The bar is 68 + 4 = 72 high, so the body starts at 84, and the form's client height comes to 84
// + 328 + 8 = 420.
constexpr int kEditorBodyTop = kEditorBarHeight + 12;
constexpr int kEditorBodyHeight = 328;

} // namespace

// The profile list is held by reference and must outlive the form. The save function is called
// only from the exit action, once all profiles have passed the check.
TFormEditProfile::TFormEditProfile(TComponent* owner, TAVProfileList& profiles, std::function<void()> save)
    : TForm(owner), profiles_(profiles), save_(std::move(save)), undo_(profiles) {
    BeginLoading();
    SetCaption(u"编辑输出设置");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(780);
    SetClientHeight(kEditorBodyTop + kEditorBodyHeight + 8);
    BuildToolBar();

    lstCategory = new TListBox(this);
    lstCategory->SetBounds(8, kEditorBodyTop, 130, kEditorBodyHeight);
    lstCategory->SetParent(this);
    for (int i = 0; i < profiles_.Categories()->Count(); ++i)
        if (const String name = profiles_.Categories()->Strings(i); name != ImagesCategory())
            lstCategory->Items()->Add(name);
    lstCategory->OnClick = [this](TObject*) { CategoryClick(); };

    lstProfile = new TListBox(this);
    lstProfile->SetBounds(146, kEditorBodyTop, 240, kEditorBodyHeight);
    lstProfile->SetParent(this);
    lstProfile->OnClick = [this](TObject*) { ProfileClick(); };

    FrameProfile = new TFrameProfile(this);
    FrameProfile->SetBounds(394, kEditorBodyTop, 380, kEditorBodyHeight + 2);
    FrameProfile->SetParent(this);
    // Carries a changed description over to the selected row; with no row selected there is
    // nothing to rename.
    FrameProfile->OnProfileChanged = [this](TObject*) {
        if (const int item = lstProfile->ItemIndex(); item >= 0)
            lstProfile->Items()->SetStrings(item, FrameProfile->edtDescript->Text());
    };
    SetActiveControl(lstCategory);
    EndLoading();
}

void TFormEditProfile::BuildToolBar() {
    alProfiles = new TActionList(this);
    actNewMusic = NewListAction(alProfiles, u"添加音频输出", [this] {
        auto* profile = new TAVCustomAudioProfile(&profiles_);
        profile->SetDescription(u"New Audio Profile");
        AddProfile(profile);
    });
    actNewVideo = NewListAction(alProfiles, u"添加视频输出", [this] {
        auto* profile = new TAVCustomVideoProfile(&profiles_);
        profile->SetDescription(u"New Video Profile");
        AddProfile(profile);
    });
    // The action needs only a filled list; DeleteProfile itself checks that a row is selected.
    actDelProfile = NewListAction(
        alProfiles, u"删除", [this] { DeleteProfile(); }, [this] { return lstProfile->Items()->Count() > 0; });
    actExit = NewListAction(alProfiles, u"保存并退出", [this] {
        // A profile with faults keeps the form open. Saving comes before Keep, so if it throws,
        // the form stays open and the changes can still be undone.
        if (!AllUsable()) return;
        save_();
        undo_.Keep();
        SetModalResult(mrOk);
    });

    tbProfiles = new TToolBar(this);
    tbProfiles->SetShowCaptions(true);
    tbProfiles->SetFlat(true);
    tbProfiles->SetHeight(kEditorBarHeight);
    tbProfiles->SetButtonWidth(kEditorButtonWidth);
    tbProfiles->SetButtonHeight(kEditorButtonHeight);
    // Without the data module the buttons have captions but no pictures.
    if (TdmGlobal* module = dmGlobal()) tbProfiles->SetImages(module->ilToolbar());
    // A Tab stop: Left and Right choose a button, Space presses it.
    tbProfiles->SetTabStop(true);
    tbProfiles->SetParent(this);
    actNewMusic->SetImageIndex(tiAddAudio);
    actNewVideo->SetImageIndex(tiAddVideo);
    actDelProfile->SetImageIndex(tiDelete);
    actExit->SetImageIndex(tiSaveAndExit);
    // Buttons join the bar's right end: added in their order.
    for (TAction* action : {actNewMusic, actNewVideo, actDelProfile, static_cast<TAction*>(nullptr), actExit}) {
        auto* button = new TToolButton(this);
        // The null entry in the list becomes the separator that sets the exit button apart.
        if (action) button->SetAction(action);
        else button->SetStyle(TToolButtonStyle::tbsSeparator);
        button->SetParent(tbProfiles);
    }
}

void TFormEditProfile::WndProc(TMessage& message) {
    // Only plain keys are taken: Return saves and leaves, Escape closes without saving. With a
    // modifier held, the key goes on to the base form.
    if (message.Msg == CM_DIALOGKEY && KeyboardStateToShiftState().IsEmpty()) {
        const WORD key = TCMDialogKey(message).CharCode();
        if (key == VK_RETURN || key == VK_ESCAPE) {
            if (key == VK_RETURN) actExit->Execute();
            else Close();
            // A result of 1 marks the key as handled, and returning here keeps the base form from
            // acting on it as well.
            message.Result = 1;
            return;
        }
    }
    TForm::WndProc(message);
}

String TFormEditProfile::SelectedCategory() {
    const int item = lstCategory->ItemIndex();
    return item >= 0 ? lstCategory->Items()->Strings(item) : String();
}

void TFormEditProfile::CategoryClick() {
    const String category = SelectedCategory();
    lstProfile->Items()->BeginUpdate();
    lstProfile->Items()->Clear();
    for (int i = 0; i < profiles_.Count(); ++i)
        if (TAVProfile* profile = profiles_.Items(i); SameText(profile->Category(), category))
            lstProfile->Items()->AddObject(profile->Description(), profile);
    lstProfile->Items()->EndUpdate();
    // The first row is opened only if a profile was already chosen and is still in the shared
    // list. Otherwise the frame is emptied and waits for a click on a row.
    if (lstProfile->Items()->Count() > 0 && CurrentProfile()) ShowItem(0);
    else FrameProfile->SetProfile(nullptr);
}

void TFormEditProfile::ProfileClick() {
    if (const int item = lstProfile->ItemIndex(); item >= 0) ShowItem(item);
}

// Moves the row, the remembered profile and the frame together so that they agree. The item must
// be a valid row, as its object is read without a check.
void TFormEditProfile::ShowItem(int item) {
    lstProfile->SetItemIndex(item);
    current_ = static_cast<TAVProfile*>(lstProfile->Items()->Objects(item));
    FrameProfile->SetProfile(current_);
}

void TFormEditProfile::AddProfile(TAVProfile* profile) {
    profile->SetProfileList(&profiles_);
    profile->SetCategory(Trim(SelectedCategory()));
    // The new row's index comes back from AddObject, so the added profile is selected and opened
    // at once.
    ShowItem(lstProfile->Items()->AddObject(profile->Description(), profile));
}

void TFormEditProfile::DeleteProfile() {
    const int item = lstProfile->ItemIndex();
    if (item < 0 || !AskWarning(u"Are you sure to delete the profile?")) return;
    // The pointer is read before the row goes, since the row is what leads to the profile.
    auto* profile = static_cast<TAVProfile*>(lstProfile->Items()->Objects(item));
    lstProfile->Items()->Delete(item);
    // The frame and the remembered pointer let go of the profile before the undo object deletes
    // it, so neither still refers to it afterwards.
    if (FrameProfile->Profile() == profile) FrameProfile->SetProfile(nullptr);
    if (current_ == profile) current_ = nullptr;
    undo_.Delete(profile);
    // The row above takes over: after deleting row 3, row 2 is shown. After deleting row 0, max(0,
    // -1) gives 0, the row that moved up.
    if (lstProfile->Items()->Count() > 0) ShowItem(std::max(0, item - 1));
}

void TFormEditProfile::OpenAt(TAVProfile* profile) {
    if (!profile) return;
    // Set before CategoryClick, which opens a row only when a chosen profile exists. It also keeps
    // a profile whose category is not listed here as the form's result.
    current_ = profile;
    for (int i = 0; i < lstCategory->Items()->Count(); ++i)
        if (SameText(lstCategory->Items()->Strings(i), profile->Category())) {
            lstCategory->SetItemIndex(i);
            CategoryClick();
            break;
        }
    // CategoryClick has opened the first row; this moves on to the wanted one.
    for (int i = 0; i < lstProfile->Items()->Count(); ++i)
        if (lstProfile->Items()->Objects(i) == profile) ShowItem(i);
}

// Looks through the whole shared list, not just the category on show, because saving covers all of
// it. It stops at the first profile with faults.
bool TFormEditProfile::AllUsable() {
    for (int i = 0; i < profiles_.Count(); ++i) {
        // Profiles that are not custom give a null pointer here and count as faultless.
        const auto* profile = dynamic_cast<const TAVCustomAudioProfile*>(profiles_.Items(i));
        const std::vector<String> faults = profile ? ProfileFaults(*profile) : std::vector<String>();
        if (faults.empty()) continue;
        // The profile is opened before the message, so the user returns from the box to the one
        // that needs changing.
        OpenAt(profiles_.Items(i));
        String text = u"输出设置“" + profile->Description() + u"”不能用于转换，没有保存：";
        for (const String& fault : faults) text += u"\n" + fault;
        ShowError(text);
        return false;
    }
    return true;
}

TAVProfile* TFormEditProfile::CurrentProfile() const {
    // Gives null once the remembered profile has left the list.
    return current_ && profiles_.IndexOf(current_) >= 0 ? current_ : nullptr;
}

void TFormEditProfile::UndoChanges() {
    // The frame, the rows and the remembered pointer are cleared first, because Undo changes the
    // list whose profiles they point to.
    FrameProfile->SetProfile(nullptr);
    lstProfile->Items()->Clear();
    current_ = nullptr;
    undo_.Undo();
}

TAVProfile* EditProfiles(TAVProfileList& profiles, const std::function<void()>& save, TAVProfile* profile) {
    // Without an owner, the form is freed by the unique pointer when this function returns.
    const auto form = std::make_unique<TFormEditProfile>(nullptr, profiles, save);
    form->OpenAt(profile);
    // The exit action sets mrOk after a successful save. The result is then the profile last
    // shown, or null if that was deleted and none followed; any other ending undoes the edits and
    // returns the profile passed in.
    if (form->ShowModal() == mrOk) return form->CurrentProfile();
    form->UndoChanges();
    return profile;
}

void EditProfileDialog(TAVProfile*& profile) {
    // The data module must exist by now, as it is used without a check.
    TdmGlobal& module = *dmGlobal();
    // The caller's pointer is replaced by the result, so it does not keep a profile that was
    // deleted in the editor.
    profile = EditProfiles(*module.profileList(), [&module] { module.SaveProfiles(); }, profile);
}
