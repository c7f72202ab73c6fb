/*
 * Shows the shell's folder dialog and keeps the chosen folder as an item-id list, a display name
 * and a path. Execute fits the options to the shell version, disables other windows and runs
 * SHBrowseForFolderW, which calls back into the same object while the dialog is open. The
 * callbacks preselect the folder, place an old-style dialog, update the OK button and status line,
 * and register the item filter. A new-style dialog also gets its window procedure replaced, for
 * placing it later and moving the help button. The window handles and used_ belong to one run, so
 * the callback methods rely on Execute having set them up.
 */
#include "controls/XcBrowseFolder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "controls/XcObjectInstances.h"
#include "controls/XcPlatformCalls.h"
#include "controls/XcTextFitting.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/controls/folderdialog/BrowseForFolder.h"
#include "platform/win/dataxfer/DataTransfer.h"
#include "platform/win/input/Input.h"
#include "platform/win/message/Messages.h"
#include "platform/win/message/ModalWindows.h"
#include "platform/win/shell/ItemIdLists.h"
#include "platform/win/shell/SpecialFolders.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/window/Windows.h"
#include "support/storage/XcTypes.h"
#include "platform/rtl/ClassInfo.h"
#include "support/utils/ScShell.h"

RTL_PUBLISHED(TXcBrowseForFolderDialog, c) {
    c.Property("Directory", &TXcBrowseForFolderDialog::Directory, &TXcBrowseForFolderDialog::SetDirectory);
    c.Property("Title", &TXcBrowseForFolderDialog::Title, &TXcBrowseForFolderDialog::SetTitle);
    c.Property("StatusText", &TXcBrowseForFolderDialog::StatusText, &TXcBrowseForFolderDialog::SetStatusText);
    c.Property("Options", &TXcBrowseForFolderDialog::Options, &TXcBrowseForFolderDialog::SetOptions)
        .Default(TOptionsDir{odStatusAvailable, odNewDialogStyle});
    c.Property("RootDirectoryPath", &TXcBrowseForFolderDialog::RootDirectoryPath,
               &TXcBrowseForFolderDialog::SetRootDirectoryPath);
}

