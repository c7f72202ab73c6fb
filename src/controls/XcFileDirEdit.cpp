/*
 * Keeps a path edit's text, its real path and its completion lists in step. While a localized name
 * shows, realPath_ holds the value; otherwise the text does and realPath_ follows it. Messages
 * pass through WndProc, which counts nesting, to HandleMessage, which takes file drops and pasted
 * file URIs; Change only marks a text with a line break, and the cut waits for the outermost
 * message to end. ShowPath and ShowWhole write values from code, while DoEnter and DoExit swap
 * between real path and localized name.
 */
#include "controls/XcFileDirEdit.h"

#include <vector>

#include "platform/rtl/Files.h"
#include "platform/win/dataxfer/DataTransfer.h"
#include "platform/win/dataxfer/TextClipboard.h"
#include "platform/win/dataxfer/UriList.h"
#include "platform/win/system/ErrorMode.h"
#include "platform/rtl/ClassInfo.h"
#include "support/utils/ScShell.h"

RTL_PUBLISHED_NONE(TXcFileDirEdit);

namespace {

// Where a text is cut: before its first line break. (Cutting at the first line
// feed and then at a carriage return left before it ends at the same place.)
size_t FileEditLineBreak(const String& text) { return text.find_first_of(u"\r\n"); }

// Gives null when the object cannot be created; UpdateAutoComplete then appends nothing and tries
// again at its next run.
TIntfPtr<IInterface> NewShellList(const TGUID& classId) {
    IInterface* list = nullptr;
    if (CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IInterface::IID, reinterpret_cast<void**>(&list)) <
            0 ||
        !list)
        return nullptr;
    return TIntfPtr<IInterface>::Adopt(list);
}

} // namespace

TXcFileDirEdit::TXcFileDirEdit(TComponent* owner) : TXcCustomComboEdit(owner) {
    SetAutoCompleteOptions({acoAutoSuggest});
    // The button that runs the dialog is a Tab stop of its own after the edit.
    ButtonHost()->SetTabStop(true);
}

// In a destructor this call reaches this class's version, so its own lists are dropped while they
// still exist.
TXcFileDirEdit::~TXcFileDirEdit() { ReleaseAutoComplete(); }

void TXcFileDirEdit::UseDefaultGlyph() {
    SetControlState(ControlState() + TControlState{csCreating});
    SetImageKind(ikDefault);
    SetControlState(ControlState() - TControlState{csCreating});
}

// --- The window --------------------------------------------------------------------------------

void TXcFileDirEdit::CreateWnd() {
    TXcCustomComboEdit::CreateWnd();
    // The registration belongs to the window, so it is repeated for each window created and needs
    // the handle made by the line before.
    if (acceptFiles_ && !ComponentState().Contains(csDesigning)) DragAcceptFiles(Handle(), TRUE);
}

void TXcFileDirEdit::DestroyWnd() {
    if (acceptFiles_ && !ComponentState().Contains(csDesigning)) DragAcceptFiles(Handle(), FALSE);
    TXcCustomComboEdit::DestroyWnd();
}

void TXcFileDirEdit::SetAcceptFiles(bool value) {
    if (value == acceptFiles_) return;
    acceptFiles_ = value;
    // Without a window only the flag is kept, and CreateWnd registers later.
    if (HandleAllocated() && !ComponentState().Contains(csDesigning)) DragAcceptFiles(Handle(), value);
}

// Only the outermost message makes the cut. Pasting "a\r\nb" marks cutPending_ within WM_PASTE;
// nested levels leave it alone, and at depth 1 the text becomes "a". The guard lowers the count on
// exceptions too.
void TXcFileDirEdit::WndProc(TMessage& message) {
    ++messageDepth_;
    struct TLeave {
        int& depth;
        ~TLeave() { --depth; }
    } leave{messageDepth_};
    HandleMessage(message);
    if (messageDepth_ == 1 && cutPending_) CutAtLineBreak();
}

void TXcFileDirEdit::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    case WM_DROPFILES:
        if (!acceptFiles_) break;
        DropFiles(HDROP(message.WParam));
        message.Result = 0;
        return;
    case WM_PASTE:
        // The conditions for pasting are tested here because a handled paste does not go on to the
        // base. If any fails, or the clipboard holds no single file URI, the ordinary paste
        // follows.
        if (ClipboardCommands().Contains(caPaste) && DirectInput() && !ReadOnly() && PasteFileUri()) {
            message.Result = 0;
            return;
        }
        break;
    case WM_SETTEXT:
        TXcCustomComboEdit::WndProc(message);
        // Read after the base has stored the text. A localized name is not a path and must not
        // overwrite realPath_.
        if (!ShowsLocalizedName()) realPath_ = Text();
        return;
    default: break;
    }
    TXcCustomComboEdit::WndProc(message);
}

