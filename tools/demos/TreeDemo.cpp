// The category explorer on the real desktop: a form with a string tree shaped
// like the shell's (tree lines, buttons, root lines, 16 x 16 state images),
// "任务列表" expanded over five categories, one selected, and a header of three
// Chinese-captioned columns in hsXPStyle, sorted by the first, in the tree's
// frame above the rows. Once the form shows, the screen is saved as PNG and checked:
// the selection colour on the selected row, the dotted line alternating beside
// the categories, ink of the Chinese captions, and the header's face and
// captions. Then the first column is dragged by scripted messages: during the
// drag the screen is saved as <output>-drag.png with the translucent column
// picture at the pointer; after the drop the overlay is hidden. The exit code
// tells whether every probe held.
//   tree-demo <output.png>   (run under Xvfb by the xvfb-labelled test)

#include <cstdio>
#include <vector>

#include <QImage>

#include "DemoChecks.h"
#include "DemoDesktop.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/User.h"
#include "platform/win/gdi/DeviceContext.h"
#include "platform/win/window/Windows.h"
#include "treeview/DragImage.h"
#include "treeview/ViewStringTree.h"

namespace {

const char16_t* const kCategories[] = {u"电影", u"电视剧", u"音乐视频", u"家庭录像", u"课程"};
struct TDemoColumn {
    const char16_t* caption;
    int width;
};
constexpr TDemoColumn kDemoColumns[] = {{u"名称", 150}, {u"大小", 60}, {u"时长", 70}};
// The face of an hsXPStyle header button.
constexpr TColor kXpHeaderFace = TColor(RGB(235, 234, 219));
constexpr int kSelectedCategory = 2;
constexpr TColor kStateColors[] = {clGreen, clTeal};

QString outputPath;
int exitCode = 1;

// The screen's colour at a client point of the tree.
struct TScreenProbe {
    QImage screen;
    POINT origin;
    TColor At(int x, int y) const {
        const QRgb rgb = screen.pixel(origin.x + x, origin.y + y);
        return TColor(RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)));
    }
};

// The header lies in the tree's frame, right above its client area.
bool ProbeHeader(const QImage& screen, TViewStringTree* tree) {
    const int height = tree->Header()->Height();
    TScreenProbe probe{screen, POINT{0, -height}};
    ClientToScreen(tree->Handle(), &probe.origin);
    bool ok = Check(probe.At(kDemoColumns[0].width - 20, 3) == kXpHeaderFace, "the header shows the XP face");
    int ink = 0;
    for (int y = 0; y < height; ++y)
        for (int x = kDemoColumns[0].width; x < kDemoColumns[0].width + kDemoColumns[1].width - 4; ++x)
            ink += qGray(screen.pixel(probe.origin.x + x, probe.origin.y + y)) < 128;
    return Check(ink > 20, "the header's Chinese caption leaves ink") && ok;
}

// A scripted drag of the first column, one step per timer tick so that the
// windows repaint in between: press and start, move away (the screen is then
// saved as <output>-drag.png with the translucent picture at the pointer above
// the form), drop (the picture gone, the overlay hidden).
struct TColumnDragScript {
    TViewStringTree* tree;
    QString dragPath;
    // Ten seconds of the script's ticks.
    static constexpr int kLooksAtTheDrag = 33;
    int step = 0;
    int looks = 0;
    bool ok = true;
    LPARAM ScreenPoint(int x, int y) const {
        const TPoint p = tree->ClientToScreen(TPoint{x, y});
        return LPARAM(MAKELONG(uint16_t(p.X), uint16_t(p.Y)));
    }
    static LPARAM ClientPoint(int x, int y) { return LPARAM(MAKELONG(uint16_t(x), uint16_t(y))); }
    // Runs the next step; answers whether the script has ended.
    bool Next() {
        const int headerY = -tree->Header()->Height() / 2;
        switch (step++) {
        case 0:
            tree->Perform(WM_NCLBUTTONDOWN, HTBORDER, ScreenPoint(40, headerY));
            tree->Perform(WM_MOUSEMOVE, 0, ClientPoint(60, headerY));
            return false;
        case 1:
            tree->Perform(WM_MOUSEMOVE, 0, ClientPoint(170, headerY + 40));
            return false;
        case 2: {
            const TRect picture = tree->Header()->DragImage()->ImageRect();
            const QImage during = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            const QRgb shown = during.pixel(picture.Left + picture.Width() / 2, picture.Top + 4);
            const bool above = ScreenOverlayWindow() && IsWindowVisible(ScreenOverlayWindow()) && qRed(shown) < 250;
            // The X server shows the picture when it gets to it: a loaded machine is looked at again.
            if (!above && ++looks < kLooksAtTheDrag) {
                --step;
                return false;
            }
            ok = Check(SaveScreen(dragPath), "the screen during the drag is saved") && ok;
            ok = Check(picture.Left == tree->ClientToScreen(TPoint{130, 0}).X, "the column picture follows the pointer") &&
                 ok;
            ok = Check(above, "the translucent picture lies above the form") && ok;
            tree->Perform(WM_LBUTTONUP, 0, ClientPoint(170, headerY + 40));
            ok = Check(!IsWindowVisible(ScreenOverlayWindow()), "after the drop the overlay is hidden") && ok;
            return true;
        }
        default: return true;
        }
    }
};

