/*
 * Passes folders, files and addresses to the installed desktop services, and looks up file sizes.
 * With no services installed, the opening calls do nothing.
 */
#include "app/shared/DesktopHelpers.h"

#include "app/shared/MessageBoxes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/win/shell/DesktopServices.h"

void ExploreFolder(const String& path, bool) {
    if (IDesktopServices* services = DesktopServices()) services->OpenFolder(path);
}

void ExploreSelectFile(const String& path, bool) {
    if (IDesktopServices* services = DesktopServices()) services->RevealFile(path);
}

// The box appears only when an installed service answers false; without a service the target is
// dropped silently.
void ShellOpen(const String& target) {
    if (IDesktopServices* services = DesktopServices(); services && !services->OpenDocument(target))
        ReportNothingOpened(target);
}

void ReportNothingOpened(const String& target) {
    ShowError(Format(u"没有程序能打开这个地址：\n%s", {target}));
}

// A result of 0 can mean an empty file as well as none found.
int64_t FileSizeOf(const String& fileName) {
    TSearchRec found;
    if (FindFirst(fileName, faAnyFile, found) != 0) return 0;
    const int64_t size = found.Size;
    FindClose(found);
    return size;
}
