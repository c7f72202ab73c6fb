#pragma once
// The shell's pictures, drawn by tools/DrawShellImages.cpp into
// resources/app/BITMAP: the strips of the data module's image lists, in the
// index order below, and the toolbar's banner with the product's name.

class TdmGlobal;
class TPicture;

// ilExplorer, 16 x 16: the explorer's nodes and the popup menus' items.
enum TExplorerImage : int {
    eiCurrentRun,    // the current-run root
    eiCategory,      // every category
    eiOpenFolder,
    eiNewCategory,
    eiDelete,        // a category or tasks
    eiProperties,
    eiOpenSource,
    eiOpenConverted,
    eiExploreFile,
    kExplorerImageCount
};

// ilToolbar, 48 x 48: the main window's toolbar and menus, the wizards' and
// the profile editor's toolbars.
enum TToolbarImage : int {
    tiNewConversion,
    tiStart,
    tiPause,
    tiStop,
    tiOptions,
    tiHome,
    tiAddEffect,
    tiEditEffect,
    tiDelete,
    tiAddAudio,
    tiAddVideo,
    tiNewBatch,
    tiPlayer,
    tiSaveAndExit,
    kToolbarImageCount
};

// ilList, 16 x 16: one picture per task status, in the order of TAVTaskStatus.
enum TListImage : int { liRunning, liPaused, liError, liFinished, liWaiting, liStopped, kListImageCount };

// ilImages, 32 x 32.
enum TPictureImage : int { piTaskFinished, kPictureImageCount };

constexpr int kShellBannerWidth = 468;
constexpr int kShellBannerHeight = 60;
inline constexpr char16_t kShellProductName[] = u"Ostrel 视频转换器";

// The BITMAP resources of the strips and the banner.
inline constexpr char16_t kExplorerImagesResource[] = u"SHELL_EXPLORER";
inline constexpr char16_t kToolbarImagesResource[] = u"SHELL_TOOLBAR";
inline constexpr char16_t kListImagesResource[] = u"SHELL_LIST";
inline constexpr char16_t kPictureImagesResource[] = u"SHELL_IMAGES";
inline constexpr char16_t kShellBannerResource[] = u"SHELL_BANNER";

// Fills the module's four image lists from their strips.
void LoadShellImages(TdmGlobal& module);
// The banner, 468 x 60, as the picture's bitmap.
void LoadShellBanner(TPicture& picture);
