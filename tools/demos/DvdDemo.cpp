// The graph host's DVD mode on the real desktop: a video window plays a disc
// authored like the DVD tests' (first-play program, a menu waiting on its one
// button, two titles of numbered pictures with a white subpicture bar); a
// label follows the DVD events. The first screen shows the menu's still,
// the second (<output>-title.png) title 1 as the button's activation starts
// it, the third (<output>-later.png) title 1 a moment on with its subpicture shown.
// Run by scripts/screenshot.sh under Xvfb.

#include <cstdlib>
#include <filesystem>

#include "DemoRun.h"
#include "TestDvd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/stdctrls/Label.h"
#include "preview/FilterGraph.h"
#include "preview/VideoWindow.h"

int main(int argc, char** argv) {
    setenv("PULSE_SERVER", "unix:/nonexistent/dvd-demo", 1);
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "dvd-demo";
    setenv("OSTREL_HOME", home.c_str(), 1);
    QGuiApplication app(argc, argv);
    QString outputPath;
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    auto* form = Application().CreateForm<TForm>();
    form->SetBoundsRect({60, 40, 460, 400});
    form->SetCaption(u"DVD 预览");
    auto* graph = new TFilterGraph(form);
    graph->SetMode(gmDVD);
    auto* window = new TVideoWindow(form);
    window->SetParent(form);
    window->SetBounds(8, 8, 384, 288);
    window->SetMode(vmVMR);
    window->SetFilterGraph(graph);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetBounds(8, 304, 384, 20);
    form->Show();

    String domain;
    int title = 0, chapter = 0;
    auto show = [&] {
        String text = domain;
        if (title > 0) text += String(u"  标题 ") + String(std::to_string(title)) + u"  章节 " + String(std::to_string(chapter));
        label->SetCaption(text);
    };
    auto inDomain = [&](const char16_t* name, bool inTitle) {
        return [&, name, inTitle](TObject*) {
            domain = name;
            if (!inTitle) title = chapter = 0;
            show();
        };
    };
    graph->OnDVDDomainFirstPlay = inDomain(u"首次播放", false);
    graph->OnDVDDomainVideoManagerMenu = inDomain(u"菜单（等待按钮）", false);
    graph->OnDVDDomainTitle = inDomain(u"正在播放", true);
    graph->OnDVDDomainStop = inDomain(u"停止", false);
    graph->OnDVDTitleChange = [&](TObject*, int number) {
        title = number;
        show();
    };
    graph->OnDVDChapterStart = [&](TObject*, int number) {
        chapter = number;
        show();
    };
    graph->SetActive(true);
    TIntfPtr<IDvdGraphBuilder> builder;
    TIntfPtr<IDvdControl2> control;
    if (!Supports(graph, builder) || Failed(builder->RenderDvdVideoVolume(TestDvdMenuFolder())) ||
        !Supports(graph, control))
        return 1;
    TIntfPtr<IDvdControl2> dvd = control;
    dvd->SetSubpictureState(true);
    graph->Play();
    const int result = RunUntilScreensSaved(
        outputPath, {{"-title", [dvd] { dvd->SelectAndActivateButton(1); }}, {"-later", [] {}}}, 700);
    std::filesystem::remove_all(home);
    return result;
}
