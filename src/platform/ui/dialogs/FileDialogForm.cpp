/*
 * Builds and runs the platform's own file dialog: a list of places, the entries of one folder, a
 * name field and a filter. Navigate reads a folder into entries_, ShowEntries filters that into
 * shown_ and fills the list, and each list item carries its index in shown_. Selecting files
 * writes their names to the name field, and AcceptClicked turns that field into paths, which
 * Confirm checks before they become the result. The filling_ flag silences the selection handler
 * while code changes the list. The free functions choose and remember the start folder between
 * dialogs.
 */
#include "platform/ui/dialogs/FileDialogForm.h"

#include <fstream>
#include <sstream>

#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/UserFolders.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/comctrls/DriveComboBox.h"
#include "platform/ui/comctrls/ListView.h"
#include "platform/ui/dialogs/DialogStrings.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/User.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/shell/FileIcons.h"
#include "platform/win/controls/folderdialog/FolderTree.h"

namespace {

// Shared by all dialogs of the process and kept only in memory; empty until a dialog has been
// accepted.
String lastFolder;

constexpr int kIconSize = 16;
// A places row: the picture and a line of text with a little air around both.
constexpr int kPlaceRowHeight = kIconSize + 6;
constexpr int kPlaceMargin = 4;

// Adds Icon (destroyed then) to List; its index.
int AddToList(TImageList* list, HICON icon) {
    // ImageList_AddIcon copies the picture into the list, so the icon handle can be destroyed
    // straight away.
    const int index = ImageList_AddIcon(list->Handle(), icon);
    DestroyIcon(icon);
    return index;
}

// How a name shows: each byte of it that is no UTF-8 as U+FFFD (the name
// keeps the bytes, so that it opens).
String Shown(const String& name) { return String::FromUtf8(name.ToUtf8()); }

String SizeText(const TFolderEntry& entry) {
    if (entry.folder) return String();
    // Rounds up, so that a file with any content never shows as 0 KB: 1 byte gives 1, 1024 bytes
    // give 1 and 1025 give 2.
    return Format(u"%d KB", {int64_t((entry.size + 1023) / 1024)});
}

std::string MountTable() {
    // Files under /proc report a size of 0, so the text is read to the end of the stream instead
    // of by size. If it cannot be opened, the answer is an empty string.
    std::ifstream in("/proc/self/mounts");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The owner is the form for every control made here, whatever panel is its parent.
template <class T>
T* Child(TWinControl* parent, TComponent* owner) {
    auto* control = new T(owner);
    control->SetParent(parent);
    return control;
}

} // namespace

// Takes the first that is usable: the initial folder, the file name's folder, the last folder
// used, then home. Relative paths are passed over: with initial "docs" and file name "/tmp/a.txt"
// the answer is "/tmp", if that exists.
String FileDialogStartFolder(const String& initial, const String& fileName) {
    if (initial.starts_with(u'/') && DirectoryExists(initial)) return NormalizedPath(initial);
    if (fileName.starts_with(u'/')) {
        const String folder = ExtractFileDir(fileName);
        if (!folder.IsEmpty() && DirectoryExists(folder)) return NormalizedPath(folder);
    }
    // The remembered folder is tested again because it may have been removed or unmounted since.
    if (!lastFolder.IsEmpty() && DirectoryExists(lastFolder)) return lastFolder;
    return HomeFolder();
}

void RememberFileDialogFolder(const String& folder) { lastFolder = folder; }

// Used by the form and by TOpenDialog::Accept. Any answer but Yes counts as a refusal.
bool ConfirmReplace(const String& fileName, const String& caption) {
    return ShowMessageBox(Format(LoadResString(SConfirmOverwrite), {fileName}), caption, MB_YESNO | MB_ICONWARNING) ==
           IDYES;
}

TFileDialogForm::TFileDialogForm(TComponent* owner, const TFileDialogSettings& settings)
    : TForm(owner), settings_(settings) {
    BeginLoading();
    Build();
    SetActiveControl(nameControl_);
    EndLoading();
    // Navigate writes to the path edit, the Up button, the filter and the list, so Build has to
    // come first.
    Navigate(settings_.folder.IsEmpty() ? HomeFolder() : settings_.folder);
    nameControl_->SetText(settings_.fileName);
    SelectNameText();
}

void TFileDialogForm::Build() {
    const bool save = settings_.save;
    SetCaption(settings_.title.IsEmpty() ? LoadResString(save ? SSaveCaption : SOpenCaption) : settings_.title);
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientWidth(640);
    SetClientHeight(420);
    Constraints()->SetMinWidth(420);
    Constraints()->SetMinHeight(260);
    // Ctrl+H wherever the focus is; the edits take its character for a backspace.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
        // The shift state must be Ctrl alone, so Ctrl+Shift+H passes through.
        if (key != 'H' || shift != TShiftState{ssCtrl}) return;
        showHidden_ = !showHidden_;
        // Hidden entries are left out when the folder is read, not when it is filtered, so the
        // folder has to be read again.
        Navigate(folder_);
        key = 0;
    };
    OnKeyPress = [](TObject*, char16_t& key) {
        // Ctrl+H also arrives as character 8, the same as Backspace. GetKeyState is negative while
        // a key is down, so only the one typed with Ctrl is dropped and a plain Backspace still
        // deletes.
        if (key == u'\b' && GetKeyState(VK_CONTROL) < 0) key = 0;
    };

