/*
 * Shows a modal dialog in which the user picks a folder, and hands the pick back as a new item-id
 * list. Run creates the window, lets the caller's callback register a filter, lists the root,
 * announces the starting selection and only then enters the modal loop. Tree notifications,
 * buttons, keys and messages from the caller arrive in DialogMessage and DialogKey, which change
 * the selection or set end_. The loop runs until end_ leaves Open, and only Accepted yields a
 * result. The callback can act on the dialog while it is being called, so its window is tested
 * again after the calls made during start-up.
 */
#include "platform/win/controls/folderdialog/BrowseForFolder.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/rtl/Files.h"
#include "platform/win/controls/ControlTexts.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/controls/folderdialog/FolderTree.h"
#include "platform/win/controls/folderdialog/NewFolderBox.h"
#include "platform/win/controls/folderdialog/ShellDialog.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/shell/ItemIdLists.h"
#include "platform/win/text/Text.h"

namespace {

// These are client sizes in pixels. The smallest one gets the frame added before it limits the
// resizing of the window.
constexpr SIZE kClassicClient{330, 380}, kNewStyleClient{400, 440}, kSmallestClient{320, 300};
constexpr int kMargin = 10, kGap = 8, kButtonWidth = 75, kNewFolderWidth = 110, kButtonHeight = 24, kEditHeight = 22;

// The last component of a folder path; "/" for the root.
String FolderName(const String& path) {
    // "/home/ann" gives "ann", and text without a slash comes back whole. The root needs its own
    // case, since cutting after its only slash would leave an empty name.
    const size_t slash = path.rfind(u'/');
    return path == u"/" || slash == String::npos ? path : path.substr(slash + 1);
}

class TBrowseDialog final : public TShellDialog {
public:
    explicit TBrowseDialog(BROWSEINFOW& info)
        : info_(info), newStyle_(info.ulFlags & BIF_NEWDIALOGSTYLE),
          hasStatus_((info.ulFlags & BIF_STATUSTEXT) && !newStyle_),
          hasNewFolder_(newStyle_ && !(info.ulFlags & BIF_NONEWFOLDERBUTTON)),
          hasEdit_(info.ulFlags & BIF_EDITBOX), includeFiles_(info.ulFlags & BIF_BROWSEINCLUDEFILES) {}

    ITEMIDLIST* Run();

private:
    enum class TEnd { Open, Accepted, Cancelled };

    void Build();
    void Layout(int width, int height);
    void Centre();
    int Callback(UINT message, LPARAM lParam);
    void Selected(HTREEITEM item);
    bool SelectPath(const String& path);
    HTREEITEM SelectedFolder() const;
    void Accept();
    void NewFolder();
    LRESULT DialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool DialogKey(const MSG& msg) override;

