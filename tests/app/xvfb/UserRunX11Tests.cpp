// A user's run of the converter on a real X server with a window manager,
// driven only through the server's pointer and keyboard: on an empty data
// folder the user makes a category, converts one clip chosen in the file
// dialog and one dragged onto the task list from another program, opens the
// folder from each finish alert (the file manager is a stub on a private
// session bus), looks at the category's tasks, closes the window and starts
// the program again. Grabs of each step are kept beside the test program; a
// failing step keeps the last grab as "userrun-failure.png".

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QDBusMessage>
#include <QStringList>
#include <QUrl>

#include "ChildProgram.h"
#include "ScreenGrab.h"
#include "ShellFolders.h"
#include "WindowManager.h"
#include "XcbProgram.h"
#include "XdotoolInput.h"
#include "engine/TestMedia.h"
#include "platform/win/backend/qt/TestDbusBus.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The main window's frames keep their design sizes when it is maximised: the
// category explorer on the left, a splitter, and the task list at the top of
// the rest.
constexpr int kExplorerWidth = 209;
constexpr int kSplitterWidth = 3;
constexpr int kTaskListHeight = 353;
constexpr int kScrollBarSpace = 22;
// Cells of the task list, from its left edge: the current run's progress
// column, and a category's source size, target size and date columns.
constexpr int kProgressCellLeft = 660;
constexpr int kProgressCellWidth = 70;
constexpr int kSourceSizeCellLeft = 150;
constexpr int kTargetSizeCellLeft = 400;
constexpr int kSizeCellWidth = 100;
constexpr int kDateCellLeft = 660;
constexpr int kDateCellWidth = 120;

// The new-conversion wizard's client area and its places: the settings page's
// header is 45 high, its controls start 8 below; the button bar is 42 high
// with 25-high buttons 10 below its top, "取消" 8 from the right edge and
// "开始转!" left of it, both 75 wide.
constexpr QSize kWizardClient{776, 548};
constexpr int kSettingsTop = 45 + 8;
constexpr QRect kPreviewArea{392, kSettingsTop, 372, 396};
// The preview's play button: the first of its navigation bar, 26 high above
// the 20-high status bar at the preview's bottom.
constexpr QPoint kPreviewPlayButton{392 + 11, kSettingsTop + 396 - 20 - 13};
constexpr QPoint kProfileKindCombo{12 + 56, kSettingsTop + 154 + 11};
constexpr QPoint kProfileCombo{128 + 95, kSettingsTop + 154 + 11};
constexpr QPoint kCategoryPickerButton{12 + 368 - 9, kSettingsTop + 250 + 11};
constexpr QPoint kFinishButton{776 - 8 - 75 - 1 - 38, 548 - 42 + 10 + 12};

// The other windows met on the way, by their client sizes.
constexpr QSize kCategoryDialogClient{380, 128};
constexpr QSize kFileDialogClient{640, 420};
// The finish alert, with its "Folder" button 60 x 23 at 105 from its left
// and 12 above its bottom.
constexpr QSize kAlertSize{270, 150};
constexpr QPoint kAlertFolderButton{105 + 30, 150 - 12 - 12};
constexpr QPoint kAlertCloseButton{195 + 30, 150 - 12 - 12};

bool IsWhite(QRgb rgb) { return qRed(rgb) > 245 && qGreen(rgb) > 245 && qBlue(rgb) > 245; }