    auto* top = Child<TPanel>(this, this);
    top->SetBevelOuter(bvNone);
    top->SetAlign(alTop);
    top->SetHeight(34);
    pathEdit_ = Child<TEdit>(top, this);
    pathEdit_->SetReadOnly(true);
    pathEdit_->SetTabStop(false);
    // Positions are reckoned for the client width of 640 set above: this edit runs from 8 to 544
    // and the button from 556 to 632. The anchors keep those gaps when the form is resized.
    pathEdit_->SetBounds(8, 6, 640 - 8 - 96, pathEdit_->Height());
    pathEdit_->SetAnchors({akLeft, akTop, akRight});
    upButton_ = Child<TButton>(top, this);
    upButton_->SetCaption(LoadResString(SUpButton));
    upButton_->SetBounds(640 - 84, 5, 76, 25);
    upButton_->SetAnchors({akTop, akRight});
    upButton_->OnClick = [this](TObject*) { GoUp(); };

    auto* bottom = Child<TPanel>(this, this);
    bottom->SetBevelOuter(bvNone);
    bottom->SetAlign(alBottom);
    bottom->SetHeight(70);
    auto* nameLabel = Child<TLabel>(bottom, this);
    nameLabel->SetCaption(LoadResString(SFileNameLabel));
    nameLabel->SetBounds(8, 12, 90, 17);
    // A history list, even an empty one, makes the name field a combo with a copy of its items.
    // Both kinds are reached through nameControl_, and only SelectNameText has to tell them apart.
    if (settings_.history) {
        auto* combo = Child<TComboBox>(bottom, this);
        combo->Items()->Assign(*settings_.history);
        nameControl_ = combo;
    } else {
        nameControl_ = Child<TEdit>(bottom, this);
    }
    nameControl_->SetBounds(104, 8, 640 - 104 - 96, 23);
    nameControl_->SetAnchors({akLeft, akTop, akRight});
    nameLabel->SetFocusControl(nameControl_);
    auto* typeLabel = Child<TLabel>(bottom, this);
    typeLabel->SetCaption(LoadResString(SFileTypeLabel));
    typeLabel->SetBounds(8, 42, 90, 17);
    filterCombo_ = Child<TComboBox>(bottom, this);
    filterCombo_->SetStyle(csDropDownList);
    filterCombo_->SetBounds(104, 38, 640 - 104 - 96, 23);
    filterCombo_->SetAnchors({akLeft, akTop, akRight});
    typeLabel->SetFocusControl(filterCombo_);
    // Added in the order of settings_.filters, so the combo's index is also the index of the
    // filter. Without filters the combo stays empty.
    for (const TFileFilter& filter : settings_.filters) filterCombo_->Items()->Add(filter.description);
    if (!settings_.filters.empty())
        filterCombo_->SetItemIndex(std::clamp(settings_.filterIndex, 0, int(settings_.filters.size()) - 1));
    // ShowEntries fills list_, which is created further down, so it must not run before Build is
    // done. A new filter works on the entries already read.
    filterCombo_->OnChange = [this](TObject*) { ShowEntries(); };
    okButton_ = Child<TButton>(bottom, this);
    okButton_->SetCaption(LoadResString(save ? SSaveButton : SOpenButton));
    okButton_->SetBounds(640 - 84, 7, 76, 25);
    okButton_->SetAnchors({akTop, akRight});
    okButton_->SetDefault(true);
    // This button has no modal result of its own, unlike Cancel, because AcceptClicked may open a
    // folder or refuse the name and keep the form open.
    okButton_->OnClick = [this](TObject*) { AcceptClicked(); };
    cancelButton_ = Child<TButton>(bottom, this);
    cancelButton_->SetCaption(LoadResString(SCancelButton));
    cancelButton_->SetBounds(640 - 84, 37, 76, 25);
    cancelButton_->SetAnchors({akTop, akRight});
    cancelButton_->SetCancel(true);
    cancelButton_->SetModalResult(mrCancel);

