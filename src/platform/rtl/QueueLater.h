#pragma once
// A call the main thread runs at its next CheckSynchronize (the UI loop's),
// posted from any thread, the main one too: TThread::Queue runs a call posted
// on the main thread at once. Defined with the dispatcher in Threads.cpp.

#include "platform/rtl/Threads.h"

void QueueLater(TThreadMethod method);
