/*
 * Sorts clipboard and undo messages into commands and stops those an edit does not allow; the
 * masked edit uses the same test.
 */
#include "controls/XcExStdCtrls.h"

#include <optional>

#include "platform/win/controls/ControlConstants.h"

namespace {

std::optional<TXcClipboardCommand> ClipboardCommandOf(UINT message) {
    switch (message) {
    case WM_CUT: return caCut;
    case WM_COPY: return caCopy;
    case WM_PASTE: return caPaste;
    case WM_CLEAR: return caClear;
    // Either undo message is refused when caUndo is missing from the set.
    case WM_UNDO:
    case EM_UNDO: return caUndo;
    default: return std::nullopt;
    }
}

} // namespace

RTL_PUBLISHED(TXcExCustomEdit, c) { PublishXcExProperties(c); }
RTL_PUBLISHED(TXcExCustomListBox, c) { PublishXcExProperties(c); }

bool RefuseXcClipboardCommand(TXcClipboardCommands allowed, TMessage& message) {
    const std::optional<TXcClipboardCommand> command = ClipboardCommandOf(message.Msg);
    // Messages that are no clipboard command pass: with just caCopy allowed, WM_PASTE is stopped
    // and WM_CHAR goes on.
    if (!command || allowed.Contains(*command)) return false;
    message.Result = 1;
    return true;
}

void TXcExCustomEdit::WndProc(TMessage& message) {
    if (!RefuseXcClipboardCommand(clipboardCommands_, message)) TXcExControl<TCustomEdit>::WndProc(message);
}
