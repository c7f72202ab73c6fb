// Painting allocates nothing once a first paint has set up its caches: the
// row bitmap, the canvas's font and brush handles, the text layout's buffers,
// and, through the window system, the update region, the paint DC and its
// saved states and the clip regions of the cells.
#include <gtest/gtest.h>

#include <functional>

#include "AllocationCount.h"
#include "platform/win/User.h"
#include "treeview/TreePaintFixture.h"
#include "treeview/ViewTreeHeader.h"

namespace {

struct TPaintAllocationCase {
    const char* name;
    std::function<void(TPaintedTree<>&)> setUp;
};

const TPaintAllocationCase kPaintAllocationCases[] = {
    {"rows of the default text", [](auto&) {}},
    {"owner texts, lines, buttons and an expanded child", [](auto& t) {
         t.tree->OnGetText = [](TBaseViewTree*, PViewNode node, TColumnIndex, TVSTTextType, String& text) {
             text = node->index % 2 ? u"任务列表" : u"转换";
         };
         t.tree->AddChildNode(t.rows[0]);
         t.tree->SetExpanded(t.rows[0], true);
     }},
    {"a selected, focused full row", [](auto& t) {
         t.SetSelectionOption(toFullRowSelect, true);
         t.SetPaintOption(toPopupMode, true);
         t.tree->SetNodeSelected(t.rows[1], true);
         t.tree->SetFocusedNode(t.rows[1]);
     }},
    {"a disabled node", [](auto& t) { t.tree->SetNodeDisabled(t.rows[2], true); }},
    {"a wrapped multi-line node", [](auto& t) {
         t.tree->OnGetText = [](TBaseViewTree*, PViewNode, TColumnIndex, TVSTTextType, String& text) {
             text = u"ab cd";
         };
         t.tree->ChangeNodeHeight(t.rows[0], 36);
         t.rows[0]->states.Include(nsMultiline);
     }},
    {"four header columns with grid lines, each cell clipped", [](auto& t) {
         for (int i = 0; i < 4; ++i) t.tree->Header()->Columns()->AddColumn(u"列", 50);
         t.tree->Header()->SetOptions(t.tree->Header()->Options() + TVTHeaderOptions{hoVisible});
         t.SetPaintOption(toShowVertGridLines, true);
         t.SetPaintOption(toShowHorzGridLines, true);
         t.tree->OnGetText = [](TBaseViewTree*, PViewNode, TColumnIndex column, TVSTTextType, String& text) {
             text = column % 2 ? u"任务" : u"abc";
         };
     }},
};

TEST(PaintAllocations, ARenderAfterTheFirstAllocatesNothing) {
    for (const auto& [name, setUp] : kPaintAllocationCases) {
        SCOPED_TRACE(name);
        TPaintedTree<> t;
        setUp(t);
        TTreeDib dib(t.kWidth, t.kHeight);
        TCanvas canvas;
        canvas.SetHandle(dib.Dc());
        const auto render = [&] {
            t.tree->RenderTree(&canvas, TRect{0, 0, t.kWidth, t.kHeight}, TPoint{0, 0}, kWindowPaintOptions);
        };
        render();
        const long before = ThreadAllocationsSoFar();
        render();
        EXPECT_EQ(ThreadAllocationsSoFar() - before, 0);
        canvas.SetHandle(nullptr);
    }
}

// The whole cycle a repaint takes on screen: the invalidation, WM_PAINT with
// BeginPaint and EndPaint, the framework's paint of the control and the tree's.
TEST(PaintAllocations, AWindowRepaintAfterTheFirstAllocatesNothing) {
    for (const auto& [name, setUp] : kPaintAllocationCases) {
        SCOPED_TRACE(name);
        TPaintedTree<> t;
        setUp(t);
        t.form->Show();
        int paints = 0;
        t.tree->OnAfterPaint = [&paints](TBaseViewTree*, TCanvas*) { ++paints; };
        const HWND window = t.tree->Handle();
        const auto repaint = [window] {
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
        };
        repaint();
        const long before = ThreadAllocationsSoFar();
        repaint();
        EXPECT_EQ(ThreadAllocationsSoFar() - before, 0);
        EXPECT_EQ(paints, 2);
    }
}

} // namespace
