#pragma once
// The output folder is an absolute path to a folder that exists or can be
// made. Options refuses any other; where the stored one is read (the wizards'
// proposals, the batch's folder, Options itself) one that is no such folder
// (settings edited by hand, a folder gone) gives way to the default, never to a
// path relative to the program's working folder.

#include <optional>

#include "platform/rtl/String.h"

class TAVConfiguration;

// Why Path cannot be the output folder, in the user's words; none when it can.
// Nothing is made: a missing folder can be when its nearest existing parent is
// a folder the user may write in.
std::optional<String> OutputFolderFault(const String& path);

// What Options says when it refuses Path for Fault.
String OutputFolderRefusal(const String& path, const String& fault);

// The output folder of Settings when it can be one, else the default output
// folder after a box that names the stored one, its fault and the folder used
// instead.
String OutputFolderInUse(const TAVConfiguration& settings);