    icons_ = new TImageList(this);
    icons_->SetSize(kIconSize, kIconSize);

    places_ = Child<TListBox>(this, this);
    places_->SetAlign(alLeft);
    places_->SetWidth(128);
    places_->SetStyle(lbOwnerDrawFixed);
    places_->SetItemHeight(kPlaceRowHeight);
    places_->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState) { DrawPlace(index, rect); };
    AddPlaces();
    places_->OnClick = [this](TObject*) {
        const int index = places_->ItemIndex();
        // The index is -1 when no row is selected. A place that has vanished makes Navigate fail
        // and leaves the current folder in view.
        if (index >= 0 && index < int(placeFolders_.size())) Navigate(placeFolders_[size_t(index)]);
    };

    list_ = Child<TListView>(this, this);
    list_->SetAlign(alClient);
    list_->SetRowSelect(true);
    list_->SetReadOnly(true);
    list_->SetHideSelection(false);
    list_->SetMultiSelect(settings_.multiSelect);
    list_->SetSmallImages(icons_);
    const std::pair<const TResStringRec*, int> columns[] = {{&SNameColumn, 260}, {&SSizeColumn, 90}, {&SModifiedColumn, 130}};
    for (const auto& [caption, width] : columns) {
        TListColumn* column = list_->Columns()->Add();
        column->SetCaption(LoadResString(*caption));
        column->SetWidth(width);
    }
    list_->Columns()->Items(1)->SetAlignment(taRightJustify);
    list_->OnSelectItem = [this](TObject*, TListItem*, bool) { SelectionChanged(); };
    // A double click on a folder opens it and one on a file accepts it, since selecting the file
    // has already put its name in the field.
    list_->OnDblClick = [this](TObject*) { AcceptClicked(); };
    list_->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
        if (key == 'A' && shift == TShiftState{ssCtrl}) {
            // One look at the selection, not one for each entry selected.
            filling_ = true;
            list_->SelectAll();
            filling_ = false;
            SelectionChanged();
            key = 0;
        } else if (key == VK_BACK || (key == VK_UP && shift == TShiftState{ssAlt})) {
            GoUp();
            key = 0;
        } else if (key == VK_RETURN) {
            AcceptClicked();
            key = 0;
        }
    };
}