    // The caller's own structure, not a copy. It has to outlive the dialog, which it does because
    // Run returns only after the dialog has ended.
    BROWSEINFOW& info_;
    // newStyle_ has to stay the first of these: members are initialised in the order of
    // declaration, and hasStatus_ and hasNewFolder_ are computed from it.
    const bool newStyle_, hasStatus_, hasNewFolder_, hasEdit_, includeFiles_;
    // Shared with the folder tree, so a filter the callback registers here is the one each listing
    // asks.
    const TIntfPtr<TFolderFilterSite> site_ = MakeIntf<TFolderFilterSite>();
    HWND prompt_ = nullptr, status_ = nullptr, tree_ = nullptr, label_ = nullptr, edit_ = nullptr;
    HWND newFolder_ = nullptr, ok_ = nullptr, cancel_ = nullptr;
    // Null until the callback has had its chance to register a filter. Code that can run earlier
    // tests it.
    std::unique_ptr<TFolderTree> folders_;
    int lineHeight_ = 16, labelWidth_ = 0;
    SIZE frame_{}; // what the frame adds to the client size
    // initialized_ holds BFFM_SELCHANGED back while the tree is being set up. selectionTold_
    // records that the callback has already heard of a selection, so the starting one is not
    // announced twice.
    bool initialized_ = false, selectionTold_ = false;
    // selected_ follows the tree's selection and may be empty. chosen_ is written only when Accept
    // succeeds, and the result is built from it.
    String selected_, chosen_;
    TEnd end_ = TEnd::Open;
};

ITEMIDLIST* TBrowseDialog::Run() {
    // The caller may pass a control inside a window, so the top-level window around it becomes the
    // owner.
    const HWND owner = info_.hwndOwner ? GetAncestor(info_.hwndOwner, GA_ROOT) : nullptr;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | (newStyle_ ? WS_THICKFRAME : 0);
    const SIZE client = newStyle_ ? kNewStyleClient : kClassicClient;
    if (!MakeDialogWindow(owner, LoadResString(SBrowseFolderCaption), style, client))
        return nullptr;
    RECT window, inside;
    GetWindowRect(Window(), &window);
    GetClientRect(Window(), &inside);
    // A window of 416 by 479 around a client area of 400 by 440 gives a frame of 16 by 39.
    frame_ = {(window.right - window.left) - inside.right, (window.bottom - window.top) - inside.bottom};
    Build();
    Layout(client.cx, client.cy);
    Centre();

    // A filter the caller registers sees every listing, the first one too.
    Callback(BFFM_IUNKNOWN, reinterpret_cast<LPARAM>(static_cast<IInterface*>(site_.get())));
    if (!Window()) return nullptr;
    String root = u"/";
    // A root list that has no file-system path falls back to "/". It is assigned again so that
    // nothing a failed call left in the string is used.
    if (info_.pidlRoot && !GetPathFromIDList(info_.pidlRoot, root)) root = u"/";
    folders_ = std::make_unique<TFolderTree>(tree_, root, includeFiles_, site_);
    // Both messages come back as notifications to DialogMessage: the first lists the root's
    // children, the second fills selected_. They need folders_ to be assigned already, so they
    // cannot move into the tree's constructor.
    SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folders_->Root()));
    SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(folders_->Root()));

    // The caller hears of the dialog before it is shown, then of the selection it starts with.
    initialized_ = true;
    Callback(BFFM_INITIALIZED, 0);
    // A callback that answers BFFM_INITIALIZED with BFFM_SETSELECTIONW has already caused a
    // BFFM_SELCHANGED, and then this one is left out.
    if (!selectionTold_ && Window() && !selected_.empty()) {
        ITEMIDLIST* list = ItemIdListFromPath(selected_);
        Callback(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list));
        // The list belongs to the dialog and is freed right after the call, so a callback that
        // wants to keep it has to copy it.
        ILFree(list);
    }
    if (!Window()) return nullptr;
    if (!RunModal([this] { return end_ != TEnd::Open; }, tree_) || end_ != TEnd::Accepted) return nullptr;

    if (info_.pszDisplayName) {
        const String name = FolderName(chosen_);
        // The buffer holds MAX_PATH characters with the terminator, so with 260 a longer name is
        // cut to 259.
        const size_t length = std::min<size_t>(name.size(), MAX_PATH - 1);
        std::memcpy(info_.pszDisplayName, name.c_str(), length * sizeof(char16_t));
        info_.pszDisplayName[length] = u'\0';
    }
    return ItemIdListFromPath(chosen_);
}

void TBrowseDialog::Build() {
    prompt_ = Child(u"STATIC", info_.lpszTitle ? String(info_.lpszTitle) : String(), SS_LEFT | SS_NOPREFIX,
                    IDC_BROWSE_PROMPT);
    // Controls that the flags leave out keep a null handle, which is what Layout and the message
    // handlers test.
    if (hasStatus_) status_ = Child(u"STATIC", String(), SS_LEFT | SS_NOPREFIX, IDC_BROWSE_STATUS);
    tree_ = Child(u"SysTreeView32", String(),
                  WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, IDC_BROWSE_TREE,
                  WS_EX_CLIENTEDGE);
    // Loaded even without an edit, because the text is measured below in either case.
    const String labelText = LoadResString(SBrowseFolderLabel);
    if (hasEdit_) {
        label_ = Child(u"STATIC", labelText, SS_LEFT, -1);
        edit_ = Child(u"EDIT", String(), WS_TABSTOP | ES_AUTOHSCROLL, IDC_BROWSE_EDIT, WS_EX_CLIENTEDGE);
    }
    if (hasNewFolder_)
        newFolder_ =
            Child(u"BUTTON", LoadResString(SBrowseNewFolder), WS_TABSTOP | BS_PUSHBUTTON, IDC_BROWSE_NEWFOLDER);
    ok_ = Child(u"BUTTON", LoadResString(SMsgDlgOK), WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
    cancel_ = Child(u"BUTTON", LoadResString(SMsgDlgCancel), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);

    HDC dc = GetDC(Window());
    // The dialog's font must be selected before measuring, or the sizes would be those of the
    // context's default font. The old object goes back before the context is released.
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(Font()));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    lineHeight_ = tm.tmHeight;
    SIZE label{};
    GetTextExtentPoint32W(dc, labelText.c_str(), int(labelText.size()), &label);
    labelWidth_ = label.cx;
    SelectObject(dc, old);
    ReleaseDC(Window(), dc);
}

