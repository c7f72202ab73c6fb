// The shell's three trees on the real desktop, configured as the shell
// configures them, in one form: the task list (ten Chinese-captioned columns in
// an hsXPStyle header that resizes and drags, state images, full-row
// multi-selection, a popup menu, twenty rows of Chinese file names), the
// category explorer (default options, hidden header, state images, "任务列表"
// expanded over its categories) and the details tree (default header style,
// three columns). A script then works them through the desktop's raw input:
// click and Shift+click rows, a wheel notch, a splitter drag that widens "文件"
// (the split cursor shown), a column dragged to another place, a right click
// (the menu a double that records), the form resized, and an explorer tree in
// an unmanaged popup (the category picker's shape) that takes the keyboard
// focus and moves with the arrows. The screen is saved as <output> after the
// clicks and the wheel and as <output>-script.png at the end, and probed; the
// exit code tells whether every probe held.
//   trees-demo <output.png>   (scripts/screenshot.sh out.png trees)

#include <cstdio>
#include <functional>
#include <vector>

#include <QCursor>
#include <QImage>

#include "DemoChecks.h"
#include "DemoDesktop.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/gdi/DeviceContext.h"
#include "treeview/TreeGlobals.h"
#include "treeview/ViewStringTree.h"

namespace {

struct TShellColumn {
    const char16_t* caption;
    int width;
};
constexpr TShellColumn kTaskColumns[] = {{u"文件", 150},    {u"大小", 100},       {u"目标", 150},    {u"目标大小", 100},
                                         {u"目标输出配置", 100}, {u"时长", 60},   {u"进度", 70},     {u"比特率(kbs)", 70},
                                         {u"剩余时间", 70}, {u"已用时间", 70}};
constexpr TShellColumn kDetailColumns[] = {{u"Category", 100}, {u"Property", 150}, {u"Value", 150}};
constexpr int kTaskRows = 20;
const char16_t* const kCategories[] = {u"电影", u"电视剧", u"音乐视频", u"家庭录像", u"课程"};
const char16_t* const kDetails[][3] = {{u"常规", u"文件名", u"假期 海边.mp4"}, {u"常规", u"大小", u"512.3 MB"},
                                       {u"视频", u"编码", u"H.264"},           {u"视频", u"分辨率", u"1920 x 1080"},
                                       {u"音频", u"编码", u"AAC 48 kHz"}};
constexpr TColor kXpHeaderFace = TColor(RGB(235, 234, 219));

QString outputPath;

// Records where it would pop up instead of opening.
class TRecordingPopupMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    std::vector<TPoint> shownAt;
    void Popup(int x, int y) override { shownAt.push_back(TPoint{x, y}); }
};

// An unmanaged popup without a frame of the window manager's: the category picker's shape.
class TPickerPopup : public TForm {
public:
    using TForm::TForm;

protected:
    void CreateParams(TCreateParams& params) override {
        TForm::CreateParams(params);
        params.Style = WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;
        params.ExStyle = WS_EX_TOOLWINDOW;
    }
};

TColor ScreenColor(const QImage& screen, TControl* control, int x, int y) {
    const TPoint p = control->ClientToScreen(TPoint{x, y});
    const QRgb rgb = screen.pixel(p.X, p.Y);
    return TColor(RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)));
}

int Gray(TColor color) {
    const COLORREF c = ColorToRGB(color);
    return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
}

// Dark pixels in a client rectangle (header rows have negative Y).
int InkIn(const QImage& screen, TControl* control, const TRect& r) {
    int ink = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) ink += Gray(ScreenColor(screen, control, x, y)) < 110;
    return ink;
}

QImage GrabScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

POINT ScreenPoint(TControl* control, int x, int y) {
    const TPoint p = control->ClientToScreen(TPoint{x, y});
    return POINT{p.X, p.Y};
}

// The desktop's pointer and the X server's together: windows that show or hide
// under the pointer bring moves from where the X server has it.
void MovePointer(POINT p) {
    QCursor::setPos(p.x, p.y);
    DesktopMouseMove(p);
}

void Click(TDesktopButton button, POINT p) {
    MovePointer(p);
    DesktopMouseButton(button, true, p);
    DesktopMouseButton(button, false, p);
}

void SetStateImages(TViewStringTree* tree, TImageList* states,
                    const std::function<int(PViewNode)>& stateIndex) {
    tree->SetStateImages(states);
    tree->OnGetImageIndex = [stateIndex](TBaseViewTree*, PViewNode node, TVTImageKind kind, TColumnIndex column, bool&,
                                         int& index) {
        if (kind == ikState && column <= 0) index = stateIndex(node);
    };
}

