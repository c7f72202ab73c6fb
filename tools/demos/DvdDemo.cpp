// The graph host's DVD mode on the real desktop, two players side by side.
// The left plays a disc authored like the DVD tests' wide one: a 4:3 menu
// shown as a still, waiting on its button, and a 16:9 title; the right, once
// started, plays a disc image cut short inside its title's last chapter. A
// label under each follows the DVD events. The first screen shows the
// menu's still; the second (<output>-title.png) the 16:9 title its button
// starts; the third (<output>-later.png) the title a moment on; the fourth
// (<output>-cut.png) the cut image started at its last chapter; the fifth
// (<output>-cut-error.png) the cut image's read error.
// Run by scripts/screenshot.sh under Xvfb.
//
// "dvd-demo --walk <output.png>" plays a disc whose menu has two buttons
// and waits for the user: arrows or Tab (Shift+Tab back) move the chosen
// button, Enter activates it, Escape saves the screen to the output and quits.
// In the first way too the players answer those keys.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "DemoRun.h"
#include "TestDvd.h"
#include "TestDvdMenus.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Forms.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/win/input/Input.h"
#include "preview/FilterGraph.h"
#include "preview/VideoWindow.h"

namespace {

// A form playing discs in a video window, its label following the DVD
// events; its keys walk the menu shown.
struct TDvdPlayer {
    TForm* form;
    TFilterGraph* graph;
    TLabel* label;
    TIntfPtr<IDvdControl2> control;
    TIntfPtr<IDvdInfo2> info;
    String domain, picture, problem;
    int title = 0, chapter = 0;
    int buttons = 0, button = 0;

    TDvdPlayer(int left, const char16_t* caption) {
        form = Application().CreateForm<TForm>();
        form->SetBoundsRect({left, 40, left + 440, 400});
        form->SetCaption(caption);
        graph = new TFilterGraph(form);
        graph->SetMode(gmDVD);
        auto* window = new TVideoWindow(form);
        window->SetParent(form);
        window->SetBounds(8, 8, 416, 260);
        window->SetMode(vmVMR);
        window->SetFilterGraph(graph);
        label = new TLabel(form);
        label->SetParent(form);
        label->SetAutoSize(false);
        label->SetBounds(8, 276, 416, 60);
        label->SetWordWrap(true);
        form->Show();
        Follow();
        graph->SetActive(true);
    }

    void Show() {
        String text = domain;
        if (title > 0) text += String(u"  标题 ") + String(std::to_string(title)) + u"  章节 " + String(std::to_string(chapter));
        if (buttons > 0) text += String(u"  按钮 ") + String(std::to_string(button) + "/" + std::to_string(buttons));
        if (!picture.IsEmpty()) text += u"  " + picture;
        if (!problem.IsEmpty()) text += u"\n" + problem;
        label->SetCaption(text);
    }

    void Follow() {
        auto inDomain = [this](const char16_t* name, bool inTitle) {
            return [this, name, inTitle](TObject*) {
                domain = name;
                if (!inTitle) title = chapter = 0;
                Show();
            };
        };
        graph->OnDVDDomainFirstPlay = inDomain(u"首次播放", false);
        graph->OnDVDDomainVideoManagerMenu = inDomain(u"菜单（等待按钮）", false);
        graph->OnDVDDomainVideoTitleSetMenu = inDomain(u"标题集菜单", false);
        graph->OnDVDDomainTitle = inDomain(u"正在播放", true);
        graph->OnDVDDomainStop = inDomain(u"停止", false);
        graph->OnDVDTitleChange = [this](TObject*, int number) {
            title = number;
            Show();
        };
        graph->OnDVDChapterStart = [this](TObject*, int number) {
            chapter = number;
            Show();
        };
        graph->OnDVDButtonChange = [this](TObject*, int total, int current) {
            buttons = total;
            button = current;
            Show();
        };
        graph->OnGraphVideoSizeChanged = [this](TObject*, int width, int height) {
            picture = String(u"画面 ") + String(std::to_string(width) + "x" + std::to_string(height));
            Show();
        };
        graph->OnDVDWarningRead = [this](TObject*) {
            if (problem.IsEmpty()) problem = u"警告：光盘读取失败";
            Show();
        };
        graph->OnDVDErrorUnexpected = [this](TObject*) {
            problem = u"错误：光盘读取失败，播放停止";
            Show();
        };
    }