bool ProbeScreen(const QImage& screen, TViewStringTree* tree, PViewNode selected, PViewNode firstCategory) {
    TScreenProbe probe{screen, POINT{0, 0}};
    ClientToScreen(tree->Handle(), &probe.origin);
    bool ok = true;

    const TColor selection = tree->Colors()->Color(tree->Focused() ? TVTColors::FocusedSelectionColor
                                                                   : TVTColors::UnfocusedSelectionColor);
    const TRect text = tree->DisplayRect(selected, kNoColumn, true);
    int selectionPixels = 0;
    for (int x = text.Left; x < text.Right; ++x)
        selectionPixels += probe.At(x, text.Top + 1) == TColor(ColorToRGB(selection));
    ok = Check(selectionPixels > text.Width() / 2, "the selected row shows the selection colour") && ok;

    // The vertical line of the categories' level runs at Indent + Indent / 2.
    const int lineX = int(tree->Indent() + tree->Indent() / 2);
    const TRect first = tree->DisplayRect(firstCategory, kNoColumn, false);
    const TColor line = TColor(ColorToRGB(tree->Colors()->Color(TVTColors::TreeLineColor)));
    int alternations = 0;
    for (int y = first.Top; y < first.Top + 2 * int(tree->DefaultNodeHeight()); ++y) {
        const TColor a = probe.At(lineX, y), b = probe.At(lineX, y + 1);
        alternations += a != b && (a == line || b == line);
    }
    ok = Check(alternations > int(tree->DefaultNodeHeight()), "the dotted line alternates across rows") && ok;

    const TRect caption = tree->DisplayRect(firstCategory, kNoColumn, true);
    int ink = 0;
    for (int y = caption.Top; y < caption.Bottom; ++y)
        for (int x = caption.Left; x < caption.Right; ++x) ink += probe.At(x, y) != TColor(ColorToRGB(tree->Color()));
    ok = Check(ink > 30, "the Chinese caption leaves ink") && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    RegisterUiUnits();
    InitializeUnits();

    TForm* form = Application().CreateForm<TForm>();
    form->SetCaption(u"分类");
    form->SetBounds(60, 40, 320, 300);

    TImageList states(nullptr);
    states.SetSize(16, 16);
    for (TColor color : kStateColors) {
        TBitmap square;
        square.SetSize(16, 16);
        square.Canvas()->Brush()->SetColor(clFuchsia);
        square.Canvas()->FillRect(TRect{0, 0, 16, 16});
        square.Canvas()->Brush()->SetColor(color);
        square.Canvas()->FillRect(TRect{3, 3, 13, 13});
        states.AddMasked(&square, clFuchsia);
    }

    auto* tree = new TViewStringTree(form);
    tree->SetParent(form);
    tree->SetAlign(alClient);
    tree->SetStateImages(&states);
    tree->SetNodeDataSize(sizeof(void*));
    PViewNode root = tree->AddChildNode(nullptr);
    std::vector<PViewNode> categories;
    for (size_t i = 0; i < std::size(kCategories); ++i) categories.push_back(tree->AddChildNode(root));
    tree->OnGetText = [&](TBaseViewTree*, PViewNode node, TColumnIndex, TVSTTextType, String& text) {
        if (node == root) text = u"任务列表";
        for (size_t i = 0; i < categories.size(); ++i)
            if (node == categories[i]) text = kCategories[i];
    };
    tree->OnGetImageIndex = [&](TBaseViewTree*, PViewNode node, TVTImageKind kind, TColumnIndex, bool&, int& index) {
        if (kind == ikState) index = node == root ? 0 : 1;
    };
    TVTHeader* header = tree->Header();
    for (const TDemoColumn& column : kDemoColumns) header->Columns()->AddColumn(column.caption, column.width);
    header->SetStyle(hsXPStyle);
    header->SetHeight(22);
    header->SetOptions(header->Options() + TVTHeaderOptions{hoVisible, hoHotTrack});
    header->SetSortColumn(0);
    for (PViewNode node : categories) tree->InvalidateRow(node);
    tree->ToggleExpanded(root);
    tree->SetNodeSelected(categories[kSelectedCategory], true);
    tree->SetFocusedNode(categories[kSelectedCategory]);
    form->Show();
    tree->SetFocus();

    // Once the form shows, the screen is saved and probed; then the column drag.
    const auto probes = [&] {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const bool treeShown = ProbeScreen(screen, tree, categories[kSelectedCategory], categories[0]);
        return ProbeHeader(screen, tree) && treeShown;
    };
    TTimer grab(nullptr);
    TTimer drag(nullptr);
    WhenProbesHold(grab, probes, [&] {
        exitCode = SaveScreen(outputPath) && probes() ? 0 : 1;
        drag.SetEnabled(true);
    });
    QString dragPath = outputPath;
    dragPath.replace(QStringLiteral(".png"), QStringLiteral("-drag.png"));
    TColumnDragScript script{tree, dragPath};
    drag.SetInterval(300);
    drag.SetEnabled(false);
    drag.SetOnTimer([&](TObject*) {
        if (!script.Next()) return;
        drag.SetEnabled(false);
        if (!script.ok) exitCode = 1;
        Application().Terminate();
    });
    Application().Run();
    tree->SetStateImages(nullptr);
    FinalizeUnits();
    UninstallQtDesktop();
    return exitCode;
}
