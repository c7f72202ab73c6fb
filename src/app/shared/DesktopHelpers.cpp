#include "app/shared/DesktopHelpers.h"

#include "platform/rtl/Files.h"
#include "platform/win/shell/DesktopServices.h"

void ExploreFolder(const String& path, bool) {
    if (IDesktopServices* services = DesktopServices()) services->OpenFolder(path);
}

void ExploreSelectFile(const String& path, bool) {
    if (IDesktopServices* services = DesktopServices()) services->RevealFile(path);
}

void ShellOpen(const String& target) {
    if (IDesktopServices* services = DesktopServices()) services->OpenDocument(target);
}

int64_t FileSizeOf(const String& fileName) {
    TSearchRec found;
    if (FindFirst(fileName, faAnyFile, found) != 0) return 0;
    const int64_t size = found.Size;
    FindClose(found);
    return size;
}