namespace {

constexpr uint32_t kShell4 = 0x40000, kShell471 = 0x40071, kShell472 = 0x40072, kShell5 = 0x50000,
                   kShell6 = 0x60000;
// The status line's width: the dialog's right and left less twice the control's left and this.
constexpr int kBrowseStatusRoom = 8;

struct TBrowseOptionFlag {
    TOptionsDirectory Option;
    UINT Flag;
};
// odOnlyDirectory maps to 0, so choosing it adds no flag to the dialog.
constexpr TBrowseOptionFlag kBrowseOptionFlags[] = {
    {odBrowseForComputer, BIF_BROWSEFORCOMPUTER}, {odOnlyDirectory, 0},
    {odOnlyPrinters, BIF_BROWSEFORPRINTER},       {odNoBelowDomain, BIF_DONTGOBELOWDOMAIN},
    {odSystemAncestorsOnly, BIF_RETURNFSANCESTORS}, {odFileSystemDirectoryOnly, BIF_RETURNONLYFSDIRS},
    {odStatusAvailable, BIF_STATUSTEXT},          {odIncludeFiles, BIF_BROWSEINCLUDEFILES},
    {odIncludeUrls, BIF_BROWSEINCLUDEURLS},       {odEditBox, BIF_EDITBOX},
    {odNewDialogStyle, BIF_NEWDIALOGSTYLE},       {odShareable, BIF_SHAREABLE},
    {odUsageHint, BIF_UAHINT},                    {odNoNewButtonFolder, BIF_NONEWFOLDERBUTTON},
    {odValidate, BIF_VALIDATE},
};

// A special folder: its CSIDL, the shell version it needs, whether only the
// NT family has it, whether its path may come from the path function, and
// the entry to fall back to.
struct TSpecialFolderEntry {
    int Csidl;
    uint32_t MinVersion = 0;
    bool NtOnly = false;
    bool PathAllowed = false;
    TFromDirectory Fallback = fdNoSpecialFolder;
};

TSpecialFolderEntry SpecialFolderEntry(TFromDirectory folder) {
    // Indexed by the enumerator's value, so the order must follow TFromDirectory; a value inserted
    // there needs its entry at the same place here.
    static constexpr std::array<int, 55> kCsidl = {
        0,    0,    0,    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x10, 0x11,
        0x12, 0x13, 0x14, 0x15, 0x17, 0x18, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26,
        0x27, 0x28, 0x2B, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3D, 0x3E};
    TSpecialFolderEntry entry{kCsidl[size_t(folder)]};
    switch (folder) {
    case fdAppData: entry.MinVersion = kShell471; break;
    case fdInternetCache: entry.MinVersion = kShell472; break;
    case fdAdminTools: case fdCommonAdminTools: case fdCommonAppData: case fdLocalAppData: case fdMyPictures:
    case fdProfile: case fdProgramFiles: case fdProgramFilesCommon: case fdSystem: case fdWindows:
        entry.MinVersion = kShell5;
        break;
    case fdCDBurnArea: case fdCommonMusic: case fdCommonPictures: case fdCommonVideo: case fdMyDocuments:
    case fdMyVideo: case fdProfiles: case fdResources: case fdResourcesLocalized: case fdCommonOEMLinks:
    case fdComputersNearMe:
        entry.MinVersion = kShell6;
        break;
    default: break;
    }
    switch (folder) {
    case fdCommonStartUpNonLocalized: case fdCommonFavorites: case fdCommonPrograms: case fdCommonStartUp:
    case fdCommonTemplates: case fdProgramFilesCommon:
        entry.NtOnly = true;
        break;
    default: break;
    }
    switch (folder) {
    case fdPersonal: case fdCommonDocuments: case fdCookies: case fdHistory: case fdAppData: case fdPrinthood:
    case fdLocalAppData: case fdStartUpNonLocalized: case fdCommonStartUpNonLocalized: case fdCommonFavorites:
    case fdInternetCache: case fdCommonAppData: case fdWindows:
        entry.PathAllowed = true;
        break;
    default: break;
    }
    // The two fallback folders have no fallback of their own, so a search looks at two entries at
    // most.
    switch (folder) {
    case fdMyPictures: case fdMyDocuments: case fdMyVideo: entry.Fallback = fdPersonal; break;
    case fdCommonMusic: case fdCommonPictures: case fdCommonVideo: entry.Fallback = fdCommonDocuments; break;
    default: break;
    }
    return entry;
}

// The special folder's item-id list: its own, or its fallback's; null for the desktop or none.
ITEMIDLIST* SpecialFolderList(TFromDirectory folder) {
    const uint32_t version = ShellVersion();
    for (TFromDirectory f = folder; f != fdNoSpecialFolder;) {
        const TSpecialFolderEntry entry = SpecialFolderEntry(f);
        // On shell 5 fdMyVideo is not usable, as it needs kShell6, so the loop goes on to
        // fdPersonal, which needs no particular version.
        const bool usable = version >= entry.MinVersion;
        // An id of 0 ends the search with null, which the folder dialog takes as the desktop for
        // its root.
        if (usable && entry.Csidl == 0) return nullptr;
        ITEMIDLIST* list = nullptr;
        // The caller owns the list and frees it with ILFree. A folder the shell cannot locate
        // falls through to its fallback.
        if (usable && SHGetSpecialFolderLocation(nullptr, entry.Csidl, &list) >= 0 && list) return list;
        f = entry.Fallback;
    }
    return nullptr;
}

// A null list, or one for which no path can be had, gives an empty string.
String PathOfList(const ITEMIDLIST* list) {
    String path;
    return list && GetPathFromIDList(list, path) ? path : String();
}

} // namespace

// The first enumeration flag; each class doubles it.
constexpr DWORD kXcFirstEnumFlag = 0x20;

