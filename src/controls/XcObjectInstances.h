#pragma once
// Window procedures bound to a control's message handler, for windows the
// extended controls subclass.

#include "platform/ui/Control.h"
#include "platform/win/Types.h"

// A WNDPROC that hands each message to Method as a TMessage and answers its Result.
WNDPROC NewObjectInstance(TWindowProc method);
// Nothing for null.
void DisposeObjectInstance(WNDPROC instance);