// Each place adds one row, one folder and one image, and the three are matched by index alone, so
// they must grow together.
void TFileDialogForm::AddPlaces() {
    const auto add = [this](const String& caption, const String& folder, const char16_t* iconName) {
        places_->Items()->Add(caption);
        placeFolders_.push_back(folder);
        placeImages_.push_back(AddToList(icons_, PlaceIcon(iconName, kIconSize)));
    };
    const struct {
        const TResStringRec* caption;
        String folder;
        const char16_t* iconName; // freedesktop's name of the picture
    } places[] = {
        {&SPlaceHome, HomeFolder(), u"user-home"},
        {&SPlaceDesktop, UserFolder(TUserFolder::ufDesktop), u"user-desktop"},
        {&SPlaceVideos, UserFolder(TUserFolder::ufVideos), u"folder-videos"},
        {&SPlaceMusic, UserFolder(TUserFolder::ufMusic), u"folder-music"},
        {&SPlacePictures, UserFolder(TUserFolder::ufPictures), u"folder-pictures"},
        {&SPlaceDownloads, UserFolder(TUserFolder::ufDownload), u"folder-download"},
        {&SPlaceRoot, u"/", u"drive-harddisk"},
    };
    // Places whose folder does not exist are left out; the root is taken without a test.
    for (const auto& place : places)
        if (place.folder == u"/" || DirectoryExists(place.folder))
            add(LoadResString(*place.caption), place.folder, place.iconName);
    for (const TMountedVolume& volume : MountedVolumes(MountTable())) {
        // The root already has its row from the table above.
        if (volume.path == u"/") continue;
        // A volume at "/media/usb" is listed as "usb".
        const String name = ExtractFileName(volume.path);
        add(name.IsEmpty() ? volume.path : name, volume.path, u"drive-removable-media");
    }
}

// In a row 22 high the 16-pixel picture sits 3 below the top and 4 from the left, and the text
// starts at 4 * 2 + 16 = 24. The background is filled first, and the clear brush then keeps the
// text from painting its own.
void TFileDialogForm::DrawPlace(int index, const TRect& rect) {
    TCanvas* canvas = places_->Canvas();
    canvas->FillRect(rect);
    icons_->Draw(canvas, rect.Left + kPlaceMargin, rect.Top + (rect.Height() - kIconSize) / 2, PlaceImage(index));
    const String& caption = places_->Items()->Strings(index);
    const int textLeft = rect.Left + kPlaceMargin * 2 + kIconSize;
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(textLeft, rect.Top + (rect.Height() - canvas->TextHeight(caption)) / 2, caption);
}

int TFileDialogForm::ImageOfType(const String& mimeType) {
    // Each type's picture is made once and its index kept for the life of the form. The -1 is only
    // a placeholder that a new entry holds until the next line.
    const auto [found, added] = typeImages_.try_emplace(mimeType, -1);
    if (added) found->second = AddToList(icons_, MimeTypeIcon(mimeType, kIconSize));
    return found->second;
}

// An empty combo answers -1, which is given as 0 so that the caller's + 1 yields a valid
// FilterIndex.
int TFileDialogForm::FilterIndex() { return std::max(filterCombo_->ItemIndex(), 0); }

void TFileDialogForm::SetFilterIndex(int index) {
    filterCombo_->SetItemIndex(index);
    ShowEntries();
}

bool TFileDialogForm::Navigate(const String& folder) {
    // A copy is needed as well as a clean path: Ctrl+H passes folder_ itself, which is assigned
    // below.
    const String target = NormalizedPath(folder);
    // A failed call changes nothing, so the old folder stays in view and usable.
    if (!DirectoryExists(target)) return false;
    folder_ = target;
    // shown_ refers to the entries of the previous read, so ShowEntries must follow before an item
    // is looked up again.
    entries_ = ReadFolder(folder_, showHidden_);
    pathEdit_->SetText(Shown(folder_));
    upButton_->SetEnabled(folder_ != u"/");
    ShowEntries();
    return true;
}

void TFileDialogForm::GoUp() {
    if (folder_ != u"/") Navigate(ParentFolder(folder_));
}

