#pragma once
// TrackMouseEvent's side of the input: what a pointer move, the pointer
// leaving our windows and a new capture tell the window the thread tracks.
// Internal to the window system.

#include "platform/win/core/Queue.h"

// The pointer moved to Pt (null: it left our windows). Answers the message
// telling the tracked window it was left (0: none), with that window in Hwnd;
// the tracking ends with it. A pointer still in the tracked area but farther
// from where it rested than half the hover box starts its rest again there.
UINT TrackPointerMove(TQueue& queue, const POINT* pt, HWND& hwnd);

// Capture goes to Hwnd: a tracked window other than it is told at once that
// the pointer left it.
void TrackCaptureChange(TQueue& queue, HWND hwnd);
