#pragma once
// The folder-browse dialog as a component over the shell's folder picker:
// options that keep each other consistent, a root that may be a special
// folder, the prompt with the status text on a second line for the new
// dialog style, the callback's selection, acceptance and validation
// events, an optional "&Help" button, and the dialog placed by Position
// within the work area. Execute answers whether a folder was chosen;
// Directory and DisplayName then hold it. With OnShouldShow or
// OnGetEnumFlags it is the folder filter of the dialog, registered at the
// dialog's filter site.

#include <functional>
#include <optional>

#include "controls/XcBaseDlg.h"
#include "platform/rtl/TaskAllocator.h"
#include "platform/ui/Control.h"
#include "platform/win/controls/folderdialog/BrowseForFolder.h"

enum class TOptionsDirectory {
    odBrowseForComputer,
    odOnlyDirectory,
    odOnlyPrinters,
    odNoBelowDomain,
    odSystemAncestorsOnly,
    odFileSystemDirectoryOnly,
    odStatusAvailable,
    odIncludeFiles,
    odIncludeUrls,
    odEditBox,
    odNewDialogStyle,
    odShareable,
    odUsageHint,
    odNoNewButtonFolder,
    odValidate
};
using enum TOptionsDirectory;
RTL_ENUM(TOptionsDirectory, odBrowseForComputer, odOnlyDirectory, odOnlyPrinters, odNoBelowDomain,
         odSystemAncestorsOnly, odFileSystemDirectoryOnly, odStatusAvailable, odIncludeFiles, odIncludeUrls, odEditBox,
         odNewDialogStyle, odShareable, odUsageHint, odNoNewButtonFolder, odValidate);
using TOptionsDir = TSet<TOptionsDirectory>;

// Named with the type: fpDefault is also a font pitch.
enum class TXcFolderPos { fpDefault, fpScreenCenter, fpFormCenter, fpTopLeft, fpTopRight, fpBottomLeft, fpBottomRight };

enum class TFromDirectory {
    fdNoSpecialFolder, fdRootFolder, fdDesktop, fdInternet, fdPrograms, fdControlPanel, fdPrinters, fdPersonal,
    fdFavorites, fdStartup, fdRecent, fdSendTo, fdRecycleBin, fdStartMenu, fdMyDocuments, fdMyMusic, fdMyVideo,
    fdDesktopDirectory, fdMyComputer, fdNetwork, fdNetHood, fdFonts, fdTemplates, fdCommonPrograms, fdCommonStartUp,
    fdAppData, fdPrinthood, fdLocalAppData, fdStartUpNonLocalized, fdCommonStartUpNonLocalized, fdCommonFavorites,
    fdInternetCache, fdCookies, fdHistory, fdCommonAppData, fdWindows, fdSystem, fdProgramFiles, fdMyPictures,
    fdProfile, fdProgramFilesCommon, fdCommonTemplates, fdCommonDocuments, fdCommonAdminTools, fdAdminTools,
    fdConnections, fdCommonMusic, fdCommonPictures, fdCommonVideo, fdResources, fdResourcesLocalized,
    fdCommonOEMLinks, fdCDBurnArea, fdComputersNearMe, fdProfiles
};
using enum TFromDirectory;

enum class TXcBrowsableObjectClass { ocFolders, ocNonFolders, ocIncludeHidden, ocInitOnFirstNext, ocNetPrinterSrch,
                                     ocSharable, ocStorage };
using enum TXcBrowsableObjectClass;
using TXcBrowsableObjectClasses = TSet<TXcBrowsableObjectClass>;

using TXcDirChange = std::function<void(TObject* sender, const String& directory)>;
using TXcShouldShowEvent = std::function<void(TObject* sender, const String& item, bool& doShow)>;
using TXcGetEnumFlagsEvent =
    std::function<void(TObject* sender, const String& folder, TXcBrowsableObjectClasses& flags)>;
using TXcBrowseAcceptChange = std::function<void(TObject* sender, const String& newFolder, bool& accept)>;
using TXcValidateFailedEvent = std::function<void(TObject* sender, const String& editText, bool& canCloseDialog)>;

// The shell's enumeration flags (0x20 folders ... 0x800 storage) as a set and back.
TXcBrowsableObjectClasses BrowsableClassesOf(DWORD flags);
DWORD EnumFlagsOf(TXcBrowsableObjectClasses classes);

