#pragma once
// Small questions about the program's windows that the hover tracking of
// the label and the alert ask.

// Whether the application's window is minimised.
bool ApplicationMinimized();
// Whether the active window is a top-level window of the calling thread:
// false while the user works in another program.
bool ActiveWindowInThread();
