#pragma once
// TXcTrackBar: a track bar whose tool tip shows the position while the
// thumb is dragged (OnToolTip may change the text) on the side ToolTipSide
// asks for, and that fires OnChanged when the mouse button is released.
// The end-of-scroll notification that closes each gesture does not reach
// OnChange.

#include <functional>

#include "controls/XcExComCtrls.h"

enum class TXcTrackToolTipSide { tsLeft, tsTop, tsRight, tsBottom };
using enum TXcTrackToolTipSide;
RTL_ENUM(TXcTrackToolTipSide, tsLeft, tsTop, tsRight, tsBottom);

using TXcTrackToolTipEvent = std::function<void(TObject* sender, String& toolTipText)>;

class TXcTrackBar : public TXcExTrackBar {
    RTL_CLASS(TXcTrackBar, TXcExTrackBar);

public:
    explicit TXcTrackBar(TComponent* owner);

    // Off drops the selection range from the bar; a change re-creates the window.
    bool ShowRange() const noexcept { return showRange_; }
    void SetShowRange(bool value);
    bool ToolTips() const noexcept { return toolTips_; }
    void SetToolTips(bool value);
    TXcTrackToolTipSide ToolTipSide() const noexcept { return toolTipSide_; }
    void SetToolTipSide(TXcTrackToolTipSide value);

    TNotifyEvent OnChanged;
    TXcTrackToolTipEvent OnToolTip;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void WndProc(TMessage& message) override;

private:
    void SendToolTipSide();
    // Answers the tool tip's text request through OnToolTip.
    void AnswerToolTipText(TMessage& message);

    bool showRange_ = true;
    bool toolTips_ = false;
    TXcTrackToolTipSide toolTipSide_ = tsLeft;
    // The last text handed to the tool tip, which reads it after the answer.
    String toolTipText_;
};
