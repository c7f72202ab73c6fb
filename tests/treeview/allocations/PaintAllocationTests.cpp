// Painting allocates nothing once a first paint has set up its caches: the
// row bitmap, the canvas's font and brush handles, the text layout's buffers.
#include <gtest/gtest.h>

#include <functional>

#include "AllocationCount.h"
#include "treeview/TreePaintFixture.h"

namespace {

struct TPaintAllocationCase {
    const char* name;
    std::function<void(TPaintedTree<>&)> setUp;
};

TEST(PaintAllocations, ARepaintAfterTheFirstAllocatesNothing) {
    const TPaintAllocationCase cases[] = {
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
    };
    for (const auto& [name, setUp] : cases) {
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

} // namespace
