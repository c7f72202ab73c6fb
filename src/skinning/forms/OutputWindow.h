#pragma once
// TOutputWindow: a window that shows a frozen picture of a form while the
// form changes beneath it (the skin change without layered windows). It
// neither erases its background nor paints a frame: whatever is drawn into
// its DC stays. Without a parent it is a bare popup owned by the
// application's hidden window, topmost when its owner's window is.

#include "platform/ui/CustomControl.h"

class TOutputWindow : public TCustomControl {
    RTL_CLASS(TOutputWindow, TCustomControl);

public:
    // "acOutputWindow", hidden, colour 0xFF00FF, Tag -98.
    explicit TOutputWindow(TComponent* owner);

protected:
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;
};
