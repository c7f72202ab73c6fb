/*
 * Stops clipboard messages outside the allowed set before the extended handling, and gives input
 * errors their optional beep.
 */
#include "controls/XcExMask.h"

#include "platform/win/system/MessageBeep.h"

RTL_PUBLISHED(TXcExCustomMaskEdit, c) { PublishXcExProperties(c); }

void TXcExCustomMaskEdit::WndProc(TMessage& message) {
    if (!RefuseXcClipboardCommand(clipboardCommands_, message)) TXcExControl<TCustomMaskEdit>::WndProc(message);
}

void TXcExCustomMaskEdit::SignalInputError() {
    if (beepOnError_) MessageBeep(0);
}