// Works down from the prompt and up from the buttons, and the tree gets what is left. At 400 by
// 440 with an edit, the buttons start at 440 - 10 - 24 = 406, the edit at 406 - 8 - 22 = 376, and
// the tree ends at 368. It runs again on every WM_SIZE, as the prompt may wrap differently.
void TBrowseDialog::Layout(int width, int height) {
    const int inner = std::max(1, width - 2 * kMargin);
    // The prompt takes the lines its text needs at this width (a carriage return starts one).
    RECT promptRect{0, 0, inner, 0};
    const String prompt = info_.lpszTitle ? String(info_.lpszTitle) : String();
    HDC dc = GetDC(Window());
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(Font()));
    // DT_CALCRECT draws nothing; it only extends the rectangle's bottom to the height the wrapped
    // text needs.
    if (!prompt.empty()) DrawTextW(dc, prompt.c_str(), int(prompt.size()), &promptRect, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(dc, old);
    ReleaseDC(Window(), dc);
    // An empty prompt still takes one line.
    const int promptHeight = std::max(lineHeight_, int(promptRect.bottom));

    int y = kMargin;
    MoveWindow(prompt_, kMargin, y, inner, promptHeight, TRUE);
    y += promptHeight + kGap / 2;
    if (status_) {
        MoveWindow(status_, kMargin, y, inner, lineHeight_, TRUE);
        y += lineHeight_ + kGap / 2;
    }
    const int buttonsTop = height - kMargin - kButtonHeight;
    int treeBottom = buttonsTop - kGap;
    if (edit_) {
        const int editTop = buttonsTop - kGap - kEditHeight;
        // Centres the label on the edit: with a line height of 16 it sits (22 - 16) / 2 = 3 pixels
        // lower.
        MoveWindow(label_, kMargin, editTop + (kEditHeight - lineHeight_) / 2, labelWidth_, lineHeight_, TRUE);
        const int editLeft = kMargin + labelWidth_ + kGap / 2;
        MoveWindow(edit_, editLeft, editTop, std::max(1, width - kMargin - editLeft), kEditHeight, TRUE);
        treeBottom = editTop - kGap;
    }
    // A height of at least 1 keeps a very small window from passing a negative size.
    MoveWindow(tree_, kMargin, y, inner, std::max(1, treeBottom - y), TRUE);
    const int cancelLeft = width - kMargin - kButtonWidth;
    MoveWindow(cancel_, cancelLeft, buttonsTop, kButtonWidth, kButtonHeight, TRUE);
    MoveWindow(ok_, cancelLeft - kGap - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight, TRUE);
    if (newFolder_) MoveWindow(newFolder_, kMargin, buttonsTop, kNewFolderWidth, kButtonHeight, TRUE);
}