// Class number i stands for the bit 0x20 << i, so flags of 0x60 give the classes numbered 0 and 1.
// The loops here and in EnumFlagsOf rely on ocStorage being the last class.
TXcBrowsableObjectClasses BrowsableClassesOf(DWORD flags) {
    TXcBrowsableObjectClasses classes;
    for (int i = 0; i <= int(ocStorage); ++i)
        if (flags & (kXcFirstEnumFlag << i)) classes.Include(TXcBrowsableObjectClass(i));
    return classes;
}

// Bits that belong to no class are lost on the way through the set, so the result holds class bits
// alone.
DWORD EnumFlagsOf(TXcBrowsableObjectClasses classes) {
    DWORD flags = 0;
    for (int i = 0; i <= int(ocStorage); ++i)
        if (classes.Contains(TXcBrowsableObjectClass(i))) flags |= kXcFirstEnumFlag << i;
    return flags;
}

UINT BrowseFlagsOf(TOptionsDir options) {
    UINT flags = 0;
    for (const TBrowseOptionFlag& f : kBrowseOptionFlags)
        if (options.Contains(f.Option)) flags |= f.Flag;
    return flags;
}

// Makes the wanted set n consistent, comparing it with the former set o to see what has just
// changed. Adding odUsageHint to {odEditBox, odValidate}, for example, drops both of these and
// brings in odNewDialogStyle, leaving the hint and the new style.
TOptionsDir ResolveBrowseOptions(TOptionsDir n, TOptionsDir o) {
    // Both tests compare n with o and not with the result, so an option put in or taken out by one
    // rule does not set off another.
    const auto added = [&](TOptionsDirectory option) { return n.Contains(option) && !o.Contains(option); };
    const auto removed = [&](TOptionsDirectory option) { return o.Contains(option) && !n.Contains(option); };
    TOptionsDir result = n;
    if (added(odIncludeUrls)) result += TOptionsDir{odIncludeFiles, odEditBox, odNewDialogStyle};
    if (added(odShareable)) result.Include(odNewDialogStyle);
    if (added(odUsageHint)) {
        result.Exclude(odEditBox);
        result.Include(odNewDialogStyle);
    }
    if (added(odValidate)) result.Include(odEditBox);
    if (added(odEditBox)) result.Exclude(odUsageHint);
    if (removed(odEditBox)) result -= TOptionsDir{odIncludeUrls, odValidate};
    if (removed(odNewDialogStyle)) result -= TOptionsDir{odIncludeUrls, odShareable, odUsageHint};
    if (removed(odIncludeFiles)) result.Exclude(odIncludeUrls);
    // Checked whatever has changed, since both sets may have been inconsistent from the start: the
    // edit box excludes the usage hint, and URLs and validation need the edit box.
    if (result.Contains(odEditBox))
        result.Exclude(odUsageHint);
    else
        result -= TOptionsDir{odIncludeUrls, odValidate};
    if (result.Contains(odUsageHint)) result -= TOptionsDir{odEditBox, odValidate};
    return result;
}

// The tests add up: a shell older than kShell471 loses all three groups, a shell 5 only the first.
// Execute keeps the outcome in used_, so options_ stays as it was set.
TOptionsDir BrowseOptionsForShell(TOptionsDir options, uint32_t version) {
    if (version < kShell6) options -= TOptionsDir{odUsageHint, odNoNewButtonFolder};
    if (version < kShell5) options -= TOptionsDir{odIncludeUrls, odNewDialogStyle, odShareable};
    if (version < kShell471) options -= TOptionsDir{odIncludeFiles, odEditBox, odValidate};
    return options;
}

// With the new dialog style the status text joins the prompt, after the title and a carriage
// return, because UpdateStatus writes no status line for that style.
String BrowsePrompt(const String& title, const String& statusText, TOptionsDir used) {
    if (statusText.empty() || !used.Contains(odNewDialogStyle)) return title;
    return title.empty() ? statusText : title + u"\r" + statusText;
}

