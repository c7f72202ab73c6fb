#pragma once
// The hint window of the trees. It sizes itself from the tree's hint or, in
// tooltip mode, from the cell it shows the whole text of (over the cell, in
// the cell's font); a draw tree sizes and paints its hints itself. It keeps a
// copy of the screen under it, so that the tree's animation can fade the hint
// in over it or slide it down, one painted step at a time.

#include <memory>

#include "platform/ui/Hints.h"
#include "treeview/ViewStringTree.h"

class TBitmap;

// What the tree hands the hint window through the hint manager (THintInfo::HintData).
struct TVTHintData {
    TBaseViewTree* Tree = nullptr;
    PViewNode Node = nullptr; // nil: a hint of the tree itself or of a header column
    TColumnIndex Column = kNoColumn;
    TRect HintRect{};     // a draw tree's own choice of the window's size
    String DefaultHint{}; // a fixed text that replaces the tree's
    String HintText{};    // filled by the window
    TBiDiMode BiDiMode = bdLeftToRight;
    TAlignment Alignment = TAlignment::taLeftJustify;
    TVTTooltipLineBreakStyle LineBreakStyle = hlbDefault;
};

class TViewTreeHintWindow : public THintWindow {
    RTL_CLASS(TViewTreeHintWindow, THintWindow);
    UI_MESSAGES(TViewTreeHintWindow, THintWindow);

public:
    explicit TViewTreeHintWindow(TComponent* owner);
    ~TViewTreeHintWindow() override;

    TRect CalcHintRect(int maxWidth, const String& hint, void* data) override;
    // An empty Rect cancels the hint. Else the window shows at Rect, inside the work area,
    // with the tree's hint animation.
    void ActivateHint(TRect rect, const String& hint) override;
    // Non-client mouse moves and keys leave a shown hint up.
    bool IsHintMsg(const MSG& msg) override;
    // Step 0 draws the picture; then a plain paint (StepSize < 1), one step of the fade
    // (alpha Step of 255) or of the slide (Step rows shown).
    void PaintStep(int step, int stepSize);
    const TVTHintData& HintData() const noexcept { return data_; }

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override { PaintStep(0, 0); }

private:
    void WMEraseBkgnd(TMessage& message);
    void WMNCPaint(TMessage& message);
    void WMShowWindow(TMessage& message);
    void CMTextChanged(TMessage&) {}
    // The animation driver's callback: whether to go on.
    bool AnimationStep(int step, int stepSize);
    bool Shown();
    bool TooltipOfNode() const { return data_.Node && data_.Tree->HintMode() == hmTooltip; }
    // The picture of the finished hint in the draw buffer.
    void DrawHint();
    // A tooltip over the cell: empty when a wrapped text fits the cell.
    TRect TooltipRect();

    TVTHintData data_;
    std::unique_ptr<TBitmap> background_; // the screen under the window
    std::unique_ptr<TBitmap> drawBuffer_; // the finished hint
    std::unique_ptr<TBitmap> target_;     // one step of the fade
    int textHeight_ = 0;
    bool destroying_ = false;
};