// Centred on the work area of the owner's monitor, wherever that area begins.
void TBrowseDialog::Centre() {
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is filled in first.
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner_ ? owner_ : Window(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    RECT box;
    GetWindowRect(Window(), &box);
    // On a work area from 1920 to 3840, a box 416 wide starts at 1920 + (1920 - 416) / 2 = 2672.
    // Without work.left it would land on the wrong monitor.
    const int x = work.left + ((work.right - work.left) - (box.right - box.left)) / 2;
    const int y = work.top + ((work.bottom - work.top) - (box.bottom - box.top)) / 2;
    SetWindowPos(Window(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Answers 0 when there is no callback or the window is gone. A 0 can also be the callback's own
// answer, so a caller for whom it has a meaning must test lpfn itself, as Accept does.
int TBrowseDialog::Callback(UINT message, LPARAM lParam) {
    if (!info_.lpfn || !Window()) return 0;
    if (message == BFFM_SELCHANGED) selectionTold_ = true;
    return info_.lpfn(Window(), message, lParam, info_.lParam);
}

void TBrowseDialog::Selected(HTREEITEM item) {
    selected_ = folders_ ? folders_->PathOf(item) : String();
    // Accept relies on this: as long as the edit equals the selected item's name, the user has
    // typed nothing and the full path in selected_ counts.
    if (edit_) SetWindowTextW(edit_, FolderName(selected_).c_str());
    if (!initialized_) return;
    ITEMIDLIST* list = selected_.empty() ? nullptr : ItemIdListFromPath(selected_);
    Callback(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list));
    ILFree(list);
}

// Does not set selected_ itself. Selecting the item makes the tree send TVN_SELCHANGEDW, and
// Selected does the rest, including the callback. Before the tree exists the answer is false.
bool TBrowseDialog::SelectPath(const String& path) {
    const HTREEITEM item = folders_ ? folders_->Reveal(path) : nullptr;
    if (!item) return false;
    SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    SendMessageW(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    return true;
}

// The selected folder, or the folder of the selected file.
HTREEITEM TBrowseDialog::SelectedFolder() const {
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (item && !folders_->IsFolder(item))
        item = reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_PARENT, LPARAM(item)));
    // With nothing selected, or no parent found, the root stands in.
    return item ? item : folders_->Root();
}

void TBrowseDialog::Accept() {
    // The Enter key calls this without going through the button, so a disabled OK has to be
    // checked here.
    if (!IsWindowEnabled(ok_)) return;
    String path = selected_;
    if (edit_) {
        String text(size_t(GetWindowTextLengthW(edit_)), u'\0');
        // The limit passed to GetWindowTextW includes the terminator; without the + 1 the last
        // character would be lost. The resize then keeps only what was really copied.
        text.resize(size_t(GetWindowTextW(edit_, text.data(), int(text.size()) + 1)));
        if (text != FolderName(selected_)) {
            // With the file "/home/ann/a.txt" selected, typing "docs" means "/home/ann/docs",
            // while "/tmp" is taken as it stands.
            path = !text.empty() && text[0] == u'/' ? text : JoinPath(folders_->PathOf(SelectedFolder()), text);
            const bool names = DirectoryExists(path) || (includeFiles_ && FileExists(path));
            // Empty text needs its own test: joined to the folder it gives a path ending in a
            // slash, which can still name an existing directory.
            if (text.empty() || selected_.empty() || !names) {
                // A text that names no item: the caller decides whether the dialog ends, without a folder.
                if (info_.lpfn && Callback(BFFM_VALIDATEFAILEDW, reinterpret_cast<LPARAM>(text.c_str())) == 0)
                    end_ = TEnd::Cancelled;
                else
                    MessageBeep(MB_OK);
                return;
            }
            // Going through an item-id list and back brings a typed path into the same form as the
            // tree's paths.
            ITEMIDLIST* list = ItemIdListFromPath(path);
            GetPathFromIDList(list, path);
            ILFree(list);
        }
    }
    if (path.empty()) return;
    chosen_ = path;
    end_ = TEnd::Accepted;
}

void TBrowseDialog::NewFolder() {
    const HTREEITEM parent = SelectedFolder();
    const String folder = folders_->PathOf(parent);
    const String proposal = LoadResString(SNewFolderDefaultName);
    String name = proposal;
    // Finds a free name to propose: if the default is taken, " (2)" is added to it, then " (3)"
    // and so on. Files count as well as folders.
    for (int n = 2; DirectoryExists(JoinPath(folder, name)) || FileExists(JoinPath(folder, name)); ++n)
        name = proposal + u" (" + String(std::to_string(n)) + u")";
    if (!AskNewFolderName(Window(), name)) return;
    // A slash would place the folder somewhere other than directly in the parent, and "." and ".."
    // already name existing folders.
    const bool valid = !name.empty() && name != u"." && name != u".." && name.find(u'/') == String::npos;
    if (!valid || !CreateDir(JoinPath(folder, name))) {
        const String text = LoadResString(SNewFolderFailed) + u"\n" + name;
        MessageBoxW(Window(), text.c_str(), LoadResString(SNewFolderCaption).c_str(), MB_OK | MB_ICONERROR);
        return;
    }
    if (const HTREEITEM item = folders_->Added(parent, name)) {
        // Selecting the new folder reports it to the callback like a click in the tree.
        SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        SendMessageW(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    }
    SetFocus(tree_);
}

LRESULT TBrowseDialog::DialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case BFFM_SETSELECTIONW: {
        if (!lParam) return FALSE;
        String path;
        if (wParam)
            path = reinterpret_cast<LPCWSTR>(lParam);
        else if (!GetPathFromIDList(reinterpret_cast<const ITEMIDLIST*>(lParam), path))
            return FALSE;
        return SelectPath(path);
    }
    case BFFM_SETSTATUSTEXTW:
        if (status_) SetWindowTextW(status_, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
        return 0;
    case BFFM_ENABLEOK: EnableWindow(ok_, lParam != 0); return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // While the tree's constructor inserts the root item, folders_ is still null, and such
        // notifications go to the base class.
        if (header->hwndFrom != tree_ || !folders_) break;
        const auto& change = *reinterpret_cast<const NMTREEVIEWW*>(lParam);
        if (header->code == TVN_ITEMEXPANDINGW) folders_->Expanding(change);
        if (header->code == TVN_SELCHANGEDW) Selected(change.itemNew.hItem);
        // For TVN_ITEMEXPANDINGW, 0 lets the expansion go on; another answer would stop it.
        return 0;
    }
    case WM_COMMAND:
        // The edit sends WM_COMMAND too, with other codes such as EN_CHANGE, and these must not
        // count as clicks.
        if (HIWORD(wParam) != BN_CLICKED) break;
        switch (LOWORD(wParam)) {
        case IDOK: Accept(); return 0;
        case IDCANCEL: end_ = TEnd::Cancelled; return 0;
        case IDC_BROWSE_NEWFOLDER: NewFolder(); return 0;
        }
        break;
    case WM_CLOSE: end_ = TEnd::Cancelled; return 0;
    case WM_SIZE: Layout(LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_GETMINMAXINFO:
        if (newStyle_) {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            // The limit applies to the whole window, so a frame of 16 by 39 makes it 336 by 339.
            // The classic style has no sizing border and sets no limit.
            limits->ptMinTrackSize = {kSmallestClient.cx + frame_.cx, kSmallestClient.cy + frame_.cy};
        }
        return 0;
    case WM_ENTERIDLE: // the new-folder box waits: the owner hears of it
        if (owner_ && IsWindow(owner_)) SendMessageW(owner_, WM_ENTERIDLE, wParam, lParam);
        return 0;
    }
    return TShellDialog::DialogMessage(message, wParam, lParam);
}

bool TBrowseDialog::DialogKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    switch (msg.wParam) {
    case VK_RETURN: {
        const HWND focus = GetFocus();
        // A push button with the focus (new folder, cancel, one the caller added) answers for itself.
        const LRESULT code = focus ? SendMessageW(focus, WM_GETDLGCODE, 0, 0) : 0;
        // OK is left out so that Enter on it takes the same path as Enter in the tree or the edit,
        // which is Accept.
        const bool pushButton = focus && focus != ok_ && GetParent(focus) == Window() &&
                                (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
        if (pushButton)
            SendMessageW(focus, BM_CLICK, 0, 0);
        else
            Accept();
        return true;
    }
    case VK_ESCAPE: end_ = TEnd::Cancelled; return true;
    // GetKeyState is negative while the key is down.
    case VK_TAB: Tab(GetKeyState(VK_SHIFT) < 0); return true;
    }
    return false;
}

} // namespace

ITEMIDLIST* SHBrowseForFolderW(BROWSEINFOW* info) {
    if (!info) return nullptr;
    // The dialog lives on the stack for the length of this call, and a null result covers both
    // cancelling and a failure to create the window.
    TBrowseDialog dialog(*info);
    return dialog.Run();
}