std::optional<TPoint> BrowseDialogPlace(TXcFolderPos position, const TRect& wa, TSize client, const TRect& owner) {
    const int w = client.cx, h = client.cy;
    switch (position) {
    // A dialog 300 wide in a work area from 0 to 1920 gets its left edge at 810.
    case TXcFolderPos::fpScreenCenter: return TPoint{wa.Left + (wa.Width() - w) / 2, wa.Top + (wa.Height() - h) / 2};
    case TXcFolderPos::fpFormCenter: return TPoint{owner.Left + (owner.Width() - w) / 2, owner.Top + (owner.Height() - h) / 2};
    case TXcFolderPos::fpTopLeft: return TPoint{wa.Left, wa.Top};
    // The size passed in is that of the client area, so the right and bottom positions also take
    // off frame and caption measures.
    case TXcFolderPos::fpTopRight: return TPoint{wa.Right - w - GetSystemMetrics(SM_CXDLGFRAME), wa.Top};
    case TXcFolderPos::fpBottomLeft:
        return TPoint{wa.Left, wa.Bottom - h - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYDLGFRAME)};
    case TXcFolderPos::fpBottomRight:
        return TPoint{wa.Right - w - GetSystemMetrics(SM_CXDLGFRAME),
                      wa.Bottom - h - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYDLGFRAME)};
    // With no position to offer, PlaceDialog leaves the dialog where the shell put it.
    default: return std::nullopt;
    }
}

// --- The component -----------------------------------------------------------------------------

TXcBrowseForFolderDialog::TXcBrowseForFolderDialog(TComponent* owner)
    : TImplements(owner), instance_(NewObjectInstance([this](TMessage& m) { DialogWndProc(m); })) {}

TXcBrowseForFolderDialog::~TXcBrowseForFolderDialog() {
    DisposeObjectInstance(instance_);
    FreeResult();
}

// The last list outlives Execute; it is released before the next dialog opens or with the object.
void TXcBrowseForFolderDialog::FreeResult() {
    if (!FreeItemIdList(result_)) throw EAssertionFailed(u"The folder dialog's last result could not be freed", __FILE__, __LINE__);
}

void TXcBrowseForFolderDialog::SetRootDirectory(TFromDirectory value) {
    if (value == rootDirectory_) return;
    // Leaving a special folder keeps its path as the plain root path. It must be read before
    // rootDirectory_ changes, because RootDirectoryPath resolves the folder still named there.
    if (value == fdNoSpecialFolder) rootDirectoryPath_ = RootDirectoryPath();
    rootDirectory_ = value;
}

String TXcBrowseForFolderDialog::RootDirectoryPath() const {
    if (rootDirectory_ == fdNoSpecialFolder) return rootDirectoryPath_;
    ITEMIDLIST* list = SpecialFolderList(rootDirectory_);
    const String path = PathOfList(list);
    ILFree(list);
    return path;
}

void TXcBrowseForFolderDialog::SetRootDirectoryPath(const String& value) {
    rootDirectoryPath_ = value;
    // Whichever root was set last counts: a path, even an empty one, replaces the special folder.
    rootDirectory_ = fdNoSpecialFolder;
}

// The caller frees the list. Null, as for an empty path, makes the desktop the root.
ITEMIDLIST* TXcBrowseForFolderDialog::RootList() const {
    if (rootDirectory_ != fdNoSpecialFolder) return SpecialFolderList(rootDirectory_);
    return rootDirectoryPath_.empty() ? nullptr : ItemIdListFromPath(rootDirectoryPath_);
}

// Takes the first window that already exists: the owner's form, the owner itself, then the active
// form. The last resort is the foreground window, which may belong to another program.
HWND TXcBrowseForFolderDialog::OwnerWindow() const {
    if (auto* control = dynamic_cast<TControl*>(Owner()))
        if (TCustomForm* form = GetParentForm(control); form && form->HandleAllocated()) return form->Handle();
    if (auto* windowed = dynamic_cast<TWinControl*>(Owner()); windowed && windowed->HandleAllocated())
        return windowed->Handle();
    if (TCustomForm* active = Screen().ActiveForm(); active && active->HandleAllocated()) return active->Handle();
    return GetForegroundWindow();
}

