// A tree's tooltip on the real desktop: a form with a string tree shaped like
// the task list (名称, 进度, 状态 columns, hint mode hmTooltip, hints on) whose
// first row's name "一个很长的视频文件名.mp4" is cut off by its column. The
// pointer rests over that name; once the tooltip shows, the screen is saved as
// PNG and checked: the tree's hint window lies over the cell, starting at the
// text's place, wider than the column, in the info background with ink of the
// Chinese name inside. The exit code tells whether every probe held.
//   treetooltip-demo <output.png>   (run under Xvfb by the xvfb-labelled test)

#include <chrono>
#include <cstdio>

#include <QImage>

#include "DemoChecks.h"
#include "DemoDesktop.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Hints.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UiUnits.h"
#include "platform/win/User.h"
#include "treeview/ViewStringTree.h"
#include "treeview/ViewTreeHintWindow.h"

namespace {

struct TTaskRow {
    const char16_t* name;
    const char16_t* progress;
    const char16_t* status;
};
constexpr TTaskRow kTasks[] = {
    {u"一个很长的视频文件名.mp4", u"45%", u"正在转换"},
    {u"短片.avi", u"100%", u"完成"},
    {u"音乐.mp3", u"0%", u"等待"},
};
constexpr int kNameColumnWidth = 110;

QString outputPath;

THintWindow* ShownTreeHint() {
    THintWindow* window = Application().Hints().HintWindow();
    return window && dynamic_cast<TViewTreeHintWindow*>(window) && IsWindowVisible(window->Handle()) ? window
                                                                                                     : nullptr;
}

bool ProbeTooltip(TViewStringTree* tree, PViewNode node) {
    THintWindow* window = ShownTreeHint();
    bool ok = Check(window, "the tree's hint window shows");
    if (!ok) return false;
    RECT bounds{};
    GetWindowRect(window->Handle(), &bounds);
    const TRect text = tree->DisplayRect(node, 0, true, true, true);
    const TPoint textOrigin = tree->ClientToScreen(text.TopLeft());
    ok = Check(bounds.left == textOrigin.X - 1 && bounds.top == textOrigin.Y - 1, "the tooltip lies over the cell") &&
         ok;
    ok = Check(bounds.right - bounds.left > kNameColumnWidth, "the tooltip is wider than the column") && ok;
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const COLORREF infoBk = ColorToRGB(clInfoBk);
    int background = 0, ink = 0, inkAtTheEnd = 0;
    for (int y = bounds.top + 1; y < bounds.bottom - 1; ++y)
        for (int x = bounds.left + 1; x < bounds.right - 1; ++x) {
            const QRgb rgb = screen.pixel(x, y);
            background += RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)) == infoBk;
            ink += qGray(rgb) < 128;
            inkAtTheEnd += qGray(rgb) < 128 && x >= bounds.right - 3;
        }
    const int area = (bounds.right - bounds.left - 2) * (bounds.bottom - bounds.top - 2);
    ok = Check(background > area / 2, "the tooltip shows the info background") && ok;
    ok = Check(ink > 40, "the Chinese name leaves ink inside the tooltip") && ok;
    ok = Check(inkAtTheEnd == 0, "the whole name fits the tooltip (drawn in the cell's font)") && ok;
    return ok;
}

// Puts the pointer over a cell's text, Right pixels in from its left.
void PointAt(TViewStringTree* tree, PViewNode node, TColumnIndex column, int right) {
    const TRect text = tree->DisplayRect(node, column, true, true, true);
    const TPoint over = tree->ClientToScreen(TPoint{text.Left + right, (text.Top + text.Bottom) / 2});
    SetCursorPos(over.X, over.Y);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    RegisterUiUnits();
    InitializeUnits();

    TForm* form = Application().CreateForm<TForm>();
    form->SetCaption(u"任务列表");
    form->SetBounds(60, 40, 360, 200);

    auto* tree = new TViewStringTree(form);
    tree->SetParent(form);
    tree->SetAlign(alClient);
    tree->SetNodeDataSize(sizeof(void*));
    TVTHeader* header = tree->Header();
    header->Columns()->AddColumn(u"名称", kNameColumnWidth);
    header->Columns()->AddColumn(u"进度", 60);
    header->Columns()->AddColumn(u"状态", 80);
    header->SetOptions(header->Options() + TVTHeaderOptions{hoVisible});
    std::vector<PViewNode> rows;
    for (size_t i = 0; i < std::size(kTasks); ++i) rows.push_back(tree->AddChildNode(nullptr));
    tree->OnGetText = [&](TBaseViewTree*, PViewNode node, TColumnIndex column, TVSTTextType, String& text) {
        const TTaskRow& task = kTasks[node->index];
        text = column == 1 ? task.progress : column == 2 ? task.status : task.name;
    };
    tree->SetHintMode(hmTooltip);
    tree->SetShowHint(true);
    form->Show();
    tree->SetFocus();

    int exitCode = 1;
    TTimer rest(nullptr);
    TTimer grab(nullptr);
    // The pointer rests over the cut-off name until the probes hold. On a loaded
    // machine the tooltip may come and go before they do (painted or probed
    // late), and the tree shows it no more over the same text; so while none
    // shows, the pointer now and then visits a cell that needs no tooltip,
    // which makes the tree start afresh, and comes back.
    bool overName = true;
    auto aimedAt = std::chrono::steady_clock::now();
    const auto aim = [&](bool name) {
        if (name)
            PointAt(tree, rows[0], 0, 30);
        else
            PointAt(tree, rows[2], 2, 2);
        overName = name;
        aimedAt = std::chrono::steady_clock::now();
    };
    rest.SetInterval(600);
    rest.SetOnTimer([&](TObject*) {
        rest.SetEnabled(false);
        aim(true);
        const auto probes = [&] {
            if (ProbeTooltip(tree, rows[0])) return true;
            const auto stay = overName ? std::chrono::seconds(3) : std::chrono::seconds(1);
            if (!ShownTreeHint() && std::chrono::steady_clock::now() - aimedAt > stay) aim(!overName);
            return false;
        };
        WhenProbesHold(grab, probes, [&] {
            exitCode = SaveScreen(outputPath) && ProbeTooltip(tree, rows[0]) ? 0 : 1;
            Application().Terminate();
        });
    });
    Application().Run();
    FinalizeUnits();
    UninstallQtDesktop();
    return exitCode;
}