void TFileDialogForm::ShowEntries() {
    const int filter = filterCombo_->ItemIndex();
    static const std::vector<String> everything;
    shown_ = FilterFolder(entries_, filter >= 0 && filter < int(settings_.filters.size())
                                        ? settings_.filters[size_t(filter)].masks
                                        : everything);
    // From here until the list is refilled, old items carry indices that no longer fit the new
    // shown_; a selection event in between would pick the wrong entries.
    filling_ = true;
    TListItems* items = list_->Items();
    items->BeginUpdate();
    items->Clear();
    for (size_t i = 0; i < shown_.size(); ++i) {
        const TFolderEntry& entry = *shown_[i];
        TListItem* item = items->Add();
        item->SetCaption(Shown(entry.name));
        item->SetImageIndex(ImageOfType(FileMimeType(JoinPath(folder_, entry.name), entry.folder)));
        // Sub-items follow the column order set in Build: size, then date.
        item->SubItems()->Add(SizeText(entry));
        item->SubItems()->Add(FormatDateTime(u"yyyy-mm-dd hh:nn", entry.modified));
        // The index is stored in place of a pointer. The caption would not do for finding the
        // entry, as Shown may have replaced bytes of the name.
        item->SetData(reinterpret_cast<void*>(i));
    }
    items->EndUpdate();
    // The focus mark starts on the first entry, where the keys start too.
    if (items->Count() > 0) items->Item(0)->SetFocused(true);
    filling_ = false;
}

const TFolderEntry* TFileDialogForm::EntryOf(TListItem* item) const {
    // The first item's data is index 0, which looks like a null pointer but is a valid entry; only
    // the range test decides.
    const size_t index = reinterpret_cast<size_t>(item->Data());
    return index < shown_.size() ? shown_[index] : nullptr;
}

const TFolderEntry* TFileDialogForm::SingleSelectedFolder() const {
    // Guarantees that Selected has an item to give to EntryOf, which does not test for null.
    if (list_->SelCount() != 1) return nullptr;
    const TFolderEntry* entry = EntryOf(list_->Selected());
    return entry && entry->folder ? entry : nullptr;
}

void TFileDialogForm::SelectionChanged() {
    if (filling_) return;
    std::vector<String> files;
    TListItems* items = list_->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TListItem* item = items->Item(i);
        if (!item->Selected()) continue;
        const TFolderEntry* entry = EntryOf(item);
        if (entry && !entry->folder) files.push_back(entry->name);
    }
    // With only folders selected the field keeps its text, so a name typed for saving survives a
    // walk through the folders.
    if (files.empty()) return;
    String text;
    if (files.size() == 1)
        text = Shown(files.front());
    else
        for (const String& name : files) text += (text.IsEmpty() ? u"\"" : u" \"") + Shown(name) + u"\"";
    nameControl_->SetText(text);
    // Read back from the control, so that TypedNames compares with what the field really holds.
    selectedText_ = nameControl_->Text();
    selectedNames_ = std::move(files);
}