// Answers true once a folder was chosen. A cancel and an exception during the run both give false,
// while a shell older than version 4 throws.
bool TXcBrowseForFolderDialog::Execute() {
    const uint32_t version = ShellVersion();
    if (version < kShell4) throw EXCLException(u"Shell not compatible with BrowseForFolder");
    ownerWindow_ = OwnerWindow();
    used_ = BrowseOptionsForShell(options_, version);
    const String prompt = BrowsePrompt(title_, statusText_, used_);
    // Cleared for each run, so that the dialog is placed once every time it opens.
    positioned_ = false;
    try {
        ITEMIDLIST* root = RootList();
        // The guards below also run on an exception, in reverse order: the windows are enabled
        // first, then COM is released, and the root list is freed last.
        struct TFreeRoot {
            ITEMIDLIST* list;
            ~TFreeRoot() { ILFree(list); }
        } freeRoot{root};
        const bool newStyle = used_.Contains(odNewDialogStyle);
        // The new style needs COM on this thread. If COM was already initialized the call still
        // succeeds and needs its own CoUninitialize; a failed call must not be paired with one.
        const bool com = newStyle && CoInitialize(nullptr) >= 0;
        struct TUninitialize {
            bool on;
            ~TUninitialize() {
                if (on) CoUninitialize();
            }
        } uninitialize{com};
        // Read before any window is disabled, since disabling can change the active window that is
        // to be restored.
        const HWND active = GetActiveWindow();
        // Exactly the windows disabled here come back; one disabled before stays so.
        const std::vector<HWND> disabled = WindowsToDisableForDialog(ownerWindow_, nullptr);
        for (HWND window : disabled) EnableWindow(window, FALSE);
        struct TEnableAgain {
            const std::vector<HWND>& windows;
            HWND active;
            ~TEnableAgain() {
                for (HWND window : windows) EnableWindow(window, TRUE);
                if (active) SetActiveWindow(active);
            }
        } enableAgain{disabled, active};
        FreeResult();
        // The shell is not told the buffer's length and assumes MAX_PATH characters.
        char16_t displayName[MAX_PATH] = {};
        BROWSEINFOW info;
        info.hwndOwner = ownerWindow_;
        info.pidlRoot = root;
        info.pszDisplayName = displayName;
        info.lpszTitle = prompt.c_str();
        info.ulFlags = BrowseFlagsOf(used_);
        info.lpfn = &TXcBrowseForFolderDialog::CALLBACK_Browse;
        // Comes back as the last argument of CALLBACK_Browse, which finds the object through it.
        info.lParam = reinterpret_cast<LPARAM>(this);
        result_ = SHBrowseForFolderW(&info);
        // The window is gone when the call returns, so the handles stored by the callbacks are
        // dropped.
        dialog_ = nullptr;
        previousProc_ = nullptr;
        helpButton_ = nullptr;
        // After a cancel the directory and display name keep their earlier values.
        if (!result_) return false;
        displayName_ = displayName;
        // A chosen folder without a path leaves directory_ empty although the answer is true.
        directory_ = PathOfList(result_);
        return true;
    } catch (...) {
        dialog_ = nullptr;
        return false;
    }
}

// Without a handler every item is shown. Exceptions become an error code, as none may pass into
// the shell that calls this.
HRESULT TXcBrowseForFolderDialog::ShouldShow(const String& item) {
    bool show = true;
    try {
        if (OnShouldShow) OnShouldShow(this, item, show);
    } catch (...) {
        return E_UNEXPECTED;
    }
    return show ? S_OK : S_FALSE;
}

HRESULT TXcBrowseForFolderDialog::GetEnumFlags(const String& folder, DWORD& flags) {
    TXcBrowsableObjectClasses classes = BrowsableClassesOf(flags);
    try {
        if (OnGetEnumFlags) OnGetEnumFlags(this, folder, classes);
    } catch (...) {
        return E_UNEXPECTED;
    }
    // Written only after the handler has returned, so one that throws leaves the shell's flags as
    // they were.
    flags = EnumFlagsOf(classes);
    return S_OK;
}

HRESULT TXcBrowseForFolderDialog::ShouldShow(IShellFolder* folder, const ITEMIDLIST*, const ITEMIDLIST* item) {
    STRRET name;
    String path;
    // If the name cannot be read, the handler is still asked, with an empty path.
    if (folder->GetDisplayNameOf(item, SHGDN_FORPARSING, &name) == S_OK) StrRetToString(&name, item, path);
    return ShouldShow(path);
}

