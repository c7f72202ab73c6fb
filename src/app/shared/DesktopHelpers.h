#pragma once
// Folders, files and web addresses handed to the desktop (the installed
// desktop services). Each name travels as one argument, never inside a
// command text. A document or web address nothing could open is reported;
// other failures are ignored.

#include <cstdint>

#include "platform/rtl/String.h"

// Opens the folder in the file manager (a folder tree beside it has no
// meaning on the Linux desktop; WithTree is accepted and ignored).
void ExploreFolder(const String& path, bool withTree = false);
// Shows the file selected in its folder.
void ExploreSelectFile(const String& path, bool withTree = false);
// Opens a document, a web address or a mail link with the desktop's program
// for it; when the desktop refuses it, ReportNothingOpened.
void ShellOpen(const String& target);
// Tells the user that nothing could open Target, and shows it.
void ReportNothingOpened(const String& target);
// The 64-bit size of the first entry the directory search finds for the name; 0 when there is none.
int64_t FileSizeOf(const String& fileName);