// Looks at the first line only and changes nothing unless it yields exactly one local file. The
// path replaces the selection, not the whole text.
bool TXcFileDirEdit::PasteFileUri() {
    const std::optional<String> text = TextClipboard().GetText();
    if (!text) return false;
    const String firstLine = text->substr(0, FileEditLineBreak(*text));
    if (!firstLine.starts_with(u"file:")) return false;
    const std::vector<String> paths = LocalFilesFromUriList(firstLine.ToUtf8());
    if (paths.size() != 1) return false;
    ClearGroup();
    SetSelText(paths.front());
    return true;
}

void TXcFileDirEdit::DropFiles(HDROP drop) {
    // Frees the drop handle on every way out, including the empty drop and an exception.
    struct TFinishDrop {
        HDROP drop;
        ~TFinishDrop() { DragFinish(drop); }
    } finish{drop};
    // The index 0xFFFFFFFF asks for the number of files.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    if (count == 0) return;
    ClearFileList();
    for (UINT i = 0; i < count; ++i) {
        // The length leaves out the terminating null: "C:\a" gives 4, needs a buffer of 5, and the
        // string is built from 4.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::vector<char16_t> buffer(size_t(length) + 1);
        DragQueryFileW(drop, i, buffer.data(), length + 1);
        ReceptFileDir(String(buffer.data(), length));
        if (!multipleFiles_) break;
    }
    if (OnDropFiles) OnDropFiles(this);
}

// --- Text and the real path --------------------------------------------------------------------

// A text with a line break is cut once the window is done with the message
// that brought it (the window takes no new text while it is inserting).
void TXcFileDirEdit::Change() {
    const String text = Text();
    if (FileEditLineBreak(text) != String::npos) {
        cutPending_ = true;
        // Leaving here keeps the uncut text out of realPath_ and out of the inherited Change.
        return;
    }
    if (!ShowsLocalizedName()) realPath_ = text;
    TXcCustomComboEdit::Change();
}

void TXcFileDirEdit::CutAtLineBreak() {
    // Cleared before SetText, so the messages it causes do not start another cut. The text is read
    // afresh, as it may have changed since it was marked.
    cutPending_ = false;
    const String text = Text();
    const size_t lineBreak = FileEditLineBreak(text);
    if (lineBreak != String::npos) SetText(text.substr(0, lineBreak));
}

bool TXcFileDirEdit::ShowsLocalizedName() { return displayLocalizedName_ && !Focused(); }

// SetErrorMode acts on the whole process, so the earlier mode is put back whether execute returns
// or throws.
bool TXcFileDirEdit::RunDialogQuietly(const std::function<bool()>& execute) {
    const uint32_t saved = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    bool answer = false;
    try {
        answer = execute();
    } catch (...) {
        SetErrorMode(saved);
        throw;
    }
    SetErrorMode(saved);
    return answer;
}

String TXcFileDirEdit::SourceText() { return ShowsLocalizedName() ? realPath_ : Text(); }

void TXcFileDirEdit::ShowPath(const String& value) {
    SetText(ShowsLocalizedName() ? ExpandToLongPath(value) : value);
    // Written whole, the text is cut now, also inside a message of the edit
    // (its button clicked, its key pressed): what shows is known at once.
    if (cutPending_) CutAtLineBreak();
    // Set last: SetText and the cut may have stored the shown text here, and realPath_ is to hold
    // the value as given.
    realPath_ = value;
}

void TXcFileDirEdit::ShowWhole(const String& whole, const String& shown) {
    // The change event of the text may read the value: it is Whole already.
    shownWhole_ = whole;
    showingWhole_ = true;
    try {
        ShowPath(shown);
    } catch (...) {
        showingWhole_ = false;
        throw;
    }
    showingWhole_ = false;
    // Taken after ShowPath, hence after any cut, so ShownWhole compares with what the edit really
    // holds.
    shownText_ = SourceText();
}

const String* TXcFileDirEdit::ShownWhole() {
    // The edit shows one line: a value written whole reads back whole until edited.
    if (showingWhole_ || (!shownText_.empty() && SourceText() == shownText_)) return &shownWhole_;
    return nullptr;
}

