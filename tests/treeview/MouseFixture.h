#pragma once
// A string tree on a shown form, driven through the desktop's raw input on a
// manual clock. Rows are 18 pixels high and read "Node" (32 pixels of the test
// face); the client is 200 x 100, so five and a half rows show.

#include <vector>
#include <string>

#include "TreePaintFixture.h"
#include "platform/rtl/Clock.h"
#include "platform/win/User.h"

template <class Tree = TViewStringTree>
struct TMouseTree : TPaintedTree<Tree> {
    static constexpr int kRowHeight = 18;
    // Inside the text of a top-level row ("Node" from 26 on).
    static constexpr int kLabelX = 40;
    TManualClock clock{1'000'000};

    explicit TMouseTree(int rows = 20) : TPaintedTree<Tree>(rows) {
        this->form->SetLeft(100);
        this->form->SetTop(100);
        this->form->Show();
        RunUntilIdle();
    }
    POINT At(int x, int y) {
        const TPoint p = this->tree->ClientToScreen(TPoint{x, y});
        return POINT{p.X, p.Y};
    }
    // The middle of a row's band in client coordinates, as the view stands now.
    int RowY(int row) const { return row * kRowHeight + kRowHeight / 2 + this->tree->OffsetY(); }
    void Move(int x, int y) {
        DesktopMouseMove(At(x, y));
        RunUntilIdle();
    }
    void Press(int x, int y, TDesktopButton button = TDesktopButton::Left) {
        DesktopMouseButton(button, true, At(x, y));
        RunUntilIdle();
    }
    void Release(int x, int y, TDesktopButton button = TDesktopButton::Left) {
        DesktopMouseButton(button, false, At(x, y));
        RunUntilIdle();
    }
    // A click with the keys held, long after any other: never a double click.
    void Click(int x, int y, const std::vector<UINT>& keys = {}, TDesktopButton button = TDesktopButton::Left) {
        clock.Advance(1000);
        for (UINT key : keys) DesktopKey(key, true);
        DesktopMouseButton(button, true, At(x, y));
        DesktopMouseButton(button, false, At(x, y));
        for (UINT key : keys) DesktopKey(key, false);
        RunUntilIdle();
    }
    void DoubleClick(int x, int y) {
        clock.Advance(1000);
        for (int i = 0; i < 2; ++i) {
            DesktopMouseButton(TDesktopButton::Left, true, At(x, y));
            DesktopMouseButton(TDesktopButton::Left, false, At(x, y));
        }
        RunUntilIdle();
    }
    void Wheel(int delta, const std::vector<UINT>& keys = {}) {
        for (UINT key : keys) DesktopKey(key, true);
        DesktopMouseWheel(delta, false, At(100, 50));
        for (UINT key : keys) DesktopKey(key, false);
        RunUntilIdle();
    }
    void Elapse(uint64_t ms) {
        clock.Advance(ms);
        RunUntilIdle();
    }
    // The indexes of the selected rows, space separated.
    std::string SelectedRows() const {
        std::string result;
        for (size_t i = 0; i < this->rows.size(); ++i) {
            if (!this->tree->Selected(this->rows[i])) continue;
            if (!result.empty()) result += ' ';
            result += std::to_string(i);
        }
        return result;
    }
    int RowOf(PViewNode node) const {
        for (size_t i = 0; i < this->rows.size(); ++i)
            if (this->rows[i] == node) return int(i);
        return -1;
    }
};
