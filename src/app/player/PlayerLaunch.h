#pragma once
// Opening a converted file in the program's player, "OstrelPlayer" (the
// program's folder first, then PATH), with the file as one argument; without
// the player the desktop opens the file with its own program for it.

#include "platform/rtl/String.h"

void OpenInPlayer(const String& fileName);