// The BIF_ flags of the options.
UINT BrowseFlagsOf(TOptionsDir options);
// Options as New becomes them when written over Old (added options bring
// those they need, removed ones take those that need them away).
TOptionsDir ResolveBrowseOptions(TOptionsDir newOptions, TOptionsDir oldOptions);
// Options a shell of Version supports (major in the high word).
TOptionsDir BrowseOptionsForShell(TOptionsDir options, uint32_t version);
// The prompt: the title, and the status text on a second line for the new dialog style.
String BrowsePrompt(const String& title, const String& statusText, TOptionsDir used);
// Where Position puts a dialog whose client is W x H, in work area WA (Owner:
// the owner window's rectangle, for fpFormCenter). Nothing for fpDefault.
std::optional<TPoint> BrowseDialogPlace(TXcFolderPos position, const TRect& workArea, TSize client,
                                        const TRect& owner);

class TXcBrowseForFolderDialog : public TImplements<TXcCommonDialogF, IFolderFilter> {
    RTL_CLASS(TXcBrowseForFolderDialog, TXcCommonDialogF);

public:
    // The id of the "&Help" button added for a HelpContext.
    static constexpr int kHelpButtonId = 0xFFFF;

    explicit TXcBrowseForFolderDialog(TComponent* owner);
    ~TXcBrowseForFolderDialog() override;

    // Raises EXCLException "Shell not compatible with BrowseForFolder" for a shell below 4.0.
    bool Execute() override;

    const String& Directory() const noexcept { return directory_; }
    void SetDirectory(const String& value) { directory_ = value; }
    const String& DisplayName() const noexcept { return displayName_; }
    const String& Title() const noexcept { return title_; }
    void SetTitle(const String& value) { title_ = value; }
    const String& StatusText() const noexcept { return statusText_; }
    void SetStatusText(const String& value) { statusText_ = value; }
    TOptionsDir Options() const noexcept { return options_; }
    void SetOptions(TOptionsDir value) { options_ = ResolveBrowseOptions(value, options_); }
    TXcFolderPos Position() const noexcept { return position_; }
    void SetPosition(TXcFolderPos value) noexcept { position_ = value; }
    TFromDirectory RootDirectory() const noexcept { return rootDirectory_; }
    void SetRootDirectory(TFromDirectory value);
    String RootDirectoryPath() const;
    void SetRootDirectoryPath(const String& value);
    // The folder filter's answers for an item's parsing name: S_OK shows the
    // item, S_FALSE hides it, E_UNEXPECTED when the handler raises.
    HRESULT ShouldShow(const String& item);
    // Flags (the shell's enumeration flags) go through OnGetEnumFlags as a set.
    HRESULT GetEnumFlags(const String& folder, DWORD& flags);
    // The same, as the dialog asks them.
    HRESULT ShouldShow(IShellFolder* folder, const ITEMIDLIST* folderList, const ITEMIDLIST* item) override;
    HRESULT GetEnumFlags(IShellFolder* folder, const ITEMIDLIST* folderList, HWND* window, DWORD* flags) override;
    // The dialog's window while Execute runs.
    HWND DialogHandle() const noexcept { return dialog_; }

    TNotifyEvent OnInitialized;
    TXcDirChange OnChange;
    TXcBrowseAcceptChange OnAcceptChange;
    TXcValidateFailedEvent OnValidateFailed;
    TXcShouldShowEvent OnShouldShow;
    TXcGetEnumFlagsEvent OnGetEnumFlags;

private:
    static int CALLBACK_Browse(HWND dialog, UINT message, LPARAM lParam, LPARAM data);
    int Callback(HWND dialog, UINT message, LPARAM lParam);
    void RegisterFilter(IInterface* dialogSite);
    void Initialized(HWND dialog);
    void SelectionChanged(LPARAM list);
    void UpdateStatus(const String& path);
    void PlaceDialog();
    void AddHelpButton();
    void KeepHelpButtonAtBottom();
    void DialogWndProc(TMessage& message);
    HWND OwnerWindow() const;
    ITEMIDLIST* RootList() const;
    void FreeResult();

    String directory_;
    String displayName_;
    String title_;
    String statusText_;
    TOptionsDir options_{odStatusAvailable, odNewDialogStyle};
    TXcFolderPos position_ = TXcFolderPos::fpScreenCenter;
    TFromDirectory rootDirectory_ = fdNoSpecialFolder;
    String rootDirectoryPath_;

    HWND dialog_ = nullptr;
    WNDPROC previousProc_ = nullptr;
    WNDPROC instance_ = nullptr;
    HWND ownerWindow_ = nullptr;
    bool positioned_ = false;
    TOptionsDir used_;
    HWND helpButton_ = nullptr;
    int helpFromBottom_ = 0;
    PItemIDList result_ = nullptr;
};
