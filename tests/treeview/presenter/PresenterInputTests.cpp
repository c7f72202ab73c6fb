// The tree worked through Qt's input on the presenter's window: clicks,
// Shift+click, a key and a wheel notch arrive as Qt events and reach the tree
// as the window system's messages.

#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

#include "treeview/TreePaintFixture.h"
#include "platform/rtl/Conversions.h"
#include "platform/win/User.h"
#include "platform/win/backend/qt/QtPresenter.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"

namespace {

class TOffscreenTreeEnvironment : public testing::Environment {
public:
    void SetUp() override {
        desktop_ = std::make_unique<TOffscreenDesktop>(std::vector<TOffscreenScreen>{{"Primary", QRect(0, 0, 1280, 1024)}});
    }
    void TearDown() override { desktop_.reset(); }

private:
    std::unique_ptr<TOffscreenDesktop> desktop_;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new TOffscreenTreeEnvironment);

// Thirty rows "row 1" .. "row 30" with multi-selection, on a shown and focused form.
struct TPresentedTree : TPaintedTree<TViewStringTree> {
    TPresentedTree() : TPaintedTree<TViewStringTree>(30) {
        SetSelectionOption(toMultiSelect, true);
        tree->OnGetText = [this](TBaseViewTree*, PViewNode node, TColumnIndex, TVSTTextType, String& text) {
            text = u"row " + IntToStr(int(node->index) + 1);
        };
        form->SetLeft(100);
        form->SetTop(100);
        form->Show();
        SettleDesktop();
        tree->SetFocus();
        SettleDesktop();
    }
    QWindow* Window() const { return InstalledQtPresenter()->WindowOf(form->Handle()); }
    // A client point of the tree in the form's QWindow.
    QPoint At(int x, int y) const {
        const TPoint screen = tree->ClientToScreen(TPoint{x, y});
        RECT top{};
        GetWindowRect(form->Handle(), &top);
        return QPoint(screen.X - top.left, screen.Y - top.top);
    }
};

constexpr int kLabelX = 40; // inside a row's text
int RowY(int row) { return row * 18 + 9; }

} // namespace

TEST(TreeOnThePresenter, QtsClicksKeysAndWheelWorkTheTree) {
    TPresentedTree t;
    ASSERT_NE(t.Window(), nullptr);

    QTest::mouseClick(t.Window(), Qt::LeftButton, Qt::NoModifier, t.At(kLabelX, RowY(1)));
    SettleDesktop();
    EXPECT_EQ(t.tree->FocusedNode(), t.rows[1]);
    EXPECT_EQ(t.tree->SelectedCount(), 1u);

    // Shift held as on a keyboard: pressed before the click, let go after it.
    QTest::keyPress(t.Window(), Qt::Key_Shift);
    QTest::mouseClick(t.Window(), Qt::LeftButton, Qt::ShiftModifier, t.At(kLabelX, RowY(3)));
    QTest::keyRelease(t.Window(), Qt::Key_Shift, Qt::ShiftModifier);
    SettleDesktop();
    EXPECT_EQ(t.tree->FocusedNode(), t.rows[3]);
    EXPECT_EQ(t.tree->SelectedCount(), 3u);

    QTest::keyClick(t.Window(), Qt::Key_Down);
    SettleDesktop();
    EXPECT_EQ(t.tree->FocusedNode(), t.rows[4]);
    EXPECT_EQ(t.tree->SelectedCount(), 1u);

    const QPoint local = t.At(100, 50);
    QWheelEvent notch(local, t.Window()->mapToGlobal(QPointF(local)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(t.Window(), &notch);
    SettleDesktop();
    EXPECT_EQ(t.tree->OffsetY(), -3 * 18);
}