std::vector<String> TFileDialogForm::TypedNames() const {
    const String text = nameControl_->Text();
    // While the text is untouched, the names come from the selection and not from the field,
    // because a name that is not valid UTF-8 cannot be recovered from its shown form.
    if (!selectedNames_.empty() && text == selectedText_) return selectedNames_;
    std::vector<String> names;
    size_t first = 0, last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    const String whole = text.substr(first, last - first);
    // A name that exists as typed is one name, whatever quotes it holds.
    const String resolved = whole.IsEmpty() ? String() : ResolvedPath(folder_, whole);
    const bool exists = !whole.IsEmpty() && (FileExists(resolved) || DirectoryExists(resolved));
    // Double quotes enclose names: several with multiple selection, else one.
    const bool oneQuoted = whole.size() >= 2 && whole.front() == u'"' && whole.find(u'"', 1) == whole.size() - 1;
    // With multiple selection any quote starts the splitting. Otherwise the quotes must enclose
    // the whole text, so a name with a stray quote inside stays one name.
    if ((settings_.multiSelect ? text.find(u'"') != String::npos : oneQuoted) && !exists) {
        size_t at = 0;
        // For "a.txt" "b.txt" the quotes at 0 and 6 give a.txt, and the search resumes at 7 to
        // find the pair at 8 and 14. Text outside quotes is skipped, empty pairs add nothing, and
        // an unclosed quote takes the rest of the text.
        while ((at = text.find(u'"', at)) != String::npos) {
            const size_t end = text.find(u'"', at + 1);
            const String name = text.substr(at + 1, (end == String::npos ? text.size() : end) - at - 1);
            if (!name.IsEmpty()) names.push_back(name);
            if (end == String::npos) break;
            at = end + 1;
        }
        return names;
    }
    if (!whole.IsEmpty()) names.push_back(whole);
    return names;
}

void TFileDialogForm::AcceptClicked() {
    const bool listFocused = ActiveControl() == list_;
    // The selected folder wins only while the list has the focus; from the name field, the typed
    // text goes first.
    if (const TFolderEntry* folder = SingleSelectedFolder(); folder && listFocused) {
        Navigate(IncludeTrailingPathDelimiter(folder_) + folder->name);
        return;
    }
    std::vector<String> names;
    for (const String& typed : TypedNames()) names.push_back(ResolvedPath(folder_, typed));
    // With nothing typed, OK opens the selected folder, if there is one, and otherwise does
    // nothing.
    if (names.empty()) {
        if (const TFolderEntry* folder = SingleSelectedFolder())
            Navigate(IncludeTrailingPathDelimiter(folder_) + folder->name);
        return;
    }
    if (names.size() == 1 && DirectoryExists(names.front())) {
        Navigate(names.front());
        // The text named the folder just opened, so it is cleared before a file is chosen there.
        nameControl_->SetText(String());
        return;
    }
    if (!Confirm(names)) {
        SelectNameText();
        return;
    }
    // Confirm works on the names in place, so these include any extension it added.
    chosen_ = std::move(names);
    // TOpenDialog::Accept later replaces this with the chosen file's own folder, which differs
    // when a path elsewhere was typed.
    RememberFileDialogFolder(folder_);
    SetModalResult(mrOk);
}

void TFileDialogForm::SelectNameText() {
    // The constructor calls this before the form is shown, when the field may not be able to take
    // the focus.
    if (nameControl_->CanFocus()) nameControl_->SetFocus();
    if (auto* edit = dynamic_cast<TEdit*>(nameControl_)) edit->SelectAll();
    else if (auto* combo = dynamic_cast<TComboBox*>(nameControl_)) combo->SelectAll();
}

// The first name that fails ends the check and refuses them all.
bool TFileDialogForm::Confirm(std::vector<String>& names) {
    for (String& name : names) {
        // The extension comes before the tests, so that they look at the final name: "report" with
        // "txt" is checked as "report.txt".
        if (settings_.save && !settings_.defaultExt.IsEmpty() && ExtractFileExt(name).IsEmpty())
            name += u"." + settings_.defaultExt;
        const String folder = ExtractFileDir(name);
        // A file that must exist needs its folder too; testing that first gives the message about
        // the path and not the one about the file.
        if ((settings_.pathMustExist || settings_.fileMustExist) && !DirectoryExists(folder)) {
            ShowMessageBox(Format(LoadResString(SPathNotFound), {folder}), Caption(), MB_OK | MB_ICONWARNING);
            return false;
        }
        if (settings_.fileMustExist && !FileExists(name)) {
            ShowMessageBox(Format(LoadResString(SFileNotFound), {name}), Caption(), MB_OK | MB_ICONWARNING);
            return false;
        }
        if (settings_.save && settings_.overwritePrompt && FileExists(name) && !ConfirmReplace(name, Caption()))
            return false;
    }
    return true;
}
