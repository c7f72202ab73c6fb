#include "platform/win/LinuxAdaptations.h"

void SetOwnFrame(HWND, bool) {}

bool HasOwnFrame(HWND) { return false; }