HRESULT TXcBrowseForFolderDialog::GetEnumFlags(IShellFolder*, const ITEMIDLIST* folderList, HWND*, DWORD* flags) {
    return GetEnumFlags(PathOfList(folderList), *flags);
}

void TXcBrowseForFolderDialog::RegisterFilter(IInterface* dialogSite) {
    // With neither handler set no filter is registered, and the shell lists items as usual.
    if (!dialogSite || (!OnShouldShow && !OnGetEnumFlags)) return;
    void* found = nullptr;
    if (Failed(dialogSite->QueryInterface(IFolderFilterSite::IID, &found))) return;
    // QueryInterface has already added a reference; adopting it avoids counting it twice.
    const auto site = TIntfPtr<IFolderFilterSite>::Adopt(static_cast<IFolderFilterSite*>(found));
    site->SetFilter(static_cast<IFolderFilter*>(this));
}

// --- The callback ------------------------------------------------------------------------------

int TXcBrowseForFolderDialog::CALLBACK_Browse(HWND dialog, UINT message, LPARAM lParam, LPARAM data) {
    return reinterpret_cast<TXcBrowseForFolderDialog*>(data)->Callback(dialog, message, lParam);
}

int TXcBrowseForFolderDialog::Callback(HWND dialog, UINT message, LPARAM lParam) {
    switch (message) {
    case BFFM_INITIALIZED: Initialized(dialog); return 0;
    case BFFM_SELCHANGED: SelectionChanged(lParam); return 0;
    case BFFM_IUNKNOWN: RegisterFilter(reinterpret_cast<IInterface*>(lParam)); return 0;
    case BFFM_VALIDATEFAILEDW: {
        if (!OnValidateFailed) return 0;
        bool canClose = true;
        OnValidateFailed(this, reinterpret_cast<const char16_t*>(lParam), canClose);
        // The shell reads this the other way round from canClose: 0 lets the dialog close and 1
        // keeps it open.
        return canClose ? 0 : 1;
    }
    default: return 0;
    }
}

void TXcBrowseForFolderDialog::Initialized(HWND dialog) {
    dialog_ = dialog;
    // An old-style dialog is placed at once. A new-style one waits for its first WM_SHOWWINDOW,
    // which DialogWndProc sees once it has replaced the window's procedure.
    if (!used_.Contains(odNewDialogStyle)) {
        positioned_ = true;
        PlaceDialog();
    } else {
        previousProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(instance_)));
    }
    if (HelpContext() != 0) AddHelpButton();
    // TRUE tells the dialog that the selection is given as a path string and not as an item-id
    // list.
    if (!directory_.empty()) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, LPARAM(directory_.c_str()));
    UpdateStatus(directory_);
    // Called last, so a handler finds the folder preselected and the status line filled.
    if (OnInitialized) OnInitialized(this);
}

void TXcBrowseForFolderDialog::SelectionChanged(LPARAM list) {
    const String path = PathOfList(reinterpret_cast<const ITEMIDLIST*>(list));
    // Starts as true for each selection, so refusing one folder does not keep OK disabled for the
    // next. OnChange is called for a refused folder too.
    bool accept = true;
    if (OnAcceptChange) OnAcceptChange(this, path, accept);
    SendMessageW(dialog_, BFFM_ENABLEOK, 0, accept);
    UpdateStatus(path);
    if (OnChange) OnChange(this, path);
}