// Dark pixels of Area: text drawn in the window text colour.
int InkPixels(const QImage& screen, const QRect& area) {
    int count = 0;
    const QRect inside = area.intersected(screen.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += qGray(screen.pixel(x, y)) < 110;
    return count;
}

// Runs of rows of Area on a white ground that hold something else: the rows
// of a tree, each [top, bottom] on the screen.
std::vector<std::pair<int, int>> RowBands(const QImage& screen, const QRect& area) {
    std::vector<std::pair<int, int>> bands;
    const QRect inside = area.intersected(screen.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        bool marked = false;
        for (int x = inside.left(); x <= inside.right() && !marked; ++x) marked = !IsWhite(screen.pixel(x, y));
        if (!marked) continue;
        if (!bands.empty() && bands.back().second == y - 1) bands.back().second = y;
        else bands.emplace_back(y, y);
    }
    return bands;
}

// Whether Row of a tree shows the focused selection's dark blue.
bool ShownSelected(const QImage& screen, int left, int width, const std::pair<int, int>& row) {
    int blue = 0;
    for (int y = row.first; y <= row.second; ++y)
        for (int x = left; x < left + width; ++x) {
            const QRgb rgb = screen.pixel(x, y);
            blue += qBlue(rgb) > 90 && qRed(rgb) < 60 && qGreen(rgb) < 90;
        }
    return blue > 100;
}

int Middle(const std::pair<int, int>& band) { return (band.first + band.second) / 2; }

std::optional<TMappedWindow> WindowSized(pid_t pid, QSize client) {
    for (const TMappedWindow& window : MappedWindows(pid))
        if (window.rect.size() == client) return window;
    return std::nullopt;
}

// The largest window of Pid: the maximised main window.
std::optional<TMappedWindow> MainWindow(pid_t pid) {
    std::optional<TMappedWindow> main;
    for (const TMappedWindow& window : MappedWindows(pid))
        if (window.rect.width() > 800 && (!main || window.rect.width() > main->rect.width())) main = window;
    return main;
}

// The wait status once Pid has ended, within Patience; nothing when it still runs.
std::optional<int> WaitForExit(pid_t pid, std::chrono::seconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    do {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

// The places of the main window's frames on the screen, found from its
// client area and the first white rows below the toolbar.
struct TMainLayout {
    QRect client;
    QRect explorer; // the explorer tree's white area
    // The part of the explorer where its rows' texts are, right of the tree's
    // lines and pictures (down to the second level), which would join the rows.
    QRect ExplorerTexts() const { return explorer.adjusted(58, 0, 0, 0); }
    QRect taskList; // the task list, header included
};

std::optional<TMainLayout> FindMainLayout(const QImage& screen, const QRect& client) {
    // The explorer's white ground starts below the menu bar and the toolbar;
    // its right part stays white beside the rows' short texts.
    const int x = client.left() + kExplorerWidth - 12;
    for (int top = client.top() + 40; top < client.top() + 200; ++top) {
        bool white = true;
        for (int y = top; y < top + 10 && white; ++y) white = IsWhite(screen.pixel(x, y));
        if (!white) continue;
        TMainLayout layout;
        layout.client = client;
        layout.explorer = QRect(client.left() + 2, top, kExplorerWidth - 4, client.bottom() - top - 2);
        layout.taskList = QRect(client.left() + kExplorerWidth + kSplitterWidth, top - 2,
                                client.right() - client.left() - kExplorerWidth - kSplitterWidth, kTaskListHeight);
        return layout;
    }
    return std::nullopt;
}

class UserRun : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(windowManager_.Ready());
        ASSERT_TRUE(bus_.Running());
        fileManager_ = &bus_.Serve("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                   TTestDbusBus::EmptyReply());
        fs::create_directories(media_);
        fs::create_directories(clipsFolder_);
        // The first long enough in pictures for its progress to be watched.
        TTestTrack video = VideoTrack(1280, 720, "mpeg4", 25);
        video.pictures = TTestPictures::Numbered;
        WriteTestMedia(String(firstClip_.string()), {video, AudioTrack(2, "aac", 44100)}, 200);
        video.width = 640;
        video.height = 360;
        WriteTestMedia(String(secondClip_.string()), {video, AudioTrack(2, "aac", 44100)}, 100);
    }
    void TearDown() override {
        if (HasFailure() && !lastGrab_.isNull()) lastGrab_.save(Png("failure"), "PNG");
        if (program_ > 0 && !WaitForExit(program_, 0s)) {
            kill(program_, SIGKILL);
            waitpid(program_, nullptr, 0);
        }
    }

    static QString Png(const char* step) { return QString(USERRUN_PNG_FOLDER "/userrun-%1.png").arg(step); }

    const QImage& Grab() { return lastGrab_ = GrabScreen(); }
    void Keep(const char* step) const { lastGrab_.save(Png(step), "PNG"); }

    // Polls Ready on fresh grabs until it holds.
    bool Within(std::chrono::seconds patience, const std::function<bool(const QImage&)>& ready) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        do {
            if (ready(Grab())) return true;
            std::this_thread::sleep_for(200ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }
    // The window of the client size once the window manager has framed and
    // placed it: one seen mapped before that still lies where the program
    // asked, and its frame moves it afterwards.
    std::optional<TMappedWindow> AwaitWindow(QSize client, std::chrono::seconds patience) {
        std::optional<TMappedWindow> found, before;
        const bool placed = Within(patience, [&](const QImage&) {
            before = std::exchange(found, WindowSized(program_, client));
            return found && before && found->id == before->id && found->rect == before->rect &&
                   !FrameExtents(found->id).isNull();
        });
        return placed ? found : std::nullopt;
    }
    bool AwaitGone(const TMappedWindow& window, std::chrono::seconds patience) {
        return Within(patience, [&](const QImage&) {
            for (const TMappedWindow& shown : MappedWindows(program_))
                if (shown.id == window.id) return false;
            return true;
        });
    }

    void Start() {
        program_ = StartXcbProgram(CONVERTER_PROGRAM, {},
                                   {"OSTREL_HOME=" + dataFolder_.string(),
                                    "DBUS_SESSION_BUS_ADDRESS=" + bus_.Address().toStdString()});
        ASSERT_GT(program_, 0);
        std::optional<TMappedWindow> main;
        ASSERT_TRUE(Within(60s, [&](const QImage& screen) {
            main = MainWindow(program_);
            return main && (layout_ = FindMainLayout(screen, main->rect)) &&
                   RowBands(screen, layout_->ExplorerTexts()).size() >= 2;
        })) << "the main window with its explorer";
        mainWindow_ = *main;
    }
    // The explorer's rows as the screen shows them now.
    std::vector<std::pair<int, int>> ExplorerRows() { return RowBands(Grab(), layout_->ExplorerTexts()); }
    // The task list's rows below its header.
    std::vector<std::pair<int, int>> TaskRows(const QImage& screen) const {
        // Above the horizontal scroll bar at the bottom.
        std::vector<std::pair<int, int>> rows =
            RowBands(screen, layout_->taskList.adjusted(4, 0, -4, -kScrollBarSpace));
        if (!rows.empty()) rows.erase(rows.begin()); // the header
        return rows;
    }
    QPoint ExplorerRowPoint(const std::pair<int, int>& row) const {
        return {layout_->explorer.left() + 70, Middle(row)};
    }

    // The preview's graph is built but stopped: its play button, green once
    // the clip is open, shows the clip's pictures.
    void PlayPreview(const TMappedWindow& wizard, const char* step) {
        const QPoint play = wizard.rect.topLeft() + kPreviewPlayButton;
        ASSERT_TRUE(Within(90s, [&](const QImage& screen) {
            int green = 0;
            for (int y = play.y() - 8; y <= play.y() + 8; ++y)
                for (int x = play.x() - 8; x <= play.x() + 8; ++x) {
                    const QRgb rgb = screen.pixel(x, y);
                    green += std::abs(qRed(rgb) - 0x57) < 24 && std::abs(qGreen(rgb) - 0x8B) < 24 &&
                             std::abs(qBlue(rgb) - 0x2E) < 24;
                }
            return green > 10;
        })) << "the preview's play button enabled";
        ClickAt(play);
        const QRect preview = kPreviewArea.translated(wizard.rect.topLeft());
        ASSERT_TRUE(Within(90s, [&](const QImage& screen) { return ClipPixels(screen, preview) > 5000; }))
            << "the clip's pictures in the preview";
        Keep(step);
    }
    void ChooseExplorerRow(const std::pair<int, int>& row, const char* name) {
        ClickAt(ExplorerRowPoint(row));
        ASSERT_TRUE(Within(10s, [&](const QImage& screen) {
            return ShownSelected(screen, layout_->explorer.left(), layout_->explorer.width(), row);
        })) << name << " chosen";
    }
    void ChooseClipsCategory(const TMappedWindow& wizard) {
        const size_t shown = MappedWindows(program_).size();
        ClickAt(wizard.rect.topLeft() + kCategoryPickerButton);
        ASSERT_TRUE(Within(10s, [&](const QImage&) { return MappedWindows(program_).size() > shown; }))
            << "the category picker's popup";
        std::this_thread::sleep_for(300ms); // painted
        Grab();
        Keep(("category-popup-" + std::to_string(conversions_ + 1)).c_str());
        // The popup's tree, all open, has the default category focused: the
        // next row down is clips, and Enter chooses it.
        PressKeys({"Down", "Return"});
        ASSERT_TRUE(Within(10s, [&](const QImage&) { return MappedWindows(program_).size() == shown; }))
            << "the popup closes on the choice";
    }
    void Finish(const TMappedWindow& wizard) {
        Keep(("wizard-" + std::to_string(++conversions_)).c_str());
        ClickAt(wizard.rect.topLeft() + kFinishButton);
        ASSERT_TRUE(AwaitGone(wizard, 20s)) << "the wizard ends on 开始转!";
    }
    // Waits for the alert of the next finished conversion, checks its place
    // and opens the folder from it: the file manager is asked to show Output.
    void OpenFolderFromAlert(const fs::path& output, size_t showItemsBefore) {
        std::optional<TMappedWindow> alert;
        ASSERT_TRUE(Within(120s, [&](const QImage&) {
            for (const TMappedWindow& window : MappedWindows(program_))
                if (window.rect.size() == kAlertSize && !seenAlerts_.contains(window.id)) alert = window;
            return alert.has_value();
        })) << "the finish alert of " << output;
        seenAlerts_.insert(alert->id);
        std::this_thread::sleep_for(1s); // faded in
        const QImage& screen = Grab();
        Keep(("alert-" + std::to_string(seenAlerts_.size())).c_str());
        EXPECT_GE(alert->rect.right(), screen.width() - 40) << "at the screen's right";
        EXPECT_GE(alert->rect.bottom(), screen.height() - 80) << "at the screen's bottom";
        EXPECT_GT(InkPixels(screen, alert->rect.adjusted(8, 30, -8, -40)), 100) << "the alert's text";
        ClickAt(alert->rect.topLeft() + kAlertFolderButton);
        ASSERT_TRUE(fileManager_->WaitForCalls(showItemsBefore + 1, 15000)) << "ShowItems from the alert";
        const std::vector<QDBusMessage> calls = fileManager_->Calls();
        ASSERT_EQ(calls.size(), showItemsBefore + 1) << "one ShowItems per click";
        const QDBusMessage& call = calls.back();
        EXPECT_EQ(call.member(), "ShowItems");
        ASSERT_FALSE(call.arguments().isEmpty());
        const QStringList uris = call.arguments().front().toStringList();
        ASSERT_EQ(uris.size(), 1);
        EXPECT_EQ(QUrl(uris.front()).toLocalFile().toStdString(), output.string());
        EXPECT_EQ(fs::path(QUrl(uris.front()).toLocalFile().toStdString()).parent_path(), clipsFolder_);
        // Out of the way of the next wizard's buttons, which it covers.
        ClickAt(alert->rect.topLeft() + kAlertCloseButton);
        ASSERT_TRUE(AwaitGone(*alert, 10s)) << "the alert closes on its Close button";
    }
    // Closes the main window as a user does and waits for the program's end.
    void Close() {
        Xdotool({"windowactivate", "--sync", mainWindow_.id});
        PressKeys({"alt+F4"});
        const std::optional<int> status = WaitForExit(program_, 30s);
        ASSERT_TRUE(status.has_value()) << "the program ends when its window closes";
        program_ = -1;
        ASSERT_TRUE(WIFEXITED(*status)) << "signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    }
    // Shows the tasks of "clips" (the third row of the explorer) and checks
    // that both conversions are listed with their sizes and dates.
    void ShowClipsTasks(const char* step) {
        std::vector<std::pair<int, int>> rows = ExplorerRows();
        ASSERT_GE(rows.size(), 3u) << "任务列表, 默认分类 and clips";
        ASSERT_NO_FATAL_FAILURE(ChooseExplorerRow(rows[2], "clips"));
        std::vector<std::pair<int, int>> tasks;
        ASSERT_TRUE(Within(20s, [&](const QImage& screen) { return (tasks = TaskRows(screen)).size() == 2; }))
            << "both tasks of clips";
        Keep(step);
        const int left = layout_->taskList.left() + 2;
        for (const auto& task : tasks) {
            const auto cell = [&](int cellLeft, int width) {
                return QRect(left + cellLeft + 4, task.first, width - 8, task.second - task.first + 1);
            };
            EXPECT_GT(InkPixels(lastGrab_, cell(kSourceSizeCellLeft, kSizeCellWidth)), 10) << "the source's size";
            EXPECT_GT(InkPixels(lastGrab_, cell(kTargetSizeCellLeft, kSizeCellWidth)), 10) << "the output's size";
            EXPECT_GT(InkPixels(lastGrab_, cell(kDateCellLeft, kDateCellWidth)), 10) << "the date";
        }
    }

    const TShellFolders folders_{"userrun"};
    const fs::path media_ = folders_.Folder() / "视频素材";
    const fs::path firstClip_ = media_ / "first clip.mp4";
    const fs::path secondClip_ = media_ / "假期 片段.mp4";
    const fs::path dataFolder_ = folders_.Folder() / "data";
    const fs::path clipsFolder_ = folders_.Folder() / "clips-out";
    TWindowManager windowManager_;
    TTestDbusBus bus_;
    TTestDbusStub* fileManager_ = nullptr;
    pid_t program_ = -1;
    TMappedWindow mainWindow_;
    std::optional<TMainLayout> layout_;
    QImage lastGrab_;
    int conversions_ = 0;
    std::set<std::string> seenAlerts_;
};

TEST_F(UserRun, MakesACategoryConvertsTwoClipsIntoItAndFindsThemAfterARestart) {
    // (a) The first start shows the toolbar and the explorer's two rows.
    ASSERT_NO_FATAL_FAILURE(Start());
    Keep("main");
    const QRect toolbar(layout_->client.left(), layout_->client.top(), layout_->client.width(),
                        layout_->explorer.top() - layout_->client.top());
    EXPECT_GT(ClipPixels(lastGrab_, toolbar) + InkPixels(lastGrab_, toolbar), 2000) << "the toolbar's buttons";
    std::vector<std::pair<int, int>> rows = ExplorerRows();
    ASSERT_EQ(rows.size(), 2u) << "任务列表 and 默认分类";

    // (b) A new category under the default one, from its context menu.
    ClickAt(ExplorerRowPoint(rows[1]), 3);
    ASSERT_TRUE(Within(10s, [&](const QImage&) { return MappedWindows(program_).size() > 1; }))
        << "the category's menu";
    std::this_thread::sleep_for(300ms); // painted
    Grab();
    Keep("category-menu");
    PressKeys({"Down", "Down", "Return"}); // "打开文件夹", "新建分类"
    const std::optional<TMappedWindow> dialog = AwaitWindow(kCategoryDialogClient, 20s);
    ASSERT_TRUE(dialog) << "the category dialog";
    TypeText("clips");
    PressKeys({"Tab"});
    TypeText(clipsFolder_.string());
    Grab();
    Keep("category-dialog");
    PressKeys({"Return"});
    ASSERT_TRUE(AwaitGone(*dialog, 20s)) << "the category dialog closes on Enter";
    ASSERT_TRUE(Within(10s, [&](const QImage& screen) {
        return RowBands(screen, layout_->ExplorerTexts()).size() == 3;
    })) << "clips in the explorer";
    Keep("category");

    // (c) Back to the current run's list; Ctrl+N, the clip typed into the file
    // dialog, a profile and the category chosen, 开始转!
    ASSERT_NO_FATAL_FAILURE(ChooseExplorerRow(rows[0], "任务列表"));
    PressKeys({"ctrl+n"});
    std::optional<TMappedWindow> wizard = AwaitWindow(kWizardClient, 30s);
    ASSERT_TRUE(wizard) << "the wizard on Ctrl+N";
    std::this_thread::sleep_for(500ms);
    PressKeys({"alt+Down"});
    const std::optional<TMappedWindow> fileDialog = AwaitWindow(kFileDialogClient, 20s);
    ASSERT_TRUE(fileDialog) << "the file dialog from the source's button";
    TypeText(firstClip_.string());
    Grab();
    Keep("file-dialog");
    PressKeys({"Return"});
    ASSERT_TRUE(AwaitGone(*fileDialog, 20s)) << "the file dialog closes on Enter";
    ASSERT_NO_FATAL_FAILURE(PlayPreview(*wizard, "preview"));
    ClickAt(wizard->rect.topLeft() + kProfileKindCombo);
    PressKeys({"Home", "Return"}); // 常用视频
    ClickAt(wizard->rect.topLeft() + kProfileCombo);
    PressKeys({"Home", "Return"}); // MP4 (H.264 + AAC)
    ASSERT_NO_FATAL_FAILURE(ChooseClipsCategory(*wizard));
    ASSERT_NO_FATAL_FAILURE(Finish(*wizard));
    std::vector<std::pair<int, int>> tasks;
    ASSERT_TRUE(Within(20s, [&](const QImage& screen) { return (tasks = TaskRows(screen)).size() == 1; }))
        << "the task's row";
    // The conversion may take a while to report its first figures: two grabs
    // a second apart, again until they differ with the row still there.
    const QRect progress(layout_->taskList.left() + 2 + kProgressCellLeft, tasks[0].first, kProgressCellWidth,
                         tasks[0].second - tasks[0].first + 1);
    bool progressed = false;
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    while (!progressed && std::chrono::steady_clock::now() < giveUp) {
        const QImage first = Grab().copy(progress);
        Keep("progress-1");
        std::this_thread::sleep_for(1s);
        progressed = Grab().copy(progress) != first && TaskRows(lastGrab_).size() == 1;
    }
    Keep("progress-2");
    EXPECT_TRUE(progressed) << "the progress a second later";

    // (e) The first finish alert opens the output's folder.
    const fs::path firstOutput = clipsFolder_ / "first clip.mp4";
    ASSERT_NO_FATAL_FAILURE(OpenFolderFromAlert(firstOutput, 0));

    // (d) The second clip dragged onto the task list by another program.
    const QPoint drop = layout_->taskList.center() + QPoint(0, 80);
    TChildProgram dragSource(DROP_SOURCE_PROGRAM, {"source", std::to_string(drop.x()), std::to_string(drop.y()),
                                                   secondClip_.string()});
    ASSERT_TRUE(dragSource.Started());
    wizard = AwaitWindow(kWizardClient, 60s);
    ASSERT_TRUE(wizard) << "the wizard for the dropped file; the drag source said: " << dragSource.Output();
    ASSERT_NO_FATAL_FAILURE(PlayPreview(*wizard, "dropped-preview"));
    ASSERT_NO_FATAL_FAILURE(ChooseClipsCategory(*wizard));
    ASSERT_NO_FATAL_FAILURE(Finish(*wizard));
    const fs::path secondOutput = clipsFolder_ / "假期 片段.mp4";
    ASSERT_NO_FATAL_FAILURE(OpenFolderFromAlert(secondOutput, 1));
    EXPECT_NE(dragSource.WaitForEnd(), -1);

    // (f) Both tasks under clips; both outputs hold the profile's codecs for the source's time.
    ASSERT_NO_FATAL_FAILURE(ShowClipsTasks("clips"));
    for (const auto& [source, output] : {std::pair{firstClip_, firstOutput}, std::pair{secondClip_, secondOutput}}) {
        SCOPED_TRACE(output.string());
        const TTestMediaInfo made = ReadTestMedia(String(output.string()));
        const TTestMediaInfo original = ReadTestMedia(String(source.string()));
        ASSERT_TRUE(made.Find(AVMEDIA_TYPE_VIDEO) && made.Find(AVMEDIA_TYPE_AUDIO));
        EXPECT_EQ(made.Find(AVMEDIA_TYPE_VIDEO)->codec, "h264");
        EXPECT_EQ(made.Find(AVMEDIA_TYPE_AUDIO)->codec, "aac");
        EXPECT_NEAR(made.duration, original.duration, 1.0 / 25);
    }

    // (g) The window's close ends the program; the next start still has clips and its tasks.
    ASSERT_NO_FATAL_FAILURE(Close());
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ShowClipsTasks("restart"));
    ASSERT_NO_FATAL_FAILURE(Close());
}

} // namespace