TViewStringTree* TaskList(TWinControl* parent, TImageList* states, TPopupMenu* menu) {
    auto* tree = new TViewStringTree(parent);
    tree->SetParent(parent);
    tree->SetBounds(8, 8, 960, 290);
    tree->SetAnchors(TAnchors{akLeft, akTop, akRight});
    TVTHeader* header = tree->Header();
    for (const TShellColumn& column : kTaskColumns) header->Columns()->AddColumn(column.caption, column.width);
    header->SetStyle(hsXPStyle);
    header->SetOptions(header->Options() + TVTHeaderOptions{hoColumnResize, hoDrag, hoVisible});
    auto* options = tree->TreeOptions();
    options->SetPaintOptions(TVTPaintOptions{toShowButtons, toShowDropmark, toThemeAware, toUseBlendedImages});
    options->SetMiscOptions(TVTMiscOptions{toFullRepaintOnResize, toInitOnSave, toToggleOnDblClick, toWheelPanning});
    options->SetSelectionOptions(TVTSelectionOptions{toFullRowSelect, toMultiSelect});
    tree->SetPopupMenu(menu);
    SetStateImages(tree, states, [](PViewNode node) { return int(node->index % 2); });
    tree->OnGetText = [](TBaseViewTree*, PViewNode node, TColumnIndex column, TVSTTextType, String& text) {
        const String n = IntToStr(int(node->index) + 1);
        switch (column) {
        case 0: text = u"家庭录像 第" + n + u"集.avi"; break;
        case 1: text = IntToStr(120 + int(node->index) * 7) + u" MB"; break;
        case 2: text = u"/home/用户/视频/第" + n + u"集.mp4"; break;
        case 3: text = IntToStr(60 + int(node->index) * 3) + u" MB"; break;
        case 4: text = u"MP4 高清"; break;
        case 5: text = u"00:42:" + IntToStr(10 + int(node->index)); break;
        case 6: text = IntToStr(int(node->index) * 5) + u"%"; break;
        case 7: text = u"1500"; break;
        case 8: text = u"00:0" + IntToStr(int(node->index) % 10) + u":30"; break;
        default: text = u"00:01:1" + IntToStr(int(node->index) % 10); break;
        }
    };
    tree->SetRootNodeCount(kTaskRows);
    return tree;
}

// The explorer with "任务列表" expanded over its categories; answers the root.
PViewNode FillExplorer(TViewStringTree* tree, TImageList* states) {
    tree->SetNodeDataSize(sizeof(void*));
    PViewNode root = tree->AddChildNode(nullptr);
    for (size_t i = 0; i < std::size(kCategories); ++i) tree->AddChildNode(root);
    SetStateImages(tree, states, [root](PViewNode node) { return node == root ? 0 : 1; });
    tree->OnGetText = [root](TBaseViewTree*, PViewNode node, TColumnIndex, TVSTTextType, String& text) {
        text = node == root ? String(u"任务列表") : String(kCategories[node->index % std::size(kCategories)]);
    };
    tree->ToggleExpanded(root);
    return root;
}

TViewStringTree* Details(TWinControl* parent) {
    auto* tree = new TViewStringTree(parent);
    tree->SetParent(parent);
    tree->SetBounds(300, 310, 420, 200);
    TVTHeader* header = tree->Header();
    for (const TShellColumn& column : kDetailColumns) header->Columns()->AddColumn(column.caption, column.width);
    header->SetOptions(header->Options() + TVTHeaderOptions{hoVisible});
    tree->OnGetText = [](TBaseViewTree*, PViewNode node, TColumnIndex column, TVSTTextType, String& text) {
        text = kDetails[node->index % std::size(kDetails)][column < 0 ? 0 : column];
    };
    tree->SetRootNodeCount(uint32_t(std::size(kDetails)));
    return tree;
}

