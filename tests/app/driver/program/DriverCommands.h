#pragma once
// What the driver does in the running program, each as a user does it in its
// windows: commands read from standard input, one a line, fields separated by
// tabs; what they see goes to standard output, one record a line, fields
// separated by tabs (a line break within a field said as "\n"):
//   category NAME FOLDER           "新建分类" under the default category
//                                  -> category NAME ID FOLDER
//   convert CLIP CATEGORY PROFILES PROFILE SHOTS
//                                  Ctrl+N, the clip chosen in the file dialog,
//                                  the profile and the category chosen, "开始转!"
//                                  -> preview TEXT, task TARGET
//   convert-after-run CLIP CATEGORY PROFILES PROFILE SHOTS
//                                  as convert, with the wizard kept up once the
//                                  clip is chosen until no task of the current
//                                  run converts, waits or is paused (its loop
//                                  serving the program meanwhile)
//                                  -> wizard-waits, then as convert
//   dvd DISC CATEGORY PROFILES PROFILE SHOTS TITLE FIRST LAST
//                                  as convert, with a disc's image or VIDEO_TS.IFO
//                                  chosen: once the DVD page's scan has answered,
//                                  its titles are said, and the title and its
//                                  chapters FIRST to LAST chosen; a title not
//                                  listed has the wizard cancelled
//                                  -> titles ITEM..., then preview TITLE, task
//                                  TARGET, or cancelled
//   batch CATEGORY PROFILES PROFILE SHOTS CLIP...
//                                  "添加批量任务", every clip chosen at once
//                                  -> files N, then task TARGET for each once
//                                  the whole batch is added
//   batch-folder CATEGORY PROFILES PROFILE SHOTS FOLDER
//                                  as batch, with every clip of FOLDER chosen at
//                                  once: its path typed into the file dialog,
//                                  Ctrl+A in the dialog's list, Enter
//   pause|start|stop FILE          the action on the row of FILE (its source's name)
//                                  -> action NAME FILE enabled|disabled
//   popup FILE SHOT                a right click on the row of FILE with the pointer;
//                                  with the task menu open its items are said and
//                                  the screen shot as SHOT (X servers only, "-": not
//                                  at all), then Escape closes it
//                                  -> popup CAPTION=enabled|disabled..., selected FILE...
//   log FILE                       the log the details show for the row of FILE
//                                  -> log FILE LINE...
//   show CATEGORY                  the category's list (root: the current run)
//                                  -> list CATEGORY N, then row COLUMNS... each
//   shutdown-when-done             the menu item "完成后关机" -> shutdown-when-done 0|1
//   fill-store                     fills the file system of the task store's folder
//                                  (OSTREL_DRIVER_STORE_BYTES or OSTREL_DRIVER_DATA_BYTES)
//                                  with a file of its own
//                                  -> fill-store BYTES
//   free-store                     removes that file
//   screenshot PATH                the screen as a PNG (X servers only) -> screenshot PATH
//   quit                           closes the main window -> closing
// Every command ends with "done COMMAND". Every tenth of a second the
// current run is sampled:
//   sample MS FILE=STATUS:PROGRESS... (MS: the monotonic clock's milliseconds;
//   STATUS "elsewhere" for a task another copy runs, which shows as running;
//   "stopping" for a stopped task while its run winds down)
// and every finish alert that appears is named once: alert MESSAGE; the
// store's notice is said as it shows or changes (notice CAPTION LINE...) and
// once it hides (notice-gone). Every
// message box is said as it opens, box CAPTION TEXT, and answered with Enter.
// A wizard's pages are shot as SHOTS-settings.png and SHOTS-filters.png when
// an X server shows them ("-": not at all).

#include <string>
#include <vector>

class TCustomForm;
class TFormMain;

// Runs Fields (the command's name first) on Form.
void RunDriverCommand(TFormMain& form, const std::vector<std::string>& fields);

// One line of the output, written at once.
void DriverSay(const std::vector<std::string>& fields);

// The store's notice while it is up (something waits for the store), or null.
TCustomForm* ShownStoreNotice();

// The screen as a PNG at Path when the program runs on an X server; false otherwise.
bool SaveDriverScreenshot(const std::string& path);
