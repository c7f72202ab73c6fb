/*
 * Hands the file to the desktop only when Spawn reports failure; without desktop services nothing
 * happens.
 */
#include "app/player/PlayerLaunch.h"

#include "platform/rtl/Spawn.h"
#include "platform/win/shell/DesktopServices.h"

void OpenInPlayer(const String& fileName) {
    if (Spawn(u"OstrelPlayer", {fileName})) return;
    if (IDesktopServices* desktop = DesktopServices()) desktop->OpenDocument(fileName);
}
