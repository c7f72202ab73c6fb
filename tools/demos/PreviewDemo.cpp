// The wizard preview's components on the real desktop: a 320 x 240 video
// window showing a 320 x 180 numbered clip (made in the temporary folder)
// paused 2.5 s in, letter-boxed between black bars, with the seek bar's
// thumb in the middle. Run by scripts/screenshot.sh under Xvfb.

#include <cstdlib>
#include <filesystem>

#include "DemoRun.h"
#include "TestMedia.h"
#include "platform/ui/Forms.h"
#include "preview/AVPlayer.h"
#include "preview/SeekBar.h"
#include "preview/VideoWindow.h"

namespace {

// Five seconds of numbered pictures in a colour per second, with sound.
String DemoClip() {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "preview-demo.avi";
    TTestTrack video = VideoTrack(320, 180, "mpeg4", 25);
    video.pictures = TTestPictures::Numbered;
    WriteTestMedia(String::FromUtf8(path.string()), {video, AudioTrack(2, "pcm_s16le", 44100)}, 50);
    return String::FromUtf8(path.string());
}

} // namespace

int main(int argc, char** argv) {
    setenv("PULSE_SERVER", "unix:/nonexistent/preview-demo", 1);
    QGuiApplication app(argc, argv);
    QString outputPath;
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    auto* form = Application().CreateForm<TForm>();
    form->SetBoundsRect({60, 40, 420, 380});
    form->SetCaption(u"预览");
    auto* graph = new TFilterGraph(form);
    auto* window = new TVideoWindow(form);
    window->SetParent(form);
    window->SetBounds(8, 8, 320, 240);
    window->SetMode(vmVMR);
    window->SetFilterGraph(graph);
    auto* player = new TAVPlayer(form);
    player->SetName(u"plyPlayer");
    player->SetFilterGraph(graph);
    auto* bar = new TDSTrackBar(form);
    bar->SetParent(form);
    bar->SetBounds(8, 256, 320, 30);
    bar->SetFilterGraph(graph);
    form->Show();
    if (!player->OpenSourceFile(DemoClip())) return 1;
    graph->SetActive(true);
    graph->Pause();
    TIntfPtr<IMediaSeeking> seeking;
    if (!Supports(graph, seeking)) return 1;
    REFERENCE_TIME position = 25 * kUnitsPerSecond / 10;
    seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    // Where a tick of the bar at 2.5 s of 5 leaves the thumb.
    bar->SetMax(50);
    bar->SetPosition(25);
    const int result = RunUntilScreenSaved(outputPath);
    std::filesystem::remove(std::filesystem::temp_directory_path() / "preview-demo.avi");
    return result;
}