// The probes of the first picture: the header faces in the frames, the
// full-row selection across the task columns, the explorer's dotted line, the
// details header's thick buttons and Chinese ink.
bool ProbeTrees(const QImage& screen, TViewStringTree* tasks, TViewStringTree* explorer, TViewStringTree* details) {
    bool ok = true;
    const int taskHeader = tasks->Header()->Height();
    ok = Check(ScreenColor(screen, tasks, 120, -taskHeader / 2) == kXpHeaderFace,
               "the task list's header shows the XP face in the frame") && ok;
    ok = Check(InkIn(screen, tasks, TRect{0, -taskHeader, 150, 0}) > 20, "the caption 文件 leaves ink") && ok;
    ok = Check(InkIn(screen, tasks, tasks->DisplayRect(tasks->NodeAtClientTop(), 0, true)) > 30,
               "a Chinese file name leaves ink") && ok;

    const TColor selection = TColor(ColorToRGB(tasks->Colors()->Color(TVTColors::FocusedSelectionColor)));
    // The last selected row: the wheel notch moved the first ones above the client area.
    PViewNode selected = nullptr;
    for (PViewNode node = tasks->FirstSelectedNode(); node; node = tasks->NextSelectedNode(node)) selected = node;
    int across = 0;
    if (selected) {
        const TRect row = tasks->DisplayRect(selected, kNoColumn, false);
        for (int x : {200, 500, 700, 900}) across += ScreenColor(screen, tasks, x, row.Top + 1) == selection;
    }
    ok = Check(across == 4, "the selection runs across the task columns") && ok;

    const int lineX = int(explorer->Indent() + explorer->Indent() / 2);
    const TRect first = explorer->DisplayRect(explorer->RootNode()->firstChild->firstChild, kNoColumn, false);
    int alternations = 0;
    for (int y = first.Top; y < first.Bottom; ++y)
        alternations += ScreenColor(screen, explorer, lineX, y) != ScreenColor(screen, explorer, lineX, y + 1);
    ok = Check(alternations > int(explorer->DefaultNodeHeight()) / 2, "the explorer's line is dotted") && ok;
    ok = Check(!explorer->Header()->Visible(), "the explorer has no header") && ok;

    const int detailHeader = details->Header()->Height();
    // Column 0 of 100 pixels: a light top, the face, dark right edges.
    const bool raised = ScreenColor(screen, details, 50, -detailHeader) == TColor(ColorToRGB(clBtnHighlight)) &&
                        ScreenColor(screen, details, 95, -detailHeader / 2) == TColor(ColorToRGB(clBtnFace)) &&
                        Gray(ScreenColor(screen, details, 98, -detailHeader / 2)) < Gray(clBtnFace) &&
                        Gray(ScreenColor(screen, details, 99, -detailHeader / 2)) < Gray(clBtnShadow);
    ok = Check(raised, "the details header's buttons are thick and raised") && ok;
    ok = Check(InkIn(screen, details, details->DisplayRect(details->NodeAtClientTop(), 2, true)) > 10,
               "a details value leaves ink") && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    RegisterUiUnits();
    InitializeUnits();

    TForm* form = Application().CreateForm<TForm>();
    form->SetCaption(u"转换任务");
    form->SetBounds(10, 30, 990, 560);

    TImageList states(nullptr);
    states.SetSize(16, 16);
    for (TColor color : {clGreen, clTeal}) {
        TBitmap square;
        square.SetSize(16, 16);
        square.Canvas()->Brush()->SetColor(clFuchsia);
        square.Canvas()->FillRect(TRect{0, 0, 16, 16});
        square.Canvas()->Brush()->SetColor(color);
        square.Canvas()->FillRect(TRect{3, 3, 13, 13});
        states.AddMasked(&square, clFuchsia);
    }
    auto* menu = new TRecordingPopupMenu(form);
    TViewStringTree* tasks = TaskList(form, &states, menu);
    auto* explorer = new TViewStringTree(form);
    explorer->SetParent(form);
    explorer->SetBounds(8, 310, 280, 200);
    FillExplorer(explorer, &states);
    TViewStringTree* details = Details(form);
    form->Show();
    tasks->SetFocus();

    TPickerPopup* picker = Application().CreateForm<TPickerPopup>();
    picker->SetBounds(form->Left() + 740, form->Top() + 330, 200, 160);
    auto* pickerTree = new TViewStringTree(picker);
    pickerTree->SetParent(picker);
    pickerTree->SetAlign(alClient);
    PViewNode pickerRoot = FillExplorer(pickerTree, &states);

    bool ok = true;
    // A point inside row N (0-based) before any scrolling.
    const auto row = [&](int n) { return n * int(tasks->DefaultNodeHeight()) + 5; };
    const int headerY = -tasks->Header()->Height() / 2;
    const std::vector<std::function<void()>> steps = {
        [&] { Click(TDesktopButton::Left, ScreenPoint(tasks, 320, row(2))); },
        [&] {
            DesktopKey(VK_SHIFT, true);
            Click(TDesktopButton::Left, ScreenPoint(tasks, 600, row(5)));
            DesktopKey(VK_SHIFT, false);
        },
        [&] {
            ok = Check(tasks->SelectedCount() == 4, "click and Shift+click select rows 3 to 6") && ok;
            DesktopMouseWheel(-WHEEL_DELTA, false, ScreenPoint(tasks, 400, 100));
        },
        [&] {
            ok = Check(tasks->OffsetY() == -3 * int(tasks->DefaultNodeHeight()), "a wheel notch scrolls three rows") &&
                 ok;
            const QImage screen = GrabScreen();
            ok = Check(screen.save(outputPath, "PNG"), "the screen is saved") && ok;
            ok = ProbeTrees(screen, tasks, explorer, details) && ok;
            MovePointer(ScreenPoint(tasks, 150, headerY));
        },
        [&] {
            ok = Check(GetCursor() == Screen().Cursors(crHeaderSplit), "the split cursor shows over the splitter") && ok;
            DesktopMouseButton(TDesktopButton::Left, true, ScreenPoint(tasks, 150, headerY));
        },
        // Each move is taken before the next: the first starts the tracking, the next ones resize.
        [&] { MovePointer(ScreenPoint(tasks, 180, headerY)); },
        [&] { MovePointer(ScreenPoint(tasks, 210, headerY)); },
        [&] { DesktopMouseButton(TDesktopButton::Left, false, ScreenPoint(tasks, 210, headerY)); },
        [&] {
            ok = Check(tasks->Header()->Columns()->Items(0)->Width() == 210, "the splitter drag widens 文件 to 210") && ok;
            // "目标" (now at 310 .. 460) dragged onto the right half of "目标输出配置" (560 .. 660).
            MovePointer(ScreenPoint(tasks, 380, headerY));
            DesktopMouseButton(TDesktopButton::Left, true, ScreenPoint(tasks, 380, headerY));
        },
        [&] { MovePointer(ScreenPoint(tasks, 400, headerY)); },
        [&] { MovePointer(ScreenPoint(tasks, 600, headerY)); },
        [&] { MovePointer(ScreenPoint(tasks, 640, headerY)); },
        [&] { DesktopMouseButton(TDesktopButton::Left, false, ScreenPoint(tasks, 640, headerY)); },
        [&] {
            ok = Check(tasks->Header()->Columns()->Items(2)->Position() == 4, "目标 moves to the fifth place") && ok;
            ok = Check(!ScreenOverlayWindow() || !IsWindowVisible(ScreenOverlayWindow()),
                       "after the drop the column picture is gone and the overlay hidden") && ok;
            Click(TDesktopButton::Right, ScreenPoint(tasks, 500, row(1)));
        },
        [&] {
            ok = Check(menu->shownAt.size() == 1 &&
                           menu->shownAt.front() == tasks->ClientToScreen(TPoint{500, row(1)}),
                       "a right click pops the task list's menu up at the pointer") && ok;
            form->SetBounds(form->Left(), form->Top(), 900, 540);
        },
        [&] {
            const LONG style = GetWindowLongW(tasks->Handle(), GWL_STYLE);
            const LONG exStyle = GetWindowLongW(tasks->Handle(), GWL_EXSTYLE);
            ok = Check(tasks->Width() == 870 && (style & WS_VSCROLL) && (style & WS_HSCROLL) &&
                           (exStyle & WS_EX_CLIENTEDGE),
                       "after the resize the task list keeps its scroll bars and client edge") && ok;
            picker->Show();
            Click(TDesktopButton::Left,
                  ScreenPoint(pickerTree, 60, pickerTree->DisplayRect(pickerRoot, kNoColumn, false).Top + 5));
        },
        [&] {
            DesktopKey(VK_DOWN, true);
            DesktopKey(VK_DOWN, false);
            DesktopKey(VK_DOWN, true);
            DesktopKey(VK_DOWN, false);
        },
        [&] {
            ok = Check(pickerTree->Focused() && pickerTree->FocusedNode() &&
                           pickerTree->FocusedNode()->parent == pickerRoot && pickerTree->FocusedNode()->index == 1,
                       "the picker's tree takes the focus and the arrows move it") && ok;
            QString scriptPath = outputPath;
            scriptPath.replace(QStringLiteral(".png"), QStringLiteral("-script.png"));
            ok = Check(GrabScreen().save(scriptPath, "PNG"), "the screen after the script is saved") && ok;
            Application().Terminate();
        },
    };
    size_t next = 0;
    TTimer stepper(nullptr);
    stepper.SetInterval(300);
    stepper.SetOnTimer([&](TObject*) {
        if (next < steps.size()) steps[next++]();
    });
    Application().Run();
    tasks->SetStateImages(nullptr);
    explorer->SetStateImages(nullptr);
    pickerTree->SetStateImages(nullptr);
    FinalizeUnits();
    UninstallQtDesktop();
    return ok ? 0 : 1;
}
