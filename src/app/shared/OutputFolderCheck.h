#pragma once
// The one rule for an output folder, wherever one is taken (Options, the
// wizards' save paths, a category's path) or read: an absolute path to a
// folder the user may write in, or one that can be made below such a folder.

#include <optional>

#include "platform/rtl/String.h"

// Why Path cannot be the output folder, in the user's words; none when it can.
// Nothing is made: a missing folder can be when its nearest existing parent is
// a folder the user may write in.
std::optional<String> OutputFolderFault(const String& path);

// What is said when Path is refused for Fault.
String OutputFolderRefusal(const String& path, const String& fault);

// True, after the box that says why, when Folder cannot be the output folder.
bool OutputFolderRefused(const String& folder);
