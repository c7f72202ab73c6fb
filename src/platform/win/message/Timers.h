#pragma once
// Internal timers of a thread: they run a function when due, send nothing.

#include "platform/win/core/Queue.h"

// Their ids.
constexpr UINT_PTR kCaretBlinkTimer = 1;
constexpr UINT_PTR kMouseHoverTimer = 2;
constexpr UINT_PTR kDeactivateTimer = 3;

void SetSystemTimer(TQueue& queue, UINT_PTR id, UINT period, void (*run)(TQueue&));
void KillSystemTimer(TQueue& queue, UINT_PTR id);