void TXcFileDirEdit::SetDisplayLocalizedName(bool value) {
    if (value == displayLocalizedName_) return;
    if (Focused()) {
        // With the focus the real path is showing already, so only the flag changes; DoExit brings
        // in the name.
        displayLocalizedName_ = value;
    } else if (value) {
        // The path is saved before the name replaces the text, and the flag is set before SetText
        // so that, without the focus, WM_SETTEXT leaves realPath_ alone.
        realPath_ = Text();
        displayLocalizedName_ = true;
        SetText(GetLocalizedName());
    } else {
        displayLocalizedName_ = false;
        SetText(realPath_);
    }
}

void TXcFileDirEdit::DoEnter() {
    // Before the inherited call, so its handling finds the real path in the edit.
    if (displayLocalizedName_) SetText(realPath_);
    TXcCustomComboEdit::DoEnter();
}

void TXcFileDirEdit::DoExit() {
    TXcCustomComboEdit::DoExit();
    if (!displayLocalizedName_) return;
    const String real = Text();
    realPath_ = real;
    SetText(GetLocalizedName());
    // Written again because SetText stores the name in realPath_ if Focused() still answers true
    // at this point.
    realPath_ = real;
}

// --- Auto-complete of paths --------------------------------------------------------------------

void TXcFileDirEdit::SetAutoCompleteFileOptions(TXcAutoCompleteFileOptions value) {
    autoCompleteFileOptions_ = value;
    if (!ComponentState().Contains(csDesigning)) UpdateAutoComplete();
}

void TXcFileDirEdit::CreateAutoComplete() {
    // The list is made once and before the inherited call, so that CompletionSource can already
    // return it.
    if (!multiList_) {
        IEnumString* list = nullptr;
        if (CoCreateInstance(CLSID_ACLMulti, nullptr, CLSCTX_INPROC_SERVER, IEnumString::IID,
                             reinterpret_cast<void**>(&list)) >= 0 &&
            list)
            multiList_ = TIntfPtr<IEnumString>::Adopt(list);
    }
    TXcCustomComboEdit::CreateAutoComplete();
}

void TXcFileDirEdit::UpdateAutoComplete() {
    IObjMgr* manager = nullptr;
    if (multiList_ && multiList_->QueryInterface(IObjMgr::IID, reinterpret_cast<void**>(&manager)) >= 0 && manager) {
        // Brings one list in line with the options: a wanted one is created and appended, an
        // unwanted one removed and let go, and one already right is left alone.
        const auto keep = [&](TIntfPtr<IInterface>& list, bool wanted, const TGUID& classId) {
            if (wanted && !list) {
                list = NewShellList(classId);
                if (list) manager->Append(list.get());
            } else if (!wanted && list) {
                manager->Remove(list.get());
                list = nullptr;
            }
        };
        keep(recentList_, autoCompleteFileOptions_.Contains(acfURLMRU), CLSID_ACLMRU);
        keep(historyList_, autoCompleteFileOptions_.Contains(acfURLHistory), CLSID_ACLHistory);
        keep(fileSystemList_,
             autoCompleteFileOptions_.Contains(acfFileSystem) || autoCompleteFileOptions_.Contains(acfFileSysDirs),
             CLSID_ACListISF);
        IACList2* options = nullptr;
        // Set at each update, since a change between acfFileSystem and acfFileSysDirs keeps the
        // same list. With both chosen, the directories-only option applies.
        if (fileSystemList_ &&
            fileSystemList_->QueryInterface(IACList2::IID, reinterpret_cast<void**>(&options)) >= 0 && options) {
            options->SetOptions(autoCompleteFileOptions_.Contains(acfFileSysDirs) ? ACLO_FILESYSONLY | ACLO_FILESYSDIRS
                                                                                  : ACLO_FILESYSONLY);
            options->_Release();
        }
        manager->_Release();
    }
    TXcCustomComboEdit::UpdateAutoComplete();
}

TIntfPtr<IEnumString> TXcFileDirEdit::CompletionSource() { return multiList_; }

void TXcFileDirEdit::ReleaseAutoComplete() {
    // The member lists go before the list that joins them. With multiList_ null, a later
    // CreateAutoComplete starts anew.
    recentList_ = nullptr;
    historyList_ = nullptr;
    fileSystemList_ = nullptr;
    multiList_ = nullptr;
    TXcCustomComboEdit::ReleaseAutoComplete();
}
