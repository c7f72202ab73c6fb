#pragma once
// The extended base of the masked edit: the extended hooks over the
// framework's masked edit (no mask is set here; Reset brings back the text
// held when editing began), the clipboard commands of the extended edit,
// and an input error (a refused character or value) that beeps while
// BeepOnError is on.

#include "controls/XcExStdCtrls.h"
#include "platform/ui/stdctrls/MaskEdit.h"

class TXcExCustomMaskEdit : public TXcExControl<TCustomMaskEdit> {
    RTL_CLASS(TXcExCustomMaskEdit, TCustomMaskEdit);

public:
    using TXcExControl<TCustomMaskEdit>::TXcExControl;

    TXcClipboardCommands ClipboardCommands() const noexcept { return clipboardCommands_; }
    virtual void SetClipboardCommands(TXcClipboardCommands value) { clipboardCommands_ = value; }
    bool BeepOnError() const noexcept { return beepOnError_; }
    virtual void SetBeepOnError(bool value) { beepOnError_ = value; }

protected:
    void WndProc(TMessage& message) override;
    // The default beep, while BeepOnError is on.
    void SignalInputError() override;

private:
    TXcClipboardCommands clipboardCommands_{caCopy, caCut, caPaste, caClear, caUndo};
    bool beepOnError_ = true;
};
