// The new-conversion wizard on the real desktop over a data folder of its
// own: the settings page with a numbered clip chosen and the preview paused
// 2.5 s in, then (in <output>-dvd.png) the DVD page with the titles of an
// authored disc in a drive of a fake system, then (in <output>-filter.png)
// the effects page with three effects. Run by scripts/screenshot.sh under
// Xvfb.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DemoDesktop.h"
#include "DemoRun.h"
#include "ShellDemoSetup.h"
#include "TestDvd.h"
#include "TestMedia.h"
#include "app/effects/FilterPage.h"
#include "app/effects/VideoFilters.h"
#include "app/profiles/ProfileChoice.h"
#include "app/program/DataModule.h"
#include "app/wizards/DvdCombo.h"
#include "app/wizards/NewConversionForm.h"
#include "app/wizards/SourcePreview.h"
#include "controls/XcFilenameEdit.h"
#include "controls/XcImageListBox.h"
#include "controls/XcWizard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"
#include "platform/ui/comctrls/PageControl.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "preview/FilterGraph.h"
#include "preview/SeekBar.h"

namespace {

namespace fs = std::filesystem;

// Five seconds of numbered pictures in a colour per second, with sound.
String DemoClip(const fs::path& folder) {
    const fs::path path = folder / "我的视频 2024.avi";
    TTestTrack video = VideoTrack(320, 180, "mpeg4", 25);
    video.pictures = TTestPictures::Numbered;
    WriteTestMedia(String::FromUtf8(path.string()), {video, AudioTrack(2, "pcm_s16le", 44100)}, 125);
    return String::FromUtf8(path.string());
}

// A system whose only drive, sr0, holds the authored disc labelled MOVIE.
TDvdRoots DemoDvdDrive(const fs::path& folder) {
    const TDvdRoots roots{folder / "sys", folder / "mounts", folder / "by-label"};
    const fs::path disc = folder / "media" / "movie";
    fs::create_directories(roots.blockDevices / "sr0");
    fs::create_directories(roots.labels);
    fs::create_directories(disc.parent_path());
    fs::copy(TestDvdFolder().ToUtf8(), disc, fs::copy_options::recursive);
    std::ofstream(roots.mountTable) << "/dev/sr0 " << disc.string() << " udf ro 0 0\n";
    fs::create_symlink("../../sr0", roots.labels / "MOVIE");
    return roots;
}

} // namespace

int main(int argc, char** argv) {
    setenv("PULSE_SERVER", "unix:/nonexistent/newconversion-demo", 1);
    QGuiApplication app(argc, argv);
    QString outputPath;
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    StartShellDemoUnits();
    TdmGlobal module(nullptr);
    module.DataModuleCreate();
    const fs::path folder = fs::path(std::getenv("HOME"));

    auto* wizard = new TFormNewConversion(&Application());
    SelectDemoItem(wizard->ProfileChoice->cbbCategory, u"常用视频");
    SelectDemoItem(wizard->ProfileChoice->cbbProfile, u"MP4 视频 (H.264 + AAC, 原始尺寸)");
    wizard->edtSource->SetFileName(DemoClip(folder));
    wizard->SetPosition(poDesigned);
    wizard->SetLeft(20);
    wizard->SetTop(30);
    wizard->Show();
    wizard->FramePreview->FilterGraph->Pause();
    wizard->FramePreview->tbTime->SetPosition(2);

    int exitCode = 0;
    int tick = 0;
    TTimer grab(nullptr);
    grab.SetInterval(1200);
    grab.SetOnTimer([&](TObject*) {
        try {
        switch (tick++) {
        case 0:
            if (!SaveScreen(outputPath)) exitCode = 1;
            wizard->pgcSource->SetActivePage(wizard->tsDvd);
            wizard->cbbDrive->SetRoots(DemoDvdDrive(folder));
            wizard->cbbDrive->SetItemIndex(0);
            wizard->cbbDrive->OnSelect(wizard->cbbDrive);
            break;
        case 1:
            // The disc was scanned meanwhile; the title's first pictures take a while to reach the preview.
            wizard->cbbTitle->SetItemIndex(1);
            wizard->cbbTitle->OnChange(wizard->cbbTitle);
            break;
        case 2: {
            if (!SaveScreen(DemoSiblingPath(outputPath, "-dvd"))) exitCode = 1;
            auto standard = std::make_unique<TPresetDemoFilter<TVideoStdFilter>>();
            standard->SetVerticalFilp(true);
            wizard->FilterPage->AddNew(std::move(standard));
            auto logo = std::make_unique<TPresetDemoFilter<TLogoFilter>>();
            logo->SetLogoFile(u"/home/user/图片/台标.png");
            wizard->FilterPage->AddNew(std::move(logo));
            auto text = std::make_unique<TPresetDemoFilter<TOverlayTextFilter>>();
            text->SetText(u"我的假期");
            wizard->FilterPage->AddNew(std::move(text));
            wizard->wizNewConversion->SetActivePage(wizard->pgFilter);
            wizard->FilterPage->lstFilters->SetItemIndex(1);
            break;
        }
        default:
            grab.SetEnabled(false);
            if (!SaveScreen(DemoSiblingPath(outputPath, "-filter"))) exitCode = 1;
            Application().Terminate();
        }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "demo step failed: %s\n", error.what());
            exitCode = 1;
            Application().Terminate();
        }
    });
    Application().Run();
    EndDemo();
    return exitCode;
}