void TXcBrowseForFolderDialog::UpdateStatus(const String& path) {
    if (!used_.Contains(odStatusAvailable) || used_.Contains(odNewDialogStyle) || !dialog_) return;
    // A fixed status text takes precedence; only without one is the selected path shown, shortened
    // to fit.
    String text = statusText_;
    if (text.empty()) {
        HWND status = GetDlgItem(dialog_, IDC_BROWSE_STATUS);
        RECT dialogRect{}, statusRect{};
        GetWindowRect(dialog_, &dialogRect);
        GetWindowRect(status, &statusRect);
        // This is the dialog's width less the status control's left margin on both sides and the
        // extra room. With the dialog from 100 to 420 and the control at 112, it is 520 - 224 - 8
        // = 288.
        const int width =
            dialogRect.right + dialogRect.left - 2 * statusRect.left - kBrowseStatusRoom;
        TCustomForm* main = Application().MainForm();
        if (main) {
            text = CompactPathToWidth(path, main->Canvas(), width);
        } else {
            // Without a main form there is no canvas to measure with, so the screen's device
            // context is borrowed.
            HDC dc = GetDC(nullptr);
            TCanvas canvas;
            canvas.SetHandle(dc);
            text = CompactPathToWidth(path, &canvas, width);
            // The canvas has to let go of the context before it is released, or it would be left
            // holding a handle that is no longer valid.
            canvas.SetHandle(nullptr);
            ReleaseDC(nullptr, dc);
        }
    }
    SendMessageW(dialog_, BFFM_SETSTATUSTEXTW, 0, LPARAM(text.c_str()));
}

// --- The dialog window -------------------------------------------------------------------------

void TXcBrowseForFolderDialog::PlaceDialog() {
    RECT area{};
    // The work area is that of the primary monitor, without the taskbar.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT client{}, owner{};
    GetClientRect(dialog_, &client);
    if (ownerWindow_) GetWindowRect(ownerWindow_, &owner);
    const std::optional<TPoint> at =
        BrowseDialogPlace(position_, {area.left, area.top, area.right, area.bottom}, {client.right, client.bottom},
                          {owner.left, owner.top, owner.right, owner.bottom});
    if (at) SetWindowPos(dialog_, nullptr, at->X, at->Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void TXcBrowseForFolderDialog::AddHelpButton() {
    HWND first = GetDlgItem(dialog_, IDOK);
    RECT button{};
    GetWindowRect(first, &button);
    POINT topLeft{button.left, button.top};
    // A child window is positioned in its parent's client coordinates, while GetWindowRect gives
    // screen ones.
    ScreenToClient(dialog_, &topLeft);
    helpButton_ = CreateWindowExW(0, u"BUTTON", u"&Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                  topLeft.x, topLeft.y, button.right - button.left, button.bottom - button.top,
                                  dialog_, reinterpret_cast<HMENU>(uintptr_t{kHelpButtonId}), nullptr, nullptr);
    // A new button starts with the system font, so it is given the dialog's own.
    SendMessageW(helpButton_, WM_SETFONT, SendMessageW(dialog_, WM_GETFONT, 0, 0), 0);
    RECT client{};
    GetClientRect(dialog_, &client);
    // The distance from the button's top to the client's bottom edge is what resizing keeps. With
    // a client height of 300 and the top at 265 it is 35; at a height of 400 the button moves to
    // 365.
    helpFromBottom_ = client.bottom - topLeft.y;
}

void TXcBrowseForFolderDialog::KeepHelpButtonAtBottom() {
    if (!helpButton_) return;
    RECT client{}, button{};
    GetClientRect(dialog_, &client);
    GetWindowRect(helpButton_, &button);
    POINT topLeft{button.left, button.top};
    ScreenToClient(dialog_, &topLeft);
    // Only the vertical position changes; the horizontal one is read back from the button itself.
    SetWindowPos(helpButton_, nullptr, topLeft.x, client.bottom - helpFromBottom_, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TXcBrowseForFolderDialog::DialogWndProc(TMessage& message) {
    try {
        // The former procedure handles each message first, so placing the dialog and moving the
        // button build on what the shell has done, and its result is the one returned.
        message.Result =
            CallWindowProcW(previousProc_, dialog_, message.Msg, message.WParam, message.LParam);
        if (message.Msg == WM_SHOWWINDOW && !positioned_) {
            // Set before placing, because SetWindowPos can send messages back into this procedure.
            positioned_ = true;
            PlaceDialog();
        }
        if (message.Msg == WM_SIZE) KeepHelpButtonAtBottom();
    } catch (const std::exception& error) {
        Application().HandleException(error);
    }
}