    // The disc at Path rendered; its control, or null when it could not be.
    TIntfPtr<IDvdControl2> Render(const String& path) {
        TIntfPtr<IDvdGraphBuilder> builder;
        if (!Supports(graph, builder) || Failed(builder->RenderDvdVideoVolume(path)) || !Supports(graph, control) ||
            !Supports(graph, info))
            return nullptr;
        control->SetSubpictureState(true);
        return control;
    }

    // Arrows and Tab move the chosen button, Enter activates it, Escape runs Quit.
    void AnswerKeys(std::function<void()> quit) {
        form->OnShortCut = [this, quit = std::move(quit)](TMessage& message, bool& handled) {
            if (message.Msg != CN_KEYDOWN || !control) return;
            handled = true;
            switch (message.WParam) {
            case VK_RIGHT:
            case VK_DOWN: MoveButton(1); break;
            case VK_LEFT:
            case VK_UP: MoveButton(-1); break;
            case VK_TAB: MoveButton(GetKeyState(VK_SHIFT) < 0 ? -1 : 1); break;
            case VK_RETURN: control->ActivateButton(); break;
            case VK_ESCAPE: quit(); break;
            default: handled = false;
            }
        };
    }

    // The next button of the menu shown (Step 1) or the one before it (-1), round the end.
    void MoveButton(int step) {
        ULONG count = 0, current = 0;
        if (info->GetCurrentButton(&count, &current) != S_OK || count == 0) return;
        const int from = current > 0 ? int(current) : step > 0 ? 0 : 1;
        control->SelectButton(ULONG(((from - 1 + step) % int(count) + int(count)) % int(count) + 1));
    }
};

// The menu disc alone, walked by the user's keys until Escape saves the screen.
int WalkMenu(const QString& outputPath) {
    TDvdPlayer player(20, u"DVD 预览：方向键或 Tab 选择按钮，回车确认，Esc 退出");
    if (!player.Render(TestDvdTwoButtonMenuFolder())) return 1;
    int exitCode = 1;
    player.AnswerKeys([&] {
        exitCode = SaveScreen(outputPath) ? 0 : 1;
        Application().Terminate();
    });
    player.graph->Play();
    Application().Run();
    EndDemo();
    return exitCode;
}

} // namespace

int main(int argc, char** argv) {
    setenv("PULSE_SERVER", "unix:/nonexistent/dvd-demo", 1);
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "dvd-demo";
    setenv("OSTREL_HOME", home.c_str(), 1);
    QGuiApplication app(argc, argv);
    const bool walk = argc > 2 && std::string(argv[1]) == "--walk";
    if (walk) {
        --argc;
        ++argv;
    }
    QString outputPath;
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    if (walk) {
        const int result = WalkMenu(outputPath);
        std::filesystem::remove_all(home);
        return result;
    }

    TDvdPlayer wide(20, u"DVD 预览：菜单与宽银幕标题");
    const TIntfPtr<IDvdControl2> menuDisc = wide.Render(TestDvdWideFolder());
    if (!menuDisc) return 1;
    TDvdPlayer cut(500, u"DVD 预览：不完整的光盘映像");
    const String cutImage = String((home / "cut.iso").string());
    CutTestDvdImage(cutImage);
    const TIntfPtr<IDvdControl2> cutDisc = cut.Render(cutImage);
    if (!cutDisc) return 1;
    const auto quit = [] { Application().Terminate(); };
    wide.AnswerKeys(quit);
    cut.AnswerKeys(quit);
    wide.graph->Play();

    const int result = RunUntilScreensSaved(outputPath,
                                            {{"-title", [menuDisc] { menuDisc->SelectAndActivateButton(1); }},
                                             {"-later", [] {}},
                                             {"-cut",
                                              [&cut, cutDisc] {
                                                  cut.graph->Play();
                                                  cutDisc->PlayChapterInTitle(1, 3);
                                              }},
                                             {"-cut-error", [] {}}},
                                            900);
    std::filesystem::remove_all(home);
    return result;
}
